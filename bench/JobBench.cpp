// The export and print jobs on large books, timed as the user meets them:
//   JobBench [--export=100000] [--print=10000] [--dir=/tmp]
// The export writes a generated book of --export contacts to CSV through the export job and
// sets it against writing the same lines in one plain buffered loop; the print lays out and
// writes --print contacts as a PDF report through the print manager's own path.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "LocalDb/UField.h"
#include "Tools/LocalDbInOut/Print.h"
#include "bench/BenchFolder.h"
#include "bench/ContactGenerator.h"
#include "bkSource/BookData.h"
#include "bkSource/EximRep.h"
#include "bkSource/TextIntface.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Elapsed time since from, in seconds as a double, on the steady clock, so changes to the wall
// clock during a run do not skew the timings.
double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// Returns the number after the first argument that starts with name and "=", so "--export=500"
// gives 500; when no argument matches it returns fallback, and a value that is not a number gives
// 0 through atoi.
int Argument(int argc, char** argv, const std::string& name, int fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with(name + "=")) return std::atoi(argument.c_str() + name.size() + 1);
  }
  return fallback;
}

std::string Folder(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // "--dir=" is six characters, so substr(6) keeps only the folder; with no such argument the
    // system's temporary folder is used.
    if (argument.starts_with("--dir=")) return argument.substr(6);
  }
  return fs::temp_directory_path().string();
}

// A book of count generated contacts in its own folder, open and in name order.
std::unique_ptr<TBook> OpenGeneratedBook(const fs::path& folder, int count) {
  fs::create_directories(folder);
  WriteContactFile((folder / "book.dat").string(), GenerateContacts(static_cast<std::size_t>(count), 7));
  auto book = std::make_unique<TBook>(folder.string() + "/");
  book->Open(false);
  return book;
}

std::vector<std::string> FileLines(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  // getline drops each newline, so it is added back to every line, including a last line that had
  // none; the plain loop then writes these same lines.
  for (std::string line; std::getline(file, line);) lines.push_back(line + "\n");
  return lines;
}

void TimeExport(const fs::path& folder, int count) {
  const std::unique_ptr<TBook> book = OpenGeneratedBook(folder / "export", count);
  const fs::path csv = folder / "export" / "out.csv";
  // Answers the job's file request with the CSV path, so no dialog waits for a user; any message
  // is reported on stderr and answered with 1.
  SetJobDialogs({[&](const TFileRequest&) { return std::optional<std::string>(csv.string()); },
                 [](const std::string& text, const std::string&, int, const std::string&,
                    const std::string&, const std::string&, const std::string&) {
                   std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
                   return 1;
                 }});
  const auto jobStart = Clock::now();
  {
    TCsvExport job(*book);
    job.Execute();
  }
  const double job = Seconds(jobStart);

  // The lines are read before the clock starts, so the baseline times only the writing.
  const std::vector<std::string> lines = FileLines(csv);
  const auto plainStart = Clock::now();
  {
    std::ofstream plain(folder / "export" / "plain.csv", std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) plain << line;
  }
  const double plain = Seconds(plainStart);
  // The ratio is job time over plain time: 2.0 s against 0.5 s prints 4.0; sizes are in decimal
  // megabytes (bytes / 1e6).
  std::printf("export %d contacts: %.3f s (%.1f MB); the same bytes in a plain loop: %.3f s; ratio %.1f\n",
              count, job, static_cast<double>(fs::file_size(csv)) / 1e6, plain, job / plain);
}

void TimePrint(const fs::path& folder, int count) {
  const std::unique_ptr<TBook> book = OpenGeneratedBook(folder / "print", count);
  // The print manager must exist before its output file and formats are set, and FreePrintManager
  // releases it once the page count has been read.
  CreatePrintManager();
  const fs::path pdf = folder / "print" / "list.pdf";
  PrintManager->SetOutputFile(pdf.string());
  PrintManager->PageNoFormat = CurrentTexts().PageNoFormat;
  PrintManager->DateFormat = CurrentFormat();
  const auto start = Clock::now();
  {
    TListReport job(*book);
    job.Execute();
  }
  const double seconds = Seconds(start);
  // The page count is read after the job has finished; 400 pages in 2 s gives 200 pages/s.
  const int pages = PrintManager->PageCount();
  std::printf("print %d contacts to PDF: %.3f s, %d pages, %.0f pages/s (%.1f MB)\n", count, seconds,
              pages, pages / seconds, static_cast<double>(fs::file_size(pdf)) / 1e6);
  FreePrintManager();
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps any QT_QPA_PLATFORM already set; otherwise Qt runs offscreen. It has
  // to be set before QApplication is created.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  // Field classes are registered before any book is opened and cleared only after both jobs have
  // run.
  RegisterEngineFieldClasses();
  SelectLanguage(2);
  const TBenchFolder folder(Folder(argc, argv), "jobbench");
  TimeExport(folder.Path(), Argument(argc, argv, "--export", 100000));
  TimePrint(folder.Path(), Argument(argc, argv, "--print", 10000));
  ClearFieldClassRegistry();
  return 0;
}
