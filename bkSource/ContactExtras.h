#pragma once
// What a contact brought along that the book has no field for: the properties of an imported
// vCard beyond name, the three telephones, birthday and note (e-mail, address, organization,
// photo, the card's own UID, a second home telephone, unknown X- properties ...), and the
// columns of another program's CSV file that no field takes, as the properties they mean.
// They are kept per contact key in a file of their own beside the data file ("book.extras"
// beside "book.dat"), so that nothing of an imported card is lost and an export writes it back.
//
// The properties are kept in the order read, decoded (UTF-8, no ENCODING or CHARSET parameter)
// with their vCard escapes in place, so that they can be written into a card of version 3.0 or
// 4.0 alike (VCardFormat.h).
//
// The file (its bytes in doc/book_dat.md) is text: a first line naming the format, then per
// contact a line "[key]" followed by its properties, one unfolded content line each, every
// line ended by LF. Save writes the whole file under a name of its own beside it, flushed, and
// renames it over the old one (the folder flushed), so that a crash leaves the old file or the
// new one, never a mix. Only the holder of the book's lock writes it; TBook owns the store and
// keeps it in step with the contacts.
//
// The crash rule between the data file and this one: extras are saved *before* the records
// that own them are committed, under the keys those records are given, and are dropped *after*
// their contact is deleted. At load, entries whose key is no live contact of the book are left
// out. A crash therefore leaves at worst entries of no contact, never a contact without the
// extras it was given. Keys are never given twice to committed records, but the keys of records
// that never reached the disk (a commit that failed, or the uncounted tail a crash leaves) are
// handed out again; so an entry left out at load, or dropped from memory after a failed commit,
// makes the store unsaved, and the book saves it before any new record takes a key
// (SaveIfUnsaved), so that such an entry never reaches a later contact of the same key.
//
// Where the rest lives: TBook::Extras() is the open book's store; TBook::InsertContact(contact,
// extras) and TContactBatch::Add(contact, extras) add a contact with its extras in that order;
// TBook::SetExtras replaces an existing contact's and saves. A parsed card splits into the
// contact (VCardToContact) and its extras (VCardExtras, VCardReader.h); VCardCard (VCardFormat.h)
// writes a contact with its extras back, and VCardUidOf (VCardWriter.h) gives the UID its cards
// carry: the kept one, else the one derived from its key.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "LocalDb/UFileSystem.h"
#include "bkSource/VCardProperty.h"

struct TContactExtras {
  std::vector<TVCardProperty> Properties;

  bool Empty() const { return Properties.empty(); }
  bool operator==(const TContactExtras&) const = default;
};

// The property as the store keeps it: without ENCODING and CHARSET (the value is decoded
// already), line breaks of a decoded value escaped as "\n", and an inline binary value (a 2.1
// or 3.0 PHOTO in BASE64 or "b") marked ENCODING=b, the one encoding both later versions know.
TVCardProperty KeptProperty(TVCardProperty property);

class TExtrasStore {
public:
  // The first line of the file: the format and its version.
  static constexpr const char* FormatLine = "VELLUMARK-EXTRAS:1";

  // Reads and writes through fileSystem, which must outlive the store.
  explicit TExtrasStore(TFileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // The file the store keeps; empty while no book is open.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }

  // Reads the file; a missing one holds nothing. Entries of keys for which isLive is false are
  // left out (and make the store unsaved). Fails with EGeneral, the store empty, when the file
  // cannot be read or is no extras file.
  void Load(const std::function<bool(std::int32_t)>& isLive);
  // Forgets every entry (the book was closed).
  void Clear();

  // The extras of the contact of that key; nullptr for none.
  const TContactExtras* Find(std::int32_t key) const;
  // Keeps the extras for that key (empty extras: as Erase), in memory until Save.
  void Set(std::int32_t key, TContactExtras extras);
  void Erase(std::int32_t key);
  std::size_t Count() const { return entries_.size(); }

  // Writes every entry to the file, durably (see above). Fails with EGeneral, the file as it
  // was, when a write, the flush or the rename fails. No file is made for a store that never
  // held anything. Only with a path set.
  void Save();
  // Saves when memory and file differ.
  void SaveIfUnsaved();
  bool IsUnsaved() const { return unsaved_; }

  // The whole file as Save writes it.
  std::string Serialized() const;

private:
  void Parse(const std::string& content, const std::function<bool(std::int32_t)>& isLive);

  TFileSystem& fileSystem_;
  std::string path_;
  std::unordered_map<std::int32_t, TContactExtras> entries_;
  bool unsaved_ = false;
};

// The extras file beside a data file: its name with the extension ".extras" in place of its own
// ("book.dat" -> "book.extras", "Hist/2024-05-01.dat" -> "Hist/2024-05-01.extras").
std::string ExtrasPathOf(const std::string& dataFilePath);
