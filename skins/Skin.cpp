/*
 * Loads a skin from its manifest and answers for its elements at a given screen scale. Skin::load
 * opens the files and runs Loader, which checks the manifest and what it names, filling one
 * SkinData and its list of problems; a single problem makes load() return a skin with the path and
 * problems alone. Copies of a Skin share that data. The lookups find an element by name, choose a
 * density for its files and build a look, and the apply() methods set a look on a widget.
 */
#include "skins/Skin.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "skins/internal/SkinData.h"
#include "skins/internal/SkinFiles.h"
#include "widgets/LayeredWindow.h"
#include "widgets/RolloverStrip.h"
#include "widgets/TabStrip.h"

namespace vy {

// An empty part leaves out its separator as well: file "tabs.png" with no place and the message
// "is not a PNG or JPEG picture" gives "tabs.png: is not a PNG or JPEG picture".
QString SkinProblem::toString() const {
  QString out = file;
  if (!where.isEmpty()) out += (out.isEmpty() ? QString() : QStringLiteral(": ")) + where;
  if (!message.isEmpty()) out += (out.isEmpty() ? QString() : QStringLiteral(": ")) + message;
  return out;
}

namespace skins {

Q_LOGGING_CATEGORY(lcSkins, "vy.skins")

// A decoded picture as the skin keeps it: premultiplied, its pixels taken
// one for one.
static QImage Kept(QImage image) {
  image.setDevicePixelRatio(1);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Decodes a picture whose header alone was checked at loading. `fallback` is the same picture at a
// density of 1 and sets the size expected: with 120 x 40 at density 2, only 240 x 80 is taken.
// Otherwise the fallback is enlarged to that size, so that the caller gets the dimensions it
// counts on either way.
QImage DecodeLater(const QByteArray& bytes, const QString& name, const QImage& fallback, int density) {
  const QImage image = QImage::fromData(bytes);
  if (!image.isNull() && image.size() == fallback.size() * density) return Kept(image);
  qCWarning(lcSkins, "%s cannot be decoded; its picture at a density of 1 is shown enlarged", qPrintable(name));
  return fallback.scaled(fallback.size() * density, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace skins

namespace {

using skins::limits;
using namespace skins;

// Pictures larger than this are refused from their header, before decoding:
// no side beyond kMaxSide device pixels, no more than kMaxPixels in all.
constexpr int kMaxSide = 12288;
// 33,554,432 pixels, or 128 MiB at the four bytes a pixel takes in the kept format. Both limits
// are needed: 12288 x 12288 passes the limit on sides but has 150,994,944 pixels, while 8192 x
// 4096 is just allowed.
constexpr qint64 kMaxPixels = 32LL << 20;
constexpr qint64 kMaxFontBytes = 16 << 20;

}  // namespace

namespace {

// Reads the manifest and every file it names, collecting each problem.
class Loader {
public:
  // A skin built into the program (a resource path, ':/...') was checked with
  // the program: its pictures of other densities than 1 are only checked from
  // their headers, and decoded when first used. Any other skin is decoded
  // whole, so that every problem shows before it is used.
  Loader(SkinData& data, skins::SkinFiles& files, bool builtIn) : d(data), files_(files), builtIn_(builtIn) {}

  // Stops at once where the manifest cannot be read, is not a JSON object or has a format that
  // does not suit; past that point it carries on after a problem, so that one run gathers as many
  // as it can. The elements can be read in this order or another, since picture() reads a file
  // when it is first named.
  void run() {
    const QString manifest = QLatin1String(skins::kManifest);
    const std::optional<QByteArray> bytes = files_.read(manifest, limits().maxManifestBytes, d.problems);
    if (!bytes) return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError) {
      const int line = static_cast<int>(bytes->left(error.offset).count('\n')) + 1;
      problem(QStringLiteral("line %1").arg(line), error.errorString() + QStringLiteral("; expected a JSON object"));
      return;
    }
    if (!doc.isObject()) {
      problem({}, QStringLiteral("expected a JSON object at the top"));
      return;
    }
    const QJsonObject root = doc.object();
    const QJsonValue format = root.value(u"format");
    // A missing format fails here as well, since an undefined value is not a number. 1.5 and 0 are
    // refused too.
    if (!format.isDouble() || format.toDouble() != std::floor(format.toDouble()) || format.toDouble() < 1) {
      problem(QStringLiteral("format"), QStringLiteral("expected \"format\": %1").arg(Skin::kFormat));
      return;
    }
    // Tested before the keys are, so that a skin of a newer format is told as such and not as a
    // row of unknown keys.
    if (format.toDouble() > Skin::kFormat) {
      problem(QStringLiteral("format"),
              QStringLiteral("the skin is of format %1, newer than the format %2 this program reads; "
                             "expected a skin of format %2, or a newer program")
                  .arg(format.toInteger())
                  .arg(Skin::kFormat));
      return;
    }
    keys(root, {}, {u"format", u"name", u"fonts", u"pictures", u"tabStrips", u"buttonStrips", u"windows"});
    d.name = string(root, u"name", {}, QString());
    fonts(root.value(u"fonts"));
    for (const auto& [name, v] : objects(root, u"pictures")) {
      const QString path = QStringLiteral("pictures.") + name;
      if (!v.isString()) {
        problem(path, QStringLiteral("expected the name of a picture file"));
        continue;
      }
      // picture() has told the problem where it returns null, so the name is just left out here.
      if (picture(v.toString(), path)) d.pictures.insert(name, v.toString());
    }
    for (const auto& [name, v] : objects(root, u"tabStrips")) tabStrip(name, v);
    for (const auto& [name, v] : objects(root, u"buttonStrips")) buttonStrip(name, v);
    for (const auto& [name, v] : objects(root, u"windows")) window(name, v);
  }

private:
  // Without `file` the problem is put down to the manifest. Problems inside a picture or font pass
  // that file's name and mostly leave `where` empty.
  void problem(const QString& where, const QString& message, const QString& file = QString()) {
    d.problems.append({file.isEmpty() ? QString::fromLatin1(skins::kManifest) : file, where, message});
  }

  static QString join(const QString& path, QStringView key) {
    return path.isEmpty() ? key.toString() : path + u'.' + key.toString();
  }

  // Unknown keys are problems and not ignored, so a misspelt optional key cannot quietly leave its
  // default in force: "colour" in a font is refused, with the list of keys that are known there.
  void keys(const QJsonObject& o, const QString& path, std::initializer_list<QStringView> allowed) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      QStringList names;
      for (QStringView a : allowed) names.append(a.toString());
      problem(join(path, it.key()), QStringLiteral("unknown key; expected one of %1").arg(names.join(u", ")));
    }
  }

  // The named elements of one kind: an object of objects.
  std::vector<std::pair<QString, QJsonValue>> objects(const QJsonObject& root, QStringView kind) {
    // A kind that is absent gives an empty list without a problem, as a skin need not have
    // elements of each kind. A name of a wrong length is told and dropped, while the others are
    // still read.
    std::vector<std::pair<QString, QJsonValue>> out;
    const QJsonValue v = root.value(kind);
    if (v.isUndefined()) return out;
    if (!v.isObject()) {
      problem(kind.toString(), QStringLiteral("expected an object of named elements"));
      return out;
    }
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (it.key().isEmpty() || it.key().size() > 100)
        problem(join(kind.toString(), it.key()), QStringLiteral("expected a name of 1 to 100 characters"));
      else
        out.emplace_back(it.key(), it.value());
    }
    return out;
  }

  // Without a fallback the value is required: an absent one then falls through to the check and is
  // told, as it is not a number. 12 and 12.0 pass, 12.5 does not. The conversion to int comes
  // after the range check, so the value fits.
  int integer(const QJsonObject& o, QStringView key, const QString& path, int min, int max, std::optional<int> fallback) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() && fallback) return *fallback;
    const double x = v.toDouble(std::nan(""));
    if (!v.isDouble() || x != std::floor(x) || x < min || x > max) {
      problem(join(path, key), QStringLiteral("expected a whole number from %1 to %2").arg(min).arg(max));
      // A required value that is wrong is 0: nothing that depends on it is
      // checked further, so that one mistake is told once.
      return fallback.value_or(0);
    }
    return static_cast<int>(x);
  }

