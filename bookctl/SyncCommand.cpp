/*
 * Turns bookctl's sync options into a CardDAV account, checks that the address is http or https,
 * and reads the password file if one is given. It then runs one sync of the book and returns its
 * summary line.
 */
#include "bookctl/SyncCommand.h"

#include <fstream>
#include <memory>

#include <QCoreApplication>

#include "LocalDb/UErrors.h"
#include "Sync/DavClient.h"
#include "Sync/SyncRun.h"

namespace {

std::string ReadPassword(const std::string& path) {
  std::ifstream file(path);
  std::string password;
  if (!file || !std::getline(file, password))
    throw EGeneral("cannot read the password file " + path);
  // A file saved with CR LF line ends would otherwise leave the CR at the end of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

// The network layer waits in event loops, which need an application object.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bookctl";
  static char* argv[] = {name, nullptr};
  // Made only once and never deleted, so it lasts for the whole process. The static argc and argv
  // stay valid as long as it does.
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

}  // namespace

std::string RunSyncCommand(TBook& book, const TSyncOptions& options) {
  EnsureApplication();
  TDavAccount account;
  account.Url = QUrl(QString::fromStdString(options.Url));
  if (!account.Url.isValid() || (account.Url.scheme() != "http" && account.Url.scheme() != "https"))
    throw EGeneral("not an http or https address: " + options.Url);
  account.User = QString::fromStdString(options.User);
  if (!options.PasswordFile.empty())
    account.Password = QString::fromStdString(ReadPassword(options.PasswordFile));
  account.Insecure = options.Insecure;
  TDavClient client(account);
  return SyncSummaryText(TSyncRun(book, client).Run());
}
