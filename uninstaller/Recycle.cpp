#include "uninstaller/Recycle.h"

#include <sys/stat.h>

#include "Platform/Trash.h"

namespace {

bool MoveToTrashAs(const std::string& path, bool folder) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return true;  // nothing there
  if (S_ISDIR(status.st_mode) != folder) return false;
  return MoveToTrash(path);
}

}  // namespace

bool RecycleFile(const std::string& path) { return MoveToTrashAs(path, false); }
bool RecycleDir(const std::string& path) { return MoveToTrashAs(path, true); }
