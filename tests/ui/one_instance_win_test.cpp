// The first start's check of a hand-over that arrives as WM_COPYDATA: only a message-only window
// of the hand-over's class in another process, with the tag and known switches, is taken.
// (The whole hand-over between two processes is the end-to-end test's.)
#include "ui/one_instance_win.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace lanxi {
namespace {

struct OwnWindow {
  OwnWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kHandOverSenderClassName;
    ::RegisterClassExW(&wc);
    hwnd = ::CreateWindowExW(0, kHandOverSenderClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             wc.hInstance, nullptr);
  }
  ~OwnWindow() { ::DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
};

TEST(OneInstance, AHandOverFromThisProcessOrWithoutTheTagOrTooLongIsRefused) {
  OwnWindow receiver;
  OwnWindow sender;  // the right class, but of the receiver's own process
  ASSERT_TRUE(receiver.hwnd && sender.hwnd);
  std::string text = "--plan\n";
  COPYDATASTRUCT data{kHandOverTag, static_cast<DWORD>(text.size()), text.data()};
  auto received = [&](HWND from, const COPYDATASTRUCT* d) {
    return ReceivedHandOver(receiver.hwnd, reinterpret_cast<WPARAM>(from),
                            reinterpret_cast<LPARAM>(d));
  };
  EXPECT_FALSE(received(sender.hwnd, &data)) << "its own process";
  EXPECT_FALSE(received(nullptr, &data)) << "no sender";
  EXPECT_FALSE(received(::GetDesktopWindow(), &data)) << "a window of another class";
  EXPECT_FALSE(received(sender.hwnd, nullptr));
  COPYDATASTRUCT untagged = data;
  untagged.dwData = 1;
  EXPECT_FALSE(received(::GetDesktopWindow(), &untagged));
  COPYDATASTRUCT tooLong = data;
  tooLong.cbData = kHandOverMaxBytes + 1;
  EXPECT_FALSE(received(::GetDesktopWindow(), &tooLong));
}

TEST(OneInstance, TheFirstStartHoldsTheLockAndASecondWithTheSameSettingsFileDoesNot) {
  InstanceLock first(L"C:\\tests\\one.ini");
  ASSERT_TRUE(first.Held());
  // Another test's start, with a settings file of its own, is a player of its own.
  EXPECT_TRUE(InstanceLock(L"C:\\tests\\two.ini").Held());
  EXPECT_NE(InstanceLock(L"C:\\tests\\two.ini").tag(), first.tag());
  // Another start is another thread (a mutex is its owning thread's again and again).
  bool held = true;
  bool waitedToHold = true;
  std::thread([&] {
    InstanceLock second(L"C:\\tests\\one.ini");
    held = second.Held();
    waitedToHold = second.WaitToHold(50);
  }).join();
  EXPECT_FALSE(held);
  EXPECT_FALSE(waitedToHold) << "held by the first";
}

}  // namespace
}  // namespace lanxi
