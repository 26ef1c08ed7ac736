/*
 * Reads the running program's path from the /proc/self/exe link, derives its folder with a
 * trailing slash, and resolves other paths without requiring them to exist.
 */
#include "Platform/ProgramPaths.h"

#include <filesystem>

std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.string();
}

std::string ExecutableFolder() {
  const std::string executable = ExecutablePath();
  // When the link cannot be read, the current folder stands in.
  if (executable.empty()) return "./";
  return std::filesystem::path(executable).parent_path().string() + "/";
}

std::string ResolvedProgramPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path : resolved.string();
}
