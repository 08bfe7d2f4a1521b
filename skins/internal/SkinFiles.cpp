/*
 * Reads a skin's files into memory from a folder, on disk or in the program's resources, or from
 * an archive, behind one interface. SkinFiles::open() picks the kind from the path: an archive is
 * expanded whole at that point, while a folder's files are read one at a time as they are asked
 * for. Reading goes through read(), which calls the kind's own readFile() and holds the running
 * sum in total_ to the limit for the whole skin. What fails is appended to the caller's list of
 * problems, and the result is then empty or null.
 */
#include "skins/internal/SkinFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <type_traits>

namespace vy::skins {

const Limits& limits() {
  // Built at the first call and the same object from then on, so callers may hold on to the
  // reference.
  static const Limits kLimits;
  return kLimits;
}

// Judges the text alone and never looks at the disk. Names are relative, with '/' between parts;
// the length limit of 255 is for the whole name, in UTF-16 units, not for each part.
bool isSkinFileName(const QString& name) {
  if (name.isEmpty() || name.size() > 255 || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
    return false;
  for (const QString& part : name.split(u'/')) {
    // An empty part comes from a doubled or a trailing slash: "a//b" and "a/" are both refused.
    // Refusing ".." in any place means "fonts/../x" fails too, even though it would stay inside
    // the skin.
    if (part.isEmpty() || part == u"." || part == u"..") return false;
    for (QChar c : part)
      if (c.unicode() < 0x20) return false;
  }
  return true;
}

std::optional<QByteArray> SkinFiles::read(const QString& name, qint64 maxBytes, QList<SkinProblem>& problems) {
  std::optional<QByteArray> bytes = readFile(name, maxBytes, problems);
  if (!bytes) return bytes;
  // For a folder the sum only grows, so a file read twice counts twice, and once the limit is
  // passed every later read fails as well. For an archive readFile() has taken the same size off
  // first, so the sum ends where it was.
  total_ += bytes->size();
  if (total_ > limits().maxTotalBytes) {
    problems.append({name, {}, QStringLiteral("the skin's files come to more than %1 MiB together")
                                   .arg(limits().maxTotalBytes >> 20)});
    return std::nullopt;
  }
  return bytes;
}

namespace {

// The shifts round down, so a limit of 1572864 bytes reads as 1 MiB; whole multiples come out
// exact, as 65536 does with 64 KiB.
QString tooLarge(qint64 maxBytes) {
  return maxBytes >= (1 << 20) ? QStringLiteral("larger than the %1 MiB a file of a skin may have").arg(maxBytes >> 20)
                               : QStringLiteral("larger than the %1 KiB this file may have").arg(maxBytes >> 10);
}

// A skin in a folder on disk or in the program's resources. Every file is
// looked up below the folder and followed through links only as far as the
// folder reaches.
class FolderFiles final : public SkinFiles {
public:
  explicit FolderFiles(const QString& root) : root_(root), resource_(root.startsWith(u':')) {
    // The links in the root are resolved once here, because readFile() compares resolved paths and
    // a root reached through a link would match none of them. canonicalFilePath() is empty for a
    // path that does not exist, which open() rules out beforehand.
    canonicalRoot_ = resource_ ? QDir::cleanPath(root) : QFileInfo(root).canonicalFilePath();
  }

  bool exists(const QString& name) const override {
    // A link whose target is gone counts as existing, though QFileInfo::exists() follows it and
    // says no. This lets readFile() report the broken link instead of a file that was never there.
    return QFileInfo::exists(canonicalRoot_ + u'/' + name) || QFileInfo(canonicalRoot_ + u'/' + name).isSymLink();
  }

  QStringList watchPaths() const override {
    if (resource_) return {};
    QStringList paths{canonicalRoot_};
    paths += read_;
    return paths;
  }

protected:
  std::optional<QByteArray> readFile(const QString& name, qint64 maxBytes, QList<SkinProblem>& problems) override {
    const QString full = canonicalRoot_ + u'/' + name;
    const QFileInfo info(full);
    // Has to come before the plain test for existence, which is also false for a broken link and
    // would call it missing.
    if (info.isSymLink() && !info.exists()) {
      problems.append({name, {}, QStringLiteral("is a link to nothing; expected a file of the skin")});
      return std::nullopt;
    }
    if (!info.exists()) {
      problems.append({name, {}, QStringLiteral("is missing; expected a file of that name in the skin")});
      return std::nullopt;
    }
    QString file = full;
    if (!resource_) {
      // Both sides are resolved by now, and the added slash keeps the match to whole folder names:
      // with the root "/skins/blue", a file in "/skins/blue-old" does not pass as being inside.
      file = info.canonicalFilePath();
      // Links may point anywhere inside the skin, never out of it.
      if (!file.startsWith(canonicalRoot_ + u'/')) {
        problems.append({name, {}, QStringLiteral("leads out of the skin; expected a file inside its folder")});
        return std::nullopt;
      }
      // Only plain files: a fifo or a device could block or never end.
      std::error_code error;
      // Asked before the file is opened, since opening a fifo that has no writer would already
      // wait.
      const auto status = std::filesystem::status(std::filesystem::path(file.toStdString()), error);
      if (error || status.type() != std::filesystem::file_type::regular) {
        problems.append({name, {}, QStringLiteral("is not a plain file; expected a file of the skin")});
        return std::nullopt;
      }
    } else if (!info.isFile()) {
      problems.append({name, {}, QStringLiteral("is not a plain file; expected a file of the skin")});
      return std::nullopt;
    }
    if (info.size() > maxBytes) {
      problems.append({name, {}, QStringLiteral("is %1").arg(tooLarge(maxBytes))});
      return std::nullopt;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
      problems.append({name, {}, QStringLiteral("cannot be read: %1").arg(in.errorString())});
      return std::nullopt;
    }
    // The size may have changed since it was asked: read no more than allowed
    // (and ask for no more than is there, which the buffer is made for).
    QByteArray bytes = in.read(qMin(maxBytes, in.size()) + 1);
    // The one byte asked for beyond the limit is what tells "exactly full" from "too large". With
    // a limit of 1000, a file of 1000 bytes gives 1000 and passes; one of 5000 gives 1001 and is
    // refused.
    if (bytes.size() > maxBytes) {
      problems.append({name, {}, QStringLiteral("is %1").arg(tooLarge(maxBytes))});
      return std::nullopt;
    }
    // Keeps the resolved path, so for a link it is the target that watchPaths() lists. Only files
    // read in full get here, each once.
    if (!resource_ && !read_.contains(file)) read_.append(file);
    return bytes;
  }

private:
  QString root_;
  bool resource_;
  QString canonicalRoot_;
  QStringList read_;
};

// A skin in a .zip, .tar or .tar.gz archive, expanded into memory as it is
// opened and never onto the disk.
class ArchiveFiles final : public SkinFiles {
public:
  explicit ArchiveFiles(QString path) : path_(std::move(path)) {}

  // Reads every entry; false when the archive as a whole cannot be read.
  bool expand(QList<SkinProblem>& problems);

  // Knows files only: expand() stores no directories, so the name of a folder in the archive is
  // not found.
  bool exists(const QString& name) const override { return entries_.contains(name); }
  QStringList watchPaths() const override {
    return {path_, QFileInfo(path_).absolutePath()};
  }

protected:
  // Meant to be called through read(), which adds the size back after it is taken off here. With
  // 300 bytes expanded and a file of 100, total_ goes to 200 and returns to 300, however often the
  // file is read.
  std::optional<QByteArray> readFile(const QString& name, qint64 maxBytes, QList<SkinProblem>& problems) override {
    const auto it = entries_.constFind(name);
    if (it == entries_.constEnd()) {
      problems.append({name, {}, QStringLiteral("is missing; expected an entry of that name in the archive")});
      return std::nullopt;
    }
    if (it->size() > maxBytes) {
      problems.append({name, {}, QStringLiteral("is %1").arg(tooLarge(maxBytes))});
      return std::nullopt;
    }
    // Counted once already while the archive expanded.
    total_ -= it->size();
    return *it;
  }

private:
  QString path_;
  QHash<QString, QByteArray> entries_;
};

// The archive library is opened the first time an archive is read: a
// program that never reads one loads neither it nor what it brings along.
struct ArchiveLibrary {
  // decltype takes only the type from the library's header and does not use the function, so these
  // members need nothing from the library at link time. They may be null unless `problem` is
  // empty.
  decltype(&archive_read_new) readNew = nullptr;
  decltype(&archive_read_free) readFree = nullptr;
  decltype(&archive_read_support_format_zip) supportZip = nullptr;
  decltype(&archive_read_support_format_tar) supportTar = nullptr;
  decltype(&archive_read_support_filter_gzip) supportGzip = nullptr;
  decltype(&archive_read_open_memory) openMemory = nullptr;
  decltype(&archive_read_next_header) nextHeader = nullptr;
  decltype(&archive_read_data) readData = nullptr;
  decltype(&archive_error_string) errorString = nullptr;
  decltype(&archive_entry_pathname) entryPathname = nullptr;
  decltype(&archive_entry_filetype) entryFiletype = nullptr;
  decltype(&archive_entry_hardlink) entryHardlink = nullptr;
  QString problem;  // why it cannot be used; empty when it can

  static const ArchiveLibrary& get() {
    // The outcome of the first attempt stays for the life of the process, a failure included: the
    // library is not looked for again.
    static const ArchiveLibrary library;
    return library;
  }

private:
  ArchiveLibrary() {
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, and not at some
    // later call. RTLD_LOCAL keeps the library's symbols from serving other libraries. The handle
    // is never closed, as the function pointers must stay good.
    void* handle = dlopen(VY_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // Read once into a variable because dlerror() clears the message as it returns it; a second
      // call would give null.
      const char* why = dlerror();
      problem = QStringLiteral("the archive library %1 cannot be loaded (%2)")
                    .arg(QLatin1String(VY_LIBARCHIVE_SONAME), QString::fromLocal8Bit(why ? why : "not found"));
      return;
    }
    bool all = true;
    const auto bind = [&](auto& function, const char* name) {
      // `function` is a reference to the member, so the reference is stripped to get the pointer
      // type that dlsym()'s untyped result is cast to.
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      if (!function) all = false;
    };
    bind(readNew, "archive_read_new");
    bind(readFree, "archive_read_free");
    bind(supportZip, "archive_read_support_format_zip");
    bind(supportTar, "archive_read_support_format_tar");
    bind(supportGzip, "archive_read_support_filter_gzip");
    bind(openMemory, "archive_read_open_memory");
    bind(nextHeader, "archive_read_next_header");
    bind(readData, "archive_read_data");
    bind(errorString, "archive_error_string");
    bind(entryPathname, "archive_entry_pathname");
    bind(entryFiletype, "archive_entry_filetype");
    bind(entryHardlink, "archive_entry_hardlink");
    if (!all) problem = QStringLiteral("the archive library %1 lacks functions").arg(QLatin1String(VY_LIBARCHIVE_SONAME));
  }
};

// Lets a unique_ptr free the reader on each of the early returns in expand(). It calls through the
// loaded library, so a reader may only be made once `problem` is known to be empty.
struct ArchiveDeleter {
  void operator()(archive* a) const {
    if (a) ArchiveLibrary::get().readFree(a);
  }
};

// The entry's name as a skin file name, or why it is not one.
std::optional<QString> entryName(const char* raw, QString& why) {
  if (!raw) {
    why = QStringLiteral("has no name");
    return std::nullopt;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString name = decoder.decode(QByteArrayView(raw));
  if (decoder.hasError()) {
    why = QStringLiteral("has a name that is not UTF-8; expected names in UTF-8");
    return std::nullopt;
  }
  while (name.startsWith(u"./")) name.remove(0, 2);
  // Directory entries usually end in a slash, which isSkinFileName() would refuse as an empty last
  // part: "./blue/" becomes "blue".
  if (name.endsWith(u'/')) name.chop(1);
  if (!isSkinFileName(name)) {
    why = QStringLiteral("is not a path inside the skin; expected a relative path without '..'");
    return std::nullopt;
  }
  return name;
}

// Faults come in two kinds. One that concerns the whole archive or a limit ends the work with
// false; a bad name, a link, a special file or a duplicate is reported and skipped, so that one
// load lists as many as it can. A true result can therefore come with new problems in the list.
bool ArchiveFiles::expand(QList<SkinProblem>& problems) {
  const Limits& limit = limits();
  const QString self = QFileInfo(path_).fileName();
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(path_.toStdString()), error);
  if (error || status.type() != std::filesystem::file_type::regular) {
    problems.append({self, {}, QStringLiteral("is not a plain file; expected a skin folder or archive")});
    return false;
  }
  QFile in(path_);
  if (in.size() > limit.maxArchiveBytes) {
    problems.append({self, {}, QStringLiteral("is larger than the %1 MiB a skin archive may have")
                                   .arg(limit.maxArchiveBytes >> 20)});
    return false;
  }
  if (!in.open(QIODevice::ReadOnly)) {
    problems.append({self, {}, QStringLiteral("cannot be read: %1").arg(in.errorString())});
    return false;
  }
  const QByteArray data = in.read(qMin(limit.maxArchiveBytes, in.size()) + 1);
  if (data.size() > limit.maxArchiveBytes) {
    problems.append({self, {}, QStringLiteral("is larger than the %1 MiB a skin archive may have")
                                   .arg(limit.maxArchiveBytes >> 20)});
    return false;
  }

  const ArchiveLibrary& lib = ArchiveLibrary::get();
  if (!lib.problem.isEmpty()) {
    problems.append({self, {}, QStringLiteral("cannot be read: %1; a skin folder can be").arg(lib.problem)});
    return false;
  }
  std::unique_ptr<archive, ArchiveDeleter> a(lib.readNew());
  if (!a) {
    problems.append({self, {}, QStringLiteral("cannot be read: no memory")});
    return false;
  }
  // Only formats and filters the library decodes itself: a filter it would
  // run as an outside program is never enabled.
  lib.supportZip(a.get());
  lib.supportTar(a.get());
  // The library answers with a warning, not ARCHIVE_OK, when it would hand gzip to an outside
  // program, so anything but ARCHIVE_OK is refused.
  if (lib.supportGzip(a.get()) != ARCHIVE_OK) {
    problems.append({self, {}, QStringLiteral("cannot be read: gzip is not available")});
    return false;
  }
  // The reader works straight from this buffer without copying it, so `data` must outlive `a`. It
  // does, being declared earlier and so destroyed later.
  if (lib.openMemory(a.get(), data.constData(), static_cast<size_t>(data.size())) != ARCHIVE_OK) {
    const char* why = lib.errorString(a.get());
    problems.append({self, {}, QStringLiteral("is not a readable archive (%1); expected a .zip, .tar or .tar.gz file")
                                   .arg(why ? QString::fromUtf8(why) : QStringLiteral("unknown format"))});
    return false;
  }

  int count = 0;
  qint64 expanded = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = lib.nextHeader(a.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    // After a warning the entry is still usable, so only worse results stop the loop.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      const char* why = lib.errorString(a.get());
      problems.append({self, QStringLiteral("entry %1").arg(count + 1),
                       QStringLiteral("cannot be read: %1").arg(why ? QString::fromUtf8(why) : QStringLiteral("damaged"))});
      return false;
    }
    // Counts every header, directories and skipped entries included, so an archive cannot go on
    // endlessly with entries that store nothing.
    if (++count > limit.maxEntries) {
      problems.append({self, {}, QStringLiteral("has more than %1 entries").arg(limit.maxEntries)});
      return false;
    }
    QString why;
    const std::optional<QString> name = entryName(lib.entryPathname(entry), why);
    const QString where = name ? *name : QStringLiteral("entry %1").arg(count);
    if (!name) {
      problems.append({self, where, why});
      continue;
    }
    const mode_t type = lib.entryFiletype(entry);
    // A hard link is known by its target, since its type may look like that of a plain file.
    if (lib.entryHardlink(entry) || type == AE_IFLNK) {
      problems.append({self, where, QStringLiteral("is a link; expected the file itself (links are not followed)")});
      continue;
    }
    if (type == AE_IFDIR) continue;
    if (type != AE_IFREG) {
      problems.append({self, where, QStringLiteral("is not a plain file")});
      continue;
    }
    // The first entry of a name is kept. Skipping without reading is fine here and above: the next
    // header call passes over unread data.
    if (entries_.contains(*name)) {
      problems.append({self, where, QStringLiteral("appears twice in the archive")});
      continue;
    }
    // The sizes the archive declares are not trusted: what expands counts.
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
      const la_ssize_t n = lib.readData(a.get(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        const char* e = lib.errorString(a.get());
        problems.append({self, where, QStringLiteral("cannot be read: %1").arg(e ? QString::fromUtf8(e) : QStringLiteral("damaged"))});
        return false;
      }
      // Both limits are checked before the block is appended, so what is held in memory never
      // exceeds them, even when a small archive expands enormously.
      expanded += n;
      if (bytes.size() + n > limit.maxFileBytes) {
        problems.append({self, where, QStringLiteral("expands to %1").arg(tooLarge(limit.maxFileBytes))});
        return false;
      }
      if (expanded > limit.maxTotalBytes) {
        problems.append({self, {}, QStringLiteral("expands to more than the %1 MiB a skin may have")
                                       .arg(limit.maxTotalBytes >> 20)});
        return false;
      }
      bytes.append(buffer, n);
    }
    entries_.insert(*name, bytes);
  }
  // The starting sum for read(). It is within the total limit already, so reading from an archive
  // does not run into that limit again.
  total_ = expanded;

  // An archive of the skin's folder holds that folder at its top.
  if (!entries_.contains(QLatin1String(kManifest))) {
    QString top;
    bool single = true;
    // Looks for one folder that holds every entry. The order of a hash does not matter, as any
    // file at the top or any second folder name ends the search with `single` false.
    for (auto it = entries_.cbegin(); it != entries_.cend() && single; ++it) {
      const QString first = it.key().section(u'/', 0, 0);
      if (!it.key().contains(u'/') || (!top.isEmpty() && first != top)) single = false;
      top = first;
    }
    if (single && !top.isEmpty() && entries_.contains(top + u'/' + QLatin1String(kManifest))) {
      QHash<QString, QByteArray> inner;
      // Cuts the folder and its slash off each name: "blue/skin.json" and "blue/img/tabs.png"
      // become "skin.json" and "img/tabs.png". Names stay distinct because all lose the same
      // prefix.
      for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) inner.insert(it.key().mid(top.size() + 1), it.value());
      entries_ = std::move(inner);
    }
  }
  return true;
}

}  // namespace

// A null result always comes with at least one problem added. Whether a manifest is present is not
// checked here, for a folder or an archive.
std::unique_ptr<SkinFiles> SkinFiles::open(const QString& path, QList<SkinProblem>& problems) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) {
    problems.append({path, {}, QStringLiteral("does not exist; expected a skin folder or archive")});
    return nullptr;
  }
  if (info.isDir()) return std::make_unique<FolderFiles>(path);
  auto files = std::make_unique<ArchiveFiles>(path);
  if (!files->expand(problems)) return nullptr;
  return files;
}

}  // namespace vy::skins
