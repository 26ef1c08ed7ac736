// The program started as a person starts it: real child processes of the built executable in
// folders of their own, with a pretend user session. The guard's tests run on the offscreen
// platform, where a shown box simply keeps its process waiting; the tests that must see a box
// run under a private X server and are skipped, saying why, where none can be started.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <QImage>

#include "LocalDb/UDateTime.h"
#include "LocalDb/UField.h"
#include "Platform/ApplicationId.h"
#include "Platform/AutoStart.h"
#include "Shared/AppSelector.h"
#include "bkSource/AutoRun.h"
#include "bkSource/BookData.h"
#include "tests/UserSession.h"
#include "tests/WaitFor.h"
#include "tests/XvfbServer.h"
#include "tests/bkSource/BookProcess.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs on the offscreen platform, away from any X server of the machine.
const std::vector<std::string> kOffscreen = {"QT_QPA_PLATFORM=offscreen", "DISPLAY="};

std::string TodayText(int yearsAgo) {
  int year = 0, month = 0, day = 0;
  DecodeDate(Today(), year, month, day);
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year - yearsAgo);
  return text;
}

bool CopyRuns(const TBookProcess& book) { return IsCopyRunning("Kalmiq", book.Executable()); }

std::string Output(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class StartupTest : public ::testing::Test {
protected:
  fs::path Folder(const char* name) const { return session.Root / name; }
  fs::path AutoStartEntry() const { return session.Root / "config/autostart/Kalmiq.desktop"; }

  TUserSession session;
};

// A private X server, and the windows that a child shows on it.
class ScreenTest : public StartupTest {
protected:
  void SetUp() override {
    if (Output("command -v Xvfb").empty() || Output("command -v xdotool").empty())
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    server = std::make_unique<TXvfb>("640x480x24");
    if (server->Display().empty()) GTEST_SKIP() << "Xvfb did not start";
    env = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server->Display()};
  }

  // The visible windows of the process, in the order xdotool lists them.
  std::vector<unsigned long> ShownWindows(const TBookProcess& book) const {
    std::istringstream ids(Output("DISPLAY=" + server->Display() +
                                  " xdotool search --onlyvisible --pid " +
                                  std::to_string(book.Pid()) + " 2>/dev/null"));
    std::vector<unsigned long> windows;
    for (unsigned long id = 0; ids >> id;) windows.push_back(id);
    return windows;
  }
  // The visible window of the process, 0 while there is none.
  unsigned long ShownWindow(const TBookProcess& book) const {
    const std::vector<unsigned long> windows = ShownWindows(book);
    return windows.empty() ? 0 : windows.front();
  }
  unsigned long WaitForWindow(const TBookProcess& book, std::chrono::milliseconds limit) const {
    unsigned long window = 0;
    WaitFor([&] { return (window = ShownWindow(book)) != 0; }, limit);
    return window;
  }
  // A dialog of the process over its main window, once it is shown; 0 when none came.
  unsigned long WaitForDialog(const TBookProcess& book, unsigned long main) const {
    unsigned long dialog = 0;
    WaitFor([&] {
      for (const unsigned long window : ShownWindows(book))
        if (window != main) dialog = window;
      return dialog != 0;
    }, 10s);
    return dialog;
  }
  bool WaitForOnlyWindow(const TBookProcess& book, unsigned long main) const {
    return WaitFor([&] { return ShownWindows(book) == std::vector<unsigned long>{main}; }, 10s);
  }
  // Until two pictures of the screen a moment apart are the same: what the last keys changed
  // has been drawn, so that a screenshot shows it.
  void WaitForStillScreen() const {
    const unsigned long root = ScreenRootWindow(server->Display());
    std::vector<std::uint32_t> last;
    WaitFor([&] {
      int width = 0, height = 0;
      std::vector<std::uint32_t> now = CaptureWindow(server->Display(), root, width, height);
      const bool still = !now.empty() && now == last;
      last = std::move(now);
      return still;
    }, 5s, 100ms);
  }
  std::string Title(unsigned long window) const {
    return Output("DISPLAY=" + server->Display() + " xdotool getwindowname " +
                  std::to_string(window));
  }
  // Three of four contacts have their birthday on kBirthdaysDay.
  static constexpr const char* kBirthdaysDay = "VELLUMARK_TODAY=2027-03-13";
  void WriteThreeBirthdaysOfTheDay() const {
    WriteContacts(Folder("app"), {{"Anna", "13.03.1981"},
                                  {"Boris", "13.03.1996"},
                                  {"Vera", "13.03.1960"},
                                  {"Not this week", "20.03.1970"}});
  }
  // The window carries an icon for the window manager and the task switcher.
  bool HasIcon(unsigned long window) const {
    return !Output("DISPLAY=" + server->Display() + " xprop -id " + std::to_string(window) +
                   " _NET_WM_ICON | grep -m1 -o 'Icon ('").empty();
  }
  void PressEscape(unsigned long window) const {
    std::system(("DISPLAY=" + server->Display() + " xdotool windowfocus --sync " +
                 std::to_string(window) + " key Escape >/dev/null 2>&1").c_str());
  }
  void PressEnter(unsigned long window) const {
    std::system(("DISPLAY=" + server->Display() + " xdotool windowfocus --sync " +
                 std::to_string(window) + " key Return >/dev/null 2>&1").c_str());
  }
  QImage Screenshot(unsigned long window) const {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = CaptureWindow(server->Display(), window, width, height);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(x, y, pixels[std::size_t(y * width + x)]);
    return image;
  }

  // Where the window lies on the screen, from the X server's own geometry.
  QRect ScreenRect(unsigned long window) const {
    const std::string where = Output("DISPLAY=" + server->Display() +
                                     " xdotool getwindowgeometry --shell " + std::to_string(window));
    int x = 0, y = 0, width = 0, height = 0;
    std::sscanf(where.substr(where.find("X=")).c_str(), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y,
                &width, &height);
    return QRect(x, y, width, height);
  }

  std::unique_ptr<TXvfb> server;
  std::vector<std::string> env;
};

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& wanted) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.valid(x, y) && wanted(image.pixelColor(x, y))) ++count;
  return count;
}

}  // namespace

