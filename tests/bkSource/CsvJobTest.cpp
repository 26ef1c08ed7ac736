// The CSV export and import jobs with their dialogs answered by a script: the exact bytes written,
// round trips of the awkward values, the Continue/Stop question and the summary, files of other
// languages and encodings, and the error boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "LocalDb/UCodePage1251.h"
#include "Platform/ProgramPaths.h"
#include "bkSource/CsvFormat.h"
#include "bkSource/EximRep.h"
#include "bkSource/JobProgress.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"
#include "tests/QtTestApp.h"
#include "tests/bkSource/FileSizeLimit.h"
#include "tests/bkSource/JobFixture.h"

namespace {

// The first line of every code page 1251 export; in UTF-8 exports it follows the byte order mark.
const std::string kEnglishHeader = "Name;Domestic;Working;Mobile;Birthday;Note";

// Values that the CSV format must carry unchanged (the note's " ~ " is the exception: it is how
// a line break is written, so it comes back as one).
const std::vector<TContactTexts> kAwkward = {
    {"Smith; John", "", "", "", "05.03.1980", "two\r\nlines"},
    {"Say \"Hi\" Bob", "", "", "", "", "ends with a quote\""},
    {"Олена Петренко", "", "", "", "29.02.2000", "примітка; з крапкою з комою"},
    {"  Padded  ", "", "", "", "", ""},
};

// Both fixtures are JobTest unchanged; the two names only keep export and import tests apart.
class CsvExportTest : public JobTest {};
class CsvImportTest : public JobTest {};

}  // namespace

TEST_F(CsvExportTest, AsksForADatedNameInTheExportFolderAndWritesTheListInGridOrder) {
  AddContacts({{"Zoe", "", "", "", "", ""}, {"Adam", "", "", "", "01.01.1990", "a\r\nb"}});
  chosenFile = (folder / "out.csv").string();
  Run<TCsvExport>();

  // One run makes exactly one file request, and its fields are checked one by one below.
  ASSERT_EQ(requests.size(), 1u);
  const TFileRequest& request = requests[0];
  EXPECT_TRUE(request.Save);
  EXPECT_EQ(request.Title, "Export Vellumark");
  EXPECT_EQ(request.Filter,
            "Table file (*.csv)|*.csv|CSV UTF-8 (*.csv)|*.csv|vCard 4.0 (*.vcf)|*.vcf|vCard 3.0 "
            "(*.vcf)|*.vcf");
  EXPECT_EQ(request.DefaultExt, "csv");
  // The suggested folder is the Export folder beside the executable, and the run creates it if it
  // is not there.
  EXPECT_EQ(request.Folder, ExecutableFolder() + "Export");
  EXPECT_TRUE(std::filesystem::is_directory(request.Folder));
  EXPECT_EQ(request.FileName, "2026-12-10");

  // Rows follow grid order, sorted by name, so Adam comes before Zoe although he was added second,
  // and his note's CR LF is written as " ~ ".
  EXPECT_EQ(ReadFile(folder / "out.csv"),
            kEnglishHeader + "\r\nAdam;;;;01.01.1990;a ~ b\r\nZoe;;;;;\r\n");
  // No message box is counted for a successful export.
  EXPECT_TRUE(messages.empty());  // success is silent
}

TEST_F(CsvExportTest, AnEmptyBookGivesTheHeaderAlone) {
  chosenFile = (folder / "empty.csv").string();
  Run<TCsvExport>();
  // An empty book still gives the header line with its CR LF.
  EXPECT_EQ(ReadFile(folder / "empty.csv"), kEnglishHeader + "\r\n");
}

TEST_F(CsvExportTest, WritesCodePage1251AndQuotesOnlyWhereNeeded) {
  AddContacts(kAwkward);
  chosenFile = (folder / "awkward.csv").string();
  Run<TCsvExport>();
  // Names sort as a Ukrainian user's do: Cyrillic before Latin.
  const std::string expected = kEnglishHeader + "\r\n" + "  Padded  ;;;;;\r\n" +
                               Utf8ToCp1251("Олена Петренко;;;;29.02.2000;\"примітка; з крапкою з комою\"") +
                               "\r\n" +
                               "\"Say \"\"Hi\"\" Bob\";;;;;\"ends with a quote\"\"\"\r\n" +
                               "\"Smith; John\";;;;05.03.1980;two ~ lines\r\n";
  // Leading and trailing spaces are kept without quotes. Only values holding ";" or a quote are
  // quoted, and the quote that ends a note is doubled inside its quotes.
  EXPECT_EQ(ReadFile(folder / "awkward.csv"), expected);
}