  double number(const QJsonObject& o, QStringView key, const QString& path, double min, double max, double fallback) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) return fallback;
    // A value out of range is refused, not clamped: an opacity of 1.2 is a problem and gives the
    // fallback. What is returned then serves only to let the checks go on, since load() drops a
    // skin that has a problem.
    if (!v.isDouble() || !(v.toDouble() >= min && v.toDouble() <= max)) {
      problem(join(path, key), QStringLiteral("expected a number from %1 to %2").arg(min).arg(max));
      return fallback;
    }
    return v.toDouble();
  }

  bool boolean(const QJsonObject& o, QStringView key, const QString& path, bool fallback) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) problem(join(path, key), QStringLiteral("expected true or false"));
    // For a value that is not a boolean, toBool gives back the fallback.
    return v.toBool(fallback);
  }

  QString string(const QJsonObject& o, QStringView key, const QString& path, std::optional<QString> fallback) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() && fallback) return *fallback;
    // A text of more than 1000 characters is refused with the same message as a value that is not
    // a text; both give an empty text.
    if (!v.isString() || v.toString().size() > 1000) {
      problem(join(path, key), QStringLiteral("expected a text"));
      return {};
    }
    return v.toString();
  }

  QColor color(const QJsonObject& o, QStringView key, const QString& path, QColor fallback) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) return fallback;
    const QString s = v.toString();
    // QColor alone would also take names and shorter forms, so the pattern narrows it down:
    // "#ff8000" passes, "red" and "#f80" do not. Being static, it is compiled once.
    static const QRegularExpression kHex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (!v.isString() || !kHex.match(s).hasMatch()) {
      problem(join(path, key), QStringLiteral("expected a colour as \"#rrggbb\""));
      return fallback;
    }
    return QColor(s);
  }

  QSize size(const QJsonObject& o, QStringView key, const QString& path) {
    const QJsonValue v = o.value(key);
    // Absent gives an invalid QSize, which apply() reads as no limit. That differs from [0, 0],
    // which is a valid size.
    if (v.isUndefined()) return {};
    const QJsonArray a = v.toArray();
    // Gives -1 for what is not a whole number from 0 to 16384, so that one comparison below covers
    // wrong types, fractions and range: in [640, 480.5] the second side is -1 and the pair is
    // refused.
    auto side = [](const QJsonValue& s) {
      const double x = s.toDouble(-1);
      return s.isDouble() && x == std::floor(x) && x >= 0 && x <= 16384 ? static_cast<int>(x) : -1;
    };
    if (!v.isArray() || a.size() != 2 || side(a[0]) < 0 || side(a[1]) < 0) {
      problem(join(path, key), QStringLiteral("expected [width, height], whole numbers from 0 to 16384"));
      return {};
    }
    return QSize(side(a[0]), side(a[1]));
  }

  // `bold` is the default for a font that does not say: tabStrip() passes true for the selected
  // caption and false for the others. A field left out keeps the value FontSpec starts with, so an
  // object with just a size is enough.
  FontSpec font(const QJsonObject& o, QStringView key, const QString& path, bool bold) {
    FontSpec f;
    f.bold = bold;
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) return f;
    const QString at = join(path, key);
    if (!v.isObject()) {
      problem(at, QStringLiteral("expected an object with family, size, bold, italic and color"));
      return f;
    }
    const QJsonObject fo = v.toObject();
    keys(fo, at, {u"family", u"size", u"bold", u"italic", u"color"});
    f.family = string(fo, u"family", at, f.family);
    f.size = integer(fo, u"size", at, 1, 200, f.size);
    f.bold = boolean(fo, u"bold", at, f.bold);
    f.italic = boolean(fo, u"italic", at, f.italic);
    f.color = color(fo, u"color", at, f.color);
    return f;
  }

  void fonts(const QJsonValue& v) {
    if (v.isUndefined()) return;
    if (!v.isArray()) {
      problem(QStringLiteral("fonts"), QStringLiteral("expected a list of font files"));
      return;
    }
    const QJsonArray list = v.toArray();
    // A font that fails is told and skipped, and the rest of the list is still checked.
    for (qsizetype i = 0; i < list.size(); ++i) {
      const QString at = QStringLiteral("fonts[%1]").arg(i);
      const QString file = list[i].toString();
      if (!fileName(list[i], at)) continue;
      const std::optional<QByteArray> bytes = files_.read(file, kMaxFontBytes, d.problems);
      if (!bytes) continue;
      // Checked without making it known to the application: that waits for
      // the skin to be applied.
      if (!QRawFont(*bytes, 12).isValid()) {
        problem({}, QStringLiteral("is not a readable font; expected a TrueType or OpenType font file"), file);
        continue;
      }
      d.fonts.append(*bytes);
    }
  }

  // Called on a name from the manifest before it goes to files_, by fonts() and picture() alike; a
  // new kind of file needs the same check to keep a skin from naming files outside itself.
  bool fileName(const QJsonValue& v, const QString& at) {
    if (!v.isString() || !skins::isSkinFileName(v.toString())) {
      problem(at, QStringLiteral("expected a file name inside the skin (a relative path with '/', without '..')"));
      return false;
    }
    return true;
  }

  // Reads and checks a picture file and its @2x and @3x forms, once for
  // every element that names it.
  const PictureData* picture(const QString& file, const QString& at) {
    // Success is remembered in d.files and failure in failed_, so a file shared by several
    // elements is read once and its problems are told once. The pointer returned leads into
    // d.files, to which a later call may add: use it before calling picture() again.
    if (const auto it = d.files.constFind(file); it != d.files.constEnd()) return &*it;
    if (failed_.contains(file)) return nullptr;
    // Not entered in failed_: the fault lies in the manifest, so it is told at each place that has
    // such a name.
    if (!fileName(QJsonValue(file), at)) return nullptr;
    PictureData pic;
    pic.file = file;
    bool ok = true;
    for (int density : {1, 2, 3}) {
      const QString name = density == 1 ? file : densityName(file, density);
      // The denser forms are optional. The plain file is not, so it goes on to files_.read,
      // present or not.
      if (density > 1 && !files_.exists(name)) continue;
      const std::optional<QByteArray> bytes = files_.read(name, limits().maxFileBytes, d.problems);
      if (!bytes) {
        ok = false;
        continue;
      }
      // For these just the bytes are kept and `images` gets no entry for the density, so code that
      // reads `images` can count on density 1 alone.
      const bool later = builtIn_ && density > 1;
      QImage image;
      const QSize size = read(*bytes, name, later ? nullptr : &image);
      if (size.isEmpty()) {
        ok = false;
        continue;
      }
      // The sizes must match exactly, since piece and button widths are given for density 1 and
      // multiplied: a picture of 100 x 30 needs 200 x 60 at @2x and 300 x 90 at @3x.
      if (density > 1 && pic.images.contains(1) && size != pic.images[1].size() * density) {
        problem({}, QStringLiteral("is %1 x %2 pixels; expected %3 times %4 x %5, the size of %6")
                        .arg(size.width()).arg(size.height()).arg(density)
                        .arg(pic.images[1].width()).arg(pic.images[1].height()).arg(file), name);
        ok = false;
        continue;
      }
      if (!later) pic.images.insert(density, image);
      pic.bytes.insert(density, *bytes);
    }
    // One bad form refuses the picture as a whole, even if the plain file is good. Past this check
    // images[1] is there, which tabStrip() and buttonStrip() rely on.
    if (!ok || !pic.images.contains(1)) {
      failed_.insert(file);
      return nullptr;
    }
    return &*d.files.insert(file, pic);
  }

  // Checks a picture from its header, before a single pixel is decoded,
  // and decodes it into `image` unless that is null. Its size; empty, with
  // the problem told, for a picture that is not one, would be too large or
  // does not decode whole.
  QSize read(const QByteArray& bytes, const QString& name, QImage* image) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content decides, not the ending of the name: a JPEG picture named .png is read as JPEG
    // and passes.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg") {
      problem({}, QStringLiteral("is not a PNG or JPEG picture"), name);
      return {};
    }
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
      problem({}, QStringLiteral("has no readable size; expected a %1 picture").arg(QString::fromLatin1(format).toUpper()), name);
      return {};
    }
    if (declared.width() > kMaxSide || declared.height() > kMaxSide ||
        qint64(declared.width()) * declared.height() > kMaxPixels) {
      problem({}, QStringLiteral("declares %1 x %2 pixels; expected at most %3 pixels a side and %4 million in all")
                      .arg(declared.width()).arg(declared.height()).arg(kMaxSide).arg(kMaxPixels >> 20), name);
      return {};
    }
    // The caller wants the header checked and no more.
    if (!image) return declared;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) {
      problem({}, QStringLiteral("cannot be decoded (%1); expected a whole %2 picture")
                      .arg(reader.errorString(), QString::fromLatin1(format).toUpper()), name);
      return {};
    }
    // The limits above and the comparison of densities in picture() go by the declared size, so an
    // image of another size would have escaped both.
    if (decoded.size() != declared) {
      problem({}, QStringLiteral("decodes to another size than it declares"), name);
      return {};
    }
    *image = skins::Kept(std::move(decoded));
    return declared;
  }

  void tabStrip(const QString& name, const QJsonValue& v) {
    const QString at = QStringLiteral("tabStrips.") + name;
    if (!v.isObject()) {
      problem(at, QStringLiteral("expected an object"));
      return;
    }
    const QJsonObject o = v.toObject();
    keys(o, at, {u"pieces", u"pieceWidth", u"selected", u"unselected", u"textIndent", u"textTop", u"spacing"});
    // The number of problems so far; if it has grown by the end, this strip has a problem of its
    // own and is not kept.
    const int before = static_cast<int>(d.problems.size());
    TabStripData t;
    // Required, as it has no fallback. Where it is wrong it is 0, and the check of the picture's
    // width below is left out, which also avoids a division by zero.
    t.pieceWidth = integer(o, u"pieceWidth", at, 1, 1024, std::nullopt);
    t.selected = font(o, u"selected", at, true);
    t.unselected = font(o, u"unselected", at, false);
    t.textIndent = integer(o, u"textIndent", at, -1000, 1000, 0);
    t.textTop = integer(o, u"textTop", at, -1000, 1000, 0);
    t.spacing = integer(o, u"spacing", at, 0, 1000, 0);
    t.pieces = o.value(u"pieces").toString();
    const PictureData* pic = picture(t.pieces, join(at, u"pieces"));
    if (pic && t.pieceWidth > 0) {
      const QImage& img = pic->images[1];
      // With pieces of 20 pixels, 120 gives 6 pieces and 240 gives 12, and both pass. 130 leaves a
      // remainder, and 160 divides evenly but gives 8, so both are refused.
      const int count = img.width() / t.pieceWidth;
      if (img.width() % t.pieceWidth != 0 || (count != 6 && count != 12))
        problem({}, QStringLiteral("is %1 pixels wide; expected 6 or 12 pieces of %2 pixels (%3 or %4), as %5 says")
                        .arg(img.width()).arg(t.pieceWidth).arg(6 * t.pieceWidth).arg(12 * t.pieceWidth)
                        .arg(join(at, u"pieceWidth")), t.pieces);
    }
    // Both tests are needed: a picture that failed for an earlier element returns null without
    // adding a problem here, so the count alone would let the strip in.
    if (pic && d.problems.size() == before) d.tabStrips.insert(name, t);
  }

  void buttonStrip(const QString& name, const QJsonValue& v) {
    const QString at = QStringLiteral("buttonStrips.") + name;
    if (!v.isObject()) {
      problem(at, QStringLiteral("expected an object"));
      return;
    }
    const QJsonObject o = v.toObject();
    keys(o, at, {u"normal", u"hover", u"pressed", u"buttonWidth", u"restSize", u"zoomStep", u"zoomInterval", u"toolTips"});
    const int before = static_cast<int>(d.problems.size());
    ButtonStripData b;
    // 0 stands for a width that was not given, as the least a manifest can give is 1. The buttons
    // are then square, as wide as the normal picture is high.
    b.buttonWidth = integer(o, u"buttonWidth", at, 1, 4096, 0);
    b.restSize = integer(o, u"restSize", at, 1, 100, 100);
    b.zoomStep = integer(o, u"zoomStep", at, 5, 50, 20);
    b.zoomInterval = integer(o, u"zoomInterval", at, 1, 1000, 20);
    const QJsonValue tips = o.value(u"toolTips");
    if (!tips.isUndefined()) {
      const QJsonArray list = tips.toArray();
      bool ok = tips.isArray();
      for (const QJsonValue& t : list) ok = ok && t.isString();
      if (!ok) problem(join(at, u"toolTips"), QStringLiteral("expected a list of texts, one per button"));
      else
        for (const QJsonValue& t : list) b.toolTips.append(t.toString());
    }
    // Stays -1 until a normal picture has passed, which tells "not known" from a number of
    // buttons.
    int count = -1;
    QSize size;
    // Normal has to come first: it settles the button width, the count and the size that hover and
    // pressed are measured against. Those two may be absent; an absent normal goes on to picture()
    // under an empty name.
    for (QStringView kind : {u"normal", u"hover", u"pressed"}) {
      const QJsonValue f = o.value(kind);
      if (f.isUndefined() && kind != u"normal") continue;
      const QString file = f.toString();
      const PictureData* pic = picture(file, join(at, kind));
      if (!pic) continue;
      const QImage& img = pic->images[1];
      // A picture of 160 x 40 without a buttonWidth is read as four buttons of 40 pixels.
      const int width = b.buttonWidth > 0 ? b.buttonWidth : img.height();
      if (img.width() % width != 0) {
        problem({}, QStringLiteral("is %1 pixels wide; expected buttons of %2 pixels side by side").arg(img.width()).arg(width), file);
        continue;
      }
      // Hover and pressed must be as high as normal but may be narrower: beside a normal picture
      // of 160 x 40, a hover picture of 120 x 40 passes and covers the first three of four
      // buttons.
      if (kind == u"normal") {
        b.buttonWidth = width;
        count = img.width() / width;
        size = img.size();
      } else if (size.isValid() && (img.height() != size.height() || img.width() > size.width())) {
        problem({}, QStringLiteral("is %1 x %2 pixels; expected %3 pixels high and at most %4 wide, as the normal pictures")
                        .arg(img.width()).arg(img.height()).arg(size.height()).arg(size.width()), file);
        continue;
      }
      (kind == u"normal" ? b.normal : kind == u"hover" ? b.hover : b.pressed) = file;
    }
    // Fewer tips than buttons are allowed, more are not. Without a usable normal picture there is
    // nothing to compare with.
    if (count >= 0 && b.toolTips.size() > count)
      problem(join(at, u"toolTips"), QStringLiteral("has %1 tool tips; expected at most one for each of the %2 buttons")
                                          .arg(b.toolTips.size()).arg(count));
    // A count above 0 stands for a normal picture that passed. It is tested besides the problems
    // because a file that failed earlier adds no new one.
    if (count > 0 && d.problems.size() == before) d.buttonStrips.insert(name, b);
  }

  void window(const QString& name, const QJsonValue& v) {
    const QString at = QStringLiteral("windows.") + name;
    if (!v.isObject()) {
      problem(at, QStringLiteral("expected an object"));
      return;
    }
    const QJsonObject o = v.toObject();
    keys(o, at, {u"picture", u"opacity", u"minSize", u"maxSize", u"movable", u"sizeZone"});
    const int before = static_cast<int>(d.problems.size());
    WindowData w;
    w.opacity = number(o, u"opacity", at, 0, 1, 1);
    w.minSize = size(o, u"minSize", at);
    w.maxSize = size(o, u"maxSize", at);
    w.movable = boolean(o, u"movable", at, true);
    w.sizeZone = integer(o, u"sizeZone", at, 0, 1000, 0);
    // Compared only where both sizes were given, since an absent one is invalid and sets no limit.
    if (w.minSize.isValid() && w.maxSize.isValid() &&
        (w.minSize.width() > w.maxSize.width() || w.minSize.height() > w.maxSize.height()))
      problem(join(at, u"maxSize"), QStringLiteral("expected a size no smaller than minSize"));
    // The picture is optional, but one that is named must be good. The return is needed because a
    // file that failed for an earlier element adds no problem, and the count below would not show
    // it.
    if (o.contains(u"picture")) {
      w.picture = o.value(u"picture").toString();
      if (!picture(w.picture, join(at, u"picture"))) return;
    }
    if (d.problems.size() == before) d.windows.insert(name, w);
  }

  // References to what load() holds; a Loader must not outlive that call.
  SkinData& d;
  skins::SkinFiles& files_;
  bool builtIn_;
  QSet<QString> failed_;
};

}  // namespace

