#include "controls/VyTransTabV3.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "controls/VYGDI.h"

namespace vy {
namespace {
constexpr int kSkinMinImages = 6;    // one selected and one unselected group
constexpr int kHoverMinImages = 12;  // plus the two hover groups
}  // namespace

TVyTransTabV3::TVyTransTabV3(TComponent* AOwner) : TVyBaseControl(AOwner) {
  FSL = std::make_unique<TStringList>();
  FMouseOverIndex = -1;
  SetOnMouseDown([this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { HandleMouseDown(s, b, sh, x, y); });
  SetOnMouseLeave([this](TObject* s) { HandleMouseLeave(s); });
  SetOnMouseMove([this](TObject* s, TShiftState sh, int x, int y) { HandleMouseMove(s, sh, x, y); });
  FTextIndent = 10;
  FTextTopOffs = 10;
  SetFontSel(std::make_unique<TFont>());
  SetFontUnsel(std::make_unique<TFont>());
  FBMP = std::make_unique<TBitmap>();
  SetTabStop(true);
  SetOnKeyDown([this](TObject* s, TKey& k, TShiftState sh) { HandleKeyDown(s, k, sh); });
  SetOnFocusChange([this](TObject* s) { HandleFocusChange(s); });
}

TVyTransTabV3::~TVyTransTabV3() {
  BeginDestroy();
  FSL.reset();
  FFontSel.reset();
  FFontUnsel.reset();
  FBMP.reset();
}

void TVyTransTabV3::AddTab(const UnicodeString& S, bool isSelected) {
  if (FTabStates.size() > static_cast<size_t>(FSL->Count())) FTabStates.resize(static_cast<size_t>(FSL->Count()));
  FSL->Add(S);
  AccessibleNotify(acItems);
  if (isSelected)
    SetTabIndex(FSL->Count() - 1);
  else
    Redraw();
}

void TVyTransTabV3::SetTabs(const TStringList& Value) {
  TStringList before;
  before.SetText(FSL->Text());
  FSL->SetText(Value.Text());
  if (FTabStates.size() > static_cast<size_t>(FSL->Count())) FTabStates.resize(static_cast<size_t>(FSL->Count()));
  Invalidate();
  AnnounceCaptions(before);
}

void TVyTransTabV3::InsertTab(int Index, const UnicodeString& S) {
  const int n = FSL->Count();
  Index = std::clamp(Index, 0, n);
  TStringList lines;
  for (int i = 0; i < n; ++i) {
    if (i == Index) lines.Add(S);
    lines.Add(FSL->Strings(i));
  }
  if (Index == n) lines.Add(S);
  FSL->SetText(lines.Text());
  if (static_cast<size_t>(Index) <= FTabStates.size())
    FTabStates.insert(FTabStates.begin() + Index, TTabState{});
  if (n == 0)
    FTabIndex = 0;
  else if (Index <= FTabIndex)
    ++FTabIndex;
  if (FMouseOverIndex >= Index) FMouseOverIndex = -1;  // the pointer is over another tab now
  AccessibleNotify(acItems);
  Redraw();
}

void TVyTransTabV3::DeleteTab(int Index) {
  const int n = FSL->Count();
  if (Index < 0 || Index >= n) return;
  TStringList lines;
  for (int i = 0; i < n; ++i)
    if (i != Index) lines.Add(FSL->Strings(i));
  FSL->SetText(lines.Text());
  if (static_cast<size_t>(Index) < FTabStates.size()) FTabStates.erase(FTabStates.begin() + Index);
  if (FMouseOverIndex >= Index) FMouseOverIndex = -1;
  AccessibleNotify(acItems);
  if (Index != FTabIndex) {
    if (Index < FTabIndex) --FTabIndex;
    Redraw();
    return;
  }
  // The selected tab went: the one in its place, else the nearest enabled.
  const int last = n - 2;
  int next = std::min(FTabIndex, last);
  if (next >= 0 && !TabEnabled(next)) {
    const int right = EnabledFrom(next, 1), left = EnabledFrom(next, -1);
    next = right >= 0 ? right : left >= 0 ? left : next;
  }
  FTabIndex = next;
  Invalidate();
  if (FTabIndex >= 0) AccessibleNotify(acSelection, FTabIndex);
  if (FPageChange) std::invoke(TNotifyEvent(FPageChange), this);
}

void TVyTransTabV3::MoveTab(int From, int To) {
  const int n = FSL->Count();
  if (From < 0 || From >= n || To < 0 || To >= n || From == To) return;
  std::vector<UnicodeString> lines;
  for (int i = 0; i < n; ++i) lines.push_back(FSL->Strings(i));
  if (FTabStates.size() < static_cast<size_t>(n)) FTabStates.resize(static_cast<size_t>(n));
  auto rotate = [&](auto& v) {
    if (From < To)
      std::rotate(v.begin() + From, v.begin() + From + 1, v.begin() + To + 1);
    else
      std::rotate(v.begin() + To, v.begin() + From, v.begin() + From + 1);
  };
  rotate(lines);
  rotate(FTabStates);
  TStringList moved;
  for (const UnicodeString& line : lines) moved.Add(line);
  FSL->SetText(moved.Text());
  if (FTabIndex == From)
    FTabIndex = To;
  else if (From < FTabIndex && FTabIndex <= To)
    --FTabIndex;
  else if (To <= FTabIndex && FTabIndex < From)
    ++FTabIndex;
  FMouseOverIndex = -1;
  AccessibleNotify(acItems);
  Redraw();
}

TVyTransTabV3::TTabState& TVyTransTabV3::StateFor(int index) {
  if (FTabStates.size() <= static_cast<size_t>(index)) FTabStates.resize(static_cast<size_t>(index) + 1);
  return FTabStates[static_cast<size_t>(index)];
}

bool TVyTransTabV3::TabEnabled(int Index) const {
  return Index < 0 || static_cast<size_t>(Index) >= FTabStates.size() || FTabStates[static_cast<size_t>(Index)].Enabled;
}

void TVyTransTabV3::SetTabEnabled(int Index, bool Value) {
  if (Index < 0 || Index >= FSL->Count() || TabEnabled(Index) == Value) return;
  StateFor(Index).Enabled = Value;
  Redraw();
}

UnicodeString TVyTransTabV3::TabHint(int Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= FTabStates.size()) return {};
  return FTabStates[static_cast<size_t>(Index)].Hint;
}

void TVyTransTabV3::SetTabHint(int Index, const UnicodeString& Value) {
  if (Index < 0 || Index >= FSL->Count()) return;
  StateFor(Index).Hint = Value;
  FTabHints = true;
  if (Index == FMouseOverIndex) ShowHintOf(Index);
}

void TVyTransTabV3::ShowHintOf(int index) {
  // A Hint the host gave the whole strip stays until a tab has one.
  if (FTabHints) SetHint(TabHint(index));
}

void TVyTransTabV3::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  Invalidate();
}

