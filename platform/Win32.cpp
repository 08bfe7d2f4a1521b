/*
 * Carries out a small set of window-system calls on Qt widgets. A window handle is a control
 * pointer, and the calls that act on a window first ask FormOf for the form behind it, then work
 * through that form or its native widget. An installed hook hears of several calls before they
 * take effect, and can stop a message. A layered window needs its style set through SetWindowLongW
 * before UpdateLayeredWindow accepts an image for it.
 */
#include "platform/Win32.h"

#include <QPainterPath>
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <QWidget>

#include "platform/Forms.h"
#include "platform/internal/Painting.h"
#include "platform/internal/Forms.h"
#include "platform/internal/KeyboardMoveSize.h"
#include "platform/internal/PixelMath.h"
#include "platform/internal/Win32Hook.h"
#include "platform/internal/WindowSystem.h"

namespace vy {

struct RegionHandle {
  QRegion region;     // in pixels
  QPainterPath path;  // its outline, for other densities; empty: the region's rectangles
};

namespace {

// The hook is borrowed: nothing here frees it, and null, the initial state, means that nobody
// listens.
Win32Hook*& CurrentHook() {
  static Win32Hook* hook = nullptr;
  return hook;
}

// Null both for a null handle and for a control that is not a form, so callers test the result
// once for both.
TForm* FormOf(HWND hWnd) { return dynamic_cast<TForm*>(hWnd); }

// One object for the whole process; ReleaseDC recognises it by its address.
DeviceContext& ScreenDC() {
  static DeviceContext dc;
  return dc;
}

// The edges that a sizing command's low four bits name, as the sizing
// edges of a window's frame are numbered: left, right, top, top-left,
// top-right, bottom, bottom-left, bottom-right.
Qt::Edges SizingEdges(std::uintptr_t code) {
  switch (code) {
    case 1: return Qt::LeftEdge;
    case 2: return Qt::RightEdge;
    case 3: return Qt::TopEdge;
    case 4: return Qt::TopEdge | Qt::LeftEdge;
    case 5: return Qt::TopEdge | Qt::RightEdge;
    case 6: return Qt::BottomEdge;
    case 7: return Qt::BottomEdge | Qt::LeftEdge;
    // Code 8 and whatever lies above it size from the bottom-right corner. Code 0 does not get
    // here from SendMessageW, which treats it as the keyboard's command.
    default: return Qt::BottomEdge | Qt::RightEdge;
  }
}

}  // namespace

void InstallWin32Hook(Win32Hook* hook) { CurrentHook() = hook; }

std::int32_t GetWindowLongA(HWND hWnd, int nIndex) {
  TForm* f = FormOf(hWnd);
  if (!f || nIndex != GWL_EXSTYLE) return 0;
  return static_cast<std::int32_t>(f->ExStyle());
}

std::int32_t SetWindowLongW(HWND hWnd, int nIndex, std::int32_t dwNewLong) {
  TForm* f = FormOf(hWnd);
  if (!f || nIndex != GWL_EXSTYLE) return 0;
  if (Win32Hook* hook = CurrentHook()) hook->SetWindowLong(hWnd, nIndex, dwNewLong);
  // Read before SetExStyle, since the caller gets back the style that was replaced.
  const auto old = static_cast<std::int32_t>(f->ExStyle());
  f->SetExStyle(static_cast<std::uint32_t>(dwNewLong), (static_cast<std::uint32_t>(dwNewLong) & WS_EX_LAYERED) != 0);
  return old;
}

bool SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, unsigned uFlags) {
  TForm* f = FormOf(hWnd);
  if (!f) return false;
  const int x = (uFlags & SWP_NOMOVE) ? f->Left() : X;
  const int y = (uFlags & SWP_NOMOVE) ? f->Top() : Y;
  const int w = (uFlags & SWP_NOSIZE) ? f->Width() : cx;
  const int h = (uFlags & SWP_NOSIZE) ? f->Height() : cy;
  if (x != f->Left() || y != f->Top() || w != f->Width() || h != f->Height()) f->SetBounds(x, y, w, h);
  // HWND_TOP is null, so a call that passes null just to move or size the window raises it as
  // well.
  if (hWndInsertAfter == HWND_TOP) f->BringToFront();
  return true;
}

HDC GetDC(HWND hWnd) {
  if (!hWnd) {
    if (Win32Hook* hook = CurrentHook()) hook->ScreenDC(+1);
    return &ScreenDC();
  }
  if (TForm* f = FormOf(hWnd)) return f->Canvas()->Handle();
  return nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (!hWnd && hDC == &ScreenDC()) {
    if (Win32Hook* hook = CurrentHook()) hook->ScreenDC(-1);
    return 1;
  }
  // Other contexts belong to their canvases, so there is nothing to free or count here.
  return hDC ? 1 : 0;
}

