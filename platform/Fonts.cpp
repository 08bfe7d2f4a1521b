#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QResource>
#include <exception>

#include "platform/internal/Painting.h"

// The faces are compiled into the layer as a resource (platform/CMakeLists.txt).
// A static library drops an object file that nothing names, and with it the
// resource's start-up registration, so it is registered here by name; in a
// shared library this repeats the registration, which the toolkit ignores.
// The registration function is a global one, so this stays outside the
// namespace.
static void RegisterLibraryFontResource() { Q_INIT_RESOURCE(vylibraryfonts); }

namespace vy {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "vy.fonts")

// Where platform/CMakeLists.txt embeds the files.
constexpr const char* kLibraryFonts[] = {":/vy/fonts/tahoma.ttf", ":/vy/fonts/tahomabd.ttf"};
constexpr char16_t kLibraryFamily[] = u"Tahoma";
// Set on the application object once its fonts hold the library's faces. The
// toolkit forgets added fonts with the application object, and so the mark
// goes with it.
constexpr const char* kAddedMark = "vy.libraryFontsAdded";

// Asking the font database for a family goes through fontconfig and costs a
// tenth of a millisecond or more; the answer only changes when the installed
// fonts change, which the application announces. A new application object
// starts with the machine's fonts alone.
class FamilyIndex {
public:
  bool installed(const QString& family) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app != FWatched.data()) {
      FAnswers.clear();
      FWatched = app;
      if (app) QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [this] { FAnswers.clear(); });
    }
    auto it = FAnswers.find(family);
    if (it == FAnswers.end()) it = FAnswers.insert(family, QFontDatabase::hasFamily(family));
    return it.value();
  }

private:
  QPointer<QGuiApplication> FWatched;
  QHash<QString, bool> FAnswers;
};

}  // namespace

bool FontFamilyInstalled(const UnicodeString& family) {
  static FamilyIndex index;
  return index.installed(ToQString(family));
}

void AddLibraryFonts() {
  try {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
      qCWarning(lcFonts, "the library's fonts are not added: there is no QGuiApplication yet");
      return;
    }
    if (app->property(kAddedMark).toBool()) return;
    app->setProperty(kAddedMark, true);
    RegisterLibraryFontResource();
    bool added = false;
    for (const char* path : kLibraryFonts) {
      // The faces are read where the library holds them, not copied: only
      // the parts of them that are drawn take memory.
      const QResource resource(QString::fromLatin1(path));
      const QByteArray face =
          resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
              ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
              : QByteArray();
      const int id = face.isEmpty() ? QFontDatabase::addApplicationFont(QString::fromLatin1(path))
                                    : QFontDatabase::addApplicationFontFromData(face);
      if (id != -1)
        added = true;
      else
        qCWarning(lcFonts, "the library's font %s cannot be added (missing from the build, or no font)", path);
    }
    // Texts may now be set in another font than they were measured in.
    if (added) ForgetFontMeasures();
    // The controls ask for the family by name; a file of another family would
    // leave their captions blank.
    if (!QFontDatabase::hasFamily(QString::fromUtf16(kLibraryFamily)))
      qCWarning(lcFonts, "the library's fonts do not bring the family Tahoma");
  } catch (const std::exception& e) {
    qCWarning(lcFonts, "the library's fonts are not added: %s", e.what());
  }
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
