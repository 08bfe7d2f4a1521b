/*
 * Hands a skin to programs in the layer's types. TSkin holds a Skin of its own and asks it, or the
 * SkinData behind it, for an element at the density that suits DeviceScale(); the encoded bytes
 * found there go through the layer's decoders, and fonts, colours and texts are converted one by
 * one. TSkinWatcher passes the signals of a SkinWatcher on to two callbacks in the same converted
 * form.
 */
#include "skins/LayerSkin.h"

#include <QBuffer>
#include <QImageReader>

#include "skins/Skin.h"
#include "skins/SkinWatcher.h"
#include "skins/internal/SkinData.h"

namespace vy {

namespace {

std::vector<std::uint8_t> Bytes(const QByteArray& b) { return std::vector<std::uint8_t>(b.begin(), b.end()); }

// The layer's colour (0x00BBGGRR) of a colour.
TColor ColorOf(const QColor& c) {
  // Red goes in the lowest byte: #ff8000 becomes 0x000080ff.
  return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

void AssignFont(TFont& out, const QFont& font, const QColor& color) {
  out.SetName(font.family().toStdU16String());
  // The size goes over negated, 14 pixels as -14. The font must be sized in pixels:
  // QFont::pixelSize() is -1 for one sized in points.
  out.SetHeight(-font.pixelSize());
  TFontStyles style;
  if (font.bold()) style.Include(fsBold);
  if (font.italic()) style.Include(fsItalic);
  out.SetStyle(style);
  out.SetColor(ColorOf(color));
}

// A picture of the skin as the layer decodes it: a PNG or JPEG file of the
// density that suits the screen.
std::unique_ptr<TDecodedImage> Decode(const SkinPictureFile& file) {
  QBuffer buffer;
  buffer.setData(file.bytes);
  buffer.open(QIODevice::ReadOnly);
  std::unique_ptr<TDecodedImage> image;
  // The kind is told from the bytes, not from the file name. Loader lets only PNG and JPEG into a
  // skin, so what is not JPEG here is PNG.
  if (QImageReader::imageFormat(&buffer) == "jpeg")
    image = std::make_unique<TJPEGImage>();
  else
    image = std::make_unique<TPngImage>();
  image->LoadFromBytesAt(Bytes(file.bytes), file.file.toStdString(), file.density);
  return image;
}

// A picture file of the skin as a bitmap, decoded as the layer decodes its
// embedded pictures, so that it gives the same pixels.
std::unique_ptr<TBitmap> BitmapOf(const SkinPictureFile& file) {
  if (file.bytes.isEmpty()) return nullptr;
  return BitmapFromPicture(*Decode(file));
}

}  // namespace

TSkin::TSkin() : d(std::make_unique<Skin>()) {}
TSkin::TSkin(const Skin& skin) : d(std::make_unique<Skin>(skin)) {}
TSkin::TSkin(const TSkin& other) : d(std::make_unique<Skin>(*other.d)) {}
// Assigns into the Skin already held; Skin keeps its data behind a shared pointer, so copies share
// it.
TSkin& TSkin::operator=(const TSkin& other) {
  *d = *other.d;
  return *this;
}
// Defined here, where Skin is a complete type, which unique_ptr needs to delete it; the header
// only declares it.
TSkin::~TSkin() = default;

TSkin TSkin::Load(const std::string& path) { return TSkin(Skin::load(QString::fromStdString(path))); }

bool TSkin::Loaded() const { return d->isValid(); }

std::vector<std::string> TSkin::Problems() const {
  std::vector<std::string> out;
  for (const SkinProblem& p : d->problems()) out.push_back(p.toString().toStdString());
  return out;
}

std::unique_ptr<TSkin::TTabStripPart> TSkin::TabStrip(const std::string& name) const {
  const SkinData& data = *d->d;
  const QString key = QString::fromStdString(name);
  const auto it = data.tabStrips.constFind(key);
  if (it == data.tabStrips.constEnd()) return nullptr;
  // Has a value here: Skin::tabStrip looks for the same key in the same map as the check above.
  const std::optional<TabStripLook> look = d->tabStrip(key, DeviceScale());
  d->registerFonts();
  auto part = std::make_unique<TTabStripPart>();
  part->Pieces = BitmapOf(data.fileAt(it->pieces, skins::densityFor(data.commonDensities({it->pieces}), DeviceScale())));
  part->PieceWidth = look->pieceWidth;
  part->PieceHeight = part->Pieces->Height();
  AssignFont(part->FontSel, look->selectedFont, look->selectedColor);
  AssignFont(part->FontUnsel, look->unselectedFont, look->unselectedColor);
  part->TextIndent = look->textIndent;
  part->TextTopOffs = look->textTop;
  part->VerticalSpacing = look->tabSpacing;
  return part;
}

std::unique_ptr<TSkin::TButtonStripPart> TSkin::ButtonStrip(const std::string& name) const {
  const SkinData& data = *d->d;
  const auto it = data.buttonStrips.constFind(QString::fromStdString(name));
  if (it == data.buttonStrips.constEnd()) return nullptr;
  const int density = skins::densityFor(data.commonDensities({it->normal, it->hover, it->pressed}), DeviceScale());
  // Hover and pressed may have no file and then stay null. Normal has one, since Loader keeps a
  // button strip only after counting the buttons in its normal picture; the height below relies on
  // that.
  auto strip = [&](const QString& file) { return file.isEmpty() ? nullptr : BitmapOf(data.fileAt(file, density)); };
  auto part = std::make_unique<TButtonStripPart>();
  part->Normal = strip(it->normal);
  part->High = strip(it->hover);
  part->Click = strip(it->pressed);
  part->ButtonWidth = it->buttonWidth;
  part->ButtonHeight = part->Normal->Height();
  part->SizePercentUnselected = it->restSize;
  part->Increment = it->zoomStep;
  part->Timerintervall = it->zoomInterval;
  for (const QString& tip : it->toolTips) part->Hints.push_back(tip.toStdU16String());
  return part;
}

std::unique_ptr<TDecodedImage> TSkin::Picture(const std::string& name) const {
  const std::optional<SkinPictureFile> file = d->pictureFile(QString::fromStdString(name), DeviceScale());
  if (!file) return nullptr;
  return Decode(*file);
}

TSkinWatcher::TSkinWatcher(const std::string& path)
    : d(std::make_unique<SkinWatcher>(QString::fromStdString(path))) {
  // The type is written vy::Skin because the method Skin() hides it inside this class. Both
  // lambdas capture this, which stays right because a TSkinWatcher can be neither copied nor
  // moved, and the connections end with the SkinWatcher that d owns.
  QObject::connect(d.get(), &SkinWatcher::skinChanged, [this](const vy::Skin& skin) {
    if (FOnChange) FOnChange(TSkin(skin));
  });
  QObject::connect(d.get(), &SkinWatcher::loadFailed, [this](const QList<SkinProblem>& problems) {
    if (!FOnError) return;
    std::vector<std::string> lines;
    for (const SkinProblem& p : problems) lines.push_back(p.toString().toStdString());
    FOnError(lines);
  });
}

TSkinWatcher::~TSkinWatcher() = default;
TSkin TSkinWatcher::Skin() const { return TSkin(d->skin()); }
void TSkinWatcher::SetOnChange(std::function<void(const TSkin&)> handler) { FOnChange = std::move(handler); }
void TSkinWatcher::SetOnError(std::function<void(const std::vector<std::string>&)> handler) {
  FOnError = std::move(handler);
}

}  // namespace vy