TEST_F(StartupTest, AutoStartEntryIsWrittenOnlyWhenItDiffers) {
  RegisterAutoStart("/opt/app/book");
  EXPECT_EQ(ReadAutoStartValue("Kalmiq"), "\"/opt/app/book\" -birth");
  struct stat before {};
  ASSERT_EQ(::stat(AutoStartEntry().c_str(), &before), 0);
  std::this_thread::sleep_for(10ms);
  RegisterAutoStart("/opt/app/book");
  struct stat after {};
  ::stat(AutoStartEntry().c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);  // untouched: every write renames a new file in
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  RegisterAutoStart("/opt/moved here/book");
  EXPECT_EQ(ReadAutoStartValue("Kalmiq"), "\"/opt/moved here/book\" -birth");
  // Characters that the desktop would expand are escaped, and the value reads back the same.
  const std::string odd = "/opt/$HOME/\"a\\b`%/book";
  RegisterAutoStart(odd);
  EXPECT_EQ(ReadAutoStartValue("Kalmiq"), AutoRunCommand(odd));
  EXPECT_EQ(AutoRunCommand(odd), "\"/opt/\\$HOME/\\\"a\\\\b\\`%%/book\" -birth");
}

TEST_F(StartupTest, NormalStartRegistersBacksUpOpensAndRunsUntilAskedToQuit) {
  WriteContacts(Folder("app"), {{"Anna", "01.02.1990"}});
  TBookProcess book(BOOK_BINARY, Folder("app"));
  book.Start({}, kOffscreen);
  // The entry is registered first, then the backup is made and the book opened.
  const auto backups = [&] {
    std::error_code missing;
    return std::distance(fs::directory_iterator(Folder("app") / "Hist", missing), {});
  };
  ASSERT_TRUE(WaitFor([&] { return backups() > 0 && CopyRuns(book); }, 20s));
  EXPECT_TRUE(book.Running());
  EXPECT_EQ(ReadAutoStartValue("Kalmiq"), AutoRunCommand(book.Executable()));
  EXPECT_EQ(backups(), 1);
  // A quit request, answered by the main window's event loop, ends it without the window's
  // closing steps: no layout is stored.
  AskCopyToQuit("Kalmiq", book.Executable());
  EXPECT_EQ(book.WaitExit(5s), 0);
  std::ifstream cfg(Folder("app") / "book.cfg");
  const std::string settings((std::istreambuf_iterator<char>(cfg)), {});
  EXPECT_EQ(settings.find("Width"), std::string::npos) << settings;
}

// The program installed into a prefix (its metadata in <prefix>/share/metainfo) makes and uses
// the user's XDG folders on its first start and leaves its own folder alone.
TEST_F(StartupTest, InstalledProgramKeepsItsBookInTheXdgFolders) {
  fs::create_directories(Folder("usr") / "share/metainfo");
  std::ofstream(Folder("usr") / "share/metainfo" / (std::string(ApplicationId()) + ".metainfo.xml"))
      << "<component/>\n";
  TBookProcess book(BOOK_BINARY, Folder("usr") / "bin");
  std::vector<std::string> environment = kOffscreen;
  environment.push_back("XDG_DATA_HOME=" + Folder("data").string());
  book.Start({}, environment);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(Folder("data") / "vellumark/book.dat") && CopyRuns(book); },
                      20s));
  EXPECT_TRUE(fs::is_directory(Folder("config") / "vellumark"));
  EXPECT_FALSE(fs::exists(Folder("usr") / "bin/book.dat"));
  EXPECT_EQ(ReadAutoStartValue("Kalmiq"), AutoRunCommand(book.Executable()));
  AskCopyToQuit("Kalmiq", book.Executable());
  EXPECT_EQ(book.WaitExit(5s), 0);
}

