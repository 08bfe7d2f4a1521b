/*
 * Implements bitmaps measured in logical pixels over an image of device pixels, whose storage
 * comes from a pool that reuses its block. A new bitmap's white fill is put off until its pixels
 * are needed, so the ways to the pixels call materialize() first. Writes record a touched area and
 * a new generation, from which Assign works out how little it has to copy. The painter is made on
 * demand and has to be ended before the image under it is replaced.
 */
#include "platform/Bitmap.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/internal/Painting.h"

namespace vy {

namespace {

// Zero means that no scale was set, and DeviceScale() then asks the screen.
double& DeviceScaleSetting() {
  static double scale = 0;
  return scale;
}

// Scales outside this range are taken for a fault and held to it.
double SaneScale(double scale) { return std::isfinite(scale) ? std::clamp(scale, 0.25, 16.0) : 1.0; }

}  // namespace

double DeviceScale() {
  if (const double s = DeviceScaleSetting(); s > 0) return s;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* screen = QGuiApplication::primaryScreen()) return SaneScale(screen->devicePixelRatio());
  return 1;
}

// Zero, a negative number or NaN goes back to the screen's scale, as none of them is greater than
// 0.
void SetDeviceScale(double scale) { DeviceScaleSetting() = scale > 0 ? SaneScale(scale) : 0; }

int DevicePixels(int n, double scale) {
  if (n <= 0) return 0;
  // The small subtraction keeps rounding error from adding a pixel: 100 at 1.1 comes out just
  // above 110 and would become 111. A real fraction still rounds up, so 5 at 1.5 gives 8.
  const double device = std::ceil(n * scale - 1e-9);
  // Compared as a double, because converting a value too large for int is undefined.
  return device >= INT_MAX ? INT_MAX : static_cast<int>(device);
}

QRect ToDevice(const QRect& r, double scale) {
  if (scale == 1) return r;
  // Rounds the edges, not the size, so that neighbours still meet: at 1.5, the spans 0 to 1 and 1
  // to 2 become 0 to 2 and 2 to 3.
  const int left = static_cast<int>(std::lround(r.x() * scale));
  const int top = static_cast<int>(std::lround(r.y() * scale));
  const int right = static_cast<int>(std::lround((r.x() + r.width()) * scale));
  const int bottom = static_cast<int>(std::lround((r.y() + r.height()) * scale));
  return QRect(left, top, right - left, bottom - top);
}

QRect ToLogical(const QRect& r, double scale) {
  if (scale == 1 || r.isEmpty()) return r;
  // Rounds outwards so that the result covers every device pixel touched: at 1.5, device column 1
  // alone gives logical columns 0 and 1.
  const int left = static_cast<int>(std::floor(r.x() / scale));
  const int top = static_cast<int>(std::floor(r.y() / scale));
  const int right = static_cast<int>(std::ceil((r.x() + r.width()) / scale));
  const int bottom = static_cast<int>(std::ceil((r.y() + r.height()) / scale));
  return QRect(left, top, right - left, bottom - top);
}

QRegion ToLogical(const QRegion& r, double scale) { return ScaledOutwards(r, 1 / scale); }

QRegion ScaledOutwards(const QRegion& r, double factor) {
  if (factor == 1) return r;
  QRegion out;
  // ToLogical divides by its scale, so the inverse is passed to multiply by the factor.
  for (const QRect& rect : r) out += ToLogical(rect, 1 / factor);
  return out;
}

struct PixelPool::Block {
  std::unique_ptr<std::uint32_t[]> pixels;
  size_t capacity = 0;
};

bool PixelPool::fits(int w, int h) const {
  if (w <= 0 || h <= 0 || !FBlock) return false;
  // A request for 100 x 100 accepts a block of 10000 to 40003 pixels; a larger one is given up so
  // that small images don't hold on to it.
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Not far too large either.
  return FBlock->capacity >= n && FBlock->capacity / 4 <= n;
}

QImage PixelPool::take(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Reused while no image is over it.
  const bool reuse = FBlock.use_count() == 1 && fits(w, h);
  if (!reuse) {
    // Lets go of the old block before allocating, so that its memory is freed first if no image
    // still uses it.
    FBlock.reset();
    auto block = std::make_shared<Block>();
    // The pixels start out undefined, so the taker has to fill them. Failure shows as a null
    // image, which SetSize and Assign turn into bad_alloc.
    block->pixels.reset(new (std::nothrow) std::uint32_t[n]);
    if (!block->pixels) return {};
    block->capacity = n;
    FBlock = std::move(block);
  }
  // The image owns this extra reference and deletes it in its cleanup function. The block thus
  // outlives the pool if need be, and a use count of 1 means that no image is over it.
  auto* owner = new std::shared_ptr<Block>(FBlock);
  return QImage(
      reinterpret_cast<uchar*>(FBlock->pixels.get()), w, h, static_cast<qsizetype>(w) * 4,
      QImage::Format_ARGB32_Premultiplied, [](void* info) { delete static_cast<std::shared_ptr<Block>*>(info); },
      owner);
}

QPainter* TBitmap::Impl::activePainter() {
  if (store.image.isNull()) return nullptr;
  // Has to come before any drawing, or the postponed white fill would later wipe it out.
  materialize();
  if (!painter) painter = std::make_unique<QPainter>(&store.image);
  return painter.get();
}

void TBitmap::Impl::endPaint() { painter.reset(); }

void TBitmap::Impl::materialize() {
  if (!whitePending) return;
  whitePending = false;
  touchAll();
  store.image.fill(0xFFFFFFFFu);
}

