// An ordered list of UTF-16 lines.
#pragma once

#include <vector>

#include "platform/Export.h"
#include "platform/Types.h"

namespace vy {

class VY_API TStringList : public TObject {
public:
  TStringList() = default;
  TStringList(std::initializer_list<UnicodeString> lines) : FLines(lines) {}

  int Add(const UnicodeString& s);
  void Clear() { FLines.clear(); }
  int Count() const { return static_cast<int>(FLines.size()); }
  // Line `index`; throws std::out_of_range for an index outside 0..Count()-1.
  const UnicodeString& Strings(int index) const;

  // All lines, each followed by a line break.
  UnicodeString Text() const;
  // Replaces all lines; CR LF, LF and CR each end a line, so a text that holds
  // line breaks becomes several lines.
  void SetText(const UnicodeString& text);

private:
  std::vector<UnicodeString> FLines;
};

}  // namespace vy
