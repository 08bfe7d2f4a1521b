// Feeds the skin loader skins made from a seed corpus by deterministic
// mutations: bytes of one file changed, values of the manifest changed, the
// skin packed into an archive whose bytes or entries are changed. Every skin
// that loads is applied to each kind of widget. Run under the sanitizers, a
// fault stops it; a clean run prints how many skins it tried.
//
//   skin_fuzz [--runs N] [--seed S] SEED_FOLDER...
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <cstring>

#include "skins/Skin.h"
#include "widgets/LayeredWindow.h"
#include "widgets/RolloverStrip.h"
#include "widgets/TabStrip.h"

namespace {

using Files = QMap<QString, QByteArray>;

// xorshift64*: the same sequence of skins on every machine for a seed.
class Random {
public:
  explicit Random(quint64 seed) : s_(seed ? seed : 1) {}
  quint64 next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 2685821657736338717ULL;
  }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<quint64>(n)); }
  bool chance(int percent) { return below(100) < percent; }

private:
  quint64 s_;
};

Files readFolder(const QString& folder) {
  Files files;
  const QString root = QFileInfo(folder).absoluteFilePath();
  QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files.insert(path.mid(root.size() + 1), f.readAll());
  }
  return files;
}

void mutateBytes(QByteArray& b, Random& r, const Files& others) {
  const int edits = 1 + r.below(8);
  for (int e = 0; e < edits; ++e) {
    const int at = r.below(static_cast<int>(b.size()) + 1);
    switch (r.below(8)) {
      case 0:  // a bit
        if (!b.isEmpty()) b[at % b.size()] = static_cast<char>(b[at % b.size()] ^ (1 << r.below(8)));
        break;
      case 1:  // a byte
        if (!b.isEmpty()) b[at % b.size()] = static_cast<char>(r.below(256));
        break;
      case 2:  // cut short
        b.truncate(at);
        break;
      case 3:  // a run removed
        b.remove(at, 1 + r.below(64));
        break;
      case 4:  // a run of junk inserted
        {
          QByteArray junk;
          for (int i = r.below(64); i >= 0; --i) junk.append(static_cast<char>(r.below(256)));
          b.insert(at, junk);
        }
        break;
      case 5:  // a large value where sizes and counts often are
        if (b.size() >= 4) {
          static const quint32 kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 100000};
          const quint32 v = kValues[r.below(7)];
          const int p = at % static_cast<int>(b.size() - 3);
          for (int k = 0; k < 4; ++k) b[p + k] = static_cast<char>(v >> (8 * (3 - k)));
        }
        break;
      case 6:  // a run copied from elsewhere in it
        if (!b.isEmpty()) b.insert(at, b.mid(r.below(static_cast<int>(b.size())), 1 + r.below(32)));
        break;
      case 7:  // a piece of another file
        {
          const QByteArray& o = others.values().value(r.below(static_cast<int>(others.size())));
          if (!o.isEmpty()) b.insert(at, o.mid(r.below(static_cast<int>(o.size())), 1 + r.below(128)));
        }
        break;
    }
  }
}

QJsonValue oddValue(Random& r) {
  switch (r.below(12)) {
    case 0: return -1;
    case 1: return 0;
    case 2: return 1e12;
    case 3: return 3.5;
    case 4: return QStringLiteral("../../etc/passwd");
    case 5: return QStringLiteral("/etc/hostname");
    case 6: return QString(5000, u'x');
    case 7: return QJsonArray{1, 2, 3};
    case 8: return QJsonObject{{"a", 1}};
    case 9: return QJsonValue();
    case 10: return true;
    default: return QStringLiteral("tabs@2x.png");
  }
}

// Changes one value somewhere in the manifest's tree.
void mutateJson(QJsonObject& o, Random& r, int depth = 0) {
  if (o.isEmpty() || depth > 4) {
    o.insert(QStringLiteral("k%1").arg(r.below(4)), oddValue(r));
    return;
  }
  const QStringList keys = o.keys();
  const QString key = keys[r.below(static_cast<int>(keys.size()))];
  QJsonValue v = o.value(key);
  if (v.isObject() && r.chance(70)) {
    QJsonObject inner = v.toObject();
    mutateJson(inner, r, depth + 1);
    o[key] = inner;
  } else if (r.chance(15)) {
    o.remove(key);
  } else {
    o[key] = oddValue(r);
  }
}

