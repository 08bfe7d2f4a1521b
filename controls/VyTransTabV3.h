// A horizontal strip of equally wide tabs drawn from a three-piece image skin,
// with anti-aliased captions, hover marking and page-change notification.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controls/VybaseControl.h"
#include "platform/Export.h"
#include "platform/Font.h"
#include "platform/ImageList.h"
#include "platform/StringList.h"

namespace vy {

// A pointer event on one tab: its index, or -1 where no tab is.
using TTabEvent = std::function<void(TObject* Sender, int Index)>;

// Skin images, in groups of three (left end, stretchable middle, right end):
//   0..2 selected, 3..5 not selected, 6..8 selected under the pointer,
//   9..11 not selected under the pointer.
// The skin is drawn with 6 or more images; the hover groups need 12.
//
// The strip takes the keyboard focus from the Tab key. Left and Right select
// the neighbouring tab, Home and End the first and the last, each as a click
// on that tab would (no wrapping at the ends). While the focus shows, a
// dotted frame in the caption's colour marks the selected tab's caption.
// Assistive technologies see a page tab list of page tabs named by their
// captions.
//
// A tab can be disabled: its caption is drawn in DisabledColor on the
// unselected pieces (the selected ones while it is the selected tab), it is
// not marked under the pointer, a click on it selects nothing and the keys
// pass over it. The whole strip disabled draws every caption so. Selecting it
// through SetTabIndex still works, as the program may need.
class VY_API TVyTransTabV3 : public TVyBaseControl {
public:
  explicit TVyTransTabV3(TComponent* AOwner);
  ~TVyTransTabV3() override;

  // Appends a tab; selects it when isSelected (which may raise OnPageChange),
  // else redraws.
  void AddTab(const UnicodeString& S, bool isSelected);

  // Inserts a tab before Index (clamped to 0..count). The selected tab stays
  // selected, its index moving with it; into an empty strip the new tab
  // becomes index 0. Raises no OnPageChange.
  void InsertTab(int Index, const UnicodeString& S);
  // Removes tab Index; an index that names no tab is ignored. When the
  // selected tab goes, the one that takes its place (else the last) becomes
  // selected, or the nearest enabled one beyond it, and OnPageChange is
  // raised; else the selected tab stays selected.
  void DeleteTab(int Index);
  // Moves tab From to To, both naming tabs; the selected tab stays selected.
  void MoveTab(int From, int To);

  // Per-tab state, kept with its tab through InsertTab, DeleteTab and
  // MoveTab. A tab without state of its own (one added through Tabs()) is
  // enabled and has no hint.
  bool TabEnabled(int Index) const;
  void SetTabEnabled(int Index, bool Value);
  // The control's Hint while the pointer is over the tab.
  UnicodeString TabHint(int Index) const;
  void SetTabHint(int Index, const UnicodeString& Value);

  // Caption colour of a disabled tab.
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor Value);

  // A press of any mouse button on the strip, before the selection follows
  // it, and a second press of a double click. The handlers may free the strip.
  const TTabEvent& OnTabClick() const { return FTabClick; }
  void SetOnTabClick(TTabEvent handler) { FTabClick = std::move(handler); }
  const TTabEvent& OnTabDblClick() const { return FTabDblClick; }
  void SetOnTabDblClick(TTabEvent handler) { FTabDblClick = std::move(handler); }

  // The owned caption list. Lines changed through it take effect at the next
  // paint; the setter copies the lines of `Value` and invalidates.
  TStringList& Tabs() { return *FSL; }
  void SetTabs(const TStringList& Value);

  int TabIndex() const { return FTabIndex; }
  // Stores Value clamped to the tabs (a negative value gives 0, one past the
  // end the last tab, and with no tabs -1 for any value of 0 or more),
  // invalidates, and raises OnPageChange when the requested value differs from
  // the previous index, even if it clamps back to it.
  void SetTabIndex(int Value);

  // Borrowed; the host keeps the list alive while the strip uses it.
  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);

  // Fonts of the selected tab's caption and of the others. The strip owns
  // them; a font written here passes into its ownership and the one it
  // replaces is freed. Null is ignored.
  TFont& FontSel() { return *FFontSel; }
  TFont& FontUnsel() { return *FFontUnsel; }
  void SetFontSel(std::unique_ptr<TFont> Value);
  void SetFontUnsel(std::unique_ptr<TFont> Value);

  const TNotifyEvent& OnPageChange() const { return FPageChange; }
  void SetOnPageChange(TNotifyEvent handler) { FPageChange = std::move(handler); }

  // Gap in pixels left free after each tab but the last.
  int VerticalSpacing() const { return FVerticalSpacing; }
  void SetVerticalSpacing(int Value);
  // Distance from a tab's left edge to its caption.
  int TextIndent() const { return FTextIndent; }
  void SetTextIndent(int Value);
  // Distance from the strip's top edge to the top of the captions.
  int TextTopOffs() const { return FTextTopOffs; }
  void SetTextTopOffs(int Value);

  // The tab under the pointer; -1 for none. It may name no tab (past the last
  // whole tab width).
  int MouseOverIndex() const { return FMouseOverIndex; }

  // Where tab `index` is hit by the pointer, in the strip's coordinates: a
  // whole tab width from index times that width, the strip's height.
  TRect TabRect(int index) const;

protected:
  void Paint() override;
  TAccessibleRole AccessibleRole() const override { return arPageTabList; }
  int AccessibleItemCount() const override { return FSL->Count(); }
  TAccessibleItem AccessibleItem(int index) const override;
  void AccessibleItemPress(int index) override;

private:
  void HandleMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void HandleMouseLeave(TObject* Sender);
  void HandleKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);
  void HandleFocusChange(TObject* Sender);
  // Tells assistive technologies of the captions that differ from `before`.
  void AnnounceCaptions(const TStringList& before);
  // Tab under control-local X, or -1 when the tabs have no width.
  int TabAt(int X) const;
  // The nearest enabled tab from `from` on in steps of `step` (within the
  // tabs), or -1.
  int EnabledFrom(int from, int step) const;
  void ShowHintOf(int index);

  struct TTabState {
    bool Enabled = true;
    UnicodeString Hint;
  };
  // Entry i belongs to tab i; may be shorter than the captions.
  std::vector<TTabState> FTabStates;
  TTabState& StateFor(int index);

  std::unique_ptr<TStringList> FSL;
  int FTabIndex = 0;
  int FMouseOverIndex = -1;
  TImageList* FImageList = nullptr;
  TNotifyEvent FPageChange;
  int FVerticalSpacing = 0;
  int FTextIndent = 10;
  std::unique_ptr<TFont> FFontSel;
  std::unique_ptr<TFont> FFontUnsel;
  std::unique_ptr<TBitmap> FBMP;  // scratch for the middle piece, reused, never cleared
  int FTextTopOffs = 10;
  bool FFocusShown = false;  // the focus mark is drawn
  TColor FDisabledColor = 0x808080;
  bool FTabHints = false;  // a tab was given a hint: the Hint follows the pointer
  TTabEvent FTabClick, FTabDblClick;
};

}  // namespace vy