int TVyTransTabV3::EnabledFrom(int from, int step) const {
  for (int i = from; i >= 0 && i < FSL->Count(); i += step)
    if (TabEnabled(i)) return i;
  return -1;
}

void TVyTransTabV3::AnnounceCaptions(const TStringList& before) {
  if (before.Count() != FSL->Count()) AccessibleNotify(acItems);
  for (int i = 0; i < std::min(before.Count(), FSL->Count()); ++i)
    if (before.Strings(i) != FSL->Strings(i)) AccessibleNotify(acName, i);
}

void TVyTransTabV3::SetTabIndex(int Value) {
  const bool same = Value == FTabIndex;
  const int previous = FTabIndex;
  const int last = FSL->Count() - 1;
  if (Value > last)
    FTabIndex = last;
  else if (Value < 0)
    FTabIndex = 0;
  else
    FTabIndex = Value;
  Invalidate();
  if (FTabIndex != previous) {
    // Told before the handler runs, which may free the strip.
    if (previous >= 0 && previous <= last) AccessibleNotify(acSelectionRemove, previous);
    if (FTabIndex >= 0) {
      AccessibleNotify(acSelection, FTabIndex);
      if (Focused()) AccessibleNotify(acFocus, FTabIndex);
    }
  }
  if (!same && FPageChange) std::invoke(TNotifyEvent(FPageChange), this);
}

void TVyTransTabV3::SetImageList(TImageList* Value) {
  FImageList = Value;
  Invalidate();
}

