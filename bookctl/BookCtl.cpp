/*
 * Parses bookctl's command line, finds the data file and the language, and runs one command on a
 * contact book, turning its outcome into an exit status. ParseCommandLine splits the leading
 * options from the command. BookLocation and StoredLanguage then settle the file and language
 * before the book object is made. TCommands looks the command up in a table that checks its
 * argument count and calls its handler, and each handler opens the book only once its own
 * arguments have passed. A TUsageError ends with status 2 and any other std::exception with status
 * 1, each with a message on err.
 */
#include "bookctl/BookCtl.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"
#include "Platform/DataFolders.h"
#include "Shared/IndexedFormat.h"
#include "Shared/Names.h"
#include "bkSource/BookBackups.h"
#include "bkSource/BookData.h"
#include "bkSource/BulkTexts.h"
#include "bkSource/ContactFile.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/CsvImport.h"
#include "bkSource/CsvWriter.h"
#include "bkSource/Options.h"
#include "bkSource/ProgressPace.h"
#include "bkSource/TextIntface.h"
#include "bkSource/UnicodeTexts.h"
#include "bkSource/VCardTexts.h"
#include "bkSource/VCardWriter.h"
#include "bookctl/CutTexts.h"
#include "bookctl/SyncCommand.h"

// Printed whole for --help. The commands and argument counts it names have to agree with the table
// in TCommands::Run and with the checks each handler makes.
const char* const UsageText =
    "Usage: bookctl [--data FILE] [--lang eng|ukr|rus] COMMAND ...\n"
    "\n"
    "The contact book from the command line. Texts are UTF-8; each contact prints as one line\n"
    "of six values (name, home, work, mobile, birthday, note) encoded as the CSV export encodes\n"
    "them and joined by \";\".\n"
    "\n"
    "Options:\n"
    "  --data FILE   the data file (default: the contact list's own, see FILES in bookctl(1):\n"
    "                book.dat beside this program, or in $XDG_DATA_HOME/vellumark/ when\n"
    "                this program is the installed one)\n"
    "  --lang LANG   eng, ukr or rus: texts and the date format (default: the language stored\n"
    "                in the contact list's book.cfg, or beside FILE with --data, else\n"
    "                English)\n"
    "\n"
    "Commands:\n"
    "  list [--order name|home|work|mobile|birth-day|birth-month|birth-year|id]\n"
    "                one line per contact in that order (default: name)\n"
    "  add NAME HOME WORK MOBILE BIRTH NOTE\n"
    "                adds a contact; BIRTH is dd.mm.yyyy, dd.mm.---- for a birthday\n"
    "                without a year (dd.mm alone is a day of this year), or empty\n"
    "  edit NAME-NOW NAME HOME WORK MOBILE BIRTH NOTE\n"
    "                replaces the contact named NAME-NOW (letter case ignored)\n"
    "  delete NAME-NOW\n"
    "                deletes the contact named NAME-NOW (letter case ignored)\n"
    "  show NAME-NOW\n"
    "                prints the contact named NAME-NOW (letter case ignored), then what it\n"
    "                was imported with that has no field here (e-mail, address, ...), one\n"
    "                vCard property a line\n"
    "  find name|home|work|birth TEXT\n"
    "                runs that search as the grid does; prints the (possibly adjusted)\n"
    "                search text, then the contact found\n"
    "  birthdays [--today YYYY-MM-DD]\n"
    "                the birthday reminders of that day (default: today), each followed by\n"
    "                a line \"--\"\n"
    "  export [--format csv|csv-utf8|vcard4|vcard3] FILE\n"
    "                writes every contact to a CSV file, CR LF, in code page 1251 (csv, the\n"
    "                default) or UTF-8 with a byte order mark (csv-utf8), or to a vCard file\n"
    "                of version 4.0 (vcard4, the default for a FILE ending in .vcf) or 3.0\n"
    "                (vcard3); the file is written beside FILE and renamed over it, so a\n"
    "                failure leaves FILE as it was; a book holding letters code page 1251\n"
    "                lacks fails as csv, naming the contacts; FILE may not be the book's own\n"
    "                data file, extras or sync state\n"
    "  import FILE   adds the contacts of this program's CSV file (code page 1251 or UTF-8),\n"
    "                of another program's contact CSV file or of a vCard file (2.1, 3.0 or\n"
    "                4.0), told apart by what the file holds; a comma-separated file of\n"
    "                another kind, or a file with a NUL byte in its first line (no text),\n"
    "                fails and adds nothing; a quoted value may go on over several lines;\n"
    "                lines or cards that are refused\n"
    "                (a birthday that is not a date, a NUL byte, bytes that are not UTF-8\n"
    "                in a UTF-8 file, more than 1 MiB) are reported on standard error;\n"
    "                contacts reach the book in chunks of up to 50,000, each written whole,\n"
    "                and the lines read are shown on standard error when it is a terminal\n"
    "  backups       the copies in the folder Hist beside the data file, newest first: one line\n"
    "                each, its name (yyyy-mm-dd, or yyyy-mm-dd-hhnnss for the list kept before\n"
    "                a restore), a tab, and its number of contacts or \"unreadable\"\n"
    "  restore NAME  puts the copy of that name in the place of the data file, after keeping\n"
    "                the data file as it is as a copy named after now (printed)\n"
    "  sync URL [--user NAME] [--password-file FILE] [--insecure]\n"
    "                two-way sync with the CardDAV address book at URL (or the user's first\n"
    "                address book, found from a server address); FILE's first line is the\n"
    "                password; --insecure accepts a certificate that does not check out\n"
    "\n"
    "\n"
    "Texts are kept whole: a book whose texts need more than code page 1251 becomes a Unicode\n"
    "book (the old file kept in Hist, and a note on standard error). A name is one line: its\n"
    "line breaks become spaces. A NAME-NOW the book cannot store matches no contact.\n"
    "\n"
    "Exit status: 0 success, 1 failure (nothing is written; an import keeps the contacts it\n"
    "reports added), 2 usage error.\n";

