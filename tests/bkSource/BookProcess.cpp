/*
 * Runs the built program as a child process from its own copy of the executable, and reads
 * pictures from an X display. WriteContacts prepares a data file beforehand with the fixture's
 * registration and language. TBookProcess copies the executable into its folder, and Start forks
 * and execs the copy. WaitExit, Running and Kill all go through Collected, which reaps the child
 * once and keeps its code in exit_. CaptureWindow and ScreenRootWindow each open and close their
 * own display connection.
 */
#include "tests/bkSource/BookProcess.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "LocalDb/UField.h"
#include "bkSource/BookData.h"
#include "bkSource/TextIntface.h"
#include "tests/WaitFor.h"

void WriteContacts(const std::filesystem::path& folder,
                   const std::vector<std::pair<std::string, std::string>>& contacts) {
  std::filesystem::create_directories(folder);
  RegisterEngineFieldClasses();
  SelectLanguage(2);
  {
    // The braces close the book before the registry is cleared.
    TBook book(folder.string() + "/");
    book.Open(true);
    for (const auto& [name, birth] : contacts) book.InsertContact({name, "", "", "", birth, ""});
  }
  ClearFieldClassRegistry();
}

TBookProcess::TBookProcess(const std::string& executable, const std::filesystem::path& folder)
    : folder_(folder) {
  std::filesystem::create_directories(folder);
  // With skip_existing, a second TBookProcess on the same folder reuses the copy already there.
  std::filesystem::copy_file(executable, Executable(),
                             std::filesystem::copy_options::skip_existing);
}

TBookProcess::~TBookProcess() { Kill(); }

void TBookProcess::Start(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& env) {
  // Clears the previous run's code, so WaitExit reports only this run.
  exit_.reset();
  pid_ = ::fork();
  // The parent, and a failed fork that returns -1, stop here; only the child goes on.
  if (pid_ != 0) return;
  for (const std::string& entry : env) {
    const std::size_t equals = entry.find('=');
    const std::string name = entry.substr(0, equals), value = entry.substr(equals + 1);
    // An empty value unsets, so "HOME=" removes HOME rather than setting it empty.
    if (value.empty()) ::unsetenv(name.c_str());
    else ::setenv(name.c_str(), value.c_str(), 1);
  }
  const std::string program = Executable().string();
  // execv takes non-const char*; the strings live until exec replaces the process or _exit ends
  // it.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

std::optional<int> TBookProcess::WaitExit(std::chrono::milliseconds limit) {
  // Polls every 10 ms until Collected is true or the limit passes.
  WaitFor([this] { return Collected(); }, limit, std::chrono::milliseconds(10));
  return exit_;
}

bool TBookProcess::Collected() {
  // Already reaped, or never started (pid -1): there is nothing to wait for.
  if (exit_ || pid_ <= 0) return true;
  int status = 0;
  // WNOHANG returns 0 while the child still runs; only its own pid means it ended.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  // A death by signal maps to 128 plus the signal number, as shells report it: SIGKILL (9) gives
  // 137.
  exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// A zero limit makes WaitExit a single non-blocking check.
bool TBookProcess::Running() { return pid_ > 0 && !WaitExit(std::chrono::milliseconds(0)); }

void TBookProcess::Kill() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  // Reaps the killed child, waiting up to 5 seconds.
  WaitExit(std::chrono::seconds(5));
}

std::vector<std::uint32_t> CaptureWindow(const std::string& display, unsigned long window,
                                         int& width, int& height) {
  width = height = 0;
  std::vector<std::uint32_t> pixels;
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return pixels;
  XWindowAttributes attributes{};
  XImage* shot = nullptr;
  // If the query fails, no image is taken and width and height stay 0.
  if (XGetWindowAttributes(connection, window, &attributes) != 0)
    shot = XGetImage(connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                     static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (shot != nullptr) {
    width = attributes.width;
    height = attributes.height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF));
    XDestroyImage(shot);
  }
  XCloseDisplay(connection);
  return pixels;
}

unsigned long ScreenRootWindow(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return 0;
  // The root id is held by the server, so it stays usable on later connections to the display.
  const unsigned long root = DefaultRootWindow(connection);
  XCloseDisplay(connection);
  return root;
}
