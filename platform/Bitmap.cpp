#include "platform/Bitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/internal/Painting.h"

namespace vy {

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

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  d->endPaint();
  source.d->materialize();
  const QImage& from = source.d->store.image;
  if (d->width != source.d->width || d->height != source.d->height || d->store.image.isNull() != from.isNull()) {
    d->width = source.d->width;
    d->height = source.d->height;
    d->store.image = from.isNull() ? QImage() : QImage(from.size(), QImage::Format_ARGB32_Premultiplied);
    if (!from.isNull() && d->store.image.isNull()) throw std::bad_alloc();
  }
  d->whitePending = false;
  QImage& to = d->store.image;
  const auto bytes = static_cast<size_t>(to.width()) * 4;
  for (int y = 0; y < to.height(); ++y) std::memcpy(to.scanLine(y), from.constScanLine(y), bytes);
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
