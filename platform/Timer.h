// Timers that tick on the GUI thread through its event loop.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Export.h"

namespace vy {

class VY_API TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  int Interval() const { return FInterval; }
  // Milliseconds between ticks; 0 stops the ticks while keeping Enabled.
  void SetInterval(int ms);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent handler);

  struct Impl;

private:
  void UpdateTimer();
  bool FEnabled = true;
  int FInterval = 1000;
  TNotifyEvent FOnTimer;
  std::unique_ptr<Impl> d;
};

}  // namespace vy
