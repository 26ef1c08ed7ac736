/*
 * Each TPasswordStore reads its entry once when it is built and keeps it in stored_. Keep writes
 * to the secret service and updates stored_ only when the write succeeded.
 */
#include "bkSource/PasswordStore.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace {

const QString kService = QStringLiteral("org.vellumark.Vellumark.sync");

// Blocks in a nested event loop until the job reports that it has finished. Auto-delete is off
// because the job lives on the caller's stack.
void RunJob(QKeychain::Job& job) {
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.setAutoDelete(false);
  job.start();
  loop.exec();
}

}  // namespace

TPasswordStore::TPasswordStore(const std::string& address, const std::string& user)
    : key_(user + "@" + address) {
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(QString::fromStdString(key_));
  RunJob(job);
  // A missing entry still means the service works, so only the other errors mark the store as
  // unavailable.
  available_ = job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
  if (job.error() == QKeychain::NoError) stored_ = job.textData().toStdString();
}

bool TPasswordStore::Keep(const std::string& password) {
  if (!available_) return false;
  QKeychain::WritePasswordJob job(kService);
  job.setKey(QString::fromStdString(key_));
  job.setTextData(QString::fromStdString(password));
  RunJob(job);
  if (job.error() != QKeychain::NoError) return false;
  stored_ = password;
  return true;
}
