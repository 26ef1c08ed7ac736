/*
 * Runs the book's export, import and printed-list jobs and shows their messages in the program's
 * message box. Export asks for a file name and filter, then writes vCard for the last two filters
 * or CSV for the first two, checking first whether the names fit a non-UTF-8 encoding. Import
 * reads the chosen file through a progress dialog, asks at each bad line whether to go on, and
 * ends with a summary of the counts. The list report sends the column headings, a total, and then
 * one row per contact to PrintManager. Long lines and paths in messages are wrapped or shortened
 * to the width of the message box's text label.
 */
#include "bkSource/EximRep.h"

#include <filesystem>
#include <memory>

#include <QFontMetrics>
#include <QLabel>

#include "LocalDb/UErrors.h"
#include "Tools/LocalDbInOut/Print.h"
#include "Tools/Service/StringUtils.h"
#include "bkSource/BulkTexts.h"
#include "bkSource/ContactFile.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/JobProgress.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UnicodeTexts.h"
#include "bkSource/VCardTexts.h"
#include "bkSource/VCardWriter.h"

namespace {

// Message kinds as ShowMessage takes them: 48 goes with one button, 49 with two buttons, and 64
// only with a summary that has no failure or interruption.
constexpr int kWarningOneButton = 48;
constexpr int kWarningTwoButtons = 49;
constexpr int kInformation = 64;
const std::string kLineBreak = "\r\n";

// The message box's text label and the dialog's font, as a box would show them. The dialog is
// created for the measuring when none exists yet, and let go again unless the main window owns
// boxes for reuse.
template <typename TMeasure>
auto WithQueryLabel(TMeasure measure) {
  // A box created only for measuring is owned here, so it is destroyed when the function returns,
  // after measure has read its font and label width.
  std::unique_ptr<TFormMessageBox> made;
  TFormMessageBox* box = FormMessageBox();
  if (box == nullptr) {
    made = std::make_unique<TFormMessageBox>(MainWindow());
    box = made.get();
  }
  return measure(QFontMetrics(box->font()), box->LbQuery->width());
}

int ShowJobMessage(const std::string& text, const std::string& caption, int kind,
                   const std::string& firstCaption, const std::string& firstHint,
                   const std::string& secondCaption = {}, const std::string& secondHint = {}) {
  return JobDialogs().ShowMessage(text, caption, kind, firstCaption, firstHint, secondCaption,
                                  secondHint);
}

void ShowFileError(const std::string& message, const std::string& caption, const std::string& path) {
  ShowJobMessage(message + kLineBreak + PathForMessageBox(path), caption, kWarningOneButton, "OK",
                 CurrentTexts().ExportErrorHint);
}

// The extension of a filter's last pattern: "csv" of "Table file (*.csv)|*.csv".
std::string DefaultExtension(const std::string& filter) {
  // With several patterns, the result is everything after the last "*.", for example "txt" for
  // "*.csv;*.txt". A filter with no "*." gives "".
  const std::size_t dot = filter.rfind("*.");
  return dot == std::string::npos ? std::string() : filter.substr(dot + 2);
}

// The filters as one request's Filter: "description|pattern|description|pattern...".
std::string JoinedFilters(const std::vector<std::string>& filters) {
  std::string joined;
  // The "|" goes only between filters, so {"A|*.a", "B|*.b"} becomes "A|*.a|B|*.b", and an empty
  // list gives "".
  for (const std::string& filter : filters) joined += (joined.empty() ? "" : "|") + filter;
  return joined;
}

}  // namespace

std::string WrapToMessageBox(const std::string& line) {
  // Greedy wrapping: characters join the current piece while its width stays under the label's
  // width. Each finished piece is written after a CR LF, so the result always begins with a line
  // break and so starts on its own line after the message text.
  return WithQueryLabel([&](const QFontMetrics& metrics, int width) {
    QString wrapped;
    QString piece;
    const QString text = QString::fromStdString(line);
    for (qsizetype i = 0; i < text.size(); ++i) {
      // A character outside the basic plane is kept whole.
      const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString character = text.mid(i, length);
      // Together with the loop's ++i, this moves past both halves of a surrogate pair.
      i += length - 1;
      // An empty piece always takes the character, so a character wider than the label still gets
      // a line of its own and the loop cannot stall.
      if (piece.isEmpty() || metrics.horizontalAdvance(piece + character) < width) {
        piece += character;
        continue;
      }
      wrapped += QStringLiteral("\r\n") + piece;
      piece = character;
    }
    wrapped += QStringLiteral("\r\n") + piece;
    return wrapped.toStdString();
  });
}

std::string PathForMessageBox(const std::string& path) {
  return WithQueryLabel([&](const QFontMetrics& metrics, int width) {
    // The path is shortened with an ellipsis until it fits the label's width.
    return EllipsisPath(QString::fromStdString(path), metrics, width).toStdString();
  });
}

