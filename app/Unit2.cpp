/*
 * Builds a borderless window of three pages and leaves its control to the main window: Form1 picks
 * the page, sets position and size, handles the keys and starts the closing. The handlers here
 * that need Form1 do nothing while it is null. Form1 in turn reaches into PageControl1 and removes
 * the close handler set here, so a change to either must be checked in both windows.
 */
#include "Unit2.h"

#include "Unit1.h"
#include "platform/Win32.h"

namespace vy {

namespace {
// Must stay the same name that ProgramSkinProblems checks, or a skin could pass the check and
// still bring no portrait.
constexpr char kPortraitPicture[] = "portrait";
}  // namespace

TForm2* Form2 = nullptr;

namespace {
using namespace std::placeholders;

template <class C>
C* Make(TComponent* owner, const char* name) {
  auto* c = new C(owner);
  c->SetName(name);
  return c;
}

}  // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
  SetName("Form2");
  PageControl1 = Make<TPageControl>(this, "PageControl1");
  TabSheet1 = Make<TTabSheet>(this, "TabSheet1");
  Label1 = Make<TLabel>(this, "Label1");
  Label2 = Make<TLabel>(this, "Label2");
  Label3 = Make<TLabel>(this, "Label3");
  Button1 = Make<TButton>(this, "Button1");
  TabSheet2 = Make<TTabSheet>(this, "TabSheet2");
  RadioGroup1 = Make<TRadioGroup>(this, "RadioGroup1");
  TabSheet3 = Make<TTabSheet>(this, "TabSheet3");
  Image1 = Make<TImage>(this, "Image1");

  SetBorderStyle(bsNone);
  SetBounds(0, 0, 351, 267);
  SetCaption(u"Form2");
  SetColor(0x00FFFF80);
  SetTransparentColor(true);
  // Has to equal the window's own colour above: pixels of this value are left out, so the main
  // window shows through around the controls.
  SetTransparentColorValue(0x00FFFF80);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-11);
  FontChanged();
  SetAlignWithMargins(true);
  SetMargins({30, 30, 30, 30});
  SetOnCloseQuery(std::bind(&TForm2::FormCloseQuery, this, _1, _2));
  SetOnCreate(std::bind(&TForm2::FormCreate, this, _1));
  SetOnResize(std::bind(&TForm2::FormResize, this, _1));
  SetOnShow(std::bind(&TForm2::FormShow, this, _1));

  PageControl1->SetParent(this);
  PageControl1->SetBounds(0, 0, 351, 267);
  PageControl1->SetAlign(alClient);

  // Form1 selects pages by number, so this order must match its tab strip: tab index 1, "Seite 2",
  // shows TabSheet2.
  for (TTabSheet* sheet : {TabSheet1, TabSheet2, TabSheet3}) sheet->SetPageControl(PageControl1);
  TabSheet1->SetCaption(u"TabSheet1");
  TabSheet1->SetTabVisible(false);
  TabSheet2->SetCaption(u"TabSheet2");
  TabSheet2->SetTabVisible(false);
  TabSheet3->SetCaption(u"TabSheet3");
  TabSheet3->SetTabVisible(false);
  PageControl1->SetActivePage(TabSheet1);

  Label1->SetParent(TabSheet1);
  Label1->SetBounds(16, 16, 102, 13);
  Label1->SetCaption(u"Seite 1 zum schließen");
  Label2->SetParent(TabSheet1);
  Label2->SetBounds(16, 66, 238, 13);
  Label2->SetCaption(u"Pfeil um Tabsheet einTabsheet zurück zu schalten");
  Label3->SetParent(TabSheet1);
  Label3->SetBounds(16, 85, 103, 13);
  Label3->SetCaption(u"Kreis um zu schließem");
  Button1->SetParent(TabSheet1);
  Button1->SetBounds(16, 35, 75, 25);
  Button1->SetCaption(u"Close");
  Button1->SetOnClick(std::bind(&TForm2::Button1Click, this, _1));

  RadioGroup1->SetParent(TabSheet2);
  RadioGroup1->SetBounds(3, 3, 185, 105);
  RadioGroup1->SetCaption(u"RadioGroup1");
  RadioGroup1->Items().SetText(u"sad\nert\nsdf");
  RadioGroup1->ItemsChanged();

  Image1->SetParent(TabSheet3);
  Image1->SetBounds(0, 0, 343, 257);
  Image1->SetAlign(alClient);
  Image1->SetCenter(true);
  Image1->SetProportional(true);
  Image1->SetStretch(false);
  Image1->Picture().SetGraphic(ProgramSkin().Picture(kPortraitPicture));

  // Keyboard and assistive technologies.
  SetKeyPreview(true);
  SetOnKeyDown(std::bind(&TForm2::FormKeyDown, this, _1, _2, _3));
  SetAccessibleName(u"Seiteninhalt");

  SetVisibleOnCreate(true);
  // Comes last because FormCreate already uses PageControl1 and TabSheet1.
  DoCreate();
}

TForm2::~TForm2() {
  DoDestroy();
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::ApplySkin(const TSkin& skin) {
  Image1->Picture().SetGraphic(skin.Picture(kPortraitPicture));
  Image1->Invalidate();
}

void TForm2::FormCreate(TObject*) { PageControl1->SetActivePage(TabSheet1); }

void TForm2::FormShow(TObject*) {
  // Replaces the size set in the constructor: over a main window of 653 x 421 this one becomes 493
  // x 341.
  if (Form1) Form1->Posi2();
}

void TForm2::FormResize(TObject*) { ApplyRoundRegion(); }

void TForm2::ApplyRoundRegion() {
  // Insets the outline by 3 on each side; the corner ellipse of 40 x 40 gives a radius of 20. At
  // 493 x 341 the box runs from (3, 3) to (490, 338).
  HRGN region = CreateRoundRectRgn(3, 3, Width() - 3, Height() - 3, 40, 40);
  // From here on the region belongs to the window.
  SetWindowRgn(Handle(), region, true);
  Invalidate();
}

void TForm2::FormCloseQuery(TObject*, bool& CanClose) {
  // Closed only together with the main window.
  CanClose = false;
}

void TForm2::Button1Click(TObject*) {
  // Form1's close query lifts the refusal above and closes this window too.
  if (Form1) Form1->Close();
}

void TForm2::FormKeyDown(TObject*, TKey& Key, TShiftState Shift) {
  // Passing this window as sender lets Tab move the focus on from here.
  if (Form1) Form1->FormKeyDown(this, Key, Shift);
}

}  // namespace vy
