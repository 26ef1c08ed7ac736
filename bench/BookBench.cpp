// The contact book on a large generated file (1,000,000 contacts by default, Latin and Cyrillic
// names) under a Cyrillic locale's collation:
//   activate   making the name order current with the locale's collation, against the same
//              field in byte order (a plain string field over a copy of the file) and against
//              SQLite's CREATE INDEX with the same ICU collation (and with its byte order)
//   find       one FindName, FindHouse or FindBirth call with a typed text, as one key press of
//              the grid's search; the typed texts are every beginning of sampled contacts' values
//   birthdays  one GetBirthdays call, with the month order current, on each day of a week
//   unicode    opening the book (loading every record and making the name order current) and
//              sorting it by name again, as a Unicode book (the same contacts after the
//              conversion, wide text fields) beside the code page 1251 book
//   import     the real bookctl adding a generated CSV file of 10,000 and of 100,000 contacts to a
//              new book, against SQLite inserting the same rows into a new database in one
//              transaction (synchronous=FULL) and against the bare work: the same bytes written
//              to a new file with two flushes; and, beside the bare work, what no import can skip:
//              reading and splitting the file, and every name's collation key
//
// Usage: BookBench [--records=1000000] [--import=10000,100000] [--dir=FOLDER] [--bookctl=PATH]
//                  [Google Benchmark flags]
// The folder (default: the system's temporary folder) must be on the disk whose flushes are to be
// measured, not in memory. bookctl is looked for at ../bookctl/bookctl beside this program.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <unicode/ucol.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LocalDb/UTable.h"
#include "bench/BenchFolder.h"
#include "bench/BenchReport.h"
#include "bench/ContactGenerator.h"
#include "bench/SqliteContacts.h"
#include "bench/SyncCounter.h"
#include "bench/TypedTexts.h"
#include "bkSource/BookData.h"
#include "bkSource/ContactFile.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/CsvImport.h"
#include "bkSource/CsvReader.h"
#include "bkSource/CsvWriter.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UserCollation.h"
#include "bkSource/VCardWriter.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 20240601;
constexpr std::uint32_t kImportSeed = 20240602;
// A Cyrillic locale: the collation the user of a Ukrainian desktop gets.
const char* const kLocale = "uk_UA.UTF-8";
constexpr int kEnglish = 2;

struct TOptions {
  int records = 1000000;
  std::vector<int> importCounts = {10000, 100000};
  fs::path parent = fs::temp_directory_path();
  fs::path bookctl;
};

TOptions& Options() {
  static TOptions options;
  return options;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// --- SQLite with the locale's ICU collation ---

struct TCollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

// The collator the contact book uses: the user's locale at secondary strength.
UCollator* BookCollator() {
  static const std::unique_ptr<UCollator, TCollatorCloser> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* opened = ucol_open(UserCollationLocale().c_str(), &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU collator does not open");
    ucol_setStrength(opened, UCOL_SECONDARY);
    return std::unique_ptr<UCollator, TCollatorCloser>(opened);
  }();
  return collator.get();
}

int CompareUtf8(void*, int lengthA, const void* a, int lengthB, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  return ucol_strcollUTF8(BookCollator(), static_cast<const char*>(a), lengthA,
                          static_cast<const char*>(b), lengthB, &status);
}

class TSqliteNames {
public:
  explicit TSqliteNames(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    sqlite3_create_collation(db_, "USER_ICU", SQLITE_UTF8, nullptr, CompareUtf8);
    // Index building in memory, as the engine's is: no flushes, no temporary files, a cache
    // that holds the whole table.
    Execute("PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-1000000");
    Execute("DROP INDEX IF EXISTS contacts_name");
    Execute("SELECT count(name) FROM contacts");  // the table into the cache
  }
  ~TSqliteNames() { sqlite3_close(db_); }
  TSqliteNames(const TSqliteNames&) = delete;
  TSqliteNames& operator=(const TSqliteNames&) = delete;

  // Seconds to build the index; the index is dropped again outside the clock.
  double CreateIndex(const char* collation) {
    const auto start = Clock::now();
    Execute(std::string("CREATE INDEX bench_name ON contacts(name COLLATE ") + collation + ")");
    const double seconds = Seconds(start, Clock::now());
    Execute("DROP INDEX bench_name");
    return seconds;
  }

private:
  void Execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(sql + ": " + text);
    }
  }

  sqlite3* db_ = nullptr;
};

