/*
 * Carries GDI+ text and GDI world transforms onto a canvas' device context. DrawTextGP builds the
 * GDI+ objects it needs for each call and frees them before it returns. The transform helpers keep
 * nothing here: what they set lives in the device context.
 */
#include "controls/VYGDI.h"

#include <cmath>
#include <numbers>

namespace vy {

int FontStyleToGP(const TFont& Font) {
  const TFontStyles s = Font.Style();
  int bits = 0;
  // Each bit is added at most once, so the sum equals an OR: bold and underline give 1 + 4 = 5.
  if (s.Contains(fsBold)) bits += FontStyleBold;
  if (s.Contains(fsItalic)) bits += FontStyleItalic;
  if (s.Contains(fsUnderline)) bits += FontStyleUnderline;
  if (s.Contains(fsStrikeOut)) bits += FontStyleStrikeout;
  return bits;
}

// Red and blue swap ends: 0x00FF8000 with Alpha 0x80 gives 0x800080FF.
ARGB ColorToARGB(TColor Color, std::uint8_t Alpha) {
  const std::uint32_t red = Color & 0xFFu;
  const std::uint32_t green = (Color >> 8) & 0xFFu;
  const std::uint32_t blue = (Color >> 16) & 0xFFu;
  return (std::uint32_t{Alpha} << 24) | (red << 16) | (green << 8) | blue;
}

std::unique_ptr<TGPGraphics> CreateGPGraphics(TCanvas& Canvas) {
  auto graphics = std::make_unique<TGPGraphics>(Canvas.Handle());
  graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
  graphics->SetSmoothingMode(SmoothingModeHighQuality);
  return graphics;
}

std::unique_ptr<TGPSolidBrush> CreateGPSolidBrush(TColor Color, std::uint8_t Alpha) {
  return std::make_unique<TGPSolidBrush>(ColorToARGB(Color, Alpha));
}

void DrawTextGP(TCanvas& Canvas, const UnicodeString& Text, std::uint16_t EmSize, double X, double Y,
                TColor Color, StringAlignment HAlign, StringAlignment VAlign, const UnicodeString& FontName,
                int Style) {
  auto graphics = CreateGPGraphics(Canvas);
  auto brush = CreateGPSolidBrush(Color, 255);  // text is always opaque
  auto family = std::make_unique<TGPFontFamily>(FontName);
  auto font = std::make_unique<TGPFont>(family.get(), static_cast<float>(EmSize), Style, UnitPixel);
  const TGPPointF origin(static_cast<float>(X), static_cast<float>(Y));
  auto format = std::make_unique<TGPStringFormat>(0, LANG_NEUTRAL);
  format->SetAlignment(HAlign);
  format->SetLineAlignment(VAlign);
  graphics->DrawString(Text, -1, font.get(), origin, format.get(), brush.get());
  // The graphics object goes last, after everything that was used to draw through it.
  format.reset();
  family.reset();
  font.reset();
  brush.reset();
  graphics.reset();
}

double DegToRad(double Deg) {
  const long double pi = std::numbers::pi_v<long double>;
  return static_cast<double>(static_cast<long double>(Deg) / 360.0L * pi * 2.0L);
}

void SetCanvasTransform(TCanvas& Canvas, double Scale, double Angle, double Dx, double Dy) {
  const double r = DegToRad(Angle);
  HDC dc = Canvas.Handle();
  // SetWorldTransform fails unless the context is already in advanced mode.
  SetGraphicsMode(dc, GM_ADVANCED);
  SetMapMode(dc, MM_ANISOTROPIC);
  XFORM x;
  // GDI takes x' = x * eM11 + y * eM21 + eDx. With Scale 2, Angle 90 and Dx 10, the point (3, 1)
  // lands at (8, 6).
  x.eM11 = static_cast<float>(std::cos(r) * Scale);
  x.eM12 = static_cast<float>(std::sin(r) * Scale);
  x.eM21 = static_cast<float>(-std::sin(r) * Scale);
  x.eM22 = static_cast<float>(std::cos(r) * Scale);
  x.eDx = static_cast<float>(Dx);
  x.eDy = static_cast<float>(Dy);
  // Replaces the previous transform instead of multiplying into it, so repeated calls do not add
  // up.
  SetWorldTransform(dc, &x);
}

// Sets the identity; a transform in force before SetCanvasTransform does not come back.
void ResetCanvasTransform(TCanvas& Canvas) { SetCanvasTransform(Canvas, 1, 0, 0, 0); }

}  // namespace vy