Skin::Skin() : d(std::make_shared<SkinData>()) {}
Skin::~Skin() = default;
Skin::Skin(const Skin&) = default;
Skin& Skin::operator=(const Skin&) = default;

// Does not signal failure by itself: the caller has to ask isValid() or problems(). A path that
// starts with ':' is a resource and counts as built in, which puts off decoding its denser
// pictures.
Skin Skin::load(const QString& path) {
  auto data = std::make_shared<SkinData>();
  data->path = path;
  std::unique_ptr<skins::SkinFiles> files = skins::SkinFiles::open(path, data->problems);
  if (files) Loader(*data, *files, path.startsWith(u':')).run();
  if (!data->problems.isEmpty()) {
    // Nothing of a skin with a problem is kept: it cannot be half applied.
    auto failed = std::make_shared<SkinData>();
    failed->path = path;
    failed->problems = data->problems;
    data = failed;
  }
  Skin skin;
  skin.d = data;
  return skin;
}

// Goes by the problems alone, so a skin made with the default constructor is valid too; it has no
// elements, and its lookups come back empty.
bool Skin::isValid() const { return d->problems.isEmpty(); }
QList<SkinProblem> Skin::problems() const { return d->problems; }
QString Skin::path() const { return d->path; }
QString Skin::name() const { return d->name; }
QStringList Skin::tabStripNames() const { return d->tabStrips.keys(); }
QStringList Skin::buttonStripNames() const { return d->buttonStrips.keys(); }
QStringList Skin::windowNames() const { return d->windows.keys(); }
QStringList Skin::pictureNames() const { return d->pictures.keys(); }

