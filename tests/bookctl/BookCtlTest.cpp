/*
 * Runs the bookctl executable as a child process through posix_spawn, each test in a temporary
 * folder of its own, with the book passed by --data. Standard output and error go to files that
 * are read after waitpid, and tests compare the exit status (0 done, 1 failed, 2 wrong usage), the
 * exact text printed and the bytes of the files left behind. Start and Finish are separate so that
 * several children can run at once, each writing to files of its own tag. Some tests hold the book
 * with flock as a running program would, run bookctl under a shell file-size limit to act as a
 * full disk, or give it a pseudo-terminal and a FIFO to watch its progress line.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "LocalDb/UCodePage1251.h"
#include "tests/TempFolder.h"
#include "tests/WaitFor.h"

// Passed to posix_spawn, so each child inherits this process's environment, including the LC_ALL
// the fixture sets.
extern char** environ;

namespace {

struct TRun {
  // Status stays -1 when no child was started or when it ended other than by exiting, for example
  // by a signal.
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// bookctl run for real, as a script would run it, in a temporary folder of its own.
class BookCtlTest : public ::testing::Test {
protected:
  BookCtlTest() {
    // The third argument, 1, overwrites any value already set. This is set before any spawn, so
    // every child collates the same way.
    setenv("LC_ALL", "uk_UA.UTF-8", 1);  // bookctl collates names as a Ukrainian user's would
  }

  // Runs synchronously and uses the empty tag, so each call reuses out.txt and err.txt and
  // truncates them.
  TRun Run(std::vector<std::string> arguments, bool withData = true) {
    return Finish(Start(std::move(arguments), "", withData));
  }

  // A started bookctl; its output goes to files named after `tag`, so that several run at once.
  struct TStarted {
    pid_t Child = 0;
    std::filesystem::path Out;
    std::filesystem::path Err;
  };

  TStarted Start(std::vector<std::string> arguments, const std::string& tag, bool withData = true) {
    // The --data pair is inserted first and the program path is inserted in front of it after
    // that, so argv becomes the program, --data, the path, and then the command. Swapping the two
    // inserts would break that order.
    if (withData) arguments.insert(arguments.begin(), {"--data", (folder / "book.dat").string()});
    arguments.insert(arguments.begin(), BOOKCTL_PATH);
    return Spawn(arguments, tag);
  }

  // Run with every file it writes limited to 512 bytes, as on a full disk: a write beyond fails.
  TRun RunOnAFullDisk(std::vector<std::string> arguments) {
    // The empty trap makes the shell ignore the file-size signal, so a write past the limit fails
    // with an error and does not kill the process. With sh -c, the program path becomes $0 and the
    // rest become "$@", so exec replaces the shell with bookctl, which keeps the limit.
    arguments.insert(arguments.begin(), {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
                                         BOOKCTL_PATH, "--data", (folder / "book.dat").string()});
    return Finish(Spawn(arguments, ""));
  }

  // errDescriptor: where standard error goes instead of its file.
  TStarted Spawn(std::vector<std::string> arguments, const std::string& tag,
                 int errDescriptor = -1) {
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, a by-value parameter that outlives the
    // posix_spawn call.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    TStarted started{0, folder / ("out" + tag + ".txt"), folder / ("err" + tag + ".txt")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties any output left by an earlier run with the same tag.
    posix_spawn_file_actions_addopen(&actions, 1, started.Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errDescriptor >= 0) {
      // Used to give the child a terminal as its standard error.
      posix_spawn_file_actions_adddup2(&actions, errDescriptor, 2);
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, started.Err.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // If the spawn fails, Child is 0, so Finish skips waitpid and reports status -1.
    if (posix_spawn(&started.Child, argv[0], &actions, nullptr, argv.data(), environ) != 0) started.Child = 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
  }

  // Blocks until the child exits and only then reads the output files, so the text is complete.
  static TRun Finish(const TStarted& started) {
    TRun run;
    if (started.Child > 0) {
      int status = 0;
      waitpid(started.Child, &status, 0);
      run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.Out = FileText(started.Out);
    run.Err = FileText(started.Err);
    return run;
  }

  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // whole before the next child starts.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }

  // Declared first, so the folder goes after everything in it.
  TTempFolder tempFolder{"vellumark-bookctl"};
  // This is initialized from tempFolder, which is declared before it and is therefore already
  // constructed.
  std::filesystem::path folder = tempFolder.Path();
};

}  // namespace

TEST_F(BookCtlTest, AddListEditDelete) {
  EXPECT_EQ(Run({"add", "Boris", "044 123 45 67", "", "+380501112233", "20.01.1990", "line1\r\nline2"}).Status, 0);
  EXPECT_EQ(Run({"add", "anna", "", "", "", "", "a;b"}).Status, 0);
  // Names are sorted without regard to case. A value containing ';' is quoted, a CR LF in a note
  // is shown as " ~ ", and the phone numbers come back regrouped.
  EXPECT_EQ(Run({"list"}).Out,
            "anna;;;;;\"a;b\"\n"
            "Boris;044 123-45-67;;+38 050 111-22-33;20.01.1990;line1 ~ line2\n");
  // An empty birthday sorts first in the birth-year order.
  EXPECT_EQ(Run({"list", "--order", "birth-year"}).Out.substr(0, 5), "anna;");

  // Contacts are named on the command line without regard to case.
  EXPECT_EQ(Run({"edit", "BORIS", "Borys", "", "", "", "", ""}).Status, 0);
  EXPECT_EQ(Run({"delete", "ANNA"}).Status, 0);
  EXPECT_EQ(Run({"list"}).Out, "Borys;;;;;\n");

  // An unknown name fails with status 1, names itself in the error, and leaves the book as it was.
  const TRun missing = Run({"delete", "Nobody"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("Nobody"), std::string::npos);
  EXPECT_EQ(Run({"list"}).Out, "Borys;;;;;\n");
}

TEST_F(BookCtlTest, ShowPrintsTheContactAndWhatItWasImportedWithAndDeleteDropsIt) {
  // The first card holds UID, EMAIL and ORG, which the six fields cannot hold; show prints them
  // after the contact line as their card lines. The second card has none of these, so only its
  // contact line is printed.
  Write("cards.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-1\r\nFN:Maya Hart\r\nTEL;TYPE=HOME:555-0103\r\n"
        "EMAIL;TYPE=HOME:maya@example.org\r\nORG:Acme\\, Inc.\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Plain\r\nEND:VCARD\r\n");
  ASSERT_EQ(Run({"import", (folder / "cards.vcf").string()}).Status, 0);
  const TRun shown = Run({"show", "maya hart"});
  EXPECT_EQ(shown.Status, 0) << shown.Err;
  EXPECT_EQ(shown.Out,
            "Maya Hart;555-01-03;;;;\n"
            "UID:card-1\nEMAIL;TYPE=HOME:maya@example.org\nORG:Acme\\, Inc.\n");
  EXPECT_EQ(Run({"show", "Plain"}).Out, "Plain;;;;;\n");

  EXPECT_EQ(Run({"delete", "Maya Hart"}).Status, 0);
  // Deleting the contact also removes its extra card lines from book.extras.
  EXPECT_EQ(FileText(folder / "book.extras").find("maya@"), std::string::npos);
  EXPECT_EQ(Run({"show", "Maya Hart"}).Status, 1);
}

TEST_F(BookCtlTest, FailuresAndUsage) {
  // Takes a snapshot of the book's bytes to prove that the failed commands below write nothing.
  const auto before = [&] { return FileText(folder / "book.dat"); };
  Run({"add", "Anna", "", "", "", "", ""});
  const std::string bytes = before();

  const TRun badDate = Run({"add", "Boris", "", "", "", "31.02.2000", ""});
  EXPECT_EQ(badDate.Status, 1);
  // The message is the date field's conversion error, printed after the "bookctl: " prefix.
  EXPECT_EQ(badDate.Err, "bookctl: TShowDateTimeField.SetAsString convert error:31.02.2000\n");
  EXPECT_EQ(before(), bytes);

  // Each is a usage error: an unknown command, too few fields for add, an unknown order, an
  // unknown search field, a --today date in the dd.mm.yyyy form instead of year-month-day, and an
  // unknown language.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"frobnicate"}, {"add", "only", "two"}, {"list", "--order", "age"},
        {"find", "mood", "x"}, {"birthdays", "--today", "11.12.2026"}, {"--lang", "deu", "list"}}) {
    EXPECT_EQ(Run(wrong).Status, 2) << wrong[0];
  }
  EXPECT_EQ(before(), bytes);

  // Help needs no book, so no --data is passed.
  const TRun help = Run({"--help"}, false);
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("import FILE"), std::string::npos);
}

TEST_F(BookCtlTest, ADataFileHeldByTheProgramIsRefused) {
  Run({"add", "Anna", "", "", "", "", ""});
  // This process holds the file as a running program would, for the whole of bookctl's try.
  const int held = ::open((folder / "book.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const TRun refused = Run({"list"});
  ::close(held);
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err, "bookctl: Ошибка открытия файла\n");
  EXPECT_EQ(Run({"list"}).Status, 0);  // once it is let go, the file opens as before
}

TEST_F(BookCtlTest, Searches) {
  Run({"add", "Anna", "0441234567", "", "", "01.05.1970", ""});
  Run({"add", "Igor", "", "", "", "15.07.1980", ""});
  // find prints the search text in the form the field uses, then the contacts found: "1" typed for
  // a birthday comes back as "01".
  EXPECT_EQ(Run({"find", "name", "ig"}).Out, "ig\nIgor;;;;15.07.1980;\n");
  EXPECT_EQ(Run({"find", "home", "044 12"}).Out, "044 12\nAnna;044 123-45-67;;;01.05.1970;\n");
  EXPECT_EQ(Run({"find", "birth", "1"}).Out, "01\nAnna;044 123-45-67;;;01.05.1970;\n");
}

TEST_F(BookCtlTest, BirthdaysOfAGivenDay) {
  Run({"add", "Anna", "", "", "", "12.12.1990", ""});
  EXPECT_EQ(Run({"birthdays", "--today", "2026-12-11"}).Out,
            "Do not forget to felicitate births on a day!\n12 December 2026  (tomorrow)\n\nAnna\n36\n--\n");
  EXPECT_TRUE(Run({"--lang", "ukr", "birthdays", "--today", "2026-12-12"}).Out.starts_with(
      "Не забудьте привітати з днем народження!\n12 грудня 2026  (сьогодні)"));
  EXPECT_EQ(Run({"birthdays", "--today", "2026-06-01"}).Out, "");
}

// A birthday without a year is given as "dd.mm.----" and listed so; "dd.mm" alone stays a day of
// this year. It keeps its place in the orders, is reminded of without an age, and comes back
// from the CSV export whole.
TEST_F(BookCtlTest, ABirthdayWithoutAYearIsAddedListedRemindedAndExported) {
  ASSERT_EQ(Run({"add", "NoYear", "", "", "", "12.12.----", ""}).Status, 0);
  Run({"add", "Dated", "", "", "", "12.12.1990", ""});
  Run({"add", "ThisYear", "", "", "", "01.02", ""});
  // "01.02" gets the current year when it is added, so the expected line is built from the local
  // clock and the test keeps passing in any year.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string thisYear = "ThisYear;;;;01.02." + std::to_string(local.tm_year + 1900) + ";\n";
  const std::string listed = "NoYear;;;;12.12.----;\nDated;;;;12.12.1990;\n" + thisYear;
  // In the year order the yearless birthday comes first, ahead of the dated one on the same day.
  EXPECT_EQ(Run({"list", "--order", "birth-year"}).Out, listed);
  EXPECT_EQ(Run({"list", "--order", "birth-month"}).Out,
            thisYear + "NoYear;;;;12.12.----;\nDated;;;;12.12.1990;\n");
  EXPECT_EQ(Run({"--lang", "rus", "find", "birth", "12.12"}).Out, "12.12\nNoYear;;;;12.12.----;\n");
  // One reminder per contact. The yearless one has an empty age line.
  EXPECT_EQ(
      Run({"birthdays", "--today", "2026-12-12"}).Out,
      "Do not forget to felicitate births on a day!\n12 December 2026  (today)\n\nNoYear\n\n--\n"
      "Do not forget to felicitate births on a day!\n12 December 2026  (today)\n\nDated\n36\n--\n");

  const std::string exported = (folder / "out.csv").string();
  ASSERT_EQ(Run({"export", exported}).Status, 0);
  // The CSV keeps the "----" year, and after an import into a fresh book the listing is the same
  // as before.
  EXPECT_NE(FileText(exported).find("\r\nNoYear;;;;12.12.----;\r\n"), std::string::npos);
  std::filesystem::remove(folder / "book.dat");
  EXPECT_EQ(Run({"--lang", "ukr", "import", exported}).Status, 0);
  EXPECT_EQ(Run({"list", "--order", "birth-year"}).Out, listed);
}

TEST_F(BookCtlTest, ExportAndImportRoundTrip) {
  Run({"add", "Анна; \"Ганна\"", "0441234567", "", "", "05.03.1980", "two\r\nlines"});
  Run({"add", "Boris", "", "", "", "", ""});
  const std::string exported = (folder / "out.csv").string();
  ASSERT_EQ(Run({"export", exported}).Status, 0);
  const std::string bytes = FileText(exported);
  // The default export is the 1251 code page with CR LF: a header, fields holding ';' or '"'
  // quoted with their quotes doubled, and line breaks in notes written as " ~ ".
  EXPECT_EQ(bytes, Utf8ToCp1251("Name;Domestic;Working;Mobile;Birthday;Note\r\n"
                                "\"Анна; \"\"Ганна\"\"\";044 123-45-67;;;05.03.1980;two ~ lines\r\n"
                                "Boris;;;;;\r\n"));

  std::filesystem::remove(folder / "book.dat");
  // Written in English, read while the program speaks Russian.
  const TRun imported = Run({"--lang", "rus", "import", exported});
  EXPECT_EQ(imported.Status, 0);
  EXPECT_EQ(Run({"list"}).Out, "\"Анна; \"\"Ганна\"\"\";044 123-45-67;;;05.03.1980;two ~ lines\nBoris;;;;;\n");
}

TEST_F(BookCtlTest, ExportsVCardsOfTheFormatAskedOrOfTheExtension) {
  Run({"add", "Анна Коваль", "0441234567", "", "", "05.03.1980", ""});
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Version;
    std::string Birthday;
  };
  const std::string vcf = (folder / "out.vcf").string();
  const std::string txt = (folder / "out.txt").string();
  for (const TCase& c :
       std::vector<TCase>{{{"export", vcf}, "4.0", "19800305"},
                          {{"export", "--format", "vcard3", vcf}, "3.0", "1980-03-05"},
                          {{"export", "--format", "vcard4", txt}, "4.0", "19800305"}}) {
    // With no --format, the .vcf extension gives version 4.0, and an explicit --format wins over a
    // .txt name.
    ASSERT_EQ(Run(c.Arguments).Status, 0) << c.Arguments.back();
    const std::string bytes = FileText(c.Arguments.back());
    EXPECT_TRUE(bytes.starts_with("BEGIN:VCARD\r\nVERSION:" + c.Version + "\r\n")) << bytes;
    EXPECT_NE(bytes.find("\r\nFN:Анна Коваль\r\nN:Коваль;Анна;;;\r\nTEL;TYPE=home:044 123-45-67\r\n"
                         "BDAY:" +
                         c.Birthday + "\r\nEND:VCARD\r\n"),
              std::string::npos)
        << bytes;
  }
  // An unknown card format is a usage error.
  EXPECT_EQ(Run({"export", "--format", "vcard2", vcf}).Status, 2);

  // A card file comes back in, whatever its name.
  std::filesystem::rename(vcf, folder / "cards.txt");
  std::filesystem::remove(folder / "book.dat");
  // The file is recognized by its content, since it now has a .txt name.
  const TRun imported = Run({"import", (folder / "cards.txt").string()});
  EXPECT_EQ(imported.Out, "New contacts are added: 1\n");
  EXPECT_EQ(Run({"list"}).Out, "Анна Коваль;044 123-45-67;;;05.03.1980;\n");

  // A file of another kind adds nothing, and says so in the language asked for.
  const std::string bytes = FileText(folder / "book.dat");
  std::ofstream(folder / "statement.csv", std::ios::binary)
      << "Date,Description,Amount\r\n1,2,3\r\n";
  // A comma-separated file with a header of its own adds nothing: status 1, the Russian message,
  // and the book unchanged.
  const TRun refused = Run({"--lang", "rus", "import", (folder / "statement.csv").string()});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("Ничего не импортировано."), std::string::npos) << refused.Err;
  EXPECT_EQ(FileText(folder / "book.dat"), bytes);
}

TEST_F(BookCtlTest, NotesWithAnyLineBreakStayOneContactInListExportAndImport) {
  // Books written by other programs may hold a bare LF or CR in a note.
  Run({"add", "Anna", "", "", "", "", "one\ntwo"});
  Run({"add", "Boris", "", "", "", "", "three\rfour"});
  Run({"add", "Clara", "", "", "", "", "five\r\nsix\n"});
  // A lone LF, a lone CR and a CR LF each become " ~ ", and the trailing LF leaves a " ~ " at the
  // end of the last note.
  const std::string listed = "Anna;;;;;one ~ two\nBoris;;;;;three ~ four\nClara;;;;;five ~ six ~ \n";
  EXPECT_EQ(Run({"list"}).Out, listed);

  const std::string exported = (folder / "notes.csv").string();
  ASSERT_EQ(Run({"export", exported}).Status, 0);
  std::filesystem::remove(folder / "book.dat");
  const TRun imported = Run({"import", exported});
  EXPECT_EQ(imported.Out, "New contacts are added: 3\n");
  EXPECT_EQ(Run({"list"}).Out, listed);
}

TEST_F(BookCtlTest, AValueASpreadsheetWroteOverSeveralLinesStaysOneContact) {
  // A note given a line break in a spreadsheet is saved quoted, the break kept as it is.
  Write("edited.csv",
        "Name;Domestic;Working;Mobile;Birthday;Note\r\n"
        "Anna;1;;;01.02.1990;\"first\nsecond \"\"quoted\"\"\r\nthird\"\r\n"
        "O\"Brien;2;;;;\r\n"
        "Boris;3;;;;\r\n");
  const TRun run = Run({"import", (folder / "edited.csv").string()});
  EXPECT_EQ(run.Out, "New contacts are added: 3\n");
  EXPECT_EQ(Run({"list"}).Out,
            "Anna;1;;;01.02.1990;\"first ~ second \"\"quoted\"\" ~ third\"\n"
            "Boris;3;;;;\n\"O\"\"Brien\";2;;;;\n");
}

TEST_F(BookCtlTest, ImportReadsBothEncodingsAndReportsRefusedLines) {
  const std::string lines =
      "Абонент;Домашній;Робочий;Мобільний;Дата;Примітка\r\n"
      "\r\n"
      "Олена;111;;;01.02.2000\r\n"
      "Bad;;;;31.02.2000;\r\n"
      "Тарас;222\n";
  Write("cp1251.csv", Utf8ToCp1251(lines));
  Write("utf8.csv", lines);
  for (const char* name : {"cp1251.csv", "utf8.csv"}) {
    std::filesystem::remove(folder / "book.dat");
    const TRun run = Run({"import", (folder / name).string()});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "New contacts are added: 2\nData strings missed in import file: 1\n");
    EXPECT_EQ(run.Err, "bookctl: line 4: Can't import data string: Bad;;;;31.02.2000;\n");
    EXPECT_EQ(Run({"list"}).Out, "Олена;1-11;;;01.02.2000;\nТарас;2-22;;;;\n") << name;
  }
  // A header followed only by blank or space-filled lines adds nothing and is not an error.
  Write("headers.csv", "Name;Domestic;Working;Mobile;Birthday;Note\r\n\r\n  \r\n");
  EXPECT_EQ(Run({"import", (folder / "headers.csv").string()}).Out, "New contacts are added: 0\n");
  EXPECT_EQ(Run({"import", (folder / "missing.csv").string()}).Status, 1);
}

TEST_F(BookCtlTest, ImportOfAFileThatCannotBeReadFailsAndCreatesNoBook) {
  // A folder, a missing file and a special file whose reads fail each give status 1 and the same
  // message, and none of them creates a book.
  for (const std::string& path : {folder.string(), (folder / "missing.csv").string(), std::string("/proc/self/mem")}) {
    const TRun run = Run({"import", path});
    EXPECT_EQ(run.Status, 1) << path;
    EXPECT_EQ(run.Out, "") << path;
    EXPECT_EQ(run.Err, "bookctl: Error while executing import from a file: " + path + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "book.dat"));
}

TEST_F(BookCtlTest, ImportRefusesDamagedUtf8NulAndOverlongLinesAndReadsTheRest) {
  // The last refused line carries terminal commands (clear the screen, a C1 control sequence).
  Write("damaged.csv", "Зоя;1\r\nОлег\xFF;2\r\n" + std::string("Nul\0l;3\r\n", 9) + std::string(2 << 20, 'x') +
                           "\r\nПётр;4\r\nEsc\x1b[2J\xC2\x9B" "1m;;;;31.02.2000;\r\n");
  const TRun run = Run({"import", (folder / "damaged.csv").string()});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "New contacts are added: 2\nData strings missed in import file: 4\n");
  // In the messages, bytes that cannot be shown are replaced, the long line is cut to 256
  // characters followed by "...", and control characters are printed as escapes, so none of them
  // reach the terminal as commands.
  EXPECT_EQ(run.Err, "bookctl: line 2: Can't import data string: Олег\xEF\xBF\xBD;2\n"
                     "bookctl: line 3: Can't import data string: Nul\xEF\xBF\xBDl;3\n"
                     "bookctl: line 4: Can't import data string: " + std::string(256, 'x') + "...\n"
                     "bookctl: line 6: Can't import data string: Esc\\x1b[2J\\u009b1m;;;;31.02.2000;\n");
  EXPECT_EQ(Run({"list"}).Out, "Зоя;1;;;;\nПётр;4;;;;\n");
}

TEST_F(BookCtlTest, AnExportOntoTheBooksOwnFilesIsRefused) {
  Write("cards.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEMAIL:anna@example.org\r\nEND:VCARD\r\n");
  ASSERT_EQ(Run({"import", (folder / "cards.vcf").string()}).Status, 0);
  Write("book.sync", "");
  // A symbolic link to the book must be refused too, so the check compares the files themselves
  // and not only their names.
  std::filesystem::create_symlink(folder / "book.dat", folder / "link.csv");
  const std::vector<std::string> own = {"book.dat", "book.extras", "book.sync", "link.csv"};
  std::map<std::string, std::string> before;
  for (const std::string& name : own) before[name] = FileText(folder / name);
  for (const std::string& name : own) {
    SCOPED_TRACE(name);
    const std::string path = (folder / name).string();
    for (const char* format : {"csv", "vcard4"}) {
      const TRun run = Run({"export", "--format", format, path});
      EXPECT_EQ(run.Status, 1);
      EXPECT_EQ(run.Err,
                "bookctl: This is a file of the contact book itself, and an export would "
                "replace it. Nothing was written; choose another file name.: " +
                    path + "\n");
    }
  }
  // After both formats were refused for every name, no file changed and the imported extras are
  // still shown.
  for (const std::string& name : own) EXPECT_EQ(FileText(folder / name), before[name]) << name;
  EXPECT_EQ(Run({"show", "Anna"}).Out, "Anna;;;;;\nEMAIL:anna@example.org\n");
}

TEST_F(BookCtlTest, AFailedExportLeavesTheOlderFileAsItWas) {
  std::string lines;
  // Each line is "Contact number N;;;;;" with CR LF, and 40 of them are well past the 512-byte
  // limit.
  for (int i = 0; i < 40; ++i) lines += "Contact number " + std::to_string(i) + ";;;;;\r\n";
  Write("contacts.csv", lines);
  ASSERT_EQ(Run({"import", (folder / "contacts.csv").string()}).Status, 0);
  Write("out.csv", "older export");

  const TRun run = RunOnAFullDisk({"export", (folder / "out.csv").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "bookctl: Error while executing export in a file: " + (folder / "out.csv").string() + "\n");
  // The older file keeps its bytes, and the loop below shows that no partly written file with a
  // .part suffix is left in the folder.
  EXPECT_EQ(FileText(folder / "out.csv"), "older export");
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
  EXPECT_EQ(Run({"export", (folder / "out.csv").string()}).Status, 0);
  // The header "Name;Domestic;Working;Mobile;Birthday;Note" with CR LF is 42 + 2 = 44 bytes. Every
  // contact line is exported as it was imported, so only their order can change, not their total
  // size.
  EXPECT_EQ(FileText(folder / "out.csv").size(), lines.size() + 44);
}

// Several adds on a missing book at once, again and again: each either adds its contact or finds
// the book held by another, and the book that remains holds exactly the contacts added.
TEST_F(BookCtlTest, SimultaneousAddsOnAMissingBookLeaveOneWholeBook) {
  constexpr int kRounds = 40;
  constexpr int kAdds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(folder / "book.dat");
    std::vector<TStarted> adds;
    // Each child gets its index as its tag, so the three children that run at once write separate
    // output files.
    for (int i = 0; i < kAdds; ++i) adds.push_back(Start({"add", "Name" + std::to_string(i), "", "", "", "", ""}, std::to_string(i)));
    std::string expected;
    for (int i = 0; i < kAdds; ++i) {
      const TRun run = Finish(adds[static_cast<std::size_t>(i)]);
      // A run that did not add its contact must fail only with the held-book message. The names
      // sort in index order, so the expected listing is built in that order.
      if (run.Status == 0) {
        expected += "Name" + std::to_string(i) + ";;;;;\n";
      } else {
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "bookctl: Ошибка открытия файла\n");
      }
    }
    const TRun list = Run({"list"});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_EQ(list.Out, expected);
  }
}

namespace {

// The copies in Hist: listed while the program holds the book, restored only when the book is
// free and the copy readable; a refused restore changes no file.
TEST_F(BookCtlTest, BackupsAreListedAndRestored) {
  Run({"add", "Anna", "", "", "", "", ""});
  std::filesystem::create_directories(folder / "Hist");
  // The copy in Hist holds the book with one contact, taken before Boris is added.
  std::filesystem::copy_file(folder / "book.dat", folder / "Hist" / "2026-12-01.dat");
  Run({"add", "Boris", "", "", "", "", ""});
  Write("Hist/2026-12-05.dat", "damaged");
  const std::string book = FileText(folder / "book.dat");

  // While the book is held, listing the copies still works but a restore is refused.
  const int held = ::open((folder / "book.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const TRun listed = Run({"backups"});
  const TRun whileHeld = Run({"restore", "2026-12-01"});
  ::close(held);
  EXPECT_EQ(listed.Status, 0);
  // The copies are listed newest first, each with its contact count or "unreadable".
  EXPECT_EQ(listed.Out, "2026-12-05\tunreadable\n2026-12-01\t1\n");
  EXPECT_EQ(whileHeld.Status, 1);

  // A damaged copy and a copy that does not exist are both refused and named in the error. The
  // book stays the same, and Hist still holds only the two copies, so a refused restore saves no
  // copy.
  for (const char* refused : {"2026-12-05", "2026-12-02"}) {
    const TRun run = Run({"restore", refused});
    EXPECT_EQ(run.Status, 1) << refused;
    EXPECT_NE(run.Err.find(refused), std::string::npos) << run.Err;
  }
  EXPECT_EQ(FileText(folder / "book.dat"), book);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Hist"),
                          std::filesystem::directory_iterator()), 2);

  const TRun restored = Run({"restore", "2026-12-01"});
  EXPECT_EQ(restored.Status, 0) << restored.Err;
  EXPECT_EQ(Run({"list"}).Out, "Anna;;;;;\n");
  // A restore prints the name of the copy it made of the current book before replacing it. That
  // copy equals the book as it was, and the listing shows it first with its 2 contacts: the name,
  // a tab, "2" and a newline.
  const std::string kept = restored.Out.substr(0, restored.Out.size() - 1);
  EXPECT_EQ(FileText(folder / "Hist" / (kept + ".dat")), book);
  EXPECT_EQ(Run({"backups"}).Out.substr(0, kept.size() + 3), kept + "\t2\n");
}

}  // namespace

// Texts of many scripts, each kept exactly: diacritics, Polish, German ß, CJK, an emoji outside
// the basic plane, Arabic written right to left, and a letter built of a combining mark.
const std::vector<std::string> kScriptTexts = {
    "Zoë Ångström", "Łukasz Żółć", "Müller straße",         "王小明",
    "Ann 😀",        "مريم",        "Jose\u0301 Noe\u0308l",
};

TEST_F(BookCtlTest, TextsOfEveryScriptSurviveAddEditFindDeleteAndCsvUtf8) {
  EXPECT_EQ(Run({"add", "Петро", "", "", "", "", ""}).Status, 0);
  const TRun first = Run({"add", kScriptTexts[0], "", "", "", "", kScriptTexts[0]});
  EXPECT_EQ(first.Status, 0);
  // The first text outside the 1251 code page turns the book into a Unicode book: a notice is
  // printed once, the Hist folder appears, and later adds print nothing.
  EXPECT_NE(first.Err.find("Unicode"), std::string::npos) << "the user is told once";
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Hist"));
  for (std::size_t i = 1; i < kScriptTexts.size(); ++i) {
    const TRun added = Run({"add", kScriptTexts[i], "", "", "", "", kScriptTexts[i]});
    EXPECT_EQ(added.Status, 0);
    EXPECT_EQ(added.Err, "");
  }
  for (const std::string& text : kScriptTexts) {
    SCOPED_TRACE(text);
    // Each text must find its own contact exactly, and then be edited to a home phone of "1" and a
    // note ending in " 2".
    EXPECT_EQ(Run({"find", "name", text}).Out, text + "\n" + text + ";;;;;" + text + "\n");
    EXPECT_EQ(Run({"edit", text, text, "1", "", "", "", text + " 2"}).Status, 0);
  }
  const std::string listed = Run({"list"}).Out;
  for (const std::string& text : kScriptTexts) {
    EXPECT_NE(listed.find(text + ";1;;;;" + text + " 2\n"), std::string::npos) << text;
  }

  ASSERT_EQ(Run({"export", "--format", "csv-utf8", (folder / "all.csv").string()}).Status, 0);
  const std::string csv = FileText(folder / "all.csv");
  // The UTF-8 export starts with three fixed bytes before the header.
  EXPECT_TRUE(
      csv.starts_with("\xEF\xBB\xBF"
                      "Name;"));
  EXPECT_NE(csv.find(kScriptTexts[3] + ";1;;;;" + kScriptTexts[3] + " 2\r\n"), std::string::npos);
  const std::string other = (folder / "other.dat").string();
  // withData is false, so the --data given here is the only one. The second book, imported from
  // the export, must list the same lines.
  EXPECT_EQ(Run({"--data", other, "import", (folder / "all.csv").string()}, false).Status, 0);
  EXPECT_EQ(Run({"--data", other, "list"}, false).Out, listed);

  EXPECT_EQ(Run({"delete", kScriptTexts[3]}).Status, 0);
  EXPECT_EQ(Run({"list"}).Out.find(kScriptTexts[3]), std::string::npos);
}

TEST_F(BookCtlTest, LimitsCountCharactersNotBytes) {
  std::string emoji;
  // 40 emoji of 4 bytes each and 300 ß of 2 bytes each, so a limit counted in bytes would cut in
  // other places.
  for (int i = 0; i < 40; ++i) emoji += "😀";
  std::string sharpS;
  for (int i = 0; i < 300; ++i) sharpS += "ß";
  const TRun added = Run({"add", emoji, "", "", "", "", sharpS});
  EXPECT_EQ(added.Status, 0);
  // After the word that the book became a Unicode one, the user is told of the cuts.
  EXPECT_TRUE(added.Err.ends_with(
      "bookctl: The name is longer than the 36 characters the book holds and was cut to them\n"
      "bookctl: The note is longer than the 252 characters the book holds and was cut to them\n"))
      << added.Err;
  const std::string line = Run({"list"}).Out;
  const std::size_t separator = line.find(';');
  // 36 characters of 4 bytes keep 144 bytes of the name, and 252 characters of 2 bytes keep 504
  // bytes of the note.
  EXPECT_EQ(line.substr(0, separator), emoji.substr(0, 36 * 4));
  EXPECT_EQ(line.substr(line.rfind(';') + 1), sharpS.substr(0, 252 * 2) + "\n");
  const std::string kept = line.substr(0, separator);
  EXPECT_EQ(Run({"edit", kept, kept, "", "", "", "", sharpS.substr(0, 252 * 2)}).Err, "")
      << "texts that fit are not told of";
}

TEST_F(BookCtlTest, ACodePage1251BookStaysByteForByteWhatItWas) {
  // The file the previous version made with these very commands.
  const std::vector<std::vector<std::string>> commands = {
      {"add", "Ann Lee", "+380441234567", "", "0671112233", "05.03.1980", "hi"},
      {"add", "Петро Іванчук", "", "", "", "", "нотатка ґ є ї"},
      {"add", "Bob", "", "", "", "", ""},
      {"edit", "Петро Іванчук", "Петро Іванчук", "", "", "0441112233", "", "нова нотатка"},
      {"delete", "Bob"}};
  for (std::vector<std::string> command : commands) {
    // With "--lang eng" in front, command[2] is the command's name, which the failure message
    // shows.
    command.insert(command.begin(), {"--lang", "eng"});
    ASSERT_EQ(Run(command).Status, 0) << command[2];
  }
  // Every text fits the 1251 code page, so the book is never converted and no Hist copy is made.
  EXPECT_EQ(FileText(folder / "book.dat"), FileText(BOOKCTL_TEST_DATA "/cp1251-book.dat"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Hist"));
}

// An import whose file turns the book into a Unicode book half-way keeps the contacts read before
// the turn in the old book (which the conversion copies) and goes on adding in chunks afterwards:
// every contact is there once, and the count says so.
TEST_F(BookCtlTest, AnImportThatNeedsUnicodeHalfWayKeepsAndCountsEveryContact) {
  EXPECT_EQ(Run({"add", "Петро", "", "", "", "", ""}).Status, 0);
  // Anna fits the 1251 code page and Łukasz does not, so the book is converted in the middle of
  // the file.
  Write("mixed.csv", "\xEF\xBB\xBF" "Anna;;;;;\r\nŁukasz;;;;;\r\nBoris;;;;;\r\n");
  const TRun run = Run({"import", (folder / "mixed.csv").string()});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "New contacts are added: 3\n");
  EXPECT_NE(run.Err.find("Unicode"), std::string::npos);
  std::vector<std::string> lines;
  std::istringstream listed(Run({"list"}).Out);
  for (std::string line; std::getline(listed, line);) lines.push_back(line);
  // Sorted before the comparison, since the point is that each contact is there exactly once, not
  // their order.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Anna;;;;;", "Boris;;;;;", "Łukasz;;;;;", "Петро;;;;;"}));
}

TEST_F(BookCtlTest, ANameTheBookCannotStoreMatchesNoContact) {
  // The "?" contact is there so that a name the code page cannot hold is seen not to match it.
  Run({"add", "?", "", "", "", "", "question mark"});
  Run({"add", "Anna", "", "", "", "", ""});
  const std::string bytes = FileText(folder / "book.dat");
  const TRun deleted = Run({"delete", "王"});
  EXPECT_EQ(deleted.Status, 1);
  EXPECT_NE(deleted.Err.find("no contact named"), std::string::npos);
  EXPECT_EQ(Run({"edit", "王", "x", "", "", "", "", ""}).Status, 1);
  EXPECT_EQ(Run({"find", "name", "王"}).Out, "王\n");
  EXPECT_EQ(FileText(folder / "book.dat"), bytes);

  // In a Unicode book a name that differs by an accent or by letter case in another script is
  // another name; of names equal but for case, the exact one is taken.
  Run({"add", "Łukasz", "", "", "", "", "upper"});
  Run({"add", "łukasz", "", "", "", "", "lower"});
  // In the Unicode book "Lukasz" does not match "Łukasz", and of the two names differing only by
  // case, the exact one is deleted.
  EXPECT_EQ(Run({"delete", "Lukasz"}).Status, 1);
  EXPECT_EQ(Run({"delete", "łukasz"}).Status, 0);
  const std::string listed = Run({"list"}).Out;
  EXPECT_NE(listed.find("Łukasz;;;;;upper"), std::string::npos);
  EXPECT_EQ(listed.find("lower"), std::string::npos);
}

TEST_F(BookCtlTest, ACodePage1251ExportOfAUnicodeBookNamesWhatItCannotWrite) {
  Run({"add", "Anna", "", "", "", "", ""});
  // While every text fits the code page, the default CSV export succeeds.
  ASSERT_EQ(Run({"export", (folder / "plain.csv").string()}).Status, 0);
  EXPECT_EQ(FileText(folder / "plain.csv").substr(0, 5), "Name;");

  Run({"add", "Zoë", "", "", "", "", ""});
  Run({"add", "Борис", "", "", "", "", "王"});
  // The refusal names each contact holding text the code page cannot write, through its name (Zoë)
  // or its note (Борис). It leaves out Anna, suggests csv-utf8 and writes no file. An unknown
  // format after that is a usage error.
  const TRun refused = Run({"export", "--format", "csv", (folder / "out.csv").string()});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("Zoë"), std::string::npos);
  EXPECT_NE(refused.Err.find("Борис"), std::string::npos);
  EXPECT_EQ(refused.Err.find("Anna"), std::string::npos);
  EXPECT_NE(refused.Err.find("csv-utf8"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "out.csv"));
  EXPECT_EQ(Run({"export", "--format", "xml", (folder / "out.csv").string()}).Status, 2);
}

// On a terminal a long import shows the lines read so far on one line of standard error, and
// takes it away before the summary. The file is a pipe that the test fills line by line, so the
// import lasts as long as the test needs; a pipe's lines cannot be counted beforehand.
TEST_F(BookCtlTest, ALongImportShowsItsProgressOnATerminal) {
  const std::filesystem::path pipe = folder / "slow.csv";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int terminal = -1;
  int terminalSide = -1;
  // The child's standard error is the terminal side of the pseudo-terminal, so bookctl sees a
  // terminal there. The parent closes that side and reads from the other.
  ASSERT_EQ(openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr), 0);
  std::vector<std::string> arguments = {BOOKCTL_PATH, "--data", (folder / "book.dat").string(),
                                        "import", pipe.string()};
  const TStarted started = Spawn(arguments, "", terminalSide);
  close(terminalSide);
  // Opening a FIFO for writing blocks until a reader opens it, so this returns only once the child
  // has opened the file.
  const int writer = open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  std::string shown;
  // A poll timeout of 0 drains only what is already waiting, so the loop never blocks.
  const auto readTerminal = [&] {
    pollfd ready{terminal, POLLIN, 0};
    char bytes[4096];
    while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
      const ssize_t count = read(terminal, bytes, sizeof(bytes));
      if (count <= 0) break;
      shown.append(bytes, static_cast<std::size_t>(count));
    }
  };
  int written = 0;
  // Each try writes one more line and then looks for the progress text. `written` counts the
  // lines, so the final count must equal it.
  const bool progressShown = WaitFor(
      [&] {
        const std::string line = "Contact " + std::to_string(++written) + ";;;;;\n";
        EXPECT_EQ(write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        readTerminal();
        return shown.find("Lines read: ") != std::string::npos;
      },
      std::chrono::seconds(30));
  // Closing the writer ends the child's input, which lets the import finish.
  close(writer);
  const TRun run = Finish(started);
  readTerminal();
  close(terminal);
  ASSERT_TRUE(progressShown) << shown;
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "New contacts are added: " + std::to_string(written) + "\n");
  // The progress text starts with a carriage return and ends with the sequence that removes it
  // before the summary.
  EXPECT_TRUE(shown.starts_with("\rLines read: ")) << shown;
  EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
}

// A full disk refuses the first chunk: the import says what was added and what was read but not
// written, and fails.
TEST_F(BookCtlTest, AnImportOnAFullDiskReportsWhatWasNotWritten) {
  Write("three.csv", "Anna;;;;;\r\nBoris;;;;;\r\nClara;;;;;\r\n");
  // Under the 512-byte limit the first chunk cannot be written, so all three contacts are reported
  // as read but not written, and the book lists nothing.
  const TRun run = RunOnAFullDisk({"import", (folder / "three.csv").string()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "New contacts are added: 0\nContacts read but not written: 3\n");
  EXPECT_EQ(run.Err,
            "bookctl: Error while writing the contacts into the book: Ошибка записи в файл\n");
  EXPECT_EQ(Run({"list"}).Out, "");
}