TEST_F(StartupTest, ReminderStartAndOtherArgumentsLeaveEverythingAlone) {
  WriteContacts(Folder("app"), {{"Nobody's birthday", ""}});
  TBookProcess book(BOOK_BINARY, Folder("app"));
  for (const char* argument : {"-birth", "-Birth", "/birth", "-birthday", "birth", "x"}) {
    book.Start({argument}, kOffscreen);
    EXPECT_EQ(book.WaitExit(5s), 0) << argument;
  }
  EXPECT_FALSE(fs::exists(AutoStartEntry()));
  EXPECT_FALSE(fs::exists(Folder("app") / "Hist"));
}

TEST_F(StartupTest, OneCopyPerExecutableAndAKilledCopyIsNoObstacle) {
  WriteContacts(Folder("a"), {{"Anna", TodayText(30)}});
  WriteContacts(Folder("b"), {{"Boris", TodayText(40)}});
  TBookProcess first(BOOK_BINARY, Folder("a"));
  first.Start({"-birth"}, kOffscreen);  // waits in its reminder box
  ASSERT_TRUE(WaitFor([&] { return CopyRuns(first); }, 5s));

  // Later copies of the same executable, reminder or normal start, end at once.
  TBookProcess later(BOOK_BINARY, Folder("a"));
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-birth"}}) {
    const auto started = std::chrono::steady_clock::now();
    later.Start(arguments, kOffscreen);
    EXPECT_EQ(later.WaitExit(5s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  }
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(fs::exists(AutoStartEntry()));  // the normal later copy never got that far

  // A copy from another folder runs beside it.
  TBookProcess other(BOOK_BINARY, Folder("b"));
  other.Start({"-birth"}, kOffscreen);
  EXPECT_TRUE(WaitFor([&] { return CopyRuns(other); }, 5s));
  EXPECT_TRUE(first.Running());

  // kill -9 leaves the guard's files behind; the next start takes them over.
  first.Kill();
  first.Start({"-birth"}, kOffscreen);
  ASSERT_TRUE(WaitFor([&] { return CopyRuns(first); }, 5s));
  later.Start({}, kOffscreen);
  EXPECT_EQ(later.WaitExit(5s), 0);
  EXPECT_TRUE(first.Running());

  // The installer's request ends a running copy.
  AskCopyToQuit("Kalmiq", first.Executable());
  EXPECT_EQ(first.WaitExit(3s), 0);
  EXPECT_TRUE(other.Running());
}

TEST_F(ScreenTest, HeldDataFileIsRetriedThenReportedOnlyInANormalStart) {
  WriteContacts(Folder("normal"), {{"Anna", TodayText(30)}});
  WriteContacts(Folder("reminder"), {{"Anna", TodayText(30)}});
  RegisterEngineFieldClasses();
  TBook heldNormal(Folder("normal").string() + "/"), heldReminder(Folder("reminder").string() + "/");
  heldNormal.Open(false);
  heldReminder.Open(false);

  TBookProcess normal(BOOK_BINARY, Folder("normal")), reminder(BOOK_BINARY, Folder("reminder"));
  const auto started = std::chrono::steady_clock::now();
  normal.Start({}, env);
  reminder.Start({"-birth"}, env);
  const unsigned long box = WaitForWindow(normal, 8s);
  const auto shownAfter = std::chrono::steady_clock::now() - started;
  ASSERT_NE(box, 0u);
  EXPECT_GE(shownAfter, 2s);  // 100 tries, 20 ms apart
  EXPECT_EQ(Title(box), "Vellumark");
  PressEnter(box);
  EXPECT_EQ(normal.WaitExit(5s), 0);

  EXPECT_EQ(reminder.WaitExit(10s), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 5s);  // 100 tries, 50 ms apart
  EXPECT_EQ(ShownWindow(reminder), 0u);
  ClearFieldClassRegistry();
}

TEST_F(ScreenTest, UnreadableSettingsAreReportedOnlyInANormalStart) {
  for (const char* name : {"normal", "reminder"}) {
    WriteContacts(Folder(name), {{"Anna", TodayText(30)}});
    fs::create_directories(Folder(name) / "book.cfg");  // a folder cannot be read as a file
  }
  TBookProcess normal(BOOK_BINARY, Folder("normal")), reminder(BOOK_BINARY, Folder("reminder"));
  normal.Start({}, env);
  reminder.Start({"-birth"}, env);
  const unsigned long box = WaitForWindow(normal, 10s);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(Title(box), "Open error");
  PressEnter(box);
  EXPECT_EQ(normal.WaitExit(5s), 0);
  EXPECT_EQ(reminder.WaitExit(10s), 0);
  EXPECT_FALSE(fs::exists(AutoStartEntry()));
}

TEST_F(ScreenTest, ReminderStartShowsOneBoxPerBirthdayWithRosesAndAge) {
  WriteThreeBirthdaysOfTheDay();
  TBookProcess book(BOOK_AT_DATE_BINARY, Folder("app"));
  std::vector<std::string> dated = env;
  dated.push_back(kBirthdaysDay);
  // No session bus, so no notification server: the boxes.
  dated.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + Folder("no-bus").string());
  book.Start({"-birth"}, dated);
  const auto roses = [](const QImage& shot) {
    return CountPixels(shot, QRect(12, 16, 36, 30),
                       [](QColor c) { return c.red() > 150 && c.green() < 80; });
  };
  const auto ageBadge = [](const QImage& shot) {
    return CountPixels(shot, QRect(48, 50, 30, 33), [](QColor c) {
      return c.red() > 130 && c.red() < 200 && c.green() < 40 && c.blue() < 40;
    });
  };
  for (int shown = 0; shown < 3; ++shown) {
    const unsigned long box = WaitForWindow(book, 10s);
    ASSERT_NE(box, 0u) << "box " << shown + 1;
    EXPECT_EQ(Title(box), "Vellumark");
    EXPECT_TRUE(HasIcon(box));
    // A box is mapped before it has painted: the picture is taken once roses and age are in it.
    QImage shot;
    WaitFor([&] {
      shot = Screenshot(box);
      return shot.size() == QSize(314, 142) && roses(shot) > 40 && ageBadge(shot) > 20;
    }, 10s);
    ASSERT_EQ(shot.size(), QSize(314, 142));
    if (shown == 0) shot.save(QString(SCREENSHOT_FOLDER) + "/birthday-box.png");
    EXPECT_GT(roses(shot), 40);
    EXPECT_GT(ageBadge(shot), 20);
    PressEnter(box);
    ASSERT_TRUE(WaitFor([&] { return ShownWindow(book) != box; }, 10s));
  }
  EXPECT_EQ(book.WaitExit(5s), 0);
  EXPECT_FALSE(fs::exists(AutoStartEntry()));
  EXPECT_FALSE(fs::exists(Folder("app") / "Hist"));

  book.Start({"-birth"}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server->Display(),
                          "VELLUMARK_TODAY=2027-06-01"});
  EXPECT_EQ(book.WaitExit(5s), 0);
}

