// Stateless drawing helpers: anti-aliased text and translucent fills, and
// scaled or turned drawing through a canvas' world transform.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Export.h"
#include "platform/GdiPlus.h"

namespace vy {

// GDI+ style bits of a font: 1 bold, 2 italic, 4 underline, 8 strike-out.
VY_API int FontStyleToGP(const TFont& Font);

// 0xAARRGGBB from a 0x00BBGGRR colour; the colour's high byte is dropped, so a
// system colour is not looked up first.
VY_API ARGB ColorToARGB(TColor Color, std::uint8_t Alpha);

// A graphics object over the canvas' device context with anti-aliased text
// and shapes. Free it before the canvas' device context goes away.
VY_API std::unique_ptr<TGPGraphics> CreateGPGraphics(TCanvas& Canvas);

VY_API std::unique_ptr<TGPSolidBrush> CreateGPSolidBrush(TColor Color, std::uint8_t Alpha);

// Draws Text opaque in Color with an em size of EmSize pixels, anchored at
// X, Y as HAlign and VAlign say (Near: the text's top-left corner). A family
// that is not installed draws nothing.
VY_API void DrawTextGP(TCanvas& Canvas, const UnicodeString& Text, std::uint16_t EmSize, double X, double Y,
                       TColor Color, StringAlignment HAlign, StringAlignment VAlign, const UnicodeString& FontName,
                       int Style);

VY_API double DegToRad(double Deg);

// Every later drawing on the canvas' device context lands at
// (Scale * (x cos a - y sin a) + Dx, Scale * (x sin a + y cos a) + Dy): scaled
// about the origin, turned clockwise by Angle degrees, then moved. It stays in
// force until the next call; bracket the drawing with ResetCanvasTransform.
VY_API void SetCanvasTransform(TCanvas& Canvas, double Scale, double Angle, double Dx, double Dy);
// Back to the identity; the advanced graphics mode stays set.
VY_API void ResetCanvasTransform(TCanvas& Canvas);

}  // namespace vy
