// What assistive technologies (screen readers, magnifiers) learn of a control
// and of the items a control draws itself: their roles, names, states and
// places, and the changes they are told of.
#pragma once

#include "platform/Export.h"
#include "platform/Types.h"

namespace vy {

enum TAccessibleRole {
  arClient,       // a plain area that holds other things
  arWindow,       // a top-level window
  arPane,         // a window shown inside another one
  arStaticText,   // a label
  arGraphic,      // a picture
  arGrouping,     // a group of related items
  arPageTabList,  // a row of page tabs
  arPageTab,      // one page tab
  arPushButton,
};

// States of an item, as bits.
using TAccessibleStates = unsigned;
constexpr TAccessibleStates asFocusable = 1u << 0;
constexpr TAccessibleStates asFocused = 1u << 1;
constexpr TAccessibleStates asSelectable = 1u << 2;
constexpr TAccessibleStates asSelected = 1u << 3;
constexpr TAccessibleStates asPressed = 1u << 4;
constexpr TAccessibleStates asDisabled = 1u << 5;

// One item a control draws itself (a tab of a tab strip, a button of a button
// strip). Bounds are in the control's own coordinates; an item with an action
// is pressed through it as a click would press it.
struct VY_API TAccessibleItem {
  TAccessibleRole Role = arClient;
  UnicodeString Name;
  UnicodeString Description;
  TRect Bounds;
  TAccessibleStates States = 0;
  bool HasPressAction = false;
};

// Changes a control tells assistive technologies of; an item index of -1
// names the control itself.
enum TAccessibleChange {
  acFocus,            // the item has the keyboard focus now
  acSelection,        // the item is the selected one now
  acSelectionRemove,  // the item is no longer selected
  acName,             // the item's name changed
  acItems,            // items came or went
};

}  // namespace vy
