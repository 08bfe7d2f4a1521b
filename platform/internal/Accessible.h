// The controls as assistive technologies see them, through the toolkit's
// accessibility interfaces. Not installed: only the layer's sources and the
// tests include it.
#pragma once

#include "platform/Accessible.h"

class QAccessibleEvent;

namespace vy {

class ControlWidget;
class TControl;

// Makes the toolkit describe the controls' widgets through the layer; once,
// with the application object in place.
void InstallAccessibleFactory();
// Tells assistive technologies that listen of a change of `control`; `item`
// -1 names the control itself.
void NotifyAccessible(TControl* control, TAccessibleChange change, int item);
// After `widget` took the focus: tells of the item inside it that has the
// focus, once the toolkit has told of the widget.
void NotifyAccessibleFocusLater(ControlWidget* widget);

// Hears every change the layer tells of, as the toolkit's event, also where
// the toolkit has nobody to pass it to (a headless platform); null: nobody.
// For tests.
using AccessibleListener = void (*)(QAccessibleEvent* event);
void ListenToAccessible(AccessibleListener listener);

}  // namespace vy
