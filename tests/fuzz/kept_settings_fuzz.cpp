// Fuzz target: any bytes read as the kept settings' file. Beyond "no crash", what must hold of
// any read: every value within its range, and the settings read, written out and read again
// come back the same without a problem.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "state/kept_settings.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "kept settings fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lanxi;
  const KeptSettingsRead read =
      ReadKeptSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  const KeptSettings& s = read.settings;
  Check(s.pace >= kKeptPaceMin && s.pace <= kKeptPaceMax, "pace out of range");
  Check(s.windowLeft.has_value() == s.windowTop.has_value(), "half a window place");
  if (s.windowLeft) {
    Check(*s.windowLeft >= -kKeptPlaceLimit && *s.windowLeft <= kKeptPlaceLimit &&
              *s.windowTop >= -kKeptPlaceLimit && *s.windowTop <= kKeptPlaceLimit,
          "window place out of range");
  }
  const KeptSettingsRead again = ReadKeptSettings(KeptSettingsText(s));
  Check(again.problems.empty(), "its own text has a problem");
  Check(again.settings == s, "its own text reads back otherwise");
  return 0;
}