std::optional<TabStripLook> Skin::tabStrip(const QString& name, qreal scale) const {
  const auto it = d->tabStrips.constFind(name);
  if (it == d->tabStrips.constEnd()) return std::nullopt;
  TabStripLook look;
  look.pieces = d->image(it->pieces, densityFor(d->commonDensities({it->pieces}), scale));
  // Stays in pixels of density 1, as the manifest gives it, even where the pieces are taken from a
  // denser file.
  look.pieceWidth = it->pieceWidth;
  look.selectedFont = it->selected.font();
  look.unselectedFont = it->unselected.font();
  look.selectedColor = it->selected.color;
  look.unselectedColor = it->unselected.color;
  look.textIndent = it->textIndent;
  look.textTop = it->textTop;
  look.tabSpacing = it->spacing;
  return look;
}

std::optional<ButtonStripLook> Skin::buttonStrip(const QString& name, qreal scale) const {
  const auto it = d->buttonStrips.constFind(name);
  if (it == d->buttonStrips.constEnd()) return std::nullopt;
  // One density is chosen for the three pictures together, so that the states of a button do not
  // come from files of different densities.
  const int density = densityFor(d->commonDensities({it->normal, it->hover, it->pressed}), scale);
  auto split = [&](const QString& file) {
    QList<QImage> out;
    if (file.isEmpty()) return out;
    const QImage strip = d->image(file, density);
    // Cuts in the pixels of the chosen file: a buttonWidth of 40 at density 2 gives steps of 80,
    // so a strip 320 wide is cut at 0, 80, 160 and 240. The ratio set on each copy makes it count
    // as 40 wide again. A strip without a file gives an empty list.
    const int w = it->buttonWidth * density;
    for (int x = 0; x + w <= strip.width(); x += w) {
      QImage button = strip.copy(x, 0, w, strip.height());
      button.setDevicePixelRatio(density);
      out.append(button);
    }
    return out;
  };
  ButtonStripLook look;
  look.normal = split(it->normal);
  look.hover = split(it->hover);
  look.pressed = split(it->pressed);
  look.restSizePercent = it->restSize;
  look.zoomStep = it->zoomStep;
  look.zoomInterval = it->zoomInterval;
  look.toolTips = it->toolTips;
  return look;
}

