// Lists of equally sized 32-bit images with alpha.
#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Component.h"
#include "platform/Export.h"

namespace vy {

enum TColorDepth { cdDeviceDependent, cd32Bit };

class VY_API TImageList : public TComponent {
public:
  explicit TImageList(TComponent* AOwner);
  ~TImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the image size empties the list.
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth d) { FColorDepth = d; }

  int Count() const;
  // Appends `image`, which must be Width() x Height(); returns its index, or
  // -1 (and adds nothing) for an image of another size.
  int Add(const TBitmap& image);
  // Appends every Width()-wide image of a horizontal strip; returns how many
  // were added, or -1 (adding nothing) when the strip's height differs from
  // Height() or its width is not a multiple of Width().
  int AddStrip(const TBitmap& strip);
  void Clear();

  // Draws image `Index` at its natural size with its top-left corner at X, Y,
  // blended by its alpha, through the device context's world transform. A
  // disabled look is drawn greyed. An index outside the list draws nothing.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // When image `Index` exists: sizes `Bitmap` to Width() x Height() (pixels
  // that come new are white, kept ones keep their content) and draws the
  // image into it at 0, 0 over that content.
  void GetBitmap(int Index, TBitmap* Bitmap) const;

  struct Impl;

private:
  int FWidth = 16;
  int FHeight = 16;
  TColorDepth FColorDepth = cdDeviceDependent;
  std::unique_ptr<Impl> d;
};

}  // namespace vy
