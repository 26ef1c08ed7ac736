#include "bkSource/CsvImport.h"

#include <exception>

#include "bkSource/CsvFormat.h"

namespace {

// Blanks and control characters only, or nothing.
bool IsBlank(const std::string& line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

// A contact that fails while it is converted is refused like one the book rejects.
bool TryAdd(TContactBatch& batch, const TImportItem& item) {
  try {
    return batch.Add(item.Contact, item.Extras);
  } catch (const std::exception&) {
    return false;
  }
}

// This program's CSV: a contact per line, or per quoted value's line breaks more (a note edited in
// a spreadsheet), header lines of any language and blank lines passed over.
class TCsvLineSource : public TContactSource {
public:
  explicit TCsvLineSource(TCsvReader& reader) : reader_(reader) {}
  explicit TCsvLineSource(std::unique_ptr<TCsvReader> reader)
      : owned_(std::move(reader)), reader_(*owned_) {}

  bool Next(TImportItem& item) override {
    while (reader_.Next(item.Line)) {
      const TCsvLine& line = item.Line;
      if (line.Readable && (IsCsvHeader(line.Text) || IsBlank(line.Text))) continue;
      JoinQuotedLines(reader_, item.Line, "\r\n", CsvEndsInsideQuotes);
      if (line.Readable) CsvSplitLine(line.Text, item.Contact);
      return true;
    }
    return false;
  }

private:
  std::unique_ptr<TCsvReader> owned_;
  TCsvReader& reader_;
};

// An error of the file or the disk, with the counts so far.
class TImportEnded : public std::exception {
public:
  TImportEnded(TCsvImportFailure failure, std::string message)
      : Failure(failure), Message(std::move(message)) {}
  TCsvImportFailure Failure;
  std::string Message;
};

// Runs one step of the import; a failure of the file or the disk ends the import.
template <typename TStep>
auto OrEnd(TCsvImportFailure failure, TStep step) {
  try {
    return step();
  } catch (const TImportEnded&) {
    throw;
  } catch (const std::exception& error) {
    throw TImportEnded(failure, error.what());
  }
}

void CommitOrEnd(TContactBatch& batch) {
  OrEnd(TCsvImportFailure::Write, [&] { batch.Commit(); });
}

}  // namespace

std::unique_ptr<TContactSource> CsvContactSource(std::unique_ptr<TCsvReader> reader) {
  return std::make_unique<TCsvLineSource>(std::move(reader));
}

TCsvImportCounts ImportCsvLines(TCsvReader& reader, TBook& book, const TCsvImportSteps& steps,
                                TChunkLimits limits) {
  TCsvLineSource source(reader);
  return ImportContacts(source, book, steps, limits);
}

TCsvImportCounts ImportContacts(TContactSource& source, TBook& book, const TCsvImportSteps& steps,
                                TChunkLimits limits) {
  TCsvImportCounts counts;
  TContactBatch batch(book, limits);
  try {
    TImportItem item;
    const TCsvLine& line = item.Line;
    try {
      while (OrEnd(TCsvImportFailure::Read, [&] { return source.Next(item); })) {
        if (!line.Readable || !TryAdd(batch, item)) {
          // The user may take long to answer, or never: what was read is on the disk first.
          CommitOrEnd(batch);
          if (!steps.Refused(line)) {
            counts.Interrupted = true;
            break;
          }
          ++counts.Missed;
        }
        if (steps.Progress && !steps.Progress(line.Number)) {
          counts.Interrupted = true;
          break;
        }
        OrEnd(TCsvImportFailure::Write, [&] { batch.CommitIfDue(); });
      }
    } catch (const TImportEnded& ended) {
      // Contacts read before a failure of the file stay added.
      if (ended.Failure == TCsvImportFailure::Read) CommitOrEnd(batch);
      throw;
    }
    CommitOrEnd(batch);
  } catch (const TImportEnded& ended) {
    counts.Failure = ended.Failure;
    counts.FailureMessage = ended.Message;
  }
  counts.Added = batch.Added();
  counts.Unwritten = batch.Lost();
  return counts;
}
