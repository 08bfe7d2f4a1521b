#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/internal/Painting.h"

namespace vy {

QTransform DeviceContext::worldTransform() const {
  if (graphicsMode != GM_ADVANCED) return {};
  return QTransform(xform.eM11, xform.eM12, xform.eM21, xform.eM22, xform.eDx, xform.eDy);
}

const QImage* DeviceContext::image() const {
  if (!bitmap) return nullptr;
  bitmap->materialize();
  return &bitmap->store.image;
}

void DeviceContext::touch(const QPainter& p, const QRectF& area) const {
  if (bitmap) bitmap->touch(p.deviceTransform().mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1));
}

QPainter* TCanvas::Impl::begin() {
  QPainter* p = begin(QRectF());
  if (p && dc.bitmap) dc.bitmap->touchAll();
  return p;
}

QPainter* TCanvas::Impl::begin(const QRectF& area) {
  QPainter* p = dc.painter ? dc.painter() : nullptr;
  if (!p) return nullptr;
  p->setTransform(dc.worldTransform());
  if (!area.isNull()) dc.touch(*p, area);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->setOpacity(1.0);
  return p;
}

// --- TCanvas ---------------------------------------------------------------

TCanvas::TCanvas() : d(std::make_unique<Impl>()) {}
TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() { return &d->dc; }