std::optional<WindowLook> Skin::window(const QString& name, qreal scale) const {
  const auto it = d->windows.constFind(name);
  if (it == d->windows.constEnd()) return std::nullopt;
  WindowLook look;
  // A window without a picture gives a null image here, which apply() takes as "leave the picture
  // alone".
  if (!it->picture.isEmpty()) look.picture = d->image(it->picture, densityFor(d->commonDensities({it->picture}), scale));
  look.opacity = it->opacity;
  look.minimumSize = it->minSize;
  look.maximumSize = it->maxSize;
  look.movable = it->movable;
  look.sizeZone = it->sizeZone;
  return look;
}

QImage Skin::picture(const QString& name, qreal scale) const {
  // An unknown name gives an empty file name, and so a null image.
  const QString file = d->pictures.value(name);
  if (file.isEmpty()) return {};
  return d->image(file, densityFor(d->commonDensities({file}), scale));
}

// Picks the file just as picture() does but hands it over still encoded, for callers with a
// decoder of their own, such as TSkin::Picture.
std::optional<SkinPictureFile> Skin::pictureFile(const QString& name, qreal scale) const {
  const QString file = d->pictures.value(name);
  if (file.isEmpty()) return std::nullopt;
  return d->fileAt(file, densityFor(d->commonDensities({file}), scale));
}

