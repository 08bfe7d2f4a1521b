// A Qt program's widget as the whole client area of a form, so that a program
// written in plain Qt can show its widgets in the layer's windows: layered
// ones with their frames and shapes, and those that belong to another window.
#pragma once

#include "platform/Export.h"

class QRegion;
class QWidget;

namespace vy {

class TForm;

// Places `client` in the form's window, covering it exactly and following
// its size from then on. The controls inside it paint themselves, also in a
// layered form, whose frames are then composed from them. The client becomes
// a child of the form's window and goes with it, unless the program takes it
// out first (setParent).
VY_API void SetFormClient(TForm* form, QWidget* client);

// For a widget inside a layered form's window, during its paint: draws the
// pixels of the frame the window shows under `region` (in the widget's
// coordinates), so that what the toolkit puts on the screen there is the
// frame, whatever the widget would paint itself. Nothing while the form has
// no frame.
VY_API void PaintShownFrame(TForm* form, QWidget* widget, const QRegion& region);

// Whether the window system lets the program place its windows and learn
// where they are. Where it does not (Wayland), a form that belongs to another
// is shown inside that one's window, at its place relative to it.
VY_API bool ProgramPlacesWindows();

}  // namespace vy
