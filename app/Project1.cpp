// The demo program: the main window and the content window over it.
#include <cstdio>

#include "Unit1.h"
#include "Unit2.h"
#include "platform/Forms.h"
#include "platform/Picture.h"

int main(int argc, char** argv) {
  using namespace vy;
  try {
    TApplication application(argc, argv);
    // Connects to the display and adds the library's font for the captions.
    Application->Initialize();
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
  }
}
