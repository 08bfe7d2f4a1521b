#include "skins/SkinWatcher.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>

#include "skins/internal/SkinData.h"

namespace vy {

namespace {
using skins::lcSkins;

// Long enough for an editor's save (write, rename) to finish, short enough
// that a change shows well within half a second.
constexpr int kSettleMs = 100;
// A folder holding more than this is watched only at its top levels.
constexpr int kMaxWatched = 1000;
}  // namespace

SkinWatcher::SkinWatcher(const QString& path, QObject* parent) : QObject(parent), path_(path) {
  skin_ = Skin::load(path_);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &SkinWatcher::reload);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  watch();
}

SkinWatcher::~SkinWatcher() = default;

void SkinWatcher::watch() {
  // Files replaced by a rename drop out of the watch: it is made anew after
  // every load.
  const QStringList old = watcher_.files() + watcher_.directories();
  if (!old.isEmpty()) watcher_.removePaths(old);
  const QFileInfo info(path_);
  QStringList paths;
  if (info.isDir()) {
    paths.append(info.absoluteFilePath());
    QDirIterator it(info.absoluteFilePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && paths.size() < kMaxWatched) paths.append(it.next());
  } else {
    // The folder too: an archive written anew under its name is another file.
    paths.append(info.absolutePath());
    if (info.exists()) paths.append(info.absoluteFilePath());
  }
  watcher_.addPaths(paths);
}

void SkinWatcher::reload() {
  const Skin skin = Skin::load(path_);
  watch();
  if (!skin.isValid()) {
    for (const SkinProblem& p : skin.problems())
      qCWarning(lcSkins).noquote() << QStringLiteral("%1: %2 (keeping the skin as it was)").arg(path_, p.toString());
    emit loadFailed(skin.problems());
    return;
  }
  skin_ = skin;
  emit skinChanged(skin_);
}

}  // namespace vy
