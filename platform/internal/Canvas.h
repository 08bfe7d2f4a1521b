// Device contexts and the canvases over them. Not installed: only the layer's
// sources and the tests include it.
#pragma once

#include <QPainter>
#include <QTransform>
#include <functional>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace vy {

struct DeviceContext {
  int graphicsMode = GM_COMPATIBLE;
  int mapMode = MM_TEXT;
  XFORM xform;
  // The painter that draws on the surface; null when there is nothing to
  // draw on (an empty bitmap, a control outside its paint).
  std::function<QPainter*()> painter;
  // The bitmap behind the device context; null for other surfaces.
  TBitmap::Impl* bitmap = nullptr;
  // The pixels behind a bitmap's device context, ready to be read (a new
  // bitmap's white is written first); null for other surfaces.
  const QImage* image() const;

  // The world transform in force for drawing on this device context.
  QTransform worldTransform() const;
  // Tells the bitmap behind the device context, if any, that the device
  // pixels covered by `area` on `painter` are about to change (with a pixel
  // to spare for anti-aliasing).
  void touch(const QPainter& painter, const QRectF& area) const;
};

struct TCanvas::Impl {
  DeviceContext dc;
  // Returns the painter with the world transform applied and composition
  // reset, or null when the surface cannot be drawn on. `area` (in the
  // canvas' coordinates, before the world transform) holds whatever the
  // drawing that follows may change; without it, anything may change.
  QPainter* begin(const QRectF& area);
  QPainter* begin();
};

}  // namespace vy
