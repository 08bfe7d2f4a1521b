// A row or column of image buttons: at rest each is drawn reduced, the one
// under the pointer grows step by step to full size while the others shrink
// back, on a timer that runs only while something still moves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/VybaseControl.h"
#include "platform/Export.h"
#include "platform/ImageList.h"
#include "platform/StringList.h"
#include "platform/Timer.h"

namespace vy {

// Placement of the zoomed image across the strip inside its cell: for a
// horizontal strip top, middle or bottom; for a vertical one left, middle or
// right. Along the strip the image is always centred in its cell.
enum TOrientation : std::uint8_t { orLeftTop = 0, orCenter = 1, orBottomRight = 2 };

// Animation state of one button.
struct VY_API TStateRecord {
  // True after a step in which the button grew as the hover target. Painting
  // does not read it.
  bool DestinationHigh = false;
  // 0 at rest size .. 100 at full image size.
  int SizeHighPercent = 0;
};

// Entry i belongs to button i, which shows image i of the image lists.
using TStateRecordArray = std::vector<TStateRecord>;

// The strip takes the keyboard focus from the Tab key. A focus mark sits on
// one button: Left and Right (Up and Down for a column), Home and End move
// it. While the focus shows, the marked button is raised as under the
// pointer, with its hover picture: the skin's own highlight. Space or Enter
// presses the marked button as the left mouse button would: pressed picture
// while the key is held, the Action on its release, with Index set as a
// click sets it. Assistive technologies see a group of push buttons, named by
// their hints, or else by AccessibleNames.
//
// A button can be disabled: it stays at rest with its ImageListDisabled
// picture (its normal one without), the pointer does not raise it, a press on
// it clicks nothing and the focus mark passes over it. A checked button shows
// its pressed picture while it stays checked.
class VY_API TVyRollover : public TVyBaseControl {
public:
  explicit TVyRollover(TComponent* AOwner);
  ~TVyRollover() override;

  // Hint text per button, line i for button i; the hovered button's line
  // becomes the control's Hint. The setter copies the lines of `Value` and
  // does not repaint.
  TStringList& Hints() { return *FHintList; }
  void SetHints(const TStringList& Value);
  // Names that assistive technologies announce for the buttons without a
  // hint, line i for button i; the program gives them in its own language.
  // The setter copies the lines of `Value`.
  TStringList& AccessibleNames() { return *FAccessibleNames; }
  void SetAccessibleNames(const TStringList& Value);

  // The button hit by the last press made while the control was enabled and
  // had images; 0 before the first. It may name no button (outside
  // 0..count-1): a press on the last pixels of the strip, or -1 on a strip
  // with fewer pixels than buttons.
  int Index() const { return FselIndex; }

  // The three image lists are borrowed; the host keeps them alive while they
  // are set. ImageList's count is the number of buttons and its image size
  // the full button size. ImageListHigh and ImageListClick give the hovered
  // and the pressed button their picture where they hold that button's image.
  TImageList* ImageList() const { return FImageList; }
  void SetImageList(TImageList* Value);
  TImageList* ImageListHigh() const { return FImageListHigh; }
  void SetImageListHigh(TImageList* Value);
  TImageList* ImageListClick() const { return FImageListClick; }
  void SetImageListClick(TImageList* Value);

  // Pictures of the disabled buttons, borrowed as the others are.
  TImageList* ImageListDisabled() const { return FImageListDisabled; }
  void SetImageListDisabled(TImageList* Value);

  // Per-button state; a button without state of its own is enabled and not
  // checked.
  bool ButtonEnabled(int index) const;
  void SetButtonEnabled(int index, bool Value);
  bool ButtonChecked(int index) const;
  void SetButtonChecked(int index, bool Value);

  // True: buttons side by side from left to right; false: top to bottom.
  bool Horizontal() const { return FHorizontal; }
  void SetHorizontal(bool Value);

  // Size of a button at rest, in percent of the image size; used as given.
  int SizePercentUnselected() const { return FSizePercentUnselected; }
  void SetSizePercentUnselected(int Value);

  // Kept for the host; the control never raises it (a click runs Action).
  const TNotifyEvent& OnClick() const { return FClicked; }
  void SetOnClick(TNotifyEvent handler) { FClicked = std::move(handler); }

