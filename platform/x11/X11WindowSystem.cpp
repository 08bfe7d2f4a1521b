#include "platform/x11/X11WindowSystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/Forms.h"
#include "platform/internal/Bitmap.h"
#include "platform/internal/Forms.h"

namespace vy {

namespace {

// The interactive move or sizing of a window, from the press that starts it
// to the release of the mouse button: the window follows the pointer, and its
// move and size notifications run as it goes. It runs in the ordinary event
// loop, not a nested one, and ends itself.
class InteractiveDrag : public QObject {
public:
  InteractiveDrag(TForm* form, bool sizing) : FForm(form), FSizing(sizing), FAlive(form) {}

  // Starts following the pointer; false when no button is held or the window
  // has no native window, in which case nothing happens.
  bool start() {
    QWidget* w = NativeWidget(FForm);
    if (!w || QGuiApplication::mouseButtons() == Qt::NoButton) return false;
    FWidget = w;
    // Measured from where the press landed: on a busy machine the pointer
    // may have moved on by the time the press is handled.
    FStartCursor = LastPressScreenPos();
    FStart = FForm->BoundsRect();
    qApp->installEventFilter(this);
    w->grabMouse();
    return true;
  }

  void finish() {
    if (FFinished) return;
    FFinished = true;
    qApp->removeEventFilter(this);
    if (FWidget) FWidget->releaseMouse();
    deleteLater();
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (FFinished) return false;
    switch (e->type()) {
      case QEvent::MouseMove:
        follow(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        follow(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        finish();
        return false;
      case QEvent::Hide:
      case QEvent::Close:
        if (!FWidget || !FWidget->isVisible()) finish();
        return false;
      default:
        return false;
    }
  }

private:
  void follow(QPoint cursor) {
    if (FFinished) return;
    if (!FAlive || !FWidget) {
      finish();
      return;
    }
    const int dx = cursor.x() - FStartCursor.x();
    const int dy = cursor.y() - FStartCursor.y();
    if (FSizing) {
      const int w = FForm->ConstrainWidth(std::max(1, FStart.Width() + dx));
      const int h = FForm->ConstrainHeight(std::max(1, FStart.Height() + dy));
      if (w != FForm->Width() || h != FForm->Height()) FForm->SetBounds(FForm->Left(), FForm->Top(), w, h);
    } else {
      const int x = FStart.Left + dx, y = FStart.Top + dy;
      if (x != FForm->Left() || y != FForm->Top()) FForm->SetBounds(x, y, FForm->Width(), FForm->Height());
    }
  }

  TForm* FForm;
  bool FSizing;
  TComponent::Guard FAlive;
  QPointer<QWidget> FWidget;
  QPoint FStartCursor;
  TRect FStart;
  bool FFinished = false;
};
QPointer<InteractiveDrag>& CurrentDrag() {
  static QPointer<InteractiveDrag> drag;
  return drag;
}

}  // namespace

std::string X11WindowSystem::DisplayProblem() {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) return "no display to show the windows on";
  xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
  const bool failed = xcb_connection_has_error(c) != 0;
  xcb_disconnect(c);
  if (failed) return "cannot open display " + display.toStdString();
  return {};
}

void X11WindowSystem::Present(FormWidget& widget, const QRect& changed, bool coverageChanged) {
  if (coverageChanged) {
    // Only the rows that changed are looked at again.
    const QRect rows(0, changed.top(), widget.frame.width(), changed.height());
    widget.shownRegion = widget.shownRegion.subtracted(rows).united(
        VisibleRegion(widget.frame, changed.top(), changed.bottom()));
    ApplyShape(widget);
  }
  widget.update(ToLogical(changed, widget.frame.devicePixelRatio()));
}

void X11WindowSystem::ApplyShape(FormWidget& widget) {
  // One bounding shape gives both the cut-out and the click-through, with or
  // without a compositing manager. It is given in the window's device pixels,
  // so that edges are as fine as the screen.
  TForm* f = widget.form();
  const bool layered = f && f->Layered() && !widget.frame.isNull();
  if (!FReal) return;
  if (!layered && !widget.hasWindowRegion) {
    SendShape(widget, nullptr);
    return;
  }
  const double native = widget.devicePixelRatioF();
  const double density = layered ? widget.frame.devicePixelRatio() : native;
  QRegion r = layered ? widget.shownRegion : widget.deviceWindowRegion(density);
  if (layered && widget.hasWindowRegion) r &= widget.deviceWindowRegion(density);
  // A frame composed for another screen's density is shown scaled.
  r = ScaledOutwards(r, native / density);
  // A window that shows nothing gets a region outside itself, not "no shape".
  if (r.isEmpty()) r = QRegion(-1, -1, 1, 1);
  SendShape(widget, &r);
}

void X11WindowSystem::SendShape(FormWidget& widget, const QRegion* shape) {
  if (!widget.testAttribute(Qt::WA_WState_Created)) return;
  const quintptr window = widget.winId();
  const bool set = shape != nullptr;
  if (widget.sentShapeWindow == window && widget.shapeSent == set && (!set || widget.sentShape == *shape)) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window);
  if (!set) {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
  } else {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<size_t>(shape->rectCount()));
    for (const QRect& r : *shape)
      rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                       static_cast<uint16_t>(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
  }
  xcb_flush(c);
  widget.sentShapeWindow = window;
  widget.shapeSent = set;
  widget.sentShape = set ? *shape : QRegion();
}

bool X11WindowSystem::StartMoveOrSize(TForm& form, bool sizing) {
  // One drag at a time; a new press replaces a drag whose release was lost.
  if (InteractiveDrag* previous = CurrentDrag()) previous->finish();
  auto* drag = new InteractiveDrag(&form, sizing);
  if (!drag->start()) {
    delete drag;
    return false;
  }
  CurrentDrag() = drag;
  return true;
}

void X11WindowSystem::AttachOwned(TForm& owned, TForm& owner) {
  // A utility window that the window manager keeps above the main window,
  // also when the main window is clicked.
  QWidget* w = NativeWidget(&owned);
  QWidget* mw = NativeWidget(&owner);
  if (!w || !mw) return;
  w->setWindowFlag(Qt::Tool, true);
  mw->winId();
  w->winId();
  if (w->windowHandle() && mw->windowHandle()) w->windowHandle()->setTransientParent(mw->windowHandle());
}

void X11WindowSystem::Raise(TForm& form) {
  if (!FReal) return;
  if (QWidget* w = NativeWidget(&form)) w->raise();
}

const WindowSystemSide& X11Side() {
  static const WindowSystemSide side{
      "x11",
      [](const QByteArray& platform) { return platform.startsWith("xcb"); },
      [] { return true; },  // the toolkit's fallback wherever a session offers nothing else
      &X11WindowSystem::DisplayProblem,
      [] {},
      [](bool real) -> std::unique_ptr<WindowSystem> { return std::make_unique<X11WindowSystem>(real); },
  };
  return side;
}

}  // namespace vy
