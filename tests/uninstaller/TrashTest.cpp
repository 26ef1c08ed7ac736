// The trash as a file manager finds it: the records are read back here by the rules file
// managers follow (percent-decoding, a relative path taken from the trash's top folder), and
// every trashed item is restored by them to the place it came from.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "LocalDb/UDateTime.h"
#include "Platform/Trash.h"
#include "tests/TempFolder.h"
#include "tests/UserSession.h"

namespace fs = std::filesystem;

namespace {

const std::string kAwkwardFolder = "Мої програми 100%";
const std::string kAwkwardEscaped =
    "%D0%9C%D0%BE%D1%97%20%D0%BF%D1%80%D0%BE%D0%B3%D1%80%D0%B0%D0%BC%D0%B8%20100%25";

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%XX" back to its byte; nothing for a "%" without two hexadecimal digits.
std::optional<std::string> PercentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The place a record names, as a file manager reads it; nothing for a malformed record. A
// relative path is taken from top, the folder the trash belongs to.
std::optional<fs::path> RecordedPlace(const fs::path& record, const fs::path& top) {
  std::istringstream lines(ReadAll(record));
  std::string line;
  if (!std::getline(lines, line) || line != "[Trash Info]") return std::nullopt;
  while (std::getline(lines, line)) {
    if (line.rfind("Path=", 0) != 0) continue;
    const auto path = PercentDecoded(line.substr(5));
    if (!path || path->empty()) return std::nullopt;
    return (*path)[0] == '/' ? fs::path(*path) : top / *path;
  }
  return std::nullopt;
}

// The name in the trash of the item that came from original; empty when there is none.
std::string TrashedName(const fs::path& trash, const fs::path& top, const fs::path& original) {
  for (const auto& entry : fs::directory_iterator(trash / "info")) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".trashinfo";
    if (file.size() <= suffix.size() || !file.ends_with(suffix)) continue;
    if (RecordedPlace(entry.path(), top) == original)
      return file.substr(0, file.size() - suffix.size());
  }
  return {};
}

// Restores the item that came from original, as a file manager does; false when it is not there.
bool Restore(const fs::path& trash, const fs::path& top, const fs::path& original) {
  const std::string name = TrashedName(trash, top, original);
  if (name.empty() || !fs::exists(fs::symlink_status(trash / "files" / name))) return false;
  fs::rename(trash / "files" / name, original);
  fs::remove(trash / "info" / (name + ".trashinfo"));
  return true;
}

class TrashTest : public ::testing::Test {
protected:
  TrashTest() {
    session.Set("XDG_DATA_HOME", Data().string());
    SetClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9); });
  }
  ~TrashTest() override { SetClock({}); }

  fs::path Home() const { return session.Root / "home"; }
  fs::path Data() const { return session.Root / "data"; }
  fs::path HomeTrash() const { return Data() / "Trash"; }

  TUserSession session;
};

TEST_F(TrashTest, AnItemGoesToTheHomeTrashWithItsPathEscapedAndRestoresToItsPlace) {
  const fs::path folder = Home() / kAwkwardFolder;
  WriteAll(folder / "book.dat", "contacts");
  WriteAll(folder / "Hist/2024-03-05.dat", "backup");

  ASSERT_TRUE(MoveToTrash((folder / "book.dat").string()));
  ASSERT_TRUE(MoveToTrash((folder / "Hist").string()));
  EXPECT_FALSE(fs::exists(folder / "book.dat"));
  EXPECT_FALSE(fs::exists(folder / "Hist"));
  EXPECT_EQ(ReadAll(HomeTrash() / "info/book.dat.trashinfo"),
            "[Trash Info]\nPath=" + Home().string() + "/" + kAwkwardEscaped +
                "/book.dat\nDeletionDate=2024-03-05T07:08:09\n");
  EXPECT_EQ(ReadAll(HomeTrash() / "files/Hist/2024-03-05.dat"), "backup");
  EXPECT_EQ(fs::status(HomeTrash()).permissions(), fs::perms::owner_all);

  EXPECT_TRUE(Restore(HomeTrash(), Data(), folder / "book.dat"));
  EXPECT_TRUE(Restore(HomeTrash(), Data(), folder / "Hist"));
  EXPECT_EQ(ReadAll(folder / "book.dat"), "contacts");
  EXPECT_EQ(ReadAll(folder / "Hist/2024-03-05.dat"), "backup");
}

TEST_F(TrashTest, ANameTakenInTheTrashGetsANumberAndNoRecordIsOverwritten) {
  // A record that another program left without its item: it keeps its name and its text.
  WriteAll(HomeTrash() / "info/book.dat.trashinfo", "[Trash Info]\nPath=/elsewhere/book.dat\n");
  // "%41" is a name, not an escape to decode twice.
  const fs::path first = Home() / "a%41b";
  const fs::path second = Home() / "second copy";
  WriteAll(first / "book.dat", "first");
  WriteAll(second / "book.dat", "second");

  ASSERT_TRUE(MoveToTrash((first / "book.dat").string()));
  ASSERT_TRUE(MoveToTrash((second / "book.dat").string()));
  EXPECT_EQ(ReadAll(HomeTrash() / "info/book.dat.trashinfo"),
            "[Trash Info]\nPath=/elsewhere/book.dat\n");
  EXPECT_EQ(TrashedName(HomeTrash(), Data(), first / "book.dat"), "book.dat.2");
  EXPECT_EQ(TrashedName(HomeTrash(), Data(), second / "book.dat"), "book.dat.3");

  EXPECT_TRUE(Restore(HomeTrash(), Data(), second / "book.dat"));
  EXPECT_TRUE(Restore(HomeTrash(), Data(), first / "book.dat"));
  EXPECT_EQ(ReadAll(first / "book.dat"), "first");
  EXPECT_EQ(ReadAll(second / "book.dat"), "second");
}

