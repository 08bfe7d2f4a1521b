#include "platform/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "platform/internal/Accessible.h"
#include "platform/internal/LayeredSurface.h"
#include "platform/internal/Painting.h"
#include "platform/internal/Controls.h"

namespace vy {
namespace {

TMouseButton ToButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

TShiftState ToShift(const QMouseEvent* e) {
  TShiftState s = 0;
  const auto m = e->modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  const auto b = e->buttons();
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

const char* kSuppressChildPaint = "vySuppressChildPaint";

TShiftState ToShift(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

}  // namespace

bool ToKey(const QKeyEvent* e, TKey& key, TShiftState& shift) {
  shift = ToShift(e->modifiers());
  const int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    key = static_cast<TKey>('A' + (k - Qt::Key_A));
    return true;
  }
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    key = static_cast<TKey>('0' + (k - Qt::Key_0));
    return true;
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) {
    key = static_cast<TKey>(VK_F1 + (k - Qt::Key_F1));
    return true;
  }
  switch (k) {
    case Qt::Key_Backspace: key = VK_BACK; return true;
    case Qt::Key_Tab: key = VK_TAB; return true;
    // The toolkit reports Shift+Tab as a key of its own.
    case Qt::Key_Backtab: key = VK_TAB; shift |= ssShift; return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = VK_RETURN; return true;
    case Qt::Key_Shift: key = VK_SHIFT; return true;
    case Qt::Key_Control: key = VK_CONTROL; return true;
    case Qt::Key_Alt: key = VK_MENU; return true;
    case Qt::Key_Escape: key = VK_ESCAPE; return true;
    case Qt::Key_Space: key = VK_SPACE; return true;
    case Qt::Key_PageUp: key = VK_PRIOR; return true;
    case Qt::Key_PageDown: key = VK_NEXT; return true;
    case Qt::Key_End: key = VK_END; return true;
    case Qt::Key_Home: key = VK_HOME; return true;
    case Qt::Key_Left: key = VK_LEFT; return true;
    case Qt::Key_Up: key = VK_UP; return true;
    case Qt::Key_Right: key = VK_RIGHT; return true;
    case Qt::Key_Down: key = VK_DOWN; return true;
    case Qt::Key_Insert: key = VK_INSERT; return true;
    case Qt::Key_Delete: key = VK_DELETE; return true;
    default: return false;
  }
}

// The toolkit's own mark of a window where the focus moved by keyboard; its
// styles draw the focus frames of its widgets while it is set, so the
// controls' marks and theirs come and go together.
bool KeyboardInUse(const QWidget* window) { return window && window->testAttribute(Qt::WA_KeyboardFocusChange); }

void NoteKeyboardUse(QWidget* window) {
  if (!window || KeyboardInUse(window)) return;
  window->setAttribute(Qt::WA_KeyboardFocusChange);
  // The focused widget starts showing its focus mark now.
  QWidget* focused = QApplication::focusWidget();
  if (!focused || focused->window() != window) return;
  focused->update();
  auto* cw = dynamic_cast<ControlWidget*>(focused);
  if (cw && cw->control && !Departing(cw->control)) {
    DispatchScope scope(cw);
    ControlBridge::focusChange(cw->control);
  }
}

bool Departing(const TControl* control) {
  for (const TControl* c = control; c; c = c->Parent())
    if (c->Destroying()) return true;
  return false;
}

QWidget* NativeWidget(TControl* control) { return control ? control->impl().widget.data() : nullptr; }

QPoint& LastPressScreenPos() {
  static QPoint pos;
  return pos;
}

bool SuppressesChildPaint(const QWidget* widget) {
  // The nearest window that says either way decides: a window shown inside
  // another paints its own controls even when the outer one does not.
  for (; widget; widget = widget->parentWidget()) {
    const QVariant v = widget->property(kSuppressChildPaint);
    if (v.isValid()) return v.toBool();
  }
  return false;
}

void SetSuppressesChildPaint(QWidget* window, bool on) {
  if (window) window->setProperty(kSuppressChildPaint, on);
}

// --- ControlWidget -----------------------------------------------------------

ControlWidget::ControlWidget(TControl* c, QWidget* parent) : QWidget(parent), control(c) {
  setMouseTracking(true);
  InstallAccessibleFactory();
}

ControlWidget::~ControlWidget() { dying = true; }

void ControlWidget::release() {
  control = nullptr;
  hide();
  if (dispatching > 0) {
    // Still inside one of its own event handlers: the window it sits in may be
    // freed right after the control (a host freed from the control's own
    // signal), and must not take it along before the handler has returned.
    setParent(nullptr);
    deleteLater();
  } else {
    delete this;
  }
}

void ControlWidget::paintEvent(QPaintEvent*) {
  auto* gc = dynamic_cast<TGraphicControl*>(control);
  if (!gc) return;
  if (SuppressesChildPaint(this)) return;
  DispatchScope scope(this);
  QPainter painter(this);
  TCanvas* canvas = ControlBridge::canvas(gc);
  DeviceContext& dc = canvas->impl().dc;
  dc.painter = [&painter] { return &painter; };
  struct Unbind {
    DeviceContext& dc;
    ~Unbind() {
      // The device context lives for one paint; its settings go with it.
      dc.painter = nullptr;
      dc = DeviceContext{};
    }
  } unbind{dc};
  ControlBridge::paint(gc);
}

void ControlWidget::mousePressEvent(QMouseEvent* e) {
  if (!control) return;
  LastPressScreenPos() = e->globalPosition().toPoint();
  DispatchScope scope(this);
  if (auto* top = dynamic_cast<ControlWidget*>(window())) top->pressedInside();
  if (!control) return;
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) control->impl().pressedLeft = true;
  // The toolkit hands the second press of a double click here as well.
  const TShiftState doubled = e->type() == QEvent::MouseButtonDblClick ? ssDouble : 0;
  ControlBridge::mouseDown(control, ToButton(e->button()), ToShift(e) | doubled, p.x(), p.y());
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!control) return;
  DispatchScope scope(this);
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton && control->impl().pressedLeft) {
    control->impl().pressedLeft = false;
    if (rect().contains(p)) ControlBridge::click(control);
    if (!control) return;
  }
  ControlBridge::mouseUp(control, ToButton(e->button()), ToShift(e), p.x(), p.y());
}

void ControlWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!control) return;
  DispatchScope scope(this);
  const QPoint p = e->position().toPoint();
  ControlBridge::mouseMove(control, ToShift(e), p.x(), p.y());
}

void ControlWidget::leaveEvent(QEvent*) {
  if (!control) return;
  DispatchScope scope(this);
  ControlBridge::mouseLeave(control);
}

void ControlWidget::resizeEvent(QResizeEvent* e) {
  if (!control) return;
  DispatchScope scope(this);
  ControlBridge::nativeResized(control, e->size().width(), e->size().height());
}

bool ControlWidget::event(QEvent* e) {
  // Before the toolkit moves the focus on Tab, which may leave it where it
  // is (a window with one stop) and so tell nobody.
  if (e->type() == QEvent::KeyPress) NoteKeyboardUse(window());
  // The tip the toolkit asks for a moment after the pointer rested comes
  // too late for a control whose window has closed since: on Wayland it
  // would count as an open window with nothing on the screen.
  if (e->type() == QEvent::ToolTip && !isVisible()) {
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

void ControlWidget::keyPressEvent(QKeyEvent* e) {
  e->ignore();
  TKey key = 0;
  TShiftState shift = 0;
  if (!control || Departing(control) || !ToKey(e, key, shift)) return;
  DispatchScope scope(this);
  ControlBridge::keyDown(control, key, shift);
  // A key the control took care of goes no further; any other goes on to the
  // windows that hold the control.
  if (key == 0) e->accept();
}

void ControlWidget::keyReleaseEvent(QKeyEvent* e) {
  e->ignore();
  // A held key repeats its press; its release counts once, when it is let go.
  TKey key = 0;
  TShiftState shift = 0;
  if (e->isAutoRepeat() || !control || Departing(control) || !ToKey(e, key, shift)) return;
  DispatchScope scope(this);
  ControlBridge::keyUp(control, key, shift);
  if (key == 0) e->accept();
}

void ControlWidget::focusInEvent(QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason)
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
  focusChanged();
  // The toolkit tells assistive technologies of this widget after this
  // event; the item that has the focus inside it is told of after that.
  if (control) NotifyAccessibleFocusLater(this);
}

void ControlWidget::focusOutEvent(QFocusEvent*) { focusChanged(); }

void ControlWidget::focusChanged() {
  if (!control || Departing(control)) return;
  DispatchScope scope(this);
  ControlBridge::focusChange(control);
}

void ControlBridge::nativeResized(TControl* c, int w, int h) {
  auto* wc = dynamic_cast<TWinControl*>(c);
  if (!wc || (w == c->FWidth && h == c->FHeight)) return;
  const int oldW = c->FWidth, oldH = c->FHeight;
  c->FWidth = w;
  c->FHeight = h;
  TComponent::Guard alive(c);
  wc->AlignControls(oldW, oldH);
  if (alive) wc->Resize();
}

// --- TControl ----------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<Impl>()) {}

TControl::~TControl() {
  if (FParent) {
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  if (ControlWidget* w = d->widget) w->release();
}

void TControl::AttachWidget(void* widget) {
  d->widget = static_cast<ControlWidget*>(widget);
  ApplyGeometry();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (FParent) {
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FParent = parent;
  if (FParent) FParent->FControls.push_back(this);
  if (ControlWidget* w = d->widget) {
    w->setParent(FParent ? FParent->d->widget.data() : nullptr);
    ApplyGeometry();
    if (FParent) w->setVisible(FVisible);
  }
  Realign();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  ApplyGeometry();
}

void TControl::ApplyGeometry() {
  if (ControlWidget* w = d->widget) {
    const TRect r = NativeBounds();
    w->setGeometry(r.Left, r.Top, r.Width(), r.Height());
  }
}

void TControl::SetVisible(bool v) {
  FVisible = v;
  if (ControlWidget* w = d->widget)
    if (FParent || w->isWindow() || w->parentWidget()) w->setVisible(v);
}

void TControl::SetEnabled(bool e) {
  FEnabled = e;
  ApplyFocusPolicy();
}

void TControl::SetTabStop(bool v) {
  FTabStop = v;
  ApplyFocusPolicy();
}

void TControl::ApplyFocusPolicy() {
  ControlWidget* w = d->widget;
  if (!w) return;
  // Tab only, never a click: see TabStop.
  const bool takes = FTabStop && FEnabled;
  w->setFocusPolicy(takes ? Qt::TabFocus : Qt::NoFocus);
  if (!takes && w->hasFocus()) w->clearFocus();
}

bool TControl::CanFocus() const { return FTabStop && FEnabled && FVisible && d->widget; }

bool TControl::Focused() const {
  ControlWidget* w = d->widget;
  return w && w->hasFocus();
}

bool TControl::SetFocus() {
  ControlWidget* w = d->widget;
  if (!CanFocus() || !w->isVisible()) return false;
  if (!w->isActiveWindow()) w->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TControl::FocusVisible() const {
  ControlWidget* w = d->widget;
  return w && w->hasFocus() && KeyboardInUse(w->window());
}

void TControl::SetAccessibleName(const UnicodeString& name) {
  FAccessibleName = name;
  // The toolkit tells assistive technologies of the new name.
  if (ControlWidget* w = d->widget) w->setAccessibleName(ToQString(name));
}

void TControl::SetAccessibleDescription(const UnicodeString& description) {
  FAccessibleDescription = description;
  if (ControlWidget* w = d->widget) w->setAccessibleDescription(ToQString(description));
}

TAccessibleItem TControl::AccessibleItem(int) const { return {}; }

void TControl::AccessibleItemPress(int) {}

void TControl::AccessibleNotify(TAccessibleChange change, int item) { NotifyAccessible(this, change, item); }

void TControl::SetHint(const UnicodeString& hint) {
  FHint = hint;
  if (ControlWidget* w = d->widget) w->setToolTip(ToQString(hint));
}

void TControl::SetAlign(TAlign a) {
  FAlign = a;
  Realign();
}

void TControl::SetMargins(const TMargins& m) {
  FMargins = m;
  Realign();
}

void TControl::SetAlignWithMargins(bool v) {
  FAlignWithMargins = v;
  Realign();
}

void TControl::Realign() {
  if (FParent && FAlign != alNone) FParent->AlignControls(FParent->Width(), FParent->Height());
}

namespace {

// A control of a layered window is shown by the window's state where it can
// take the change to the window system itself, past the toolkit's paint;
// elsewhere the toolkit repaints it.
void Repaint(QWidget& w, const QRect& r) {
  if (LayeredSurface* surface = LayeredSurface::Of(w.window()); surface && surface->childChanged(w, r)) return;
  w.update(r);
}

}  // namespace

void TControl::Invalidate() {
  if (ControlWidget* w = d->widget) Repaint(*w, w->rect());
}

void TControl::InvalidateRect(const TRect& r) {
  if (ControlWidget* w = d->widget) Repaint(*w, QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) std::invoke(TMouseEvent(FOnMouseDown), this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) std::invoke(TMouseEvent(FOnMouseUp), this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) std::invoke(TMouseMoveEvent(FOnMouseMove), this, Shift, X, Y);
}

void TControl::MouseLeave() {
  if (FOnMouseLeave) std::invoke(TNotifyEvent(FOnMouseLeave), this);
}

void TControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (FOnKeyDown) std::invoke(TKeyEvent(FOnKeyDown), this, Key, Shift);
}

void TControl::KeyUp(TKey& Key, TShiftState Shift) {
  if (FOnKeyUp) std::invoke(TKeyEvent(FOnKeyUp), this, Key, Shift);
}

void TControl::FocusChange() {
  if (FOnFocusChange) std::invoke(TNotifyEvent(FOnFocusChange), this);
}

void TControl::Click() {
  if (!FEnabled) return;
  if (FAction) {
    FAction->SetActionComponent(this);
    FAction->Execute();
  } else if (FOnClick) {
    std::invoke(TNotifyEvent(FOnClick), this);
  }
}

// --- TGraphicControl ---------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  auto* w = new ControlWidget(this, nullptr);
  // The parent's surface shows through wherever the control does not draw.
  w->setAttribute(Qt::WA_NoSystemBackground);
  w->hide();
  AttachWidget(w);
}

TGraphicControl::~TGraphicControl() = default;

// --- TWinControl ---------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  auto* w = new ControlWidget(this, nullptr);
  w->hide();
  AttachWidget(w);
}

TWinControl::TWinControl(TComponent* AOwner, NoWidget) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Children owned elsewhere outlive this window; keep their widgets alive by
  // taking them out of this one.
  for (TControl* c : FControls) {
    c->FParent = nullptr;
    if (ControlWidget* w = c->d->widget) {
      // Hiding a widget under the pointer sends it a leave; the control must
      // not hear it now, its window (and what it paints into) is going away.
      w->control = nullptr;
      w->hide();
      w->setParent(nullptr);
      w->control = c;
    }
  }
  FControls.clear();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldW = Width(), oldH = Height();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Width() != oldW || Height() != oldH) {
    TComponent::Guard alive(this);
    AlignControls(oldW, oldH);
    if (alive) Resize();
  }
}

