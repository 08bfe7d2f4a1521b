// The top-level widget behind a form. Not installed: only the layer's sources
// and the tests include it.
#pragma once

#include "platform/internal/Bitmap.h"
#include "platform/internal/Controls.h"
#include "platform/internal/LayeredSurface.h"

namespace vy {

class TForm;

// The top-level widget behind a form; it carries the form's layered state. A
// layered form shows `frame`, the last image handed to it, and nothing the
// window system would paint.
class FormWidget : public ControlWidget, public LayeredSurface {
public:
  FormWidget(TForm* form);
  TForm* form() const;

  bool isLayered() const override;
  QRect surfaceGeometry() const override;
  void setSurfaceGeometry(const QRect& geometry) override;
  QSize constrainSurfaceSize(const QSize& size) const override;
  void surfaceReleaseTaken() override;
  // The widget's mask: inside another window it clips what the form shows
  // as well.
  QRegion hitRegion() const override { return mask(); }
  void setHitRegion(const QRegion& region) override { setMask(region); }
  // The main window's density is the one the program composes at; a new one
  // reaches the form as a resize, after which whatever it composes is
  // composed at the new density.
  void followScale() override;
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