TEST_F(TrashTest, WhatCannotGoToTheTrashStaysAndLeavesNoRecord) {
  EXPECT_FALSE(MoveToTrash((Home() / "missing.dat").string()));

  // A home trash that cannot be made: a file stands where its folder would be.
  WriteAll(HomeTrash(), "not a folder");
  WriteAll(Home() / "book.dat", "contacts");
  EXPECT_FALSE(MoveToTrash((Home() / "book.dat").string()));
  EXPECT_EQ(ReadAll(Home() / "book.dat"), "contacts");
  EXPECT_EQ(ReadAll(HomeTrash()), "not a folder");
}

TEST_F(TrashTest, ATopFolderTrashIsTheSharedOneOnlyWhenItIsStickyAndNeverALink) {
  const std::string uid = std::to_string(::getuid());
  enum TShared { None, Sticky, NotSticky, LinkToSticky };
  struct {
    const char* name;
    TShared shared;
    bool ownIsLink;
    std::string expected;  // below the top folder; empty: none can be used
  } cases[] = {{"no shared trash", None, false, ".Trash-" + uid + "/"},
               {"a sticky shared trash", Sticky, false, ".Trash/" + uid + "/"},
               {"a shared trash without the sticky bit", NotSticky, false, ".Trash-" + uid + "/"},
               {"a link to a sticky folder", LinkToSticky, false, ".Trash-" + uid + "/"},
               {"a planted link as the user's trash", None, true, ""}};
  for (const auto& c : cases) {
    const fs::path top = session.Root / c.name;
    fs::create_directories(top);
    const fs::path sticky = c.shared == LinkToSticky ? session.Root / "sticky" : top / ".Trash";
    if (c.shared != None) {
      fs::create_directories(sticky);
      ::chmod(sticky.c_str(), c.shared == NotSticky ? 0777 : 01777);
    }
    if (c.shared == LinkToSticky) fs::create_directory_symlink(sticky, top / ".Trash");
    if (c.ownIsLink) fs::create_directory_symlink(session.Root, top / (".Trash-" + uid));

    const std::string trash = TopFolderTrash(top.string());
    EXPECT_EQ(trash, c.expected.empty() ? "" : top.string() + "/" + c.expected) << c.name;
    if (trash.empty()) continue;
    const auto status = fs::symlink_status(fs::path(trash).parent_path());
    EXPECT_EQ(status.type(), fs::file_type::directory) << c.name;
    EXPECT_EQ(status.permissions(), fs::perms::owner_all) << c.name;
  }
}

TEST_F(TrashTest, AnItemOnAnotherFileSystemGoesToThatFileSystemsTrashWithARelativePath) {
  // Memory-backed, so a file system of its own wherever the session's folder lies.
  const fs::path top = "/dev/shm";
  struct stat home {}, other {};
  if (::stat(session.Root.c_str(), &home) != 0 || ::stat(top.c_str(), &other) != 0 ||
      home.st_dev == other.st_dev || ::access(top.c_str(), W_OK) != 0)
    GTEST_SKIP() << top << " is not a writable file system apart from " << session.Root;
  std::optional<TTempFolder> scratchFolder(std::in_place, "vmk-trash", top);
  const fs::path scratch = scratchFolder->Path();
  const fs::path item = scratch / kAwkwardFolder / "book.dat";
  WriteAll(item, "contacts");
  const std::string trash = TopFolderTrash(top.string());
  ASSERT_FALSE(trash.empty());

  const bool moved = MoveToTrash(item.string());
  const std::string name = TrashedName(trash, top, item);
  std::string record;
  if (!name.empty()) record = ReadAll(fs::path(trash) / "info" / (name + ".trashinfo"));
  const bool restored = Restore(trash, top, item);
  const std::string content = ReadAll(item);
  // The restore took the entry out of the trash. The trash folders stay, as a file manager
  // leaves them: another run beside this one may be using them.
  scratchFolder.reset();

  EXPECT_TRUE(moved);
  EXPECT_FALSE(fs::exists(HomeTrash() / "files/book.dat")) << "nothing is copied home";
  EXPECT_EQ(record, "[Trash Info]\nPath=" + scratch.filename().string() + "/" + kAwkwardEscaped +
                        "/book.dat\nDeletionDate=2024-03-05T07:08:09\n");
  EXPECT_TRUE(restored);
  EXPECT_EQ(content, "contacts");
}

}  // namespace
