/*
 * Builds the per-executable instance names and runs the single-instance exchange over them. The
 * constructor either takes the named lock, listens and starts a monitor thread, or connects to the
 * holder, sends the activate word and brings the returned window forward. The monitor reads one
 * four-byte request per connection and passes it to the program's Restore or Quit callback. The
 * firstInstance_ flag is shared with that thread and ends its loop. Free functions let another
 * program test for a running copy and stop it.
 */
#include "Shared/AppSelector.h"

#include <cstdio>

#include <QString>

#include "LocalDb/UCodePage1251.h"
#include "Platform/ForeignWindow.h"
#include "Platform/UserObjects.h"
#include "Shared/Hash.h"

namespace {

// How long a later copy waits for the first copy's window handle.
constexpr int kAnswerWaitMs = 2000;
// A request is four bytes sent right after connecting; a peer that sends nothing is dropped.
constexpr int kRequestWaitMs = 500;
constexpr std::uint32_t kActivateRequest = 0;

std::string ActivationName(const std::string& identifier, const std::string& path) {
  return identifier + "ActivateEvent" + InstanceSuffix(path);
}

std::string TrimBlanks(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string InstanceSuffix(const std::string& path) {
  const std::string trimmed = TrimBlanks(path);
  if (trimmed.empty()) return {};
  // Upper-casing before hashing gives paths that differ only in letter case the same suffix.
  const std::string upper = QString::fromStdString(trimmed).toUpper().toStdString();
  const auto digest = Md5Digest(Utf8ToCp1251(upper));
  // Bytes 12 to 15 are read as a little-endian number; the cast keeps the shift of the top byte by
  // 24 in unsigned arithmetic.
  const std::uint32_t value = digest[12] | digest[13] << 8 | digest[14] << 16 |
                              static_cast<std::uint32_t>(digest[15]) << 24;
  char text[16];
  // Each 16-bit half prints as four upper-case hex digits, so 0x1A2B3C4D gives "1A2B-3C4D".
  std::snprintf(text, sizeof text, "%04X-%04X", value >> 16, value & 0xFFFFu);
  return text;
}

// ---- TActivationAnswer ----

TActivationAnswer::~TActivationAnswer() {
  if (fd_ >= 0) CloseConnection(fd_);
}

void TActivationAnswer::Send(std::uint32_t windowHandle) {
  if (fd_ < 0) return;
  SendWord(fd_, windowHandle);
  CloseConnection(fd_);
  fd_ = -1;
}

// ---- TAppSelector ----

TAppSelector::TAppSelector(const std::string& identifier, const std::string& executablePath,
                           TInstanceRequests requests)
    : activateEventName_(ActivationName(identifier, executablePath)),
      mappedFileName_(identifier + "MappedFile" + InstanceSuffix(executablePath)),
      stopperEventName_(identifier + "StopperEvent" + InstanceSuffix(executablePath)),
      requests_(std::move(requests)) {
  // A failed TryAcquire alone does not mean another copy runs; only IsHeld decides between asking
  // and starting.
  lock_ = TNamedLock::TryAcquire(activateEventName_);
  // Without a usable runtime folder no copy can see another: each runs as a first copy.
  if (lock_ == nullptr && TNamedLock::IsHeld(activateEventName_))
    AskFirstCopy();
  else
    StartFirstCopy();
}

TAppSelector::~TAppSelector() {
  // Clearing the flag first makes the monitor loop stop, and Wake interrupts its pending Wait, so
  // the join in the monitor's destructor returns.
  if (firstInstance_.exchange(false) && monitor_ != nullptr) monitor_->Wake();
  monitor_.reset();
  listener_.reset();  // removes the socket while the lock still keeps the name ours
  lock_.reset();
}

void TAppSelector::StartFirstCopy() {
  firstInstance_ = true;
  // Only the lock holder opens the listener, so the socket belongs to the copy that owns the name.
  if (lock_ != nullptr) listener_ = TNamedListener::Listen(activateEventName_);
  // Without the channel the copy still runs; later copies then end without an answer.
  if (listener_ != nullptr) monitor_ = std::make_unique<TEventMonitor>(*this);
}

void TAppSelector::AskFirstCopy() {
  firstInstance_ = false;
  const int connection = ConnectNamed(activateEventName_);
  if (connection < 0) return;
  std::uint32_t window = 0;
  // When the send fails or no answer comes within kAnswerWaitMs, no window is activated; the
  // connection is closed either way.
  if (SendWord(connection, kActivateRequest) && ReceiveWord(connection, window, kAnswerWaitMs))
    ActivateForeignWindow(window);
  CloseConnection(connection);
}

// ---- TEventMonitor ----

TEventMonitor::TEventMonitor(TAppSelector& selector) : selector_(selector) {
  // Execute starts at once and reads selector_.listener_, which StartFirstCopy set before creating
  // the monitor.
  thread_ = std::thread([this] { Execute(); });
}

TEventMonitor::~TEventMonitor() {
  Wake();
  if (thread_.joinable()) thread_.join();
}

void TEventMonitor::Wake() { waiter_.Wake(); }

void TEventMonitor::Execute() {
  // The flag is checked again after every wait, so the destructor or a quit request ends the loop;
  // a failed wait ends it too.
  while (selector_.firstInstance_) {
    const TChannelWaiter::TResult result = waiter_.Wait(selector_.listener_->Fd());
    if (result == TChannelWaiter::TResult::Failed || !selector_.firstInstance_) break;
    if (result == TChannelWaiter::TResult::Connection) {
      const int connection = selector_.listener_->Accept();
      if (connection >= 0) Serve(connection);
    }
  }
}

void TEventMonitor::Serve(int connection) {
  std::uint32_t request = 0;
  if (!ReceiveWord(connection, request, kRequestWaitMs)) {
    CloseConnection(connection);
    return;
  }
  if (request == QuitCode) {
    CloseConnection(connection);
    // The exchange lets Quit run at most once and also stops the loop after this request.
    if (selector_.firstInstance_.exchange(false) && selector_.requests_.Quit)
      selector_.requests_.Quit();
    return;
  }
  // The answer takes ownership of the connection and closes it when sent or destroyed, so Restore
  // may reply later from another thread.
  TActivationAnswer answer(connection);
  if (selector_.requests_.Restore) selector_.requests_.Restore(std::move(answer));
}

// ---- client side ----

bool IsCopyRunning(const std::string& identifier, const std::string& executablePath) {
  // Only the lock is checked, not whether its holder answers on the channel.
  return TNamedLock::IsHeld(ActivationName(identifier, executablePath));
}

void AskCopyToQuit(const std::string& identifier, const std::string& executablePath) {
  const int connection = ConnectNamed(ActivationName(identifier, executablePath));
  if (connection < 0) return;
  SendWord(connection, QuitCode);
  CloseConnection(connection);
}
