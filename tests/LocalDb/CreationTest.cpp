// Making a new book while others try to open or make it too: at no moment can another opener
// find the file empty or half written, of several creators exactly one makes the file and the
// others open it, and no temporary file is left behind. The file layer's step seam holds one
// creation at each of its steps in turn while a rival opens; real processes race with a delay
// injected at every step.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "LocalDb/UErrors.h"
#include "Platform/PosixFileSystem.h"
#include "tests/LocalDb/EngineFixture.h"

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(Creation, ARivalAtAnyStepFindsNoFileOrOneThatIsHeld) {
  struct TCase {
    TCreationStep step;
    bool placed;  // whether the file has its name yet
  };
  const TCase cases[] = {
      {TCreationStep::TemporaryMade, false}, {TCreationStep::ContentWritten, false},
      {TCreationStep::ContentFlushed, false}, {TCreationStep::Locked, false},
      {TCreationStep::Placed, true},           {TCreationStep::FolderFlushed, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    TTempFolder folder;
    const std::string path = folder.File("book.dat");
    bool raced = false;
    std::string rivalOpens;
    std::string rivalCreates;
    TPosixFileSystem fileSystem([&](TCreationStep reached) {
      if (reached != c.step || raced) return;
      raced = true;  // the rival's own creation runs through here too
      ContactTable rival(path, fileSystem);
      rivalOpens = FailureOf([&] { rival.Open(false); });
      rivalCreates = FailureOf([&] {
        rival.Open(true);
        rival.Add("Rival");
      });
    });
    ContactTable contact(path, fileSystem);
    ASSERT_NO_THROW(contact.Open(true));
    ASSERT_TRUE(raced);
    if (c.placed) {
      EXPECT_EQ(rivalOpens, "Ошибка открытия файла");
      EXPECT_EQ(rivalCreates, "Ошибка открытия файла");
      EXPECT_EQ(contact.Names(), std::vector<std::string>{});
    } else {
      // The rival made the book first; the creator that lost opens the winner's file.
      EXPECT_EQ(rivalOpens, "Файл не найден");
      EXPECT_EQ(rivalCreates, "(no failure)");
      EXPECT_EQ(contact.Names(), std::vector<std::string>{"Rival"});
    }
    contact.table.CloseTable();
    EXPECT_EQ(FolderEntries(folder.File("")), std::vector<std::string>{"book.dat"});
  }
}

// A child: waits for the start, adds its contact to the book (made if missing), and says how it
// went in its exit status: 0 added, 3 the book was held by another, 4 any other failure.
[[noreturn]] void AddWithDelays(const std::string& path, int startFd, int child, unsigned seed) {
  std::mt19937 random(seed);
  TPosixFileSystem fileSystem([&](TCreationStep) {
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
  });
  char byte;
  [[maybe_unused]] const auto started = read(startFd, &byte, 1);
  try {
    ContactTable contact(path, fileSystem);
    contact.Open(true);
    contact.Add("Child " + std::to_string(child));
    contact.table.CloseTable();
  } catch (const EGeneral& error) {
    _exit(std::strcmp(error.what(), "Ошибка открытия файла") == 0 ? 3 : 4);
  } catch (...) {
    _exit(4);
  }
  _exit(0);
}

TEST(Creation, RacingProcessesLeaveOneWholeBookWithEveryAddThatSucceeded) {
  constexpr int kRounds = 25;
  constexpr int kChildren = 4;
  std::mt19937 random(909);
  int refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TTempFolder folder;
    const std::string path = folder.File("book.dat");
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kChildren; ++i) {
      const unsigned seed = static_cast<unsigned>(random());
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(start[1]);
        AddWithDelays(path, start[0], i, seed);
      }
      children.push_back(child);
    }
    close(start[0]);
    close(start[1]);  // all start at once
    std::vector<std::string> added;
    for (int i = 0; i < kChildren; ++i) {
      int status = 0;
      waitpid(children[static_cast<std::size_t>(i)], &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      EXPECT_TRUE(code == 0 || code == 3) << "child " << i << " ended with " << code;
      if (code == 0) added.push_back("Child " + std::to_string(i));
      refused += code == 3;
    }
    ContactTable contact(path);
    ASSERT_NO_THROW(contact.Open(false));
    contact.table.SetIndex(nullptr);
    std::vector<std::string> names = contact.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, added);
    contact.table.CloseTable();
    EXPECT_EQ(FolderEntries(folder.File("")), std::vector<std::string>{"book.dat"});
  }
  std::printf("%d of %d adds found the book held by another\n", refused, kRounds * kChildren);
}

}  // namespace
