// The settings store on oversized files, against the bare work on the same bytes:
//   SettingsBench [--sizes=1,10] [--rounds=7] [--dir=/var/tmp]
// For each size (megabytes) it writes a book.cfg whose one large section holds keys enough for
// that size, then, in alternating rounds, times
// - reading: the store opened over the file and one key read, against reading the same bytes
//   into memory and splitting them into lines;
// - one change: one value set, which rewrites the whole file (new file, flush, rename), against
//   writing the same bytes to a new file, flushing it and renaming it over the old one.
// The store is linear when both ratios stay the same from one size to the next.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "LocalDb/UCodePage1251.h"
#include "Tools/CfgFile/BaseOptions.h"
#include "Tools/CfgFile/CfgParams.h"
#include "bench/BenchFolder.h"
#include "bench/BenchReport.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with(name + "=")) return argument.substr(name.size() + 1);
  }
  return fallback;
}

std::vector<int> Sizes(const std::string& list) {
  std::vector<int> sizes;
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) sizes.push_back(std::atoi(item.c_str()));
  return sizes;
}

double Microseconds(Clock::time_point from) {
  return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

struct TSettingsFile {
  fs::path Path;
  int Keys = 0;
  std::string LastKey;
};

// The program's own sections, then one section of numbered Latin and Cyrillic keys with
// Cyrillic values, in code page 1251, up to the given size.
TSettingsFile WriteSettingsFile(const fs::path& path, std::size_t bytes) {
  TSettingsFile file{path, 0, ""};
  std::string text = "[Language]\r\nProgLang=UKR\r\n\r\n[Grid]\r\nNameWidth=00000082\r\n\r\n[Big]\r\n";
  while (text.size() < bytes) {
    file.LastKey = (file.Keys % 2 == 0 ? "Key" : "Ключ") + std::to_string(file.Keys);
    text += Utf8ToCp1251(file.LastKey + "=Значення " + std::to_string(file.Keys) + "\r\n");
    ++file.Keys;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return file;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double BaselineRead(const fs::path& path) {
  const auto start = Clock::now();
  const std::string bytes = ReadBytes(path);
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', from), bytes.size());
    lines.emplace_back(bytes.data() + from, end - from);
    from = end + 1;
  }
  const double time = Microseconds(start);
  if (lines.empty()) std::fprintf(stderr, "no lines in %s\n", path.c_str());
  return time;
}

double StoreRead(const TSettingsFile& file) {
  const auto start = Clock::now();
  TCfgOptions store(file.Path.string());
  const std::string value = TStringParam(&store, file.LastKey, "Big").Value();
  const double time = Microseconds(start);
  if (value.empty()) std::fprintf(stderr, "%s not found\n", file.LastKey.c_str());
  return time;
}

// The rewrite's bare work: the same bytes into a new file beside it, flushed, renamed over it.
double BaselineRewrite(const fs::path& path) {
  const std::string bytes = ReadBytes(path);
  const std::string temporary = path.string() + ".bare";
  const auto start = Clock::now();
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fdatasync(fd) == 0 && ::close(fd) == 0 &&
                  ::rename(temporary.c_str(), path.c_str()) == 0;
  const double time = Microseconds(start);
  if (!ok) std::fprintf(stderr, "bare rewrite of %s failed\n", path.c_str());
  return time;
}

// The store is opened before the clock starts: only the change and its rewrite are timed.
double StoreChange(const TSettingsFile& file, int round) {
  TCfgOptions store(file.Path.string());
  TStringParam param(&store, file.LastKey, "Big");
  const auto start = Clock::now();
  param.SetValue("Значення " + std::to_string(round));
  return Microseconds(start);
}

struct TTimes {
  std::vector<double> BaselineRead, StoreRead, BaselineRewrite, StoreChange;
};

void PrintRow(const TSettingsFile& file, const TTimes& times) {
  const double baseRead = Median(times.BaselineRead), read = Median(times.StoreRead);
  const double baseWrite = Median(times.BaselineRewrite), change = Median(times.StoreChange);
  std::printf("| %.1f MB | %d | %s | %s | %.2f | %s | %s | %.2f |\n",
              static_cast<double>(fs::file_size(file.Path)) / 1e6, file.Keys,
              FormatMicroseconds(read).c_str(), FormatMicroseconds(baseRead).c_str(),
              read / baseRead, FormatMicroseconds(change).c_str(),
              FormatMicroseconds(baseWrite).c_str(), change / baseWrite);
}

}  // namespace

int main(int argc, char** argv) {
  const TBenchFolder folder(Option(argc, argv, "--dir", fs::temp_directory_path().string()),
                            "settingsbench");
  WarnIfInMemory(folder.Path());
  const int rounds = std::atoi(Option(argc, argv, "--rounds", "7").c_str());
  std::printf("| size | keys | read | baseline read | read / baseline | change + rewrite | "
              "baseline rewrite | change / baseline |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const int megabytes : Sizes(Option(argc, argv, "--sizes", "1,10"))) {
    const TSettingsFile file = WriteSettingsFile(
        folder.Path() / ("book-" + std::to_string(megabytes) + ".cfg"),
        static_cast<std::size_t>(megabytes) * 1000 * 1000);
    TTimes times;
    for (int round = 0; round < rounds; ++round) {
      times.BaselineRead.push_back(BaselineRead(file.Path));
      times.StoreRead.push_back(StoreRead(file));
      times.BaselineRewrite.push_back(BaselineRewrite(file.Path));
      times.StoreChange.push_back(StoreChange(file, round));
    }
    PrintRow(file, times);
  }
  return 0;
}