// True only for the first button (continue); stop or closing the box gives false.
bool AskSkipLine(const std::string& line) {
  const TTextRecord& texts = CurrentTexts();
  return ShowJobMessage(texts.ImportLineError + WrapToMessageBox(line), texts.ImportCaption,
                        kWarningTwoButtons, texts.ImportContinueCaption, texts.ImportContinueHint,
                        texts.ImportStopCaption, texts.ImportStopHint) == mrOk;
}

// ---- TCsvExport ----

std::optional<TCsvEncoding> TCsvExport::ConfirmEncoding(TCsvEncoding chosen) {
  // UTF-8 can write any name, so the check is needed only for the other encoding.
  if (chosen == TCsvEncoding::Utf8) return chosen;
  const std::vector<std::string> names = CsvUnwritableNames(book_);
  if (names.empty()) return chosen;
  const TUnicodeTexts& texts = CurrentOf(UnicodeTexts);
  const int answer =
      ShowJobMessage(ExportUnwritableMessage(names, texts.ExportOfferUtf8),
                     CurrentTexts().ExportTitle, kWarningTwoButtons, texts.ExportUtf8Caption,
                     texts.ExportUtf8Hint, texts.ExportCancelCaption, texts.ExportCancelHint);
  // Anything but the UTF-8 choice cancels the export, and nothing is written. Accepting switches
  // the export to UTF-8 rather than keeping the chosen encoding.
  if (answer != mrOk) return std::nullopt;
  return TCsvEncoding::Utf8;
}

void TCsvExport::Execute() {
  const TTextRecord& texts = CurrentTexts();
  const TVCardTexts& vCardTexts = CurrentOf(VCardTexts);
  // In the order of the dialog's filters.
  const std::vector<std::string> filters = {texts.ExportFilter,
                                            CurrentOf(UnicodeTexts).CsvUtf8Filter,
                                            vCardTexts.VCard4Filter, vCardTexts.VCard3Filter};
  TFileRequest request;
  int filter = 0;
  request.Save = true;
  request.Title = texts.ExportTitle;
  request.Filter = JoinedFilters(filters);
  request.DefaultExt = DefaultExtension(texts.ExportFilter);
  request.Folder = JobFolder("Export");
  // The suggested file name is today's date.
  request.FileName = FormatDateTime("yyyy-mm-dd", Today(), CurrentFormat());
  request.ChosenFilter = &filter;
  const std::optional<std::string> chosen = JobDialogs().ChooseFile(request);
  if (!chosen) return;
  // Filter indexes map as follows: 0 is CSV in Cp1251, 1 is CSV in UTF-8, 2 is vCard 4 and 3 is
  // vCard 3. Any other value falls back to 0.
  const std::size_t chosenFilter = filter >= 0 && filter < 4 ? static_cast<std::size_t>(filter) : 0;
  const std::string path = SavedFileName(*chosen, DefaultExtension(filters[chosenFilter]));
  // vCard files skip the encoding confirmation; any failure while writing is reported with the
  // path.
  if (chosenFilter >= 2) {
    try {
      WriteVCardFile(book_, path, chosenFilter == 2 ? TVCardVersion::V4 : TVCardVersion::V3);
    } catch (const std::exception&) {
      ShowFileError(texts.ExportError, texts.ExportTitle, path);
    }
    return;
  }
  const std::optional<TCsvEncoding> encoding =
      ConfirmEncoding(chosenFilter == 1 ? TCsvEncoding::Utf8 : TCsvEncoding::Cp1251);
  if (encoding) WriteCsv(path, *encoding);
}

void TCsvExport::WriteCsv(const std::string& path, TCsvEncoding encoding) {
  const TTextRecord& texts = CurrentTexts();
  try {
    // file_ is a member because ForEachContact calls WriteContact once per contact, and that
    // writes through it. Commit comes only after every contact has been written.
    file_ = std::make_unique<TCsvWriter>(path, encoding);
    ForEachContact();
    file_->Commit();
    file_.reset();
  } catch (const std::exception&) {
    file_.reset();  // the half-written file is gone before the user hears of it
    ShowFileError(texts.ExportError, texts.ExportTitle, path);
  }
}

// Valid only while WriteCsv holds file_ open.
void TCsvExport::WriteContact(const TContactTexts& contact) { file_->WriteContact(contact); }

// ---- TCsvImport ----

