// Top-level windows and the application object.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Export.h"
#include "platform/Font.h"

namespace vy {

enum TBorderStyle { bsNone, bsSingle, bsSizeable };
enum TPosition { poDesigned, poDefaultPosOnly };

using TGetSiteInfoEvent = std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                             TPoint MousePos, bool& CanDock)>;

class VY_API TForm : public TWinControl {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  const UnicodeString& Caption() const { return FCaption; }
  void SetCaption(const UnicodeString& caption);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool v) { FDoubleBuffered = v; }
  // Pixels of exactly TransparentColorValue are see-through, the window's own
  // background included, while TransparentColor is on.
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool on);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor color);
  TFont& Font() { return FFont; }
  // Applies the font's attributes to the window and its children.
  void FontChanged();

  // Position and outer size on the screen; the window has no frame, so its
  // client area is the whole window.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // With poDefaultPosOnly (the default) the window system chooses where the
  // window first appears; the stored Left and Top apply from then on.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition p) { FPosition = p; }
  // Limits of the window's size. The window system is told them, and they
  // hold for every size the window gets, whoever asks for it: the program,
  // the user's drag or the window manager. The maximum is the virtual screen
  // (all screens together), followed as screens come and go: a larger window
  // could not be seen whole, and it bounds what one composed frame costs in
  // memory and time.
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinSize(int w, int h);
  void SetMaxSize(int w, int h);
  // The size the window takes when w x h is asked for.
  int ConstrainWidth(int w) const { return std::clamp(w, FMinWidth, FMaxWidth); }
  int ConstrainHeight(int h) const { return std::clamp(h, FMinHeight, FMaxHeight); }
  void SetVisible(bool v) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Asks the window to close: OnCloseQuery may refuse; the main window's
  // closing ends the application, any other window is hidden.
  void Close();
  void BringToFront();
  // Puts the windows that belong to this one (the main window's other
  // windows, and those given this one as their owner) back above it, after
  // the window manager raised it.
  void RaiseOwnedWindows();
  // The window this one belongs to, for windows of programs that have no
  // main window of the layer's own: from its first showing on, it is kept
  // above its owner, or shown inside it where the window system does not let
  // programs place windows. Set before the first show; null for none. The
  // owner is borrowed: one that goes first leaves this window on its own.
  TForm* OwnerForm() const { return FOwnerForm; }
  void SetOwnerForm(TForm* owner);

  // The canvas is drawable during the window's paint.
  TCanvas* Canvas() { return FCanvas.get(); }
  // Raises OnPaint at once.
  virtual void Paint();

  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent h) { FOnCreate = std::move(h); }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent h) { FOnDestroy = std::move(h); }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent h) { FOnShow = std::move(h); }
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent h) { FOnResize = std::move(h); }
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent h) { FOnPaint = std::move(h); }
  const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent h) { FOnCloseQuery = std::move(h); }
  const TGetSiteInfoEvent& OnGetSiteInfo() const { return FOnGetSiteInfo; }
  void SetOnGetSiteInfo(TGetSiteInfoEvent h) { FOnGetSiteInfo = std::move(h); }
  using TControl::OnMouseDown;
  using TControl::SetOnMouseDown;
  // Keys pressed and released in the window. With KeyPreview they come here
  // first, whichever of the window's controls has the focus, and a key the
  // handler takes (setting Key to 0) goes no further; without, only keys
  // that no control took.
  using TControl::OnKeyDown;
  using TControl::SetOnKeyDown;
  using TControl::OnKeyUp;
  using TControl::SetOnKeyUp;
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool v) { FKeyPreview = v; }

  // Moves the keyboard focus as the Tab key does, to the next (or previous)
  // control of this window in tab order, and shows it. False, and nothing
  // moves, when the focus is on the last (first) of them or no control here
  // takes it. A window shown inside this one has a tab order of its own.
  bool FocusNextControl(bool forward);
  // The same, to the first (or last) control of this window, activating the
  // window; false when no control here takes the focus.
  bool FocusFirstControl(bool forward);

  // Window-system state behind the window-system calls.
  std::uint32_t ExStyle() const { return FExStyle; }
  // A layered window shows only the frames it is handed.
  void SetExStyle(std::uint32_t style, bool layered);
  bool Layered() const { return FLayered; }

