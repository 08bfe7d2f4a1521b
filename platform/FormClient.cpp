#include "platform/FormClient.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "platform/Forms.h"
#include "platform/internal/Controls.h"
#include "platform/internal/Forms.h"
#include "platform/internal/WindowSystem.h"

namespace vy {

namespace {

// Keeps the client as large as the form's window; a child of that window, so
// it goes with it.
class ClientFollower : public QObject {
public:
  ClientFollower(QWidget* window, QWidget* client) : QObject(window), FWindow(window), FClient(client) {
    window->installEventFilter(this);
    follow();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FWindow && event->type() == QEvent::Resize) follow();
    return false;
  }

private:
  void follow() {
    if (FClient && FClient->parentWidget() == FWindow) FClient->setGeometry(FWindow->rect());
  }

  QWidget* FWindow;  // owns this follower
  QPointer<QWidget> FClient;
};

}  // namespace

void SetFormClient(TForm* form, QWidget* client) {
  QWidget* window = form ? NativeWidget(form) : nullptr;
  if (!window || !client) return;
  client->setParent(window);
  // The nearest widget that says decides for the controls inside it.
  SetSuppressesChildPaint(client, false);
  new ClientFollower(window, client);
}

void PaintShownFrame(TForm* form, QWidget* widget, const QRegion& region) {
  FormWidget* window = form ? FormWidgetOf(form) : nullptr;
  if (!window || !widget || window->frame.isNull() || !window->isAncestorOf(widget)) return;
  QPainter painter(widget);
  window->paintFrame(painter, widget, region);
}

bool ProgramPlacesWindows() { return WindowSystem::Current().PlacesWindows(); }

}  // namespace vy