// A session bus of its own with python3-dbusmock's notification server on it, which logs every
// call; signals are sent as the server would send them through the mock's EmitSignal.
class TMockNotificationServer {
public:
  explicit TMockNotificationServer(const fs::path& folder) : log_(folder / "notifications.log") {
    fs::create_directories(folder);
    std::istringstream started(Output("dbus-daemon --session --fork --print-address=1 --print-pid=1"));
    std::getline(started, address_);
    started >> busPid_;
    if (address_.empty()) return;
    mockPid_ = std::atoi(
        Output(Bus() + "/usr/bin/python3 -m dbusmock --session -t notification_daemon -l " +
               log_.string() + " -p '{\"capabilities\": \"body actions body-images\"}'" +
               " >/dev/null 2>&1 & echo $!").c_str());
    ready_ = WaitFor([&] { return !Output(Call("GetCapabilities")).empty(); }, 10s);
  }
  ~TMockNotificationServer() {
    if (mockPid_ > 0) ::kill(mockPid_, SIGTERM);
    if (busPid_ > 0) ::kill(busPid_, SIGTERM);
  }
  bool Ready() const { return ready_; }
  std::string BusVariable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }
  // The Notify calls so far, each as its logged line (the image's bytes cut off).
  std::vector<std::string> Notifications() const {
    std::ifstream log(log_);
    std::vector<std::string> calls;
    for (std::string line; std::getline(log, line);) {
      if (line.find(" Notify ") != std::string::npos) calls.push_back(line.substr(0, 400));
      else if (!calls.empty()) calls.back() += "\n" + line.substr(0, 400);
    }
    return calls;
  }
  void InvokeAction(unsigned id, const std::string& action) const {
    Output(Bus() + "gdbus call --session --dest org.freedesktop.Notifications --object-path "
                   "/org/freedesktop/Notifications --method org.freedesktop.DBus.Mock.EmitSignal "
                   "org.freedesktop.Notifications ActionInvoked us \"[<uint32 " +
           std::to_string(id) + ">, <'" + action + "'>]\"");
  }

  // From now on every Notify call answers with an error, as a broken server would.
  void FailNotify() const {
    Output(Bus() + "gdbus call --session --dest org.freedesktop.Notifications --object-path "
                   "/org/freedesktop/Notifications --method org.freedesktop.DBus.Mock.AddMethod "
                   "org.freedesktop.Notifications Notify 'susssasa{sv}i' u "
                   "\"raise Exception('the server broke')\"");
  }

