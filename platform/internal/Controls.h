// The native widgets behind controls. Not installed: only the layer's sources
// and the tests include it.
#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "platform/Controls.h"

namespace vy {

class ControlWidget;

struct TControl::Impl {
  QPointer<ControlWidget> widget;
  bool pressedLeft = false;  // a left press on the control awaits its release
};


// The widget forwards what happens to it to its control. The control may be
// freed by a handler while one of these runs; `control` is then null and the
// widget is deleted later.
class ControlWidget : public QWidget {
public:
  ControlWidget(TControl* control, QWidget* parent);
  ~ControlWidget() override;

  TControl* control = nullptr;
  int dispatching = 0;
  bool dying = false;  // inside the destructor: nothing may describe it any more

  // Frees the widget now, or later when it is inside one of its own events.
  void release();
  // A press landed on this top-level widget or on one of its children,
  // before the control under the pointer hears of it.
  virtual void pressedInside() {}

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void focusChanged();
};

// Counts a running event on a widget so that freeing its control from a
// handler defers the widget's deletion until the event is done.
class DispatchScope {
public:
  explicit DispatchScope(ControlWidget* w) : FWidget(w) { ++w->dispatching; }
  ~DispatchScope() {
    if (FWidget) --FWidget->dispatching;
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

private:
  QPointer<ControlWidget> FWidget;
};

// Access used by the layer's own classes.
struct ControlBridge {
  static void paint(TGraphicControl* c) { c->Paint(); }
  static TCanvas* canvas(TGraphicControl* c) { return c->FCanvas.get(); }
  static void mouseDown(TControl* c, TMouseButton b, TShiftState s, int x, int y) { c->MouseDown(b, s, x, y); }
  static void mouseUp(TControl* c, TMouseButton b, TShiftState s, int x, int y) { c->MouseUp(b, s, x, y); }
  static void mouseMove(TControl* c, TShiftState s, int x, int y) { c->MouseMove(s, x, y); }
  static void mouseLeave(TControl* c) { c->MouseLeave(); }
  static void click(TControl* c) { c->Click(); }
  static void keyDown(TControl* c, TKey& key, TShiftState s) { c->KeyDown(key, s); }
  static void keyUp(TControl* c, TKey& key, TShiftState s) { c->KeyUp(key, s); }
  static void focusChange(TControl* c) { c->FocusChange(); }
  static void nativeResized(TControl* c, int w, int h);
  static TAccessibleRole accessibleRole(const TControl* c) { return c->AccessibleRole(); }
  static UnicodeString accessibleDefaultName(const TControl* c) { return c->AccessibleDefaultName(); }
  static int accessibleItemCount(const TControl* c) { return c->AccessibleItemCount(); }
  static TAccessibleItem accessibleItem(const TControl* c, int index) { return c->AccessibleItem(index); }
  static void accessibleItemPress(TControl* c, int index) { c->AccessibleItemPress(index); }
};

QWidget* NativeWidget(TControl* control);
// Gives the toolkit a private runtime folder when the session has none, so
// that it does not warn about it. Call before the application object exists.
void EnsureRuntimeDir();
// Where on the screen the last mouse press on any control landed.
QPoint& LastPressScreenPos();
// Whether painting of graphic controls by the window system is suppressed for
// this widget: its window presents a composed image of its own.
bool SuppressesChildPaint(const QWidget* widget);
// Set on a form's widget, for the controls inside it.
void SetSuppressesChildPaint(QWidget* window, bool on);

// The layer's key code and modifiers of a key event; false for a key the
// layer has no code for.
bool ToKey(const QKeyEvent* event, TKey& key, TShiftState& shift);
// Whether the keyboard has been used in this top-level window, and noting
// that it has: from then on the focused control shows its focus mark.
bool KeyboardInUse(const QWidget* window);
void NoteKeyboardUse(QWidget* window);
// A control whose window is being torn down hears of nothing more.
bool Departing(const TControl* control);

}  // namespace vy
