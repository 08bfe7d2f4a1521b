// The content window: the pages that the main window's tabs choose, in a
// rounded window that floats over the main window.
#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "skins/LayerSkin.h"

namespace vy {

class TForm2 : public TForm {
public:
  explicit TForm2(TComponent* AOwner);
  ~TForm2() override;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TButton* Button1;
  TTabSheet* TabSheet2;
  TRadioGroup* RadioGroup1;
  TTabSheet* TabSheet3;
  TImage* Image1;

  // Takes the portrait from `skin` (see ProgramSkinProblems).
  void ApplySkin(const TSkin& skin);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Button1Click(TObject* Sender);
  // The program's keys work here as in the main window.
  void FormKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);

private:
  void ApplyRoundRegion();
};

// The content window; null until the program has created it.
extern TForm2* Form2;

}  // namespace vy