std::uint64_t TBitmap::Impl::NewGeneration() {
  // One counter serves all bitmaps, so a number handed out for one is not handed out again for
  // another.
  static std::uint64_t last = 0;
  return ++last;
}

void TBitmap::Impl::touch(const QRect& area) {
  generation = NewGeneration();
  // Grows a single bounding rectangle: touching rows 2 and 90 marks everything from 2 to 90.
  touched |= area & store.image.rect();
}

TBitmap::TBitmap() : d(std::make_unique<Impl>()) { d->scale = DeviceScale(); }

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() {
  // The canvas refers to the painter; end painting before either goes.
  d->endPaint();
}

int TBitmap::Width() const { return d->width; }
int TBitmap::Height() const { return d->height; }

double TBitmap::Scale() const { return d->scale; }

void TBitmap::SetScale(double scale) {
  scale = SaneScale(scale);
  if (scale == d->scale) return;
  const int w = d->width, h = d->height;
  // Passes through an empty size because SetSize does nothing when the size is unchanged; this
  // also drops the old pixels.
  SetSize(0, 0);
  d->scale = scale;
  SetSize(w, h);
}

int TBitmap::PixelWidth() const { return d->store.image.width(); }
int TBitmap::PixelHeight() const { return d->store.image.height(); }

void TBitmap::SetWidth(int w) { SetSize(w, Height()); }
void TBitmap::SetHeight(int h) { SetSize(Width(), h); }

void TBitmap::SetSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == d->width && h == d->height) return;
  d->endPaint();
  d->width = w;
  d->height = h;
  // The new pixels no longer stem from a source, so the next Assign must copy them all.
  d->base = nullptr;
  d->generation = Impl::NewGeneration();
  QImage& old = d->store.image;
  if (w == 0 || h == 0) {
    old = QImage();
    d->whitePending = false;
    return;
  }
  const int dw = DevicePixels(w, d->scale), dh = DevicePixels(h, d->scale);
  const int keepW = std::min(dw, old.width());
  const int keepH = std::min(dh, old.height());
  // Nothing kept, or only white kept: the new bitmap is white all over, and
  // the old pixels may go first, so that their storage can serve.
  const bool allWhite = d->whitePending || keepW <= 0 || keepH <= 0;
  if (allWhite) old = QImage();
  // When pixels are kept, `old` still holds the pool's block, so this is separate storage and the
  // copy below cannot overlap.
  QImage grown = d->pool.take(dw, dh);
  if (grown.isNull()) throw std::bad_alloc();
  grown.setDevicePixelRatio(d->scale);
  if (allWhite) {
    d->whitePending = true;
    old = std::move(grown);
    return;
  }
  grown.fill(0xFFFFFFFFu);
  for (int y = 0; y < keepH; ++y)
    std::memcpy(grown.scanLine(y), old.constScanLine(y), static_cast<size_t>(keepW) * 4);
  d->whitePending = false;
  old = std::move(grown);
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  d->endPaint();
  // A white fill the source still owes must land before its pixels are read.
  source.d->materialize();
  const QImage& from = source.d->store.image;
  if (d->width != source.d->width || d->height != source.d->height || d->scale != source.d->scale ||
      d->store.image.isNull() != from.isNull()) {
    d->width = source.d->width;
    d->height = source.d->height;
    d->scale = source.d->scale;
    d->store.image = QImage();
    if (!from.isNull()) d->store.image = d->pool.take(from.width(), from.height());
    if (!from.isNull() && d->store.image.isNull()) throw std::bad_alloc();
    d->store.image.setDevicePixelRatio(d->scale);
    // Fresh storage holds undefined pixels, so a partial copy must be ruled out.
    d->base = nullptr;
  }
  d->whitePending = false;
  QImage& to = d->store.image;
  // Pixels that were `source`'s, unchanged since, and with only some of them
  // touched here: those are all that is copied.
  const bool fromSameBase = d->base == source.d.get() && d->baseGeneration == source.d->generation;
  // If only SetPixel(5, 7) was called here since the last Assign from an unchanged source, just
  // row 7 is copied, in full width because ScanLine marks whole rows.
  const QRect area = fromSameBase ? d->touched : to.rect();
  const auto offset = static_cast<size_t>(area.left()) * 4, bytes = static_cast<size_t>(area.width()) * 4;
  if (!area.isEmpty())
    for (int y = area.top(); y <= area.bottom(); ++y)
      std::memcpy(to.scanLine(y) + offset, from.constScanLine(y) + offset, bytes);
  d->base = source.d.get();
  d->baseGeneration = source.d->generation;
  d->touched = QRect();
  d->generation = Impl::NewGeneration();
}

TCanvas* TBitmap::Canvas() {
  if (!d->canvas) {
    d->canvas = std::make_unique<TCanvas>();
    // The canvas asks for the painter each time instead of keeping it, as resizing and Assign end
    // the current one.
    d->canvas->impl().dc.painter = [impl = d.get()] { return impl->activePainter(); };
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
  if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return;
  ScanLine(y)[x] = argb;
}

std::uint32_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= PixelHeight()) return nullptr;
  d->materialize();
  // Whoever holds the row may write any of it.
  d->touch(QRect(0, y, PixelWidth(), 1));
  return reinterpret_cast<uint32_t*>(d->store.image.scanLine(y));
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= PixelHeight()) return nullptr;
  d->materialize();
  return reinterpret_cast<const uint32_t*>(d->store.image.constScanLine(y));
}

const GraphicImage* TBitmap::Image() const {
  if (d->store.image.isNull()) return nullptr;
  d->materialize();
  return &d->store;
}

}  // namespace vy
