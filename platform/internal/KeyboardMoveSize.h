// Moving and sizing a window from the keyboard. Not installed: only the
// layer's sources and the tests include it.
#pragma once

namespace vy {

class TForm;

// From now on the arrow keys move the window, or size it from its
// bottom-right corner, by 8 pixels a press (1 with Ctrl), until Enter keeps
// where it is or Escape puts it back; a mouse press or the window losing the
// focus keep it too. Other keys do nothing meanwhile. False, and nothing
// starts, where the window system does not let the program move its windows.
bool StartKeyboardMoveOrSize(TForm& form, bool sizing);

}  // namespace vy