namespace {

const char* const kSyncUsage = "sync takes URL [--user NAME] [--password-file FILE] [--insecure]";
const char* const kExportUsage = "export takes [--format csv|csv-utf8|vcard4|vcard3] FILE";

// A type of its own so that RunBookCtl can tell a usage error (status 2, with a pointer to --help)
// from a failure (status 1).
class TUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TCommandLine {
  std::string DataFile;
  // -1 when --lang is not given; RunBookCtl then uses the language stored in book.cfg.
  int Language = -1;
  bool Help = false;
  std::vector<std::string> Command;  // the command and its arguments
};

using TArguments = std::vector<std::string>;

// Options are read only up to the first argument that does not start with "-". So "--data x list"
// gives DataFile x and Command {list}, while in "list --order id" the "--order" stays with the
// command.
TCommandLine ParseCommandLine(const TArguments& arguments) {
  TCommandLine line;
  std::size_t i = 0;
  for (; i < arguments.size() && arguments[i].starts_with("-"); ++i) {
    const std::string& option = arguments[i];
    // Returns at once, so nothing after --help is checked, not even an unknown option.
    if (option == "--help" || option == "-h") {
      line.Help = true;
      return line;
    }
    // An option given as the last argument has no value to take. Any other option takes the next
    // argument as its value, even one starting with "-".
    if (i + 1 == arguments.size()) throw TUsageError("option " + option + " needs a value");
    const std::string& value = arguments[++i];
    if (option == "--data") {
      line.DataFile = value;
    } else if (option == "--lang") {
      // The numbers are the language indexes that SelectLanguage takes and that the text tables
      // are ordered by: Russian, Ukrainian, English.
      const std::map<std::string, int> languages = {{"rus", 0}, {"ukr", 1}, {"eng", 2}};
      if (!languages.contains(value)) throw TUsageError("unknown language: " + value);
      line.Language = languages.at(value);
    } else {
      throw TUsageError("unknown option: " + option);
    }
  }
  // Whatever follows the options is the command and its arguments, passed on unchanged.
  line.Command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
  // An empty command line, or options alone, is a usage error.
  if (line.Command.empty()) throw TUsageError("no command given");
  return line;
}

// The language stored in book.cfg beside the data file; English without one.
int StoredLanguage(const std::filesystem::path& folder) {
  const std::filesystem::path settings = folder / CfgFileName;
  if (!std::filesystem::exists(settings)) return LangEnglish;
  return TProgOptions(settings.string()).ProgLang();
}

struct TBookLocation {
  std::filesystem::path DataFile;
  std::filesystem::path SettingsFolder;  // where book.cfg lies
};

// The file given by --data, with book.cfg beside it; else the book of the program this copy
// came with, found by the contact list's own rule, its folders made on first use.
TBookLocation BookLocation(const TCommandLine& line) {
  if (!line.DataFile.empty()) {
    // Made absolute so that parent_path names a real folder even for a bare name such as
    // "book.dat", whose own parent path would be empty.
    const std::filesystem::path dataFile = std::filesystem::absolute(line.DataFile);
    return {dataFile, dataFile.parent_path()};
  }
  // Without --data the folders follow the platform's rule, and they are created here, before the
  // book is opened in them.
  const TDataFolders folders = ProgramDataFolders();
  CreateDataFolders(folders);
  return {std::filesystem::path(folders.Data) / "book.dat", folders.Config};
}

// Takes the six texts starting at index first: 0 for add, and 1 for edit, whose first argument is
// the current name. The command table's exact counts (6 and 7) make sure all six exist.
TContactTexts ContactFrom(const TArguments& values, std::size_t first) {
  return {values[first],     values[first + 1], values[first + 2],
          values[first + 3], values[first + 4], values[first + 5]};
}

// The current record, encoded as one CSV line the way the export encodes it.
std::string ContactLine(const TBook& book) { return CsvJoinLine(book.CurrentContact()); }

// A line of a file shown on the terminal: its control characters written out as "\x1b" (C0 but
// the tab, DEL) or "\u009b" (C1), so that a file cannot move the cursor, retitle the window or
// send the terminal other commands.
std::string ShownSafely(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The byte after this one, or 0 at the end. So a 0xC2 in the last place is copied unchanged.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // C0 controls other than the tab, and DEL, come out as text. Example: ESC (0x1B) becomes the
    // four characters \x1b.
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      shown += std::string("\\u00") + kHex[next >> 4] + kHex[next & 0xF];
      // The second byte has already been written out, so it is skipped.
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

// The import's progress on a terminal: one line, rewritten in place, once the import has run
// for half a second. The file's lines are counted then, so a short import never reads it twice.
class TTerminalProgress {
public:
  // With enabled false (err not a terminal), Show and Clear never write anything.
  TTerminalProgress(std::ostream& err, bool enabled, std::string path)
      : err_(err), enabled_(enabled), path_(std::move(path)) {}

  void Show(int line) {
    // Nothing is written until pace_ reports that a line is due.
    if (!enabled_ || !pace_.Due()) return;
    if (!counted_) {
      // Done only on the first due call; every later line reuses the count.
      total_ = CountCsvLines(path_);
      counted_ = true;
    }
    // \r goes back to the line's start, and the clear-to-end sequence removes what a longer
    // earlier text left behind.
    err_ << '\r' << LinesReadText(line, total_) << kClearToEnd << std::flush;
  }

  // Takes the progress line away, so that a message can be written in its place.
  void Clear() {
    // Clears only if a progress line was ever shown, so a short or quiet import writes no escape
    // sequence.
    if (pace_.Shown()) err_ << '\r' << kClearToEnd << std::flush;
  }

private:
  // The terminal's erase-in-line sequence, from the cursor to the end of the line.
  static constexpr const char* kClearToEnd = "\x1b[K";

  std::ostream& err_;
  bool enabled_;
  std::string path_;
  TProgressPace pace_;
  bool counted_ = false;
  // Empty until the file's lines have been counted.
  std::optional<int> total_;
};

// Runs one command on the book; the book is opened by the command as it needs it.
class TCommands {
public:
  TCommands(TBook& book, std::ostream& out, std::ostream& err, bool errIsTerminal)
      : book_(book), out_(out), err_(err), errIsTerminal_(errIsTerminal) {}

  void Run(const TArguments& command) {
    struct TEntry {
      std::size_t MinArguments;
      std::size_t MaxArguments;
      void (TCommands::*Handler)(const TArguments&);
    };
    // Each entry holds the least and the most arguments after the command name. A handler may
    // still refuse a count inside that range, as list does for a single argument. sync allows up
    // to 6: the URL, --insecure, and two options with values.
    static const std::map<std::string, TEntry> table = {
        {"list", {0, 2, &TCommands::List}},       {"add", {6, 6, &TCommands::Add}},
        {"edit", {7, 7, &TCommands::Edit}},       {"delete", {1, 1, &TCommands::Delete}},
        {"show", {1, 1, &TCommands::Show}},
        {"find", {2, 2, &TCommands::Find}},       {"birthdays", {0, 2, &TCommands::Birthdays}},
        {"export", {1, 3, &TCommands::Export}},   {"import", {1, 1, &TCommands::Import}},
        {"backups", {0, 0, &TCommands::Backups}}, {"restore", {1, 1, &TCommands::Restore}},
        {"sync", {1, 6, &TCommands::Sync}},
    };
    // command is never empty here, since ParseCommandLine refuses an empty command.
    const auto entry = table.find(command[0]);
    if (entry == table.end()) throw TUsageError("unknown command: " + command[0]);
    const TArguments arguments(command.begin() + 1, command.end());
    // Example: "delete" with no name, or with two names, fails here before the book is opened.
    if (arguments.size() < entry->second.MinArguments || arguments.size() > entry->second.MaxArguments) {
      throw TUsageError("wrong number of arguments for " + command[0]);
    }
    (this->*entry->second.Handler)(arguments);
  }

private:
  void List(const TArguments& arguments) {
    TTableBook& table = book_.Table();
    const std::map<std::string, TIndex*> orders = {
        {"name", &table.IndName},           {"home", &table.IndHouse},
        {"work", &table.IndWork},           {"mobile", &table.IndMobile},
        {"birth-day", &table.IndBirthDay},  {"birth-month", &table.IndBirthMonth},
        {"birth-year", &table.IndBirthYear}, {"id", &table.IndID}};
    std::string order = "name";
    if (!arguments.empty()) {
      // Besides no arguments, only the exact pair "--order ORDER" is accepted.
      if (arguments.size() != 2 || arguments[0] != "--order") throw TUsageError("list takes --order ORDER");
      order = arguments[1];
      if (!orders.contains(order)) throw TUsageError("unknown order: " + order);
    }
    // Opened only once the order is known to be valid, so a usage error never touches the book.
    book_.Open(false);
    table.SetIndex(orders.at(order));
    // Walks every record in the order of the chosen index, one CSV line each.
    for (table.First(); !table.Eof(); table.Next()) out_ << ContactLine(book_) << '\n';
  }

  void Add(const TArguments& arguments) {
    book_.Open(true);
    const TContactTexts contact = ContactFrom(arguments, 0);
    // The texts go in as given. Afterwards, the switch to a Unicode book and any cut of the name
    // or note are reported on err.
    book_.InsertContact(contact);
    TellOfUnicode();
    TellOfCuts(contact);
  }

  void Edit(const TArguments& arguments) {
    // GoToName makes the contact current or throws, so EditContact replaces the record that
    // NAME-NOW found. arguments[1..6] are the new texts.
    GoToName(arguments[0]);
    const TContactTexts contact = ContactFrom(arguments, 1);
    book_.EditContact(contact);
    TellOfUnicode();
    TellOfCuts(contact);
  }

  // The name and note keep as many characters as their fields hold.
  void TellOfCuts(const TContactTexts& contact) {
    const TTableBook& table = book_.Table();
    const TCutTexts& texts = CurrentOf(CutTexts);
    const auto tell = [&](const std::string& text, const TStringField& field, const std::string& cut) {
      // The length is counted in UTF-8 characters, not bytes. A ten-letter Cyrillic name takes
      // twenty bytes but counts as ten, against the field's maximum.
      const int most = field.MaxLength();
      // Only a warning: what fits has already been kept, and the command still succeeds.
      if (Utf8Length(text) > static_cast<std::size_t>(most))
        err_ << "bookctl: " << FormatIndexed(cut, {static_cast<long long>(most)}) << '\n';
    };
    tell(contact.Name, table.Name, texts.NameCut);
    tell(contact.Note, table.Note, texts.NoteCut);
  }

  void TellOfUnicode() {
    // Called after each command that writes, so a switch to a Unicode book is reported together
    // with the change that caused it.
    if (book_.TakeUnicodeNotice())
      err_ << "bookctl: " << CurrentOf(UnicodeTexts).BookBecameUnicode << '\n';
  }

  void Delete(const TArguments& arguments) {
    GoToName(arguments[0]);
    // Deletes only the contact GoToName settled on. Among names equal when case is ignored, that
    // is the exact spelling if there is one, else the first.
    book_.DeleteContact();
  }

  void Show(const TArguments& arguments) {
    GoToName(arguments[0]);
    out_ << ContactLine(book_) << '\n';
    // A contact without stored extras prints only its CSV line.
    if (const TContactExtras* extras = book_.Extras().Find(book_.CurrentKey())) {
      for (const TVCardProperty& property : extras->Properties)
        out_ << VCardContentLine(property) << '\n';
    }
  }

  void Find(const TArguments& arguments) {
    // Each search takes the text by reference and may change it; the changed text is what prints
    // first.
    const std::map<std::string, std::function<void(std::string&)>> searches = {
        {"name", [this](std::string& text) { book_.FindName(text); }},
        {"home", [this](std::string& text) { book_.FindHouse(text); }},
        {"work", [this](std::string& text) { book_.FindWork(text); }},
        {"birth", [this](std::string& text) { book_.FindBirth(text); }}};
    if (!searches.contains(arguments[0])) throw TUsageError("unknown search: " + arguments[0]);
    book_.Open(false);
    std::string text = arguments[1];
    // A name the book cannot store is no contact's: "?" in its place would find another.
    const bool storable = arguments[0] != "name" || book_.Table().Name.CanStore(text);
    // For a name that cannot be stored, no search runs and the cursor is not moved.
    if (storable) searches.at(arguments[0])(text);
    out_ << text << '\n';
    // Nothing but the text is printed for an empty book or an unstorable name.
    if (storable && book_.Table().RecordCount() > 0) out_ << ContactLine(book_) << '\n';
  }

  void Birthdays(const TArguments& arguments) {
    if (!arguments.empty()) {
      TDateTime today = 0;
      // Reads the parts in year, month, day order with "-" as the separator, so the form
      // YYYY-MM-DD parses.
      TFormatSettings iso;
      iso.ShortDateFormat = "yyyy/mm/dd";
      iso.DateSeparator = '-';
      // Anything other than ten characters is refused even if TryStrToDate would take it, such as
      // a month or day written with one digit.
      if (arguments.size() != 2 || arguments[0] != "--today" || arguments[1].size() != 10 ||
          !TryStrToDate(arguments[1], iso, today)) {
        throw TUsageError("birthdays takes --today YYYY-MM-DD");
      }
      // Every later reading of the clock gives that day plus 0.5, a point inside the day rather
      // than its very start. So the reminders are those of the given day.
      SetClock([today] { return today + 0.5; });
    }
    book_.Open(false);
    std::vector<std::string> reminders;
    book_.GetBirthdays(reminders);
    for (std::string text : reminders) {
      // Turns each CR LF in a reminder into LF. The search resumes at the replaced break, so
      // "\r\n\r\n" becomes "\n\n".
      for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, "\n");
      }
      // "--" ends each reminder, because one reminder may span several lines.
      out_ << text << "\n--\n";
    }
  }