// --- the world: the book, a byte-order twin of its file, SQLite, typed texts ---

class TWorld {
public:
  TWorld() : contacts_(GenerateContacts(static_cast<std::size_t>(Options().records), kSeed)) {
    const std::string bookPath = (DataFolder() / "book.dat").string();
    WriteContactFile(bookPath, contacts_);
    fs::copy_file(bookPath, DataFolder() / "plain.dat");
    BuildSqlite();
    book_ = std::make_unique<TBook>(DataFolder().string());
    book_->Open(false);
    plain_ = std::make_unique<TEngineContacts>((DataFolder() / "plain.dat").string());
    sqlite_ = std::make_unique<TSqliteNames>((DataFolder() / "book.sqlite").string());
    MakeTypedTexts();
  }

  TBook& Book() { return *book_; }
  TEngineContacts& Plain() { return *plain_; }
  TSqliteNames& Sqlite() { return *sqlite_; }
  const std::vector<std::string>& TypedNames() const { return typedNames_; }
  const std::vector<std::string>& TypedHouses() const { return typedHouses_; }
  // By the order the typed text selects: day first, month first (leading "."), year ("..").
  const std::vector<std::string>& TypedBirths(int order) const { return typedBirths_[order]; }

private:
  void BuildSqlite() {
    const std::string path = (DataFolder() / "book.sqlite").string();
    // The rows as the engine's bench has them; TSqliteNames drops their name index.
    TSqliteContacts::Build(path, contacts_);
  }

  // Every beginning of sampled values, as the user types them key by key.
  void MakeTypedTexts() {
    for (const std::string& name : SampledNames(contacts_, 400)) Append(typedNames_, EveryBeginning(name));
    for (const std::string& house : SampledHouses(contacts_, 400)) Append(typedHouses_, EveryBeginning(house));
    const auto births = SampledBirths(contacts_, 400);
    for (int order = 0; order < 3; ++order) {
      const std::size_t skipped = static_cast<std::size_t>(order);  // the leading separators
      for (const std::string& birth : births[static_cast<std::size_t>(order)]) {
        Append(typedBirths_[order], EveryBeginning(birth, skipped));
      }
    }
  }
  static void Append(std::vector<std::string>& to, const std::vector<std::string>& texts) {
    to.insert(to.end(), texts.begin(), texts.end());
  }

  std::vector<TContact> contacts_;
  std::unique_ptr<TBook> book_;
  std::unique_ptr<TEngineContacts> plain_;
  std::unique_ptr<TSqliteNames> sqlite_;
  std::vector<std::string> typedNames_;
  std::vector<std::string> typedHouses_;
  std::vector<std::string> typedBirths_[3];
};

std::unique_ptr<TWorld>& CurrentWorld() {
  static std::unique_ptr<TWorld> world;
  return world;
}

TWorld& World() {
  if (!CurrentWorld()) CurrentWorld() = std::make_unique<TWorld>();
  return *CurrentWorld();
}

// Copies of the book for opening and closing: the code page 1251 one as generated, and the
// Unicode one the conversion makes of it (two folders, since each holds a book.dat of its own).
struct TOpenCopies {
  fs::path cp1251;
  fs::path unicode;
};