protected:
  // Window definitions call this once all components and values are in place;
  // it runs OnCreate and then shows a window defined visible.
  void DoCreate();
  // A window defined visible is shown once, at the end of its creation.
  void SetVisibleOnCreate(bool v) { FVisibleOnCreate = v; }
  // Windows with an OnDestroy handler of their own call this first thing in
  // their destructor, while their handlers can still run.
  void DoDestroy();
  // After each move of the window on the screen.
  virtual void Move() {}
  void Resize() override;
  TRect NativeBounds() const override;

private:
  friend class FormWidget;
  friend class TApplication;
  void NativeMoved(int x, int y);
  // The window this one belongs to: its owner form, else the main window,
  // for any other window while the main window stands on the task bar.
  TForm* Owner() const;
  // The window system gave the window a size; false when it is outside the
  // limits and the window was asked back within them instead.
  bool AcceptNativeSize(int w, int h);
  void ApplySizeLimits();
  void FollowScreens();
  // The largest size the toolkit takes for a window.
  static constexpr int kUnlimitedSize = (1 << 24) - 1;
  // A window with nothing to show (0 pixels in a direction) is kept off the
  // screen until it has a size again.
  void SyncNativeVisibility();
  bool CloseQuery();
  TAccessibleRole AccessibleRole() const override;
  UnicodeString AccessibleDefaultName() const override { return FCaption; }

  UnicodeString FCaption;
  TColor FColor = clBtnFace;
  TBorderStyle FBorderStyle = bsSizeable;
  bool FDoubleBuffered = false;
  bool FTransparentColor = false;
  bool FKeyPreview = false;
  TColor FTransparentColorValue = 0;
  TFont FFont;
  bool FDestroyDone = false;
  bool FShown = false;
  TPosition FPosition = poDefaultPosOnly;
  bool FPlaced = false;
  bool FVisibleOnCreate = false;  // the program has set a position of its own
  int FMinWidth = 0;
  int FMinHeight = 0;
  int FMaxWidth = kUnlimitedSize;
  int FMaxHeight = kUnlimitedSize;
  std::uint32_t FExStyle = 0;
  bool FLayered = false;
  TForm* FOwnerForm = nullptr;           // borrowed; tells this window when it goes
  std::vector<TForm*> FOwnedForms;       // those with this one as their owner form
  std::unique_ptr<TCanvas> FCanvas;
  TNotifyEvent FOnCreate, FOnDestroy, FOnShow, FOnResize, FOnPaint;
  TCloseQueryEvent FOnCloseQuery;
  TGetSiteInfoEvent FOnGetSiteInfo;
};

// Why the program cannot start; `what()` is one line for the user.
class VY_API EStartupError : public std::runtime_error {
public:
  EStartupError(const std::string& message, int exitCode) : std::runtime_error(message), FExitCode(exitCode) {}
  int ExitCode() const { return FExitCode; }

private:
  int FExitCode;
};

class VY_API TApplication : public TComponent {
public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Connects to the display and adds the library's font (AddLibraryFonts).
  // Throws EStartupError (exit status 2) when there is no display, instead of
  // letting the toolkit abort.
  void Initialize();
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool v) { FMainFormOnTaskBar = v; }

  // Creates a window; the first one created becomes the main window.
  // The reference is set before the window's constructor runs, so that code
  // that runs during its creation already finds it.
  template <class F>
  void CreateForm(F*& ref) {
    void* memory = ::operator new(sizeof(F));
    ref = static_cast<F*>(memory);
    try {
      F* form = new (memory) F(this);
      if (!FMainForm) FMainForm = form;
    } catch (...) {
      ref = nullptr;
      ::operator delete(memory);
      throw;
    }
  }
  TForm* MainForm() const { return FMainForm; }

  // Shows the main window and runs the message loop until it closes; returns
  // the exit status.
  int Run();
  // Ends the message loop.
  void Terminate();
  bool Terminated() const { return FTerminated; }

private:
  int& FArgc;
  char** FArgv;
  bool FMainFormOnTaskBar = false;
  bool FTerminated = false;
  TForm* FMainForm = nullptr;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The running application; null before one is made.
extern VY_API TApplication* Application;

}  // namespace vy
