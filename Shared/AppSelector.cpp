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
  const std::string upper = QString::fromStdString(trimmed).toUpper().toStdString();
  const auto digest = Md5Digest(Utf8ToCp1251(upper));
  const std::uint32_t value = digest[12] | digest[13] << 8 | digest[14] << 16 |
                              static_cast<std::uint32_t>(digest[15]) << 24;
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", value >> 16, value & 0xFFFFu);
  return text;
}

// ---- TActivationAnswer ----

TActivationAnswer::~TActivationAnswer() {
  if (FFd >= 0) CloseConnection(FFd);
}

void TActivationAnswer::Send(std::uint32_t windowHandle) {
  if (FFd < 0) return;
  SendWord(FFd, windowHandle);
  CloseConnection(FFd);
  FFd = -1;
}

// ---- TAppSelector ----

TAppSelector::TAppSelector(const std::string& identifier, const std::string& executablePath,
                           TInstanceRequests requests)
    : FActivateEventName(ActivationName(identifier, executablePath)),
      FMappedFileName(identifier + "MappedFile" + InstanceSuffix(executablePath)),
      FStopperEventName(identifier + "StopperEvent" + InstanceSuffix(executablePath)),
      FRequests(std::move(requests)) {
  FLock = TNamedLock::TryAcquire(FActivateEventName);
  // Without a usable runtime folder no copy can see another: each runs as a first copy.
  if (FLock == nullptr && TNamedLock::IsHeld(FActivateEventName))
    AskFirstCopy();
  else
    StartFirstCopy();
}

TAppSelector::~TAppSelector() {
  if (FFirstInstance.exchange(false) && FMonitor != nullptr) FMonitor->Wake();
  FMonitor.reset();
  FListener.reset();  // removes the socket while the lock still keeps the name ours
  FLock.reset();
}

void TAppSelector::StartFirstCopy() {
  FFirstInstance = true;
  if (FLock != nullptr) FListener = TNamedListener::Listen(FActivateEventName);
  // Without the channel the copy still runs; later copies then end without an answer.
  if (FListener != nullptr) FMonitor = std::make_unique<TEventMonitor>(*this);
}

void TAppSelector::AskFirstCopy() {
  FFirstInstance = false;
  const int connection = ConnectNamed(FActivateEventName);
  if (connection < 0) return;
  std::uint32_t window = 0;
  if (SendWord(connection, kActivateRequest) && ReceiveWord(connection, window, kAnswerWaitMs))
    ActivateForeignWindow(window);
  CloseConnection(connection);
}

// ---- TEventMonitor ----

TEventMonitor::TEventMonitor(TAppSelector& selector) : FSelector(selector) {
  FThread = std::thread([this] { Execute(); });
}

TEventMonitor::~TEventMonitor() {
  Wake();
  if (FThread.joinable()) FThread.join();
}

void TEventMonitor::Wake() { FWaiter.Wake(); }

void TEventMonitor::Execute() {
  while (FSelector.FFirstInstance) {
    const TChannelWaiter::TResult result = FWaiter.Wait(FSelector.FListener->Fd());
    if (result == TChannelWaiter::TResult::Failed || !FSelector.FFirstInstance) break;
    if (result == TChannelWaiter::TResult::Connection) {
      const int connection = FSelector.FListener->Accept();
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
    if (FSelector.FFirstInstance.exchange(false) && FSelector.FRequests.Quit)
      FSelector.FRequests.Quit();
    return;
  }
  TActivationAnswer answer(connection);
  if (FSelector.FRequests.Restore) FSelector.FRequests.Restore(std::move(answer));
}

// ---- client side ----

bool IsCopyRunning(const std::string& identifier, const std::string& executablePath) {
  return TNamedLock::IsHeld(ActivationName(identifier, executablePath));
}

void AskCopyToQuit(const std::string& identifier, const std::string& executablePath) {
  const int connection = ConnectNamed(ActivationName(identifier, executablePath));
  if (connection < 0) return;
  SendWord(connection, QuitCode);
  CloseConnection(connection);
}
