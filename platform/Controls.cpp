#include "platform/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <functional>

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

}  // namespace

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
}

ControlWidget::~ControlWidget() = default;

void ControlWidget::release() {
  control = nullptr;
  hide();
  if (dispatching > 0)
    deleteLater();
  else
    delete this;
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
  ControlBridge::mouseDown(control, ToButton(e->button()), ToShift(e), p.x(), p.y());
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

void TControl::Invalidate() {
  if (ControlWidget* w = d->widget) w->update();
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