  // Milliseconds between animation steps. Changing it neither starts nor
  // stops the animation.
  int Timerintervall() const { return FTimer->Interval(); }
  void SetTimerintervall(int Value) { FTimer->SetInterval(Value); }

  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation Value);

  // Percentage points one animation step adds or removes, kept within 5..50.
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value);

  // Brings the state array to the image count, then repaints as the base
  // class does.
  void Redraw() override;

  // The button under the pointer; -1 when the pointer is not over the
  // control. It may name no button.
  int MouseOverIndex() const { return FMouseOverIndex; }
  // A press on the control that has not yet been released (or left).
  bool MouseIsDown() const { return FMouseIstDown; }
  // The button the focus mark is on; it shows while FocusVisible.
  int FocusIndex() const { return FFocusIndex; }
  // Space or Enter holds the marked button down.
  bool KeyIsDown() const { return FKeyDown != 0; }
  // Where button `index` is hit by the pointer, in the strip's coordinates:
  // its whole-pixel cell along the strip, the strip's extent across it.
  TRect ButtonRect(int index) const;
  const TStateRecordArray& StateRecords() const { return FStateRecordArray; }
  // Whether the animation timer is switched on.
  bool TimerActive() const { return FTimer->Enabled(); }

protected:
  void Paint() override;
  // A click on a disabled button runs nothing.
  void Click() override;
  TAccessibleRole AccessibleRole() const override { return arGrouping; }
  int AccessibleItemCount() const override { return ImageCount(); }
  TAccessibleItem AccessibleItem(int index) const override;
  void AccessibleItemPress(int index) override;

private:
  void HandleMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HandleMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void HandleMouseLeave(TObject* Sender);
  void HandleKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);
  void HandleKeyUp(TObject* Sender, TKey& Key, TShiftState Shift);
  void HandleFocusChange(TObject* Sender);
  // The button's name for assistive technologies.
  UnicodeString ButtonName(int index) const;
  // Replaces a list of names, telling assistive technologies of each button
  // whose name changes.
  void ReplaceNames(TStringList& list, const TStringList& Value);
  // Grows toward full size, with the hover picture: under the pointer, or
  // marked while the focus shows.
  bool Raised(int index) const {
    return ButtonEnabled(index) && (index == FMouseOverIndex || (FFocusShown && index == FFocusIndex));
  }
  // The nearest enabled button from `from` on in steps of `step`, or -1.
  int EnabledFrom(int from, int step) const;
  // One step of every button toward its target; true when any state
  // changed. The buttons whose size changed are added to `buttons`.
  bool AnimationStep(std::vector<int>* buttons = nullptr);
  // Where button `i` shows its picture at `S` percent of its growth, on a
  // surface where the strip's corner is at OX, OY.
  TRect ImageRect(int i, std::int64_t S, int OX, int OY) const;
  void TimerTick(TObject* Sender);
  // After a change of the hovered button: the first step at once, a repaint,
  // a signal to the host, then the timer for the remaining steps. False when
  // a handler freed the control on the way.
  bool StartAnimation();
  // An unassigned list counts as a list without images.
  int ImageCount() const { return FImageList ? FImageList->Count() : 0; }
  // Button under control-local X, Y, or -1 when the strip has fewer pixels
  // along its direction than buttons; needs at least one image.
  int HitIndex(int X, int Y) const;

  bool FMouseIstDown = false;
  std::unique_ptr<TStringList> FHintList;
  int FselIndex = 0;
  int FMouseOverIndex = -1;
  TImageList* FImageList = nullptr;
  TImageList* FImageListHigh = nullptr;
  TNotifyEvent FClicked;
  TTimer* FTimer = nullptr;  // owned as a component: freed with the control
  TStateRecordArray FStateRecordArray;
  int FIncrement = 15;
  bool FHorizontal = true;
  TOrientation FOrientation = orCenter;
  int FSizePercentUnselected = 50;
  TImageList* FImageListClick = nullptr;
  std::unique_ptr<TStringList> FAccessibleNames;
  int FFocusIndex = 0;
  bool FFocusShown = false;  // the focus mark is drawn (and animated to)
  TKey FKeyDown = 0;         // the key holding the marked button down; 0: none
  TImageList* FImageListDisabled = nullptr;
  std::vector<bool> FDisabled, FChecked;  // entry i for button i; may be shorter
};

}  // namespace vy
