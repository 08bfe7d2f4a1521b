/*
 * Resolves system colours to plain RGB values and converts UTF-16 text to UTF-8.
 */
#include "platform/Types.h"

#include <QString>

namespace vy {

TColor ColorToRGB(TColor color) {
  if ((color & 0xFF000000u) == 0) return color;
  switch (color & 0xFFu) {
    case 0x05: return 0x00FFFFFF;  // window background
    case 0x08: return 0x00000000;  // window text
    case 0x0F: return 0x00F0F0F0;  // button face
    case 0x12: return 0x00000000;  // button text
    // An unlisted system colour just loses its high byte: 0xFF000001 becomes 0x00000001.
    default: return color & 0x00FFFFFFu;
  }
}

std::string UnicodeToUtf8(const UnicodeString& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

}  // namespace vy