TEST_F(CsvExportTest, CsvUtf8KeepsEveryLetterAndCodePage1251OffersItBeforeLosingAny) {
  AddContacts({{"Anna", "", "", "", "", ""}, {"Zoë", "", "", "", "", "王"}});
  // The UTF-8 file starts with a byte order mark and keeps "ë" and "王" as they are.
  const std::string utf8 = "\xEF\xBB\xBF" + kEnglishHeader + "\r\nAnna;;;;;\r\nZoë;;;;;王\r\n";
  chosenFile = (folder / "chosen.csv").string();
  // chosenFilter indexes the filter string above: 0 is the code page 1251 table file, 1 is CSV
  // UTF-8 and 2 is vCard 4.0.
  chosenFilter = 1;
  Run<TCsvExport>();
  EXPECT_EQ(ReadFile(folder / "chosen.csv"), utf8);
  EXPECT_TRUE(messages.empty());

  // Code page 1251 chosen: the contacts it cannot write are named and UTF-8 is offered.
  chosenFilter = 0;
  chosenFile = (folder / "declined.csv").string();
  // The scripted answer declines the UTF-8 offer, so the export ends and no file is created.
  answers = {mrCancel};
  Run<TCsvExport>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Text,
            "Code page 1251 cannot write every letter of these contacts:\r\nZoë\r\nSave the file "
            "as UTF-8?");
  EXPECT_EQ(messages[0].FirstCaption, "UTF-8");
  EXPECT_FALSE(std::filesystem::exists(folder / "declined.csv"));

  chosenFile = (folder / "offered.csv").string();
  Run<TCsvExport>();  // the offer taken
  EXPECT_EQ(ReadFile(folder / "offered.csv"), utf8);
}

TEST_F(CsvExportTest, ChosenNamesGetTheCsvExtensionUnlessTheyHaveIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"list", "list.csv"},
      {"list.txt", "list.txt.csv"},
      {"LIST.CSV", "LIST.CSV"},
      {"list.csv", "list.csv"},
  };
  for (const auto& [typed, written] : cases) {
    SCOPED_TRACE(typed);
    // ".csv" is added unless the name already ends in it, ignoring case, so "list.txt" becomes
    // "list.txt.csv".
    EXPECT_EQ(SavedFileName(typed, "csv"), written);
    chosenFile = (folder / typed).string();
    Run<TCsvExport>();
    EXPECT_TRUE(std::filesystem::exists(folder / written));
  }
  // Only the name with the extension added is written, never the name as typed.
  EXPECT_FALSE(std::filesystem::exists(folder / "list.txt"));
}

TEST_F(CsvExportTest, CancellingWritesAndShowsNothing) {
  AddContacts({{"Adam", "", "", "", "", ""}});
  // An empty chosenFile stands for a cancelled file dialog: the request is made, then nothing is
  // shown or written.
  chosenFile.reset();
  Run<TCsvExport>();
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(CsvExportTest, AFileThatCannotBeWrittenIsReportedWithItsPathShortened) {
  AddContacts({{"Adam", "", "", "", "", ""}});
  const std::string path = (folder / "no such folder" / "a rather long folder name to be shortened" /
                            "list.csv").string();
  chosenFile = path;
  Run<TCsvExport>();
  // The error box names the path shortened for display and uses the export dialog's title as its
  // caption.
  EXPECT_EQ(messages, (std::vector<TShownMessage>{{"Error while executing export in a file\r\n" + PathForMessageBox(path),
                                                   "Export Vellumark", 48, "OK", "Close error message window", "", ""}}));
  // Shortening puts "..." in place of part of the folders but keeps the file name at the end.
  EXPECT_NE(PathForMessageBox(path), path);
  EXPECT_NE(PathForMessageBox(path).find("..."), std::string::npos);
  EXPECT_TRUE(PathForMessageBox(path).ends_with("/list.csv"));
}

TEST_F(CsvExportTest, AFailedExportLeavesTheOlderFileOfThatNameAsItWas) {
  AddContacts({{"Adam", "", "", "", "", ""}, {"Bea", "", "", "", "", ""}});
  const std::filesystem::path target = folder / "out.csv";
  WriteFile("out.csv", "older export");
  chosenFile = target.string();
  {
    // While full is in scope, writing the file fails, as the error message checked below shows.
    const TFileSizeLimit full(10);
    Run<TCsvExport>();
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].Text.starts_with("Error while executing export in a file\r\n"));
  EXPECT_EQ(ReadFile(target), "older export");
  // No temporary ".part" file is left beside the target.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();

  messages.clear();
  // With the size limit gone, the same export succeeds and replaces the older file whole.
  Run<TCsvExport>();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadFile(target), kEnglishHeader + "\r\nAdam;;;;;\r\nBea;;;;;\r\n");
}