void TWinControl::AlignControls(int oldW, int oldH) {
  const int dw = Width() - oldW, dh = Height() - oldH;
  for (TControl* c : std::vector<TControl*>(FControls)) {
    const TMargins m = c->FAlignWithMargins ? c->FMargins : TMargins{0, 0, 0, 0};
    switch (c->FAlign) {
      case alTop:
        c->SetBounds(m.Left, m.Top, Width() - m.Left - m.Right, c->FHeight);
        break;
      case alBottom:
        c->SetBounds(m.Left, Height() - m.Bottom - c->FHeight, Width() - m.Left - m.Right, c->FHeight);
        break;
      case alLeft:
        c->SetBounds(m.Left, m.Top, c->FWidth, Height() - m.Top - m.Bottom);
        break;
      case alRight:
        c->SetBounds(Width() - m.Right - c->FWidth, m.Top, c->FWidth, Height() - m.Top - m.Bottom);
        break;
      case alClient:
        c->SetBounds(m.Left, m.Top, Width() - m.Left - m.Right, Height() - m.Top - m.Bottom);
        break;
      case alNone: {
        int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
        const TAnchors a = c->FAnchors;
        if (a.Contains(akRight)) (a.Contains(akLeft) ? w : l) += dw;
        if (a.Contains(akBottom)) (a.Contains(akTop) ? h : t) += dh;
        if (dw != 0 || dh != 0) c->SetBounds(l, t, w, h);
        break;
      }
    }
  }
}

}  // namespace vy
