#include "controls/VyRollover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "controls/VYGDI.h"

namespace vy {
namespace {

constexpr int kNoButton = -1;
constexpr int kMinIncrement = 5;
constexpr int kMaxIncrement = 50;
constexpr int kDefaultInterval = 20;  // milliseconds

// Truncates toward zero. Percentages are used as the host gives them, so an
// absurd SizePercentUnselected can ask for sizes beyond int; such a picture
// lies far outside any surface, and clamping keeps the arithmetic defined.
int TruncToInt(double v) {
  constexpr double kLimit = 1 << 28;
  return static_cast<int>(std::clamp(std::trunc(v), -kLimit, kLimit));
}

int ClampToInt(std::int64_t v) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// A zoomed image is drawn at 0, 0 under a transform that scales it and moves
// it to its place; the transform must not outlive that one drawing, whatever
// way the drawing ends.
class ScopedCanvasTransform {
public:
  ScopedCanvasTransform(TCanvas& canvas, double scale, double dx, double dy) : FCanvas(canvas) {
    SetCanvasTransform(canvas, scale, 0, dx, dy);
  }
  ~ScopedCanvasTransform() { ResetCanvasTransform(FCanvas); }
  ScopedCanvasTransform(const ScopedCanvasTransform&) = delete;
  ScopedCanvasTransform& operator=(const ScopedCanvasTransform&) = delete;

private:
  TCanvas& FCanvas;
};

}  // namespace

TVyRollover::TVyRollover(TComponent* AOwner) : TVyBaseControl(AOwner) {
  FHorizontal = true;
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kDefaultInterval);
  FTimer->SetOnTimer([this](TObject* s) { TimerTick(s); });
  FSizePercentUnselected = 50;
  FHintList = std::make_unique<TStringList>();
  FOrientation = orCenter;
  FMouseOverIndex = -1;
  FIncrement = 15;
  SetOnMouseDown([this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { HandleMouseDown(s, b, sh, x, y); });
  SetOnMouseUp([this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { HandleMouseUp(s, b, sh, x, y); });
  SetOnMouseLeave([this](TObject* s) { HandleMouseLeave(s); });
  SetOnMouseMove([this](TObject* s, TShiftState sh, int x, int y) { HandleMouseMove(s, sh, x, y); });
  FAccessibleNames = std::make_unique<TStringList>();
  SetTabStop(true);
  SetOnKeyDown([this](TObject* s, TKey& k, TShiftState sh) { HandleKeyDown(s, k, sh); });
  SetOnKeyUp([this](TObject* s, TKey& k, TShiftState sh) { HandleKeyUp(s, k, sh); });
  SetOnFocusChange([this](TObject* s) { HandleFocusChange(s); });
}

TVyRollover::~TVyRollover() {
  BeginDestroy();
  FHintList.reset();
  FAccessibleNames.reset();
  // FTimer goes with the owned components, after this body; no tick can run
  // in between, and one freed inside its own tick is deleted later by itself.
}

void TVyRollover::SetHints(const TStringList& Value) { ReplaceNames(*FHintList, Value); }

void TVyRollover::SetAccessibleNames(const TStringList& Value) { ReplaceNames(*FAccessibleNames, Value); }

void TVyRollover::ReplaceNames(TStringList& list, const TStringList& Value) {
  std::vector<UnicodeString> before;
  for (int i = 0; i < ImageCount(); ++i) before.push_back(ButtonName(i));
  list.SetText(Value.Text());
  for (int i = 0; i < static_cast<int>(before.size()); ++i)
    if (ButtonName(i) != before[static_cast<size_t>(i)]) AccessibleNotify(acName, i);
}

UnicodeString TVyRollover::ButtonName(int index) const {
  if (index < FHintList->Count() && !FHintList->Strings(index).empty()) return FHintList->Strings(index);
  if (index < FAccessibleNames->Count()) return FAccessibleNames->Strings(index);
  return {};
}

void TVyRollover::SetImageList(TImageList* Value) {
  FImageList = Value;
  AccessibleNotify(acItems);
  Redraw();
}

void TVyRollover::SetImageListHigh(TImageList* Value) {
  FImageListHigh = Value;
  Redraw();
}

void TVyRollover::SetImageListClick(TImageList* Value) { FImageListClick = Value; }

void TVyRollover::SetImageListDisabled(TImageList* Value) {
  FImageListDisabled = Value;
  Redraw();
}

namespace {
bool Flag(const std::vector<bool>& flags, int index) {
  return index >= 0 && static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)];
}
void SetFlag(std::vector<bool>& flags, int index, bool value) {
  if (flags.size() <= static_cast<size_t>(index)) flags.resize(static_cast<size_t>(index) + 1);
  flags[static_cast<size_t>(index)] = value;
}
}  // namespace

