#include "Platform/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "LocalDb/UDateTime.h"
#include "Platform/UserFolders.h"

namespace fs = std::filesystem;

namespace {

// Enough for any real clash of names; a bound, so that a trash that fails in a way not foreseen
// cannot keep the caller forever.
constexpr int kMaxNames = 10000;

// A trash folder and how its records name an item's original place.
struct TTrash {
  std::string Folder;     // ends in "/", holds "files/" and "info/"
  std::string TopFolder;  // ends in "/": recorded paths are relative to it; empty: absolute
};

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::optional<struct stat> LinkStatus(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

// A folder of this user's own, made when missing: a real folder, not a link, and the user's.
bool OwnFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const auto status = LinkStatus(folder);
  return status && S_ISDIR(status->st_mode) && status->st_uid == ::getuid();
}

// The device of the folder, or of its nearest existing ancestor while it does not exist yet.
std::optional<dev_t> DeviceOfNearest(fs::path folder) {
  for (;;) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) return status.st_dev;
    if (!folder.has_relative_path()) return std::nullopt;
    folder = folder.parent_path();
  }
}

// The top folder of the file system that holds folder: its highest ancestor on the same device.
std::string TopFolderOf(fs::path folder, dev_t device) {
  while (folder.has_relative_path()) {
    struct stat status {};
    const fs::path parent = folder.parent_path();
    if (::stat(parent.c_str(), &status) != 0 || status.st_dev != device) break;
    folder = parent;
  }
  return WithSlash(folder.string());
}

std::optional<TTrash> TrashFor(const fs::path& parent, dev_t device) {
  const std::string data = UserDataFolder();
  if (!data.empty() && DeviceOfNearest(data + "Trash") == device) {
    std::error_code ignored;
    fs::create_directories(data, ignored);
    if (!OwnFolder(data + "Trash")) return std::nullopt;
    return TTrash{data + "Trash/", {}};
  }
  const std::string top = TopFolderOf(parent, device);
  std::string folder = TopFolderTrash(top);
  if (folder.empty()) return std::nullopt;
  return TTrash{std::move(folder), top};
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// The path's bytes as a URL's path carries them: "/" and the unreserved characters as they
// are, every other byte (blanks, "%", each byte of a non-ASCII letter) as "%XX".
std::string Escaped(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '/' || IsUnreserved(byte)) {
      escaped += c;
      continue;
    }
    escaped += '%';
    escaped += kHex[byte >> 4];
    escaped += kHex[byte & 0x0F];
  }
  return escaped;
}

std::string Record(const std::string& recordedPath) {
  return "[Trash Info]\nPath=" + Escaped(recordedPath) + "\nDeletionDate=" +
         FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", Now(), DefaultFormatSettings()) + "\n";
}

enum class TClaim { Claimed, Taken, Failed };

// Creates the record under its name only when no record has that name yet.
TClaim WriteRecord(const std::string& path, const std::string& text) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return errno == EEXIST ? TClaim::Taken : TClaim::Failed;
  const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = ::close(file) == 0;
  if (written && closed) return TClaim::Claimed;
  ::unlink(path.c_str());
  return TClaim::Failed;
}

// 0 when moved, else the error. A name in "files" that a stray item still holds is never
// overwritten, also on a file system that cannot refuse the replacement by itself.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  if (LinkStatus(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string TopFolderTrash(const std::string& topFolder) {
  const std::string top = WithSlash(topFolder);
  const std::string uid = std::to_string(::getuid());
  const auto shared = LinkStatus(top + ".Trash");
  if (shared && S_ISDIR(shared->st_mode) && (shared->st_mode & S_ISVTX) != 0 &&
      OwnFolder(top + ".Trash/" + uid))
    return top + ".Trash/" + uid + "/";
  const std::string own = top + ".Trash-" + uid;
  return OwnFolder(own) ? own + "/" : std::string();
}

bool MoveToTrash(const std::string& path) {
  std::string given = path;
  while (given.size() > 1 && given.back() == '/') given.pop_back();
  const auto item = LinkStatus(given);
  if (!item) return false;
  std::error_code error;
  const fs::path absolute = fs::absolute(given, error).lexically_normal();
  const std::string name = absolute.filename().string();
  if (error || name.empty() || name == "." || name == "..") return false;
  // The folder above as the file system knows it, so that it lies below its top folder.
  const fs::path parent = fs::canonical(absolute.parent_path(), error);
  if (error) return false;
  const auto trash = TrashFor(parent, item->st_dev);
  if (!trash || !OwnFolder(trash->Folder + "files") || !OwnFolder(trash->Folder + "info"))
    return false;

  const std::string original = WithSlash(parent.string()) + name;
  const std::string record = Record(original.substr(trash->TopFolder.size()));
  for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
    const std::string trashed = attempt == 1 ? name : name + "." + std::to_string(attempt);
    const std::string info = trash->Folder + "info/" + trashed + ".trashinfo";
    const TClaim claim = WriteRecord(info, record);
    if (claim == TClaim::Taken) continue;
    if (claim == TClaim::Failed) return false;
    const int moved = MoveWithoutReplacing(original, trash->Folder + "files/" + trashed);
    if (moved == 0) return true;
    ::unlink(info.c_str());
    if (moved != EEXIST) return false;
  }
  return false;
}
