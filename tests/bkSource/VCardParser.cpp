/*
 * Runs the vCard parser script on a file through a shell pipe and returns what it printed,
 * prefixed with "parser failed: " when it exits nonzero.
 */
#include "tests/bkSource/VCardParser.h"

#include <array>
#include <cstdio>

// Debian's own interpreter, which python3-vobject is installed for.
std::string ParsedByVobject(const std::string& path) {
  // The 2>&1 sends the parser's error messages into the same pipe, so a refusal's explanation is
  // returned too.
  const std::string command = "/usr/bin/python3 " VCARD_PARSER " '" + path + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string output;
  std::array<char, 4096> chunk{};
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
    output.append(chunk.data(), n);
  const int status = ::pclose(pipe);
  return status == 0 ? output : "parser failed: " + output;
}
