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
  Invalidate();
  AnnounceCaptions(before);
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
  if (changed) Redraw();
}

void TVyTransTabV3::HandleMouseLeave(TObject*) {
  FMouseOverIndex = -1;
  Redraw();
}

void TVyTransTabV3::HandleMouseDown(TObject*, TMouseButton, TShiftState, int X, int) {
  if (FSL->Count() == 0 || !Enabled()) return;
  // A strip narrower than its number of tabs has nothing to click on.
  if (Width() / FSL->Count() <= 0) return;
  SetTabIndex(TabAt(X));
}

void TVyTransTabV3::HandleKeyDown(TObject*, TKey& Key, TShiftState Shift) {
  // Keys with modifiers belong to the program (Alt+Left, Ctrl+Tab).
  if ((Shift & (ssShift | ssCtrl | ssAlt)) != 0) return;
  const int n = FSL->Count();
  if (n == 0 || !Enabled()) return;
  int target;
  switch (Key) {
    case VK_LEFT: target = FTabIndex - 1; break;
    case VK_RIGHT: target = FTabIndex + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    default: return;
  }
  Key = 0;
  // As a click on that tab: a tab already selected raises nothing.
  SetTabIndex(std::clamp(target, 0, n - 1));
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
  if (index == FTabIndex) item.States |= asSelected;
  if (CanFocus()) item.States |= asFocusable;
  if (index == FTabIndex && Focused()) item.States |= asFocused;
  item.HasPressAction = true;
  return item;
}

void TVyTransTabV3::AccessibleItemPress(int index) {
  if (!Enabled() || index < 0 || index >= FSL->Count()) return;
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
    // The underline marks only the tab under the pointer, whatever the font asks.
    TFontStyles style = C.Font().Style();
    if (i == FMouseOverIndex)
      style.Include(fsUnderline);
    else
      style.Exclude(fsUnderline);
    C.Font().SetStyle(style);
    if (i == FMouseOverIndex && images >= kHoverMinImages) base += 6;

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
