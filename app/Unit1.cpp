#include "Unit1.h"

#include "Unit2.h"
#include "controls/VYGDI.h"
#include "platform/Picture.h"
#include "platform/Win32.h"

namespace vy {

TForm1* Form1 = nullptr;

namespace {
using namespace std::placeholders;

// The elements of a skin the windows take.
constexpr char kTabStrip[] = "pages";
constexpr char kButtonStrip[] = "window";
constexpr char kLogo[] = "logo";
constexpr char kPortrait[] = "portrait";
constexpr int kButtons = 2;  // the back arrow and the close circle

// The built-in skin: a folder in the program's resources (app/CMakeLists.txt).
constexpr char kBuiltInSkin[] = ":/vy";

std::unique_ptr<TSkin>& ProgramSkinSlot() {
  static std::unique_ptr<TSkin> skin;
  return skin;
}

TImageList* NewList(TComponent* owner, const char* name) {
  auto* list = new TImageList(owner);
  list->SetName(name);
  list->SetColorDepth(cd32Bit);
  return list;
}

// Refills `list` from a strip of w x h images; the skin has been checked to
// hold a whole number of them.
void FillList(TImageList* list, int w, int h, const TBitmap& strip) {
  // A new size empties the list, the same size keeps what it holds.
  list->Clear();
  list->SetSize(w, h);
  list->AddStrip(strip);
}

std::unique_ptr<TSkin::TTabStripPart> TabsOf(const TSkin& skin) {
  auto tabs = skin.TabStrip(kTabStrip);
  if (!tabs) throw EImageError("the skin has no tab strip \"" + std::string(kTabStrip) + "\"");
  return tabs;
}

std::unique_ptr<TSkin::TButtonStripPart> ButtonsOf(const TSkin& skin) {
  auto buttons = skin.ButtonStrip(kButtonStrip);
  if (!buttons) throw EImageError("the skin has no button strip \"" + std::string(kButtonStrip) + "\"");
  return buttons;
}

}  // namespace

const TSkin& ProgramSkin() {
  std::unique_ptr<TSkin>& skin = ProgramSkinSlot();
  if (!skin) skin = std::make_unique<TSkin>(TSkin::Load(kBuiltInSkin));
  return *skin;
}

void SetProgramSkin(const TSkin& skin) { ProgramSkinSlot() = std::make_unique<TSkin>(skin); }

std::vector<std::string> ProgramSkinProblems(const TSkin& skin) {
  if (!skin.Loaded()) return skin.Problems();
  std::vector<std::string> problems;
  if (!skin.TabStrip(kTabStrip)) problems.push_back("the skin has no tab strip \"" + std::string(kTabStrip) + "\"");
  const auto buttons = skin.ButtonStrip(kButtonStrip);
  if (!buttons || !buttons->High || !buttons->Click || buttons->Normal->Width() != kButtons * buttons->ButtonWidth ||
      buttons->High->Width() != buttons->Normal->Width() || buttons->Click->Width() != buttons->Normal->Width())
    problems.push_back("the skin has no button strip \"" + std::string(kButtonStrip) + "\" of " +
                       std::to_string(kButtons) + " buttons with normal, hover and pressed pictures");
  for (const char* picture : {kLogo, kPortrait})
    if (!skin.Picture(picture)) problems.push_back("the skin has no picture \"" + std::string(picture) + "\"");
  return problems;
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetName("Form1");
  const TSkin& skin = ProgramSkin();
  const auto tabSkin = TabsOf(skin);
  const auto buttonSkin = ButtonsOf(skin);
  // Components in their creation order.
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  VyTransTabV21 = new TVyTransTabV3(this);
  VyTransTabV21->SetName("VyTransTabV21");
  VyRollover1 = new TVyRollover(this);
  VyRollover1->SetName("VyRollover1");
  ImageListTransTab2 = NewList(this, "ImageListTransTab2");
  ImageList2 = NewList(this, "ImageList2");
  ImageList1 = NewList(this, "ImageList1");
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  act_close = new TAction(this);
  act_close->SetName("act_close");
  act_close->SetActionList(ActionList1);
  act_close->SetCaption(u"act_close");
  act_close->SetOnExecute(std::bind(&TForm1::act_closeExecute, this, _1));
  Heartbeat = new TTimer(this);
  Heartbeat->SetName("Heartbeat");
  ImageList3 = NewList(this, "ImageList3");

  // The window's own values.
  SetBorderStyle(bsNone);
  SetBounds(0, 0, 653, 421);
  SetCaption(u"Form1");
  SetColor(clWhite);
  SetDoubleBuffered(true);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-11);
  FontChanged();
  // Small enough to size down a good deal, large enough that the content
  // window (160 x 80 smaller) keeps a usable size.
  SetMinSize(240, 160);
  SetOnCloseQuery(std::bind(&TForm1::FormCloseQuery, this, _1, _2));
  SetOnCreate(std::bind(&TForm1::FormCreate, this, _1));
  SetOnDestroy(std::bind(&TForm1::FormDestroy, this, _1));
  SetOnGetSiteInfo(std::bind(&TForm1::FormGetSiteInfo, this, _1, _2, _3, _4, _5));
  SetOnMouseDown(std::bind(&TForm1::FormMouseDown, this, _1, _2, _3, _4, _5));
  SetOnPaint(std::bind(&TForm1::FormPaint, this, _1));
  SetOnResize(std::bind(&TForm1::FormResize, this, _1));
  SetOnShow(std::bind(&TForm1::FormShow, this, _1));

