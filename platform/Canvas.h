// Drawing surfaces: canvases with a brush, a pen and a font, over a device
// context that keeps its graphics mode, map mode and world transform between
// calls, as a window-system device context does.
#pragma once

#include <memory>

#include "platform/Export.h"
#include "platform/Font.h"
#include "platform/Types.h"

namespace vy {

struct DeviceContext;
// Handle of a canvas' device context; valid while its canvas exists (for a
// control's canvas, only during the control's paint).
using HDC = DeviceContext*;

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };

class VY_API TBrush {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle s) { FStyle = s; }

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

class VY_API TPen {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c) { FColor = c; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle s) { FStyle = s; }
  int Width() const { return FWidth; }
  void SetWidth(int w) { FWidth = w < 1 ? 1 : w; }

private:
  TColor FColor = clBlack;
  TPenStyle FStyle = psSolid;
  int FWidth = 1;
};

struct GraphicImage;  // the layer's pixel store behind a graphic

// Anything a canvas can draw: bitmaps and pictures.
class VY_API TGraphic : public TObject {
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }

  // Pixels of the graphic for the layer's drawing code; null when empty.
  virtual const GraphicImage* Image() const = 0;
  // Bitmaps are copied onto the canvas, pictures are blended by their alpha.
  virtual bool Opaque() const { return false; }
};

class VY_API TCanvas : public TObject {
public:
  TCanvas();
  ~TCanvas() override;

  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }
  TFont& Font() { return FFont; }

  HDC Handle();

  // Fills with the brush colour; the filled pixels get alpha 0, as the
  // window system's fills do on 32-bit bitmaps.
  void FillRect(const TRect& r);
  // Outlines X1,Y1..X2,Y2 (right and bottom exclusive) with the pen and fills
  // the inside with the brush unless the brush is clear.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Draw(int X, int Y, const TGraphic& graphic);
  void StretchDraw(const TRect& r, const TGraphic& graphic);
  // Width in pixels of `text` in the current font.
  int TextWidth(const UnicodeString& text);
  int TextHeight(const UnicodeString& text);
  void TextOut(int X, int Y, const UnicodeString& text);

  struct Impl;
  Impl& impl() { return *d; }

private:
  TBrush FBrush;
  TPen FPen;
  TFont FFont;
  std::unique_ptr<Impl> d;
};

// World transforms, with the window system's names and values.
struct VY_API XFORM {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;

// Each returns the previous mode, or 0 when the handle is null or the mode unknown.
VY_API int SetGraphicsMode(HDC dc, int mode);
VY_API int GetGraphicsMode(HDC dc);
VY_API int SetMapMode(HDC dc, int mode);
VY_API int GetMapMode(HDC dc);
// Fails (returns false) unless the device context is in GM_ADVANCED mode.
// The transform applies to every later drawing on the device context.
VY_API bool SetWorldTransform(HDC dc, const XFORM* xform);
VY_API bool GetWorldTransform(HDC dc, XFORM* xform);

}  // namespace vy