  void Export(const TArguments& arguments) {
    const std::string& path = arguments.back();
    // Without --format, a FILE ending in ".vcf" (case matters, so ".VCF" does not count) is
    // written as vCard 4.0, anything else as CSV in code page 1251.
    std::string format = path.ends_with(".vcf") ? "vcard4" : "csv";
    if (arguments.size() != 1) {
      // The only other accepted form is "--format F FILE"; two arguments fail here.
      if (arguments.size() != 3 || arguments[0] != "--format") throw TUsageError(kExportUsage);
      format = arguments[1];
    }
    const std::map<std::string, TVCardVersion> vCards = {{"vcard4", TVCardVersion::V4},
                                                         {"vcard3", TVCardVersion::V3}};
    const std::map<std::string, TCsvEncoding> csvs = {{"csv", TCsvEncoding::Cp1251},
                                                      {"csv-utf8", TCsvEncoding::Utf8}};
    // The format is checked before the book is opened, so a bad format touches nothing.
    if (!vCards.contains(format) && !csvs.contains(format)) throw TUsageError(kExportUsage);
    book_.Open(false);
    // The open book decides which files are its own, so an export can never overwrite its data,
    // extras or sync state.
    if (book_.OwnsFile(path)) throw EGeneral(CurrentOf(VCardTexts).ExportOntoBook + ": " + path);
    if (vCards.contains(format)) {
      WriteVCardFile(book_, path, vCards.at(format));
      return;
    }
    // Code page 1251 lacks many letters. A book holding such letters fails here before any file is
    // made, naming the contacts and pointing to csv-utf8.
    if (csvs.at(format) == TCsvEncoding::Cp1251) {
      const std::vector<std::string> names = CsvUnwritableNames(book_);
      if (!names.empty()) throw EGeneral(ExportUnwritableMessage(names, "(--format csv-utf8)"));
    }
    // The file is written beside path and put in its place only by Commit, so an exception in the
    // loop leaves FILE as it was.
    TCsvWriter file(path, csvs.at(format));
    TTableBook& table = book_.Table();
    for (table.First(); !table.Eof(); table.Next()) file.WriteContact(book_.CurrentContact());
    file.Commit();
  }

