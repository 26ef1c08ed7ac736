#include "Platform/DataFolders.h"

#include <filesystem>

#include "Platform/ApplicationId.h"
#include "Platform/ProgramPaths.h"
#include "Platform/UserFolders.h"

namespace {

// The folder the installed program's data lives in under each XDG base folder.
constexpr const char* kXdgSubfolder = "vellumark/";

}  // namespace

bool IsInstalledProgramFolder(const std::string& executableFolder) {
  // "<prefix>/bin/" → "<prefix>"; the folder ends in "/", so its path's parent is the folder.
  const std::filesystem::path prefix = std::filesystem::path(executableFolder).parent_path().parent_path();
  const std::filesystem::path metadata =
      prefix / "share" / "metainfo" / (std::string(ApplicationId()) + ".metainfo.xml");
  std::error_code error;
  return std::filesystem::is_regular_file(metadata, error);
}

TDataFolders DataFoldersOf(const std::string& executableFolder) {
  if (!IsInstalledProgramFolder(executableFolder)) return {executableFolder, executableFolder};
  return {UserDataFolder() + kXdgSubfolder, UserConfigFolder() + kXdgSubfolder};
}

TDataFolders ProgramDataFolders() { return DataFoldersOf(ExecutableFolder()); }

bool CreateDataFolders(const TDataFolders& folders) {
  bool created = true;
  for (const std::string& folder : {folders.Data, folders.Config}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) created = false;
  }
  return created;
}
