// The main window: a borderless window shown as a layered image that it
// composes itself, with the tab strip and the rollover strip painted into it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/VyRollover.h"
#include "controls/VyTransTabV3.h"
#include "platform/Action.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "platform/StdCtrls.h"
#include "platform/Timer.h"
#include "skins/LayerSkin.h"

namespace vy {

// The skin the program's windows take their look from: the one the program
// was started with, else the built-in one in its resources (:/vy/skin.json).
const TSkin& ProgramSkin();
void SetProgramSkin(const TSkin& skin);
// What the windows miss in `skin` (the tab strip "pages", the button strip
// "window" with two buttons in all three states, the pictures "logo" and
// "portrait"), one line each; empty when it has all of it.
std::vector<std::string> ProgramSkinProblems(const TSkin& skin);

// One translucent ellipse of the back image: its colour, alpha and box.
struct BackEllipse {
  TColor Color;
  std::uint8_t Alpha;
  int X, Y, Width, Height;
};

class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // Components, owned by the window.
  TImage* Image1;
  TImageList* ImageListTransTab2;
  TVyTransTabV3* VyTransTabV21;
  TImageList* ImageList2;
  TImageList* ImageList1;
  TVyRollover* VyRollover1;
  TActionList* ActionList1;
  TAction* act_close;
  TTimer* Heartbeat;
  TImageList* ImageList3;

  // Places the content window over this one.
  void Posi2();

  // Handlers bound by the window definition.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormGetSiteInfo(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos,
                       bool& CanDock);
  void HeartbeatTimer(TObject* Sender);
  void VyTransTabV21NeedsRepaint(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void VyTransTabV21PageChange(TObject* Sender);
  void act_closeExecute(TObject* Sender);
  // Keys of the program, seen first by both windows: Ctrl+Tab and
  // Ctrl+Shift+Tab (or Ctrl+Page Down and Up) switch tabs, Alt+Left goes back
  // as the back arrow does, Ctrl+W or Alt+F4 close, Alt+F7 and Alt+F8 move
  // and size the main window, Tab and Shift+Tab go round the controls of
  // both windows. `Sender` is the window the key was pressed in.
  void FormKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);

  // Takes the tab strip, the buttons and the logo from `skin`, which has all
  // the windows need (ProgramSkinProblems), and shows them at the next
  // heartbeat.
  void ApplySkin(const TSkin& skin);

  // Rebuilds the back image from scratch in the buffer that is not shown.
  void PrepareBackImage();
  // Drops the drawn sheet, ellipses and logo, so that the next rebuild draws
  // them anew.
  void ForgetBackground();
  // The five ellipses for a tab, bottom first, in a window `width` wide.
  static std::array<BackEllipse, 5> Ellipses(int tabIndex, int width);
  static TColor TabColor(int Role, int tabIndex);

  // State, readable for checks.
  TBitmap* BackImage() const { return FBackImage; }
  TBitmap* BackBuffer1() const { return FBackBuffer1.get(); }
  TBitmap* BackBuffer2() const { return FBackBuffer2.get(); }
  bool NeedsRepaint() const { return FNeedsrepaint; }
  bool IsInPrep() const { return FisInPrep; }

protected:
  // After each move of the window: the content window follows.
  void Move() override;

private:
  // What the sheet, the ellipses and the logo are drawn from.
  struct BackgroundKey {
    int TabIndex = -1;
    int Width = 0;
    int Height = 0;
    TGraphic* Logo = nullptr;
    double Scale = 1;  // the screen's density, which new bitmaps take
    friend bool operator==(const BackgroundKey&, const BackgroundKey&) = default;
  };
  void ComposeBackground(const BackgroundKey& key);

  void ApplyTabSkin(const TSkin::TTabStripPart& tabs);
  void ApplyButtonSkin(const TSkin::TButtonStripPart& buttons);

  TColor TabColor(int Role) const { return TabColor(Role, VyTransTabV21->TabIndex()); }
  // What the back arrow does: the previous tab, stopping at the first.
  void GoBack();
  // The tab `step` tabs on, round past either end.
  void StepTab(int step);
  // The focus to the next (or previous) control, from the last control of
  // one window on to the first of the other.
  void CycleFocus(TForm* from, bool forward);

  TBitmap* FBackImage = nullptr;  // FBackBuffer1 or FBackBuffer2: the image composed last
  std::unique_ptr<TBitmap> FBackBuffer1;
  std::unique_ptr<TBitmap> FBackBuffer2;
  // The sheet, the ellipses and the logo for FBackgroundKey; null until the
  // first rebuild, drawn anew at the next one after ForgetBackground.
  std::unique_ptr<TBitmap> FBackground;
  BackgroundKey FBackgroundKey;
  bool FBackgroundForgotten = false;
  TColor FSheetColor = 0;
  int FAlphaValue = 0;
  bool FisInPrep = false;
  bool FNeedsrepaint = false;
};

// The main window; null until the program has created it.
extern TForm1* Form1;

}  // namespace vy
