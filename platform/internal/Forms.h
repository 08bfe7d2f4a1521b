// The top-level widget behind a form. Not installed: only the layer's sources
// and the tests include it.
#pragma once

#include <QImage>
#include <QRegion>

#include "platform/internal/Controls.h"

namespace vy {

class TForm;

// The top-level widget behind a form. A layered form shows `frame`, the last
// image handed to it, and nothing the window system would paint.
class FormWidget : public ControlWidget {
public:
  FormWidget(TForm* form);
  TForm* form() const;

  QImage frame;
  QRegion shownRegion;     // alpha > 0 pixels of the frame
  QRegion windowRegion;    // set by the window region call; empty: none
  bool hasWindowRegion = false;
  void applyMask();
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
