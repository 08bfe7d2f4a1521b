/*
 * Keeps equally sized premultiplied images and paints them on canvases or copies them into
 * bitmaps. Pictures come in through Add or AddStrip, which compare sizes in logical units and keep
 * each picture's own pixel density. A change of size empties the list, so the images held fit the
 * current FWidth and FHeight, which Draw and GetBitmap rely on.
 */
#include "platform/ImageList.h"

#include <cmath>
#include <vector>

#include "platform/internal/Painting.h"

namespace vy {

struct TImageList::Impl {
  std::vector<QImage> images;  // Format_ARGB32_Premultiplied, FWidth x FHeight each
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<Impl>()) {}
TImageList::~TImageList() = default;

void TImageList::SetWidth(int w) { SetSize(w, FHeight); }
void TImageList::SetHeight(int h) { SetSize(FWidth, h); }

void TImageList::SetSize(int w, int h) {
  if (w == FWidth && h == FHeight) return;
  // Sizes below 1 become 1, which also keeps AddStrip's division by FWidth defined.
  FWidth = std::max(1, w);
  FHeight = std::max(1, h);
  d->images.clear();
}

int TImageList::Count() const { return static_cast<int>(d->images.size()); }

namespace {

// The size in logical units, rounded: 32 x 32 device pixels at a ratio of 2 give 16 x 16.
QSize SizeOf(const QImage& image) {
  const QSizeF size = image.deviceIndependentSize();
  return QSize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
}

}  // namespace

int TImageList::Add(const TBitmap& image) {
  const GraphicImage* g = image.Image();
  if (!g || SizeOf(g->image) != QSize(FWidth, FHeight)) return -1;
  d->images.push_back(g->image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  // convertToFormat shares the pixels when the format already matches; detaching gives the list
  // its own copy.
  d->images.back().detach();
  return Count() - 1;
}

int TImageList::AddStrip(const TBitmap& strip) {
  const GraphicImage* g = strip.Image();
  const QSize size = g ? SizeOf(g->image) : QSize();
  // With 16 x 16 images a 64 x 16 strip passes and gives 4, while one 60 wide is refused before
  // anything is added.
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

void TImageList::Clear() { d->images.clear(); }

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  QPainter* p = Canvas->impl().begin(QRectF(X, Y, FWidth, FHeight));
  if (!p) return;
  const QImage& image = d->images[static_cast<size_t>(Index)];
  if (Enabled) {
    // A zoomed picture (a button growing under the pointer) from the pixels
    // kept for its scale.
    if (!DrawKeptScaled(*p, QRectF(QPointF(X, Y), image.deviceIndependentSize()), image))
      p->drawImage(QPoint(X, Y), image);
    return;
  }
  // Works on a copy without premultiplication, so that alpha can be halved without touching the
  // colours. Opaque pure red becomes grey 87 with alpha 127.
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
