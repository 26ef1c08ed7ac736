#pragma once
// The concrete jobs: the CSV export and import of the whole contact list, and the printed list.
//
// TCsvExport asks for a file name (proposed: today as yyyy-mm-dd, in the "Export" folder beside
// the program) and a format, CSV (code page 1251), CSV UTF-8, vCard 4.0 or vCard 3.0. A CSV file
// gets the header line of the current language and one line per contact (CsvWriter.h), a vCard
// file one card per contact (VCardWriter.h). Before a code page 1251 file of
// a book that holds letters the code page lacks, it names those contacts and offers UTF-8
// instead; declining writes nothing. A failure is reported with the file's path in a warning box;
// an older file of that name is then left as it was.
//
// TCsvImport asks for a file (from the "Import" folder) and adds one contact per line
// (CsvImport.h), in chunks that each reach the disk as one durable step. Header lines of any
// language and blank lines are skipped. A line the book refuses (a birthday that is not a date)
// or that cannot be read as it stands (CsvReader.h) is shown to the user, who continues without
// it or stops the import. An import that runs longer than half a second shows its progress
// (JobProgress.h), whose Stop stops it as well. A summary of what was added and missed closes
// the import; a file that cannot be opened, a folder too, is reported instead. Contacts added
// before a stop or a failure stay in the book: a failure of the file or of a write half-way is
// reported in the summary, with what was added, and with what was read but could not be
// written.
//
// TListReport prints the list on the default printer (Print.h): the first five columns of the
// CSV header as titles, one row per contact in the grid's order, and "Total: N". Any failure is
// reported as "Printing error", and the half-made report is dropped.

#include <memory>
#include <optional>
#include <string>

#include "bkSource/CsvImport.h"
#include "bkSource/CsvWriter.h"
#include "bkSource/InOut.h"

class TCsvExport : public TExport {
public:
  using TExport::TExport;
  void Execute() override;

protected:
  void WriteContact(const TContactTexts& contact) override;

private:
  // The encoding to write: the chosen one, UTF-8 where the user takes it instead of losing
  // letters, nothing where the user declines.
  std::optional<TCsvEncoding> ConfirmEncoding(TCsvEncoding chosen);
  void WriteCsv(const std::string& path, TCsvEncoding encoding);

  std::unique_ptr<TCsvWriter> file_;  // only while WriteCsv writes
};

class TCsvImport : public TImport {
public:
  using TImport::TImport;
  void Execute() override;

private:
  void ShowSummary(const TCsvImportCounts& counts, const std::string& path);
};

class TListReport : public TReport {
public:
  using TReport::TReport;
  void Execute() override;

protected:
  void WriteContact(const TContactTexts& contact) override;
};

// Offers a line that could not be imported: true to skip it and go on, false to stop.
bool AskSkipLine(const std::string& line);

// The line cut into pieces narrower than the message box's text label, each preceded by a line
// break, so that a long line shows whole in the box.
std::string WrapToMessageBox(const std::string& line);
// The path shortened with "..." inside it to the width of the message box's text label.
std::string PathForMessageBox(const std::string& path);