const TOpenCopies& OpenCopies() {
  static const TOpenCopies copies = [] {
    TOpenCopies made{DataFolder() / "open-cp1251", DataFolder() / "open-unicode"};
    for (const fs::path& folder : {made.cp1251, made.unicode}) {
      fs::create_directories(folder);
      fs::copy_file(DataFolder() / "plain.dat", folder / "book.dat",
                    fs::copy_options::overwrite_existing);
    }
    TBook book(made.unicode.string());
    book.Open(false);
    book.ConvertToUnicode();
    return made;
  }();
  return copies;
}

struct TOpenSortTimes {
  double open = 0;
  double sort = 0;
};

// Opens the book in folder (load and name order), then sorts it by name once more from the
// order of the keys.
TOpenSortTimes OpenAndSort(const fs::path& folder) {
  TOpenSortTimes times;
  TBook book(folder.string());
  const auto start = Clock::now();
  book.Open(false);
  const auto opened = Clock::now();
  TTableBook& table = book.Table();
  table.SetIndex(&table.IndID);
  const auto unsorted = Clock::now();
  table.SetIndex(&table.IndName);
  times.open = Seconds(start, opened);
  times.sort = Seconds(unsorted, Clock::now());
  return times;
}

// --- in-process benchmarks ---

// The Unicode book's open is the benchmark's time; its sort and the code page 1251 book's are
// counters. The two books alternate within each iteration.
void OpenUnicodeBook(benchmark::State& state) {
  World();  // the generated file
  const TOpenCopies& copies = OpenCopies();
  TOpenSortTimes narrow, wide;
  for (auto _ : state) {
    const TOpenSortTimes n = OpenAndSort(copies.cp1251);
    const TOpenSortTimes w = OpenAndSort(copies.unicode);
    state.SetIterationTime(w.open);
    narrow.open += n.open;
    narrow.sort += n.sort;
    wide.sort += w.sort;
  }
  using benchmark::Counter;
  state.counters["cp1251_open_us"] = Counter(narrow.open * 1e6, Counter::kAvgIterations);
  state.counters["cp1251_sort_us"] = Counter(narrow.sort * 1e6, Counter::kAvgIterations);
  state.counters["unicode_sort_us"] = Counter(wide.sort * 1e6, Counter::kAvgIterations);
}

// The four builds alternate within each iteration, so that a disturbance from elsewhere on the
// machine falls on all alike. The benchmark's time is the book's; the others are counters.
void ActivateName(benchmark::State& state) {
  TWorld& world = World();
  TTableBook& book = world.Book().Table();
  TEngineContacts& plain = world.Plain();
  double bytes = 0, icu = 0, binary = 0;
  for (auto _ : state) {
    book.SetIndex(&book.IndID);  // back to file order, in linear time
    plain.table.SetIndex(&plain.byId);
    const auto start = Clock::now();
    book.SetIndex(&book.IndName);
    const auto collated = Clock::now();
    plain.table.SetIndex(&plain.byName);
    const auto byteOrder = Clock::now();
    state.SetIterationTime(Seconds(start, collated));
    bytes += Seconds(collated, byteOrder);
    icu += world.Sqlite().CreateIndex("USER_ICU");
    binary += world.Sqlite().CreateIndex("BINARY");
  }
  using benchmark::Counter;
  state.counters["bytes_us"] = Counter(bytes * 1e6, Counter::kAvgIterations);
  state.counters["sqlite_icu_us"] = Counter(icu * 1e6, Counter::kAvgIterations);
  state.counters["sqlite_binary_us"] = Counter(binary * 1e6, Counter::kAvgIterations);
}

// The switch GetBirthdays makes at start-up, when the name order is current.
void ActivateBirthMonth(benchmark::State& state) {
  TTableBook& book = World().Book().Table();
  for (auto _ : state) {
    state.PauseTiming();
    book.SetIndex(&book.IndID);
    state.ResumeTiming();
    book.SetIndex(&book.IndBirthMonth);
  }
}

template <typename Search>
void TimeSteps(benchmark::State& state, const std::vector<std::string>& typed, Search search) {
  std::size_t i = 0;
  std::string text;
  for (auto _ : state) {
    text = typed[i++ % typed.size()];
    search(text);
  }
}