void TCsvImport::Execute() {
  const TTextRecord& texts = CurrentTexts();
  TFileRequest request;
  const TVCardTexts& vCardTexts = CurrentOf(VCardTexts);
  request.Title = texts.ImportCaption;
  request.Filter =
      JoinedFilters({vCardTexts.AllSupportedFilter, vCardTexts.CsvFilter, vCardTexts.VCardFilter});
  request.DefaultExt = "csv";
  request.Folder = JobFolder("Import");
  const std::optional<std::string> chosen = JobDialogs().ChooseFile(request);
  // A name that is not there ends the job quietly; anything else that is there, a folder too,
  // is read, and what cannot be read is reported.
  std::error_code error;
  // The error_code overload does not throw. A path that cannot be checked counts as not there, so
  // it also ends quietly.
  if (!chosen || !std::filesystem::exists(*chosen, error)) return;

  TCsvImportCounts counts;
  try {
    const std::unique_ptr<TContactSource> source = OpenContactFile(*chosen);
    const std::string path = *chosen;
    // The line counter captures its own copy of the path.
    TJobProgress progress(texts.ImportCaption, [path] { return CountCsvLines(path); });
    // The first callback lets the user skip or stop at each line that cannot be read. The second
    // passes each line number to the progress dialog.
    counts = ImportContacts(*source, book_,
                            {[](const TCsvLine& line) { return AskSkipLine(line.Text); },
                             [&](int line) { return progress.Step(line); }});
  } catch (const ENotContactsFile& refused) {
    ShowFileError(refused.what(), texts.ImportCaption, *chosen);
    return;
  } catch (const std::exception&) {
    ShowFileError(texts.ImportError, texts.ImportCaption, *chosen);
    return;
  }
  // The summary appears only when no exception escaped. Read or write failures during the import
  // arrive in counts.Failure instead.
  ShowSummary(counts, *chosen);
}

void TCsvImport::ShowSummary(const TCsvImportCounts& counts, const std::string& path) {
  const TTextRecord& texts = CurrentTexts();
  std::string summary;
  // Only one heading is chosen, in this order: read failure, then write failure, then
  // interruption. A clean import starts directly with the added count.
  if (counts.Failure == TCsvImportFailure::Read) {
    summary = texts.ImportError + kLineBreak + PathForMessageBox(path) + kLineBreak;
  } else if (counts.Failure == TCsvImportFailure::Write) {
    summary = CurrentOf(BulkTexts).WriteError + kLineBreak;
  } else if (counts.Interrupted) {
    summary = texts.ImportInterrupted + kLineBreak;
  }
  summary += texts.ImportAdded + std::to_string(counts.Added);
  // The missed and not-written lines appear only when they are nonzero; for example, 5 added with
  // 0 missed and 1 unwritten gives two lines.
  if (counts.Missed != 0) summary += kLineBreak + texts.ImportMissed + std::to_string(counts.Missed);
  if (counts.Unwritten != 0) {
    summary += kLineBreak + CurrentOf(BulkTexts).NotWritten + std::to_string(counts.Unwritten);
  }
  const bool failed = counts.Failure != TCsvImportFailure::None;
  // A failure or an interruption gets a warning box; otherwise an information box. Only a failure
  // gets the error hint.
  ShowJobMessage(summary, texts.ImportCaption,
                 failed || counts.Interrupted ? kWarningOneButton : kInformation, "OK",
                 failed ? texts.ExportErrorHint : texts.ImportResultHint);
}

// ---- TListReport ----

void TListReport::Execute() {
  const TTextRecord& texts = CurrentTexts();
  // PrintManager must be set before the job runs; this check is outside the try.
  Assert(PrintManager != nullptr, "PrintManager must be assigned", "bkSource/EximRep");
  try {
    PrintManager->SelectDefaultPrinter();
    PrintManager->BeginReport(texts.AppTitle);
    // The column headings are the CSV header line, split like a contact row.
    const TContactTexts header = CsvSplitLine(texts.CsvHeader);
    const int count = ContactCount();
    // Five columns, each matched by a width and a flag, with the contact count for the table. The
    // footer puts the total in the name column only.
    PrintManager->AddTable({header.Name, header.House, header.Work, header.Mobile, header.Birth},
                           {12, 6, 6, 8, 5}, {false, true, true, true, true}, count,
                           {FormatIndexed(texts.TotalFormat, {static_cast<long long>(count)}), "",
                            "", "", ""});
    // Each contact arrives through WriteContact as one row.
    ForEachContact();
    PrintManager->EndReport();
  } catch (const std::exception&) {
    // Nothing of a half-made report reaches the printer.
    PrintManager->AbortReport();
    ShowJobMessage(texts.PrintError, texts.AppTitle, kWarningOneButton, "OK", texts.ExportErrorHint);
  }
}

void TListReport::WriteContact(const TContactTexts& contact) {
  // The columns are in the same order as the headings given to AddTable.
  PrintManager->AddRow({contact.Name, contact.House, contact.Work, contact.Mobile, contact.Birth});
}
