// Font description used by canvases and the text helpers.
#pragma once

#include "platform/Export.h"
#include "platform/Types.h"

namespace vy {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class VY_API TFontStyles {
public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) FBits |= bit(s);
  }
  constexpr bool Contains(TFontStyle s) const { return (FBits & bit(s)) != 0; }
  constexpr TFontStyles& Include(TFontStyle s) { FBits |= bit(s); return *this; }
  constexpr TFontStyles& Exclude(TFontStyle s) { FBits &= ~bit(s); return *this; }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
  static constexpr unsigned bit(TFontStyle s) { return 1u << static_cast<unsigned>(s); }
  unsigned FBits = 0;
};

class VY_API TFont : public TObject {
public:
  TFont() = default;

  // A negative height is the em size in pixels; a positive one the height of
  // the character cell (em size plus internal leading).
  int Height() const { return FHeight; }
  void SetHeight(int h) { FHeight = h; }
  const UnicodeString& Name() const { return FName; }
  void SetName(const UnicodeString& name) { FName = name; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style) { FStyle = style; }
  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }

  void Assign(const TFont& source);

private:
  UnicodeString FName = u"Tahoma";
  int FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};

}  // namespace vy
