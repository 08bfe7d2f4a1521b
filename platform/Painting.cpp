#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>

#include "platform/internal/Painting.h"

namespace vy {

TColor ColorToRGB(TColor color) {
  if ((color & 0xFF000000u) == 0) return color;
  switch (color & 0xFFu) {
    case 0x05: return 0x00FFFFFF;  // window background
    case 0x08: return 0x00000000;  // window text
    case 0x0F: return 0x00F0F0F0;  // button face
    case 0x12: return 0x00000000;  // button text
    default: return color & 0x00FFFFFFu;
  }
}

std::string UnicodeToUtf8(const UnicodeString& text) { return ToQString(text).toStdString(); }

QString ToQString(const UnicodeString& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

UnicodeString FromQString(const QString& s) {
  return UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  QFont f(ToQString(font.Name()));
  int px = font.Height();
  if (px < 0) {
    px = -px;
  } else if (px > 0) {
    // A positive height is the whole character cell; scale it down to the em.
    f.setPixelSize(px);
    QFontMetricsF m(f);
    const double cell = m.ascent() + m.descent();
    if (cell > 0) px = std::max(1, static_cast<int>(px * px / cell + 0.5));
  } else {
    px = 11;
  }
  f.setPixelSize(px);
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return f;
}

QTransform DeviceContext::worldTransform() const {
  if (graphicsMode != GM_ADVANCED) return {};
  return QTransform(xform.eM11, xform.eM12, xform.eM21, xform.eM22, xform.eDx, xform.eDy);
}

QPainter* TCanvas::Impl::begin() {
  QPainter* p = dc.painter ? dc.painter() : nullptr;
  if (!p) return nullptr;
  p->setTransform(dc.worldTransform());
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->setOpacity(1.0);
  return p;
}

// --- TCanvas ---------------------------------------------------------------

TCanvas::TCanvas() : d(std::make_unique<Impl>()) {}
TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() {
  // Whoever holds the handle may read the pixels behind it.
  if (TBitmap::Impl* bitmap = d->dc.bitmap) {
    bitmap->materialize();
    bitmap->handleTaken = true;
  }
  return &d->dc;
}

namespace {

void FillPixels(QImage& image, const QRect& box, uint32_t value) {
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = box.top(); y <= box.bottom(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(bits + y * stride);
    std::fill(line + box.left(), line + box.left() + box.width(), value);
  }
}

}  // namespace

void TCanvas::FillRect(const TRect& r) {
  const TColor rgb = ColorToRGB(FBrush.Color());
  // QColor cannot carry colour bits under alpha 0, so bitmaps get their
  // pixels written directly.
  const uint32_t value = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
  const QRect area(r.Left, r.Top, r.Width(), r.Height());
  TBitmap::Impl* bitmap = d->dc.bitmap;
  if (bitmap && bitmap->whitePending && r.Width() > 0 && r.Height() > 0) {
    // A fill that covers a new bitmap whole replaces its white unseen.
    QImage& image = bitmap->store.image;
    if ((d->dc.worldTransform().mapRect(area) & image.rect()) == image.rect()) {
      bitmap->whitePending = false;
      FillPixels(image, image.rect(), value);
      return;
    }
  }
  QPainter* p = d->begin();
  if (!p || r.Width() <= 0 || r.Height() <= 0) return;
  if (p->device()->devType() != QInternal::Image) {
    p->fillRect(area, ToQColor(rgb));
    return;
  }
  auto* image = static_cast<QImage*>(p->device());
  FillPixels(*image, p->transform().mapRect(area) & image->rect(), value);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  QPainter* p = d->begin();
  if (!p) return;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  if (FBrush.Style() == bsSolid) p->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), ToQColor(FBrush.Color()));
  if (FPen.Style() == psClear) return;
  QPen pen(ToQColor(FPen.Color()));
  pen.setWidth(FPen.Width());
  pen.setCapStyle(Qt::FlatCap);
  switch (FPen.Style()) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  // The outline runs along the outermost pixels of the rectangle.
  p->drawRect(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::Draw(int X, int Y, const TGraphic& graphic) {
  const GraphicImage* g = graphic.Image();
  if (!g) return;
  StretchDraw(Rect(X, Y, X + g->image.width(), Y + g->image.height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  const GraphicImage* g = graphic.Image();
  if (!g || g->image.isNull() || r.Width() <= 0 || r.Height() <= 0) return;
  QPainter* p = d->begin();
  if (!p) return;
  if (graphic.Opaque()) p->setCompositionMode(QPainter::CompositionMode_Source);
  const QRect target(r.Left, r.Top, r.Width(), r.Height());
  if (target.size() == g->image.size())
    p->drawImage(target.topLeft(), g->image);
  else
    p->drawImage(target, g->image);
}

int TCanvas::TextWidth(const UnicodeString& text) {
  return QFontMetrics(ToQFont(FFont)).horizontalAdvance(ToQString(text));
}

int TCanvas::TextHeight(const UnicodeString& text) {
  (void)text;
  return QFontMetrics(ToQFont(FFont)).height();
}

void TCanvas::TextOut(int X, int Y, const UnicodeString& text) {
  QPainter* p = d->begin();
  if (!p) return;
  const QFont f = ToQFont(FFont);
  p->setFont(f);
  p->setPen(ToQColor(FFont.Color()));
  p->drawText(QPointF(X, Y + QFontMetricsF(f).ascent()), ToQString(text));
}

// --- device context ---------------------------------------------------------

int SetGraphicsMode(HDC dc, int mode) {
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  const int old = dc->graphicsMode;
  // Leaving the advanced mode drops the world transform, as it must be the
  // identity in the compatible mode.
  if (mode == GM_COMPATIBLE) dc->xform = XFORM{};
  dc->graphicsMode = mode;
  return old;
}

int GetGraphicsMode(HDC dc) { return dc ? dc->graphicsMode : 0; }

int SetMapMode(HDC dc, int mode) {
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int old = dc->mapMode;
  dc->mapMode = mode;
  return old;
}

int GetMapMode(HDC dc) { return dc ? dc->mapMode : 0; }

bool SetWorldTransform(HDC dc, const XFORM* xform) {
  if (!dc || !xform || dc->graphicsMode != GM_ADVANCED) return false;
  dc->xform = *xform;
  return true;
}

bool GetWorldTransform(HDC dc, XFORM* xform) {
  if (!dc || !xform) return false;
  *xform = dc->xform;
  return true;
}

// --- TBitmap ----------------------------------------------------------------

QPainter* TBitmap::Impl::activePainter() {
  if (store.image.isNull()) return nullptr;
  materialize();
  if (!painter) painter = std::make_unique<QPainter>(&store.image);
  return painter.get();
}

void TBitmap::Impl::endPaint() { painter.reset(); }

void TBitmap::Impl::materialize() {
  if (!whitePending) return;
  whitePending = false;
  store.image.fill(0xFFFFFFFFu);
}

TBitmap::TBitmap() : d(std::make_unique<Impl>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() {
  // The canvas refers to the painter; end painting before either goes.
  d->endPaint();
}

int TBitmap::Width() const { return d->width; }
int TBitmap::Height() const { return d->height; }

void TBitmap::SetWidth(int w) { SetSize(w, Height()); }
void TBitmap::SetHeight(int h) { SetSize(Width(), h); }

void TBitmap::SetSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == d->width && h == d->height) return;
  d->endPaint();
  d->width = w;
  d->height = h;
  QImage& old = d->store.image;
  if (w == 0 || h == 0) {
    old = QImage();
    d->whitePending = false;
    return;
  }
  QImage grown(w, h, QImage::Format_ARGB32_Premultiplied);
  if (grown.isNull()) throw std::bad_alloc();
  const int keepW = std::min(w, old.width());
  const int keepH = std::min(h, old.height());
  // Nothing kept, or only white kept: the new bitmap is white all over.
  const bool allWhite = d->whitePending || keepW <= 0 || keepH <= 0;
  if (allWhite && !d->handleTaken) {
    d->whitePending = true;
    old = std::move(grown);
    return;
  }
  grown.fill(0xFFFFFFFFu);
  if (!allWhite)
    for (int y = 0; y < keepH; ++y)
      std::memcpy(grown.scanLine(y), old.constScanLine(y), static_cast<size_t>(keepW) * 4);
  d->whitePending = false;
  old = std::move(grown);
}

TCanvas* TBitmap::Canvas() {
  if (!d->canvas) {
    d->canvas = std::make_unique<TCanvas>();
    d->canvas->impl().dc.painter = [impl = d.get()] { return impl->activePainter(); };
    d->canvas->impl().dc.image = &d->store.image;
    d->canvas->impl().dc.bitmap = d.get();
  }
  return d->canvas.get();
}

std::uint32_t TBitmap::Pixel(int x, int y) const {
  const QImage& img = d->store.image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
  d->materialize();
  return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x];
}

void TBitmap::SetPixel(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  ScanLine(y)[x] = argb;
}

std::uint32_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) return nullptr;
  d->materialize();
  return reinterpret_cast<uint32_t*>(d->store.image.scanLine(y));
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= Height()) return nullptr;
  d->materialize();
  return reinterpret_cast<const uint32_t*>(d->store.image.constScanLine(y));
}

const GraphicImage* TBitmap::Image() const {
  if (d->store.image.isNull()) return nullptr;
  d->materialize();
  return &d->store;
}

}  // namespace vy
