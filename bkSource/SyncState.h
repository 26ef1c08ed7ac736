#pragma once
// What the book remembers of its sync with a contacts server, in a file beside the data file
// ("book.sync" beside "book.dat"; doc/book_dat.md shows its lines).
//
// The address and user name the user gave. For the address book collection it was synced with:
// the collection's address, the server's
// sync token, and for each contact linked to a card the contact's key, the card's UID, path and
// ETag, and a digest of the contact's six texts as they were when the two last agreed. An entry
// with an empty ETag is an upload that was decided but not yet confirmed: it is written before the
// card is sent, so a sync cut short finds it and recognises the card it may have left.
//
// Save writes the whole file anew beside the old one, flushed, and puts it in the old one's place
// in one step (TFileSystem::Replace, which flushes the folder): a crash leaves the old state or
// the new one, never a mix. Every write goes through the book's file layer, so a test can cut it.

#include <cstdint>
#include <string>
#include <vector>

#include "LocalDb/UFileSystem.h"

struct TSyncEntry {
  std::int32_t Key = 0;
  std::string Uid;
  std::string Path;
  std::string ETag;    // empty: the upload is not confirmed yet
  std::string Digest;  // of the texts both sides last agreed on

  bool operator==(const TSyncEntry&) const = default;
};

struct TSyncState {
  // The address and user name the sync was last asked with (never the password), for the
  // window to offer again.
  std::string Address;
  std::string User;
  std::string Collection;  // the address book's address; empty: never synced
  std::string SyncToken;
  std::vector<TSyncEntry> Entries;

  bool operator==(const TSyncState&) const = default;
};

// The sync state file beside a data file ("book.dat" -> "book.sync").
std::string SyncStatePathOf(const std::string& dataFilePath);

class TSyncStateFile {
public:
  static constexpr const char* Suffix = ".sync";

  // The state of the data file at dataFilePath ("…/book.dat" keeps it in "…/book.sync").
  TSyncStateFile(TFileSystem& fileSystem, const std::string& dataFilePath);

  const std::string& Path() const { return path_; }
  // The state as saved last; an empty one where none was saved. A file that is not a state
  // file of this program fails with EGeneral naming it, and is left as it is.
  TSyncState Load() const;
  // Fails with EGeneral when the new state is not whole on the disk; the old one then stays.
  void Save(const TSyncState& state) const;
  // Forgets what the state knows of the address book (its collection, token and cards), so that
  // the next sync matches the book's contacts and the cards afresh, as a first sync does; for
  // when the book's contacts changed under it (a restore, an undone or redone sync). The
  // account stays, to be offered again. False when the old state is still there.
  bool Forget() const;

private:
  TFileSystem& fileSystem_;
  std::string path_;
};
