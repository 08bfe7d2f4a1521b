// Off-screen 32-bit bitmaps with premultiplied alpha.
//
// A bitmap is measured and drawn on in its own pixels, whatever the screen's
// density; behind each of them lie Scale() x Scale() device pixels, so that
// what is drawn is as sharp as the screen can show it. At a scale of 1 the two
// are the same.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Export.h"

namespace vy {

class VY_API TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  // Resizing keeps the pixels that stay inside; pixels that come new are
  // opaque white.
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);

  // Device pixels per pixel; a new bitmap takes DeviceScale(). Changing it
  // makes the bitmap new at its size (white all over).
  double Scale() const;
  void SetScale(double scale);
  // Width and height of the device pixels behind the bitmap.
  int PixelWidth() const;
  int PixelHeight() const;

  TCanvas* Canvas();
  // Takes the size, scale and pixels of `source`, keeping this bitmap's
  // storage where the size allows.
  void Assign(const TBitmap& source);

  // Premultiplied 0xAARRGGBB of one device pixel; 0 outside the bitmap.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t argbPremultiplied);
  // Row y of the device pixels: PixelWidth() pixels, blue, green, red, alpha
  // in memory order, alpha premultiplied.
  std::uint32_t* ScanLine(int y);
  const std::uint32_t* ScanLine(int y) const;

  const GraphicImage* Image() const override;
  bool Opaque() const override { return true; }

  struct Impl;
  Impl& impl() { return *d; }

private:
  std::unique_ptr<Impl> d;
};

// Device pixels per pixel of the screen the application's main window is on
// (of the primary screen before there is one; 1 without a screen). It follows
// the main window from screen to screen.
VY_API double DeviceScale();

}  // namespace vy
