/*
 * Loads PNG and JPEG pictures and turns them into bitmaps. LoadFromResource picks the file for the
 * screen's density, reads its bytes and passes them through LoadFromBytesAt to the LoadFromBytes
 * of the concrete class, then the density is recorded on the image. Both decoders deliver
 * premultiplied ARGB and replace the held image only after success, so a failed load throws
 * EImageError and leaves the former picture in place.
 */
#include "platform/Picture.h"

#include <QFile>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "platform/internal/Painting.h"

namespace vy {

std::vector<std::uint8_t> ReadResource(const std::string& name) {
  QFile file(QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) throw EImageError("embedded image '" + name + "' is missing");
  const QByteArray bytes = file.readAll();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TDecodedImage::TDecodedImage() : d(std::make_unique<GraphicImage>()) {}
TDecodedImage::~TDecodedImage() = default;
// Device-independent size: 64 stored pixels at ratio 2 report 32, and 65 report 33 after rounding.
int TDecodedImage::Width() const { return static_cast<int>(std::lround(d->image.deviceIndependentSize().width())); }
int TDecodedImage::Height() const { return static_cast<int>(std::lround(d->image.deviceIndependentSize().height())); }

namespace {

// "logo.png" at density 2 is "logo@2x.png".
std::string DensityName(const std::string& name, int density) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a directory, so ":/v1.2/logo" becomes ":/v1.2/logo@2x"
  // with the suffix at the end.
  const size_t at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name.size() : dot;
  return name.substr(0, at) + "@" + std::to_string(density) + "x" + name.substr(at);
}

int DensityFor(const std::string& name, double scale) {
  if (scale <= 1) return 1;
  int best = 1;
  // Densities must stay in ascending order for the early stop. With both files present, scale 1.5
  // stops at 2 and scale 2.5 goes on to 3; with only the 2 file, scale 2.5 settles for 2.
  for (int density : {2, 3}) {
    if (!QFile::exists(QString::fromStdString(DensityName(name, density)))) continue;
    best = density;
    if (density >= scale) break;
  }
  return best;
}

}  // namespace

void TDecodedImage::LoadFromResource(const std::string& name) {
  const int density = DensityFor(name, DeviceScale());
  const std::string file = density == 1 ? name : DensityName(name, density);
  LoadFromBytesAt(ReadResource(file), file, density);
}

void TDecodedImage::LoadFromBytesAt(const std::vector<std::uint8_t>& data, const std::string& what, int density) {
  LoadFromBytes(data, what);
  // Set after decoding, because LoadFromBytes puts a new image in place and its ratio would
  // overwrite this one.
  d->image.setDevicePixelRatio(density);
}
const GraphicImage* TDecodedImage::Image() const { return d->image.isNull() ? nullptr : d.get(); }

// --- PNG --------------------------------------------------------------------------

void TPngImage::LoadFromBytes(const std::vector<std::uint8_t>& data, const std::string& what) {
  QImage image;
  if (!image.loadFromData(data.data(), static_cast<int>(data.size()), "PNG"))
    throw EImageError("embedded image '" + what + "' is not a readable PNG image");
  d->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}


// --- JPEG -------------------------------------------------------------------------

namespace {

struct JpegError {
  // Must stay the first member: OnJpegError casts libjpeg's pointer to it back to the whole
  // JpegError.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's own handler ends the process; come back here instead.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}  // warnings stay quiet

// Returns a null image and fills `error` on failure. Each way out has to destroy cinfo and delete
// `result` itself, since a jump from libjpeg runs no destructors.
QImage DecodeJpeg(const std::vector<std::uint8_t>& data, std::string& error) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.base);
  // The handlers go in after jpeg_std_error, which fills the whole table with its defaults.
  err.base.error_exit = OnJpegError;
  err.base.emit_message = OnJpegMessage;
  // Objects with destructors must not live across the jump; the image is
  // filled through a raw pointer to one made before it.
  QImage* result = new QImage();
  // Armed before the first call that can fail, jpeg_create_decompress included. Every later
  // libjpeg error lands here with its text already in err.message.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete result;
    error = err.message;
    return QImage();
  }
  jpeg_create_decompress(&cinfo);
  if (data.empty()) {
    jpeg_destroy_decompress(&cinfo);
    delete result;
    error = "no data";
    return QImage();
  }
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Has to sit between reading the header, which sets a default, and starting decompression. Three
  // bytes per pixel match Format_RGB888, so greyscale files come out as RGB too.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  *result = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB888);
  if (result->isNull()) {
    jpeg_destroy_decompress(&cinfo);
    delete result;
    error = "image too large";
    return QImage();
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // Asked for row by row because QImage pads each row to a multiple of four bytes; libjpeg
    // advances output_scanline.
    JSAMPROW row = result->scanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  QImage out = result->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  delete result;
  return out;
}

}  // namespace

void TJPEGImage::LoadFromBytes(const std::vector<std::uint8_t>& data, const std::string& what) {
  std::string error;
  QImage image = DecodeJpeg(data, error);
  if (image.isNull()) throw EImageError("embedded image '" + what + "' is not a readable JPEG image: " + error);
  d->image = std::move(image);
}


std::unique_ptr<TBitmap> LoadBitmapResource(const std::string& name) {
  TPngImage png;
  png.LoadFromResource(name);
  return BitmapFromPicture(png);
}

std::unique_ptr<TBitmap> BitmapFromPicture(const TDecodedImage& png) {
  auto bitmap = std::make_unique<TBitmap>(png.Width(), png.Height());
  TCanvas& c = *bitmap->Canvas();
  // Filled first so that transparent parts of the picture blend with black.
  c.Brush().SetColor(clBlack);
  c.FillRect(Rect(0, 0, png.Width(), png.Height()));
  c.Draw(0, 0, png);
  return bitmap;
}

}  // namespace vy
