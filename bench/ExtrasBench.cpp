// The kept extras of 100,000 imported contacts (book.extras), against the bare work on the same
// bytes:
//   ExtrasBench [--contacts=100000] [--rounds=7] [--dir=/var/tmp]
// Every contact holds four properties as a webmail export gives them (two e-mail addresses, an
// address, an organization). In alternating rounds it times
// - load: the store reading its file, every key live, against reading the same bytes into
//   memory and splitting them into lines;
// - save: the store writing its whole file durably (a new file, flushed, renamed over the old
//   one, the folder flushed), against writing the same bytes to a new file, flushing it,
//   renaming it over the old one and flushing the folder.
// Medians; the store's cost over the bare work is the ratio.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "LocalDb/UFileSystem.h"
#include "bench/BenchFolder.h"
#include "bench/BenchReport.h"
#include "bkSource/ContactExtras.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Argument(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string given = argv[i];
    if (given.starts_with(name + "=")) return given.substr(name.size() + 1);
  }
  return fallback;
}

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void Fill(TExtrasStore& store, int contacts) {
  for (int key = 1; key <= contacts; ++key) {
    const std::string n = std::to_string(key);
    TContactExtras extras;
    for (const std::string& line : {"EMAIL;TYPE=home:person" + n + "@example.org",
                                    "EMAIL;TYPE=work:p" + n + "@work.example.com",
                                    "ADR;TYPE=home:;;вул. Садова\\, " + n + ";Київ;;01001;Україна",
                                    "ORG:Компанія " + n + ";Відділ"})
      extras.Properties.push_back(VCardParseContentLine(line));
    store.Set(key, std::move(extras));
  }
}

double StoreLoad(TExtrasStore& store) {
  const auto start = Clock::now();
  store.Load([](std::int32_t) { return true; });
  return MicrosecondsSince(start);
}

double StoreSave(TExtrasStore& store) {
  const auto start = Clock::now();
  store.Save();
  return MicrosecondsSince(start);
}

double BareLoad(const fs::path& path) {
  const auto start = Clock::now();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', from), bytes.size());
    lines.emplace_back(bytes.data() + from, end - from);
    from = end + 1;
  }
  const double time = MicrosecondsSince(start);
  if (lines.empty()) std::fprintf(stderr, "no lines in %s\n", path.c_str());
  return time;
}

// The save's bare work on the bytes the store wrote.
double BareSave(const fs::path& path, const std::string& bytes) {
  const std::string incoming = path.string() + ".bare";
  const auto start = Clock::now();
  const int file = ::open(incoming.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool done =
      file >= 0 && folder >= 0 &&
      ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
      ::fdatasync(file) == 0 && ::rename(incoming.c_str(), path.c_str()) == 0 &&
      ::fsync(folder) == 0;
  const double time = MicrosecondsSince(start);
  if (file >= 0) ::close(file);
  if (folder >= 0) ::close(folder);
  if (!done) std::fprintf(stderr, "bare save of %s failed\n", path.c_str());
  return time;
}

}  // namespace

int main(int argc, char** argv) {
  const TBenchFolder folder(Argument(argc, argv, "--dir", fs::temp_directory_path().string()),
                            "extrasbench");
  WarnIfInMemory(folder.Path());
  const int contacts = std::atoi(Argument(argc, argv, "--contacts", "100000").c_str());
  const int rounds = std::atoi(Argument(argc, argv, "--rounds", "7").c_str());
  const fs::path path = folder.Path() / "book.extras";
  TExtrasStore store(DefaultFileSystem());
  store.SetPath(path.string());
  Fill(store, contacts);
  store.Save();
  const std::string bytes = store.Serialized();

  std::vector<double> load, bareLoad, save, bareSave;
  for (int round = 0; round < rounds; ++round) {
    load.push_back(StoreLoad(store));
    bareLoad.push_back(BareLoad(path));
    save.push_back(StoreSave(store));
    bareSave.push_back(BareSave(path, bytes));
  }
  std::printf(
      "| contacts | file | load | baseline: bare read and line split | load / baseline | "
      "save | baseline: bare durable rewrite | save / baseline |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::printf("| %d | %.1f MB | %s | %s | %.2f | %s | %s | %.2f |\n", contacts,
              static_cast<double>(bytes.size()) / 1e6, FormatMicroseconds(Median(load)).c_str(),
              FormatMicroseconds(Median(bareLoad)).c_str(), Median(load) / Median(bareLoad),
              FormatMicroseconds(Median(save)).c_str(),
              FormatMicroseconds(Median(bareSave)).c_str(), Median(save) / Median(bareSave));
  return store.Count() == static_cast<std::size_t>(contacts) ? 0 : 1;
}
