// Font families: the strict installed-or-not question, and fonts that a
// program brings along for itself.
#pragma once

#include <string>

#include "platform/Types.h"

namespace vy {

// True only when a family of exactly this name is installed or added with
// AddFontResource; no substitute counts.
bool FontFamilyInstalled(const UnicodeString& family);

// Adds the font in `path` (a file, or an embedded resource written ":/...")
// to this application's fonts, for as long as it runs. Needs the application
// initialised. False when there is nothing to read there or it is no font.
bool AddFontResource(const std::string& path);

}  // namespace vy
