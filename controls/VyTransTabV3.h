// A horizontal strip of equally wide tabs drawn from a three-piece image skin,
// with anti-aliased captions, hover marking and page-change notification.
#pragma once

#include <memory>

#include "controls/VybaseControl.h"
#include "platform/Export.h"
#include "platform/Font.h"
#include "platform/ImageList.h"
#include "platform/StringList.h"

namespace vy {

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
class VY_API TVyTransTabV3 : public TVyBaseControl {
public:
  explicit TVyTransTabV3(TComponent* AOwner);
  ~TVyTransTabV3() override;

  // Appends a tab; selects it when isSelected (which may raise OnPageChange),
  // else redraws.
  void AddTab(const UnicodeString& S, bool isSelected);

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
};

}  // namespace vy
