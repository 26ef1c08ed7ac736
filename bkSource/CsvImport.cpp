#include "bkSource/CsvImport.h"

#include "bkSource/CsvFormat.h"

namespace {

// Blanks and control characters only, or nothing.
bool IsBlank(const std::string& line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

}  // namespace

TCsvImportCounts ImportCsvLines(TCsvReader& reader, const TCsvImportSteps& steps) {
  TCsvImportCounts counts;
  TCsvLine line;
  while (reader.Next(line)) {
    if (line.Readable && (IsCsvHeader(line.Text) || IsBlank(line.Text))) continue;
    if (line.Readable && steps.Add(CsvSplitLine(line.Text))) {
      ++counts.Added;
    } else if (steps.Refused(line)) {
      ++counts.Missed;
    } else {
      counts.Interrupted = true;
      break;
    }
  }
  return counts;
}