TEST_F(CsvExportTest, TheGridKeepsItsContactAfterTheJob) {
  AddContacts({{"Adam", "", "", "", "", ""}, {"Bea", "", "", "", "", ""}, {"Cid", "", "", "", "", ""}});
  // Record numbers here start at 0, so record 1 is Bea, the second name in sorted order.
  book->Table().GoTo(1);
  chosenFile = (folder / "out.csv").string();
  Run<TCsvExport>();
  EXPECT_EQ(book->Table().RecNo(), 1);
  EXPECT_EQ(book->CurrentContact().Name, "Bea");
}

// A vCard file is written through filter 2 and the table is emptied. Each of the three import runs
// then reads the same file, which gives the three copies of Adam checked below.
TEST_F(CsvImportTest, TheDialogOffersEveryKindAndAVCardFileIsReadByItsContent) {
  AddContacts({{"Adam", "", "", "5-55", "01.02.1990", ""}});
  chosenFile = (folder / "cards.vcf").string();
  chosenFilter = 2;
  Run<TCsvExport>();
  book->Table().EmptyFile();

  const std::vector<std::string> allSupported = {"Все поддерживаемые", "Усі підтримувані",
                                                 "All supported"};
  for (int language = 0; language < 3; ++language) {
    // The first filter entry is in Russian, Ukrainian and English for languages 0, 1 and 2.
    SelectLanguage(language);
    requests.clear();
    Run<TCsvImport>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Filter,
              allSupported[static_cast<std::size_t>(language)] +
                  " (*.csv *.vcf)|*.csv *.vcf|CSV (*.csv)|*.csv|vCard (*.vcf)|*.vcf");
  }
  SelectLanguage(2);
  EXPECT_EQ(Contacts(), std::vector<TContactTexts>(3, {"Adam", "", "", "5-55", "01.02.1990", ""}));
  // The last run used language 2, so the summary of one added contact is in English.
  EXPECT_EQ(messages.back().Text, "New contacts are added: 1");
}

TEST_F(CsvImportTest, AnExportedBookComesBackWhole) {
  AddContacts(kAwkward);
  AddContacts({{"Phones", "+380 44 123-45-67", "2345678", "+380501112233", "", "x ~ y"}});
  const std::vector<TContactTexts> before = Contacts();
  chosenFile = (folder / "round.csv").string();
  Run<TCsvExport>();

  book->Table().EmptyFile();
  Run<TCsvImport>();
  std::vector<TContactTexts> expected = before;
  for (TContactTexts& contact : expected) {
    // A note's own " ~ " reads back as the line break it stands for.
    for (std::size_t at = contact.Note.find(" ~ "); at != std::string::npos; at = contact.Note.find(" ~ "))
      contact.Note.replace(at, 3, "\r\n");
  }
  EXPECT_EQ(Contacts(), expected);
  // Five contacts come back: the four awkward ones and Phones.
  EXPECT_EQ(messages, (std::vector<TShownMessage>{
                          {"New contacts are added: 5", "Import of contacts", 64, "OK", "Close the message window", "", ""}}));
}

TEST_F(CsvImportTest, NotesWithAnyLineBreakComeBackAsOneContactWithCrLf) {
  AddContacts({{"Anna", "", "", "", "", "one\ntwo"},
               {"Boris", "", "", "", "", "three\rfour"},
               {"Clara", "", "", "", "", "five\r\nsix"}});
  chosenFile = (folder / "notes.csv").string();
  Run<TCsvExport>();
  book->Table().EmptyFile();
  Run<TCsvImport>();
  // LF, CR and CR LF in a note all come back as CR LF.
  EXPECT_EQ(Contacts(), (std::vector<TContactTexts>{{"Anna", "", "", "", "", "one\r\ntwo"},
                                                    {"Boris", "", "", "", "", "three\r\nfour"},
                                                    {"Clara", "", "", "", "", "five\r\nsix"}}));
}