void Skin::registerFonts() const {
  // Fonts stay known to the application for its lifetime; each is added once,
  // however often skins that ship it are loaded and applied.
  static QMutex mutex;
  // Holds hashes of the fonts' contents, so the same font shipped by two skins counts as one. The
  // set is shared by all skins, hence the lock, which is held over the whole loop so that two
  // threads cannot add the same font. A font Qt does not accept is not entered and is tried again
  // at the next call.
  static QSet<QByteArray> added;
  QMutexLocker lock(&mutex);
  for (const QByteArray& font : d->fonts) {
    const QByteArray hash = QCryptographicHash::hash(font, QCryptographicHash::Sha256);
    if (added.contains(hash)) continue;
    if (QFontDatabase::addApplicationFontFromData(font) >= 0) added.insert(hash);
  }
}

// The fonts are registered before the captions' fonts are set, so that the families they name can
// be found. Where setSkin() refuses the pieces, the other settings are not touched, though the
// fonts stay registered. The pieces are chosen for the strip's pixel ratio at the time of the
// call.
bool Skin::apply(TabStrip* strip, const QString& name) const {
  if (!strip || !isValid()) return false;
  const std::optional<TabStripLook> look = tabStrip(name, strip->devicePixelRatioF());
  if (!look) return false;
  registerFonts();
  if (!strip->setSkin(look->pieces, look->pieceWidth)) return false;
  strip->setSelectedFont(look->selectedFont);
  strip->setUnselectedFont(look->unselectedFont);
  strip->setSelectedColor(look->selectedColor);
  strip->setUnselectedColor(look->unselectedColor);
  strip->setTextIndent(look->textIndent);
  strip->setTextTop(look->textTop);
  strip->setTabSpacing(look->tabSpacing);
  return true;
}

