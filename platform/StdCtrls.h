// The ordinary controls a window definition places: labels, buttons, radio
// groups, pages and picture holders.
#pragma once

#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/Export.h"
#include "platform/Picture.h"
#include "platform/StringList.h"

namespace vy {

class VY_API TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* AOwner);
  const UnicodeString& Caption() const { return FCaption; }
  void SetCaption(const UnicodeString& c);
  TFont& Font() { return FFont; }
  // Sized to its caption, as labels are by default.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);

protected:
  void Paint() override;
  TAccessibleRole AccessibleRole() const override { return arStaticText; }
  UnicodeString AccessibleDefaultName() const override { return FCaption; }

private:
  void AdjustSize();
  UnicodeString FCaption;
  TFont FFont;
  bool FAutoSize = true;
};

class VY_API TButton : public TWinControl {
public:
  explicit TButton(TComponent* AOwner);
  const UnicodeString& Caption() const { return FCaption; }
  void SetCaption(const UnicodeString& c);
  const TNotifyEvent& OnClick() const { return OnClickEvent(); }
  void SetOnClick(TNotifyEvent h) { SetOnClickEvent(std::move(h)); }
  // Presses the button as a click of the user would.
  void Click() override { TWinControl::Click(); }

private:
  UnicodeString FCaption;
};

class VY_API TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TComponent* AOwner);
  const UnicodeString& Caption() const { return FCaption; }
  void SetCaption(const UnicodeString& c);
  TStringList& Items() { return FItems; }
  // Rebuilds the buttons after Items changed.
  void ItemsChanged();
  int ItemIndex() const;
  void SetItemIndex(int index);

private:
  UnicodeString FCaption;
  TStringList FItems;
};

class TPageControl;

// One page of a page control; it fills the page control.
class VY_API TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  const UnicodeString& Caption() const { return FCaption; }
  void SetCaption(const UnicodeString& c) { FCaption = c; }
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool v) { FTabVisible = v; }
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* pc);
  int PageIndex() const;

private:
  UnicodeString FCaption;
  bool FTabVisible = true;
  TPageControl* FPageControl = nullptr;
};

// Pages of which one is shown at a time. Its tab row is not drawn: pages are
// switched by the program.
class VY_API TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* AOwner);
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int index) const { return FPages.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* page);
  // -1 when no page is shown; an index outside the pages shows none.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

private:
  friend class TTabSheet;
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

class VY_API TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  TPicture& Picture() { return FPicture; }
  bool Center() const { return FCenter; }
  void SetCenter(bool v) { FCenter = v; Invalidate(); }
  // Shrinks (never enlarges) a picture larger than the control, keeping its
  // proportions.
  bool Proportional() const { return FProportional; }
  void SetProportional(bool v) { FProportional = v; Invalidate(); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool v) { FStretch = v; Invalidate(); }
  // Where the picture is drawn inside the control.
  TRect DestRect() const;

protected:
  void Paint() override;
  TAccessibleRole AccessibleRole() const override { return arGraphic; }

private:
  TPicture FPicture;
  bool FCenter = false;
  bool FProportional = false;
  bool FStretch = false;
};

}  // namespace vy
