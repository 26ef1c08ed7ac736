/*
 * Generates reproducible contact records from a seed and writes them as a data file.
 * GenerateContacts draws every field from one TRandom in a fixed order, so the same count and seed
 * give the same contacts, and changing any draw shifts all later records. WriteContactFile builds
 * the file with TDatFile on a file system whose handle keeps the whole file in memory and writes
 * it to disk only when destroyed. It then checks the size on disk against the header.
 * TEngineContacts opens an existing file with two indexes and closes it on destruction.
 */
#include "bench/ContactGenerator.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "LocalDb/UDatFile.h"
#include "LocalDb/UFileSystem.h"

namespace {

// xorshift64*: small, fast and the same everywhere.
class TRandom {
public:
  // XOR with the 32-bit seed changes only low bits of a constant whose high bits are set, so the
  // state is never zero for any seed. The first output is discarded.
  explicit TRandom(std::uint32_t seed) : state_(0x9E3779B97F4A7C15ULL ^ seed) { Next(); }
  std::uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // Shift-XOR steps keep a nonzero state nonzero. The multiply only scrambles the returned
    // value, not the state.
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  // 0 .. n - 1
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>((Next() >> 11) % n); }
  // p = 0 is never true and p >= 100 is always true.
  bool Percent(std::size_t p) { return Below(100) < p; }
  // N is deduced from the array, so lists can grow without a count to update.
  template <std::size_t N>
  const char* Pick(const char* const (&items)[N]) { return items[Below(N)]; }

private:
  std::uint64_t state_;
};

const char* const kLatinFirst[] = {
    "Anna", "Boris", "Charles", "Diana", "Edward", "Fiona", "George", "Helen", "Ivan", "Julia",
    "Kevin", "Laura", "Martin", "Nina", "Oscar", "Paula", "Quentin", "Rita", "Steven", "Tanya",
    "Victor", "Wendy", "Xavier", "Yvonne", "Zachary", "Agnes", "Bernard", "Claire", "Dmitri",
    "Elena"};
const char* const kLatinLast[] = {
    "Adams", "Baker", "Clarke", "Dawson", "Evans", "Fischer", "Gordon", "Harris", "Irving",
    "Jensen", "Kowalski", "Lindqvist", "Morgan", "Novak", "O'Brien", "Petersen", "Quinn",
    "Richter", "Schmidt", "Thompson", "Underwood", "Vasquez", "Whitfield", "Young", "Zimmermann",
    "Brown", "Miller", "Wilson", "Taylor", "Anderson"};
const char* const kCyrillicFirst[] = {
    "Александр", "Алла", "Борис", "Валентина", "Виктор", "Галина", "Дмитрий", "Евгения",
    "Жанна", "Зоя", "Игорь", "Ирина", "Константин", "Людмила", "Михаил", "Надежда", "Олег",
    "Оксана", "Пётр", "Раиса", "Сергей", "Светлана", "Тарас", "Ульяна", "Фёдор", "Юлия",
    "Ярослав", "Эдуард", "Наталья", "Богдан"};
const char* const kCyrillicLast[] = {
    "Иванов", "Петренко", "Сидоров", "Кузнецова", "Смирнов", "Шевченко", "Попова", "Бондаренко",
    "Васильев", "Ковальчук", "Морозова", "Ткаченко", "Новиков", "Зайцева", "Мельник", "Фёдоров",
    "Волкова", "Кравченко", "Соколов", "Лебедева", "Олейник", "Егоров", "Щербак", "Яковлева",
    "Гончаренко", "Орлов", "Руденко", "Белова", "Чернов", "Юрченко"};
const char* const kLatinWords[] = {
    "call", "after", "lunch", "birthday", "present", "office", "meeting", "Tuesday", "old",
    "friend", "school", "neighbour", "dentist", "plumber", "keys", "garage", "book", "club",
    "owes", "money", "university", "conference", "Berlin", "summer", "holiday", "cousin"};
