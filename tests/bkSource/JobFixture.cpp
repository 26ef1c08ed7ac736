/*
 * Builds the fixture for the jobs' tests: each test gets a fresh book in its own temporary folder,
 * a clock that never moves, registered field classes, and job dialog hooks that record every
 * request and message and answer from the fixture's fields. The destructor undoes this setup,
 * clearing the hooks before the book is freed. The helpers read the book's contacts, write raw or
 * CSV files into the folder, and give gtest equality and printing for contacts and shown messages.
 */
#include "tests/bkSource/JobFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LocalDb/UField.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"
#include "tests/QtTestApp.h"

JobTest::JobTest() {
  TestApplication();
  // Overwrite is on, so every test runs under the same locale whatever the environment held.
  setenv("LC_ALL", "uk_UA.UTF-8", 1);
  // Registered before the book is opened; the destructor clears the registry only after the book
  // is freed.
  RegisterEngineFieldClasses();
  SelectLanguage(2);
  // The day count plus 0.5 is noon; the lambda captures this one value, so every reading of the
  // clock gives the same moment.
  const TDateTime now = EncodeDate(2026, 12, 10) + 0.5;
  SetClock([now] { return now; });
  book = std::make_unique<TBook>(folder.string() + "/");
  book->Open(true);
  SetJobDialogs({
      [this](const TFileRequest& request) {
        requests.push_back(request);
        // The filter is written back only when the job passes a place for it.
        if (request.ChosenFilter != nullptr) *request.ChosenFilter = chosenFilter;
        return chosenFile;
      },
      [this](const std::string& text, const std::string& caption, int kind,
             const std::string& firstCaption, const std::string& firstHint,
             const std::string& secondCaption, const std::string& secondHint) {
        messages.push_back({text, caption, kind, firstCaption, firstHint, secondCaption, secondHint});
        // An empty queue answers OK; otherwise answers are used in order, so a queue of one value
        // answers the first message with it and every later one with OK.
        if (answers.empty()) return static_cast<int>(mrOk);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
      },
  });
}

JobTest::~JobTest() {
  // The hooks capture this fixture, so they are cleared before anything else is torn down.
  SetJobDialogs({});
  book.reset();
  SetClock(nullptr);
  ClearFieldClassRegistry();
}

void JobTest::AddContacts(const std::vector<TContactTexts>& contacts) {
  for (const TContactTexts& contact : contacts) book->InsertContact(contact);
}

std::vector<TContactTexts> JobTest::Contacts() const {
  std::vector<TContactTexts> contacts;
  TTableBook& table = book->Table();
  // The record number is saved and restored, so walking the table leaves the cursor where callers
  // had it.
  const int current = table.RecNo();
  for (table.First(); !table.Eof(); table.Next()) contacts.push_back(book->CurrentContact());
  table.GoTo(current);
  return contacts;
}

std::filesystem::path JobTest::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path path = folder / name;
  // Binary mode writes the bytes unchanged, CR LF included.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string JobTest::ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::filesystem::path JobTest::WriteCsv(const std::string& name,
                                        const std::vector<std::string>& lines) const {
  std::string bytes;
  // Each line is converted by CsvFileLine, and the results are joined with nothing in between.
  for (const std::string& line : lines) bytes += CsvFileLine(line);
  return WriteFile(name, bytes);
}

// All six fields are compared; PrintTo lets gtest show a failing contact field by field.
bool operator==(const TContactTexts& a, const TContactTexts& b) {
  return a.Name == b.Name && a.House == b.House && a.Work == b.Work && a.Mobile == b.Mobile &&
         a.Birth == b.Birth && a.Note == b.Note;
}

void PrintTo(const TContactTexts& c, std::ostream* out) {
  *out << "{" << c.Name << " | " << c.House << " | " << c.Work << " | " << c.Mobile << " | "
       << c.Birth << " | " << c.Note << "}";
}

bool operator==(const TShownMessage& a, const TShownMessage& b) {
  return a.Text == b.Text && a.Caption == b.Caption && a.Kind == b.Kind &&
         a.FirstCaption == b.FirstCaption && a.FirstHint == b.FirstHint &&
         a.SecondCaption == b.SecondCaption && a.SecondHint == b.SecondHint;
}

void PrintTo(const TShownMessage& m, std::ostream* out) {
  *out << "{\"" << m.Text << "\", \"" << m.Caption << "\", " << m.Kind << ", \"" << m.FirstCaption
       << "\", \"" << m.FirstHint << "\", \"" << m.SecondCaption << "\", \"" << m.SecondHint << "\"}";
}
