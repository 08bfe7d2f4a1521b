/*
 * Keeps lines in order and converts them to and from a single text, where reading accepts any of
 * three line breaks and writing uses LF.
 */
#include "platform/StringList.h"

#include <stdexcept>

namespace vy {

int TStringList::Add(const UnicodeString& s) {
  FLines.push_back(s);
  return Count() - 1;
}

const UnicodeString& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("TStringList::Strings: index out of range");
  return FLines[static_cast<size_t>(index)];
}

UnicodeString TStringList::Text() const {
  UnicodeString text;
  for (const auto& line : FLines) {
    text += line;
    text += u'\n';
  }
  return text;
}

void TStringList::SetText(const UnicodeString& text) {
  FLines.clear();
  UnicodeString line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\r' || ch == u'\n') {
      FLines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise add an empty line.
      if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += ch;
    }
  }
  // "a\nb" and "a\nb\n" both give two lines.
  if (!line.empty()) FLines.push_back(line);
}

}  // namespace vy