private:
  std::string Bus() const { return "DBUS_SESSION_BUS_ADDRESS='" + address_ + "' "; }
  std::string Call(const std::string& method) const {
    return Bus() + "gdbus call --session --dest org.freedesktop.Notifications --object-path "
                   "/org/freedesktop/Notifications --method org.freedesktop.Notifications." +
           method + " 2>/dev/null";
  }

  fs::path log_;
  std::string address_;
  pid_t busPid_ = 0;
  pid_t mockPid_ = 0;
  bool ready_ = false;
};

// With a notification server each reminder is a notification, not a box; the chosen action
// opens the contact list on its contact; book.cfg can turn the notifications off.
TEST_F(ScreenTest, ReminderStartNotifiesAndAnActionOpensTheListOnTheContact) {
  if (Output("command -v dbus-daemon gdbus").empty() ||
      std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "dbus-daemon, gdbus or python3-dbusmock is not installed";
  TMockNotificationServer notifications(Folder("bus"));
  ASSERT_TRUE(notifications.Ready()) << "the mock notification server did not start";
  WriteThreeBirthdaysOfTheDay();
  TBookProcess book(BOOK_AT_DATE_BINARY, Folder("app"));
  std::vector<std::string> dated = env;
  dated.push_back(kBirthdaysDay);
  dated.push_back(notifications.BusVariable());
  book.Start({"-birth"}, dated);

  ASSERT_TRUE(WaitFor([&] { return notifications.Notifications().size() == 3; }, 10s));
  const std::vector<std::string> calls = notifications.Notifications();
  unsigned borisId = 0;
  for (unsigned i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    SCOPED_TRACE(call);
    // app name, no replaced id, the icon by the application ID, the name as summary
    EXPECT_NE(call.find("Notify \"Vellumark\" 0 \"org.vellumark.Vellumark\" \""), std::string::npos);
    EXPECT_NE(call.find("(today)\nTurns "), std::string::npos);
    EXPECT_NE(call.find("\"open\", \"Open in the contact list\""), std::string::npos);
    EXPECT_NE(call.find("image-data"), std::string::npos) << "the roses, for a server with images";
    if (call.find("\"Boris\" \"") != std::string::npos) borisId = i + 1;  // the mock counts from 1
  }
  for (const char* name : {"\"Anna\" \"", "\"Vera\" \"", "Turns 31"})
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [&](const std::string& call) { return call.find(name) != std::string::npos; }),
              1) << name;
  EXPECT_EQ(ShownWindow(book), 0u) << "no box while the notifications are shown";
  ASSERT_NE(borisId, 0u);

  notifications.InvokeAction(borisId, "open");
  const unsigned long window = WaitForWindow(book, 10s);
  ASSERT_NE(window, 0u) << "the action opens the contact list";
  WaitForStillScreen();
  // The current row is Boris's, the second in the name order: it carries the selection colour.
  const QImage shot = Screenshot(window);
  shot.save(QString(SCREENSHOT_FOLDER) + "/list-from-notification.png");
  const auto selected = [&](int top) {
    return CountPixels(shot, QRect(12, top, 100, 10),
                       [](QColor c) { return c.blue() > 150 && c.red() < 100; });
  };
  EXPECT_GT(selected(42), 200) << "Boris's row";
  EXPECT_LT(selected(23), 50) << "Anna's row";
  PressEscape(window);
  EXPECT_EQ(book.WaitExit(5s), 0);

  // Started again while the notifications wait, the program opens the list in the waiting copy.
  book.Start({"-birth"}, dated);
  ASSERT_TRUE(WaitFor([&] { return notifications.Notifications().size() == 6; }, 10s));
  TBookProcess again(BOOK_AT_DATE_BINARY, Folder("app"));
  again.Start({}, dated);
  EXPECT_EQ(again.WaitExit(10s), 0);
  const unsigned long list = WaitForWindow(book, 10s);
  ASSERT_NE(list, 0u);
  PressEscape(list);
  EXPECT_EQ(book.WaitExit(5s), 0);

  // A server whose Notify fails: the boxes, one per reminder.
  notifications.FailNotify();
  book.Start({"-birth"}, dated);
  for (int shown = 0; shown < 3; ++shown) {
    const unsigned long box = WaitForWindow(book, 10s);
    ASSERT_NE(box, 0u) << "box " << shown + 1;
    PressEnter(box);
    ASSERT_TRUE(WaitFor([&] { return ShownWindow(book) != box; }, 10s));
  }
  EXPECT_EQ(book.WaitExit(5s), 0);
  const std::size_t callsSoFar = notifications.Notifications().size();

  // Turned off in book.cfg: the boxes, and the server hears nothing.
  std::ofstream(Folder("app") / "book.cfg", std::ios::app) << "[Reminders]\r\nNotifications=0\r\n";
  book.Start({"-birth"}, dated);
  EXPECT_NE(WaitForWindow(book, 10s), 0u);
  EXPECT_EQ(notifications.Notifications().size(), callsSoFar);
}

