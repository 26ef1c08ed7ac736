/*
 * An in-memory file system for tests that can fail writes, cut them off or lose them. Each path
 * maps to a shared TFileState, and TFaultyHandle reads and writes that state's current bytes. Each
 * write or truncate is also logged as pending until Sync copies the current bytes into the durable
 * image. Every counted write, truncate, sync, create, remove or rename first asks NextStep for a
 * verdict under the armed fault. PowerLoss rebuilds every file from its durable image plus a
 * random choice of the pending writes, then Restart bumps the generation so handles from before go
 * inert.
 */
#include "tests/LocalDb/FaultyFileSystem.h"

#include <algorithm>
#include <cstring>

// One open file. It stops working once its process has died or a new process has started.
class TFaultyHandle : public TFileHandle {
public:
  // Records the generation at opening, so a later Restart makes this handle fail every call.
  TFaultyHandle(TFaultyFileSystem& fileSystem, std::shared_ptr<TFaultyFileSystem::TFileState> file,
                bool shared = false)
      : fileSystem_(fileSystem), file_(std::move(file)), generation_(fileSystem.generation_), shared_(shared) {
    if (shared_) {
      ++file_->readers;
    } else {
      file_->open = true;
    }
  }
  ~TFaultyHandle() override {
    // After a Restart, the open and readers flags were already reset and may belong to a newer
    // handle, so a stale handle must not touch them.
    if (generation_ != fileSystem_.generation_) return;
    if (shared_) {
      --file_->readers;
    } else {
      file_->open = false;
    }
  }
  TFaultyHandle(const TFaultyHandle&) = delete;
  TFaultyHandle& operator=(const TFaultyHandle&) = delete;

  std::int64_t Seek(std::int64_t offset, int origin) override {
    if (!Alive()) return -1;
    // Origin 0 counts from the start, 1 from the position and 2 from the end; other origins are
    // rejected on the next line. Example: at position 10, Seek(-20, 1) gives -10 and returns -1
    // without moving.
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : Size();
    if (origin < 0 || origin > 2 || base + offset < 0) return -1;
    position_ = base + offset;
    return position_;
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (!Alive() || count < 0) return -1;
    // Reads what lies between the position and the end, capped at count. Example: size 100,
    // position 90, count 20 gives 10 bytes; a position past the end gives 0.
    const std::int64_t moved = std::clamp<std::int64_t>(Size() - position_, 0, count);
    if (moved > 0) std::memcpy(buffer, file_->bytes.data() + position_, static_cast<std::size_t>(moved));
    position_ += moved;
    return moved;
  }

  std::int64_t Write(const void* buffer, std::int64_t count) override {
    if (!Alive() || shared_ || count < 0) return -1;
    const auto step = fileSystem_.NextWrite();
    if (step == TFaultyFileSystem::TStep::Refuse) return -1;
    std::int64_t stored = count;
    if (step == TFaultyFileSystem::TStep::Cut) {
      // The kept length is rounded down to an absolute file sector boundary. Example: position
      // 100, count 1000, cutKeep 600 gives end 700, boundary 512, so 412 bytes are stored; cutKeep
      // 0 gives a negative value, clamped to 0.
      const std::int64_t end = position_ + std::min(fileSystem_.cutKeep_, count - 1);
      stored = std::max<std::int64_t>(0, end / TFaultyFileSystem::SectorBytes * TFaultyFileSystem::SectorBytes - position_);
    }
    // A cut that keeps nothing, or a write of zero bytes, returns -1 and changes no bytes.
    if (stored <= 0) return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Growing by resize zero-fills any gap left by seeking past the end.
    if (position_ + stored > Size()) file_->bytes.resize(static_cast<std::size_t>(position_ + stored));
    std::memcpy(file_->bytes.data() + position_, bytes, static_cast<std::size_t>(stored));
    // The stored bytes are also logged so that PowerLoss can replay or drop them.
    file_->pending.push_back({position_, std::vector<std::uint8_t>(bytes, bytes + stored), false});
    file_->lastChange = std::time(nullptr);
    position_ += stored;
    return stored;
  }

