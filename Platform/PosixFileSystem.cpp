#include "Platform/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace {

class TPosixFileHandle : public TFileHandle {
public:
  explicit TPosixFileHandle(int descriptor) : descriptor_(descriptor) {}
  ~TPosixFileHandle() override { close(descriptor_); }
  TPosixFileHandle(const TPosixFileHandle&) = delete;
  TPosixFileHandle& operator=(const TPosixFileHandle&) = delete;

  std::int64_t Seek(std::int64_t offset, int origin) override {
    static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return -1;
    return lseek(descriptor_, offset, whence[origin]);
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    return RepeatUntilDone(count, [&](std::int64_t done) {
      return read(descriptor_, static_cast<char*>(buffer) + done,
                  static_cast<std::size_t>(count - done));
    });
  }

  std::int64_t Write(const void* buffer, std::int64_t count) override {
    return RepeatUntilDone(count, [&](std::int64_t done) {
      return write(descriptor_, static_cast<const char*>(buffer) + done,
                   static_cast<std::size_t>(count - done));
    });
  }

  bool Truncate() override {
    const off_t offset = lseek(descriptor_, 0, SEEK_CUR);
    return offset >= 0 && ftruncate(descriptor_, offset) == 0;
  }

  bool Sync() override {
    int result = 0;
    do {
      result = fdatasync(descriptor_);
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

private:
  // read and write may move fewer bytes than asked or be interrupted; go on until all bytes
  // moved, the end of the file is met, or a real error occurs.
  template <typename Step>
  static std::int64_t RepeatUntilDone(std::int64_t count, Step step) {
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t moved = step(done);
      if (moved < 0 && errno == EINTR) continue;
      if (moved < 0) return done > 0 ? done : -1;
      if (moved == 0) break;
      done += moved;
    }
    return done;
  }

  int descriptor_;
};

// Locks the descriptor or closes it. Null when another open file description holds the lock.
std::unique_ptr<TFileHandle> LockOrClose(int descriptor) {
  if (descriptor < 0) return nullptr;
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    close(descriptor);
    return nullptr;
  }
  return std::make_unique<TPosixFileHandle>(descriptor);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A new directory entry is durable only once its folder is synced.
void SyncParentFolder(const std::string& path) {
  const int descriptor = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
}

bool WriteAll(TFileHandle& handle, const std::vector<std::uint8_t>& content) {
  const auto size = static_cast<std::int64_t>(content.size());
  return handle.Write(content.data(), size) == size;
}

// Copies what is left of from, piece by piece, so that a large file never lies in memory whole.
bool CopyRest(TFileHandle& from, TFileHandle& to) {
  std::vector<char> buffer(64 * 1024);
  const auto capacity = static_cast<std::int64_t>(buffer.size());
  for (;;) {
    const std::int64_t moved = from.Read(buffer.data(), capacity);
    if (moved <= 0) return moved == 0;
    if (to.Write(buffer.data(), moved) != moved) return false;
  }
}

// A name beside path that no other creation uses: this process's id and a counter. A file left
// under it by a dead process of the same id is stale and goes.
int OpenTemporaryBeside(const std::string& path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  temporary = path + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".new";
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
  int descriptor = open(temporary.c_str(), flags, 0644);
  if (descriptor < 0 && errno == EEXIST && unlink(temporary.c_str()) == 0) {
    descriptor = open(temporary.c_str(), flags, 0644);
  }
  return descriptor;
}

// Gives the file at `from` the name `to` unless a file of that name exists. A hard link is the
// test that works on every file system with links; where links are not offered, a rename that
// refuses to replace does the same.
bool PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return false;
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

TFileSystem& DefaultFileSystem() {
  static TPosixFileSystem fileSystem;
  return fileSystem;
}

TPosixFileSystem::TPosixFileSystem(std::function<void(TCreationStep)> afterStep)
    : afterStep_(std::move(afterStep)) {}

void TPosixFileSystem::Reached(TCreationStep step) const {
  if (afterStep_) afterStep_(step);
}

bool TPosixFileSystem::FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<TFileHandle> TPosixFileSystem::OpenExclusive(const std::string& path) {
  return LockOrClose(open(path.c_str(), O_RDWR | O_CLOEXEC));
}

std::unique_ptr<TFileHandle> TPosixFileSystem::OpenShared(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  // A shared lock is refused only while a writer holds the file exclusively.
  if (flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
    close(descriptor);
    return nullptr;
  }
  return std::make_unique<TPosixFileHandle>(descriptor);
}

std::unique_ptr<TFileHandle> TPosixFileSystem::CreateExclusive(const std::string& path, bool overwrite,
                                                               const std::vector<std::uint8_t>& content) {
  if (overwrite) return Overwrite(path, content);
  return CreateNew(path, [&](TFileHandle& handle) { return WriteAll(handle, content); });
}

std::optional<std::time_t> TPosixFileSystem::LastChange(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtime;
}

bool TPosixFileSystem::MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info {};
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool TPosixFileSystem::CopyNew(const std::string& source, const std::string& target) {
  const int descriptor = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  TPosixFileHandle from(descriptor);
  return CreateNew(target, [&](TFileHandle& to) { return CopyRest(from, to); }) != nullptr;
}

bool TPosixFileSystem::RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  SyncParentFolder(path);
  return true;
}

std::vector<std::string> TPosixFileSystem::ListFolder(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (FileExists(path + "/" + name)) names.push_back(name);
  }
  closedir(folder);
  return names;
}

bool TPosixFileSystem::Replace(const std::string& source, const std::string& target) {
  if (rename(source.c_str(), target.c_str()) != 0) return false;
  SyncParentFolder(target);
  return true;
}

std::unique_ptr<TFileHandle> TPosixFileSystem::CreateNew(const std::string& path,
                                                         const TContentWriter& writeContent) {
  std::string temporary;
  const int descriptor = OpenTemporaryBeside(path, temporary);
  if (descriptor < 0) return nullptr;
  Reached(TCreationStep::TemporaryMade);
  auto handle = std::make_unique<TPosixFileHandle>(descriptor);
  bool made = writeContent(*handle);
  if (made) Reached(TCreationStep::ContentWritten);
  made = made && handle->Sync();
  if (made) Reached(TCreationStep::ContentFlushed);
  made = made && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  if (made) Reached(TCreationStep::Locked);
  made = made && PlaceWithoutReplacing(temporary, path);
  unlink(temporary.c_str());
  if (!made) return nullptr;
  Reached(TCreationStep::Placed);
  SyncParentFolder(path);
  Reached(TCreationStep::FolderFlushed);
  return handle;
}

std::unique_ptr<TFileHandle> TPosixFileSystem::Overwrite(const std::string& path,
                                                         const std::vector<std::uint8_t>& content) {
  // Never O_TRUNC: the file is emptied only after the lock is ours, so a file that another
  // process holds open keeps its content.
  auto handle = LockOrClose(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!handle) return nullptr;
  if (handle->Seek(0, 0) != 0 || !handle->Truncate() || !WriteAll(*handle, content) || !handle->Sync()) {
    return nullptr;
  }
  SyncParentFolder(path);
  return handle;
}