// A birthday without a year is notified on its day with the day alone: no age in the body.
TEST_F(ScreenTest, AReminderWithoutAYearIsNotifiedWithoutAnAge) {
  if (Output("command -v dbus-daemon gdbus").empty() ||
      std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "dbus-daemon, gdbus or python3-dbusmock is not installed";
  TMockNotificationServer notifications(Folder("bus"));
  ASSERT_TRUE(notifications.Ready()) << "the mock notification server did not start";
  WriteContacts(Folder("app"), {{"No Year", "13.03.----"}, {"Vera", "13.03.1960"}});
  TBookProcess book(BOOK_AT_DATE_BINARY, Folder("app"));
  std::vector<std::string> dated = env;
  dated.push_back(kBirthdaysDay);
  dated.push_back(notifications.BusVariable());
  book.Start({"-birth"}, dated);
  ASSERT_TRUE(WaitFor([&] { return notifications.Notifications().size() == 2; }, 10s));
  for (const std::string& call : notifications.Notifications()) {
    SCOPED_TRACE(call);
    const bool yearless = call.find("\"No Year\" \"") != std::string::npos;
    EXPECT_NE(call.find(yearless ? "(today)\" " : "(today)\nTurns 67\" "), std::string::npos);
  }
}

// The first start's window, closed at once, stores the designed column widths.
TEST_F(ScreenTest, FirstStartAndCloseStoreTheDesignedColumnWidths) {
  fs::create_directories(Folder("app"));
  TBookProcess book(BOOK_BINARY, Folder("app"));
  book.Start({}, env);
  const unsigned long window = WaitForWindow(book, 10s);
  ASSERT_NE(window, 0u);
  WaitForStillScreen();  // shown, laid out and painted
  EXPECT_TRUE(HasIcon(window));
  PressEscape(window);
  ASSERT_EQ(book.WaitExit(5s), 0);
  std::ifstream cfg(Folder("app") / "book.cfg");
  const std::string settings((std::istreambuf_iterator<char>(cfg)), {});
  // 130 and 66 in the file's hexadecimal form.
  EXPECT_NE(settings.find("[Grid]\r\nNameWidth=00000082\r\nHouseWidth=00000042\r\n"
                          "WorkWidth=00000042\r\nBirthWidth=00000042\r\n"),
            std::string::npos)
      << settings;
}

// A person's session with the main window: three contacts added with Ins, one edited with Enter
// and one deleted with Del, a search typed, the birthday column sorted three times, Esc twice;
// then the next start finds the same window and the contacts, and a second copy only brings the
// first to the front. Screenshots of the way land beside the test program.
TEST_F(ScreenTest, MainWindowSessionAsAPersonWorksIt) {
  const std::string display = "DISPLAY=" + server->Display() + " ";
  // Keys and clicks reach the program in the order they are sent; only a window that the
  // program opens or closes in reply is waited for.
  const auto xdotool = [&](const std::string& arguments) {
    std::system((display + "xdotool " + arguments + " >/dev/null 2>&1").c_str());
  };
  const auto shoot = [&](const char* name) {
    WaitForStillScreen();
    std::system((display + WINDOWSHOT_BINARY + " root " + SCREENSHOT_FOLDER + "/" + name +
                 ".png").c_str());
  };
  fs::create_directories(Folder("app"));
  env.push_back("LC_ALL=C.UTF-8");
  TBookProcess book(BOOK_BINARY, Folder("app"));
  book.Start({}, env);
  const unsigned long window = WaitForWindow(book, 10s);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(Title(window), "Vellumark");
  // Without a window manager nobody gives the main window the keyboard back when a dialog
  // closes; a person's desktop does, and so does this.
  const auto focusMain = [&] { xdotool("windowfocus --sync " + std::to_string(window)); };
  // The keys typed next go to the dialog the last key opened, once it is there.
  const auto focusDialog = [&] {
    const unsigned long dialog = WaitForDialog(book, window);
    if (dialog != 0) xdotool("windowfocus --sync " + std::to_string(dialog));
    return dialog != 0;
  };
  const auto dialogClosed = [&] { return WaitForOnlyWindow(book, window); };
  focusMain();
  const char* contacts[][3] = {{"Olena Kovalenko", "0441234567", "14021988"},
                               {"Taras Bondar", "0445551212", "09031984"},
                               {"Anna Schmidt", "", "25121975"}};
  for (const auto& [name, phone, birth] : contacts) {
    focusMain();
    xdotool("key Insert");
    ASSERT_TRUE(focusDialog()) << "no edit dialog for " << name;
    xdotool(std::string("type --delay 5 '") + name + "'");
    xdotool(std::string("key Tab type --delay 5 '") + phone + "'");
    xdotool(std::string("key Tab Tab Tab type --delay 5 '") + birth + "'");
    if (name[0] == 'T') shoot("session-1-edit-dialog");
    xdotool("key Return");
    ASSERT_TRUE(dialogClosed()) << name;
  }
  shoot("session-2-three-contacts");
  focusMain();
  xdotool("key Return");  // edit the current contact (the last added)
  ASSERT_TRUE(focusDialog()) << "no edit dialog";
  xdotool("key End type --delay 5 ' Jr'");
  xdotool("key Return");
  ASSERT_TRUE(dialogClosed());
  focusMain();
  xdotool("key Home key Delete");  // delete the first in name order, after the question
  ASSERT_TRUE(focusDialog()) << "no question";
  shoot("session-3-delete-question");
  {
    // What a person sees is the screen, not the box's own picture: the box over the main
    // window must be painted there too, not left black until something moves it.
    const unsigned long question = WaitForDialog(book, window);
    const QRect area = ScreenRect(question);
    const QImage screen = Screenshot(ScreenRootWindow(server->Display()));
    ASSERT_FALSE(area.isEmpty());
    const int black = CountPixels(screen, area, [](QColor c) { return c.rgb() == qRgb(0, 0, 0); });
    EXPECT_LT(black, area.width() * area.height() / 20) << "of " << area.width() * area.height();
  }
  xdotool("key Return");
  ASSERT_TRUE(dialogClosed());
  focusMain();
  // Clicking a cell gives the grid the focus again; then typing searches the name column.
  int x = 0, y = 0;
  {
    const std::string where = Output(display + "xdotool getwindowgeometry --shell " +
                                     std::to_string(window));
    std::sscanf(where.substr(where.find("X=")).c_str(), "X=%d\nY=%d", &x, &y);
  }
  xdotool("mousemove " + std::to_string(x + 60) + " " + std::to_string(y + 30) + " click 1");
  xdotool("type --delay 5 'ol'");
  shoot("session-4-search");
  xdotool("key Escape key End");
  for (int i = 0; i < 3; ++i) xdotool("key F9");
  shoot("session-5-sorted-by-year");
  const std::string before = Output(display + "xdotool getwindowgeometry " + std::to_string(window));
  xdotool("key Escape");
  EXPECT_EQ(book.WaitExit(5s), 0);

  RegisterEngineFieldClasses();
  {
    TBook data(Folder("app").string() + "/");
    data.Open(false);
    std::vector<std::string> names;
    for (int i = 0; i < data.Table().RecordCount(); ++i) {
      data.Table().GoTo(i);
      names.push_back(data.CurrentContact().Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Olena Kovalenko", "Taras Bondar"}));
  }
  ClearFieldClassRegistry();

  // The next start: the same place and size, today's copy in "Hist".
  book.Start({}, env);
  const unsigned long again = WaitForWindow(book, 10s);
  ASSERT_NE(again, 0u);
  // The window may be mapped before it has been moved to its stored place.
  const auto place = [](const std::string& geometry) {
    const std::size_t at = geometry.find("Position");
    return at == std::string::npos ? geometry : geometry.substr(at);
  };
  std::string after;
  WaitFor([&] {
    after = Output(display + "xdotool getwindowgeometry " + std::to_string(again));
    return place(after) == place(before);
  }, 10s);
  EXPECT_EQ(place(before), place(after));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder("app") / "Hist"), {}), 1);

  TBookProcess second(BOOK_BINARY, Folder("app"));
  second.Start({}, env);
  EXPECT_EQ(second.WaitExit(5s), 0);
  EXPECT_TRUE(book.Running());
  AskCopyToQuit("Kalmiq", book.Executable());
  EXPECT_EQ(book.WaitExit(5s), 0);
}