const char* const kCyrillicWords[] = {
    "позвонить", "после", "обеда", "день", "рождения", "подарок", "работа", "встреча",
    "вторник", "старый", "друг", "школа", "сосед", "стоматолог", "сантехник", "ключи", "гараж",
    "книга", "дача", "долг", "институт", "конференция", "Киев", "лето", "отпуск", "кузен"};

// The first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t n) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == n) {
      return text.substr(0, i);
    }
  }
  return text;
}

// Each digit is drawn separately, so leading zeros occur.
std::string Digits(TRandom& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + random.Below(10));
  return digits;
}

std::string Name(TRandom& random) {
  // Latin names are "Last First" and are not shortened.
  if (random.Percent(50)) {
    return std::string(random.Pick(kLatinLast)) + " " + random.Pick(kLatinFirst);
  }
  std::string name = std::string(random.Pick(kCyrillicLast)) + " " + random.Pick(kCyrillicFirst);
  // substr(0, 2) keeps two bytes, which is one whole Cyrillic letter in UTF-8 (for example "О.").
  // This adds an initial to 30% of Cyrillic names.
  if (random.Percent(30)) name += " " + std::string(random.Pick(kCyrillicFirst)).substr(0, 2) + ".";
  return FirstCharacters(name, 36);
}

// House and work numbers are often missing; a mobile number mostly has a country code.
std::string Phone(TRandom& random, std::size_t presentPercent, bool mobile) {
  // Absent numbers are empty strings. Non-mobile numbers have 5 to 7 digits.
  if (!random.Percent(presentPercent)) return "";
  if (!mobile) return Digits(random, 5 + random.Below(3));
  static const char* const kCountries[] = {"+7", "+38", "+49", "+1", "+44", "8"};
  // The prefix is followed by exactly 10 digits.
  return std::string(random.Pick(kCountries)) + Digits(random, 10);
}

// Notes: half empty, the others from a few words to the whole field.
std::string Note(TRandom& random) {
  if (random.Percent(50)) return "";
  const bool cyrillic = random.Percent(50);
  // 20% of notes get 5 to 252 characters, the rest 5 to 64.
  const std::size_t length = 5 + random.Below(random.Percent(20) ? 248 : 60);
  std::string note;
  // Cyrillic letters take two bytes and spaces one, so 2 × length bytes always hold at least
  // length characters. The cut below therefore always yields exactly length characters, possibly
  // mid-word.
  while (note.size() < length * 2) {
    if (!note.empty()) note += ' ';
    note += cyrillic ? random.Pick(kCyrillicWords) : random.Pick(kLatinWords);
  }
  return FirstCharacters(note, length);
}

TDateTime Birthday(TRandom& random) {
  // 40% have no birthday, stored as 0.
  if (!random.Percent(60)) return 0;
  const int year = 1940 + static_cast<int>(random.Below(70));
  const int month = 1 + static_cast<int>(random.Below(12));
  // Days stop at 28 so every month is valid without checking its length. Years run from 1940 to
  // 2009.
  const int day = 1 + static_cast<int>(random.Below(28));
  return EncodeDate(year, month, day);
}

// A whole file in memory, written to its path in one go when the handle goes.
class TMemoryFileHandle : public TFileHandle {
public:
  explicit TMemoryFileHandle(std::string path) : path_(std::move(path)) {}
  ~TMemoryFileHandle() override {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  }

  std::int64_t Seek(std::int64_t offset, int origin) override {
    // Origin 0 is the start, 1 the current position, anything else the end.
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : Size();
    // A negative target returns -1 and leaves the position unchanged. Targets past the end are
    // allowed.
    if (base + offset < 0) return -1;
    position_ = base + offset;
    return position_;
  }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    // A position past the end clamps to 0 bytes read.
    const std::int64_t moved = std::clamp<std::int64_t>(Size() - position_, 0, count);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(moved));
    position_ += moved;
    return moved;
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    // Writing past the end grows the buffer, and the gap is zero-filled.
    if (position_ + count > Size()) bytes_.resize(static_cast<std::size_t>(position_ + count));
    std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    return count;
  }
  // Drops everything from the current position on.
  bool Truncate() override {
    bytes_.resize(static_cast<std::size_t>(position_));
    return true;
  }
  bool Sync() override { return true; }

