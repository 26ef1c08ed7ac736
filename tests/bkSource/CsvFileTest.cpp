// Reading and writing CSV files: encodings and line ends, lines that cannot be read as they stand,
// streaming, failures that must be reported, and a file replaced only when it is complete.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"
#include "bkSource/CsvReader.h"
#include "bkSource/CsvWriter.h"
#include "bkSource/TextIntface.h"
#include "tests/bkSource/FileSizeLimit.h"
#include "tests/TempFolder.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

class CsvFileTest : public ::testing::Test {
protected:
  CsvFileTest() {
    SelectLanguage(2);
  }

  std::string Write(const std::string& bytes) const {
    const std::filesystem::path path = folder / "in.csv";
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  // Every line of the file: its text, with "!" in front when it is not readable.
  std::vector<std::string> Lines(const std::string& bytes) const {
    TCsvReader reader(Write(bytes));
    std::vector<std::string> lines;
    for (TCsvLine line; reader.Next(line);) lines.push_back((line.Readable ? "" : "!") + line.Text);
    return lines;
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first, so the folder goes after everything in it.
  TTempFolder tempFolder{"vellumark-csv"};
  std::filesystem::path folder = tempFolder.Path();
};

using TLines = std::vector<std::string>;

}  // namespace

TEST_F(CsvFileTest, EncodingsAndLineEnds) {
  const std::string mixedEnds = "Name;Domestic\r\nАнна;1\nБорис;2\rLast";
  const TLines mixedLines = {"Name;Domestic", "Анна;1", "Борис;2", "Last"};
  const std::vector<std::tuple<const char*, std::string, TLines>> cases = {
      {"UTF-8", mixedEnds, mixedLines},
      {"code page 1251", Utf8ToCp1251(mixedEnds), mixedLines},
      {"byte order mark", "\xEF\xBB\xBF" "a\r\n", {"a"}},
      {"empty lines stay lines", "a\r\n\r\n\n\rb\r\n", {"a", "", "", "", "b"}},
      {"empty file", "", {}},
      // "Пё" is a well-formed UTF-8 pair in code page 1251 bytes; the rest of the text is not.
      {"code page 1251 that looks like UTF-8 in places", Utf8ToCp1251("Пётр;1\r\nЗоя;2\r\n"),
       {"Пётр;1", "Зоя;2"}},
      // A Western spreadsheet's file: accents alone beside Latin letters, a typographic quote.
      {"code page 1252", "Jos\xE9 M\xFCller,\x93Zo\xEB\x94\r\nRen\xE9" "e \x80 5\r\n",
       {"José Müller,“Zoë”", "Renée € 5"}},
      // Latin names beside Cyrillic ones and single Cyrillic letters: still code page 1251.
      {"code page 1251 with Latin names", Utf8ToCp1251("Anna;Київ\r\nBob з Ірпеня;1\r\n"),
       {"Anna;Київ", "Bob з Ірпеня;1"}},
  };
  for (const auto& [name, bytes, lines] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Lines(bytes), lines);
    // The quick count of a long import's progress agrees with the reader.
    EXPECT_EQ(CountCsvLines((folder / "in.csv").string()), static_cast<int>(lines.size()));
  }
}

TEST_F(CsvFileTest, LinesThatCannotBeReadAsTheyStandAreMarked) {
  const std::vector<std::tuple<const char*, std::string, TLines>> cases = {
      {"a damaged byte in UTF-8", "Зоя;1\r\nОлег\xFF;2\r\nПётр;3\r\n",
       {"Зоя;1", "!Олег" + kReplacement + ";2", "Пётр;3"}},
      // The first line with Cyrillic is more damage than text; the lines after it still show
      // that the file is UTF-8.
      {"damage before the evidence", "Ё\xFF\xFE;1\r\nАнна;2\r\nБорис;3\r\n",
       {"!Ё" + kReplacement + kReplacement + ";1", "Анна;2", "Борис;3"}},
      {"a NUL byte", std::string("Ann\0a;1\r\nBob;2\r\n", 15), {"!Ann" + kReplacement + "a;1", "Bob;2"}},
      {"a NUL byte in code page 1251", Utf8ToCp1251("Іван") + std::string("\0;1", 3),
       {"!Іван" + kReplacement + ";1"}},
  };
  for (const auto& [name, bytes, lines] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Lines(bytes), lines);
  }
}

