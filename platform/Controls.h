// Controls: windowless graphic controls and the windowed controls that hold them.
#pragma once

#include <memory>
#include <vector>

#include "platform/Accessible.h"
#include "platform/Action.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Export.h"

namespace vy {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };

class VY_API TAnchors {
public:
  constexpr TAnchors() = default;
  constexpr TAnchors(std::initializer_list<TAnchorKind> kinds) {
    for (TAnchorKind k : kinds) FBits |= 1u << k;
  }
  constexpr bool Contains(TAnchorKind k) const { return (FBits & (1u << k)) != 0; }
  friend constexpr bool operator==(TAnchors, TAnchors) = default;

private:
  unsigned FBits = 0;
};

struct VY_API TMargins {
  int Left = 3;
  int Top = 3;
  int Right = 3;
  int Bottom = 3;
};

class TWinControl;
struct ControlBridge;

class VY_API TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return FEnabled; }
  // A disabled control gives up the keyboard focus and takes none.
  virtual void SetEnabled(bool e);
  const UnicodeString& Hint() const { return FHint; }
  void SetHint(const UnicodeString& hint);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors a) { FAnchors = a; }
  const TMargins& Margins() const { return FMargins; }
  void SetMargins(const TMargins& m);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool v);

  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* action) { FAction = action; }

  // Asks for a repaint of the control's area later; paints nothing now.
  virtual void Invalidate();
  // The same for the part `r` of it, in the control's coordinates.
  void InvalidateRect(const TRect& r);

  // Whether the control takes the keyboard focus from the Tab key. It never
  // takes it from a click, as tab bars and tool buttons do not: the pointer
  // leaves the focus where it was.
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v);
  // A tab stop that is enabled and shown.
  bool CanFocus() const;
  // The control has the keyboard focus, and its window is the active one.
  bool Focused() const;
  // Gives the control the keyboard focus, activating its window; false when
  // it cannot take it.
  bool SetFocus();
  // Focused, and the keyboard has been used in its window: the control shows
  // where the focus is. A control that only the pointer has used shows no
  // focus mark.
  bool FocusVisible() const;

  // The name and the longer text that assistive technologies announce. An empty
  // name leaves the control's own (a label's caption, a window's title).
  const UnicodeString& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(const UnicodeString& name);
  const UnicodeString& AccessibleDescription() const { return FAccessibleDescription; }
  void SetAccessibleDescription(const UnicodeString& description);

  struct Impl;
  Impl& impl() { return *d; }

protected:
  // Pointer events, in the control's own coordinates. The control's own
  // handlers are bound here; they are published only by forms.
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent h) { FOnMouseDown = std::move(h); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent h) { FOnMouseUp = std::move(h); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent h) { FOnMouseMove = std::move(h); }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent h) { FOnMouseLeave = std::move(h); }
  const TNotifyEvent& OnClickEvent() const { return FOnClick; }
  void SetOnClickEvent(TNotifyEvent h) { FOnClick = std::move(h); }
  // Keys pressed and released while the control has the focus. A held key
  // repeats OnKeyDown; OnKeyUp comes once, when it is let go.
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent h) { FOnKeyDown = std::move(h); }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent h) { FOnKeyUp = std::move(h); }
  // Focused() or FocusVisible() may have changed: the control gained or lost
  // the focus, its window was activated or deactivated, or the keyboard came
  // into use there.
  const TNotifyEvent& OnFocusChange() const { return FOnFocusChange; }
  void SetOnFocusChange(TNotifyEvent h) { FOnFocusChange = std::move(h); }

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseLeave();
  // A press and release of the left button inside the control: executes the
  // Action with the control as its ActionComponent, or else OnClick.
  virtual void Click();
  virtual void KeyDown(TKey& Key, TShiftState Shift);
  virtual void KeyUp(TKey& Key, TShiftState Shift);
  virtual void FocusChange();

  // What assistive technologies are told the control is.
  virtual TAccessibleRole AccessibleRole() const { return arClient; }
  // The name when the program gives none.
  virtual UnicodeString AccessibleDefaultName() const { return {}; }
  // Items the control draws itself, each announced as a child of the control.
  virtual int AccessibleItemCount() const { return 0; }
  virtual TAccessibleItem AccessibleItem(int index) const;
  // The item's action, run by an assistive technology: what a click on it does.
  virtual void AccessibleItemPress(int index);
  // Tells assistive technologies of a change; `item` -1 names the control
  // itself.
  void AccessibleNotify(TAccessibleChange change, int item = -1);

  // The native widget of this control, set once by the constructors of the
  // concrete control kinds.
  void AttachWidget(void* widget);
  // Where the native widget goes: the bounds, unless the window system
  // places it otherwise.
  virtual TRect NativeBounds() const { return BoundsRect(); }
  void ApplyGeometry();

private:
  friend struct ControlBridge;
  friend class TWinControl;
  void Realign();
  // The native widget takes the focus as TabStop and Enabled say.
  void ApplyFocusPolicy();

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  UnicodeString FHint;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TMargins FMargins;
  bool FAlignWithMargins = false;
  TBasicAction* FAction = nullptr;
  bool FTabStop = false;
  UnicodeString FAccessibleName;
  UnicodeString FAccessibleDescription;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TNotifyEvent FOnMouseLeave, FOnClick, FOnFocusChange;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  std::unique_ptr<Impl> d;
};

// A control without a window of its own: it draws on its parent's surface.
class VY_API TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

  // The control's own drawing surface, with its origin at the control's
  // top-left corner and clipped to its area; it draws only during Paint.
  TCanvas* Canvas() { return FCanvas.get(); }

protected:
  friend struct ControlBridge;
  // Called whenever the control's area must be painted.
  virtual void Paint() {}

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A control with a window of its own that can hold other controls.
class VY_API TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int w) { SetWidth(w); }
  void SetClientHeight(int h) { SetHeight(h); }

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The window's handle for the window-system calls.
  TWinControl* Handle() { return this; }

protected:
  friend class TControl;
  friend struct ControlBridge;
  // For kinds that attach a widget of their own.
  struct NoWidget {};
  TWinControl(TComponent* AOwner, NoWidget);
  // Lays out the children after the client area changed from oldW x oldH.
  void AlignControls(int oldW, int oldH);
  // Called after each change of the control's size.
  virtual void Resize() {}

private:
  std::vector<TControl*> FControls;
};

}  // namespace vy