void FindName(benchmark::State& state) {
  TBook& book = World().Book();
  book.FindName("");  // the name order current outside the clock
  TimeSteps(state, World().TypedNames(), [&](std::string& text) { book.FindName(text); });
}

void FindHouse(benchmark::State& state) {
  TBook& book = World().Book();
  std::string none;
  book.FindHouse(none);
  TimeSteps(state, World().TypedHouses(), [&](std::string& text) { book.FindHouse(text); });
}

void FindBirth(benchmark::State& state, int order) {
  TBook& book = World().Book();
  std::string first = World().TypedBirths(order).front();
  book.FindBirth(first);
  TimeSteps(state, World().TypedBirths(order), [&](std::string& text) { book.FindBirth(text); });
}

// Each day of one week in turn, Friday (four days of reminders) included.
void GetBirthdays(benchmark::State& state) {
  TBook& book = World().Book();
  book.Table().SetIndex(&book.Table().IndBirthMonth);
  const TDateTime monday = EncodeDate(2025, 3, 3);
  std::vector<std::string> reminders;
  std::size_t found = 0;
  int day = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetClock([today = monday + day++ % 7 + 0.5] { return today; });
    state.ResumeTiming();
    book.GetBirthdays(reminders);
    found += reminders.size();
  }
  SetClock({});
  state.counters["reminders"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

benchmark::internal::Benchmark* Register(const char* name, int iterations, int repetitions,
                                         const std::function<void(benchmark::State&)>& function) {
  return benchmark::RegisterBenchmark(name, function)
      ->Iterations(iterations)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
  // Wall-clock time: on a shared machine the processor time would hide waiting for it.
  Register("activate/name", 1, 5, ActivateName)->UseManualTime();
  Register("activate/birth-month", 1, 5, ActivateBirthMonth)->UseRealTime();
  Register("find/name", 20000, 7, FindName)->UseRealTime();
  Register("find/house", 20000, 7, FindHouse)->UseRealTime();
  Register("find/birth-day", 20000, 7, [](benchmark::State& s) { FindBirth(s, 0); })->UseRealTime();
  Register("find/birth-month", 20000, 7, [](benchmark::State& s) { FindBirth(s, 1); })->UseRealTime();
  Register("find/birth-year", 20000, 7, [](benchmark::State& s) { FindBirth(s, 2); })->UseRealTime();
  Register("birthdays", 70, 7, GetBirthdays)->UseRealTime();
  Register("unicode/open-sort", 1, 3, OpenUnicodeBook)->UseManualTime();
}

// --- bookctl import, SQLite's and the bare work ---

// A CSV file of generated contacts, as the export writes it (English header and dates).
void WriteImportFile(const fs::path& path, const std::vector<TContact>& contacts) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << CsvFileLine(CurrentTexts().CsvHeader);
  for (const TContact& c : contacts) {
    const std::string birth =
        c.birth == 0 ? std::string() : FormatDateTime(CurrentFormat().ShortDateFormat, c.birth, CurrentFormat());
    file << CsvFileLine(CsvJoinLine({c.name, c.house, c.work, c.mobile, birth, c.note}));
  }
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs the command and returns its standard output; throws when it fails.
std::string RunCommand(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) output.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command + "\n" + output);
  return output;
}

struct TImportResult {
  int count = 0;
  double seconds = 0;  // medians of the rounds
  double bookctlSeconds = 0;
  double sqliteSeconds = 0;
  double bareSeconds = 0;
  double readSeconds = 0;  // of the import's floor
  double keySeconds = 0;
  double flushes = 0;  // per import in this process
  double csvExportSeconds = 0;    // of the imported book, CSV UTF-8
  double vCardExportSeconds = 0;  // of the same book, vCard 4.0
  double vCardImportSeconds = 0;  // of that vCard file into a new book
};