bool TVyRollover::ButtonEnabled(int index) const { return !Flag(FDisabled, index); }

void TVyRollover::SetButtonEnabled(int index, bool Value) {
  if (index < 0 || ButtonEnabled(index) == Value) return;
  SetFlag(FDisabled, index, !Value);
  // A button disabled under the pointer shrinks back at once.
  if (!Value && index < static_cast<int>(FStateRecordArray.size()))
    FStateRecordArray[static_cast<size_t>(index)] = TStateRecord{};
  Redraw();
}

bool TVyRollover::ButtonChecked(int index) const { return Flag(FChecked, index); }

void TVyRollover::SetButtonChecked(int index, bool Value) {
  if (index < 0 || ButtonChecked(index) == Value) return;
  SetFlag(FChecked, index, Value);
  Redraw();
}

int TVyRollover::EnabledFrom(int from, int step) const {
  for (int i = from; i >= 0 && i < ImageCount(); i += step)
    if (ButtonEnabled(i)) return i;
  return -1;
}

void TVyRollover::Click() {
  if (!ButtonEnabled(FselIndex)) return;
  TVyBaseControl::Click();
}

void TVyRollover::SetHorizontal(bool Value) {
  FHorizontal = Value;
  Redraw();
}

void TVyRollover::SetSizePercentUnselected(int Value) {
  FSizePercentUnselected = Value;
  Redraw();
}

void TVyRollover::SetOrientation(TOrientation Value) {
  FOrientation = Value;
  Redraw();
}

void TVyRollover::SetIncrement(int Value) { FIncrement = std::clamp(Value, kMinIncrement, kMaxIncrement); }

void TVyRollover::Redraw() {
  // The array follows the image count only here, so a list whose contents
  // change behind the control's back keeps its old length until the next
  // Redraw; Paint skips entries past the count meanwhile.
  if (FImageList) {
    const auto n = static_cast<size_t>(FImageList->Count());
    if (FStateRecordArray.size() != n) FStateRecordArray.resize(n);
  } else {
    FStateRecordArray.clear();
  }
  TVyBaseControl::Redraw();
}

int TVyRollover::HitIndex(int X, int Y) const {
  const int n = ImageCount();
  // Hit cells are whole pixels while painted cells are real-valued, so the
  // last pixels of a strip whose extent is no multiple of n give index n.
  const int cell = (FHorizontal ? Width() : Height()) / n;
  // A strip with fewer pixels than buttons has no button under any point.
  if (cell <= 0) return kNoButton;
  return (FHorizontal ? X : Y) / cell;
}

TRect TVyRollover::ButtonRect(int index) const {
  const int n = ImageCount();
  const int cell = n > 0 ? (FHorizontal ? Width() : Height()) / n : 0;
  if (FHorizontal) return {index * cell, 0, (index + 1) * cell, Height()};
  return {0, index * cell, Width(), (index + 1) * cell};
}

void TVyRollover::HandleMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  FMouseIstDown = true;
  if (ImageCount() > 0 && Enabled()) FselIndex = HitIndex(X, Y);
  if (FImageListClick) Redraw();
}

void TVyRollover::HandleMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  FMouseIstDown = false;
  if (FImageListClick) Redraw();
}

void TVyRollover::HandleMouseMove(TObject*, TShiftState, int X, int Y) {
  if (ImageCount() == 0 || !Enabled()) return;
  const int i = HitIndex(X, Y);
  const bool changed = i != FMouseOverIndex;
  FMouseOverIndex = i;
  if (!changed) return;
  if (i >= 0 && i < FHintList->Count()) SetHint(FHintList->Strings(i));
  StartAnimation();
}

void TVyRollover::HandleMouseLeave(TObject*) {
  FMouseOverIndex = -1;
  if (!StartAnimation()) return;
  FMouseIstDown = false;
}

