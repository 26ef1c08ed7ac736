// Where the per-user objects live: the session's runtime folder only when no other user can
// reach it, the private fallback folder otherwise.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/UserObjects.h"
#include "tests/UserSession.h"

namespace fs = std::filesystem;

namespace {

class RuntimeFolder : public ::testing::Test {
protected:
  // A folder of the session's own, set as XDG_RUNTIME_DIR with the given mode.
  std::string RuntimeFolderWithMode(const std::string& name, fs::perms mode) {
    const fs::path folder = session.Root / name;
    fs::create_directory(folder);
    fs::permissions(folder, mode);
    session.Set("XDG_RUNTIME_DIR", folder.string());
    return folder.string();
  }

  TUserSession session;  // its runtime folder is private
  const std::string fallback = "/tmp/vellumark-" + std::to_string(::getuid()) + "/";
};

}  // namespace

TEST_F(RuntimeFolder, PrivateRuntimeFolderIsUsed) {
  EXPECT_EQ(UserRuntimeFolder(), (session.Root / "run").string() + "/");
}

TEST_F(RuntimeFolder, RuntimeFolderThatOthersCanReachGivesWayToThePrivateFallback) {
  using fs::perms;
  const struct {
    const char* name;
    perms mode;
  } modes[] = {
      {"world-writable", perms::all},
      {"world-writable with the sticky bit, like /tmp", perms::all | perms::sticky_bit},
      {"writable by the group", perms::owner_all | perms::group_all},
      {"open to others for reading", perms::owner_all | perms::others_read | perms::others_exec},
  };
  for (const auto& m : modes) {
    RuntimeFolderWithMode("shared", m.mode);
    EXPECT_EQ(UserRuntimeFolder(), fallback) << m.name;
  }

  const fs::path link = session.Root / "link";
  fs::create_directory_symlink(session.Root / "run", link);  // a link, though to a private folder
  const fs::path file = session.Root / "file";
  std::ofstream(file) << "";
  for (const std::string& runtime : {link.string(), file.string(), std::string("relative/run"),
                                    (session.Root / "missing").string(), std::string()}) {
    session.Set("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(UserRuntimeFolder(), fallback) << "XDG_RUNTIME_DIR=" << runtime;
  }
}

TEST_F(RuntimeFolder, RuntimeFolderOwnedBySomeoneElseIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
  const std::string folder = RuntimeFolderWithMode("theirs", fs::perms::owner_all);
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(UserRuntimeFolder(), fallback);
}

TEST_F(RuntimeFolder, LockTakenFirstInASharedRuntimeFolderDoesNotKeepUsOut) {
  const std::string shared = RuntimeFolderWithMode("shared", fs::perms::all);
  const std::string name = "RuntimeFolderTest" + std::to_string(::getpid());
  // Another user's process got there first and holds the lock file under our name.
  const int squatter = ::open((shared + "/" + name + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(squatter, 0);
  ASSERT_EQ(::flock(squatter, LOCK_EX | LOCK_NB), 0);

  auto lock = TNamedLock::TryAcquire(name);
  EXPECT_NE(lock, nullptr);
  EXPECT_TRUE(fs::exists(fallback + name + ".lock"));
  lock.reset();
  ::close(squatter);
  fs::remove(fallback + name + ".lock");
}
