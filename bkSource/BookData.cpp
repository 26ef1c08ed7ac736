#include "bkSource/BookData.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UCoding.h"
#include "LocalDb/UErrors.h"
#include "bkSource/BirthSearch.h"
#include "bkSource/ExtrasTexts.h"
#include "bkSource/SyncState.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UnicodeConversion.h"
#include "bkSource/YearlessBirthday.h"

namespace fs = std::filesystem;

namespace {

// The local date of a moment.
TDateTime LocalDate(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The name shows as one line everywhere (the grid, bookctl's list, a CSV line, where a break
// would end the contact), so a line break a card or another program's file brought into it
// becomes a space: CR LF, LF and CR alike.
std::string OnOneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    if (crLf) ++i;
  }
  return line;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The reminder box shows the text's last line as the age; for a birthday without a year that
// line stays empty.
std::string ReminderWithoutAge(const std::string& dateText, const std::string& dayWord,
                               const std::string& name) {
  const std::string& pattern = CurrentTexts().BirthdayReminder;
  return FormatIndexed(pattern.substr(0, pattern.rfind('\n') + 1), {dateText, dayWord, name});
}

}  // namespace

TBook::TBook(std::string folder, std::string dataFileName, TFileSystem& fileSystem)
    : folder_(std::move(folder)),
      dataFileName_(std::move(dataFileName)),
      fileSystem_(fileSystem),
      table_(fileSystem),
      extras_(fileSystem) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

bool TBook::DataFileExists() const { return fileSystem_.FileExists(DataFilePath()); }

bool TBook::OwnsFile(const std::string& path) const {
  const std::string data = DataFilePath();
  return std::ranges::any_of(std::array{data, ExtrasPathOf(data), SyncStatePathOf(data)},
                             [&](const std::string& own) {
                               std::error_code missing;  // a file that is not there is no one's
                               return fs::equivalent(path, own, missing);
                             });
}

void TBook::Open(bool createIfMissing) {
  table_.SetTextEncoding(TextEncodingOfFile(fileSystem_, DataFilePath()));
  table_.SetFileName(DataFilePath());
  table_.OpenTable(createIfMissing);
  try {
    LoadExtras();
  } catch (...) {
    table_.CloseTable();
    throw;
  }
  table_.First();
}

void TBook::LoadExtras() {
  const std::string path = ExtrasPathOf(DataFilePath());
  extras_.SetPath(path);
  // A restore renames the copy's extras over these only after its data file; an incoming
  // extras file without an incoming data file is the second half of a restore cut short.
  const std::string incoming = path + RestoreSuffix;
  if (fileSystem_.FileExists(incoming) && !fileSystem_.FileExists(DataFilePath() + RestoreSuffix) &&
      !fileSystem_.Replace(incoming, path)) {
    throw EGeneral(CurrentOf(ExtrasTexts).Unreadable + path);
  }
  if (!fileSystem_.FileExists(path)) {
    extras_.Clear();
    return;
  }
  std::unordered_set<std::int32_t> live;
  live.reserve(static_cast<std::size_t>(table_.RecordCount()));
  for (int i = 0; i < table_.RecordCount(); ++i)
    live.insert(ReadInt32(table_.GetCellData(i, TTableBook::FieldID)));
  extras_.Load([&](std::int32_t key) { return live.contains(key); });
}

void TBook::Close() {
  table_.CloseTable();
  extras_.Clear();
}

void TBook::SetExtras(std::int32_t key, TContactExtras extras) {
  extras_.Set(key, std::move(extras));
  extras_.Save();
}

bool TBook::CopyDataFiles(const std::string& target) const {
  const std::string extras = ExtrasPathOf(DataFilePath());
  const std::string extrasCopy = ExtrasPathOf(target);
  if (fileSystem_.FileExists(target)) return false;
  // An extras copy without its data file is the leftover of a copy cut short.
  if (fileSystem_.FileExists(extrasCopy) && !fileSystem_.RemoveFile(extrasCopy)) return false;
  if (fileSystem_.FileExists(extras) && !fileSystem_.CopyNew(extras, extrasCopy)) return false;
  if (fileSystem_.CopyNew(DataFilePath(), target)) return true;
  fileSystem_.RemoveFile(extrasCopy);
  return false;
}

void TBook::SetChangeListener(std::function<void(const TContactChange&)> listener) {
  changeListener_ = std::move(listener);
}

void TBook::Tell(const TContactChange& change) const {
  if (changeListener_) changeListener_(change);
}

std::optional<std::string> TBook::DatedCopyStem(const std::string& subFolder) const {
  const std::optional<std::time_t> lastChange = fileSystem_.LastChange(DataFilePath());
  if (!lastChange) throw std::runtime_error("The data file's last change cannot be read");
  const fs::path copyFolder = fs::path(folder_) / subFolder;
  if (!fileSystem_.MakeFolder(copyFolder.string())) return std::nullopt;
  const std::string day = FormatDateTime("yyyy-mm-dd", LocalDate(*lastChange), DefaultFormatSettings());
  return (copyFolder / day).string();
}

bool TBook::Backup(const std::string& subFolder) const {
  if (!DataFileExists()) return false;
  const std::optional<std::string> stem = DatedCopyStem(subFolder);
  return stem && CopyDataFiles(*stem + ".dat");
}

void TBook::KeepCopyBeforeConversion() const {
  // The day's copy may exist already, holding the book as the day began; this one holds it as
  // the conversion found it, under the next free name of the day.
  constexpr int kNamesADay = 100;
  const std::optional<std::string> stem = DatedCopyStem(HistFolder);
  for (int n = 1; stem && n <= kNamesADay; ++n) {
    const std::string name = *stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".dat";
    if (fileSystem_.FileExists(name)) continue;
    if (CopyDataFiles(name)) return;
    break;
  }
  throw EGeneral("Невозможно создать файл");
}

bool TBook::NeedsUnicode(const TContactTexts& contact) const {
  if (IsUnicode()) return false;
  // Most texts fit the code page, and that one pass also tells that they are well formed.
  const auto needs = [](const std::string& text) { return !FitsCp1251(text) && IsValidUtf8(text); };
  return needs(contact.Name) || needs(contact.Note);
}

void TBook::ConvertToUnicode() {
  const std::optional<std::int32_t> current =
      table_.RecordCount() > 0 ? std::optional(table_.ID.Value()) : std::nullopt;
  const std::string order = table_.IndexName();
  try {
    KeepCopyBeforeConversion();
    ReplaceWithUnicodeBook(table_, fileSystem_);
  } catch (...) {
    ReturnTo(current, order);  // the old book stays, shown as it was
    throw;
  }
  table_.CloseTable();
  table_.SetTextEncoding(TTextEncoding::Utf8);
  table_.OpenTable(false);
  unicodeNotice_ = true;
  ReturnTo(current, order);
}

void TBook::ReturnTo(std::optional<std::int32_t> key, const std::string& order) {
  if (key) {
    table_.SetIndex(&table_.IndID);
    table_.FindKey(TVariant(*key));
  }
  for (TIndex* index : table_.Indexes()) {
    if (index->Name() == order) table_.SetIndex(index);
  }
}

bool TBook::TakeUnicodeNotice() { return std::exchange(unicodeNotice_, false); }

bool TBook::CheckContact(const TContactTexts& contact) { return ReadBirth(contact).has_value(); }

std::optional<TDateTime> TBook::ReadBirth(const TContactTexts& contact) {
  // A text read here gives the date the birthday field reads from it: the field also takes a
  // time after the date, which this refuses.
  TDateTime birth = 0;
  if (contact.Birth.empty() || TryReadBirthday(contact.Birth, birth)) return birth;
  return std::nullopt;
}

void TBook::ChangeCurrent(const TContactTexts& contact, bool insert, TContactExtras extras,
                          std::optional<TDateTime> birth) {
  // The texts are read back only for a listener: without one (bookctl) an import of many
  // contacts would spend a good part of its time on them.
  const bool told = static_cast<bool>(changeListener_);
  TContactChange change;
  if (!insert && told) change.Before = CurrentContact();
  if (insert) {
    // Entries of keys that are handed out again must be gone from the file before a record takes
    // one of them (ContactExtras.h); a batch does this at its commit.
    if (!inBatch_) extras_.SaveIfUnsaved();
    table_.Insert();
  } else {
    table_.Edit();
  }
  try {
    if (contact.Name.find_first_of("\r\n") == std::string::npos) {
      table_.Name.SetAsString(contact.Name);  // nearly every name: no copy
    } else {
      table_.Name.SetAsString(OnOneLine(contact.Name));
    }
    table_.House.SetAsString(contact.House);
    table_.Work.SetAsString(contact.Work);
    table_.Mobile.SetAsString(contact.Mobile);
    if (birth) {
      table_.Birth.SetAsDateTime(*birth);
    } else {
      table_.Birth.SetAsString(contact.Birth);
    }
    table_.Note.SetAsString(contact.Note);
    table_.Post();
  } catch (...) {
    // A text that does not convert, or a write the disk refused: the change is dropped, so the
    // table is back in browse state with the stored values.
    table_.Cancel();
    throw;
  }
  if (!extras.Empty()) {
    // Only a batch keeps an insert with extras (InsertContact): they are saved at its commit, or
    // dropped with it.
    extras_.Set(CurrentKey(), extras);
    keptExtrasKeys_.push_back(CurrentKey());
  }
  if (!told) return;
  change.Key = CurrentKey();
  change.After = CurrentContact();
  change.Extras = std::move(extras);
  if (table_.BatchCount() > 0) {
    keptChanges_.push_back(std::move(change));
  } else {
    Tell(change);
  }
}

void TBook::BeginBatch() {
  table_.BeginBatch();
  inBatch_ = true;
}

void TBook::CommitBatch() {
  if (table_.BatchCount() == 0) return;
  try {
    extras_.SaveIfUnsaved();
    table_.CommitBatch();
  } catch (...) {
    DropKept();
    throw;
  }
  keptExtrasKeys_.clear();
  for (const TContactChange& change : keptChanges_) Tell(change);
  keptChanges_.clear();
}

void TBook::DropKept() {
  for (const std::int32_t key : keptExtrasKeys_) extras_.Erase(key);
  keptExtrasKeys_.clear();
  keptChanges_.clear();
  // Ending and beginning the table's batch drops its kept records, if a failed commit has not.
  table_.EndBatch();
  if (inBatch_) table_.BeginBatch();
}

void TBook::EndBatch() {
  inBatch_ = false;
  DropKept();
}

void TBook::InsertContact(const TContactTexts& contact, TContactExtras extras,
                          std::optional<TDateTime> birth) {
  // In a batch the conversion is its owner's step (TContactBatch::Add), taken before the kept
  // contacts it would otherwise drop; a text that still does not fit fails to convert below.
  if (!inBatch_ && NeedsUnicode(contact)) ConvertToUnicode();
  if (extras.Empty() || inBatch_) {
    ChangeCurrent(contact, true, std::move(extras), birth);
    return;
  }
  // The extras reach the disk before the record that owns them: the record is kept by a batch
  // of its own, which saves them first when it commits.
  BeginBatch();
  try {
    ChangeCurrent(contact, true, std::move(extras), birth);
    CommitBatch();
  } catch (...) {
    EndBatch();
    throw;
  }
  EndBatch();
}

void TBook::EditContact(const TContactTexts& contact) {
  if (NeedsUnicode(contact)) ConvertToUnicode();
  ChangeCurrent(contact, false);
}

void TBook::DeleteContact() {
  const std::int32_t key = CurrentKey();
  const TContactExtras* extras = extras_.Find(key);
  TContactChange change{key, CurrentContact(), std::nullopt, extras ? *extras : TContactExtras{}};
  table_.Delete();
  extras_.Erase(key);
  if (!extrasSavesDeferred_) SaveExtrasAfterDelete();
  Tell(change);
}

void TBook::SetExtrasSavesDeferred(bool deferred) {
  extrasSavesDeferred_ = deferred;
  if (!deferred) SaveExtrasAfterDelete();
}

void TBook::SaveExtrasAfterDelete() {
  // The contacts are gone already; an entry of theirs that stays in the file is of no contact
  // and is left out at the next load (their keys are never given again), so a save that fails
  // here is tried again with the next change that saves.
  try {
    extras_.SaveIfUnsaved();
  } catch (const std::exception&) {
  }
}

std::int32_t TBook::CurrentKey() const { return table_.ID.Value(); }

void TBook::GoToKey(std::int32_t key) {
  if (table_.GetIndex() == &table_.IndID) {
    table_.FindKey(TVariant(key));
    if (table_.RecordCount() > 0 && CurrentKey() == key) return;
    throw EGeneral("Неверный физический номер записи");
  }
  // Keys are never given twice, so one pass over the records finds the one; the active order
  // stays as the user chose it.
  for (int i = 0; i < table_.RecordCount(); ++i) {
    if (ReadInt32(table_.GetCellData(i, TTableBook::FieldID)) == key) {
      table_.GoTo(i);
      return;
    }
  }
  throw EGeneral("Неверный физический номер записи");
}

TContactTexts TBook::CurrentContact() const {
  return {table_.Name.GetAsString(),  table_.House.GetAsString(), table_.Work.GetAsString(),
          table_.Mobile.GetAsString(), table_.Birth.GetAsString(), table_.Note.GetAsString()};
}

void TBook::FindName(const std::string& text) {
  table_.SetIndex(&table_.IndName);
  table_.FindText(text);
}

void TBook::FindHouse(std::string& text) { FindPhone(table_.IndHouse, table_.House, text); }

void TBook::FindWork(std::string& text) { FindPhone(table_.IndWork, table_.Work, text); }

void TBook::FindPhone(TIndex& index, TPhoneField& field, std::string& text) {
  table_.SetIndex(&index);
  text = TPhoneField::ExtractPhone(text);
  table_.FindText(text);
  text = MatchPhonePrefix(text, field.GetRawString(), field.GetAsString());
}

std::string MatchPhonePrefix(const std::string& digits, const std::string& stored,
                             const std::string& shown) {
  if (!StartsWith(stored, digits)) return std::string();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < digits.size() && j < shown.size()) {
    if (digits[i] == shown[j]) ++i;
    ++j;
  }
  return shown.substr(0, j);
}