namespace {

void FillPixels(QImage& image, const QRect& box, uint32_t value) {
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  if (value == 0 && box.left() == 0 && box.width() * 4 == stride) {
    // Whole rows of zeros: one block, which the C library clears fastest.
    std::memset(bits + box.top() * stride, 0, static_cast<size_t>(stride) * static_cast<size_t>(box.height()));
    return;
  }
  for (int y = box.top(); y <= box.bottom(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(bits + y * stride);
    std::fill(line + box.left(), line + box.left() + box.width(), value);
  }
}

// Small pictures scaled to the same sizes again and again (a skin's middle
// piece every frame, a button's picture at each step of its zoom) are scaled
// once: the scaled pixels are kept with a copy of the picture they came from,
// and drawn unscaled while the picture's pixels stay the same. Scaled onto a
// transparent image with the painter's own filter, they give the same pixels
// as scaling anew.
class ScaledImageCache {
public:
  // The picture `image` scaled by `sx` x `sy` into `size` device pixels.
  const QImage* find(const QImage& image, double sx, double sy, QSize size, bool smooth) {
    for (Entry& e : FEntries)
      if (e.sx == sx && e.sy == sy && e.smooth == smooth && e.scaled.size() == size &&
          e.source.size() == image.size() && SamePixels(e.source, image)) {
        e.lastUse = ++FClock;
        return &e.scaled;
      }
    const qint64 bytes = (qint64{size.width()} * size.height() + qint64{image.width()} * image.height()) * 4;
    if (bytes > kMaxBytes) return nullptr;
    while (!FEntries.empty() && FBytes + bytes > kMaxBytes) {
      auto oldest = std::min_element(FEntries.begin(), FEntries.end(),
                                     [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
      FBytes -= oldest->bytes;
      FEntries.erase(oldest);
    }
    Entry e;
    e.scaled = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (e.scaled.isNull()) return nullptr;
    e.scaled.fill(0);
    {
      QPainter scaler(&e.scaled);
      scaler.setCompositionMode(QPainter::CompositionMode_Source);
      scaler.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
      scaler.setTransform(QTransform::fromScale(sx, sy));
      QImage plain = image;
      plain.setDevicePixelRatio(1);
      scaler.drawImage(QPoint(0, 0), plain);
    }
    e.source = image.copy();
    e.sx = sx;
    e.sy = sy;
    e.smooth = smooth;
    e.bytes = bytes;
    e.lastUse = ++FClock;
    FBytes += bytes;
    FEntries.push_back(std::move(e));
    return &FEntries.back().scaled;
  }

  static constexpr qint64 kMaxSourcePixels = 128 * 128;
  static constexpr qint64 kMaxScaledPixels = 1024 * 256;

private:
  static constexpr qint64 kMaxBytes = qint64{2} << 20;

  struct Entry {
    QImage source, scaled;
    double sx = 0, sy = 0;
    bool smooth = true;
    qint64 bytes = 0;
    unsigned long lastUse = 0;
  };

  static bool SamePixels(const QImage& a, const QImage& b) {
    // Rows laid out alike are compared in one go.
    if (a.bytesPerLine() == b.bytesPerLine())
      return std::memcmp(a.constBits(), b.constBits(), static_cast<size_t>(a.sizeInBytes())) == 0;
    const auto bytes = static_cast<size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y)
      if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) return false;
    return true;
  }

  std::vector<Entry> FEntries;
  qint64 FBytes = 0;
  unsigned long FClock = 0;
};

ScaledImageCache& ScaledImages() {
  static ScaledImageCache cache;
  return cache;
}

}  // namespace

bool DrawKeptScaled(QPainter& p, const QRectF& target, const QImage& image) {
  if (static_cast<qint64>(image.width()) * image.height() > ScaledImageCache::kMaxSourcePixels ||
      image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull())
    return false;
  // Only where the painter scales at most, and the target's corner falls on
  // a whole device pixel.
  const QTransform device = p.deviceTransform();
  if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) return false;
  const QRectF mapped = device.mapRect(target);
  const QPoint corner(static_cast<int>(std::floor(mapped.x())), static_cast<int>(std::floor(mapped.y())));
  if (QPointF(corner) != mapped.topLeft()) return false;
  const double sx = mapped.width() / image.width(), sy = mapped.height() / image.height();
  if (sx == 1 && sy == 1) return false;  // the toolkit copies it as it is
  // A target of whole pixels is kept as large as it is; the edges of another
  // reach one pixel further, which only a painter that blends may cover with
  // the transparent rest.
  const QSize whole = mapped.size().toSize();
  const bool exact = QSizeF(whole) == mapped.size();
  if (!exact && p.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  const QSize size = exact ? whole
                           : QSize(static_cast<int>(std::ceil(mapped.width())) + 1,
                                   static_cast<int>(std::ceil(mapped.height())) + 1);
  if (size.isEmpty() || static_cast<qint64>(size.width()) * size.height() > ScaledImageCache::kMaxScaledPixels)
    return false;
  const QImage* scaled =
      ScaledImages().find(image, sx, sy, size, p.testRenderHint(QPainter::SmoothPixmapTransform));
  if (!scaled) return false;
  // Drawn in device pixels: the world transform that undoes the rest of the
  // painter's way to the device.
  bool invertible = false;
  const QTransform toDevice = device.inverted(&invertible);
  if (!invertible) return false;
  const QTransform world = p.worldTransform();
  p.setWorldTransform(toDevice * world);
  p.drawImage(corner, *scaled);
  p.setWorldTransform(world);
  return true;
}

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
    const QTransform toDevice = d->dc.worldTransform() * QTransform::fromScale(bitmap->scale, bitmap->scale);
    if ((toDevice.mapRect(area) & image.rect()) == image.rect()) {
      bitmap->whitePending = false;
      bitmap->touchAll();
      FillPixels(image, image.rect(), value);
      return;
    }
  }
  if (r.Width() <= 0 || r.Height() <= 0) return;
  QPainter* p = d->begin(area);
  if (!p) return;
  if (p->device()->devType() != QInternal::Image) {
    p->fillRect(area, ToQColor(rgb));
    return;
  }
  auto* image = static_cast<QImage*>(p->device());
  FillPixels(*image, p->deviceTransform().mapRect(area) & image->rect(), value);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  const int reach = FPen.Width();
  QPainter* p = d->begin(QRectF(X1 - reach, Y1 - reach, X2 - X1 + 2 * reach, Y2 - Y1 + 2 * reach));
  if (!p) return;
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
  if (!graphic.Image()) return;
  StretchDraw(Rect(X, Y, X + graphic.Width(), Y + graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  const GraphicImage* g = graphic.Image();
  if (!g || g->image.isNull() || r.Width() <= 0 || r.Height() <= 0) return;
  const QRect target(r.Left, r.Top, r.Width(), r.Height());
  QPainter* p = d->begin(target);
  if (!p) return;
  if (graphic.Opaque()) p->setCompositionMode(QPainter::CompositionMode_Source);
  if (target.width() == graphic.Width() && target.height() == graphic.Height())
    p->drawImage(target.topLeft(), g->image);
  else if (!DrawKeptScaled(*p, target, g->image))
    p->drawImage(target, g->image);
}

int TCanvas::TextWidth(const UnicodeString& text) {
  return TextWidthOf(ToQFont(FFont), ToQString(text));
}

int TCanvas::TextHeight(const UnicodeString& text) {
  (void)text;
  return MeasuresOf(ToQFont(FFont)).height;
}

void TCanvas::TextOut(int X, int Y, const UnicodeString& text) {
  const QFont f = ToQFont(FFont);
  const QString s = ToQString(text);
  // Glyphs may reach beyond their advance and line; an em either way holds them.
  const double em = f.pixelSize();
  QPainter* p = d->begin(QRectF(X - em, Y - em, TextWidthFOf(f, s) + 2 * em, MeasuresOf(f).heightF + 2 * em));
  if (!p) return;
  p->setFont(f);
  p->setPen(ToQColor(FFont.Color()));
  p->drawText(QPointF(X, Y + MeasuresOf(f).ascentF), s);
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

}  // namespace vy