  Image1->SetParent(this);
  Image1->SetBounds(248, 160, 105, 105);
  Image1->Picture().SetGraphic(skin.Picture(kLogo));

  VyTransTabV21->SetParent(this);
  VyTransTabV21->SetAlignWithMargins(true);
  VyTransTabV21->SetMargins({0, 0, 96, 0});
  VyTransTabV21->SetBounds(0, 0, 557, 29);
  VyTransTabV21->SetAlign(alTop);
  TStringList tabs{u"Seite 1", u"Seite 2", u"Seite 3"};
  VyTransTabV21->SetTabs(tabs);
  VyTransTabV21->SetTabIndex(0);
  ApplyTabSkin(*tabSkin);
  VyTransTabV21->SetOnNeedsRepaint(std::bind(&TForm1::VyTransTabV21NeedsRepaint, this, _1));
  VyTransTabV21->SetOnPageChange(std::bind(&TForm1::VyTransTabV21PageChange, this, _1));

  VyRollover1->SetParent(this);
  VyRollover1->SetBounds(553, -4, 96, 48);
  VyRollover1->SetAnchors({akTop, akRight});
  VyRollover1->SetAction(act_close);
  ApplyButtonSkin(*buttonSkin);
  VyRollover1->SetHorizontal(true);
  VyRollover1->SetOrientation(orCenter);
  VyRollover1->SetOnNeedsRepaint(std::bind(&TForm1::VyTransTabV21NeedsRepaint, this, _1));

  Heartbeat->SetInterval(20);
  Heartbeat->SetEnabled(true);
  Heartbeat->SetOnTimer(std::bind(&TForm1::HeartbeatTimer, this, _1));

  // Keyboard and assistive technologies. The title stays "Form1", as the
  // window definition has it; a screen reader announces what the window is
  // and how to use it from the keyboard instead.
  SetKeyPreview(true);
  SetOnKeyDown(std::bind(&TForm1::FormKeyDown, this, _1, _2, _3));
  SetAccessibleName(u"Vy-Demo");
  SetAccessibleDescription(u"Strg+Tab: nächste Seite, Alt+Pfeil links: zurück, Strg+W: schließen");
  VyTransTabV21->SetAccessibleName(u"Seiten");
  VyRollover1->SetAccessibleNames(TStringList{u"Zurück", u"Schließen"});

  DoCreate();
}

