// The pixels behind bitmaps and pictures. Not installed: only the layer's
// sources and the tests include it.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/Bitmap.h"

namespace vy {

struct GraphicImage {
  QImage image;  // Format_ARGB32_Premultiplied
};

struct TBitmap::Impl {
  GraphicImage store;
  int width = 0;   // a bitmap may be 0 pixels in one direction and not the other
  int height = 0;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TCanvas> canvas;
  // A bitmap that comes new at a size is white all over. The white is written
  // when the pixels are first needed, so that a fill of the whole bitmap
  // right after sizing (the usual first step) writes the pixels only once.
  // Only while no device context has been handed out: whoever holds one may
  // read the pixels behind it at any time.
  bool whitePending = false;
  bool handleTaken = false;

  QPainter* activePainter();
  // Ends the painter; needed before the image is reallocated.
  void endPaint();
  // Writes the pending white, if any.
  void materialize();
};

}  // namespace vy