private:
  std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }

  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

// Only CreateExclusive yields a handle. The open calls return null, and FileExists looks at the
// real disk.
class TMemoryFileSystem : public TFileSystem {
public:
  bool FileExists(const std::string& path) override { return std::filesystem::exists(path); }
  std::unique_ptr<TFileHandle> OpenExclusive(const std::string&) override { return nullptr; }
  std::unique_ptr<TFileHandle> OpenShared(const std::string&) override { return nullptr; }
  std::unique_ptr<TFileHandle> CreateExclusive(const std::string& path, bool,
                                               const std::vector<std::uint8_t>& content) override {
    // The bool argument is ignored. The initial content is written and the position is left after
    // it.
    auto handle = std::make_unique<TMemoryFileHandle>(path);
    handle->Write(content.data(), static_cast<std::int64_t>(content.size()));
    return handle;
  }
  // Only a data file is written here: no file is looked at, copied or foldered.
  std::optional<std::time_t> LastChange(const std::string&) override { return std::nullopt; }
  bool MakeFolder(const std::string&) override { return false; }
  bool CopyNew(const std::string&, const std::string&) override { return false; }
  bool RemoveFile(const std::string&) override { return false; }
  std::vector<std::string> ListFolder(const std::string&) override { return {}; }
  bool Replace(const std::string&, const std::string&) override { return false; }
};

}  // namespace

// The fields are drawn in this order for every contact. Reordering them changes every generated
// file for a given seed.
std::vector<TContact> GenerateContacts(std::size_t count, std::uint32_t seed) {
  TRandom random(seed);
  std::vector<TContact> contacts(count);
  for (TContact& contact : contacts) {
    contact.name = Name(random);
    contact.house = Phone(random, 40, false);
    contact.work = Phone(random, 30, false);
    contact.mobile = Phone(random, 85, true);
    contact.birth = Birthday(random);
    contact.note = Note(random);
  }
  return contacts;
}

void AssignContact(ContactSchema& schema, const TContact& contact) {
  schema.name.SetAsString(contact.name);
  schema.house.SetAsString(contact.house);
  schema.work.SetAsString(contact.work);
  schema.mobile.SetAsString(contact.mobile);
  schema.birth.SetAsDateTime(contact.birth);
  schema.note.SetAsString(contact.note);
}

// The file name and fields must be set before OpenTable(false), and the indexes are added after
// it.
TEngineContacts::TEngineContacts(const std::string& path) {
  table.SetFileName(path);
  table.SetFields(&schema.fields);
  table.OpenTable(false);
  table.AddIndex(&byId);
  table.AddIndex(&byName);
}

TEngineContacts::~TEngineContacts() { table.CloseTable(); }

void WriteContactFile(const std::string& path, const std::vector<TContact>& contacts) {
  TMemoryFileSystem memory;
  ContactSchema schema;
  TDatFile file(memory);
  file.SetFileName(path);
  file.SetFields(&schema.fields);
  file.CreateFile(true);
  // Editing stays enabled across all appends. Each record gets fresh keys before its fields are
  // assigned.
  schema.fields.EnableEdit();
  for (const TContact& contact : contacts) {
    schema.fields.AssignNextKeys();
    AssignContact(schema, contact);
    file.AppendRecord();
  }
  schema.fields.DisableEdit();
  const TDatHeader& header = file.GetHeader();
  // Read before Close from the header the appends produced. For a header of 512 bytes and 100
  // records of 600 bytes, the file is expected to be 60,512 bytes.
  const std::int64_t expected =
      header.HeaderSize + static_cast<std::int64_t>(header.RecordSize) * header.RecordCount;
  file.Close();
  // The memory handle cannot report a failed write; the size on disk can.
  std::error_code error;
  // On error, file_size returns the all-ones value, so either test alone would catch it. Both are
  // checked.
  if (static_cast<std::int64_t>(std::filesystem::file_size(path, error)) != expected || error) {
    throw std::runtime_error("could not write the contact file " + path);
  }
}
