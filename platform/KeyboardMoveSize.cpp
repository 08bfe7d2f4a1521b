/*
 * Moves or sizes a form from the keyboard through an event filter on the whole application.
 * StartKeyboardMoveOrSize ends a running session and creates a new filter object, which applies
 * each arrow key to the form's bounds at once. Enter, a mouse press or the form's deactivation
 * ends the session with the bounds reached, and Escape puts the starting bounds back.
 */
#include "platform/internal/KeyboardMoveSize.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "platform/Forms.h"
#include "platform/internal/Controls.h"
#include "platform/internal/WindowSystem.h"

namespace vy {
namespace {

constexpr int kStep = 8;
constexpr int kFineStep = 1;

class KeyboardMoveOrSize : public QObject {
public:
  KeyboardMoveOrSize(TForm* form, bool sizing)
      : FForm(form), FAlive(form), FSizing(sizing), FStart(form->BoundsRect()) {
    qApp->installEventFilter(this);
  }

  // Runs inside the object's own eventFilter, hence deleteLater instead of delete. FFinished
  // covers the time until that deletion.
  void finish() {
    if (FFinished) return;
    FFinished = true;
    qApp->removeEventFilter(this);
    deleteLater();
  }

protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (FFinished) return false;
    // Must come before any use of FForm, which may have been destroyed during the session.
    if (!FAlive) {
      finish();
      return false;
    }
    switch (e->type()) {
      case QEvent::KeyPress:
        // Keys reach the native window once each, before any widget.
        if (receiver->isWindowType()) key(static_cast<QKeyEvent*>(e));
        // Swallowed for every receiver, so that the focused control doesn't act on the arrows too.
        return true;
      case QEvent::KeyRelease:
        return true;
      case QEvent::MouseButtonPress:
        finish();
        return false;
      // The filter sees every window's deactivation; only that of the form itself counts.
      case QEvent::WindowDeactivate:
        if (receiver == NativeWidget(FForm)) finish();
        return false;
      default:
        return false;
    }
  }

private:
  void key(QKeyEvent* e) {
    const int step = (e->modifiers() & Qt::ControlModifier) ? kFineStep : kStep;
    int dx = 0, dy = 0;
    switch (e->key()) {
      case Qt::Key_Left: dx = -step; break;
      case Qt::Key_Right: dx = step; break;
      case Qt::Key_Up: dy = -step; break;
      case Qt::Key_Down: dy = step; break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        finish();
        return;
      case Qt::Key_Escape:
        FForm->SetBounds(FStart.Left, FStart.Top, FStart.Width(), FStart.Height());
        finish();
        return;
      default:
        return;
    }
    // Sizing keeps the top-left corner: Key_Right takes a width of 300 to 308, or to 301 with
    // Ctrl.
    if (FSizing)
      FForm->SetBounds(FForm->Left(), FForm->Top(), FForm->Width() + dx, FForm->Height() + dy);
    else
      FForm->SetBounds(FForm->Left() + dx, FForm->Top() + dy, FForm->Width(), FForm->Height());
  }

  TForm* FForm;
  TComponent::Guard FAlive;
  bool FSizing;
  TRect FStart;
  bool FFinished = false;
};

// The QPointer turns null once the finished object is deleted, so it never dangles.
QPointer<KeyboardMoveOrSize>& Current() {
  static QPointer<KeyboardMoveOrSize> current;
  return current;
}

}  // namespace

bool StartKeyboardMoveOrSize(TForm& form, bool sizing) {
  if (!qApp || !NativeWidget(&form)) return false;
  // Where the program cannot place its windows only the window system moves
  // them, and it does so only from the pointer. A size is the program's to set.
  if (!sizing && !WindowSystem::Current().PlacesWindows()) return false;
  // Two live filters would both apply the same key press.
  if (KeyboardMoveOrSize* previous = Current()) previous->finish();
  Current() = new KeyboardMoveOrSize(&form, sizing);
  return true;
}

}  // namespace vy