// The program on a private session bus with an accessibility bus, asked as a screen reader asks.
class AccessibilityTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (IsSkipped()) return;
    for (const char* tool : {"dbus-daemon", "gdbus", kBusLauncher})
      if (Output(std::string("command -v ") + tool).empty())
        GTEST_SKIP() << tool << " is not installed (dbus-daemon, libglib2.0-bin, at-spi2-core)";
    const std::string bus = Output("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    const std::size_t lineEnd = bus.find('\n');
    if (lineEnd == std::string::npos) GTEST_SKIP() << "no session bus: " << bus;
    session = "DBUS_SESSION_BUS_ADDRESS=" + bus.substr(0, lineEnd);
    busPid = std::stoi(bus.substr(lineEnd + 1));
    launcherPid = std::stoi(Output(session + " DISPLAY=" + server->Display() + " " + kBusLauncher +
                                   " >/dev/null 2>&1 & echo $!"));
    env.push_back(session);
    env.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
  }
  void TearDown() override {
    if (launcherPid > 0) kill(launcherPid, SIGTERM);
    if (busPid > 0) kill(busPid, SIGTERM);
  }

  // A call on the accessibility bus, the reply or the error as gdbus prints it.
  std::string Call(const std::string& arguments) const {
    return Output("gdbus call --address '" + accessibilityBus + "' " + arguments + " 2>&1");
  }
  // The program's own name on the accessibility bus, empty until it has joined.
  std::string NameOf(pid_t pid) const {
    const std::string names = Call("-d org.freedesktop.DBus -o /org/freedesktop/DBus "
                                   "-m org.freedesktop.DBus.ListNames");
    for (std::size_t at = names.find("':"); at != std::string::npos;
         at = names.find("':", at + 1)) {
      const std::string name = names.substr(at + 1, names.find('\'', at + 1) - at - 1);
      const std::string owner = Call("-d org.freedesktop.DBus -o /org/freedesktop/DBus "
                                     "-m org.freedesktop.DBus.GetConnectionUnixProcessID " + name);
      if (owner == "(uint32 " + std::to_string(pid) + ",)") return name;
    }
    return {};
  }
  void FindAccessibilityBus() {
    const std::string reply = Output(session + " gdbus call --session -d org.a11y.Bus "
                                     "-o /org/a11y/bus -m org.a11y.Bus.GetAddress");
    const std::size_t open = reply.find('\'');
    if (open != std::string::npos)
      accessibilityBus = reply.substr(open + 1, reply.rfind('\'') - open - 1);
  }

  static constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
  std::string session, accessibilityBus;
  pid_t busPid = -1, launcherPid = -1;
};