  // A file that cannot be read fails before the book is opened, so it creates no book. The
  // counts go to standard output also when the import fails half-way: what they count as added
  // is in the book.
  void Import(const TArguments& arguments) {
    const std::unique_ptr<TContactSource> source = OpenContactFile(arguments[0]);
    book_.Open(true);
    TTerminalProgress progress(err_, errIsTerminal_, arguments[0]);
    const TCsvImportSteps steps = {
        [&](const TCsvLine& line) {
          // Clears the progress line first, so the message starts at the start of the line and not
          // after the count.
          progress.Clear();
          err_ << "bookctl: line " << line.Number << ": " << CurrentTexts().ImportLineError << ' '
               << ShownSafely(line.Text) << '\n';
          return true;
        },
        [&](int line) {
          progress.Show(line);
          return true;
        }};
    const TCsvImportCounts counts = ImportContacts(*source, book_, steps);
    // Cleared before the counts and any error message, so none of them is written onto the
    // progress text.
    progress.Clear();
    TellOfUnicode();
    out_ << CurrentTexts().ImportAdded << counts.Added << '\n';
    if (counts.Missed > 0) out_ << CurrentTexts().ImportMissed << counts.Missed << '\n';
    if (counts.Unwritten > 0) out_ << CurrentOf(BulkTexts).NotWritten << counts.Unwritten << '\n';
    // A write failure or a read failure throws only after the counts are printed. The status is 1,
    // and the contacts counted as added stay in the book.
    if (counts.Failure == TCsvImportFailure::Write) {
      throw EGeneral(CurrentOf(BulkTexts).WriteError + ": " + counts.FailureMessage);
    }
    if (counts.Failure == TCsvImportFailure::Read) throw EGeneral(counts.FailureMessage);
  }

