/*
 * Finds the nearest existing ancestor of a path and asks a replaceable query for its free bytes.
 * The query lives in a function-local static, which SetFreeSpaceQuery overwrites.
 */
#include "installer/FreeSpace.h"

#include <filesystem>

namespace Setup {

namespace fs = std::filesystem;

namespace {

std::optional<std::uintmax_t> FileSystemFreeSpace(const std::string& folder) {
  // The bytes an unprivileged user may fill, as statvfs counts them.
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  if (error) return std::nullopt;
  return space.available;
}

TFreeSpaceQuery& Query() {
  static TFreeSpaceQuery query = FileSystemFreeSpace;
  return query;
}

}  // namespace

void SetFreeSpaceQuery(TFreeSpaceQuery query) {
  Query() = query ? std::move(query) : TFreeSpaceQuery(FileSystemFreeSpace);
}

TFreeSpace FreeSpaceFor(const std::string& path) {
  fs::path folder = fs::path(path).lexically_normal();
  std::error_code error;
  // Climbs until a folder exists; the root is its own parent, which stops the climb. "/opt/app/"
  // becomes "/opt/app" and then "/opt".
  while (!folder.empty() && !fs::is_directory(folder, error) && folder != folder.parent_path())
    folder = folder.parent_path();
  TFreeSpace space;
  // A relative path can climb to empty, which gives an empty Folder and no Bytes.
  if (folder.empty() || !fs::is_directory(folder, error)) return space;
  space.Folder = folder.string();
  space.Bytes = Query()(space.Folder);
  return space;
}

}  // namespace Setup
