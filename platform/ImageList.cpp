#include "platform/ImageList.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/internal/Painting.h"

namespace vy {

namespace {

// A picture of the list as drawn at one scale, with the smooth or the plain
// filter, kept for drawing unscaled.
struct Zoomed {
  qint64 key = 0;  // the picture's QImage::cacheKey()
  double scale = 0;
  bool smooth = true;
  QImage image;
  unsigned long lastUse = 0;
};

}  // namespace

struct TImageList::Impl {
  std::vector<QImage> images;  // Format_ARGB32_Premultiplied, FWidth x FHeight each

  // Pictures drawn zoomed (a button growing under the pointer) come at the
  // same few scales again and again: each is scaled once and kept, and drawn
  // unscaled where its place falls on whole device pixels. Scaled on a
  // transparent image with the source's own filter and then blended, it
  // gives the same pixels as scaling it straight onto the target.
  mutable std::vector<Zoomed> zoomed;
  mutable qint64 zoomedBytes = 0;
  mutable unsigned long clock = 0;

  static constexpr qint64 kMaxZoomedBytes = qint64{1} << 20;
  static constexpr qint64 kMaxSourcePixels = 128 * 128;

  void forgetZoomed() {
    zoomed.clear();
    zoomedBytes = 0;
  }
  const QImage* zoomedPicture(const QImage& image, double scale, bool smooth) const;
  bool drawZoomed(QPainter& p, QPoint at, const QImage& image) const;
};

const QImage* TImageList::Impl::zoomedPicture(const QImage& image, double scale, bool smooth) const {
  const qint64 key = image.cacheKey();
  for (Zoomed& z : zoomed)
    if (z.key == key && z.scale == scale && z.smooth == smooth) {
      z.lastUse = ++clock;
      return &z.image;
    }
  // Room for the pixels that the scaled picture covers, and one more row
  // and column for those its edges reach into.
  const QSize size(static_cast<int>(std::ceil(image.width() * scale)) + 1,
                   static_cast<int>(std::ceil(image.height() * scale)) + 1);
  const qint64 bytes = qint64{size.width()} * size.height() * 4;
  if (bytes > kMaxZoomedBytes) return nullptr;
  while (!zoomed.empty() && zoomedBytes + bytes > kMaxZoomedBytes) {
    auto oldest = std::min_element(zoomed.begin(), zoomed.end(),
                                   [](const Zoomed& a, const Zoomed& b) { return a.lastUse < b.lastUse; });
    zoomedBytes -= qint64{oldest->image.width()} * oldest->image.height() * 4;
    zoomed.erase(oldest);
  }
  QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
  if (scaled.isNull()) return nullptr;
  scaled.fill(0);
  {
    QPainter scaler(&scaled);
    scaler.setCompositionMode(QPainter::CompositionMode_Source);
    scaler.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    scaler.setTransform(QTransform::fromScale(scale, scale));
    QImage plain = image;
    plain.setDevicePixelRatio(1);
    scaler.drawImage(QPoint(0, 0), plain);
  }
  zoomedBytes += bytes;
  zoomed.push_back(Zoomed{key, scale, smooth, std::move(scaled), ++clock});
  return &zoomed.back().image;
}

bool TImageList::Impl::drawZoomed(QPainter& p, QPoint at, const QImage& image) const {
  // Only a zoom: no turn, the same scale both ways, and not the picture's
  // own size, which the toolkit copies as it is.
  const QTransform device = p.deviceTransform();
  if (device.type() != QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0) return false;
  const double scale = device.m11() / image.devicePixelRatio();
  if (scale == 1 || static_cast<qint64>(image.width()) * image.height() > kMaxSourcePixels) return false;
  const QPointF place = device.map(QPointF(at));
  if (place.x() != std::floor(place.x()) || place.y() != std::floor(place.y())) return false;
  const QImage* scaled = zoomedPicture(image, scale, p.testRenderHint(QPainter::SmoothPixmapTransform));
  if (!scaled) return false;
  // Drawn in device pixels: the world transform that undoes the rest of the
  // painter's way to the device.
  bool invertible = false;
  const QTransform toDevice = device.inverted(&invertible);
  if (!invertible) return false;
  const QTransform world = p.worldTransform();
  p.setWorldTransform(toDevice * world);
  p.drawImage(place.toPoint(), *scaled);
  p.setWorldTransform(world);
  return true;
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<Impl>()) {}
TImageList::~TImageList() = default;

void TImageList::SetWidth(int w) { SetSize(w, FHeight); }
void TImageList::SetHeight(int h) { SetSize(FWidth, h); }

void TImageList::SetSize(int w, int h) {
  if (w == FWidth && h == FHeight) return;
  FWidth = std::max(1, w);
  FHeight = std::max(1, h);
  d->images.clear();
  d->forgetZoomed();
}

int TImageList::Count() const { return static_cast<int>(d->images.size()); }

namespace {

QSize SizeOf(const QImage& image) {
  const QSizeF size = image.deviceIndependentSize();
  return QSize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
}

}  // namespace

int TImageList::Add(const TBitmap& image) {
  const GraphicImage* g = image.Image();
  if (!g || SizeOf(g->image) != QSize(FWidth, FHeight)) return -1;
  d->images.push_back(g->image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  d->images.back().detach();
  return Count() - 1;
}

int TImageList::AddStrip(const TBitmap& strip) {
  const GraphicImage* g = strip.Image();
  const QSize size = g ? SizeOf(g->image) : QSize();
  if (!g || size.height() != FHeight || size.width() % FWidth != 0) return -1;
  // Each image is cut from the device pixels, at the strip's density.
  const double scale = g->image.devicePixelRatio();
  const int n = size.width() / FWidth;
  for (int i = 0; i < n; ++i) {
    const QRect cell = ToDevice(QRect(i * FWidth, 0, FWidth, FHeight), scale);
    d->images.push_back(g->image.copy(cell).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    d->images.back().setDevicePixelRatio(scale);
  }
  return n;
}

void TImageList::Clear() {
  d->images.clear();
  d->forgetZoomed();
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  QPainter* p = Canvas->impl().begin(QRectF(X, Y, FWidth, FHeight));
  if (!p) return;
  const QImage& image = d->images[static_cast<size_t>(Index)];
  if (Enabled) {
    if (!d->drawZoomed(*p, QPoint(X, Y), image)) p->drawImage(QPoint(X, Y), image);
    return;
  }
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int v = qGray(line[x]);
      line[x] = qRgba(v, v, v, qAlpha(line[x]) / 2);
    }
  }
  p->drawImage(QPoint(X, Y), grey);
}

void TImageList::GetBitmap(int Index, TBitmap* Bitmap) const {
  if (!Bitmap || Index < 0 || Index >= Count()) return;
  Bitmap->SetSize(FWidth, FHeight);
  QPainter* p = Bitmap->Canvas()->impl().begin();
  if (!p) return;
  // Straight onto the bitmap's pixels, whatever its canvas' world transform.
  p->resetTransform();
  p->drawImage(QPoint(0, 0), d->images[static_cast<size_t>(Index)]);
}

}  // namespace vy
