// Skins loaded from files: a complete skin reaches each widget through its
// setters, and every kind of broken skin is refused with its file named,
// changing nothing.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <archive.h>
#include <archive_entry.h>
#include <functional>
#include <gtest/gtest.h>

#include "Unit1.h"
#include "platform/Picture.h"
#include "skins/LayerSkin.h"
#include "skins/Skin.h"
#include "skins/SkinWatcher.h"
#include "widgets/LayeredWindow.h"
#include "widgets/RolloverStrip.h"
#include "widgets/TabStrip.h"

namespace vy {
namespace {

// Six tab pieces of 4 x 8 pixels: selected left, middle, right, then not
// selected left, middle, right.
const QColor kPieces[6] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                           QColor(90, 90, 0), QColor(0, 90, 90), QColor(90, 0, 90)};
constexpr int kPieceW = 4, kPieceH = 8, kButton = 8;

QByteArray Encode(const QImage& image, const char* format = "PNG") {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Flat-coloured cells side by side, each `w` x `h` at `density`.
QByteArray Cells(const QList<QColor>& colors, int w, int h, int density = 1) {
  QImage image(w * density * static_cast<int>(colors.size()), h * density, QImage::Format_ARGB32);
  for (qsizetype i = 0; i < colors.size(); ++i)
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < w * density; ++x) image.setPixelColor(static_cast<int>(i) * w * density + x, y, colors[i]);
  return Encode(image);
}

QList<QColor> PieceList() { return QList<QColor>(std::begin(kPieces), std::end(kPieces)); }

QByteArray FontFile() {
  QFile f(QStringLiteral(VY_WINE_FONT_DIR "/marlett.ttf"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Files = QMap<QString, QByteArray>;

QJsonObject CompleteManifest() {
  return QJsonDocument::fromJson(R"({
    "format": 1,
    "name": "Test",
    "fonts": ["fonts/face.ttf"],
    "pictures": {"badge": "badge.png"},
    "tabStrips": {"tabs": {
      "pieces": "tabs.png", "pieceWidth": 4,
      "selected": {"family": "Marlett", "size": 10, "bold": true, "color": "#102030"},
      "unselected": {"color": "#405060"},
      "textIndent": 3, "textTop": 20, "spacing": 1}},
    "buttonStrips": {"buttons": {
      "normal": "normal.png", "hover": "hover.png", "pressed": "pressed.png", "buttonWidth": 8,
      "restSize": 50, "zoomStep": 10, "zoomInterval": 30, "toolTips": ["One", "Two"]}},
    "windows": {"panel": {
      "picture": "panel.png", "opacity": 0.5, "minSize": [20, 10], "maxSize": [200, 100],
      "movable": false, "sizeZone": 4}}
  })").object();
}

Files CompleteSkin() {
  return {
      {"skin.json", QJsonDocument(CompleteManifest()).toJson()},
      {"fonts/face.ttf", FontFile()},
      {"badge.png", Cells({Qt::magenta}, 5, 5)},
      {"tabs.png", Cells(PieceList(), kPieceW, kPieceH)},
      {"tabs@2x.png", Cells(PieceList(), kPieceW, kPieceH, 2)},
      {"normal.png", Cells({Qt::red, Qt::green}, kButton, kButton)},
      {"hover.png", Cells({Qt::blue, Qt::yellow}, kButton, kButton)},
      {"pressed.png", Cells({Qt::cyan, Qt::darkRed}, kButton, kButton)},
      {"panel.png", Cells({Qt::darkCyan}, 20, 10)},
  };
}

void WriteFolder(const QString& root, const Files& files) {
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    const QString path = root + u'/' + it.key();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(it.value());
  }
}

// One entry of an archive written for a test: a file, or a link when
// `link` is set. The name is raw bytes, so that it can be anything.
struct Entry {
  QByteArray name;
  QByteArray bytes;
  QByteArray link;
};

QList<Entry> Entries(const Files& files, const QByteArray& top = {}) {
  QList<Entry> out;
  for (auto it = files.cbegin(); it != files.cend(); ++it) out.append({top + it.key().toUtf8(), it.value(), {}});
  return out;
}

enum class Kind { Zip, TarGz };

void WriteArchive(const QString& path, Kind kind, const QList<Entry>& entries) {
  archive* a = archive_write_new();
  if (kind == Kind::Zip) {
    archive_write_set_format_zip(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    archive_write_add_filter_gzip(a);
  }
  ASSERT_EQ(archive_write_open_filename(a, path.toLocal8Bit().constData()), ARCHIVE_OK);
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_copy_pathname(entry, e.name.constData());
    if (!e.link.isEmpty()) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_copy_symlink(entry, e.link.constData());
      archive_entry_set_size(entry, 0);
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_size(entry, e.bytes.size());
    }
    archive_entry_set_perm(entry, 0644);
    archive_write_header(a, entry);
    if (e.link.isEmpty()) archive_write_data(a, e.bytes.constData(), static_cast<size_t>(e.bytes.size()));
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// The widget alone, as it draws over its parent.
QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

class SkinTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString folder(const Files& files, const QString& name = QStringLiteral("skin")) {
    const QString root = dir.filePath(name);
    QDir().mkpath(root);
    WriteFolder(root, files);
    return root;
  }
};

TEST_F(SkinTest, ACompleteSkinReachesEachWidgetWithItsPixelsAndValues) {
  ASSERT_FALSE(FontFile().isEmpty());
  const Skin skin = Skin::load(folder(CompleteSkin()));
  ASSERT_TRUE(skin.isValid()) << qPrintable(skin.problems().value(0).toString());
  EXPECT_EQ(skin.name(), "Test");
  EXPECT_EQ(skin.tabStripNames(), QStringList{"tabs"});
  EXPECT_EQ(skin.buttonStripNames(), QStringList{"buttons"});
  EXPECT_EQ(skin.windowNames(), QStringList{"panel"});
  EXPECT_EQ(skin.picture("badge").pixelColor(2, 2), QColor(Qt::magenta));

  // The font the skin ships is known once the skin is applied, not before.
  EXPECT_FALSE(QFontDatabase::hasFamily("Marlett"));
  TabStrip tabs;
  tabs.setTabs({"", ""});
  tabs.resize(2 * 12 + 1, kPieceH);
  ASSERT_TRUE(skin.apply(&tabs, "tabs"));
  EXPECT_TRUE(QFontDatabase::hasFamily("Marlett"));
  EXPECT_EQ(tabs.selectedFont().family(), "Marlett");
  EXPECT_EQ(tabs.selectedFont().pixelSize(), 10);
  EXPECT_TRUE(tabs.selectedFont().bold());
  EXPECT_EQ(tabs.selectedColor(), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(tabs.unselectedColor(), QColor(0x40, 0x50, 0x60));
  EXPECT_EQ(tabs.textIndent(), 3);
  EXPECT_EQ(tabs.textTop(), 20);
  EXPECT_EQ(tabs.tabSpacing(), 1);
  const QImage strip = Render(tabs);
  const QRect first = tabs.tabRect(0), second = tabs.tabRect(1);
  EXPECT_EQ(strip.pixelColor(first.left(), 4), kPieces[0]);
  EXPECT_EQ(strip.pixelColor(first.center().x(), 4), kPieces[1]);
  // The spacing is the last column of the first tab's rectangle, left free.
  EXPECT_EQ(strip.pixelColor(first.right() - 1, 4), kPieces[2]);
  EXPECT_EQ(strip.pixelColor(first.right(), 4).alpha(), 0);
  EXPECT_EQ(strip.pixelColor(second.left(), 4), kPieces[3]);
  EXPECT_EQ(strip.pixelColor(second.center().x(), 4), kPieces[4]);

  RolloverStrip buttons;
  ASSERT_TRUE(skin.apply(&buttons, "buttons"));
  ASSERT_EQ(buttons.count(), 2);
  EXPECT_EQ(buttons.pictures()[1].pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(buttons.hoverPictures()[1].pixelColor(7, 7), QColor(Qt::yellow));
  EXPECT_EQ(buttons.pressedPictures()[0].pixelColor(3, 3), QColor(Qt::cyan));
  EXPECT_EQ(buttons.restSizePercent(), 50);
  EXPECT_EQ(buttons.zoomStep(), 10);
  EXPECT_EQ(buttons.zoomInterval(), 30);
  EXPECT_EQ(buttons.toolTips(), (QStringList{"One", "Two"}));
  buttons.resize(buttons.sizeHint());
  const QImage row = Render(buttons);
  EXPECT_EQ(row.pixelColor(buttons.buttonRect(0).center()), QColor(Qt::red));
  EXPECT_EQ(row.pixelColor(buttons.buttonRect(1).center()), QColor(Qt::green));

  LayeredWindow window;
  ASSERT_TRUE(skin.apply(&window, "panel"));
  EXPECT_EQ(window.picture().pixelColor(19, 9), QColor(Qt::darkCyan));
  EXPECT_DOUBLE_EQ(window.opacity(), 0.5);
  EXPECT_EQ(window.minimumWindowSize(), QSize(20, 10));
  EXPECT_EQ(window.maximumWindowSize(), QSize(200, 100));
  EXPECT_FALSE(window.isMovable());
  EXPECT_EQ(window.sizeZone(), 4);

  EXPECT_FALSE(skin.apply(&tabs, "no such strip"));
  EXPECT_FALSE(skin.apply(&buttons, "tabs"));
}

TEST_F(SkinTest, EachDensityTakesTheSmallestPictureAtOrAboveItElseTheLargest) {
  const Skin skin = Skin::load(folder(CompleteSkin()));
  ASSERT_TRUE(skin.isValid());
  struct Row {
    qreal scale;
    int density;
  } rows[] = {{1, 1}, {1.25, 2}, {2, 2}, {3, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scale);
    const QImage pieces = skin.tabStrip("tabs", r.scale)->pieces;
    EXPECT_EQ(pieces.devicePixelRatio(), r.density);
    EXPECT_EQ(pieces.size(), QSize(6 * kPieceW, kPieceH) * r.density);
    EXPECT_EQ(pieces.pixelColor(r.density * kPieceW, 0), kPieces[1]);
  }
  // Buttons without @2x pictures stay at 1x on any screen.
  EXPECT_EQ(skin.buttonStrip("buttons", 2)->normal.first().devicePixelRatio(), 1);
}

TEST_F(SkinTest, ArchivesOfTheFolderLoadAsTheFolderDoes) {
  struct Row {
    const char* name;
    Kind kind;
    QByteArray top;
  } rows[] = {{"zip", Kind::Zip, ""}, {"tar.gz", Kind::TarGz, ""}, {"zip of the folder itself", Kind::Zip, "dusk/"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QString path = dir.filePath(QStringLiteral("skin-%1.%2").arg(r.top.isEmpty() ? "flat" : "top", r.name));
    WriteArchive(path, r.kind, Entries(CompleteSkin(), r.top));
    const Skin skin = Skin::load(path);
    ASSERT_TRUE(skin.isValid()) << qPrintable(skin.problems().value(0).toString());
    EXPECT_EQ(skin.tabStrip("tabs", 2)->pieces.pixelColor(2 * kPieceW, 0), kPieces[1]);
    EXPECT_EQ(skin.buttonStrip("buttons")->hover[0].pixelColor(0, 0), QColor(Qt::blue));
  }
}

// A PNG whose header declares `w` x `h` pixels, with a token of data.
QByteArray PngDeclaring(quint32 w, quint32 h) {
  auto chunk = [](const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray out;
    auto be32 = [&out](quint32 v) {
      for (int s = 24; s >= 0; s -= 8) out.append(static_cast<char>((v >> s) & 0xFF));
    };
    be32(static_cast<quint32>(data.size()));
    out += body;
    be32(crc);
    return out;
  };
  QByteArray ihdr;
  for (quint32 v : {w, h})
    for (int s = 24; s >= 0; s -= 8) ihdr.append(static_cast<char>((v >> s) & 0xFF));
  ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
         chunk("IEND", {});
}

QByteArray WithManifest(const std::function<void(QJsonObject&)>& change) {
  QJsonObject m = CompleteManifest();
  change(m);
  return QJsonDocument(m).toJson();
}

// Sets `value` at a dotted key path of the manifest.
void Set(QJsonObject& o, const QStringList& path, const QJsonValue& value) {
  if (path.size() == 1) {
    o[path[0]] = value;
    return;
  }
  QJsonObject inner = o[path[0]].toObject();
  Set(inner, path.mid(1), value);
  o[path[0]] = inner;
}

TEST_F(SkinTest, EachKindOfBrokenSkinNamesItsFileAndChangesNothing) {
  // A file outside every skin, for links to point at.
  QTemporaryDir outside;
  WriteFolder(outside.path(), {{"secret.png", Cells({Qt::white}, 24, 8)}});
  const QString secret = outside.filePath("secret.png");

  enum Where { Folder, Archive };
  struct Row {
    const char* name;
    Where where;
    std::function<void(Files&, QList<Entry>&)> change;
    QString file;      // the file the problem names
    QString expected;  // part of what it says
  };
  auto manifest = [](QStringList path, QJsonValue value) {
    return [path, value](Files& f, QList<Entry>&) {
      f["skin.json"] = WithManifest([&](QJsonObject& m) { Set(m, path, value); });
    };
  };
  auto file = [](QString name, QByteArray bytes) { return [name, bytes](Files& f, QList<Entry>&) { f[name] = bytes; }; };
  auto entry = [](Entry e) { return [e](Files&, QList<Entry>& extra) { extra.append(e); }; };
  const Row rows[] = {
      {"no manifest", Folder, [](Files& f, QList<Entry>&) { f.remove("skin.json"); }, "skin.json", "is missing"},
      {"manifest not JSON", Folder, file("skin.json", "{\"format\": 1,\n \"name\": }"), "skin.json", "line 2"},
      {"manifest not an object", Folder, file("skin.json", "[1]"), "skin.json", "JSON object"},
      {"no format", Folder, file("skin.json", "{}"), "skin.json", "expected \"format\": 1"},
      {"newer format", Folder, manifest({"format"}, 2), "skin.json", "newer than the format 1"},
      {"unknown key", Folder, manifest({"tabStrips", "tabs", "piecewidth"}, 4), "skin.json", "unknown key"},
      {"piece width not a number", Folder, manifest({"tabStrips", "tabs", "pieceWidth"}, "4"), "skin.json",
       "whole number"},
      {"bad colour", Folder, manifest({"tabStrips", "tabs", "selected", "color"}, "red"), "skin.json", "#rrggbb"},
      {"more tool tips than buttons", Folder, manifest({"buttonStrips", "buttons", "toolTips"}, QJsonArray{"a", "b", "c"}),
       "skin.json", "at most one for each of the 2 buttons"},
      {"min size over max size", Folder, manifest({"windows", "panel", "minSize"}, QJsonArray{300, 10}), "skin.json",
       "no smaller than minSize"},
      {"file name with ..", Folder, manifest({"tabStrips", "tabs", "pieces"}, "../tabs.png"), "skin.json",
       "without '..'"},
      {"absolute file name", Folder, manifest({"tabStrips", "tabs", "pieces"}, "/etc/hostname"), "skin.json",
       "without '..'"},
      {"resource file name", Folder, manifest({"tabStrips", "tabs", "pieces"}, ":/vy/tabskin.png"), "skin.json",
       "without '..'"},
      {"picture missing", Folder, [](Files& f, QList<Entry>&) { f.remove("hover.png"); }, "hover.png", "is missing"},
      {"wrong piece count", Folder,
       [](Files& f, QList<Entry>&) {
         f["tabs.png"] = Cells(PieceList().mid(0, 5), kPieceW, kPieceH);
         f["tabs@2x.png"] = Cells(PieceList().mid(0, 5), kPieceW, kPieceH, 2);
       },
       "tabs.png", "6 or 12 pieces"},
      {"@2x of the wrong size", Folder, file("tabs@2x.png", Cells(PieceList(), kPieceW, kPieceH, 3)), "tabs@2x.png",
       "expected 2 times"},
      {"buttons of another height", Folder, file("pressed.png", Cells({Qt::red, Qt::red}, kButton, kButton + 1)),
       "pressed.png", "pixels high"},
      {"truncated PNG", Folder, file("normal.png", Cells({Qt::red, Qt::green}, kButton, kButton).chopped(20)), "normal.png",
       "cannot be decoded"},
      {"not a picture", Folder, file("badge.png", "GIF89a but not really"), "badge.png", "not a PNG or JPEG"},
      {"PNG of huge declared size", Folder, file("panel.png", PngDeclaring(100000, 100000)), "panel.png",
       "declares 100000 x 100000 pixels"},
      {"broken JPEG", Folder, file("badge.png", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(64, 'x')),
       "badge.png", "JPEG"},
      {"broken font", Folder, file("fonts/face.ttf", QByteArray("\x00\x01\x00\x00", 4) + QByteArray(200, '\x7f')),
       "fonts/face.ttf", "not a readable font"},
      {"entry with ..", Archive, entry({"../evil.png", Cells({Qt::red}, 4, 4), {}}), "skin.tar.gz", "without '..'"},
      {"absolute entry", Archive, entry({"/tmp/evil.png", Cells({Qt::red}, 4, 4), {}}), "skin.tar.gz", "without '..'"},
      {"link entry out of the skin", Archive, entry({"outside.png", {}, "../../etc/passwd"}), "skin.tar.gz", "is a link"},
      {"entry name not UTF-8", Archive, entry({"bad\xff\xfe.png", Cells({Qt::red}, 4, 4), {}}), "skin.tar.gz",
       "not UTF-8"},
      {"too many entries", Archive,
       [](Files&, QList<Entry>& extra) {
         for (int i = 0; i < 1000; ++i) extra.append({"many/" + QByteArray::number(i), "x", {}});
       },
       "skin.tar.gz", "more than 1000 entries"},
      {"entry expanding beyond a file's limit", Archive, entry({"big.bin", QByteArray(33 << 20, '\0'), {}}),
       "skin.tar.gz", "expands to larger than the 32 MiB"},
      {"archive expanding beyond the skin's limit", Archive,
       [](Files&, QList<Entry>& extra) {
         for (int i = 0; i < 5; ++i) extra.append({"fill" + QByteArray::number(i), QByteArray(30 << 20, '\0'), {}});
       },
       "skin.tar.gz", "more than the 128 MiB"},
  };

  // A good skin first, which every broken one must leave in place.
  const Skin good = Skin::load(folder(CompleteSkin(), "good"));
  ASSERT_TRUE(good.isValid());
  TabStrip tabs;
  RolloverStrip buttons;
  LayeredWindow window;
  ASSERT_TRUE(good.apply(&tabs, "tabs") && good.apply(&buttons, "buttons") && good.apply(&window, "panel"));
  const qint64 tabsKey = tabs.skin().cacheKey();
  const qint64 windowKey = window.picture().cacheKey();

  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Files files = CompleteSkin();
    QList<Entry> extra;
    r.change(files, extra);
    const QString base = dir.filePath(QStringLiteral("broken%1").arg(++n));
    QString path;
    if (r.where == Folder) {
      path = folder(files, QStringLiteral("broken%1").arg(n));
    } else {
      QDir().mkpath(base);
      path = base + "/skin.tar.gz";
      WriteArchive(path, Kind::TarGz, Entries(files) + extra);
    }
    const Skin skin = Skin::load(path);
    ASSERT_FALSE(skin.isValid());
    bool found = false;
    QStringList all;
    for (const SkinProblem& p : skin.problems()) {
      all.append(p.toString());
      found = found || (p.file == r.file && p.toString().contains(r.expected));
    }
    EXPECT_TRUE(found) << qPrintable(all.join("\n"));
    EXPECT_TRUE(skin.tabStripNames().isEmpty() && skin.buttonStripNames().isEmpty() && skin.windowNames().isEmpty());
    EXPECT_FALSE(skin.apply(&tabs, "tabs"));
    EXPECT_FALSE(skin.apply(&buttons, "buttons"));
    EXPECT_FALSE(skin.apply(&window, "panel"));
    EXPECT_EQ(tabs.skin().cacheKey(), tabsKey);
    EXPECT_EQ(buttons.pictures()[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(window.picture().cacheKey(), windowKey);
  }

  // Links in a folder: inside the skin they are followed, out of it never.
  Files linked = CompleteSkin();
  linked.remove("badge.png");
  const QString root = folder(linked, "linked");
  ASSERT_TRUE(QFile::link(root + "/panel.png", root + "/badge.png"));
  EXPECT_TRUE(Skin::load(root).isValid());
  QFile::remove(root + "/badge.png");
  ASSERT_TRUE(QFile::link(secret, root + "/badge.png"));
  const Skin out = Skin::load(root);
  ASSERT_FALSE(out.isValid());
  EXPECT_EQ(out.problems()[0].file, "badge.png");
  EXPECT_TRUE(out.problems()[0].message.contains("leads out of the skin"));
}

TEST_F(SkinTest, EveryProblemOfASkinIsListedNotOnlyTheFirst) {
  Files files = CompleteSkin();
  files["skin.json"] = WithManifest([](QJsonObject& m) {
    Set(m, {"tabStrips", "tabs", "spacing"}, -1);
    Set(m, {"buttonStrips", "buttons", "zoomStep"}, 500);
  });
  files.remove("panel.png");
  const Skin skin = Skin::load(folder(files));
  QStringList all;
  for (const SkinProblem& p : skin.problems()) all.append(p.toString());
  EXPECT_EQ(all.size(), 3) << qPrintable(all.join("\n"));
  EXPECT_TRUE(all.join("\n").contains("tabStrips.tabs.spacing"));
  EXPECT_TRUE(all.join("\n").contains("buttonStrips.buttons.zoomStep"));
  EXPECT_TRUE(all.join("\n").contains("panel.png: is missing"));
}

TEST_F(SkinTest, AWatchedSkinShowsEachChangeThatLoadsAndKeepsTheLastGoodOne) {
  const QString root = folder(CompleteSkin());
  SkinWatcher watcher(root);
  ASSERT_TRUE(watcher.skin().isValid());
  QSignalSpy changed(&watcher, &SkinWatcher::skinChanged);
  QSignalSpy failed(&watcher, &SkinWatcher::loadFailed);

  WriteFolder(root, {{"normal.png", Cells({Qt::gray, Qt::green}, kButton, kButton)}});
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_EQ(watcher.skin().buttonStrip("buttons")->normal[0].pixelColor(0, 0), QColor(Qt::gray));

  // Half a manifest, as an editor may leave it for a moment.
  WriteFolder(root, {{"skin.json", QJsonDocument(CompleteManifest()).toJson().left(40)}});
  ASSERT_TRUE(failed.wait(5000));
  EXPECT_TRUE(watcher.skin().isValid());
  EXPECT_EQ(watcher.skin().buttonStrip("buttons")->normal[0].pixelColor(0, 0), QColor(Qt::gray));

  // A file replaced by renaming another over it, as editors save.
  WriteFolder(root, {{"skin.json", QJsonDocument(CompleteManifest()).toJson()},
                     {"hover.new", Cells({Qt::black, Qt::black}, kButton, kButton)}});
  changed.clear();
  ASSERT_TRUE(QFile::remove(root + "/hover.png") && QFile::rename(root + "/hover.new", root + "/hover.png"));
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.skin().buttonStrip("buttons")->hover[0].pixelColor(0, 0) == Qt::black; }, 5000));
}

// The demo's built-in skin gives the image lists the very pixels that its
// embedded pictures give.
TEST_F(SkinTest, TheBuiltInSkinOfTheDemoHoldsItsEmbeddedPicturesPixelForPixel) {
  const TSkin skin = TSkin::Load(":/vy");
  ASSERT_TRUE(skin.Loaded());
  EXPECT_TRUE(ProgramSkinProblems(skin).empty());
  const auto tabs = skin.TabStrip("pages");
  const auto buttons = skin.ButtonStrip("window");
  struct Row {
    const char* resource;
    const TBitmap* bitmap;
  } rows[] = {{"tabskin.png", tabs->Pieces.get()},
              {"buttons_normal.png", buttons->Normal.get()},
              {"buttons_hover.png", buttons->High.get()},
              {"buttons_pressed.png", buttons->Click.get()}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.resource);
    const auto expected = LoadBitmapResource(std::string(":/vy/") + r.resource);
    ASSERT_EQ(r.bitmap->PixelWidth(), expected->PixelWidth());
    ASSERT_EQ(r.bitmap->PixelHeight(), expected->PixelHeight());
    for (int y = 0; y < expected->PixelHeight(); ++y)
      ASSERT_EQ(std::memcmp(r.bitmap->ScanLine(y), expected->ScanLine(y), expected->PixelWidth() * 4u), 0) << "row " << y;
  }
  EXPECT_EQ(tabs->PieceWidth, 8);
  EXPECT_EQ(tabs->PieceHeight, 30);
  EXPECT_EQ(tabs->FontSel.Name(), u"Tahoma");
  EXPECT_EQ(tabs->FontSel.Height(), -12);
  EXPECT_TRUE(tabs->FontSel.Style().Contains(fsBold));
  EXPECT_EQ(tabs->FontSel.Color(), 0x00FFFFFFu);
  EXPECT_EQ(tabs->FontUnsel.Color(), 0x00400040u);
  EXPECT_EQ(buttons->ButtonWidth, 48);
  EXPECT_EQ(buttons->SizePercentUnselected, 50);
}

// A skin built into the program decodes its denser pictures when they are
// first asked for: the very pixels of its files, at every density.
TEST_F(SkinTest, TheBuiltInSkinGivesItsDenserPicturesAsItsFilesHoldThem) {
  const Skin skin = Skin::load(":/vy");
  ASSERT_TRUE(skin.isValid());
  for (int density : {1, 2, 3}) {
    SCOPED_TRACE(density);
    const QString suffix = density == 1 ? QString() : QStringLiteral("@%1x").arg(density);
    const QImage logo = skin.picture("logo", density);
    EXPECT_EQ(logo.devicePixelRatio(), density);
    EXPECT_EQ(logo.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QImage(":/vy/logo" + suffix + ".png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const auto buttons = skin.buttonStrip("window", density);
    ASSERT_TRUE(buttons);
    const QImage strip = QImage(":/vy/buttons_hover" + suffix + ".png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(buttons->hover.isEmpty());
    const QImage first = buttons->hover.first();
    EXPECT_EQ(first.convertToFormat(QImage::Format_ARGB32_Premultiplied), strip.copy(0, 0, first.width(), first.height()));
  }
}

}  // namespace
}  // namespace vy