bool Skin::apply(RolloverStrip* strip, const QString& name) const {
  if (!strip || !isValid()) return false;
  const std::optional<ButtonStripLook> look = buttonStrip(name, strip->devicePixelRatioF());
  if (!look) return false;
  // Goes first, so that a strip that refuses the pictures keeps its other settings. No fonts are
  // registered here, as this look carries none.
  if (!strip->setPictures(look->normal, look->hover, look->pressed)) return false;
  strip->setRestSizePercent(look->restSizePercent);
  strip->setZoomStep(look->zoomStep);
  strip->setZoomInterval(look->zoomInterval);
  strip->setToolTips(look->toolTips);
  return true;
}

bool Skin::apply(LayeredWindow* window, const QString& name) const {
  if (!window || !isValid()) return false;
  // Written with this-> because the parameter `window` hides the method of that name.
  const std::optional<WindowLook> look = this->window(name, window->devicePixelRatioF());
  if (!look) return false;
  // Unlike the settings below, a picture the skin does not give is left as it was on the window.
  if (!look->picture.isNull()) window->setPicture(look->picture);
  window->setOpacity(look->opacity);
  // A limit the skin does not give is reset to QWidget's own values for none, 0 and
  // QWIDGETSIZE_MAX, so that one set by a skin applied earlier does not linger.
  window->setMinimumWindowSize(look->minimumSize.isValid() ? look->minimumSize : QSize(0, 0));
  window->setMaximumWindowSize(look->maximumSize.isValid() ? look->maximumSize : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  window->setMovable(look->movable);
  window->setSizeZone(look->sizeZone);
  return true;
}

}  // namespace vy