void TVyTransTabV3::SetFontSel(std::unique_ptr<TFont> Value) {
  if (!Value) return;
  FFontSel = std::move(Value);
  Invalidate();
}

void TVyTransTabV3::SetFontUnsel(std::unique_ptr<TFont> Value) {
  if (!Value) return;
  FFontUnsel = std::move(Value);
  Invalidate();
}

void TVyTransTabV3::SetVerticalSpacing(int Value) {
  FVerticalSpacing = Value;
  Invalidate();
}

void TVyTransTabV3::SetTextIndent(int Value) {
  FTextIndent = Value;
  Invalidate();
}

void TVyTransTabV3::SetTextTopOffs(int Value) {
  FTextTopOffs = Value;
  Invalidate();
}

TRect TVyTransTabV3::TabRect(int index) const {
  const int n = FSL->Count();
  const int tabW = n > 0 ? Width() / n : 0;
  return {index * tabW, 0, (index + 1) * tabW, Height()};
}

int TVyTransTabV3::TabAt(int X) const {
  const int n = FSL->Count();
  const int tabW = n > 0 ? Width() / n : 0;
  // A strip narrower than its number of tabs has no tab under any point.
  if (tabW <= 0) return -1;
  return X / tabW;
}

void TVyTransTabV3::HandleMouseMove(TObject*, TShiftState, int X, int) {
  if (FSL->Count() == 0 || !Enabled()) return;
  const int index = TabAt(X);
  const bool changed = index != FMouseOverIndex;
  FMouseOverIndex = index;
  if (!changed) return;
  ShowHintOf(index);
  Redraw();
}

void TVyTransTabV3::HandleMouseLeave(TObject*) {
  FMouseOverIndex = -1;
  Redraw();
}

void TVyTransTabV3::HandleMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int) {
  if (!Enabled()) return;
  const int n = FSL->Count();
  // The last tab takes the remainder of the division, as it is drawn.
  const int index = n > 0 ? std::min(TabAt(X), n - 1) : -1;
  // Told before the selection follows; the handlers may free the strip.
  Guard alive(this);
  if (FTabClick) std::invoke(TTabEvent(FTabClick), this, index);
  if (!alive) return;
  if ((Shift & ssDouble) != 0 && FTabDblClick) {
    std::invoke(TTabEvent(FTabDblClick), this, index);
    if (!alive) return;
  }
  // A strip narrower than its number of tabs has nothing to click on; a
  // disabled tab is not selected. Every mouse button selects, and past the
  // last whole tab the index asked for is one past the end, which SetTabIndex
  // clamps (and reports as a change).
  if (n == 0 || Width() / n <= 0 || !TabEnabled(index)) return;
  SetTabIndex(TabAt(X));
}

void TVyTransTabV3::HandleKeyDown(TObject*, TKey& Key, TShiftState Shift) {
  // Keys with modifiers belong to the program (Alt+Left, Ctrl+Tab).
  if ((Shift & (ssShift | ssCtrl | ssAlt)) != 0) return;
  const int n = FSL->Count();
  if (n == 0 || !Enabled()) return;
  int target;
  // Disabled tabs are passed over; with none enabled that way the selection
  // stays.
  switch (Key) {
    case VK_LEFT: target = EnabledFrom(std::min(FTabIndex, n) - 1, -1); break;
    // A selection past the tabs (the list shrank under it) comes back to the
    // last one.
    case VK_RIGHT:
      target = FTabIndex >= n ? EnabledFrom(n - 1, -1) : EnabledFrom(std::max(FTabIndex, -1) + 1, 1);
      break;
    case VK_HOME: target = EnabledFrom(0, 1); break;
    case VK_END: target = EnabledFrom(n - 1, -1); break;
    default: return;
  }
  Key = 0;
  if (target < 0) return;
  // As a click on that tab: a tab already selected raises nothing.
  SetTabIndex(target);
}

void TVyTransTabV3::HandleFocusChange(TObject*) {
  const bool shown = FocusVisible();
  if (shown == FFocusShown) return;
  FFocusShown = shown;
  Redraw();
}

