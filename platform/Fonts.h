// Font families: the strict installed-or-not question, the faces the library
// brings along, and fonts that a program brings along for itself.
#pragma once

#include <string>

#include "platform/Export.h"
#include "platform/Types.h"

namespace vy {

// True only when a family of exactly this name is installed, brought by the
// library (AddLibraryFonts) or added with AddFontResource; no substitute
// counts.
VY_API bool FontFamilyInstalled(const UnicodeString& family);

// Adds the library's own faces, Tahoma regular and bold (the controls'
// default family), to the running application's fonts, so that captions are
// drawn whatever the machine has installed. Needs a QGuiApplication (or
// QApplication); adds them once per application object, later calls do
// nothing. The layer's application object calls it when it starts, and so
// does each control face on its first construction. Call it from the
// application's thread. Never throws: what fails is reported as a warning in
// the logging category "vy.fonts".
VY_API void AddLibraryFonts();

// Adds the font in `path` (a file, or an embedded resource written ":/...")
// to this application's fonts, for as long as it runs. Needs the application
// initialised. False when there is nothing to read there or it is no font.
VY_API bool AddFontResource(const std::string& path);

}  // namespace vy
