#include "platform/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include "platform/internal/Painting.h"

namespace vy {

// Where the wine fonts package puts its Tahoma.
constexpr char kBundledFontDirectory[] = "/usr/share/wine/fonts";

void EnsureBundledFonts() {
  static bool done = false;
  if (done || !QGuiApplication::instance()) return;
  done = true;
  // fontconfig does not index the wine fonts folder, so the files are added
  // to the application's own font database when the family is missing.
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  const QDir dir(QString::fromUtf8(kBundledFontDirectory));
  for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
    const QString path = dir.filePath(QString::fromLatin1(file));
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  }
}

namespace {

// Asking the font database for a family goes through fontconfig and costs a
// tenth of a millisecond or more; the answer only changes when the installed
// fonts change, which the application announces.
class FamilyIndex {
public:
  bool installed(const QString& family) {
    if (!FWatching && QGuiApplication::instance()) {
      FWatching = true;
      QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged, [this] { FAnswers.clear(); });
    }
    auto it = FAnswers.find(family);
    if (it == FAnswers.end()) it = FAnswers.insert(family, QFontDatabase::hasFamily(family));
    return it.value();
  }

private:
  bool FWatching = false;
  QHash<QString, bool> FAnswers;
};

}  // namespace

bool FontFamilyInstalled(const UnicodeString& family) {
  EnsureBundledFonts();
  static FamilyIndex index;
  return index.installed(ToQString(family));
}

}  // namespace vy
