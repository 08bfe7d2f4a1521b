// The demo program: the main window and the content window over it.
#include <cstdio>

#include "ProgramFonts.h"
#include "Unit1.h"
#include "Unit2.h"
#include "platform/Forms.h"
#include "platform/Picture.h"

int main(int argc, char** argv) {
  using namespace vy;
  try {
    TApplication application(argc, argv);
    Application->Initialize();
    AddProgramFonts();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    return Application->Run();
  } catch (const EStartupError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return e.ExitCode();
  } catch (const EImageError& e) {
    std::fprintf(stderr, "vydemo: %s\n", e.what());
    return 1;
  } catch (const EFontError& e) {
    std::fprintf(stderr, "vydemo: %s\n", e.what());
    return 1;
  }
}
