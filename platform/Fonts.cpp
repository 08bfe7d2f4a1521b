#include "platform/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/internal/Painting.h"

namespace vy {

const char* BundledFontDirectory() { return "/usr/share/wine/fonts"; }

void EnsureBundledFonts() {
  static bool done = false;
  if (done || !QGuiApplication::instance()) return;
  done = true;
  // fontconfig does not index the wine fonts folder, so the files are added
  // to the application's own font database when the family is missing.
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return;
  const QDir dir(QString::fromUtf8(BundledFontDirectory()));
  for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
    const QString path = dir.filePath(QString::fromLatin1(file));
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  }
}

bool FontFamilyInstalled(const UnicodeString& family) {
  EnsureBundledFonts();
  return QFontDatabase::hasFamily(ToQString(family));
}

}  // namespace vy
