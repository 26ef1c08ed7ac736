/*
 * Helpers and fixture setup for the contact book's tests. One helper turns a date into a time_t,
 * one reads a file whole, and one reads a data file's contacts back through a fresh read-only
 * table. BookTest sets the collation locale, registers the field classes, picks language 2, fixes
 * the clock and opens a book in its temporary folder. The destructor undoes these steps in
 * reverse: it closes the book before it clears the clock and the registry.
 */
#include <gtest/gtest.h>

#include "tests/bkSource/BookFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "LocalDb/UField.h"
#include "bkSource/TextIntface.h"

std::time_t NoonOf(int year, int month, int day) {
  // The day serial less the offset, times 86400 seconds a day, plus 43200 for noon; a serial of
  // 25570 gives 86400 + 43200 = 129600.
  return static_cast<std::time_t>((EncodeDate(year, month, day) - 25569) * 86400 + 43200);
}

std::vector<char> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps every byte as stored; a file that cannot be opened yields an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ContactsOnDisk(const std::filesystem::path& file) {
  const std::filesystem::path probe = file.string() + ".probe";
  // A copy is read so a file the book still holds stays untouched; overwrite_existing replaces a
  // probe left over from an earlier call.
  std::filesystem::copy_file(file, probe, std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> contacts;
  {
    // The table lives in this block, so it closes the probe before remove.
    TTableBook table;
    table.SetFileName(probe.string());
    table.SetReadOnly(true);
    table.OpenTable(false);
    for (int i = 0; i < table.RecordCount(); ++i) {
      std::string line;
      for (int field = TTableBook::FieldName; field <= TTableBook::FieldNote; ++field)
        line += (field == TTableBook::FieldName ? "" : "|") + table.GetCellText(i, field);
      contacts.push_back(line);
    }
  }
  std::filesystem::remove(probe);
  // Sorted, so results compare as sets whatever the table's order.
  std::sort(contacts.begin(), contacts.end());
  return contacts;
}

BookTest::BookTest() {
  // Names collate as a Ukrainian user's would; the collation is set up on first use.
  setenv("LC_ALL", "uk_UA.UTF-8", 1);
  RegisterEngineFieldClasses();
  SelectLanguage(2);
  SetToday(2026, 12, 10);
  book = std::make_unique<TBook>(folder.string());
  book->Open(true);
}

BookTest::~BookTest() {
  book.reset();
  SetClock(nullptr);
  ClearFieldClassRegistry();
}

void BookTest::SetToday(int year, int month, int day) {
  // Adding 0.5 moves "now" half a day, to noon.
  const TDateTime now = EncodeDate(year, month, day) + 0.5;
  SetClock([now] { return now; });
}

void BookTest::AddBirthdays(const std::vector<std::pair<std::string, std::string>>& contacts) {
  for (const auto& [name, birth] : contacts) book->InsertContact({name, "", "", "", birth, ""});
}

std::vector<std::string> BookTest::TableNames() {
  std::vector<std::string> names;
  TTableBook& table = book->Table();
  for (int i = 0; i < table.RecordCount(); ++i) names.push_back(table.GetCellText(i, TTableBook::FieldName));
  return names;
}