void TVyRollover::HandleKeyDown(TObject*, TKey& Key, TShiftState Shift) {
  // Keys with modifiers belong to the program (Alt+Left, Ctrl+Tab).
  if ((Shift & (ssShift | ssCtrl | ssAlt)) != 0) return;
  const int n = ImageCount();
  if (n == 0 || !Enabled()) return;
  if (Key == VK_SPACE || Key == VK_RETURN) {
    const TKey pressed = Key;
    Key = 0;
    // A held key repeats; the press it started stays.
    if (FKeyDown != 0 || FFocusIndex >= n || !ButtonEnabled(FFocusIndex)) return;
    FKeyDown = pressed;
    FselIndex = FFocusIndex;  // as a press on that button sets it
    if (FImageListClick) Redraw();
    return;
  }
  int target;
  // Disabled buttons are passed over; no wrapping at the ends, as with the
  // tab strip.
  if (Key == (FHorizontal ? VK_LEFT : VK_UP))
    target = EnabledFrom(std::min(FFocusIndex, n) - 1, -1);
  else if (Key == (FHorizontal ? VK_RIGHT : VK_DOWN))
    // A mark past the buttons (the list shrank under it) comes back to the last.
    target = FFocusIndex >= n ? EnabledFrom(n - 1, -1) : EnabledFrom(FFocusIndex + 1, 1);
  else if (Key == VK_HOME)
    target = EnabledFrom(0, 1);
  else if (Key == VK_END)
    target = EnabledFrom(n - 1, -1);
  else
    return;
  Key = 0;
  if (target < 0 || target == FFocusIndex) return;
  FFocusIndex = target;
  if (Focused()) AccessibleNotify(acFocus, FFocusIndex);
  // The mark moves as the pointer would: the new button grows while the old
  // one shrinks back.
  StartAnimation();
}

void TVyRollover::HandleKeyUp(TObject*, TKey& Key, TShiftState) {
  if (FKeyDown == 0 || Key != FKeyDown) return;
  Key = 0;
  // As a click: the action runs while the press still shows, then the
  // release repaints. The action may free the strip.
  Guard alive(this);
  Click();
  if (!alive) return;
  FKeyDown = 0;
  if (FImageListClick) Redraw();
}

void TVyRollover::HandleFocusChange(TObject*) {
  Guard alive(this);
  // A press whose key loses the focus before its release presses nothing.
  if (FKeyDown != 0 && !Focused()) {
    FKeyDown = 0;
    if (FImageListClick) Redraw();
    if (!alive) return;
  }
  const bool shown = FocusVisible();
  if (shown == FFocusShown) return;
  FFocusShown = shown;
  StartAnimation();
}

TAccessibleItem TVyRollover::AccessibleItem(int index) const {
  TAccessibleItem item;
  item.Role = arPushButton;
  item.Name = ButtonName(index);
  item.Bounds = ButtonRect(index);
  if (!ButtonEnabled(index)) item.States |= asDisabled;
  if (ButtonChecked(index)) item.States |= asPressed;
  if (CanFocus()) item.States |= asFocusable;
  if (index == FFocusIndex && Focused()) item.States |= asFocused;
  if ((FMouseIstDown || FKeyDown != 0) && index == FselIndex) item.States |= asPressed;
  item.HasPressAction = true;
  return item;
}

void TVyRollover::AccessibleItemPress(int index) {
  if (!Enabled() || index < 0 || index >= ImageCount() || !ButtonEnabled(index)) return;
  FselIndex = index;  // as a press on that button sets it
  Click();
}

bool TVyRollover::StartAnimation() {
  AnimationStep();
  // Both the repaint and the signal may reach host code that frees the control.
  Guard alive(this);
  Redraw();
  if (!alive) return false;
  // With a paint target the host is signalled twice: once by Redraw, once
  // here, which also reaches a host that paints the control in the ordinary
  // way.
  if (OnNeedsRepaint()) {
    std::invoke(TNotifyEvent(OnNeedsRepaint()), this);
    if (!alive) return false;
  }
  FTimer->SetEnabled(true);
  return true;
}

bool TVyRollover::AnimationStep(std::vector<int>* buttons) {
  bool changed = false;
  const bool enabled = Enabled();
  for (size_t k = 0; k < FStateRecordArray.size(); ++k) {
    TStateRecord& r = FStateRecordArray[k];
    const int i = static_cast<int>(k);
    const int before = r.SizeHighPercent;
    if (!enabled) {
      // A disabled control shows every button at rest at once.
      if (r.SizeHighPercent != 0) {
        r.DestinationHigh = false;
        r.SizeHighPercent = 0;
        changed = true;
      }
    } else if (Raised(i)) {
      if (r.SizeHighPercent < 100) {
        r.DestinationHigh = true;
        r.SizeHighPercent = std::min(r.SizeHighPercent + FIncrement, 100);
        changed = true;
      }
    } else if (r.SizeHighPercent > 0) {
      r.DestinationHigh = false;
      r.SizeHighPercent = std::max(r.SizeHighPercent - FIncrement, 0);
      changed = true;
    }
    if (buttons && r.SizeHighPercent != before) buttons->push_back(i);
  }
  return changed;
}

