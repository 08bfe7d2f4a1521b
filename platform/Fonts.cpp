#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include "platform/internal/Painting.h"

namespace vy {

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
  static FamilyIndex index;
  return index.installed(ToQString(family));
}

bool AddFontResource(const std::string& path) {
  // The font database exists only once the application does.
  if (!QGuiApplication::instance()) return false;
  const bool added = QFontDatabase::addApplicationFont(QString::fromStdString(path)) != -1;
  // Texts may now be set in another font than they were measured in.
  if (added) ForgetFontMeasures();
  return added;
}

}  // namespace vy