bool UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const TPoint* pptDst, const SIZE* psize, HDC hdcSrc,
                         const TPoint* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, std::uint32_t dwFlags) {
  (void)hdcDst;
  if (Win32Hook* hook = CurrentHook()) hook->UpdateLayeredWindow(hWnd, pptDst, psize, crKey, pblend, dwFlags);

  TForm* f = FormOf(hWnd);
  const QImage* pixels = hdcSrc ? hdcSrc->image() : nullptr;
  if (!f || !f->Layered() || !pixels || pixels->isNull()) return false;
  FormWidget* w = FormWidgetOf(f);
  if (!w) return false;
  const QImage& source = *pixels;
  const int width = psize ? psize->cx : f->Width();
  const int height = psize ? psize->cy : f->Height();
  if (width <= 0 || height <= 0) return false;
  const QPoint from = pptSrc ? QPoint(pptSrc->X, pptSrc->Y) : QPoint();

  const std::uint32_t constant = pblend ? pblend->SourceConstantAlpha : 255;
  // Without AC_SRC_ALPHA the pixels count as opaque.
  const bool perPixel = pblend && (pblend->AlphaFormat & AC_SRC_ALPHA) && (dwFlags & ULW_ALPHA);
  // The source area in the image's device pixels: at a ratio of 2, 100 x 50 pixels from (10, 0)
  // become 200 x 100 from (20, 0). An area that reaches outside the image is refused before the
  // window is moved or sized.
  const QRect area = ToDevice(QRect(from, QSize(width, height)), source.devicePixelRatio());
  if (!source.rect().contains(area)) return false;

  const int x = pptDst ? pptDst->X : f->Left();
  const int y = pptDst ? pptDst->Y : f->Top();
  if (x != f->Left() || y != f->Top() || width != f->Width() || height != f->Height())
    f->SetBounds(x, y, width, height);
  if (!w->present(source, area, constant, perPixel, hdcSrc->bitmap)) return false;
  if (Win32Hook* hook = CurrentHook()) hook->Presented(hWnd);
  return true;
}

HRGN CreateRoundRectRgn(int X1, int Y1, int X2, int Y2, int W, int H) {
  auto* r = new RegionHandle;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 - X1 <= 0 || Y2 - Y1 <= 0) return r;  // an empty region
  QPainterPath path;
  // W and H are whole diameters, held to the rectangle's sides: on a width of 100, W = 20 gives a
  // radius of 10, and W = 300 gives 50.
  const double rx = std::min(std::abs(W) / 2.0, (X2 - X1) / 2.0);
  const double ry = std::min(std::abs(H) / 2.0, (Y2 - Y1) / 2.0);
  path.addRoundedRect(QRectF(X1, Y1, X2 - X1, Y2 - Y1), rx, ry);
  r->region = QRegion(path.toFillPolygon().toPolygon());
  r->path = path;
  return r;
}

bool DeleteObject(HRGN region) {
  delete region;
  return region != nullptr;
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, bool bRedraw) {
  TForm* f = FormOf(hWnd);
  FormWidget* w = f ? FormWidgetOf(f) : nullptr;
  if (!w) {
    // The handle is consumed on failure too, so the caller must not use or delete it after any
    // call.
    delete hRgn;
    return 0;
  }
  if (hRgn)
    w->setWindowRegion(hRgn->region, hRgn->path);
  else
    w->clearWindowRegion();
  delete hRgn;  // the window keeps its own copy
  if (bRedraw) w->update();
  return 1;
}

bool ReleaseCapture() {
  if (Win32Hook* hook = CurrentHook()) hook->ReleaseCapture();
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  return true;
}

std::intptr_t SendMessageW(HWND hWnd, unsigned Msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (Win32Hook* hook = CurrentHook(); hook && !hook->SendMessage(hWnd, Msg, wParam, lParam)) return 0;
  TForm* f = FormOf(hWnd);
  if (!f || Msg != WM_SYSCOMMAND) return 0;
  // Splits the command from its low four bits: 0xF008 is SC_SIZE with code 8, a drag of the
  // bottom-right corner, and 0xF012 is SC_MOVE with code 2. For a move the code only tells pointer
  // from keyboard; no edges are passed on.
  const std::uintptr_t command = wParam & 0xFFF0u;
  if (command != SC_MOVE && command != SC_SIZE) return 0;
  // With nothing in the low four bits the command comes from the keyboard.
  if ((wParam & 0xFu) == 0) {
    StartKeyboardMoveOrSize(*f, command == SC_SIZE);
    return 0;
  }
  // The window system's loop runs from the event loop; the call returns at
  // once, and the window's moves and sizes arrive as the drag goes on.
  if (FormWidget* w = FormWidgetOf(f)) w->startMoveOrSize(command == SC_SIZE ? SizingEdges(wParam & 0xFu) : Qt::Edges(),
                                                          LastPressScreenPos());
  return 0;
}

}  // namespace vy
