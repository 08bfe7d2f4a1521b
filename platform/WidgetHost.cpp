#include "platform/WidgetHost.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "platform/internal/Controls.h"

namespace vy {

// Watches the container's size and gives it to the host, which lays out its
// controls from it.
class TWidgetHost::SizeFollower : public QObject {
public:
  SizeFollower(TWidgetHost* host, QWidget* container) : FHost(host), FContainer(container) {
    container->installEventFilter(this);
    follow();
  }

  // A host freed before its container leaves no filter behind on it.
  ~SizeFollower() override {
    if (FContainer) FContainer->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FContainer && event->type() == QEvent::Resize) follow();
    return false;
  }

private:
  void follow() { FHost->SetBounds(0, 0, FContainer->width(), FContainer->height()); }

  TWidgetHost* FHost;  // owns this follower
  QPointer<QWidget> FContainer;
};

TWidgetHost::TWidgetHost(TComponent* AOwner, QWidget* container) : TWinControl(AOwner) {
  if (!container) return;
  NativeWidget(this)->setParent(container);
  FFollower = std::make_unique<SizeFollower>(this, container);
  SetVisible(true);
}

TWidgetHost::~TWidgetHost() = default;

void TWidgetHost::SetFocusControl(TControl* control) {
  QWidget* container = NativeWidget(this) ? NativeWidget(this)->parentWidget() : nullptr;
  if (!container || (control && control->Parent() != this)) return;
  container->setFocusProxy(NativeWidget(control));
}

}  // namespace vy