TEST_F(CsvImportTest, HeadersOfEveryLanguageAndBlankLinesAreSkippedAndShortLinesFilled) {
  SelectLanguage(0);  // the program speaks Russian; the file was written in English
  chosenFile = WriteCsv("mixed.csv", {
                                         kEnglishHeader,
                                         "",
                                         "  name;DOMESTIC;working;Mobile;birthday;NOTE  ",
                                         "Абонент;Домашній;Робочий;Мобільний;Дата;Примітка",
                                         " \t ",
                                         "Three;123;456",
                                         "Seven;1;2;3;01.02.2003;note;extra",
                                     }).string();
  Run<TCsvImport>();
  // Both header rows and the blank or whitespace-only lines are skipped. "Three" gets its last
  // three fields empty and the seventh field of "Seven" is dropped. Sorting by name puts Seven
  // first.
  EXPECT_EQ(Contacts(), (std::vector<TContactTexts>{{"Seven", "1", "2", "3", "01.02.2003", "note"},
                                                    {"Three", "1-23", "4-56", "", "", ""}}));  // phones as the table shows them
  ASSERT_EQ(messages.size(), 1u);
  // The summary follows the program's language (Russian), not the language of the file.
  EXPECT_EQ(messages[0].Text, "Добавлено новых абонентов: 2");
  EXPECT_EQ(messages[0].Caption, "Импорт абонентов");
}

TEST_F(CsvImportTest, OnlyHeadersAndBlankLinesAddNothing) {
  chosenFile = WriteCsv("headers.csv", {kEnglishHeader, "", "   ",
                                        "Абонент;Домашний;Рабочий;Мобильный;Дата;Примечание"}).string();
  Run<TCsvImport>();
  EXPECT_TRUE(Contacts().empty());
  ASSERT_EQ(messages.size(), 1u);
  // A file with nothing to add still ends with a summary that counts 0.
  EXPECT_EQ(messages[0].Text, "New contacts are added: 0");
  EXPECT_EQ(messages[0].Kind, 64);
}

TEST_F(CsvImportTest, ABadBirthdayIsOfferedAndContinueCountsItMissed) {
  chosenFile = WriteCsv("bad.csv", {"Ann;;;;01.01.1990;", "Bad;;;;31.02.1980;", "Worse;;;;soon;",
                                    "Cat;;;;;"}).string();
  // Each bad date ("31.02.1980", "soon") raises a question, and both are answered Continue. That
  // makes three messages with the summary, and Ann and Cat are added.
  answers = {mrOk, mrOk};
  Run<TCsvImport>();
  EXPECT_EQ(Contacts().size(), 2u);
  ASSERT_EQ(messages.size(), 3u);
  const TShownMessage& question = messages[0];
  EXPECT_EQ(question.Text, "Can't import data string:" + WrapToMessageBox("Bad;;;;31.02.1980;"));
  EXPECT_EQ(question.Caption, "Import of contacts");
  EXPECT_EQ(question.Kind, 49);
  EXPECT_EQ(question.FirstCaption, "Continue");
  EXPECT_EQ(question.FirstHint, "Pass the data string and continue data import");
  EXPECT_EQ(question.SecondCaption, "Stop");
  EXPECT_EQ(question.SecondHint, "Stop data import execution");
  EXPECT_EQ(messages[2].Text, "New contacts are added: 2\r\nData strings missed in import file: 2");
  EXPECT_EQ(messages[2].Kind, 64);
}

TEST_F(CsvImportTest, StoppingAtTheFourthLineKeepsTheFirstThree) {
  // A, B and C are added before the bad date on D. Stop ends the import, so E is never read.
  chosenFile = WriteCsv("stop.csv", {kEnglishHeader, "A;;;;;", "B;;;;;", "C;;;;;", "D;;;;32.01.2000;",
                                     "E;;;;;"}).string();
  answers = {mrCancel};
  Run<TCsvImport>();
  ASSERT_EQ(Contacts().size(), 3u);
  EXPECT_EQ(Contacts()[2].Name, "C");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Text, "Data import has been interrupted by user!\r\nNew contacts are added: 3");
  EXPECT_EQ(messages[1].Kind, 48);
}

