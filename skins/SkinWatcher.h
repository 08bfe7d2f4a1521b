// Watches a skin on disk and loads it again whenever one of its files changes.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include "Export.h"
#include "Skin.h"

namespace vy {

// Loads the skin at a path, then again each time its folder, one of its
// files or its archive changes: a change is loaded once the files have kept
// still for a tenth of a second. A change that does not load (a file half
// written, a mistake) is logged under "vy.skins", reported by loadFailed, and
// leaves skin() as it was.
class VY_SKINS_EXPORT SkinWatcher : public QObject {
  Q_OBJECT
public:
  explicit SkinWatcher(const QString& path, QObject* parent = nullptr);
  ~SkinWatcher() override;

  QString path() const { return path_; }
  // The skin that loaded last without a problem; the first load's result
  // (which may hold problems) until one has.
  Skin skin() const { return skin_; }

Q_SIGNALS:
  // The skin changed on disk and loaded.
  void skinChanged(const vy::Skin& skin);
  // The skin changed on disk and did not load; skin() is as it was.
  void loadFailed(const QList<vy::SkinProblem>& problems);

private:
  void reload();
  void watch();

  QString path_;
  Skin skin_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace vy
