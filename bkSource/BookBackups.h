#pragma once
// The dated copies of the contact book in the sub-folder "Hist" beside its data file: listing
// them, putting one back in the book's place, and letting old ones go.
//
// A copy is named after a day, "yyyy-mm-dd.dat" (the copy of a start, TBook::Backup), a further
// copy of a day "yyyy-mm-dd-N.dat" (kept before the book became a Unicode book), or after a
// moment, "yyyy-mm-dd-hhnnss.dat" (the book as it was just before a restore). Other files in the
// folder are no copies: they are neither listed nor removed. A copy is read as a book of its own,
// read-only and beside other readers, so that listing and restoring never need the lock of the
// live book; every file goes through the book's file system. A copy's extras file
// (ContactExtras.h) lies beside it, "yyyy-mm-dd.extras", and goes and comes back with it.

#include <optional>
#include <string>
#include <vector>

#include "LocalDb/UDateTime.h"
#include "bkSource/BackupRetention.h"
#include "bkSource/BookData.h"

struct TBackupCopy {
  std::string Name;    // the file name without ".dat"
  TDateTime Date = 0;  // the day, with the time of day of a copy named after a moment
  int Contacts = -1;   // the contacts it holds; -1 when it cannot be read as a book
  std::string Error;   // why it cannot be read

  bool Readable() const { return Contacts >= 0; }
};

class TBookBackups {
public:
  // The copies of book in its folder's sub-folder; the book must outlive this.
  explicit TBookBackups(TBook& book, std::string subFolder = "Hist");

  // Every copy, newest first, each read to count its contacts.
  std::vector<TBackupCopy> List() const;

  // Puts the copy of that name in the place of the open book: the book as it is is first kept
  // as a copy named after now (with its extras), then the data file is replaced with the copy
  // in one step (copied beside it as "book.dat.restore.new", flushed, renamed over it, the
  // folder flushed), then the extras file the same way, and the book is opened again.
  // Returns the name of the copy that keeps the book as it was. Throws EGeneral, with the book
  // unchanged and still open, when the copy is missing or unreadable or either write fails;
  // should the restored book not open again, that failure is thrown and the book is closed.
  std::string Restore(const std::string& name);

  // The copy of a start: TBook::Backup into the folder, and, only when that wrote a new copy (on
  // the disk before Backup returns), Prune. Raises what Backup raises.
  void TakeStartCopy(const TBackupRetention& rule, TDateTime today);

  // Removes the copies the rule lets go today. Call only after a new copy has been written and
  // flushed, so that no copy goes before a newer one is safe. Returns the names removed; a copy
  // that cannot be removed stays and is tried again next time.
  std::vector<std::string> Prune(const TBackupRetention& rule, TDateTime today);

private:
  std::string FolderPath() const;
  std::string CopyPath(const std::string& name) const;
  std::vector<TDatedCopy> DatedCopies() const;
  TBackupCopy Read(const TDatedCopy& copy) const;
  // Puts the copy's data file and extras file in the place of the book's.
  void PutInPlace(const std::string& copyPath);
  // Removes the sync state beside the book (SyncState.h), so that the next sync matches anew.
  void ForgetSyncState();
  void Reopen();

  TBook& book_;
  std::string subFolder_;
};

// The moment a copy's file name stands for; nothing for a name that is no copy's.
std::optional<TDateTime> CopyDate(const std::string& fileName);
// The name of the copy that keeps the book as it was at that moment, without ".dat".
std::string MomentCopyName(TDateTime moment);