std::string ImportCommand(const fs::path& data, const fs::path& csv) {
  return Quoted(Options().bookctl) + " --data " + Quoted(data) + " --lang eng import " + Quoted(csv);
}

void RemoveBook(const fs::path& data) {
  std::error_code ignored;
  fs::remove(data, ignored);
  fs::remove(data.parent_path() / "book.cfg", ignored);
}

// Seconds for bookctl to import the file into a new book.
double ImportOnce(const fs::path& data, const fs::path& csv, int count) {
  RemoveBook(data);
  const auto start = Clock::now();
  const std::string output = RunCommand(ImportCommand(data, csv));
  const double seconds = Seconds(start, Clock::now());
  if (output.find(std::to_string(count)) == std::string::npos) {
    throw std::runtime_error("bookctl did not add every contact:\n" + output);
  }
  return seconds;
}

// Seconds for the contact book to import the file into a new book in this process: the code
// bookctl import runs, without starting a process. Adds the flushes it made.
double BookImportOnce(const fs::path& data, const fs::path& csv, int count, double& flushes) {
  RemoveBook(data);
  const std::uint64_t flushesBefore = FlushCount();
  const auto start = Clock::now();
  {
    TBook book(data.parent_path().string(), data.filename().string());
    book.Open(true);
    TCsvReader reader(csv.string());
    const TCsvImportCounts counts =
        ImportCsvLines(reader, book, {[](const TCsvLine&) { return true; }, {}});
    if (counts.Added != count) throw std::runtime_error("the book did not add every contact");
  }
  const double seconds = Seconds(start, Clock::now());
  flushes += static_cast<double>(FlushCount() - flushesBefore);
  return seconds;
}

// Seconds for SQLite to make a new database holding the file's contacts, in one durable
// transaction. The file is read and split by the same code as bookctl's, so both sides do the
// same reading; SQLite stores the six texts as they come.
double SqliteImportOnce(const fs::path& csv) {
  const fs::path path = DataFolder() / "import.sqlite";
  const auto start = Clock::now();
  TCsvReader reader(csv.string());
  TCsvLine line;
  TSqliteContacts::ImportInOneTransaction(path.string(), [&](TSqliteContacts::TTextRow& row) {
    while (reader.Next(line)) {
      if (IsCsvHeader(line.Text)) continue;
      const TContactTexts contact = CsvSplitLine(line.Text);
      row = {contact.Name,   contact.House, contact.Work,
             contact.Mobile, contact.Birth, contact.Note};
      return true;
    }
    return false;
  });
  return Seconds(start, Clock::now());
}

// The least an import into a new book must do: a new file receiving the book's bytes in one
// write, a flush, the header written again, a flush.
double BareImportOnce(std::size_t bytes) {
  const fs::path path = DataFolder() / "bare.dat";
  const std::vector<char> content(bytes, 'x');
  const auto start = Clock::now();
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) throw std::runtime_error("cannot create " + path.string());
  const bool written =
      pwrite(descriptor, content.data(), content.size(), 0) == static_cast<ssize_t>(bytes) &&
      fdatasync(descriptor) == 0 && pwrite(descriptor, content.data(), 68, 0) == 68 &&
      fdatasync(descriptor) == 0;
  close(descriptor);
  const double seconds = Seconds(start, Clock::now());
  fs::remove(path);
  if (!written) throw std::runtime_error("bare write failed");
  return seconds;
}

// What any import into a book kept in name order must do besides the bare work, timed apart:
// reading the file and splitting its lines into contacts with the import's own reader, and
// making each name's collation key once.
struct TImportFloor {
  double readSeconds = 0;
  double keySeconds = 0;
};

