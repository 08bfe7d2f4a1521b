// The top-level widget behind a form. Not installed: only the layer's sources
// and the tests include it.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include "platform/internal/Bitmap.h"
#include "platform/internal/Controls.h"

namespace vy {

class TForm;

// The top-level widget behind a form. A layered form shows `frame`, the last
// image handed to it, and nothing the window system would paint.
class FormWidget : public ControlWidget {
public:
  FormWidget(TForm* form);
  TForm* form() const;

  // The device pixels shown, the constant alpha applied; its device pixel
  // ratio is the density it was composed at.
  QImage frame;
  QImage source;           // what the frame was made from, to find what changes
  PixelPool framePool, sourcePool;
  std::uint32_t sourceConstant = 255;
  bool sourcePerPixel = true;
  // The bitmap the source was assigned from, its generation then, and the
  // device pixels touched on top (see TBitmap::Impl): two sources with the
  // same beginning differ only where either was touched.
  const void* sourceBase = nullptr;
  std::uint64_t sourceBaseGeneration = 0;
  QRect sourceTouched;
  QRegion shownRegion;     // alpha > 0 pixels of the frame, in its device pixels (X11)
  QRegion windowRegion;    // set by the window region call, in pixels; empty: none
  QPainterPath windowPath; // the region's outline, where it has one
  bool hasWindowRegion = false;
  // The window region in device pixels at `scale`: rounded at that density
  // where it has an outline.
  QRegion deviceWindowRegion(double scale) const;
  // What the window system was last given as the window's shape, and for
  // which native window; kept by the window-system side.
  QRegion sentShape;
  quintptr sentShapeWindow = 0;
  bool shapeSent = false;
  // What the window-system side keeps for this window beyond the above; a
  // child of the widget, so it goes with it.
  QObject* sideData = nullptr;
  double knownScale = 0;   // the device pixel ratio last seen
  void applyMask();
  // Takes in a device pixel ratio other than the one last seen: the shape
  // goes anew at it, and the form hears of a resize, after which whatever it
  // composes is composed at the new density.
  void followScale();
  void pressedInside() override;
  // A key for a widget of this window, before that widget has it; true when
  // the form took it.
  bool previewKey(QKeyEvent* event);

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

FormWidget* FormWidgetOf(TForm* form);
// The form that `widget` belongs to: the nearest form widget above it, or the
// widget itself.
FormWidget* NearestForm(QWidget* widget);

}  // namespace vy