  bool Truncate() override {
    if (!Alive() || shared_) return false;
    const auto step = fileSystem_.NextWrite();
    if (step == TFaultyFileSystem::TStep::Refuse) return false;
    file_->bytes.resize(static_cast<std::size_t>(position_));
    file_->pending.push_back({position_, {}, true});
    file_->lastChange = std::time(nullptr);
    // On a Cut verdict the truncate has already happened whole, but it still reports failure
    // because the process is now dead.
    return step == TFaultyFileSystem::TStep::Go;
  }

  bool Sync() override {
    // Sync on any handle, shared ones included, counts as a step and makes all current bytes of
    // the file durable.
    if (!Alive() || fileSystem_.NextSync() != TFaultyFileSystem::TStep::Go) return false;
    file_->durable = file_->bytes;
    file_->pending.clear();
    return true;
  }

private:
  bool Alive() const { return generation_ == fileSystem_.generation_ && !fileSystem_.dead_; }
  std::int64_t Size() const { return static_cast<std::int64_t>(file_->bytes.size()); }

  TFaultyFileSystem& fileSystem_;
  std::shared_ptr<TFaultyFileSystem::TFileState> file_;
  int generation_;
  bool shared_;
  std::int64_t position_ = 0;
};

void TFaultyFileSystem::SetFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  auto& file = files_[path];
  // Reuses existing state, so handles already open on the path see the new bytes.
  if (!file) file = std::make_shared<TFileState>();
  file->bytes = file->durable = bytes;
  file->pending.clear();
  file->lastChange = std::time(nullptr);
}

std::vector<std::uint8_t> TFaultyFileSystem::File(const std::string& path) const {
  const auto found = files_.find(path);
  // A missing file reads as an empty vector.
  return found == files_.end() ? std::vector<std::uint8_t>{} : found->second->bytes;
}

void TFaultyFileSystem::Arm(TFault fault, int n, std::int64_t cutKeep) {
  fault_ = fault;
  target_ = n;
  cutKeep_ = cutKeep;
  // Counters are compared after being incremented, so n is 1-based and n = 0 never fires; dead_ is
  // left as it is.
  writes_ = syncs_ = steps_ = 0;
  fired_ = false;
}

TFaultyFileSystem::TStep TFaultyFileSystem::NextWrite() { return NextStep(true); }
TFaultyFileSystem::TStep TFaultyFileSystem::NextSync() { return NextStep(false); }

TFaultyFileSystem::TStep TFaultyFileSystem::NextStep(bool isWrite) {
  // Once dead, steps are refused without being counted.
  if (dead_) return TStep::Refuse;
  ++steps_;
  (isWrite ? writes_ : syncs_) += 1;
  const bool writeHit = isWrite && writes_ == target_;
  // Because the tests use ==, a fault fires at most once per Arm. Example: Crash with n = 3 and
  // the calls write, sync, write hits the second write. Cut and Fail look only at writes, and
  // FailSync only at syncs.
  const bool hit = (fault_ == TFault::Fail && writeHit) || (fault_ == TFault::Cut && writeHit) ||
                   (fault_ == TFault::Crash && steps_ == target_) ||
                   (fault_ == TFault::FailSync && !isWrite && syncs_ == target_);
  if (!hit) return TStep::Go;
  fired_ = true;
  if (fault_ == TFault::Cut || fault_ == TFault::Crash) dead_ = true;
  return fault_ == TFault::Cut ? TStep::Cut : TStep::Refuse;
}

void TFaultyFileSystem::PowerLoss(std::mt19937& random) {
  for (auto& [path, file] : files_) {
    std::vector<std::uint8_t> disk = file->durable;
    std::vector<TPending> arrived = file->pending;
    std::shuffle(arrived.begin(), arrived.end(), random);
    for (const TPending& write : arrived) {
      const int fate = static_cast<int>(random() % 3);  // 0 lost, 1 whole, 2 some of its sectors
      if (fate == 0) continue;
      // A truncate that is not dropped is applied whole, even with fate 2.
      if (write.truncate) {
        disk.resize(static_cast<std::size_t>(write.offset));
        continue;
      }
      for (std::int64_t from = write.offset; from < write.EndOffset();) {
        // Splits the write at sector boundaries. Example: offset 500 and 600 bytes give the pieces
        // [500,512), [512,1024) and [1024,1100).
        const std::int64_t to = std::min((from / SectorBytes + 1) * SectorBytes, write.EndOffset());
        if (fate == 1 || random() % 2 == 0) {
          if (static_cast<std::int64_t>(disk.size()) < to) disk.resize(static_cast<std::size_t>(to));
          std::copy(write.bytes.begin() + (from - write.offset), write.bytes.begin() + (to - write.offset),
                    disk.begin() + from);
        }
        from = to;
      }
    }
    file->bytes = file->durable = disk;
    file->pending.clear();
  }
  Restart();
}