TEST_F(CsvFileTest, ALineLongerThanTheLimitIsRefusedAndReadingGoesOn) {
  const std::size_t limit = TCsvReader::MaxLineBytes;
  const std::string longest(limit, 'a');
  const std::vector<std::string> lines = Lines(longest + "\r\n" + std::string(limit + 1, 'b') + "\r\nnext\n" +
                                               std::string(3 * limit, 'c') + "\r\nlast");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], longest);
  EXPECT_EQ(lines[1], "!" + std::string(256, 'b') + "...");
  EXPECT_EQ(lines[2], "next");
  EXPECT_EQ(lines[3], "!" + std::string(256, 'c') + "...");
  EXPECT_EQ(lines[4], "last");
}

TEST_F(CsvFileTest, AFileWithoutEndIsStreamedAndItsFirstLineRefused) {
  EXPECT_EQ(CountCsvLines("/dev/zero"), std::nullopt);  // its lines are never counted
  TCsvReader reader("/dev/zero");
  TCsvLine line;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(reader.Next(line));
  EXPECT_FALSE(line.Readable);
  EXPECT_EQ(line.Number, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(CsvFileTest, ALineEndSplitAcrossReadsIsOneLineEnd) {
  for (const std::size_t length : {65535u, 65536u}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(Lines(std::string(length, 'a') + "\r\nb").size(), 2u);
    EXPECT_EQ(CountCsvLines((folder / "in.csv").string()), 2);
  }
}

TEST_F(CsvFileTest, FilesThatCannotBeReadFailWithThePath) {
  for (const std::string& path : {folder.string(), (folder / "missing.csv").string(), std::string("/proc/self/mem")}) {
    SCOPED_TRACE(path);
    try {
      TCsvReader reader(path);
      for (TCsvLine line; reader.Next(line);) {
      }
      ADD_FAILURE() << "no failure";
    } catch (const EGeneral& error) {
      EXPECT_EQ(std::string(error.what()), "Error while executing import from a file: " + path);
    }
  }
}

TEST_F(CsvFileTest, AWrittenFileReplacesTheOlderOneWholeAndKeepsItsPermissions) {
  const std::filesystem::path target = folder / "out.csv";
  std::ofstream(target) << "older";
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  {
    TCsvWriter writer(target.string());
    writer.WriteContact({"Анна", "044 123-45-67", "", "", "05.03.1980", "a\r\nb"});
    EXPECT_EQ(Read(target), "older");  // nothing is replaced before the file is complete
    writer.Commit();
  }
  EXPECT_EQ(Read(target), Utf8ToCp1251("Name;Domestic;Working;Mobile;Birthday;Note\r\n"
                                       "Анна;044 123-45-67;;;05.03.1980;a ~ b\r\n"));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(FolderEntries(), TLines{"out.csv"});
}

TEST_F(CsvFileTest, AFailedOrAbandonedWriteLeavesTheOlderFileAndNoTemporaryOne) {
  const std::filesystem::path target = folder / "out.csv";
  const std::vector<std::pair<const char*, int>> cases = {
      {"fails while writing contacts", 100000},
      {"fails when completing", 1},
  };
  for (const auto& [name, contacts] : cases) {
    SCOPED_TRACE(name);
    std::ofstream(target) << "older";
    try {
      const TFileSizeLimit full(10);
      TCsvWriter writer(target.string());
      for (int i = 0; i < contacts; ++i) writer.WriteContact({"Contact " + std::to_string(i), "", "", "", "", ""});
      writer.Commit();
      ADD_FAILURE() << "no failure";
    } catch (const EGeneral& error) {
      EXPECT_EQ(std::string(error.what()), "Error while executing export in a file: " + target.string());
    }
    EXPECT_EQ(Read(target), "older");
    EXPECT_EQ(FolderEntries(), TLines{"out.csv"});
  }
  { TCsvWriter abandoned(target.string()); }
  EXPECT_EQ(Read(target), "older");
  EXPECT_EQ(FolderEntries(), TLines{"out.csv"});
  EXPECT_THROW(TCsvWriter((folder / "no folder" / "out.csv").string()), EGeneral);
}
