// The program's font: Tahoma, regular and bold, from Debian's fonts-wine
// package, built into the program (app/CMakeLists.txt) so that its captions
// never depend on what the machine has installed. Its notice is in
// app/resources/fonts-wine/.
#pragma once

#include <stdexcept>

namespace vy {

// An embedded font that could not be registered; the build is broken.
class EFontError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Adds the embedded fonts to the application's fonts. Call after
// Application->Initialize() and before the first window is created. Throws
// EFontError naming what failed.
void AddProgramFonts();

}  // namespace vy
