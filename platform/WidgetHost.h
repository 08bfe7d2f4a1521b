// A window control inside a widget that a Qt program owns, so that the
// library's controls can be placed in any QWidget and not only on forms.
#pragma once

#include <memory>

#include "platform/Controls.h"
#include "platform/Export.h"

class QWidget;

namespace vy {

// Controls placed on the host paint, take pointer and keyboard input and the
// focus, and speak to assistive technologies as they do on a form: the host's
// window is a child of the container and always covers it exactly, so that
// controls aligned alClient follow the container's size.
class VY_API TWidgetHost : public TWinControl {
public:
  // `container` is borrowed. The host's window becomes its child; a container
  // that goes first takes that window with it, and the host then shows
  // nothing more.
  TWidgetHost(TComponent* AOwner, QWidget* container);
  ~TWidgetHost() override;

  // The control that takes the keyboard focus when the program gives it to
  // the container (QWidget::setFocus on it); one placed on this host.
  void SetFocusControl(TControl* control);

private:
  class SizeFollower;
  std::unique_ptr<SizeFollower> FFollower;
};

}  // namespace vy