TImportFloor ImportFloorOnce(const fs::path& csv) {
  TImportFloor floor;
  std::vector<std::string> names;
  auto start = Clock::now();
  TCsvReader reader(csv.string());
  TCsvLine line;
  TContactTexts contact;
  while (reader.Next(line)) {
    if (IsCsvHeader(line.Text)) continue;
    CsvSplitLine(line.Text, contact);
    names.push_back(contact.Name);
  }
  floor.readSeconds = Seconds(start, Clock::now());
  std::string key;
  start = Clock::now();
  for (const std::string& name : names) {
    key.clear();
    AppendUserSortKeyUtf8(reinterpret_cast<const std::uint8_t*>(name.data()), name.size(), key);
    benchmark::DoNotOptimize(key);
  }
  floor.keySeconds = Seconds(start, Clock::now());
  return floor;
}

// Seconds to write the book's contacts as a file: CSV UTF-8, or vCard 4.0 when vCard.
double ExportOnce(const fs::path& data, const fs::path& target, bool vCard) {
  TBook book(data.parent_path().string(), data.filename().string());
  book.Open(false);
  const auto start = Clock::now();
  if (vCard) {
    WriteVCardFile(book, target.string(), TVCardVersion::V4);
  } else {
    TCsvWriter file(target.string(), TCsvEncoding::Utf8);
    TTableBook& table = book.Table();
    for (table.First(); !table.Eof(); table.Next()) file.WriteContact(book.CurrentContact());
    file.Commit();
  }
  return Seconds(start, Clock::now());
}

// Seconds to import a vCard file into a new book in this process, as bookctl import does.
double VCardImportOnce(const fs::path& data, const fs::path& vcf, int count) {
  RemoveBook(data);
  const auto start = Clock::now();
  {
    TBook book(data.parent_path().string(), data.filename().string());
    book.Open(true);
    const std::unique_ptr<TContactSource> source = OpenContactFile(vcf.string());
    const TCsvImportCounts counts =
        ImportContacts(*source, book, {[](const TCsvLine&) { return true; }, {}});
    if (counts.Added != count) throw std::runtime_error("the book did not add every card");
  }
  return Seconds(start, Clock::now());
}

// Three rounds of the three imports, interleaved, so that a slow spell of the shared disk falls
// on all of them alike.
TImportResult TimeImport(int count) {
  const fs::path csv = DataFolder() / "import.csv";
  const fs::path data = DataFolder() / "import.dat";
  const std::vector<TContact> contacts =
      GenerateContacts(static_cast<std::size_t>(count), kImportSeed);
  WriteImportFile(csv, contacts);
  constexpr int kRounds = 3;
  const fs::path exported = DataFolder() / "export.csv";
  const fs::path vcf = DataFolder() / "export.vcf";
  const fs::path vCardData = DataFolder() / "vcard.dat";
  std::vector<double> imports, bookctl, sqlite, bare, reads, keys, csvExports, vCardExports,
      vCardImports;
  double flushes = 0;
  for (int round = 0; round < kRounds; ++round) {
    imports.push_back(BookImportOnce(data, csv, count, flushes));
    csvExports.push_back(ExportOnce(data, exported, false));
    vCardExports.push_back(ExportOnce(data, vcf, true));
    vCardImports.push_back(VCardImportOnce(vCardData, vcf, count));
    const std::size_t bookBytes = static_cast<std::size_t>(fs::file_size(data));
    bookctl.push_back(ImportOnce(data, csv, count));
    sqlite.push_back(SqliteImportOnce(csv));
    bare.push_back(BareImportOnce(bookBytes));
    const TImportFloor floor = ImportFloorOnce(csv);
    reads.push_back(floor.readSeconds);
    keys.push_back(floor.keySeconds);
  }
  TImportResult result{count,
                       Median(imports),
                       Median(bookctl),
                       Median(sqlite),
                       Median(bare),
                       Median(reads),
                       Median(keys),
                       flushes / kRounds,
                       Median(csvExports),
                       Median(vCardExports),
                       Median(vCardImports)};
  RemoveBook(data);
  RemoveBook(vCardData);
  fs::remove(csv);
  fs::remove(exported);
  fs::remove(vcf);
  return result;
}

// --- the report ---

