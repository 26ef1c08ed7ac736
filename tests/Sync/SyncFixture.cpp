/*
 * Builds the shared setup for the sync tests and runs the bookctl program. Every helper builds its
 * argument list and passes through Ctl to RunBookCtl. SetUp must finish before any helper is used,
 * since they all reach the server or the other client it creates.
 */
#include "tests/Sync/SyncFixture.h"

#include <QCoreApplication>
#include <QProcess>

#include "Shared/Names.h"
#include "bkSource/TextIntface.h"
#include "tests/Sync/CoreApp.h"

TCtlResult RunBookCtl(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QProcess process;
  process.start(BOOKCTL_PATH, list);
  process.waitForStarted();
  // Waits in 10 ms slices, serving events between them. The NotRunning check is needed because
  // waitForFinished returns false at once for a process that never started, which would otherwise
  // spin this loop forever.
  while (!process.waitForFinished(10)) {
    QCoreApplication::processEvents();
    if (process.state() == QProcess::NotRunning) break;
  }
  // A crash reports -1, the same value a TCtlResult has by default.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// The server's address book lies inside /anna/, so that folder must be made before it; the skip
// comes before anything is started.
void SyncFixture::SetUp() {
  TestCoreApplication();
  SelectLanguage(LangEnglish);
  if (!TRadicaleServer::Available()) GTEST_SKIP() << "radicale is not installed";
  server = std::make_unique<TRadicaleServer>();
  other = std::make_unique<TOtherClient>(server->Url());
  other->MakeFolder("/anna/");
  other->MakeAddressBook(Collection);
}

std::string SyncFixture::Book(const std::string& name) const {
  // Making the folder again is harmless, so every call may do it.
  std::filesystem::create_directories(folder.Path() / name);
  return (folder.Path() / name / "book.dat").string();
}

TCtlResult SyncFixture::Ctl(const std::string& book,
                            const std::vector<std::string>& arguments) const {
  // The book and the language come first, and the caller's command and its arguments follow.
  std::vector<std::string> all = {"--data", Book(book), "--lang", "eng"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunBookCtl(all);
}

std::string SyncFixture::Sync(const std::string& book) const {
  const TCtlResult result = Ctl(book, {"sync", Address().toString().toStdString()});
  // EXPECT rather than ASSERT, so the output is still returned to the test after a failure is
  // recorded.
  EXPECT_EQ(result.Exit, 0) << result.Err;
  return result.Out;
}

void SyncFixture::Add(const std::string& book, const std::vector<std::string>& texts) const {
  std::vector<std::string> arguments = {"add"};
  arguments.insert(arguments.end(), texts.begin(), texts.end());
  const TCtlResult result = Ctl(book, arguments);
  ASSERT_EQ(result.Exit, 0) << result.Err;
}

std::multiset<std::string> SyncFixture::List(const std::string& book) const {
  const TCtlResult result = Ctl(book, {"list"});
  EXPECT_EQ(result.Exit, 0) << result.Err;
  std::multiset<std::string> lines;
  // Splits at each newline, for example "A\nB\n" gives {"A", "B"}.
  std::size_t from = 0;
  for (std::size_t end = result.Out.find('\n'); end != std::string::npos;
       end = result.Out.find('\n', from)) {
    lines.insert(result.Out.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

std::map<std::string, std::string> SyncFixture::Cards() const { return other->Cards(Collection); }

std::string SyncFixture::PathOfName(const std::string& name) const {
  std::vector<std::string> paths;
  for (const auto& [path, card] : Cards()) {
    // Matching the whole FN line between CRLFs keeps "Ann" from matching a card named "Ann Lee".
    if (card.find("\r\nFN:" + name + "\r\n") != std::string::npos) paths.push_back(path);
  }
  EXPECT_EQ(paths.size(), 1U) << name;
  // After the failure has been recorded, an empty path is returned when no card matched.
  return paths.empty() ? std::string() : paths.front();
}
