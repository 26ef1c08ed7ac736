#pragma once
// The contact book: the one service through which the program opens, backs up, changes and
// searches the contacts, and mines them for birthday reminders. It owns the contact table.
//
// A contact is given as six texts: name, home, work and mobile telephone, birthday, note. The
// key is never given, only read back to find a contact again (the undo history does). Every
// change that reached the disk is told to the change listener, if one is set. Failures of the
// table (an open refused because another process holds the file, a birthday that is not a date) reach the caller unchanged.
//
// No letter is ever lost: a book stores its texts in code page 1251 while they all fit it, so
// that its file stays what every version reads; the first name or note that needs another
// character turns it into a Unicode book (UnicodeConversion.h) before the change is made,
// after keeping the old file as a dated copy in Hist. TakeUnicodeNotice then tells the caller,
// once, to let the user know.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bkSource/ContactExtras.h"
#include "bkSource/TableBook.h"

struct TContactTexts {
  std::string Name;
  std::string House;
  std::string Work;
  std::string Mobile;
  std::string Birth;
  std::string Note;
};

// One change that reached the disk: the contact's key and its texts (as stored) before and after.
// An insert has no texts before, a delete none after. Extras are those an insert gave the
// contact and those a delete dropped with it.
struct TContactChange {
  std::int32_t Key = 0;
  std::optional<TContactTexts> Before;
  std::optional<TContactTexts> After;
  TContactExtras Extras;
};

// One birthday of the coming days, in its parts and as the reminder box's whole text.
struct TBirthdayReminder {
  std::string Text;      // the language's reminder text, as the box shows it
  std::string Name;
  std::string DateText;  // the day in the language's long date form
  std::string DayWord;   // "today", "tomorrow", ...
  std::optional<long long> Age;  // the age reached on that day; none for a birthday without a year
  std::int32_t Id = 0;   // the contact's key
};

class TBook {
public:
  // The sub-folder of the data file's folder that holds its dated copies.
  static constexpr const char* HistFolder = "Hist";
  // Added to a file's name for the copy that a restore renames over it.
  static constexpr const char* RestoreSuffix = ".restore.new";

  // The data file lies in folder (ending in "/") under dataFileName. The table and the backup
  // copies go through fileSystem, which must outlive the book.
  explicit TBook(std::string folder, std::string dataFileName = "book.dat",
                 TFileSystem& fileSystem = DefaultFileSystem());

  TTableBook& Table() { return table_; }
  TFileSystem& FileSystem() const { return fileSystem_; }
  const std::string& Folder() const { return folder_; }
  std::string DataFilePath() const { return folder_ + dataFileName_; }
  // Whether path names the data file or a file kept beside it (its extras, its sync state),
  // under this name or through a link: a file written there would take the book's place.
  bool OwnsFile(const std::string& path) const;

  bool DataFileExists() const;
  // Opens the data file exclusively, loads it and its contacts' extras (ContactExtras.h) and
  // makes the name order active. An extras file that cannot be read fails the open, the book
  // closed, so that nothing could write over it.
  void Open(bool createIfMissing);
  // Lets the data file go (an open book only).
  void Close();
  // The extras of the open book's contacts. Changing them directly is for extras of a contact
  // that exists (the sync); SetExtras saves at once.
  TExtrasStore& Extras() { return extras_; }
  const TExtrasStore& Extras() const { return extras_; }
  void SetExtras(std::int32_t key, TContactExtras extras);
  // While deferred, a delete leaves the extras file to the next save: a run of deletes (an
  // import undone) saves it once, when the deferral ends. A deleted contact's entry that stays in
  // the file is of no contact and is left out at the next load, so the deferral only delays the
  // file's tidying; a save that fails then is tried again with the next save.
  void SetExtrasSavesDeferred(bool deferred);
  // Copies the data file to target, a path ending in ".dat" where no file exists, and its
  // extras file, if any, beside it (ExtrasPathOf). The extras go first, so that a copy of the
  // data file never lies without them; False when either copy cannot be made, and then neither
  // is left.
  bool CopyDataFiles(const std::string& target) const;
  // Copies the data file, while it is closed, into the sub-folder as "yyyy-mm-dd.dat" after the
  // date of its last change. An existing copy is never overwritten; a copy that cannot be made is
  // skipped silently and leaves no file, so that the next start tries again. Only a last change
  // that cannot be read is raised. True when a new copy was written (and is on the disk).
  bool Backup(const std::string& subFolder) const;

  // A batch of inserts (ContactBatch.h): between BeginBatch and EndBatch InsertContact keeps its
  // contact in memory and CommitBatch writes the kept ones as one durable step, their extras
  // saved before them. Kept contacts are told to the change listener only once committed. A
  // failed commit drops them, and their extras, and the failure goes on; EndBatch drops what
  // is still kept.
  void BeginBatch();
  void CommitBatch();
  void EndBatch();

  // Called after every insert, edit and delete that reached the disk; empty for none.
  void SetChangeListener(std::function<void(const TContactChange&)> listener);