std::string TBook::SearchBirth(const TTypedBirthday& typed, int day, int month, bool zeroFilling) {
  const TDateTime key = BirthKeyDate(typed.Year, month, day);
  table_.FindText(FormatDateTime(CurrentFormat().ShortDateFormat, key, CurrentFormat()));
  // A typed year is never that of a birthday without one: those of the same day and month, which
  // come before the dates in the day and month orders, are passed over.
  if (!typed.YearText.empty()) {
    while (IsYearlessBirthday(table_.Birth.AsDateTime()) &&
           table_.Current() + 1 < table_.RecordCount())
      table_.GoTo(table_.Current() + 1);
  }
  return FillBirthPattern(BirthPattern(typed, zeroFilling), table_.Birth.GetAsString());
}

void TBook::FindBirth(std::string& text) {
  TTypedBirthday typed = SplitTypedBirthday(text);
  TIndex* const orders[] = {&table_.IndBirthDay, &table_.IndBirthMonth, &table_.IndBirthYear};
  table_.SetIndex(orders[static_cast<int>(typed.Order)]);

  const int day = typed.Day;
  const int month = typed.Month;
  text = SearchBirth(typed, day, month, true);
  if (StartsWith(table_.Birth.GetAsString(), text) || !ReadAsFirstDigits(typed)) return;

  const std::string second = SearchBirth(typed, typed.Day, typed.Month, false);
  if (StartsWith(table_.Birth.GetAsString(), second)) {
    text = second;
    return;
  }
  text = SearchBirth(typed, day, month, true);
}

