// System-wide hotkeys whose messages the control window hands on, synchronously, to a
// receiving control (标签1), whose notification then runs the hotkey's handler.
//
// The registration itself goes through a callback (the window's RegisterHotKey); this file
// keeps the forwarding state and the id scheme so that both stay testable everywhere.
#pragma once

#include <cstdint>
#include <functional>

#include "os/os.h"  // WindowHandle

namespace lanxi {

inline constexpr int kFirstHotkeyId = 33001;
// The message that carries a forwarded hotkey to the receiver: (hotkey id, 0).
inline constexpr std::uint32_t kHotkeyForwardMessage = 0x8075;
inline constexpr std::uint32_t kWmHotkey = 0x0312;

// The system's modifier flags (MOD_*).
namespace hotkey_mod {
inline constexpr std::uint32_t kAlt = 0x0001;
inline constexpr std::uint32_t kControl = 0x0002;
inline constexpr std::uint32_t kShift = 0x0004;
}  // namespace hotkey_mod

// One set for the whole program run.
struct HotkeyForwarding {
  WindowHandle window = 0;  // the window that owns the hotkeys
  WindowHandle target = 0;  // the receiver the hotkey messages are forwarded to
  int registrations = 0;
  int idCounter = 0;
  int lastId = 0;  // 0: none given yet
};

// Modifier codes 1..6 (Ctrl, Shift, Ctrl+Shift, Alt, Ctrl+Alt, Shift+Alt) as MOD_* flags;
// every other code, 0 among them, passes unchanged.
std::uint32_t MapHotkeyModifiers(std::int32_t code);

// Sets the forwarding target, gives the next id (33001 first) and registers the hotkey with
// it through registerHotKey(id, modifiers, virtualKey). Returns the id, or 0 when the
// registration failed (the counters keep the id given).
using RegisterHotKeyFn =
    std::function<bool(int id, std::uint32_t modifiers, std::uint32_t virtualKey)>;
int RegisterForwardedHotkey(HotkeyForwarding& state, const RegisterHotKeyFn& registerHotKey,
                            WindowHandle window, WindowHandle receiver, std::int32_t modifiers,
                            std::uint32_t virtualKey);

// Whether a WM_HOTKEY with this id is to be forwarded: one of the ids given so far.
bool IsForwardedHotkey(const HotkeyForwarding& state, std::uintptr_t id);

}  // namespace lanxi