TEST_F(CsvImportTest, ReadsCyrillicNamesInCodePage1251AndInUtf8) {
  const std::string line = "Ёжиков Іван;;;;;примітка";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"cp1251.csv", Utf8ToCp1251(line) + "\r\n"},
      {"utf8.csv", line + "\n"},
      {"utf8-bom.csv", "\xEF\xBB\xBF" + line + "\r\n"},
  };
  // The same line is read in code page 1251, in UTF-8 and in UTF-8 with a byte order mark, and the
  // table is emptied before each file.
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    book->Table().EmptyFile();
    chosenFile = WriteFile(name, bytes).string();
    Run<TCsvImport>();
    ASSERT_EQ(Contacts().size(), 1u);
    EXPECT_EQ(Contacts()[0].Name, "Ёжиков Іван");
    EXPECT_EQ(Contacts()[0].Note, "примітка");
  }
}

TEST_F(CsvImportTest, CancelOrAMissingFileEndsSilently) {
  chosenFile.reset();
  Run<TCsvImport>();
  chosenFile = (folder / "missing.csv").string();
  Run<TCsvImport>();
  // A missing file ends as silently as a cancel: two requests are made and no message is shown.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Title, "Import of contacts");
  EXPECT_FALSE(requests[0].Save);
  EXPECT_EQ(requests[0].Folder, ExecutableFolder() + "Import");
  EXPECT_TRUE(requests[0].FileName.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Contacts().empty());
}

TEST_F(CsvImportTest, AFileThatCannotBeReadIsReportedInsteadOfTheSummary) {
  chosenFile = "/proc/self/mem";  // a regular file whose reading fails
  Run<TCsvImport>();
  // The read error replaces the summary. This path is short enough to be shown whole.
  EXPECT_EQ(messages, (std::vector<TShownMessage>{{"Error while executing import from a file\r\n/proc/self/mem",
                                                   "Import of contacts", 48, "OK", "Close error message window", "", ""}}));
}

TEST_F(CsvImportTest, AFileOfAnotherKindIsRefusedWithNothingImported) {
  AddContacts({{"Kept", "", "", "", "", ""}});
  chosenFile =
      WriteFile("statement.csv", "Date,Description,Amount\r\n2026-12-01,Coffee,-3.50\r\n").string();
  Run<TCsvImport>();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(
      messages[0].Text,
      "The file is neither a vCard file nor a table of contacts in a known CSV format. Nothing "
      "was imported.\r\n" +
          *chosenFile);
  EXPECT_EQ(messages[0].Kind, 48);
  EXPECT_EQ(Contacts(), (std::vector<TContactTexts>{{"Kept", "", "", "", "", ""}}));
}

TEST_F(CsvImportTest, AFolderIsReportedAsAFileThatCannotBeRead) {
  chosenFile = folder.string();
  Run<TCsvImport>();
  // A folder fails like an unreadable file, and its path is shortened for the box.
  EXPECT_EQ(messages, (std::vector<TShownMessage>{{"Error while executing import from a file\r\n" + PathForMessageBox(folder.string()),
                                                   "Import of contacts", 48, "OK", "Close error message window", "", ""}}));
  EXPECT_TRUE(Contacts().empty());
}

TEST_F(CsvImportTest, LinesThatCannotBeReadAreOfferedAndTheRestOfAUtf8FileReadsAsUtf8) {
  const std::string replacement = "\xEF\xBF\xBD";
  // The length 9 keeps the NUL byte in the string. 2 << 20 makes a line of 2097152 bytes, far over
  // the line limit, and each of the three bad lines takes one Continue answer.
  chosenFile = WriteFile("damaged.csv", "Зоя;1\r\nОлег\xFF;2\r\n" + std::string("Nul\0l;3\r\n", 9) +
                                            std::string(2 << 20, 'x') + "\r\nПётр;4\r\n")
                   .string();
  answers = {mrOk, mrOk, mrOk};
  Run<TCsvImport>();
  EXPECT_EQ(Contacts(), (std::vector<TContactTexts>{{"Зоя", "1", "", "", "", ""}, {"Пётр", "4", "", "", "", ""}}));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].Text, "Can't import data string:" + WrapToMessageBox("Олег" + replacement + ";2"));
  EXPECT_EQ(messages[1].Text, "Can't import data string:" + WrapToMessageBox("Nul" + replacement + "l;3"));
  // The refused long line is shown as its first 256 characters followed by "...".
  EXPECT_EQ(messages[2].Text, "Can't import data string:" + WrapToMessageBox(std::string(256, 'x') + "..."));
  EXPECT_EQ(messages[3].Text, "New contacts are added: 2\r\nData strings missed in import file: 3");
}

