/*
 * Builds the version request address and runs that request for TVersionTest. The server address is
 * shared state guarded by ServerLock, so a test thread can change it while another thread reads
 * it. The constructor runs Fetch and turns any exception into a failed test. Only after that does
 * it compare the fetched text with the product version. NewVersion asserts that a newer version
 * was found before returning the text.
 */
#include "Tools/Service/VersionTest.h"

#include <mutex>

#include <QNetworkAccessManager>
#include <QUrl>

#include "LocalDb/UCodePage1251.h"
#include "LocalDb/UErrors.h"
#include "Platform/ProgramPaths.h"
#include "Shared/Version.h"
#include "Tools/CfgFile/BaseOptions.h"
#include "Tools/Service/LimitedHttpGet.h"

namespace {

constexpr const char* kUnit = "Tools/Service/VersionTest";

std::mutex ServerLock;
std::string TestServer;

}  // namespace

std::string VersionQuery() {
  std::string version = GetProductVersion(ExecutablePath());
  std::erase(version, ' ');
  return "ver=" + version;
}

std::string CurrentDownloadServer() {
  const std::lock_guard lock(ServerLock);
  // An empty test server means the default DownloadServer.
  return TestServer.empty() ? DownloadServer : TestServer;
}

void SetDownloadServerForTests(const std::string& server) {
  const std::lock_guard lock(ServerLock);
  TestServer = server;
}

std::string VersionRequestAddress() {
  return CurrentDownloadServer() + VersionFilePath + "?" + VersionQuery();
}

TVersionTest::TVersionTest(const std::string& address, std::chrono::milliseconds timeLimit)
    : http_(std::make_unique<QNetworkAccessManager>()) {
  try {
    tested_ = Fetch(TrimBlanks(address), timeLimit);
  } catch (...) {
    tested_ = false;
  }
  // Fetch may have stored a body that is not UTF-8; clearing it leaves text_ empty after any
  // failure.
  if (!tested_) text_.clear();
  newVersionAvailable_ = tested_ && text_ != GetProductVersion(ExecutablePath());
}

TVersionTest::~TVersionTest() = default;

std::string TVersionTest::NewVersion() const {
  Assert(newVersionAvailable_, "Before get new version number need test NewVersionAvailable property",
         kUnit);
  return text_;
}

bool TVersionTest::Fetch(const std::string& address, std::chrono::milliseconds timeLimit) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  const std::optional<QByteArray> body =
      LimitedHttpGet(*http_, url, THttpLimits{MaxResponseBytes, timeLimit});
  if (!body) return false;
  // The text is kept before the UTF-8 check; the constructor discards it if the check fails.
  text_ = body->toStdString();
  return IsValidUtf8(text_);
}