void TFaultyFileSystem::Restart() {
  // Old handles now see a generation mismatch and fail every call.
  ++generation_;
  dead_ = false;
  Disarm();
  for (auto& entry : files_) {
    // Handle destructors from the old generation skip their cleanup, so the flags are cleared
    // here.
    entry.second->open = false;
    entry.second->readers = 0;
  }
}

bool TFaultyFileSystem::FileExists(const std::string& path) { return files_.count(path) != 0; }

std::unique_ptr<TFileHandle> TFaultyFileSystem::OpenExclusive(const std::string& path) {
  const auto found = files_.find(path);
  // Opening counts as no step; any exclusive or shared holder blocks it.
  if (dead_ || found == files_.end() || found->second->open || found->second->readers > 0) return nullptr;
  return std::make_unique<TFaultyHandle>(*this, found->second);
}

std::unique_ptr<TFileHandle> TFaultyFileSystem::OpenShared(const std::string& path) {
  const auto found = files_.find(path);
  // Several readers may share a file, but an exclusive holder blocks them.
  if (dead_ || found == files_.end() || found->second->open) return nullptr;
  return std::make_unique<TFaultyHandle>(*this, found->second, true);
}

std::unique_ptr<TFileHandle> TFaultyFileSystem::CreateExclusive(const std::string& path, bool overwrite,
                                                                const std::vector<std::uint8_t>& content) {
  const auto found = files_.find(path);
  // Shared readers do not block an overwrite; only an exclusive holder or overwrite = false does.
  if (dead_ || (found != files_.end() && (!overwrite || found->second->open))) return nullptr;
  // Writing and flushing the content are one step each, and either can fail; a new file shows
  // only once both have worked, as the real file layer makes it under another name first.
  if (NextWrite() != TStep::Go || NextSync() != TStep::Go) return nullptr;
  SetFile(path, content);
  // The new handle is exclusive, so the path becomes open.
  return std::make_unique<TFaultyHandle>(*this, files_[path]);
}

std::optional<std::time_t> TFaultyFileSystem::LastChange(const std::string& path) {
  const auto found = files_.find(path);
  if (dead_ || found == files_.end()) return std::nullopt;
  return found->second->lastChange;
}

// Counts as no step and fails only while dead.
bool TFaultyFileSystem::MakeFolder(const std::string&) { return !dead_; }

bool TFaultyFileSystem::CopyNew(const std::string& source, const std::string& target) {
  const auto found = files_.find(source);
  if (found == files_.end()) return false;
  // Copies the current bytes, not the durable image; the copy fails if the target exists.
  const std::vector<std::uint8_t> content = found->second->bytes;
  return CreateExclusive(target, false, content) != nullptr;
}

bool TFaultyFileSystem::RemoveFile(const std::string& path) {
  // A missing path still counts one write step and succeeds.
  if (dead_ || NextWrite() != TStep::Go) return false;
  files_.erase(path);
  return true;
}

std::vector<std::string> TFaultyFileSystem::ListFolder(const std::string& path) {
  std::vector<std::string> names;
  // Only direct children are listed, in the map's sorted order. Example: "db" yields "a" for
  // "db/a" but nothing for "db/x/b".
  const std::string prefix = path.ends_with('/') ? path : path + "/";
  for (const auto& entry : files_) {
    const std::string& name = entry.first;
    if (name.starts_with(prefix) && name.find('/', prefix.size()) == std::string::npos)
      names.push_back(name.substr(prefix.size()));
  }
  return names;
}
bool TFaultyFileSystem::Replace(const std::string& source, const std::string& target) {
  const auto found = files_.find(source);
  if (dead_ || found == files_.end() || found->second->open) return false;
  if (NextWrite() != TStep::Go) return false;
  // Copied before erase, because erase invalidates found; handles on the source keep following the
  // moved state.
  const std::shared_ptr<TFileState> moved = found->second;
  files_.erase(found);
  // Handles on the old target keep its previous state, which no path names any more.
  files_[target] = moved;
  return true;
}
