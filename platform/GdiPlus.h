// Anti-aliased drawing objects with the names and values the system's drawing
// helpers use: graphics, solid brushes, font families, fonts, string formats.
#pragma once

#include <memory>

#include "platform/Canvas.h"
#include "platform/Export.h"

namespace vy {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, FontFamilyNotFound = 14 };

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
enum SmoothingMode {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
// Font style bits.
constexpr int FontStyleRegular = 0;
constexpr int FontStyleBold = 1;
constexpr int FontStyleItalic = 2;
constexpr int FontStyleUnderline = 4;
constexpr int FontStyleStrikeout = 8;
constexpr int LANG_NEUTRAL = 0;

struct VY_API TGPPointF {
  float X = 0;
  float Y = 0;
  TGPPointF() = default;
  TGPPointF(float x, float y) : X(x), Y(y) {}
};

class VY_API TGPBrush : public TObject {
public:
  virtual ARGB Color() const = 0;
};

class VY_API TGPSolidBrush : public TGPBrush {
public:
  explicit TGPSolidBrush(ARGB color) : FColor(color) {}
  ARGB Color() const override { return FColor; }

private:
  ARGB FColor;
};

class VY_API TGPFontFamily : public TObject {
public:
  // Only an installed family of exactly this name is valid.
  explicit TGPFontFamily(const UnicodeString& name);
  bool IsAvailable() const { return FStatus == Ok; }
  Status GetLastStatus() const { return FStatus; }
  const UnicodeString& Name() const { return FName; }

private:
  UnicodeString FName;
  Status FStatus;
};

class VY_API TGPFont : public TObject {
public:
  TGPFont(const TGPFontFamily* family, float emSize, int style, Unit unit);
  bool IsAvailable() const { return FStatus == Ok; }
  Status GetLastStatus() const { return FStatus; }
  const UnicodeString& FamilyName() const { return FFamily; }
  float EmSize() const { return FEmSize; }
  int Style() const { return FStyle; }
  Unit GetUnit() const { return FUnit; }

private:
  UnicodeString FFamily;
  float FEmSize;
  int FStyle;
  Unit FUnit;
  Status FStatus;
};

class VY_API TGPStringFormat : public TObject {
public:
  explicit TGPStringFormat(int formatFlags = 0, int language = LANG_NEUTRAL);
  Status SetAlignment(StringAlignment a);
  Status SetLineAlignment(StringAlignment a);
  StringAlignment GetAlignment() const { return FAlign; }
  StringAlignment GetLineAlignment() const { return FLineAlign; }

private:
  int FFlags;
  StringAlignment FAlign = StringAlignmentNear;
  StringAlignment FLineAlign = StringAlignmentNear;
};

// Draws onto the surface behind a device context, anti-aliased as set. It
// draws in device pixels; the device context's world transform does not apply.
class VY_API TGPGraphics : public TObject {
public:
  explicit TGPGraphics(HDC dc);
  ~TGPGraphics() override;

  Status SetTextRenderingHint(TextRenderingHint hint);
  Status SetSmoothingMode(SmoothingMode mode);
  TextRenderingHint GetTextRenderingHint() const { return FTextHint; }
  SmoothingMode GetSmoothingMode() const { return FSmoothing; }

  // Fills the ellipse inscribed in the box, blended over what is there.
  Status FillEllipse(const TGPBrush* brush, int x, int y, int width, int height);
  // Draws `length` characters of `text` (all of them for -1) anchored at
  // `origin` as the format's alignments say.
  Status DrawString(const UnicodeString& text, int length, const TGPFont* font, const TGPPointF& origin,
                    const TGPStringFormat* format, const TGPBrush* brush);

private:
  HDC FDC;
  TextRenderingHint FTextHint = TextRenderingHintSystemDefault;
  SmoothingMode FSmoothing = SmoothingModeDefault;
};

}  // namespace vy
