// Off-screen 32-bit bitmaps with premultiplied alpha.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Canvas.h"

namespace vy {

class TBitmap : public TGraphic {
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

  TCanvas* Canvas();
  // Takes the size and pixels of `source`, keeping this bitmap's storage
  // where the size allows.
  void Assign(const TBitmap& source);

  // Premultiplied 0xAARRGGBB of one pixel; 0 outside the bitmap.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t argbPremultiplied);
  // Row y: Width() pixels, blue, green, red, alpha in memory order, alpha
  // premultiplied.
  std::uint32_t* ScanLine(int y);
  const std::uint32_t* ScanLine(int y) const;

  const GraphicImage* Image() const override;
  bool Opaque() const override { return true; }

  struct Impl;
  Impl& impl() { return *d; }

private:
  std::unique_ptr<Impl> d;
};

}  // namespace vy
