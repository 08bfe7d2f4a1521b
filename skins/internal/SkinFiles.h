// The files of a skin, read from a folder or from an archive, within limits
// that no file can push the loader past.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "skins/Skin.h"

namespace vy::skins {

// What a skin may hold at most. A file beyond them is refused before it is
// read whole; an archive's entries are counted and measured as they expand.
struct Limits {
  qint64 maxFileBytes = 32 << 20;     // one file of the skin, as stored
  qint64 maxTotalBytes = 128 << 20;   // everything read or expanded
  qint64 maxArchiveBytes = 64 << 20;  // the archive file itself
  int maxEntries = 1000;              // entries of an archive
  qint64 maxManifestBytes = 1 << 20;
};
const Limits& limits();

// The manifest's name at the skin's top.
inline constexpr char kManifest[] = "skin.json";

// Whether `name` is a file name as a manifest may give it: relative, parts
// separated by '/', none of them empty, "." or "..", no backslash, no colon.
bool isSkinFileName(const QString& name);

class SkinFiles {
public:
  virtual ~SkinFiles() = default;

  // Opens the skin at `path`; null with problems added when it is neither
  // a folder nor a readable archive.
  static std::unique_ptr<SkinFiles> open(const QString& path, QList<SkinProblem>& problems);

  // Whether the skin holds `name` (a checked skin file name).
  virtual bool exists(const QString& name) const = 0;
  // The bytes of `name`, at most `maxBytes`; empty with a problem added
  // (naming the file and what was wrong) otherwise.
  std::optional<QByteArray> read(const QString& name, qint64 maxBytes, QList<SkinProblem>& problems);

  // Files and folders on disk whose change may change the skin.
  virtual QStringList watchPaths() const = 0;

protected:
  virtual std::optional<QByteArray> readFile(const QString& name, qint64 maxBytes, QList<SkinProblem>& problems) = 0;
  qint64 total_ = 0;
};

}  // namespace vy::skins