bool TBook::GetBirthdays(std::vector<std::string>& reminders) {
  std::vector<TBirthdayReminder> found;
  const bool any = GetBirthdays(found);
  reminders.clear();
  for (TBirthdayReminder& reminder : found) reminders.push_back(std::move(reminder.Text));
  return any;
}

bool TBook::GetBirthdays(std::vector<TBirthdayReminder>& reminders) {
  reminders.clear();
  try {
    table_.SetIndex(&table_.IndBirthMonth);
    const TDateTime today = Today();
    const int days = DayOfWeek(today) == 6 ? 4 : 3;  // from a Friday on to Monday
    for (int i = 1; i <= days; ++i) AddBirthdays(today + i - 1, i, reminders);
  } catch (const std::exception&) {
    return false;
  }
  return !reminders.empty();
}

bool TBook::LocateContact(std::optional<std::int32_t> id) {
  table_.SetIndex(&table_.IndName);
  for (table_.First(); id && !table_.Eof(); table_.Next())
    if (table_.ID.Value() == *id) return true;
  table_.First();
  return false;
}

void TBook::AddBirthdays(TDateTime day, int dayNumber, std::vector<TBirthdayReminder>& reminders) {
  int year = 0, month = 0, dayOfMonth = 0;
  DecodeDate(day, year, month, dayOfMonth);
  // Year 4 is a leap year, so a key of 29 February can be formed in leap years only.
  table_.FindKey(TVariant(TVariantDate{EncodeDate(IsLeapYear(year) ? 4 : 1, month, dayOfMonth)}));
  const std::string dateText = FormatDateLong(day);
  const std::string& dayWord = CurrentTexts().DayWords[static_cast<std::size_t>(dayNumber - 1)];
  for (; !table_.Eof(); table_.Next()) {
    const TDateTime birth = table_.Birth.AsDateTime();
    if (birth == 0) break;  // no birthday: reached only when no contact has one on or after the key
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    DecodeDate(birth, birthYear, birthMonth, birthDay);
    if (birthMonth != month || birthDay != dayOfMonth) break;
    const std::string name = table_.Name.GetAsString();
    if (IsYearlessBirthday(birth)) {
      reminders.push_back({ReminderWithoutAge(dateText, dayWord, name), name, dateText, dayWord,
                           std::nullopt, table_.ID.Value()});
      continue;
    }
    const long long age = year - birthYear;
    reminders.push_back({FormatIndexed(CurrentTexts().BirthdayReminder, {dateText, dayWord, name, age}),
                         name, dateText, dayWord, age, table_.ID.Value()});
  }
}
