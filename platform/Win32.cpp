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

Win32Hook*& CurrentHook() {
  static Win32Hook* hook = nullptr;
  return hook;
}

TForm* FormOf(HWND hWnd) { return dynamic_cast<TForm*>(hWnd); }

DeviceContext& ScreenDC() {
  static DeviceContext dc;
  return dc;
}

struct FrameChange {
  QRect area;                    // the device pixels that differ from the frame shown before
  bool coverageChanged = false;  // whether any pixel went from alpha 0 to above or back
  std::optional<QRegion> visible;  // the alpha > 0 pixels of a new frame, where wanted
};

// Brings the window's frame up to date with the device pixels `area` of
// `source`: only the pixels that differ from the source presented last are
// written, each with the constant alpha applied. The frame keeps the source's
// density.
FrameChange UpdateFrame(FormWidget& w, const QImage& source, const QRect& area, std::uint32_t constant,
                        bool perPixel, const TBitmap::Impl* bitmap) {
  FrameChange change;
  const int width = area.width(), height = area.height();
  const double scale = source.devicePixelRatio();
  const bool same = w.source.size() == area.size() && w.frame.size() == area.size() &&
                    w.frame.devicePixelRatio() == scale && w.sourceConstant == constant &&
                    w.sourcePerPixel == perPixel;
  if (!same) {
    w.source = QImage();
    w.frame = QImage();
    w.source = w.sourcePool.take(area.width(), area.height());
    w.frame = w.framePool.take(area.width(), area.height());
    if (w.source.isNull() || w.frame.isNull()) throw std::bad_alloc();
    w.frame.setDevicePixelRatio(scale);
    w.sourceConstant = constant;
    w.sourcePerPixel = perPixel;
    change.area = QRect(0, 0, width, height);
    change.coverageChanged = true;
  }
  // A new frame is written whole, row by row: its visible pixels are taken
  // from each row while it is still at hand.
  std::optional<VisibleRows> visible;
  if (!same && WindowSystem::Current().WantsVisiblePixels()) visible.emplace();
  // Where the new source can differ from the one presented last: everywhere,
  // unless both were assigned from the same bitmap unchanged since, and then
  // only where either was touched after.
  QRect look(0, 0, width, height);
  const bool sameBase = same && bitmap && bitmap->base && bitmap->base == w.sourceBase &&
                        bitmap->baseGeneration == w.sourceBaseGeneration;
  if (sameBase) look &= (bitmap->touched | w.sourceTouched).translated(-area.topLeft());
  w.sourceBase = bitmap ? bitmap->base : nullptr;
  w.sourceBaseGeneration = bitmap ? bitmap->baseGeneration : 0;
  w.sourceTouched = bitmap ? bitmap->touched : QRect(QPoint(0, 0), source.size());
  int top = height, bottom = -1, left = width, right = -1;
  for (int row = look.top(); row <= look.bottom(); ++row) {
    const auto* in =
        reinterpret_cast<const std::uint32_t*>(source.constScanLine(area.top() + row)) + area.left() + look.left();
    auto* kept = reinterpret_cast<std::uint32_t*>(w.source.scanLine(row)) + look.left();
    if (same && std::memcmp(in, kept, static_cast<size_t>(look.width()) * 4) == 0) continue;
    auto* out = reinterpret_cast<std::uint32_t*>(w.frame.scanLine(row)) + look.left();
    int first = 0, last = look.width() - 1;
    if (same) {
      while (in[first] == kept[first]) ++first;
      while (in[last] == kept[last]) --last;
    }
    const int n = last - first + 1;
    if (same && !change.coverageChanged)
      for (int i = first; i <= last; ++i) {
        const std::uint32_t alpha = perPixel ? in[i] >> 24 : 255;
        if (((out[i] >> 24) == 0) != (ByteMul(alpha, constant) == 0)) {
          change.coverageChanged = true;
          break;
        }
      }
    MultiplyRun(in + first, out + first, n, constant, perPixel ? 0 : 0xFF000000u, kept + first);
    if (visible) visible->add(out, width, row);
    top = std::min(top, row);
    bottom = row;
    left = std::min(left, look.left() + first);
    right = std::max(right, look.left() + last);
  }
  if (same && bottom >= 0) change.area = QRect(QPoint(left, top), QPoint(right, bottom));
  if (visible) change.visible = visible->take();
  return change;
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
  const QRect area = ToDevice(QRect(from, QSize(width, height)), source.devicePixelRatio());
  if (!source.rect().contains(area)) return false;

  const int x = pptDst ? pptDst->X : f->Left();
  const int y = pptDst ? pptDst->Y : f->Top();
  if (x != f->Left() || y != f->Top() || width != f->Width() || height != f->Height())
    f->SetBounds(x, y, width, height);
  const FrameChange change = UpdateFrame(*w, source, area, constant, perPixel, hdcSrc->bitmap);
  if (!change.area.isEmpty())
    WindowSystem::Current().Present(*w, change.area, change.coverageChanged, change.visible ? &*change.visible : nullptr);
  if (Win32Hook* hook = CurrentHook()) hook->Presented(hWnd);
  return true;
}

HRGN CreateRoundRectRgn(int X1, int Y1, int X2, int Y2, int W, int H) {
  auto* r = new RegionHandle;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 - X1 <= 0 || Y2 - Y1 <= 0) return r;  // an empty region
  QPainterPath path;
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
    delete hRgn;
    return 0;
  }
  w->hasWindowRegion = hRgn != nullptr;
  w->windowRegion = hRgn ? hRgn->region : QRegion();
  w->windowPath = hRgn ? hRgn->path : QPainterPath();
  delete hRgn;  // the window keeps its own copy
  w->applyMask();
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
  const std::uintptr_t command = wParam & 0xFFF0u;
  if (command != SC_MOVE && command != SC_SIZE) return 0;
  // With nothing in the low four bits the command comes from the keyboard.
  if ((wParam & 0xFu) == 0) {
    StartKeyboardMoveOrSize(*f, command == SC_SIZE);
    return 0;
  }
  // The window system's loop runs from the event loop; the call returns at
  // once, and the window's moves and sizes arrive as the drag goes on.
  WindowSystem::Current().StartMoveOrSize(*f, command == SC_SIZE);
  return 0;
}

}  // namespace vy
