// Pictures: PNG images with alpha and baseline JPEG photographs, loaded from
// the program's embedded resources or from memory.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Export.h"

namespace vy {

// An image that could not be read; what() names it and says why.
class VY_API EImageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Bytes of an embedded resource (":/..." names one built into the program);
// throws EImageError when there is none.
VY_API std::vector<std::uint8_t> ReadResource(const std::string& name);

// A picture decoded into pixels once, when it is loaded.
class VY_API TDecodedImage : public TGraphic {
public:
  TDecodedImage();
  ~TDecodedImage() override;
  // Throws EImageError naming `what` when the data cannot be decoded.
  virtual void LoadFromBytes(const std::vector<std::uint8_t>& data, const std::string& what) = 0;
  // Loads the embedded picture `name`, in the density that suits
  // DeviceScale(): "name@2x.ext" or "name@3x.ext" next to it where they exist
  // (the smallest at or above the scale, else the largest), else `name`
  // itself. The graphic's size is that of `name` in every density.
  void LoadFromResource(const std::string& name);
  // LoadFromBytes for a picture drawn at `density` device pixels per pixel
  // (a "name@2x" file at 2): the graphic's size is the picture's divided by it.
  void LoadFromBytesAt(const std::vector<std::uint8_t>& data, const std::string& what, int density);
  int Width() const override;
  int Height() const override;
  const GraphicImage* Image() const override;

protected:
  std::unique_ptr<GraphicImage> d;
};

class VY_API TPngImage : public TDecodedImage {
public:
  void LoadFromBytes(const std::vector<std::uint8_t>& data, const std::string& what) override;
};

// Decoded with libjpeg; a corrupt stream is reported, never fatal.
class VY_API TJPEGImage : public TDecodedImage {
public:
  void LoadFromBytes(const std::vector<std::uint8_t>& data, const std::string& what) override;
};

// Holds one graphic of any kind.
class VY_API TPicture : public TObject {
public:
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> g) { FGraphic = std::move(g); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

private:
  std::unique_ptr<TGraphic> FGraphic;
};

// A PNG resource as a bitmap (for image lists); throws EImageError.
VY_API std::unique_ptr<TBitmap> LoadBitmapResource(const std::string& name);
// A loaded picture as a bitmap of its size, drawn over black (for image lists).
VY_API std::unique_ptr<TBitmap> BitmapFromPicture(const TDecodedImage& picture);

}  // namespace vy
