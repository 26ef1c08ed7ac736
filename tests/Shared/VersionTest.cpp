// The version note read back from executable files, and the locale's Cyrillic check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Shared/RegionInfo.h"
#include "Shared/Version.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The running test program's own path, resolved through the Linux proc link, so the version tests
// read the note built into this very executable.
const std::string kSelf = fs::read_symlink("/proc/self/exe").string();

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary ofstream is flushed and closed at the end of its statement, so the file is
// complete before the path is returned.
std::string WriteFile(const TTempFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.File(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(VersionTest, TheBuildEmbedsVersionAndNoticeIntoEachExecutable) {
  // This test program carries the note as the project's programs do.
  EXPECT_EQ(GetProductVersion(kSelf), "1.2");
  EXPECT_EQ(GetLegalNotice(kSelf), "Copyright (C) 2025 The Vellumark developers");
  EXPECT_EQ(GetVersionValue(kSelf, "PRODUCTVERSION"), "1.2");  // keys ignore letter case
  // "Product" only begins a known key, and it gives an empty text, so a key must match whole.
  EXPECT_EQ(GetVersionValue(kSelf, "Product"), "");
}

TEST(VersionTest, FilesWithoutTheNoteGiveEmptyTexts) {
  const std::string self = ReadAll(kSelf);
  // The same executable with its note's section renamed, cut short, or no ELF file at all.
  std::string renamed = self;
  // Index 6 of ".note.vellumark.version" is its 'v'. Changing that one byte keeps the file's size
  // and layout, but the section name no longer matches.
  int renames = 0;
  for (std::size_t at = 0; (at = renamed.find(".note.vellumark.version", at)) != std::string::npos;
       ++renames)
    renamed[at + 6] = 'x';
  // Without at least one rename, the "renamed" case would be the unchanged executable and prove
  // nothing.
  ASSERT_GT(renames, 0);
  const TTempFolder folder("vellumark-version");
  const std::string cases[] = {WriteFile(folder, "renamed", renamed),
                               WriteFile(folder, "cut", self.substr(0, 4096)),
                               WriteFile(folder, "text", "ProductVersion=1.2\n"),
                               WriteFile(folder, "empty", "")};
  for (const std::string& path : cases) {
    EXPECT_EQ(GetProductVersion(path), "") << path;
    EXPECT_EQ(GetLegalNotice(path), "") << path;
  }
  // A missing file gives an empty text, not an error.
  EXPECT_EQ(GetProductVersion("/no/such/file"), "");
}

TEST(RegionInfoTest, CharsetsThatHoldCyrillic) {
  for (const char* yes : {"UTF-8", "utf8", "CP1251", "windows-1251", "KOI8-R", "koi8-u", "ISO-8859-5"})
    EXPECT_TRUE(CharsetShowsCyrillic(yes)) << yes;
  // Character sets that cover only Latin scripts, and the empty name, do not count.
  for (const char* no : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "CP1252", ""})
    EXPECT_FALSE(CharsetShowsCyrillic(no)) << no;
}

TEST(RegionInfoTest, TheEnvironmentNamesTheLocale) {
  const auto check = [](const char* lcAll, bool expected) {
    ::setenv("LC_ALL", lcAll, 1);
    EXPECT_EQ(LocaleShowsCyrillic(), expected) << lcAll;
  };
  // The old value is copied first, because setenv may invalidate the pointer getenv returned. It
  // is restored, or unset, at the end so later tests see the same environment.
  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  check("C", false);
  check("POSIX", false);
  check("C.UTF-8", true);
  check("xx_YY.UTF-8", true);      // not installed: the name's character set counts
  check("xx_YY.ISO-8859-1", false);
  if (saved) ::setenv("LC_ALL", before.c_str(), 1); else ::unsetenv("LC_ALL");
}