  // False when the birthday text is not empty and is not a date of the current language.
  static bool CheckContact(const TContactTexts& contact);
  // The birthday as the book stores it (0 for none), or nothing where CheckContact is false.
  static std::optional<TDateTime> ReadBirth(const TContactTexts& contact);
  // Both turn the book into a Unicode book first where the contact's texts need it; that step
  // fails, leaving the book as it was, when the copy in Hist or the new file cannot be written.
  // In a batch the insert leaves that step to the batch's owner (TContactBatch::Add).
  // An insert's extras are on the disk before its record; outside a batch such an insert is a
  // batch of its own. An edit keeps the contact's extras; a delete drops them and saves the
  // extras file, unless saves are deferred (SetExtrasSavesDeferred).
  // A birth given is the contact's birthday as ReadBirth read it, so that a batch reads each
  // birthday once; without it the birthday text is read here.
  void InsertContact(const TContactTexts& contact, TContactExtras extras = {},
                     std::optional<TDateTime> birth = std::nullopt);
  void EditContact(const TContactTexts& contact);
  void DeleteContact();
  // The current contact's six texts.
  TContactTexts CurrentContact() const;
  // The current contact's key; after an insert, the new contact's.
  std::int32_t CurrentKey() const;
  // Makes the contact with that key current, in the present order: one search in key order
  // (TKeyOrderScope), else one pass. Throws EGeneral when no live contact has it.
  void GoToKey(std::int32_t key);

  // Whether the open book stores its texts as Unicode.
  bool IsUnicode() const { return table_.TextEncoding() == TTextEncoding::Utf8; }
  // Whether the book can hold the contact's texts only as a Unicode book.
  bool NeedsUnicode(const TContactTexts& contact) const;
  // Turns the open code page 1251 book into a Unicode book (see above), keeping the current
  // contact and order.
  void ConvertToUnicode();
  // True once after the book became a Unicode book in this process.
  bool TakeUnicodeNotice();

  // The incremental searches. Each positions on the first contact equal to or after the typed
  // text in its order; the telephone and birthday searches rewrite the text to the part of the
  // found contact's shown text that the typed text covers (empty when it does not match).
  void FindName(const std::string& text);
  void FindHouse(std::string& text);
  void FindWork(std::string& text);
  void FindBirth(std::string& text);

  // One reminder text per birthday today, tomorrow and the day after (on a Friday also Monday),
  // in that order. True when there is at least one; every failure gives false.
  bool GetBirthdays(std::vector<std::string>& reminders);
  bool GetBirthdays(std::vector<TBirthdayReminder>& reminders);
  // Makes the name order current, on the contact with that key; on the first contact, and false,
  // without a key or when no contact has it.
  bool LocateContact(std::optional<std::int32_t> id);

private:
  // The path of a dated copy in subFolder, without ".dat": the date of the data file's last
  // change; fails when it cannot be read. Nothing is made when the folder cannot be.
  std::optional<std::string> DatedCopyStem(const std::string& subFolder) const;
  // Copies the data file into Hist under a name no copy has yet; fails when no copy is made.
  void KeepCopyBeforeConversion() const;
  // Makes the contact of that key current (when given) and the order of that name active.
  void ReturnTo(std::optional<std::int32_t> key, const std::string& order);
  void ChangeCurrent(const TContactTexts& contact, bool insert, TContactExtras extras = {},
                     std::optional<TDateTime> birth = std::nullopt);
  void LoadExtras();
  void SaveExtrasAfterDelete();
  // Forgets the kept contacts of a batch, and their extras, whose keys are handed out again.
  void DropKept();
  void Tell(const TContactChange& change) const;
  void FindPhone(TIndex& index, TPhoneField& field, std::string& text);
  // Searches the birthday order for the typed parts; the typed text adjusted to the found one.
  std::string SearchBirth(const struct TTypedBirthday& typed, int day, int month, bool zeroFilling);
  void AddBirthdays(TDateTime day, int dayNumber, std::vector<TBirthdayReminder>& reminders);

  std::string folder_;
  std::string dataFileName_;
  TFileSystem& fileSystem_;
  TTableBook table_;
  bool unicodeNotice_ = false;
  std::function<void(const TContactChange&)> changeListener_;
  std::vector<TContactChange> keptChanges_;  // inserts a batch keeps, not yet on the disk
  // The keys of the contacts a batch keeps with extras: their entries go if the batch does.
  std::vector<std::int32_t> keptExtrasKeys_;
  bool inBatch_ = false;
  bool extrasSavesDeferred_ = false;
  TExtrasStore extras_;
};

// Defers the book's extras saves for its life (TBook::SetExtrasSavesDeferred).
class TDeferredExtrasSaves {
public:
  explicit TDeferredExtrasSaves(TBook& book) : book_(book) { book_.SetExtrasSavesDeferred(true); }
  ~TDeferredExtrasSaves() { book_.SetExtrasSavesDeferred(false); }
  TDeferredExtrasSaves(const TDeferredExtrasSaves&) = delete;
  TDeferredExtrasSaves& operator=(const TDeferredExtrasSaves&) = delete;

private:
  TBook& book_;
};

// The part of the shown telephone text that covers the typed digits, blanks and hyphens
// included; empty when the stored number does not begin with the digits.
std::string MatchPhonePrefix(const std::string& digits, const std::string& stored,
                             const std::string& shown);