// Asking for all properties at once used to end the program; now it is refused, and each
// property, and the tree below the application, are still answered.
TEST_F(AccessibilityTest, AllPropertiesAtOnceAreRefusedAndEachOneAnswered) {
  fs::create_directories(Folder("app"));
  TBookProcess book(BOOK_BINARY, Folder("app"));
  book.Start({}, env);
  ASSERT_NE(WaitForWindow(book, 10s), 0u);
  FindAccessibilityBus();
  ASSERT_FALSE(accessibilityBus.empty());
  std::string name;
  ASSERT_TRUE(WaitFor([&] { return !(name = NameOf(book.Pid())).empty(); }, 10s));
  const std::string root = "-d " + name + " -o /org/a11y/atspi/accessible/root ";
  // The bridge serves the objects once it has connected, shortly after the window appears.
  ASSERT_TRUE(WaitFor([&] {
    return Call(root + "-m org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name") ==
           "(<'Vellumark'>,)";
  }, 5s));

  const std::string children = Call(root + "-m org.a11y.atspi.Accessible.GetChildren");
  const std::size_t pathAt = children.find("objectpath '");
  ASSERT_NE(pathAt, std::string::npos) << children;
  const std::size_t start = pathAt + std::strlen("objectpath '");
  const std::string window = children.substr(start, children.find('\'', start) - start);
  for (const std::string& object : {std::string("/org/a11y/atspi/accessible/root"), window}) {
    SCOPED_TRACE(object);
    EXPECT_NE(Call("-d " + name + " -o " + object +
                   " -m org.freedesktop.DBus.Properties.GetAll org.a11y.atspi.Accessible")
                  .find("NotSupported"),
              std::string::npos);
    EXPECT_TRUE(book.Running());
  }
  EXPECT_EQ(Call("-d " + name + " -o " + window +
                 " -m org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name"),
            "(<'Vellumark'>,)");
  AskCopyToQuit("Kalmiq", book.Executable());
  EXPECT_EQ(book.WaitExit(5s), 0);
}