void Row(const std::string& what, double microseconds, double targetMicroseconds, const std::string& note) {
  PrintTargetRow({what, FormatMicroseconds(microseconds)}, microseconds, targetMicroseconds, note);
}

void PrintSearches(const std::map<std::string, TMedian>& medians) {
  std::printf("\n%d contacts; collation locale \"%s\" (LC_ALL=%s); dates as \"%s\".\n", Options().records,
              UserCollationLocale().c_str(), kLocale, CurrentFormat().ShortDateFormat.c_str());
  std::printf("Medians of the repetitions.\n\n| measure | median | target | met | note |\n|---|---:|---:|---|---|\n");
  if (const TMedian* m = FindMedian(medians, "activate/name")) {
    const double bytes = m->Counter("bytes_us");
    const double icu = m->Counter("sqlite_icu_us");
    const double binary = m->Counter("sqlite_binary_us");
    char note[160];
    std::snprintf(note, sizeof(note), "%.2f x byte order (target < 2)", m->microseconds / bytes);
    Row("activate IndName, locale collation", m->microseconds, 1e6, note);
    Row("activate Name, byte order (plain string field)", bytes, 0, "");
    std::snprintf(note, sizeof(note), "book / SQLite ICU = %.2f", m->microseconds / icu);
    Row("SQLite CREATE INDEX, same ICU collation", icu, 0, note);
    Row("SQLite CREATE INDEX, byte order (BINARY)", binary, 0, "");
  }
  if (const TMedian* m = FindMedian(medians, "activate/birth-month")) {
    Row("activate IndBirthMonth (GetBirthdays from the name order)", m->microseconds, 0, "");
  }
  if (const TMedian* m = FindMedian(medians, "unicode/open-sort")) {
    const double narrowOpen = m->Counter("cp1251_open_us");
    const double narrowSort = m->Counter("cp1251_sort_us");
    const double wideSort = m->Counter("unicode_sort_us");
    char note[160];
    Row("open, code page 1251 book", narrowOpen, 0, "");
    std::snprintf(note, sizeof(note), "%.2f x code page 1251 (goal <= 1.3)",
                  m->microseconds / narrowOpen);
    Row("open, Unicode book", m->microseconds, 0, note);
    Row("sort by name, code page 1251 book", narrowSort, 0, "");
    std::snprintf(note, sizeof(note), "%.2f x code page 1251 (goal <= 1.3)", wideSort / narrowSort);
    Row("sort by name, Unicode book", wideSort, 0, note);
  }
  struct TTarget {
    const char* name;
    const char* label;
    double target;
  };
  for (const TTarget& t : {TTarget{"find/name", "FindName, one step", 5},
                           TTarget{"find/house", "FindHouse, one step", 5},
                           TTarget{"find/birth-day", "FindBirth day.month.year, one step", 20},
                           TTarget{"find/birth-month", "FindBirth .month.year, one step", 20},
                           TTarget{"find/birth-year", "FindBirth ..year, one step", 20}}) {
    if (const TMedian* m = FindMedian(medians, t.name)) Row(t.label, m->microseconds, t.target, "");
  }
  if (const TMedian* m = FindMedian(medians, "birthdays")) {
    char note[96];
    std::snprintf(note, sizeof(note), "%.0f reminders per call, month order current", m->Counter("reminders"));
    Row("GetBirthdays", m->microseconds, 1000, note);
  }
}

