// Font families: the strict installed-or-not question, and the families that
// the system brings along for itself.
#pragma once

#include "platform/Types.h"

namespace vy {

// True only when a family of exactly this name is installed; no substitute
// counts. Registers the bundled families first.
bool FontFamilyInstalled(const UnicodeString& family);

}  // namespace vy
