// The POSIX file layer the engine writes through, seen from its interface only: a file open in
// one handle is refused to every other, in this process and in another, until the holder lets
// go or dies; a write or read that the system splits or interrupts still moves every byte, and
// one that a full disk cuts short is never reported as done.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Platform/PosixFileSystem.h"
#include "tests/Platform/InterruptingSignal.h"
#include "tests/UserSession.h"
#include "tests/bkSource/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> kContent = {'b', 'o', 'o', 'k'};

class ExclusiveFileTest : public ::testing::Test {
protected:
  std::string Contents() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A child process that holds the file open until it is killed.
  pid_t HolderProcess() {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      auto handle = TPosixFileSystem().OpenExclusive(path);
      const char answer = handle ? 'y' : 'n';
      [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y') << "the child could not open the file";
    return child;
  }

  TUserSession session;
  const std::string path = (session.Root / "home" / "book.dat").string();
  TPosixFileSystem files;
};

}  // namespace

TEST_F(ExclusiveFileTest, ASecondOpenInThisProcessIsRefusedUntilTheFirstIsClosed) {
  auto first = files.CreateExclusive(path, false, kContent);
  ASSERT_TRUE(first);
  EXPECT_FALSE(files.OpenExclusive(path));
  EXPECT_FALSE(files.CreateExclusive(path, true, {}));  // overwriting asks for the lock first
  EXPECT_FALSE(files.CreateExclusive(path, false, {}));  // and creating finds the name taken
  EXPECT_EQ(Contents(), "book");
  first.reset();
  EXPECT_TRUE(files.OpenExclusive(path));
}

TEST_F(ExclusiveFileTest, AFileOpenInAnotherProcessIsRefusedUntilThatProcessDies) {
  ASSERT_TRUE(files.CreateExclusive(path, false, kContent));
  const pid_t holder = HolderProcess();
  EXPECT_FALSE(files.OpenExclusive(path));
  EXPECT_FALSE(files.CreateExclusive(path, true, {}));
  EXPECT_EQ(Contents(), "book");  // the refused overwrite left the holder's file alone

  ::kill(holder, SIGKILL);  // no chance to clean up: the kernel drops the lock
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(files.OpenExclusive(path));
}

TEST_F(ExclusiveFileTest, AWriteCutShortByAFullDiskIsNotReportedAsDone) {
  auto handle = files.CreateExclusive(path, false, {});
  ASSERT_TRUE(handle);
  const std::string bytes(100, 'x');
  std::int64_t moved = 0;
  {
    const TFileSizeLimit full(10);
    moved = handle->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  EXPECT_LT(moved, 100);
  if (moved >= 0) {
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), moved);
  }

  // A new file that cannot be written whole never appears under its name.
  const std::string other = (session.Root / "home" / "other.dat").string();
  {
    const TFileSizeLimit full(2);
    EXPECT_FALSE(files.CreateExclusive(other, false, kContent));
  }
  EXPECT_FALSE(fs::exists(other));
  EXPECT_EQ(std::distance(fs::directory_iterator(session.Root / "home"), fs::directory_iterator()), 1);
}

// A pipe moves at most its capacity at a time, and a signal during a blocked transfer makes the
// system return early: a short count or EINTR, which the layer must both carry on from.
TEST_F(ExclusiveFileTest, InterruptedAndPartialTransfersMoveEveryByte) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto handle = files.OpenExclusive(path);  // read-write: a pipe that never meets its end
  ASSERT_TRUE(handle);
  const TInterruptingSignal signal;
  const pthread_t caller = ::pthread_self();

  std::string bytes(256 << 10, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  std::string drained;
  std::thread reader([&] {
    std::ifstream in(path, std::ios::binary);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    signal.Send(caller);  // the write is blocked on a full pipe by now
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<char> buffer(bytes.size());
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    drained.assign(buffer.data(), static_cast<std::size_t>(in.gcount()));
  });
  const std::int64_t written = handle->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  reader.join();
  EXPECT_TRUE(TInterruptingSignal::Arrived());
  EXPECT_EQ(written, static_cast<std::int64_t>(bytes.size()));
  EXPECT_TRUE(drained == bytes) << drained.size() << " bytes came through";

  TInterruptingSignal::Arrived() = false;
  std::thread writer([&] {
    std::ofstream out(path, std::ios::binary);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    signal.Send(caller);  // the read is blocked on an empty pipe by now
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out << "bo" << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out << "ok" << std::flush;
  });
  char buffer[4] = {};
  const std::int64_t read = handle->Read(buffer, sizeof buffer);
  writer.join();
  EXPECT_TRUE(TInterruptingSignal::Arrived());
  EXPECT_EQ(read, 4);
  EXPECT_EQ(std::string(buffer, 4), "book");
}

// Readers of a copy share it with each other but never with a writer, in either order.
TEST_F(ExclusiveFileTest, SharedReadersExcludeAWriterAndAWriterExcludesThem) {
  auto writer = files.CreateExclusive(path, false, kContent);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(files.OpenShared(path));
  writer.reset();
  auto first = files.OpenShared(path);
  auto second = files.OpenShared(path);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_FALSE(files.OpenExclusive(path));
  char byte = 0;
  EXPECT_EQ(first->Read(&byte, 1), 1);
  EXPECT_EQ(first->Write("x", 1), -1);  // read-only
  EXPECT_FALSE(files.OpenShared(path + ".missing"));
}

// The folder lists its files only (no folders), and a removed file is gone, also for a second
// removal.
TEST_F(ExclusiveFileTest, AFolderListsItsFilesAndARemovedFileIsGone) {
  const std::string folder = fs::path(path).parent_path().string();
  const std::string other = folder + "/copy.dat";
  std::ofstream(other, std::ios::binary) << "copy";
  ASSERT_TRUE(files.CreateExclusive(path, false, kContent));
  fs::create_directory(folder + "/sub");
  std::vector<std::string> names = files.ListFolder(folder);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"book.dat", "copy.dat"}));
  EXPECT_TRUE(files.RemoveFile(other));
  EXPECT_TRUE(files.RemoveFile(other));  // already gone counts as removed
  EXPECT_FALSE(files.FileExists(other));
  EXPECT_EQ(files.ListFolder(folder), std::vector<std::string>{"book.dat"});
  EXPECT_TRUE(files.ListFolder(folder + "/missing").empty());
}