// A long import shows its progress in the current language while events go on being handled,
// with the busy pointer, and its Stop keeps every contact read before it. The dialog is made to
// show at once; a timer, which fires only while the job lets events through, presses Stop as soon
// as the dialog shows lines read (the whole file takes a fraction of a second, so waiting for a
// given share of it would race the job's end).
TEST_F(CsvImportTest, ALongImportShowsItsProgressAndStopKeepsWhatWasRead) {
  // The destructor puts the delay back to 0.5 even when an assertion ends the test early.
  struct TShowAtOnce {
    TShowAtOnce() { TJobProgress::SetShowAfter(0); }
    ~TShowAtOnce() { TJobProgress::SetShowAfter(0.5); }
  } showAtOnce;
  constexpr int kLines = 60000;
  std::vector<std::string> lines;
  // Every line is a valid contact, so only Stop can end the import before all 60000 are added.
  for (int n = 0; n < kLines; ++n) lines.push_back("Contact " + std::to_string(n) + ";1;2;3;;");
  chosenFile = WriteCsv("long.csv", lines).string();

  struct TSeen {
    QString Title, Label, Button;
    Qt::CursorShape Pointer = Qt::ArrowCursor;
    int LinesRead = 0;
  };
  std::optional<TSeen> seen;
  QTimer watcher;
  // An interval of 0 makes the watcher fire each time the job lets events be handled.
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QProgressDialog*>(widget);
      // The watcher acts once, and only on the visible job dialog after it shows at least one line
      // read.
      if (seen || dialog == nullptr || dialog->objectName() != "JobProgress" ||
          !dialog->isVisible() || dialog->value() <= 0) {
        continue;
      }
      QPushButton* stop = dialog->findChild<QPushButton*>();
      seen =
          TSeen{dialog->windowTitle(), dialog->labelText(), stop->text(),
                QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape()
                                                          : Qt::ArrowCursor,
                dialog->value()};
      stop->click();
    }
  });
  watcher.start();
  Run<TCsvImport>();
  watcher.stop();

  ASSERT_TRUE(seen.has_value()) << "no progress dialog while the import worked";
  EXPECT_EQ(seen->Title, "Import of contacts");
  EXPECT_TRUE(seen->Label.startsWith("Lines read: ")) << seen->Label.toStdString();
  EXPECT_TRUE(seen->Label.endsWith(" of 60000")) << seen->Label.toStdString();
  EXPECT_EQ(seen->Button, "Stop");
  EXPECT_EQ(seen->Pointer, Qt::BusyCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the busy pointer goes with the job

  const int added = static_cast<int>(Contacts().size());
  // Contacts read before Stop are kept, so at least the lines shown at the click are added, but
  // not all of them.
  EXPECT_GE(added, seen->LinesRead);
  EXPECT_LT(added, kLines);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().Text,
            "Data import has been interrupted by user!\r\nNew contacts are added: " +
                std::to_string(added));
  EXPECT_EQ(messages.back().Kind, 48);
}

TEST(AskSkipLineTest, ALongLineIsWrappedToTheMessageBoxWidth) {
  // TestApplication is called before WrapToMessageBox, as this test does not use the job fixture.
  TestApplication();
  const std::string line(300, 'W');
  const std::string wrapped = WrapToMessageBox(line);
  ASSERT_TRUE(wrapped.starts_with("\r\n"));
  std::string joined;
  int pieces = 0;
  // Each piece starts after a CR LF and ends at the next one or at the end; for "\r\nshort", at is
  // 0, next is npos and the piece is "short".
  for (std::size_t at = 0; at < wrapped.size();) {
    const std::size_t next = wrapped.find("\r\n", at + 2);
    const std::string piece = wrapped.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    EXPECT_FALSE(piece.empty());
    joined += piece;
    ++pieces;
    at = next == std::string::npos ? wrapped.size() : next;
  }
  EXPECT_EQ(joined, line);
  // 300 characters are split into more than three pieces, none of them empty, and joined they give
  // the line back.
  EXPECT_GT(pieces, 3);
  EXPECT_EQ(WrapToMessageBox("short"), "\r\nshort");
}
