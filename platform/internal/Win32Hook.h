// Observes the window-system calls from outside the product: tests count and
// check them, benchmarks time the first frame. Not installed.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace vy {

class Win32Hook {
public:
  virtual ~Win32Hook() = default;
  virtual void UpdateLayeredWindow(HWND, const TPoint* /*pptDst*/, const SIZE* /*psize*/, COLORREF /*crKey*/,
                                   const BLENDFUNCTION* /*pblend*/, std::uint32_t /*dwFlags*/) {}
  // A frame has been handed to the window system.
  virtual void Presented(HWND) {}
  virtual void SetWindowLong(HWND, int /*nIndex*/, std::int32_t /*value*/) {}
  // +1 when the screen's device context is taken, -1 when it is released.
  virtual void ScreenDC(int /*delta*/) {}
  virtual void ReleaseCapture() {}
  // False keeps a move or size command from starting the interactive loop
  // (tests press without ever releasing).
  virtual bool SendMessage(HWND, unsigned /*Msg*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) { return true; }
};

// Installs the hook (null removes it); the caller keeps it alive meanwhile.
void InstallWin32Hook(Win32Hook* hook);

}  // namespace vy
