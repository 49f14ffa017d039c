/*
 * Gives out rising hotkey ids, registers each through the caller's callback and later recognises
 * them when a hotkey message arrives. The calls share nothing but the HotkeyForwarding that the
 * caller passes in and keeps between them.
 */
#include "control/hotkey_forwarding.h"

namespace lanxi {

std::uint32_t MapHotkeyModifiers(std::int32_t code) {
  using namespace hotkey_mod;
  switch (code) {
    case 1:
      return kControl;
    case 2:
      return kShift;
    case 3:
      return kControl | kShift;
    case 4:
      return kAlt;
    case 5:
      return kControl | kAlt;
    case 6:
      return kShift | kAlt;
    default:
      return static_cast<std::uint32_t>(code);
  }
}

int RegisterForwardedHotkey(HotkeyForwarding& state, const RegisterHotKeyFn& registerHotKey,
                            WindowHandle window, WindowHandle receiver, std::int32_t modifiers,
                            std::uint32_t virtualKey) {
  state.target = receiver;
  const std::uint32_t flags = MapHotkeyModifiers(modifiers);
  // The first non-zero window stays on record, while the target follows the latest call.
  if (state.window == 0) state.window = window;
  ++state.registrations;
  ++state.idCounter;
  // The counter is already raised: 33001 - 1 + 1 gives 33001 first, and a retry after a failure
  // gets 33002.
  const int id = kFirstHotkeyId - 1 + state.idCounter;
  state.lastId = id;
  return registerHotKey && registerHotKey(id, flags, virtualKey) ? id : 0;
}

bool IsForwardedHotkey(const HotkeyForwarding& state, std::uintptr_t id) {
  return state.lastId >= kFirstHotkeyId && id >= std::uintptr_t{kFirstHotkeyId} &&
         id <= static_cast<std::uintptr_t>(state.lastId);
}

}  // namespace lanxi
