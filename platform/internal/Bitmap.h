// The pixels behind bitmaps and pictures. Not installed: only the layer's
// sources and the tests include it.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <memory>

#include "platform/Bitmap.h"

namespace vy {

struct GraphicImage {
  // Format_ARGB32_Premultiplied; its device pixel ratio is the graphic's
  // density, its device-independent size the graphic's size.
  QImage image;
};

// Device pixels for `n` pixels at `scale`, rounded up.
int DevicePixels(int n, double scale);
// The device pixels that cover `r` at `scale` (edges rounded).
QRect ToDevice(const QRect& r, double scale);
// The pixels that cover the device pixels `r` at `scale` (edges outwards).
QRect ToLogical(const QRect& r, double scale);
QRegion ToLogical(const QRegion& r, double scale);
// Scales a region of device pixels by `factor`, edges outwards; exported
// for the faces, which compose regions in device pixels.
VY_API QRegion ScaledOutwards(const QRegion& r, double factor);
// Sets what DeviceScale() answers; 0 goes back to the primary screen's.
void SetDeviceScale(double scale);

// Storage for images that change size often (a window's frames, its back
// buffers): an image taken within the storage's capacity reuses it, so that
// sizing a window does not fault in fresh memory at every step. The memory
// lives as long as any image over it; storage that an image still uses is
// never handed out again.
class PixelPool {
public:
  // A premultiplied image of w x h device pixels with undefined contents;
  // null when there is no memory for it. Release the pool's previous image
  // first for its storage to be reused.
  QImage take(int w, int h);
  // Whether an image of w x h would reuse the storage once the pool's
  // previous image is let go (and so needs no fresh memory).
  bool fits(int w, int h) const;

private:
  struct Block;
  std::shared_ptr<Block> FBlock;
};

struct TBitmap::Impl {
  GraphicImage store;
  PixelPool pool;
  int width = 0;   // a bitmap may be 0 pixels in one direction and not the other
  int height = 0;
  double scale = 1;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TCanvas> canvas;
  // A bitmap that comes new at a size is white all over. The white is written
  // when the pixels are first needed, so that a fill of the whole bitmap
  // right after sizing (the usual first step) writes the pixels only once.
  // Whatever reads the pixels behind a device context (the image it points
  // to) calls materialize() first.
  bool whitePending = false;

  // What changed since the pixels were last made those of another bitmap
  // (Assign): that bitmap, its generation then, and the device pixels touched
  // since. Each change of the pixels counts in `touched` and gives the bitmap
  // a new generation; generations are unique in the process, so a bitmap
  // made where a freed one was is never taken for it.
  std::uint64_t generation = NewGeneration();
  const Impl* base = nullptr;
  std::uint64_t baseGeneration = 0;
  QRect touched;
  // `area` (device pixels, clipped to the bitmap) is about to change.
  void touch(const QRect& area);
  void touchAll() { touch(store.image.rect()); }
  static std::uint64_t NewGeneration();

  QPainter* activePainter();
  // Ends the painter; needed before the image is reallocated.
  void endPaint();
  // Writes the pending white, if any.
  void materialize();
};

}  // namespace vy
