#include "platform/Win32.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "platform/Forms.h"
#include "platform/internal/Painting.h"
#include "platform/internal/Widgets.h"
#include "platform/internal/Win32State.h"

namespace vy {

struct RegionHandle {
  QRegion region;
};

Win32Record& Win32State() {
  static Win32Record record;
  return record;
}

namespace {

TForm* FormOf(HWND hWnd) { return dynamic_cast<TForm*>(hWnd); }

DeviceContext& ScreenDC() {
  static DeviceContext dc;
  return dc;
}

// Multiplies all four premultiplied channels by a / 255, rounded.
inline std::uint32_t ByteMul(std::uint32_t p, std::uint32_t a) {
  std::uint32_t t = (p & 0x00FF00FFu) * a;
  t = (t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8;
  t &= 0x00FF00FFu;
  std::uint32_t u = ((p >> 8) & 0x00FF00FFu) * a;
  u = u + ((u >> 8) & 0x00FF00FFu) + 0x00800080u;
  u &= 0xFF00FF00u;
  return u | t;
}

// The pixels of alpha above 0, as rows of runs merged into bands: the area
// that is shown and hit.
QRegion VisibleRegion(const QImage& image) {
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> previous, current;
  size_t bandStart = 0;
  for (int y = 0; y < image.height(); ++y) {
    current.clear();
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    const int w = image.width();
    for (int x = 0; x < w;) {
      while (x < w && (line[x] >> 24) == 0) ++x;
      if (x >= w) break;
      const int start = x;
      while (x < w && (line[x] >> 24) != 0) ++x;
      current.emplace_back(start, x);
    }
    if (y > 0 && current == previous) {
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
    } else {
      bandStart = rects.size();
      for (const auto& [a, b] : current) rects.emplace_back(a, y, b - a, 1);
      previous = current;
    }
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// Start-up trace, only with VY_TRACE_FIRST_FRAME=1 in the environment: the
// first frame handed to a layered window prints, once, how many milliseconds
// after the start of the process it came. The process start is the kernel's,
// counted in clock ticks (10 ms), so the figure may be up to a tick too high.
void TraceFirstFrame() {
  static bool traced = false;
  if (traced) return;
  traced = true;
  if (qgetenv("VY_TRACE_FIRST_FRAME") != "1") return;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  unsigned long long startTicks = 0;
  if (std::FILE* f = std::fopen("/proc/self/stat", "r")) {
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // Field 22, counted from the last ')' that closes the command name (field 2).
    const char* p = std::strrchr(buffer, ')');
    for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
    if (p) startTicks = std::strtoull(p + 1, nullptr, 10);
  }
  const double start = static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double ms = (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start) * 1000;
  std::fprintf(stderr, "vy: first frame presented %.1f ms after process start\n", ms);
  std::fflush(stderr);
}

// The interactive move or sizing of a window, from the press that starts it
// to the release of the mouse button: the window follows the pointer, and its
// move and size notifications run as it goes. It runs in the ordinary event
// loop, not a nested one, and ends itself.
class InteractiveDrag : public QObject {
public:
  InteractiveDrag(TForm* form, bool sizing) : FForm(form), FSizing(sizing), FAlive(form) {}

  // Starts following the pointer; false when no button is held or the window
  // has no native window, in which case nothing happens.
  bool start() {
    QWidget* w = NativeWidget(FForm);
    if (!w || QGuiApplication::mouseButtons() == Qt::NoButton) return false;
    FWidget = w;
    // Measured from where the press landed: on a busy machine the pointer
    // may have moved on by the time the press is handled.
    FStartCursor = LastPressScreenPos();
    FStart = FForm->BoundsRect();
    qApp->installEventFilter(this);
    w->grabMouse();
    return true;
  }

  void finish() {
    if (FFinished) return;
    FFinished = true;
    qApp->removeEventFilter(this);
    if (FWidget) FWidget->releaseMouse();
    deleteLater();
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (FFinished) return false;
    switch (e->type()) {
      case QEvent::MouseMove:
        follow(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        follow(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        finish();
        return false;
      case QEvent::Hide:
      case QEvent::Close:
        if (!FWidget || !FWidget->isVisible()) finish();
        return false;
      default:
        return false;
    }
  }

private:
  void follow(QPoint cursor) {
    if (FFinished) return;
    if (!FAlive || !FWidget) {
      finish();
      return;
    }
    const int dx = cursor.x() - FStartCursor.x();
    const int dy = cursor.y() - FStartCursor.y();
    if (FSizing) {
      const int w = FForm->ConstrainWidth(std::max(1, FStart.Width() + dx));
      const int h = FForm->ConstrainHeight(std::max(1, FStart.Height() + dy));
      if (w != FForm->Width() || h != FForm->Height()) FForm->SetBounds(FForm->Left(), FForm->Top(), w, h);
    } else {
      const int x = FStart.Left + dx, y = FStart.Top + dy;
      if (x != FForm->Left() || y != FForm->Top()) FForm->SetBounds(x, y, FForm->Width(), FForm->Height());
    }
  }

  TForm* FForm;
  bool FSizing;
  TComponent::Guard FAlive;
  QPointer<QWidget> FWidget;
  QPoint FStartCursor;
  TRect FStart;
  bool FFinished = false;
};

QPointer<InteractiveDrag>& CurrentDrag() {
  static QPointer<InteractiveDrag> drag;
  return drag;
}

}  // namespace

std::int32_t GetWindowLongA(HWND hWnd, int nIndex) {
  TForm* f = FormOf(hWnd);
  if (!f || nIndex != GWL_EXSTYLE) return 0;
  return static_cast<std::int32_t>(f->ExStyle());
}

std::int32_t SetWindowLongW(HWND hWnd, int nIndex, std::int32_t dwNewLong) {
  TForm* f = FormOf(hWnd);
  if (!f || nIndex != GWL_EXSTYLE) return 0;
  ++Win32State().setWindowLongCalls;
  const auto old = static_cast<std::int32_t>(f->ExStyle());
  f->SetExStyle(static_cast<std::uint32_t>(dwNewLong));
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
    ++Win32State().openDCs;
    return &ScreenDC();
  }
  if (TForm* f = FormOf(hWnd)) return f->Canvas()->Handle();
  return nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (!hWnd && hDC == &ScreenDC()) {
    --Win32State().openDCs;
    return 1;
  }
  return hDC ? 1 : 0;
}

bool UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const TPoint* pptDst, const SIZE* psize, HDC hdcSrc,
                         const TPoint* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, std::uint32_t dwFlags) {
  (void)hdcDst;
  Win32Record& rec = Win32State();
  ++rec.updateLayeredCalls;
  if (pblend) rec.lastBlend = *pblend;
  rec.lastFlags = dwFlags;
  rec.lastKey = crKey;
  if (psize) rec.lastSize = *psize;
  if (pptDst) rec.lastDest = *pptDst;

  TForm* f = FormOf(hWnd);
  if (!f || !f->Layered() || !hdcSrc || !hdcSrc->image || hdcSrc->image->isNull()) return false;
  FormWidget* w = FormWidgetOf(f);
  if (!w) return false;
  const QImage& source = *hdcSrc->image;
  const int width = psize ? psize->cx : f->Width();
  const int height = psize ? psize->cy : f->Height();
  if (width <= 0 || height <= 0) return false;
  const QPoint from = pptSrc ? QPoint(pptSrc->X, pptSrc->Y) : QPoint();

  QImage frame = source.copy(QRect(from, QSize(width, height)));
  const std::uint32_t constant = pblend ? pblend->SourceConstantAlpha : 255;
  // Without AC_SRC_ALPHA the pixels count as opaque.
  const bool perPixel = pblend && (pblend->AlphaFormat & AC_SRC_ALPHA) && (dwFlags & ULW_ALPHA);
  for (int y = 0; y < frame.height(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(frame.scanLine(y));
    for (int x = 0; x < frame.width(); ++x) {
      std::uint32_t p = perPixel ? line[x] : (line[x] | 0xFF000000u);
      line[x] = constant == 255 ? p : ByteMul(p, constant);
    }
  }
  w->shownRegion = VisibleRegion(frame);
  w->frame = std::move(frame);

  const int x = pptDst ? pptDst->X : f->Left();
  const int y = pptDst ? pptDst->Y : f->Top();
  if (x != f->Left() || y != f->Top() || width != f->Width() || height != f->Height())
    f->SetBounds(x, y, width, height);
  w->applyMask();
  w->update();
  TraceFirstFrame();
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
  delete hRgn;  // the window keeps its own copy
  w->applyMask();
  if (bRedraw) w->update();
  return 1;
}

bool ReleaseCapture() {
  ++Win32State().releaseCaptureCalls;
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  return true;
}

std::intptr_t SendMessageW(HWND hWnd, unsigned Msg, std::uintptr_t wParam, std::intptr_t lParam) {
  Win32Record& rec = Win32State();
  ++rec.sendMessageCalls;
  rec.lastMsg = Msg;
  rec.lastWParam = wParam;
  rec.lastLParam = lParam;
  TForm* f = FormOf(hWnd);
  if (!f || Msg != WM_SYSCOMMAND) return 0;
  const std::uintptr_t command = wParam & 0xFFF0u;
  if (command != SC_MOVE && command != SC_SIZE) return 0;
  if (!rec.interactiveDrag) return 0;
  // One drag at a time; a new press replaces a drag whose release was lost.
  if (InteractiveDrag* previous = CurrentDrag()) previous->finish();
  auto* drag = new InteractiveDrag(f, command == SC_SIZE);
  if (drag->start())
    CurrentDrag() = drag;
  else
    delete drag;
  return 0;
}

}  // namespace vy
