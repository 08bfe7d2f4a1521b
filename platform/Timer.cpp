/*
 * Wraps a QTimer whose timeout calls the assigned handler. Each setter ends in UpdateTimer, which
 * runs the timer only while it is enabled, has a positive interval and has a handler.
 */
#include "platform/Timer.h"

#include <QPointer>
#include <QTimer>

namespace vy {

struct TTimer::Impl {
  QPointer<QTimer> timer;
  int ticking = 0;  // > 0 while the tick handler runs
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), d(std::make_unique<Impl>()) {
  d->timer = new QTimer();
  d->timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(d->timer, &QTimer::timeout, [this] {
    if (!FOnTimer || !FEnabled) return;
    TComponent::Guard alive(this);
    // A copy, so the handler may replace OnTimer or free this timer while it runs.
    TNotifyEvent handler = FOnTimer;
    ++d->ticking;
    handler(this);
    // If the handler freed the timer, `d` is gone too.
    if (alive) --d->ticking;
  });
  UpdateTimer();
}

TTimer::~TTimer() {
  QTimer* t = d->timer;
  if (!t) return;
  t->stop();
  QObject::disconnect(t, nullptr, nullptr, nullptr);
  // A timer freed from inside its own tick is still on the call stack.
  if (d->ticking > 0)
    t->deleteLater();
  else
    delete t;
}

void TTimer::SetEnabled(bool enabled) {
  FEnabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(int ms) {
  FInterval = ms < 0 ? 0 : ms;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (!d || !d->timer) return;
  if (FEnabled && FInterval > 0 && FOnTimer) {
    // Setting the same interval again does not restart the wait.
    if (!d->timer->isActive() || d->timer->interval() != FInterval) d->timer->start(FInterval);
  } else {
    d->timer->stop();
  }
}

}  // namespace vy
