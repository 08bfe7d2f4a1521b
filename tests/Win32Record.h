// What the window-system calls did, recorded by a hook that the tests
// install: counts and the last arguments.
#pragma once

#include <cstdint>

#include "platform/internal/Win32Hook.h"

namespace vy::test {

struct Win32Record : Win32Hook {
  int updateLayeredCalls = 0;
  int presented = 0;
  BLENDFUNCTION lastBlend;
  std::uint32_t lastFlags = 0;
  COLORREF lastKey = 0;
  SIZE lastSize;
  TPoint lastDest;
  int setWindowLongCalls = 0;
  int openDCs = 0;  // screen device contexts taken and not yet released
  int sendMessageCalls = 0;
  unsigned lastMsg = 0;
  std::uintptr_t lastWParam = 0;
  std::intptr_t lastLParam = 0;
  int releaseCaptureCalls = 0;
  // When false, move and size commands are recorded without starting the
  // interactive loop.
  bool interactiveDrag = true;

  Win32Record() { InstallWin32Hook(this); }
  ~Win32Record() override { InstallWin32Hook(nullptr); }
  Win32Record(const Win32Record&) = delete;
  Win32Record& operator=(const Win32Record&) = delete;

  void UpdateLayeredWindow(HWND, const TPoint* dst, const SIZE* size, COLORREF key, const BLENDFUNCTION* blend,
                           std::uint32_t flags) override {
    ++updateLayeredCalls;
    if (blend) lastBlend = *blend;
    lastFlags = flags;
    lastKey = key;
    if (size) lastSize = *size;
    if (dst) lastDest = *dst;
  }
  void Presented(HWND) override { ++presented; }
  void SetWindowLong(HWND, int, std::int32_t) override { ++setWindowLongCalls; }
  void ScreenDC(int delta) override { openDCs += delta; }
  void ReleaseCapture() override { ++releaseCaptureCalls; }
  bool SendMessage(HWND, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    ++sendMessageCalls;
    lastMsg = msg;
    lastWParam = wParam;
    lastLParam = lParam;
    return interactiveDrag;
  }
};

}  // namespace vy::test
