#pragma once
// The contact book's tests: a book in a temporary folder, the engine's field classes registered,
// English texts, and a clock fixed at a known day.

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bkSource/BookData.h"
#include "tests/TempFolder.h"

// Noon of the day in UTC, which is that day in every time zone of the tests.
std::time_t NoonOf(int year, int month, int day);
std::vector<char> FileBytes(const std::filesystem::path& file);
// The live contacts of a data file as a new reader finds them on the disk, each as its six texts
// joined by "|", sorted. The file may be held: a copy of it is read.
std::vector<std::string> ContactsOnDisk(const std::filesystem::path& file);

class BookTest : public ::testing::Test {
protected:
  BookTest();
  ~BookTest() override;

  // Fixes "now" at noon of that day.
  static void SetToday(int year, int month, int day);
  // Adds contacts given as name and birthday.
  void AddBirthdays(const std::vector<std::pair<std::string, std::string>>& contacts);
  // The names of all contacts in the table's present order.
  std::vector<std::string> TableNames();

  // Declared first, so the folder goes after everything in it.
  TTempFolder tempFolder{"vellumark-book"};
  std::filesystem::path folder = tempFolder.Path();
  std::unique_ptr<TBook> book;
};
