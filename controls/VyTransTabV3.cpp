#include "controls/VyTransTabV3.h"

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
  if (isSelected)
    SetTabIndex(FSL->Count() - 1);
  else
    Redraw();
}

void TVyTransTabV3::SetTabs(const TStringList& Value) {
  FSL->SetText(Value.Text());
  Invalidate();
}

void TVyTransTabV3::SetTabIndex(int Value) {
  const bool same = Value == FTabIndex;
  const int last = FSL->Count() - 1;
  if (Value > last)
    FTabIndex = last;
  else if (Value < 0)
    FTabIndex = 0;
  else
    FTabIndex = Value;
  Invalidate();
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
    DrawTextGP(C, s, static_cast<std::uint16_t>(std::abs(C.Font().Height())),
               static_cast<double>(ox + i * tabW + FTextIndent), static_cast<double>(oy + FTextTopOffs),
               C.Font().Color(), StringAlignmentNear, StringAlignmentNear, C.Font().Name(), FontStyleToGP(C.Font()));
  }
}

}  // namespace vy
