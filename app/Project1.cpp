// The demo program: the main window and the content window over it.
//
//   vydemo [--skin PATH]   PATH: a skin folder or archive to wear instead of
//                          the built-in skin, shown anew whenever it changes
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "platform/Forms.h"
#include "platform/Picture.h"
#include "skins/LayerSkin.h"

namespace {

void PrintProblems(const std::string& skin, const std::vector<std::string>& problems, const char* after = "") {
  for (const std::string& p : problems) std::fprintf(stderr, "vydemo: %s: %s%s\n", skin.c_str(), p.c_str(), after);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vy;
  std::string skinPath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--skin") != 0) continue;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      std::fprintf(stderr, "vydemo: --skin needs the path of a skin folder or archive\n");
      return 2;
    }
    skinPath = argv[i + 1];
  }
  try {
    TApplication application(argc, argv);
    // Connects to the display and adds the library's font for the captions.
    Application->Initialize();
    // A skin given by its path is watched: a change of its files shows at
    // once, and a change that does not load leaves the windows as they are.
    std::unique_ptr<TSkinWatcher> watcher;
    if (!skinPath.empty()) {
      watcher = std::make_unique<TSkinWatcher>(skinPath);
      const TSkin skin = watcher->Skin();
      if (const auto problems = ProgramSkinProblems(skin); !problems.empty()) {
        PrintProblems(skinPath, problems);
        return 1;
      }
      SetProgramSkin(skin);
      watcher->SetOnChange([skinPath](const TSkin& changed) {
        if (const auto problems = ProgramSkinProblems(changed); !problems.empty()) {
          PrintProblems(skinPath, problems, " (keeping the skin as it was)");
          return;
        }
        SetProgramSkin(changed);
        if (Form1) Form1->ApplySkin(changed);
        if (Form2) Form2->ApplySkin(changed);
      });
    } else if (const auto problems = ProgramSkinProblems(ProgramSkin()); !problems.empty()) {
      PrintProblems("built-in skin", problems);
      return 1;
    }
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
