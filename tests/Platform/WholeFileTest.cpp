// Whole files read in pieces and replaced on commit: what a full disk, a signal and an abandoned
// write leave behind, and the errno values the callers word their messages from.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Platform/InputFile.h"
#include "Platform/ReplacementFile.h"
#include "tests/Platform/InterruptingSignal.h"
#include "tests/UserSession.h"
#include "tests/bkSource/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

class WholeFileTest : public ::testing::Test {
protected:
  std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TUserSession session;
  const fs::path folder = session.Root / "home";
  const fs::path target = folder / "out.txt";
};

}  // namespace

TEST_F(WholeFileTest, FilesThatCannotBeReadTellWhy) {
  const TInputFile missing((folder / "missing").string());
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Error(), ENOENT);

  TInputFile folderInput(folder.string());  // opens, and fails at its first read
  ASSERT_TRUE(folderInput.IsOpen());
  char buffer[16];
  EXPECT_EQ(folderInput.Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(folderInput.Error(), EISDIR);
}

TEST_F(WholeFileTest, AReadInterruptedByASignalGoesOn) {
  const fs::path fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const TInterruptingSignal signal;
  const pthread_t reader = ::pthread_self();
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);  // opens once the reader has
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    signal.Send(reader);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out << "late" << std::flush;
  });
  TInputFile file(fifo.string());
  char buffer[16];
  const std::int64_t count = file.Read(buffer, sizeof buffer);
  writer.join();

  EXPECT_TRUE(TInterruptingSignal::Arrived());
  ASSERT_EQ(count, 4) << "errno " << file.Error();
  EXPECT_EQ(std::string(buffer, 4), "late");
}

TEST_F(WholeFileTest, TheTargetChangesOnlyOnCommitAndKeepsItsMode) {
  std::ofstream(target) << "older";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  {
    TReplacementFile file(target.string());
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.TakeTargetMode());
    ASSERT_TRUE(file.Write("newer", 5));
    EXPECT_EQ(Contents(target), "older");
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(Contents(target), "newer");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});

  { TReplacementFile abandoned(target.string()); }
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(Contents(target), "newer");
}

// The first write on a full disk moves only part of the bytes; the loop must go on and report
// the failure of the next one, not the short count as done.
TEST_F(WholeFileTest, AShortWriteOnAFullDiskFailsAndLeavesTheOlderFile) {
  std::ofstream(target) << "older";
  const std::string bytes(100, 'x');
  {
    TReplacementFile file(target.string());
    ASSERT_TRUE(file.IsOpen());
    const TFileSizeLimit full(10);
    EXPECT_FALSE(file.Write(bytes.data(), bytes.size()));
    EXPECT_EQ(file.Error(), EFBIG);
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Contents(target), "older");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(WholeFileTest, AFileInAMissingFolderCannotBeMade) {
  const TReplacementFile file((folder / "no folder" / "out.txt").string());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Error(), ENOENT);
}

TEST_F(WholeFileTest, ReadOnlyFiles) {
  EXPECT_FALSE(IsReadOnlyFile(target.string()));  // missing: it may be made
  std::ofstream(target) << "x";
  EXPECT_FALSE(IsReadOnlyFile(target.string()));
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_TRUE(IsReadOnlyFile(target.string()));  // also for the superuser
}