TForm1::~TForm1() {
  DoDestroy();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::ApplyTabSkin(const TSkin::TTabStripPart& tabs) {
  FillList(ImageListTransTab2, tabs.PieceWidth, tabs.PieceHeight, *tabs.Pieces);
  VyTransTabV21->SetImageList(ImageListTransTab2);
  VyTransTabV21->FontSel().Assign(tabs.FontSel);
  VyTransTabV21->FontUnsel().Assign(tabs.FontUnsel);
  VyTransTabV21->SetVerticalSpacing(tabs.VerticalSpacing);
  VyTransTabV21->SetTextIndent(tabs.TextIndent);
  VyTransTabV21->SetTextTopOffs(tabs.TextTopOffs);
}

void TForm1::ApplyButtonSkin(const TSkin::TButtonStripPart& buttons) {
  // Filled before they are handed over: the control takes the image count
  // from its lists when they are set.
  FillList(ImageList1, buttons.ButtonWidth, buttons.ButtonHeight, *buttons.Normal);
  FillList(ImageList2, buttons.ButtonWidth, buttons.ButtonHeight, *buttons.High);
  FillList(ImageList3, buttons.ButtonWidth, buttons.ButtonHeight, *buttons.Click);
  VyRollover1->SetImageList(ImageList1);
  VyRollover1->SetImageListHigh(ImageList2);
  VyRollover1->SetImageListClick(ImageList3);
  VyRollover1->SetSizePercentUnselected(buttons.SizePercentUnselected);
  VyRollover1->SetIncrement(buttons.Increment);
  VyRollover1->SetTimerintervall(buttons.Timerintervall);
  if (!buttons.Hints.empty() || VyRollover1->Hints().Count() > 0) {
    TStringList hints;
    for (const UnicodeString& hint : buttons.Hints) hints.Add(hint);
    VyRollover1->SetHints(hints);
  }
}

void TForm1::ApplySkin(const TSkin& skin) {
  const auto tabs = TabsOf(skin);
  const auto buttons = ButtonsOf(skin);
  ApplyTabSkin(*tabs);
  ApplyButtonSkin(*buttons);
  Image1->Picture().SetGraphic(skin.Picture(kLogo));
  // The content window hangs below the tabs, whose height may have changed.
  Posi2();
  ForgetBackground();
  FNeedsrepaint = true;
}

void TForm1::FormCreate(TObject*) {
  FBackBuffer1 = std::make_unique<TBitmap>();
  FBackBuffer1->SetWidth(Width());
  FBackBuffer1->SetHeight(Height());
  FBackBuffer2 = std::make_unique<TBitmap>();
  FBackBuffer2->SetWidth(Width());
  FBackBuffer2->SetHeight(Height());
  FBackImage = FBackBuffer1.get();
  FSheetColor = 0;
  FAlphaValue = 1;
  PrepareBackImage();
}

void TForm1::FormDestroy(TObject*) {
  // The controls still point at the last back image; they are freed right
  // after this and draw nothing more.
  FBackImage = nullptr;
  FBackBuffer1.reset();
  FBackBuffer2.reset();
  FBackground.reset();
}

TColor TForm1::TabColor(int Role, int tabIndex) {
  static constexpr TColor kColors[3][3] = {
      // tab 0       tab 1       tab 2
      {0x000000FF, 0x0000FF00, 0x00FF0000},  // ellipse 1: red, lime, blue
      {0x00C0C0C0, 0x00808080, 0x00000080},  // ellipses 2 and 3: silver, grey, maroon
      {0x00FFFFFF, 0x0000FFFF, 0x00FFFF00},  // ellipse 5: white, yellow, aqua
  };
  if (Role < 1 || Role > 3) return clBlack;
  // The strip keeps its index within its three tabs; anything else looks
  // like the first tab.
  const int tab = tabIndex >= 0 && tabIndex <= 2 ? tabIndex : 0;
  return kColors[Role - 1][tab];
}

std::array<BackEllipse, 5> TForm1::Ellipses(int tabIndex, int width) {
  return {{
      {TabColor(1, tabIndex), 255, 0, 0, 200, 200},
      {TabColor(2, tabIndex), 128, 150, 150, 200, 200},
      {TabColor(2, tabIndex), 200, 350, 350, 200, 200},
      {0x0000FFFF, 100, 0, 100, 700, 500},
      {TabColor(3, tabIndex), 100, width - 200, -100, 700, 500},
  }};
}

void TForm1::PrepareBackImage() {
  if (!FBackBuffer1 || !FBackBuffer2 || FisInPrep) return;
  FisInPrep = true;
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clear{FisInPrep};

  // The buffer that is not shown takes the new picture; its storage is
  // reused. The sheet, the ellipses and the logo depend only on the tab and
  // the window's size: they are drawn once for each and copied from then on,
  // which gives the same pixels as drawing them anew.
  std::unique_ptr<TBitmap>& slot = FBackImage == FBackBuffer1.get() ? FBackBuffer2 : FBackBuffer1;
  const BackgroundKey key{VyTransTabV21->TabIndex(), Width(), Height(), Image1->Picture().Graphic(), DeviceScale()};
  if (!FBackground || FBackgroundForgotten || !(FBackgroundKey == key)) {
    ComposeBackground(key);
    FBackgroundKey = key;
    FBackgroundForgotten = false;
  }
  slot->Assign(*FBackground);
  FBackImage = slot.get();

  // Each assignment paints the control into the new image; the two redraws
  // after them paint each control once more, so whatever a control blends
  // onto the image is blended twice. That is the look of the window.
  VyTransTabV21->SetPaintToBMP(FBackImage);
  VyRollover1->SetPaintToBMP(FBackImage);
  VyRollover1->Redraw();
  VyTransTabV21->Redraw();
}

void TForm1::ComposeBackground(const BackgroundKey& key) {
  // The same bitmap each time, made new at its size (its storage serves
  // again while the window is sized).
  if (!FBackground) FBackground = std::make_unique<TBitmap>();
  TBitmap* background = FBackground.get();
  background->SetSize(0, 0);
  background->SetScale(key.Scale);
  background->SetWidth(key.Width);
  background->SetHeight(key.Height);
  TCanvas& canvas = *background->Canvas();
  canvas.Brush().SetColor(FSheetColor);
  canvas.FillRect(Rect(0, 0, background->Width(), background->Height()));
  {
    auto graphics = CreateGPGraphics(canvas);
    for (const BackEllipse& e : Ellipses(key.TabIndex, key.Width)) {
      auto brush = CreateGPSolidBrush(e.Color, e.Alpha);
      graphics->FillEllipse(brush.get(), e.X, e.Y, e.Width, e.Height);
    }
  }
  if (key.Logo) canvas.StretchDraw(Rect(10, 10, 80, 80), *key.Logo);
}

void TForm1::ForgetBackground() { FBackgroundForgotten = true; }

void TForm1::FormPaint(TObject*) {
  if (!FBackImage) return;
  PrepareBackImage();
  HDC screen = GetDC(nullptr);
  struct Release {
    HDC dc;
    ~Release() { ReleaseDC(nullptr, dc); }
  } release{screen};
  SIZE size{Width(), Height()};
  TPoint source{0, 0};
  TPoint dest{BoundsRect().Left, BoundsRect().Top};
  const std::int32_t styles = GetWindowLongA(Handle(), GWL_EXSTYLE);
  if ((static_cast<std::uint32_t>(styles) & WS_EX_LAYERED) == 0)
    SetWindowLongW(Handle(), GWL_EXSTYLE, static_cast<std::int32_t>(static_cast<std::uint32_t>(styles) | WS_EX_LAYERED));
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.BlendFlags = 0;
  // 254, not 255: even opaque pixels let a trace of the desktop through.
  blend.SourceConstantAlpha = static_cast<std::uint8_t>(255 - (FAlphaValue & 0xFF));
  blend.AlphaFormat = AC_SRC_ALPHA;
  UpdateLayeredWindow(Handle(), screen, &dest, &size, FBackImage->Canvas()->Handle(), &source, FSheetColor, &blend,
                      ULW_ALPHA);
}

void TForm1::HeartbeatTimer(TObject*) {
  if (!FNeedsrepaint) return;
  Paint();
  // Cleared after the paint, so the requests the controls raise while they
  // draw into the new image do not bring another one.
  FNeedsrepaint = false;
}

void TForm1::VyTransTabV21NeedsRepaint(TObject*) { FNeedsrepaint = true; }

void TForm1::FormResize(TObject*) {
  Posi2();
  Paint();
}

void TForm1::Posi2() {
  if (!Form2) return;
  Form2->SetLeft(Left() + 40);
  Form2->SetTop(Top() + ImageListTransTab2->Height() - 3);
  Form2->SetHeight(Height() - 80);
  Form2->SetWidth(Width() - 160);
  if (Form2->Visible()) Form2->BringToFront();
}

void TForm1::Move() {
  if (Form2) Posi2();
}

void TForm1::FormGetSiteInfo(TObject*, TControl*, TRect&, TPoint, bool&) { Posi2(); }

void TForm1::FormShow(TObject*) {
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  SetDoubleBuffered(true);
}

void TForm1::FormCloseQuery(TObject*, bool&) {
  if (!Form2) return;
  // The content window refuses to close by itself; lift that, then close it.
  Form2->SetOnCloseQuery(nullptr);
  Form2->Close();
}

void TForm1::FormMouseDown(TObject*, TMouseButton, TShiftState, int X, int) {
  ReleaseCapture();
  if (X > Width() - 30)
    SendMessageW(Handle(), WM_SYSCOMMAND, 0xF008, -1);  // size from the bottom-right corner
  else
    SendMessageW(Handle(), WM_SYSCOMMAND, 0xF011, 0);  // move
}

void TForm1::VyTransTabV21PageChange(TObject*) {
  if (Form2) Form2->PageControl1->SetActivePageIndex(VyTransTabV21->TabIndex());
  // A new selection reaches the screen only through the next heartbeat.
  FNeedsrepaint = true;
}

void TForm1::act_closeExecute(TObject* Sender) {
  auto* action = dynamic_cast<TBasicAction*>(Sender);
  if (!action || action->ActionComponent() != VyRollover1) return;
  switch (VyRollover1->Index()) {
    case 0:  // back arrow
      GoBack();
      break;
    case 1:  // close circle
      Close();
      break;
    default:
      break;
  }
}

void TForm1::GoBack() {
  // The tab strip keeps the index at 0 or above.
  VyTransTabV21->SetTabIndex(VyTransTabV21->TabIndex() - 1);
}

void TForm1::StepTab(int step) {
  const int n = VyTransTabV21->Tabs().Count();
  if (n == 0) return;
  VyTransTabV21->SetTabIndex(((VyTransTabV21->TabIndex() + step) % n + n) % n);
}

void TForm1::CycleFocus(TForm* from, bool forward) {
  if (from->FocusNextControl(forward)) return;
  TForm* other = from == this ? static_cast<TForm*>(Form2) : this;
  // A page without controls (the portrait) is passed over.
  if (other && other->Visible() && other->FocusFirstControl(forward)) return;
  from->FocusFirstControl(forward);
}

void TForm1::FormKeyDown(TObject* Sender, TKey& Key, TShiftState Shift) {
  const TShiftState mods = Shift & (ssShift | ssCtrl | ssAlt);
  auto* from = dynamic_cast<TForm*>(Sender);
  if (!from) from = this;
  if (Key == VK_TAB && (mods == ssCtrl || mods == (ssCtrl | ssShift))) {
    Key = 0;
    StepTab(mods & ssShift ? -1 : 1);
  } else if ((Key == VK_NEXT || Key == VK_PRIOR) && mods == ssCtrl) {
    const int step = Key == VK_NEXT ? 1 : -1;
    Key = 0;
    StepTab(step);
  } else if (Key == VK_TAB && (mods == 0 || mods == ssShift)) {
    Key = 0;
    CycleFocus(from, mods == 0);
  } else if (Key == VK_LEFT && mods == ssAlt) {
    Key = 0;
    GoBack();
  } else if ((Key == 'W' && mods == ssCtrl) || (Key == VK_F4 && mods == ssAlt)) {
    // Alt+F4 reaches the program only where no window manager takes it.
    Key = 0;
    Close();
  } else if ((Key == VK_F7 || Key == VK_F8) && mods == ssAlt) {
    const std::uintptr_t command = Key == VK_F7 ? SC_MOVE : SC_SIZE;
    Key = 0;
    SendMessageW(Handle(), WM_SYSCOMMAND, command, 0);
  }
}

}  // namespace vy
