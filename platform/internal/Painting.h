// The layer's own view of canvases, bitmaps and device contexts over Qt.
// Not installed: only the layer's sources and the tests include it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace vy {

struct GraphicImage {
  QImage image;  // Format_ARGB32_Premultiplied
};

struct DeviceContext {
  int graphicsMode = GM_COMPATIBLE;
  int mapMode = MM_TEXT;
  XFORM xform;
  // The painter that draws on the surface; null when there is nothing to
  // draw on (an empty bitmap, a control outside its paint).
  std::function<QPainter*()> painter;
  // The pixels behind a bitmap's device context; null for other surfaces.
  const QImage* image = nullptr;
  // The bitmap behind the device context; null for other surfaces.
  TBitmap::Impl* bitmap = nullptr;

  // The world transform in force for drawing on this device context.
  QTransform worldTransform() const;
};

struct TCanvas::Impl {
  DeviceContext dc;
  // Returns the painter with the world transform applied and composition
  // reset, or null when the surface cannot be drawn on.
  QPainter* begin();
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

QString ToQString(const UnicodeString& s);
UnicodeString FromQString(const QString& s);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);

}  // namespace vy
