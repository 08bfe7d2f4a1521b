#include "ProgramFonts.h"

#include <string>

#include "platform/Fonts.h"

namespace vy {

namespace {

// Where app/CMakeLists.txt embeds the files.
constexpr const char* kFontResources[] = {":/vy/fonts/tahoma.ttf", ":/vy/fonts/tahomabd.ttf"};

}  // namespace

void AddProgramFonts() {
  for (const char* path : kFontResources)
    if (!AddFontResource(path))
      throw EFontError(std::string("the embedded font ") + path +
                       " cannot be registered (missing from the build, or no font)");
  // The windows ask for the family by name; a file of another family would
  // leave every caption blank.
  if (!FontFamilyInstalled(u"Tahoma"))
    throw EFontError("the embedded fonts do not bring the family Tahoma");
}

}  // namespace vy