void PrintImports(const std::vector<TImportResult>& imports) {
  std::printf("\nImport of a CSV file into a new book (medians of 3 rounds):\n\n");
  std::printf(
      "| contacts | book import | flushes | bare work | import / bare | SQLite, one transaction "
      "| import / SQLite | bookctl import, whole run "
      "|\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const TImportResult& i : imports) {
    std::printf("| %d | %s | %.0f | %s | %.2f | %s | %.2f | %s |\n", i.count,
                FormatMicroseconds(i.seconds * 1e6).c_str(), i.flushes,
                FormatMicroseconds(i.bareSeconds * 1e6).c_str(), i.seconds / i.bareSeconds,
                FormatMicroseconds(i.sqliteSeconds * 1e6).c_str(), i.seconds / i.sqliteSeconds,
                FormatMicroseconds(i.bookctlSeconds * 1e6).c_str());
  }
  std::printf(
      "\nWhat no import can skip, beside the bare work: the file read and split, each name's "
      "collation key (medians of 3 rounds):\n\n");
  std::printf(
      "| contacts | read and split | collation keys | bare work | (read + keys + bare) / bare "
      "|\n|---:|---:|---:|---:|---:|\n");
  for (const TImportResult& i : imports) {
    std::printf("| %d | %s | %s | %s | %.2f |\n", i.count,
                FormatMicroseconds(i.readSeconds * 1e6).c_str(),
                FormatMicroseconds(i.keySeconds * 1e6).c_str(),
                FormatMicroseconds(i.bareSeconds * 1e6).c_str(),
                (i.readSeconds + i.keySeconds + i.bareSeconds) / i.bareSeconds);
  }
  std::printf(
      "\nExport of that book and import into a new book, CSV beside vCard 4.0 (medians of 3 "
      "rounds):\n\n");
  std::printf(
      "| contacts | CSV UTF-8 export | vCard 4.0 export | CSV import | vCard 4.0 import "
      "|\n|---:|---:|---:|---:|---:|\n");
  for (const TImportResult& i : imports) {
    std::printf("| %d | %s | %s | %s | %s |\n", i.count,
                FormatMicroseconds(i.csvExportSeconds * 1e6).c_str(),
                FormatMicroseconds(i.vCardExportSeconds * 1e6).c_str(),
                FormatMicroseconds(i.seconds * 1e6).c_str(),
                FormatMicroseconds(i.vCardImportSeconds * 1e6).c_str());
  }
}

bool ParseArguments(int count, char** arguments) {
  TOptions& options = Options();
  options.bookctl = fs::read_symlink("/proc/self/exe").parent_path() / ".." / "bookctl" / "bookctl";
  for (int i = 1; i < count; ++i) {
    const std::string argument = arguments[i];
    if (argument.rfind("--records=", 0) == 0) {
      options.records = std::stoi(argument.substr(10));
    } else if (argument.rfind("--import=", 0) == 0) {
      options.importCounts.clear();
      std::stringstream sizes(argument.substr(9));
      for (std::string size; std::getline(sizes, size, ',');)
        options.importCounts.push_back(std::stoi(size));
    } else if (argument.rfind("--dir=", 0) == 0) {
      options.parent = argument.substr(6);
    } else if (argument.rfind("--bookctl=", 0) == 0) {
      options.bookctl = argument.substr(10);
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argument.c_str());
      return false;
    }
  }
  if (!fs::exists(options.bookctl)) {
    std::fprintf(stderr, "bookctl not found at %s; pass --bookctl=PATH\n", options.bookctl.c_str());
    return false;
  }
  options.bookctl = fs::canonical(options.bookctl);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the first comparison: the collator is opened once, from the environment.
  setenv("LC_ALL", kLocale, 1);
  benchmark::Initialize(&argc, argv);
  if (!ParseArguments(argc, argv)) return 2;
  WarnIfInMemory(Options().parent);
  const TBenchFolder folder(Options().parent, "bookbench");

  RegisterEngineFieldClasses();
  SelectLanguage(kEnglish);
  int status = 0;
  try {
    RegisterAll();
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CurrentWorld().reset();  // frees the million contacts before bookctl runs
    std::vector<TImportResult> imports;
    for (const int count : Options().importCounts) imports.push_back(TimeImport(count));
    if (!reporter.Medians().empty()) PrintSearches(reporter.Medians());
    PrintImports(imports);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "BookBench: %s\n", error.what());
    status = 1;
  }
  CurrentWorld().reset();
  benchmark::Shutdown();
  return status;
}
