// Where bookctl finds its book: an installed copy (its prefix holds the AppStream metadata)
// uses the XDG folders, any other copy the folder it lies in; whether that folder can be
// written decides nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

namespace fs = std::filesystem;

namespace {

struct TLayoutCase {
  const char* Name;
  bool Installed;     // the prefix holds share/metainfo/<ID>.metainfo.xml
  bool ReadOnlyBin;   // the executable's folder has no write bits
};

// ctest names the case by this.
void PrintTo(const TLayoutCase& layout, std::ostream* out) { *out << layout.Name; }

class DataLocationTest : public ::testing::TestWithParam<TLayoutCase> {
protected:
  DataLocationTest() {
    std::random_device random;
    root = fs::temp_directory_path() / ("vellumark-location-" + std::to_string(random()));
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "home");
  }
  ~DataLocationTest() override {
    fs::permissions(root / "prefix" / "bin", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }

  // A copy of the built bookctl in <prefix>/bin, laid out as the case says.
  fs::path LayCopy(const TLayoutCase& layout) {
    const fs::path bin = root / "prefix" / "bin";
    fs::copy_file(BOOKCTL_PATH, bin / "bookctl");
    if (layout.Installed) {
      fs::create_directories(root / "prefix" / "share" / "metainfo");
      std::ofstream(root / "prefix" / "share" / "metainfo" / (std::string(APP_ID) + ".metainfo.xml"))
          << "<component/>\n";
    }
    if (layout.ReadOnlyBin) fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
    return bin / "bookctl";
  }

  // Runs the copy as a user whose home and XDG folders lie under root; returns its exit status.
  int Run(const fs::path& program, const std::string& arguments) {
    const std::string home = (root / "home").string();
    const std::string command = "HOME=" + home + " XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" +
                                home + "/config " + program.string() + " " + arguments +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root;
};

TEST_P(DataLocationTest, BookFollowsWhereTheProgramLies) {
  const TLayoutCase layout = GetParam();
  const fs::path program = LayCopy(layout);
  const fs::path xdgData = root / "home" / "data" / "vellumark";
  const fs::path xdgConfig = root / "home" / "config" / "vellumark";
  const bool canWriteBin = access(program.parent_path().c_str(), W_OK) == 0;  // root always can

  const int status = Run(program, "add Ann 1 2 3 '' ''");

  if (layout.Installed) {
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(xdgData / "book.dat"));
    EXPECT_TRUE(fs::is_directory(xdgConfig)) << "the settings folder is made on first start";
    EXPECT_FALSE(fs::exists(program.parent_path() / "book.dat"));
    // A second run finds the same book.
    EXPECT_EQ(Run(program, "find name Ann"), 0);
  } else {
    EXPECT_FALSE(fs::exists(root / "home" / "data")) << "a copy of its own never uses the XDG folders";
    EXPECT_EQ(fs::exists(program.parent_path() / "book.dat"), canWriteBin);
    EXPECT_EQ(status == 0, canWriteBin);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataLocationTest,
                         ::testing::Values(TLayoutCase{"InstalledReadOnly", true, true},
                                           TLayoutCase{"InstalledWritable", true, false},
                                           TLayoutCase{"OwnFolderWritable", false, false},
                                           TLayoutCase{"OwnFolderReadOnly", false, true}),
                         [](const auto& layoutCase) { return std::string(layoutCase.param.Name); });

}  // namespace
