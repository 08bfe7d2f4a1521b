/*
 * Implements the labels, buttons, radio groups, pages and picture holders. Buttons and radio
 * groups put a Qt widget inside their own native widget and look it up again by type or name when
 * they need it, while labels and images paint on their canvas. Pages and their page control point
 * at each other, and TTabSheet::SetPageControl keeps both sides in step.
 */
#include "platform/StdCtrls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/internal/Painting.h"
#include "platform/internal/Controls.h"

namespace vy {
namespace {

// A toolkit widget that fills its control's widget.
template <class W>
W* FillingChild(TControl* control) {
  QWidget* host = NativeWidget(control);
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* w = new W(host);
  layout->addWidget(w);
  return w;
}

// The radio group's box and the button group that holds its items.
QGroupBox* GroupBox(const TControl* c) { return NativeWidget(const_cast<TControl*>(c))->findChild<QGroupBox*>(); }
QButtonGroup* ItemGroup(const TControl* c) {
  QGroupBox* box = GroupBox(c);
  return box ? box->findChild<QButtonGroup*>(QStringLiteral("items")) : nullptr;
}

}  // namespace

// --- TLabel -----------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TLabel::SetCaption(const UnicodeString& c) {
  FCaption = c;
  // Measures FCaption, so it has to follow the assignment.
  AdjustSize();
  Invalidate();
  // The caption is what assistive technologies read, unless a name was given.
  if (AccessibleName().empty()) AccessibleNotify(acName);
}

void TLabel::SetAutoSize(bool v) {
  FAutoSize = v;
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!FAutoSize) return;
  // The one-pixel bitmap only lends a canvas to measure on, so the size can be found outside of
  // painting.
  TBitmap scratch(1, 1);
  TCanvas& c = *scratch.Canvas();
  c.Font().Assign(FFont);
  SetBounds(Left(), Top(), c.TextWidth(FCaption), c.TextHeight(FCaption));
}

void TLabel::Paint() {
  TCanvas& c = *Canvas();
  c.Font().Assign(FFont);
  c.TextOut(0, 0, FCaption);
}

// --- TButton ----------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  auto* button = FillingChild<QPushButton>(this);
  // User clicks take the same virtual Click() as calls from the program, so an override sees both.
  QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetCaption(const UnicodeString& c) {
  FCaption = c;
  if (auto* b = NativeWidget(this)->findChild<QPushButton*>()) b->setText(ToQString(c));
}

// --- TRadioGroup ------------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner) {
  auto* box = FillingChild<QGroupBox>(this);
  // ItemsChanged adds its radio buttons to this layout through box->layout().
  new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  // ItemGroup finds the group by this name; the two strings must match.
  group->setObjectName(QStringLiteral("items"));
}

void TRadioGroup::SetCaption(const UnicodeString& c) {
  FCaption = c;
  if (QGroupBox* box = GroupBox(this)) box->setTitle(ToQString(c));
}

void TRadioGroup::ItemsChanged() {
  QGroupBox* box = GroupBox(this);
  QButtonGroup* group = ItemGroup(this);
  if (!box || !group) return;
  // Deleting a button also takes it out of the group and the layout. The checked item is lost with
  // it, so ItemIndex() is -1 after a rebuild until one is chosen again.
  for (QAbstractButton* b : group->buttons()) delete b;
  for (int i = 0; i < FItems.Count(); ++i) {
    auto* radio = new QRadioButton(ToQString(FItems.Strings(i)), box);
    // The item's index serves as its button id, which lets checkedId() answer ItemIndex()
    // directly.
    group->addButton(radio, i);
    box->layout()->addWidget(radio);
  }
}

int TRadioGroup::ItemIndex() const {
  QButtonGroup* group = ItemGroup(this);
  return group ? group->checkedId() : -1;
}

// An index without a button, -1 included, leaves the present choice as it is.
void TRadioGroup::SetItemIndex(int index) {
  if (QButtonGroup* group = ItemGroup(this))
    if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

// --- TTabSheet / TPageControl -----------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  // A page has the plain face colour of a dialog.
  QWidget* w = NativeWidget(this);
  // Qt paints the palette's Window colour behind a child widget only with this switched on.
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  w->setPalette(pal);
}

// Leaves the page control's list, which would otherwise keep a pointer to a dead page.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* pc) {
  // Also keeps a page from being listed twice in the same control.
  if (pc == FPageControl) return;
  if (FPageControl) {
    auto& v = FPageControl->FPages;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // No neighbour takes over: the control shows no page until SetActivePage is called.
    if (FPageControl->FActivePage == this) FPageControl->FActivePage = nullptr;
  }
  FPageControl = pc;
  if (!pc) return;
  pc->FPages.push_back(this);
  SetParent(pc);
  SetAlign(alClient);
  // SetActivePage turns away pages that have not joined, so a page joins hidden and is activated
  // afterwards.
  SetVisible(pc->FActivePage == this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& v = FPageControl->FPages;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A null page passes and hides all pages; a page of another control changes nothing.
  if (page && page->PageControl() != this) return;
  FActivePage = page;
  for (TTabSheet* p : FPages) p->SetVisible(p == page);
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)] : nullptr);
}

// --- TImage -----------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {}

TRect TImage::DestRect() const {
  const int pw = FPicture.Width(), ph = FPicture.Height();
  if (pw <= 0 || ph <= 0) return {};
  int w = pw, h = ph;
  // A 400x200 picture in a 100x100 control, proportional, scales by min(0.25, 0.5) to 100x50. With
  // Stretch set as well, small pictures are enlarged too, still in proportion.
  if (FStretch || (FProportional && (pw > Width() || ph > Height()))) {
    if (FProportional) {
      const double scale = std::min(static_cast<double>(Width()) / pw, static_cast<double>(Height()) / ph);
      // At least one pixel, so a 1000x1 picture scaled by 0.1 does not vanish.
      w = std::max(1, static_cast<int>(pw * scale));
      h = std::max(1, static_cast<int>(ph * scale));
    } else {
      w = Width();
      h = Height();
    }
  }
  int x = 0, y = 0;
  if (FCenter) {
    // Negative for a picture wider than the control: 300 in 100 gives -100, an equal overhang on
    // both sides.
    x = (Width() - w) / 2;
    y = (Height() - h) / 2;
  }
  return {x, y, x + w, y + h};
}

void TImage::Paint() {
  if (TGraphic* g = FPicture.Graphic()) Canvas()->StretchDraw(DestRect(), *g);
}

}  // namespace vy