  // Reading the copies needs no lock of the book, so they list while the program runs.
  void Backups(const TArguments&) {
    // Lists the copies in the order List gives. Each line is a name, a tab, then the contact count
    // or "unreadable".
    for (const TBackupCopy& copy : TBookBackups(book_).List()) {
      out_ << copy.Name << '\t';
      if (copy.Readable()) {
        out_ << copy.Contacts << '\n';
      } else {
        out_ << "unreadable\n";
      }
    }
  }

  // The book is held from before the copies are made until the restored one is open again.
  void Restore(const TArguments& arguments) {
    book_.Open(false);
    // Restore returns the name of the copy it made of the data file as it was, and that name is
    // printed.
    out_ << TBookBackups(book_).Restore(arguments[0]) << '\n';
  }

  void Sync(const TArguments& arguments) {
    TSyncOptions options;
    options.Url = arguments[0];
    // The options after the URL come in any order. --user or --password-file given last, without a
    // value, falls through to the usage error.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const bool hasValue = i + 1 < arguments.size();
      if (arguments[i] == "--insecure") {
        options.Insecure = true;
      } else if (arguments[i] == "--user" && hasValue) {
        options.User = arguments[++i];
      } else if (arguments[i] == "--password-file" && hasValue) {
        options.PasswordFile = arguments[++i];
      } else {
        throw TUsageError(kSyncUsage);
      }
    }
    // Opened before RunSyncCommand, which works on an open book.
    book_.Open(true);
    out_ << RunSyncCommand(book_, options) << '\n';
    TellOfUnicode();
  }

  // Makes current the contact whose name equals the given one ignoring case, or fails. Of
  // several the collation takes as equal, one spelled exactly so is preferred; a name the book
  // cannot store matches none.
  void GoToName(const std::string& name) {
    book_.Open(false);
    TTableBook& table = book_.Table();
    const auto notFound = [&] { return EGeneral("no contact named \"" + name + "\""); };
    // Checked before searching. Searching for a text the book cannot store could land on another
    // contact's name.
    if (!table.Name.CanStore(name)) throw notFound();
    book_.FindName(name);
    // The name converted to the field's stored form, so the comparison below treats it as the
    // collation does.
    std::vector<std::uint8_t> wanted(static_cast<std::size_t>(table.Name.DataSize()));
    table.Name.SetFromString(name, wanted.data());
    const auto equal = [&] {
      return table.Name.CompareData(wanted.data(), table.Name.GetData()) == 0;
    };
    // An empty book, or a name under the cursor that is not equal, means no match.
    if (table.RecordCount() == 0 || !equal()) throw notFound();
    // Remembered so that, when no exact spelling is among the equal names, the first equal one is
    // left current.
    const int first = table.RecNo();
    // Walks the run of names the collation takes as equal. The first one spelled exactly like the
    // name returns. Example: with "anna" and "Anna" both stored, asking for "Anna" picks "Anna"
    // even when "anna" comes first.
    for (; !table.Eof() && equal(); table.Next()) {
      if (table.Name.GetAsString() == name) return;
    }
    table.GoTo(first);
  }

  TBook& book_;
  std::ostream& out_;
  std::ostream& err_;
  bool errIsTerminal_;
};

}  // namespace

int RunBookCtl(const TArguments& arguments, std::ostream& out, std::ostream& err,
               bool errIsTerminal) {
  try {
    const TCommandLine line = ParseCommandLine(arguments);
    // Help is answered before the book's location is worked out, so --help never creates data
    // folders.
    if (line.Help) {
      out << UsageText;
      return 0;
    }
    const TBookLocation location = BookLocation(line);
    const std::filesystem::path& dataFile = location.DataFile;
    // The language is chosen before the book is made, so messages and the date format follow it
    // from the start.
    SelectLanguage(line.Language >= 0 ? line.Language : StoredLanguage(location.SettingsFolder));
    // The book gets the data file's folder and its name as two separate parts.
    TBook book(dataFile.parent_path().string(), dataFile.filename().string());
    TCommands(book, out, err, errIsTerminal).Run(line.Command);
    return 0;
  } catch (const TUsageError& error) {
    err << "bookctl: " << error.what() << "\nTry 'bookctl --help'.\n";
    return 2;
  } catch (const std::exception& error) {
    err << "bookctl: " << error.what() << '\n';
    return 1;
  }
}
