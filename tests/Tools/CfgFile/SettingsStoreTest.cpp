/*
 * Exercises the settings store (TCfgOptions) and its string and number parameters on real files in
 * a fresh temporary folder. Each test writes raw bytes to the store's path, builds a store on it,
 * reads or sets parameters bound to that store by pointer, and then compares the bytes on disk. A
 * single SetValue rewrites the whole file while the store is still alive, so the tests check the
 * rewritten layout, encoding, key order and letter case. Other tests cover missing, read-only,
 * unreadable and linked files, open retries, and the errors raised for bad constructor arguments.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"
#include "Tools/CfgFile/BaseOptions.h"
#include "Tools/CfgFile/CfgParams.h"
#include "tests/Tools/CfgFile/CfgTestFolder.h"

namespace {

using SettingsStore = CfgTestFolder;

// Short retry settings, so that the expected failure in UnreadableFileFailsAfterTheRetries arrives
// quickly.
constexpr TOpenRetries kQuickRetries{3, std::chrono::milliseconds(1)};

// Builds a new store on each call, so it returns what is on disk and not a value held in memory by
// another store; the read-only test depends on this difference.
std::uint32_t ReadNumber(const std::string& path, const std::string& key,
                         const std::string& section) {
  TCfgOptions store(path);
  return TCardinalParam(&store, key, section).Value();
}

std::string ReadText(const std::string& path, const std::string& key,
                     const std::string& section) {
  TCfgOptions store(path);
  return TStringParam(&store, key, section).Value();
}

}  // namespace

// One lenient read of a hand-written file, then a single change that rewrites all of it, including
// the sections and keys no parameter touched.
TEST_F(SettingsStore, HandWrittenFileIsReadLenientlyAndRewrittenClean) {
  WriteBytes(path, Utf8ToCp1251(
      "Stray=before any section\n"
      "; a comment\r\n"
      "  [ updates ]  \r\n"
      "\r\n"
      "  LASTVERSION =  1.2.3  \r\n"
      "no equals sign here\n"
      "Url=http://host/?a=1&b=2\n"
      "TestDate=1\n"
      "testdate=2\n"
      "[Names]\n"
      "Owner=Олена Їжак\n"
      "[UPDATES]\n"
      "Extra=x\n"));
  TCfgOptions store(path);
  // Lookups use a different letter case from the file for both the key and the section, so every
  // name matches regardless of case.
  TStringParam version(&store, "LastVersion", "Updates");
  TStringParam url(&store, "url", "updates");
  TCardinalParam date(&store, "TestDate", "Updates");
  TStringParam owner(&store, "Owner", "names");
  TStringParam stray(&store, "Stray", "Updates");
  EXPECT_EQ(version.Value(), "1.2.3");
  EXPECT_EQ(url.Value(), "http://host/?a=1&b=2");
  EXPECT_EQ(date.Value(), 1u);  // of two lines for one key the first counts
  EXPECT_EQ(owner.Value(), "Олена Їжак");
  // A line before the first section header belongs to no section, so "Updates" does not see it.
  EXPECT_EQ(stray.Value(), "");

  // This one change is enough to write the file back.
  owner.SetValue("Ґанна");
  // Names keep the spelling they were first read with; a section seen twice is one section;
  // comments, stray lines and repeated keys are gone; CR LF and code page 1251 throughout.
  EXPECT_EQ(ReadBytes(path), Utf8ToCp1251(
      "[updates]\r\n"
      "LASTVERSION=1.2.3\r\n"
      "Url=http://host/?a=1&b=2\r\n"
      "TestDate=1\r\n"
      "Extra=x\r\n"
      "\r\n"
      "[Names]\r\n"
      "Owner=Ґанна\r\n"
      "\r\n"));
}

// Edits an existing key under another case, adds a key to an existing section and adds a new
// section, all in one file.
TEST_F(SettingsStore, RewriteKeepsFirstReadOrderAndAppendsNewKeysAndSections) {
  WriteBytes(path, "[B]\nk1=1\n[A]\nk2=2\n");
  TCfgOptions store(path);
  TStringParam(&store, "K2", "a").SetValue("two");
  TStringParam(&store, "new", "B").SetValue("n");
  TCardinalParam(&store, "c", "C").SetValue(255);
  // "k2" keeps its file spelling, "new" goes at the end of [B], [C] follows the sections already
  // read, and 255 is stored as eight upper-case hex digits.
  EXPECT_EQ(ReadBytes(path),
            "[B]\r\nk1=1\r\nnew=n\r\n\r\n"
            "[A]\r\nk2=two\r\n\r\n"
            "[C]\r\nc=000000FF\r\n\r\n");
}

TEST_F(SettingsStore, LineEndsAndAByteOrderMarkDoNotHideTheSections) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF", Utf8ToCp1251("[Language]\nProgLang=UKR\n[Names]\nOwner=Олена\n")},
      {"CR LF", Utf8ToCp1251("[Language]\r\nProgLang=UKR\r\n[Names]\r\nOwner=Олена\r\n")},
      {"bare CR", Utf8ToCp1251("[Language]\rProgLang=UKR\r[Names]\rOwner=Олена")},
      {"mixed", Utf8ToCp1251("[Language]\rProgLang=UKR\n\r\n[Names]\r\rOwner=Олена\n")},
      {"UTF-8 with a byte-order mark", bom + "[Language]\r\nProgLang=UKR\r\n[Names]\r\nOwner=Олена\r\n"},
      {"byte-order mark and bare CR", bom + "[Language]\rProgLang=UKR\r[Names]\rOwner=Олена\r"},
      {"byte-order mark before code page bytes",
       bom + Utf8ToCp1251("[Language]\nProgLang=UKR\n[Names]\nOwner=Олена\n")},
  };
  // The same path is overwritten for each case, and ReadText opens a new store each time, so no
  // case sees an earlier one.
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadText(path, "ProgLang", "Language"), "UKR") << c.name;
    EXPECT_EQ(ReadText(path, "Owner", "Names"), "Олена") << c.name;
  }
}

TEST_F(SettingsStore, FileWithAByteOrderMarkIsRewrittenInTheCodePage) {
  // "ő" has no place in code page 1251: it reads as it will after the rewrite.
  WriteBytes(path, "\xEF\xBB\xBF[Names]\nOwner=Зоя Kőrösi\n");
  TCfgOptions store(path);
  TStringParam owner(&store, "Owner", "Names");
  // The UTF-8 text was turned into the code page on reading, and the letter with no place there
  // became "?".
  EXPECT_EQ(owner.Value(), "Зоя K?r?si");
  TStringParam(&store, "Other", "Names").SetValue("x");
  EXPECT_EQ(ReadBytes(path), Utf8ToCp1251("[Names]\r\nOwner=Зоя K?r?si\r\nOther=x\r\n\r\n"));
}

TEST_F(SettingsStore, CyrillicNamesMatchInEitherLetterCase) {
  // The section and keys are stored in upper case, including the Ukrainian and Belarusian letters,
  // and are looked up in lower case below.
  WriteBytes(path, Utf8ToCp1251("[ҐАНОК ЇЖАКА]\nЁЛКА=1\nЄНОТ=2\nІВАН=3\nЎСІК=4\nЯЩИК=5\n"));
  const struct {
    const char* key;
    std::uint32_t expected;
  } cases[] = {{"ёлка", 1}, {"єнот", 2}, {"іван", 3}, {"ўсік", 4}, {"ящик", 5}, {"Ящик", 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadNumber(path, c.key, "ґанок їжака"), c.expected) << c.key;
  }
  // Letters that only look alike are different names.
  EXPECT_EQ(ReadNumber(path, "IBAH", "ґанок їжака"), 0u);
}

TEST_F(SettingsStore, ThousandsOfKeysAreFoundInAnyCaseAndRewrittenInTheirOrder) {
  constexpr int kKeys = 3000;
  auto keys = [](const std::string& lineEnd, bool withUpperCaseRepeats) {
    std::string text;
    for (int i = 0; i < kKeys; ++i) {
      text += "Ключ" + std::to_string(i) + "=" + std::to_string(i) + lineEnd;
      if (withUpperCaseRepeats) text += "КЛЮЧ" + std::to_string(i) + "=late" + lineEnd;
    }
    return text;
  };
  // Every key twice, the second time in upper case, in sections of which one repeats.
  const std::string file = "[Big]\n" + keys("\n", true) + "[other]\n" + keys("\n", true) +
                           "[BIG]\n" + keys("\n", true);
  // Expected result: the upper-case repeats are gone, [BIG] has merged into [Big], and the new key
  // follows Big's own keys.
  const std::string expected = "[Big]\r\n" + keys("\r\n", false) + "new=1\r\n\r\n" +
                               "[other]\r\n" + keys("\r\n", false) + "\r\n";
  WriteBytes(path, Utf8ToCp1251(file));
  TCfgOptions store(path);
  for (int i = 0; i < kKeys; ++i) {
    // ASSERT stops at the first missing key instead of reporting thousands of failures.
    ASSERT_EQ(TStringParam(&store, "кЛЮЧ" + std::to_string(i), "big").Value(), std::to_string(i));
  }
  // One past the last key: an absent key reads as empty.
  EXPECT_EQ(TStringParam(&store, "Ключ" + std::to_string(kKeys), "Big").Value(), "");
  TStringParam(&store, "new", "big").SetValue("1");
  EXPECT_EQ(ReadBytes(path), Utf8ToCp1251(expected));
}

// Stored numbers are read as hexadecimal; any text with a sign, prefix or blank, or with more than
// 64 bits of value, reads as 0.
TEST_F(SettingsStore, StoredNumberTexts) {
  const struct {
    const char* stored;
    std::uint32_t expected;
  } cases[] = {
      {"12", 0x12},
      {"0000000A", 10},
      {"abc", 0xABC},                // lower-case digits are hexadecimal too
      {"", 0},
      {"xyz", 0},
      {"-1", 0},
      {"0x12", 0},
      {"$12", 0},
      {"1 2", 0},
      {"1FFFFFFFF", 0xFFFFFFFF},     // a longer number keeps its low 32 bits
      {"123456789ABCDEF0", 0x9ABCDEF0},
      {"00000000000000000012", 0x12},  // leading zeros do not overflow
      {"10000000000000000", 0},      // more than 64 bits
  };
  // Each case replaces the file with a single section "S" that holds only the key N.
  for (const auto& c : cases) {
    WriteBytes(path, std::string("[S]\nN=") + c.stored + "\n");
    EXPECT_EQ(ReadNumber(path, "N", "S"), c.expected) << "stored '" << c.stored << "'";
  }
}

TEST_F(SettingsStore, MissingFileReadsEmptyAndIsCreatedByTheFirstChange) {
  {
    // The braces end the store before the file is checked, but the file already exists after the
    // SetValue.
    TCfgOptions store(path);
    TCardinalParam number(&store, "N", "S");
    TStringParam text(&store, "T", "S");
    EXPECT_EQ(number.Value(), 0u);
    EXPECT_EQ(text.Value(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    // -10 as an unsigned 32-bit value is 4294967286, or 0xFFFFFFF6, which is the text expected
    // below.
    number.SetValue(static_cast<std::uint32_t>(-10));
  }
  EXPECT_EQ(ReadBytes(path), "[S]\r\nN=FFFFFFF6\r\n\r\n");
  // Casting back to a signed type restores -10, so signed values survive the hex form.
  EXPECT_EQ(static_cast<std::int32_t>(ReadNumber(path, "N", "S")), -10);
  EXPECT_EQ(FileCount(), 1u);  // no temporary file left beside it
}

TEST_F(SettingsStore, ValueWithLineBreaksStaysOneLine) {
  {
    TCfgOptions store(path);
    // The value tries to inject a new section and key through embedded line breaks.
    TStringParam(&store, "LastVersion", "Updates").SetValue("2.0\r\n[Language]\r\nProgLang=RUS");
  }
  // Each of the two break characters became a blank, so "\r\n" shows as two spaces.
  EXPECT_EQ(ReadText(path, "LastVersion", "Updates"), "2.0  [Language]  ProgLang=RUS");
  // The injected section did not become a real one.
  EXPECT_EQ(ReadText(path, "ProgLang", "Language"), "");
}

TEST_F(SettingsStore, ReadOnlyFileKeepsItsContentsButTheRunUsesTheNewValue) {
  const std::string original = "; frozen by the user\n[S]\nN=5\n";
  WriteBytes(path, original);
  // Removes the owner's write permission; TearDown gives it back before the folder is removed.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read);
  TCfgOptions store(path);
  TCardinalParam number(&store, "N", "S");
  EXPECT_EQ(number.Value(), 5u);
  EXPECT_NO_THROW(number.SetValue(7));
  // The store keeps the new value in memory even though the file could not be written.
  EXPECT_EQ(number.Value(), 7u);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(ReadNumber(path, "N", "S"), 5u);  // lost at the next start
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SettingsStore, FailedRewriteLeavesNoTemporaryFileBehind) {
  TCfgOptions store(path);
  // A non-empty folder now sits at the store's path.
  std::filesystem::create_directories(folder / "book.cfg" / "inside");  // rename over it fails
  TCardinalParam number(&store, "N", "S");
  EXPECT_NO_THROW(number.SetValue(3));
  EXPECT_EQ(number.Value(), 3u);
  // The single entry is that folder: the failed rewrite left no temporary file beside it.
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SettingsStore, RewriteKeepsPermissionsAndWritesThroughASymbolicLink) {
  const std::string real = (folder / "real.cfg").string();
  WriteBytes(real, "[S]\nN=1\n");
  ::chmod(real.c_str(), 0640);
  // The store's path is a link to the real file.
  std::filesystem::create_symlink(real, path);
  {
    TCfgOptions store(path);
    TCardinalParam(&store, "N", "S").SetValue(2);
  }
  // The rewrite replaced the target's contents, not the link itself.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadBytes(real), "[S]\r\nN=00000002\r\n\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The 0640 permission bits set above survived the rewrite.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SettingsStore, UnreadableFileFailsAfterTheRetries) {
  // A folder at the path fails every open, so all retries are used up.
  std::filesystem::create_directory(path);  // exists, but cannot be read as a file
  try {
    TCfgOptions store(path, kQuickRetries);
    FAIL() << "opened a folder";
  } catch (const EGeneral& e) {
    // The message gives the path that failed to open.
    EXPECT_EQ(std::string(e.what()), "Error while open " + path);
  }
}

TEST_F(SettingsStore, FileThatBecomesReadableDuringTheRetriesIsRead) {
  // The path starts as an unreadable folder, and the thread below replaces it with a readable
  // file.
  std::filesystem::create_directory(path);
  const std::string staged = (folder / "staged").string();
  WriteBytes(staged, "[S]\nN=9\n");
  // Stays -1 unless renameat2 runs, and becomes 0 when the exchange succeeds.
  int swapped = -1;
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // One atomic swap: the store must never see the name missing, which reads as an empty file.
    swapped = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
  });
  // These retry settings must cover the thread's 30 ms delay, or the constructor gives up before
  // the swap.
  TCfgOptions store(path, TOpenRetries{200, std::chrono::milliseconds(5)});
  other.join();
  // Checked after join, so that a failed swap is reported as the cause and is not mistaken for a
  // read problem.
  ASSERT_EQ(swapped, 0);
  EXPECT_EQ(TCardinalParam(&store, "N", "S").Value(), 9u);
}

TEST_F(SettingsStore, ProgrammingErrorsStopWithTheirMessages) {
  TCfgOptions store(path);
  // Returns the EGeneral message that construct() throws, or "no failure" if it throws nothing.
  auto message = [](auto&& construct) {
    try {
      construct();
    } catch (const EGeneral& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message([] { TCardinalParam(nullptr, "k", "s"); }),
            "Not assigned owner param of constructor in Tools/CfgFile/BaseOptions");
  EXPECT_EQ(message([&] { TStringParam(&store, "k", ""); }),
            "Empty scName parameter of constructor in Tools/CfgFile/BaseOptions");
  EXPECT_EQ(message([&] { TStringParam(&store, "", "s"); }),
            "Empty prName parameter of constructor in Tools/CfgFile/BaseOptions");
  // The reader also rejects a null parent, with a message naming its own source.
  EXPECT_EQ(message([] { ICfgStringReader(nullptr); }),
            "Not Assigned parent param in Tools/CfgFile/CfgParams");
}