QByteArray pack(const Files& files, Random& r, bool& zip) {
  zip = r.chance(50);
  archive* a = archive_write_new();
  if (zip) {
    archive_write_set_format_zip(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    if (r.chance(50)) archive_write_add_filter_gzip(a);
  }
  QByteArray out;
  archive_write_open2(
      a, &out, nullptr,
      [](archive*, void* data, const void* bytes, size_t n) -> la_ssize_t {
        static_cast<QByteArray*>(data)->append(static_cast<const char*>(bytes), static_cast<qsizetype>(n));
        return static_cast<la_ssize_t>(n);
      },
      nullptr, nullptr);
  auto add = [&](const QByteArray& name, const QByteArray& bytes, bool link) {
    archive_entry* e = archive_entry_new();
    archive_entry_copy_pathname(e, name.constData());
    archive_entry_set_filetype(e, link ? AE_IFLNK : AE_IFREG);
    if (link) archive_entry_copy_symlink(e, "../../outside");
    archive_entry_set_size(e, link ? 0 : bytes.size());
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    if (!link) archive_write_data(a, bytes.constData(), static_cast<size_t>(bytes.size()));
    archive_entry_free(e);
  };
  const QByteArray top = r.chance(30) ? QByteArray("skin/") : QByteArray();
  for (auto it = files.cbegin(); it != files.cend(); ++it) add(top + it.key().toUtf8(), it.value(), false);
  switch (r.below(6)) {  // an odd entry besides
    case 0: add("../escape.png", files.value("skin.json"), false); break;
    case 1: add("/tmp/absolute.png", "x", false); break;
    case 2: add("tabs.png", {}, true); break;
    case 3: add("na\xff\xfeme.png", "x", false); break;
    case 4: add(top + "skin.json", "{}", false); break;
    default: break;
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit's image readers say what they think of each broken picture,
  // the loader logs what it refuses: what counts here is the loader's report.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication app(argc, argv);
  long runs = 1000;
  quint64 seed = 1;
  QList<Files> corpus;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      const Files files = readFolder(QString::fromLocal8Bit(argv[i]));
      if (!files.isEmpty()) corpus.append(files);
    }
  }
  if (corpus.isEmpty()) {
    std::fprintf(stderr, "usage: skin_fuzz [--runs N] [--seed S] SEED_FOLDER...\n");
    return 2;
  }
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 2;
  Random r(seed);
  vy::TabStrip tabs;
  tabs.setTabs({"a", "b"});
  vy::RolloverStrip buttons;
  vy::LayeredWindow window;
  long loaded = 0, refused = 0;
  for (long run = 0; run < runs; ++run) {
    Files files = corpus[r.below(static_cast<int>(corpus.size()))];
    // 0-4: bytes of a file, 5-7: values of the manifest, 8-9: packed into an
    // archive (9: its bytes changed), 10-11: as it is, where only the packing
    // and the odd entries vary.
    const int how = r.below(12);
    if (how < 5 && !files.isEmpty()) {
      const QString key = files.keys()[r.below(static_cast<int>(files.size()))];
      mutateBytes(files[key], r, files);
    } else if (how < 8) {
      QJsonObject manifest = QJsonDocument::fromJson(files.value("skin.json")).object();
      for (int k = 1 + r.below(3); k > 0; --k) mutateJson(manifest, r);
      files["skin.json"] = QJsonDocument(manifest).toJson();
    }
    // Each input in a folder of its own, so that nothing of the last one is left.
    const QString base = scratch.filePath(QString::number(run));
    QString path = base;
    if (how == 8 || how == 9 || r.chance(25)) {
      bool zip = false;
      QByteArray archive = pack(files, r, zip);
      if (how == 9) mutateBytes(archive, r, files);
      path = base + (zip ? "/skin.zip" : "/skin.tar.gz");
      write(path, archive);
    } else {
      for (auto it = files.cbegin(); it != files.cend(); ++it) write(base + u'/' + it.key(), it.value());
    }
    const vy::Skin skin = vy::Skin::load(path);
    if (skin.isValid()) {
      ++loaded;
      for (const QString& n : skin.tabStripNames()) skin.apply(&tabs, n);
      for (const QString& n : skin.buttonStripNames()) skin.apply(&buttons, n);
      for (const QString& n : skin.windowNames()) skin.apply(&window, n);
      for (const QString& n : skin.pictureNames()) skin.picture(n, 2);
    } else {
      ++refused;
      if (qEnvironmentVariableIsSet("SKIN_FUZZ_VERBOSE"))
        std::fprintf(stderr, "%ld: %s\n", run, qPrintable(skin.problems().first().toString()));
      if (skin.problems().isEmpty()) {
        std::fprintf(stderr, "skin_fuzz: input %ld was refused without a problem named\n", run);
        return 1;
      }
    }
    QDir(base).removeRecursively();
  }
  std::printf("skin_fuzz: %ld skins from %lld seeds (seed %llu): %ld loaded, %ld refused with their problems named\n",
              runs, static_cast<long long>(corpus.size()), static_cast<unsigned long long>(seed), loaded, refused);
  return 0;
}
