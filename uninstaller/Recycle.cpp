#include "uninstaller/Recycle.h"

#include <filesystem>
#include <system_error>

#include "Platform/Trash.h"

namespace Uninst {

namespace {

bool MoveToTrashAs(const std::string& path, bool folder) {
  // A link is taken as itself, never as what it points to.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::exists(status)) return true;  // nothing there
  if (std::filesystem::is_directory(status) != folder) return false;
  return MoveToTrash(path);
}

}  // namespace

bool RecycleFile(const std::string& path) { return MoveToTrashAs(path, false); }
bool RecycleDir(const std::string& path) { return MoveToTrashAs(path, true); }

}  // namespace Uninst
