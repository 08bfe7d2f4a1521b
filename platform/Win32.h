// The window-system calls the program makes, with their usual names, constants
// and values, each doing on this window system what the program needs of it.
#pragma once

#include <cstdint>

#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Export.h"

namespace vy {

class TForm;

// A window handle is the window's control; null names the screen.
using HWND = TWinControl*;
struct RegionHandle;
// A region; the caller owns it until it hands it to SetWindowRgn.
using HRGN = RegionHandle*;
using COLORREF = std::uint32_t;

struct VY_API SIZE {
  int cx = 0;
  int cy = 0;
};

constexpr int GWL_EXSTYLE = -20;
constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;

inline HWND const HWND_TOP = nullptr;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;

constexpr std::uint8_t AC_SRC_OVER = 0;
constexpr std::uint8_t AC_SRC_ALPHA = 1;
constexpr std::uint32_t ULW_COLORKEY = 1;
constexpr std::uint32_t ULW_ALPHA = 2;
constexpr std::uint32_t ULW_OPAQUE = 4;

struct VY_API BLENDFUNCTION {
  std::uint8_t BlendOp = AC_SRC_OVER;
  std::uint8_t BlendFlags = 0;
  std::uint8_t SourceConstantAlpha = 255;
  std::uint8_t AlphaFormat = 0;
};

constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr std::uintptr_t SC_SIZE = 0xF000;
constexpr std::uintptr_t SC_MOVE = 0xF010;

VY_API std::int32_t GetWindowLongA(HWND hWnd, int nIndex);
VY_API std::int32_t SetWindowLongW(HWND hWnd, int nIndex, std::int32_t dwNewLong);

VY_API bool SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, unsigned uFlags);

// The screen's device context for null, else the window's canvas' one.
VY_API HDC GetDC(HWND hWnd);
VY_API int ReleaseDC(HWND hWnd, HDC hDC);

// Shows the window as the source image: each pixel composed over what lies
// beneath by its premultiplied alpha times SourceConstantAlpha / 255, at the
// destination point and size. Pixels of alpha 0 let presses through to the
// windows beneath. With ULW_ALPHA alone the colour key has no effect.
VY_API bool UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const TPoint* pptDst, const SIZE* psize, HDC hdcSrc,
                                const TPoint* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend,
                                std::uint32_t dwFlags);

// Rectangle X1,Y1..X2,Y2 (right and bottom exclusive) with its corners cut by
// an ellipse W wide and H high.
VY_API HRGN CreateRoundRectRgn(int X1, int Y1, int X2, int Y2, int W, int H);
VY_API bool DeleteObject(HRGN region);
// Makes the region the window's area: nothing outside it is shown or hit. The
// window takes the region over (null removes it).
VY_API int SetWindowRgn(HWND hWnd, HRGN hRgn, bool bRedraw);

VY_API bool ReleaseCapture();

// WM_SYSCOMMAND with SC_MOVE or SC_SIZE (the low four bits of SC_SIZE name the
// edge; 8 is the bottom-right corner) starts the interactive move or sizing,
// which lasts until the mouse button is released. The window's moves and size
// changes arrive as the drag goes on, from the event loop; the call itself
// returns at once. SC_MOVE or SC_SIZE alone (nothing in the low four bits) is
// the keyboard's move or sizing: the arrow keys move the window, or size it
// from its bottom-right corner, until Enter keeps it or Escape puts it back.
// Where the window system does not let the program move its windows, the
// keyboard's move does nothing.
VY_API std::intptr_t SendMessageW(HWND hWnd, unsigned Msg, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace vy
