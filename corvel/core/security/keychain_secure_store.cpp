#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>
#include <chrono>

#include "corvel/core/security/secure_store.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {

const QString kKeychainService = QStringLiteral("corvel");

// A keychain that never answers (a locked or hung secret service) must not hold a sign-in forever.
constexpr std::chrono::milliseconds kJobWait{15'000};

// Starts the job and waits for its end. The job deletes itself after `finished`, so its results
// are read in the same turn of the event loop, before control returns to it. No answer within the
// wait is a failure; the job is then left to delete itself whenever it ends.
template <typename Job>
QCoro::Task<void> runJob(Job* job) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->start();
  const auto finished = co_await qCoro(job, &QKeychain::Job::finished, kJobWait);
  if (!finished) throw TracedError(QStringLiteral("secure store did not answer in time"));
}

// The keychain's own words; they name the failure, never the entry's value.
[[noreturn]] void raiseJobError(const char* action, const QKeychain::Job& job) {
  throw TracedError(QStringLiteral("secure store %1 failed (%2): %3")
                        .arg(QString::fromLatin1(action))
                        .arg(int(job.error()))
                        .arg(job.errorString()));
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(const QString& key) {
  auto* job = new QKeychain::ReadPasswordJob(kKeychainService);
  job->setKey(key);
  co_await runJob(job);
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) raiseJobError("read", *job);
  co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(const QString& key, const QString& value) {
  auto* job = new QKeychain::WritePasswordJob(kKeychainService);
  job->setKey(key);
  job->setTextData(value);
  co_await runJob(job);
  if (job->error() != QKeychain::NoError) raiseJobError("write", *job);
}

QCoro::Task<void> KeychainSecureStore::remove(const QString& key) {
  auto* job = new QKeychain::DeletePasswordJob(kKeychainService);
  job->setKey(key);
  co_await runJob(job);
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) raiseJobError("delete", *job);
}

namespace {
std::shared_ptr<SecureStore>& storeSlot() {
  static std::shared_ptr<SecureStore> store;
  return store;
}
}  // namespace

SecureStore& secureStore() {
  auto& store = storeSlot();
  if (!store) store = std::make_shared<KeychainSecureStore>();
  return *store;
}

void setSecureStore(std::shared_ptr<SecureStore> store) { storeSlot() = std::move(store); }

}  // namespace corvel
