/*
 * Checks how modifier codes become system flags and how one HotkeyForwarding state keeps its ids,
 * target and window. A stub registrar stands in for the system: it records each request and
 * returns whatever `succeed` holds. The second test is a single sequence in which later
 * expectations rest on the counters left by earlier calls, so its steps cannot be reordered.
 */
#include "control/hotkey_forwarding.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace lanxi {
namespace {

TEST(HotkeyForwarding, ModifierCodesMapToSystemFlags) {
  using namespace hotkey_mod;
  // Codes 1 to 6 expect combinations of the named flags, while 7, 8 and 0x4000 must come back
  // unchanged.
  const std::pair<std::int32_t, std::uint32_t> cases[] = {
      {0, 0},    {1, kControl},        {2, kShift},        {3, kControl | kShift},
      {4, kAlt}, {5, kControl | kAlt}, {6, kShift | kAlt}, {7, 7},
      {8, 8},    {0x4000, 0x4000},
  };
  for (const auto& [code, flags] : cases) EXPECT_EQ(MapHotkeyModifiers(code), flags) << code;
}

TEST(HotkeyForwarding, IdsCountUpFromTheFirstAndFailuresKeepTheirId) {
  HotkeyForwarding state;
  std::vector<std::tuple<int, std::uint32_t, std::uint32_t>> registered;
  bool succeed = true;
  auto registerHotKey = [&](int id, std::uint32_t mods, std::uint32_t vk) {
    registered.emplace_back(id, mods, vk);
    return succeed;
  };
  EXPECT_FALSE(IsForwardedHotkey(state, 33001));  // nothing registered yet
  EXPECT_EQ(RegisterForwardedHotkey(state, registerHotKey, 0x10, 0x20, 0, 115), 33001);
  EXPECT_EQ(state.target, 0x20u);
  EXPECT_EQ(state.window, 0x10u);

  // A refused call returns 0 but still uses up 33002, so the next success gets 33003.
  succeed = false;
  EXPECT_EQ(RegisterForwardedHotkey(state, registerHotKey, 0x11, 0x21, 5, 116), 0);
  succeed = true;
  EXPECT_EQ(RegisterForwardedHotkey(state, registerHotKey, 0x10, 0x22, 1, 117), 33003);

  using R = std::tuple<int, std::uint32_t, std::uint32_t>;
  EXPECT_EQ(registered, (std::vector<R>{{33001, 0, 115},
                                        {33002, hotkey_mod::kControl | hotkey_mod::kAlt, 116},
                                        {33003, hotkey_mod::kControl, 117}}));
  EXPECT_EQ(state.registrations, 3);
  EXPECT_EQ(state.idCounter, 3);
  EXPECT_EQ(state.lastId, 33003);
  EXPECT_EQ(state.target, 0x22u);  // the latest receiver
  EXPECT_EQ(state.window, 0x10u);  // the window is taken over once

  // 33002 counts as forwarded although its registration was refused; 33000 and 33004 are the
  // neighbours just outside the ids handed out.
  for (std::uintptr_t id : {33001u, 33002u, 33003u}) EXPECT_TRUE(IsForwardedHotkey(state, id));
  for (std::uintptr_t id : {0u, 1u, 33000u, 33004u}) EXPECT_FALSE(IsForwardedHotkey(state, id));
}

}  // namespace
}  // namespace lanxi
