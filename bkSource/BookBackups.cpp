#include "bkSource/BookBackups.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "LocalDb/UErrors.h"
#include "bkSource/BackupTexts.h"
#include "bkSource/SyncState.h"

namespace {

constexpr const char* kExtension = ".dat";
constexpr std::size_t kDayLength = 10;             // yyyy-mm-dd
constexpr std::size_t kMomentLength = 10 + 1 + 6;  // yyyy-mm-dd-hhnnss
constexpr std::size_t kMaxCopyNumberDigits = 3;    // yyyy-mm-dd-N, N up to 100
// The restored book is opened again at once; another program that grabbed it in that moment
// (bookctl) is waited for as the start-up waits for it.
constexpr int kReopenAttempts = 100;
constexpr std::chrono::milliseconds kReopenPause{20};

// The number of `count` digits at `at`, or -1.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

[[noreturn]] void Refuse(const std::string& reason) {
  throw EGeneral(CurrentOf(BackupTexts).NotRestored + reason);
}

}  // namespace

std::optional<TDateTime> CopyDate(const std::string& fileName) {
  if (!fileName.ends_with(kExtension)) return std::nullopt;
  const std::string name = fileName.substr(0, fileName.size() - std::string(kExtension).size());
  if (name.size() < kDayLength || name[4] != '-' || name[7] != '-') return std::nullopt;
  TDateTime date = 0;
  if (!TryEncodeDate(Digits(name, 0, 4), Digits(name, 5, 2), Digits(name, 8, 2), date)) {
    return std::nullopt;
  }
  if (name.size() == kDayLength) return date;
  if (name[kDayLength] != '-') return std::nullopt;
  const std::size_t suffix = name.size() - kDayLength - 1;
  // A further copy of the day, kept before the book became a Unicode book: "-2", "-3" ...
  if (suffix >= 1 && suffix <= kMaxCopyNumberDigits) {
    return Digits(name, kDayLength + 1, suffix) > 0 ? std::optional(date) : std::nullopt;
  }
  if (name.size() != kMomentLength) return std::nullopt;
  const int hour = Digits(name, 11, 2);
  const int minute = Digits(name, 13, 2);
  const int second = Digits(name, 15, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return date + EncodeTime(hour, minute, second);
}

std::string MomentCopyName(TDateTime moment) {
  return FormatDateTime("yyyy-mm-dd-hhnnss", moment, DefaultFormatSettings());
}

TBookBackups::TBookBackups(TBook& book, std::string subFolder)
    : book_(book), subFolder_(std::move(subFolder)) {}

std::string TBookBackups::FolderPath() const { return book_.Folder() + subFolder_; }

std::string TBookBackups::CopyPath(const std::string& name) const {
  return FolderPath() + "/" + name + kExtension;
}

std::vector<TDatedCopy> TBookBackups::DatedCopies() const {
  std::vector<TDatedCopy> copies;
  for (const std::string& fileName : book_.FileSystem().ListFolder(FolderPath())) {
    const std::optional<TDateTime> date = CopyDate(fileName);
    if (date) copies.push_back({fileName.substr(0, fileName.size() - 4), *date});
  }
  std::sort(copies.begin(), copies.end(), [](const TDatedCopy& a, const TDatedCopy& b) {
    return a.Date != b.Date ? a.Date > b.Date : a.Name > b.Name;
  });
  return copies;
}

TBackupCopy TBookBackups::Read(const TDatedCopy& copy) const {
  TBackupCopy result{copy.Name, copy.Date, -1, ""};
  try {
    TTableBook table(book_.FileSystem());
    const std::string path = CopyPath(copy.Name);
    table.SetTextEncoding(TextEncodingOfFile(book_.FileSystem(), path));
    table.SetFileName(path);
    table.SetReadOnly(true);
    table.OpenTable(false);
    result.Contacts = table.RecordCount();
  } catch (const std::exception& error) {
    result.Error = error.what();
  }
  return result;
}

std::vector<TBackupCopy> TBookBackups::List() const {
  std::vector<TBackupCopy> list;
  for (const TDatedCopy& copy : DatedCopies()) list.push_back(Read(copy));
  return list;
}

std::string TBookBackups::Restore(const std::string& name) {
  const TBackupTexts& texts = CurrentOf(BackupTexts);
  const std::optional<TDateTime> date = CopyDate(name + kExtension);
  if (!date || !book_.FileSystem().FileExists(CopyPath(name))) Refuse(texts.NoSuchCopy + name);
  const TBackupCopy copy = Read({name, *date});
  if (!copy.Readable()) Refuse(texts.CopyUnreadable + name + " (" + copy.Error + ")");

  // The book stays open, and so held, while it is copied and replaced: no other program can
  // change it in between. The copy of the book as it is must be whole on the disk before the
  // book is replaced, so that a crash at any point leaves one of the two lists in a file.
  const std::string kept = MomentCopyName(Now());
  TFileSystem& files = book_.FileSystem();
  if (!files.MakeFolder(FolderPath()) || !book_.CopyDataFiles(CopyPath(kept))) {
    Refuse(texts.KeepFailed);
  }
  ForgetSyncState();
  PutInPlace(CopyPath(name));
  Reopen();
  return kept;
}

void TBookBackups::ForgetSyncState() {
  // The state speaks of the contacts as they are: kept beside a restored book, it would make the
  // next sync delete on the server every contact the copy lacks. Without it the next sync
  // matches the restored contacts to the cards afresh, as a first sync does, which loses nothing
  // on either side. It goes first, so that a restore cut short never leaves it with the copy.
  if (!TSyncStateFile(book_.FileSystem(), book_.DataFilePath()).Forget())
    Refuse(CurrentOf(BackupTexts).ReplaceFailed);
}

void TBookBackups::PutInPlace(const std::string& copyPath) {
  // Both files of the copy go beside the book's whole and flushed first, the data file's before
  // the extras', so that the renames over the book's files put whole files in their place. The
  // data file is renamed first: an incoming extras file found without an incoming data file is
  // then the rest of a restore cut short, which the next open finishes (TBook::Open). A copy
  // without extras brings an empty extras file where the book has one, so that no contact of
  // it takes extras of the book as it was. Leftovers of a restore cut short go first.
  const TBackupTexts& texts = CurrentOf(BackupTexts);
  TFileSystem& files = book_.FileSystem();
  const std::string incoming = book_.DataFilePath() + TBook::RestoreSuffix;
  const std::string extras = ExtrasPathOf(book_.DataFilePath());
  const std::string incomingExtras = extras + TBook::RestoreSuffix;
  for (const std::string& leftover : {incoming, incomingExtras}) {
    if (files.FileExists(leftover) && !files.RemoveFile(leftover)) Refuse(texts.ReplaceFailed);
  }
  const std::string copyExtras = ExtrasPathOf(copyPath);
  const std::string noExtras = std::string(TExtrasStore::FormatLine) + "\n";
  // The copy's extras; none where the copy has none but the book has some.
  const auto extrasReady = [&] {
    if (files.FileExists(copyExtras)) return files.CopyNew(copyExtras, incomingExtras);
    if (!files.FileExists(extras)) return true;
    const std::vector<std::uint8_t> empty(noExtras.begin(), noExtras.end());
    return files.CreateExclusive(incomingExtras, false, empty) != nullptr;
  };
  if (!files.CopyNew(copyPath, incoming) || !extrasReady()) {
    files.RemoveFile(incoming);
    files.RemoveFile(incomingExtras);
    Refuse(texts.ReplaceFailed);
  }
  if (!files.Replace(incoming, book_.DataFilePath())) {
    files.RemoveFile(incoming);
    files.RemoveFile(incomingExtras);
    Refuse(texts.ReplaceFailed);
  }
  // From here on the restored book is in place; its extras follow now or at the next open.
  if (files.FileExists(incomingExtras)) files.Replace(incomingExtras, extras);
}

void TBookBackups::Reopen() {
  book_.Close();
  for (int attempt = 1;; ++attempt) {
    try {
      book_.Open(false);
      return;
    } catch (const std::exception&) {
      if (attempt == kReopenAttempts) throw;
      std::this_thread::sleep_for(kReopenPause);
    }
  }
}

void TBookBackups::TakeStartCopy(const TBackupRetention& rule, TDateTime today) {
  if (book_.Backup(subFolder_)) Prune(rule, today);
}

std::vector<std::string> TBookBackups::Prune(const TBackupRetention& rule, TDateTime today) {
  std::vector<std::string> removed;
  for (const std::string& name : CopiesBeyondRetention(DatedCopies(), rule, today)) {
    // The extras first: a data file's copy never lies without them while it lies there.
    const std::string extras = ExtrasPathOf(CopyPath(name));
    TFileSystem& files = book_.FileSystem();
    if (files.FileExists(extras) && !files.RemoveFile(extras)) continue;
    if (files.RemoveFile(CopyPath(name))) removed.push_back(name);
  }
  return removed;
}