TAccessibleItem TVyTransTabV3::AccessibleItem(int index) const {
  TAccessibleItem item;
  item.Role = arPageTab;
  item.Name = FSL->Strings(index);
  item.Bounds = TabRect(index);
  item.States = asSelectable;
  if (!TabEnabled(index)) item.States = asDisabled;
  if (index == FTabIndex) item.States |= asSelected;
  if (CanFocus()) item.States |= asFocusable;
  if (index == FTabIndex && Focused()) item.States |= asFocused;
  item.HasPressAction = true;
  return item;
}

void TVyTransTabV3::AccessibleItemPress(int index) {
  if (!Enabled() || index < 0 || index >= FSL->Count() || !TabEnabled(index)) return;
  SetTabIndex(index);
}

void TVyTransTabV3::Paint() {
  TVyBaseControl::Paint();
  const PaintSurface surface = ChoosePaintSurface();
  TCanvas& C = *surface.Canvas;
  const int ox = surface.OX, oy = surface.OY;
  C.Brush().SetStyle(bsSolid);
  int w = 0;  // skin inset of the caption budget
  const int n = FSL->Count();
  if (n == 0) return;
  C.Brush().SetStyle(bsClear);
  const int tabW = Width() / n;
  const int images = FImageList ? FImageList->Count() : 0;

  for (int i = 0; i < n; ++i) {
    int base;
    if (i == FTabIndex) {
      C.Font().Assign(*FFontSel);
      base = 0;
    } else {
      C.Font().Assign(*FFontUnsel);
      base = 3;
    }
    const bool dim = !Enabled() || !TabEnabled(i);
    if (dim) C.Font().SetColor(FDisabledColor);
    // The underline marks only the tab under the pointer, whatever the font
    // asks; a disabled tab is never marked.
    const bool hot = i == FMouseOverIndex && !dim;
    TFontStyles style = C.Font().Style();
    if (hot)
      style.Include(fsUnderline);
    else
      style.Exclude(fsUnderline);
    C.Font().SetStyle(style);
    if (hot && images >= kHoverMinImages) base += 6;

    if (images >= kSkinMinImages) {
      // The last tab's right end reaches the strip's right edge, taking up the
      // remainder of the division.
      const int gap = i < n - 1 ? FVerticalSpacing : n * tabW - Width();
      FImageList->Draw(&C, ox + i * tabW, oy, base);
      FImageList->GetBitmap(base + 1, FBMP.get());
      const int xr = ox + (i + 1) * tabW - FBMP->Width() - gap;
      FImageList->Draw(&C, xr, oy, base + 2);
      w = FImageList->Width();
      const TRect middle{ox + i * tabW + FBMP->Width(), oy, xr, oy + FBMP->Height()};
      // A tab narrower than its two ends has no middle.
      if (middle.Width() > 0) C.StretchDraw(middle, *FBMP);
    }

    const UnicodeString& caption = FSL->Strings(i);
    UnicodeString s = caption;
    int k = static_cast<int>(caption.size());
    const int budget = tabW - FTextIndent - w;
    // Each shorter form is cut anew from the whole caption; the bare ".." is
    // as short as it gets, even when it does not fit either.
    while (C.TextWidth(s) > budget && k > 0) {
      --k;
      s = caption.substr(0, static_cast<size_t>(k)) + u"..";
    }
    const int tx = ox + i * tabW + FTextIndent, ty = oy + FTextTopOffs;
    DrawTextGP(C, s, static_cast<std::uint16_t>(std::abs(C.Font().Height())), static_cast<double>(tx),
               static_cast<double>(ty), C.Font().Color(), StringAlignmentNear, StringAlignmentNear, C.Font().Name(),
               FontStyleToGP(C.Font()));

    if (FFocusShown && i == FTabIndex) {
      // The focus mark: a dotted frame around the caption, in its colour, so
      // that it shows on the skin the caption was chosen for. It stays inside
      // the tab.
      const int right = std::min(tx + C.TextWidth(s) + 3, ox + (i + 1) * tabW);
      const TPen pen = C.Pen();
      C.Pen().SetStyle(psDot);
      C.Pen().SetColor(C.Font().Color());
      C.Rectangle(tx - 3, ty - 1, right, ty + C.TextHeight(s) + 1);
      C.Pen() = pen;  // the host's canvas keeps its pen
    }
  }
}

}  // namespace vy