void TVyRollover::TimerTick(TObject*) {
  std::vector<int> changed;
  if (!AnimationStep(&changed)) {
    FTimer->SetEnabled(false);
    return;
  }
  // Painted on the screen, a step repaints only the buttons it changed,
  // within the largest picture each can show. Redraw signals the host
  // itself when there is a paint target; the tick adds no signal of its own.
  const int n = ImageCount();
  if (PaintToBMP() || n == 0 || FStateRecordArray.size() != static_cast<size_t>(n)) {
    Redraw();
    return;
  }
  for (const int i : changed) {
    const TRect r = ImageRect(i, 100, 0, 0);
    // A pixel more all round: a zoomed picture's edges are smoothed.
    InvalidateRect(Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1));
  }
}

TRect TVyRollover::ImageRect(int i, std::int64_t S, int OX, int OY) const {
  const int n = ImageCount();
  const std::int64_t IW = FImageList->Width();
  const std::int64_t IH = FImageList->Height();
  const std::int64_t U = FSizePercentUnselected;
  // Painted cells divide the extent as a real number, unlike the hit test.
  const double E = static_cast<double>(FHorizontal ? Width() : Height()) / n;
  // Integer products first, then real arithmetic in the order written, so
  // that the truncated sizes come out as the host's layouts expect.
  const double ZW =
      static_cast<double>(IW * S) / 100 * static_cast<double>(100 - U) / 100 + static_cast<double>(IW * U) / 100;
  const double ZH =
      static_cast<double>(IH * S) / 100 * static_cast<double>(100 - U) / 100 + static_cast<double>(IH * U) / 100;

  // The cross extent of a cell is the image's, not the control's.
  int CL, CT, CR, CB;
  if (FHorizontal) {
    CL = TruncToInt(i * E);
    CR = TruncToInt((i + 1) * E);
    CT = 0;
    CB = static_cast<int>(IH);
  } else {
    CL = 0;
    CR = static_cast<int>(IW);
    CT = TruncToInt(i * E);
    CB = TruncToInt((i + 1) * E);
  }
  // The image's corner in its cell, on the surface; 64 bits: an oversized
  // zoom must not overflow the placement.
  const std::int64_t cl = CL, ct = CT, cr = CR, cb = CB, w = TruncToInt(ZW), h = TruncToInt(ZH);
  std::int64_t x = cl + (cr - cl - w) / 2;
  std::int64_t y = ct + (cb - ct - h) / 2;
  if (FHorizontal) {
    if (FOrientation == orLeftTop)
      y = ct;
    else if (FOrientation == orBottomRight)
      y = cb - h;
  } else {
    if (FOrientation == orLeftTop)
      x = cl;
    else if (FOrientation == orBottomRight)
      x = cr - w;
  }
  x += OX;
  y += OY;
  return Rect(ClampToInt(x), ClampToInt(y), ClampToInt(x + w), ClampToInt(y + h));
}

void TVyRollover::Paint() {
  TVyBaseControl::Paint();
  const PaintSurface surface = ChoosePaintSurface();
  TCanvas& C = *surface.Canvas;
  const int OX = surface.OX, OY = surface.OY;

  const int n = ImageCount();
  if (n == 0) {
    C.Pen().SetStyle(psDash);
    C.Pen().SetColor(clBlack);
    C.Brush().SetStyle(bsClear);
    C.Rectangle(OX, OY, OX + Width(), OY + Height());
    return;
  }

  const std::int64_t U = FSizePercentUnselected;
  for (size_t k = 0; k < FStateRecordArray.size(); ++k) {
    const int i = static_cast<int>(k);
    if (i >= n) continue;  // the list shrank since the last Redraw
    const std::int64_t S = FStateRecordArray[k].SizeHighPercent;
    const double F = (static_cast<double>(U) + static_cast<double>((100 - U) * S) / 100) / 100;
    const TRect r = ImageRect(i, S, OX, OY);

    const TImageList* list = FImageList;
    if (FImageListHigh && Raised(i) && i < FImageListHigh->Count()) list = FImageListHigh;
    // The pressed button keeps its pressed picture while the press lasts,
    // even after the pointer has moved on to another button.
    const bool down = (FMouseIstDown || FKeyDown != 0) && i == FselIndex;
    if ((down || ButtonChecked(i)) && FImageListClick && i < FImageListClick->Count()) list = FImageListClick;
    if (!ButtonEnabled(i))
      list = FImageListDisabled && i < FImageListDisabled->Count() ? FImageListDisabled : FImageList;

    if (S == 100) {
      list->Draw(&C, r.Left, r.Top, i, true);
    } else {
      ScopedCanvasTransform zoom(C, F, r.Left, r.Top);
      list->Draw(&C, 0, 0, i, true);
    }
  }
}

}  // namespace vy
