#pragma once
// The accounts remembered on this computer (per API server, most recent first, at most five) and
// their passwords, which live only in the system's secure credential store.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/auth/data/social_sign_in_data_source.h"

namespace corvel {

struct RecentAccount {
  QString userId;
  QString name;
  std::optional<QString> officeName;
  std::optional<QString> identifier;  // the login name of a password entry
  std::optional<SocialProvider> provider;
  bool hasPassword = false;  // computed when loaded, never stored
};

class PasswordVault {
 public:
  virtual ~PasswordVault() = default;
  // Absent also for an empty value. Failures raise.
  virtual QCoro::Task<std::optional<QString>> read(QString userId) = 0;
  virtual QCoro::Task<void> write(QString userId, QString password) = 0;
  virtual QCoro::Task<void> remove(QString userId) = 0;
};

// Entries "corvel.desktop.<API host>.password.<user id>" of the secure store.
class SecurePasswordVault final : public PasswordVault {
 public:
  explicit SecurePasswordVault(const QString& host);
  QCoro::Task<std::optional<QString>> read(QString userId) override;
  QCoro::Task<void> write(QString userId, QString password) override;
  QCoro::Task<void> remove(QString userId) override;
  const QString& keyPrefix() const { return prefix_; }

 private:
  QString prefix_;
};

class RecentAccountsRepository {
 public:
  virtual ~RecentAccountsRepository() = default;
  virtual QCoro::Task<QList<RecentAccount>> load() = 0;
  virtual void save(const QList<RecentAccount>& entries) = 0;
  virtual QCoro::Task<std::optional<QString>> password(QString userId) = 0;
  virtual QCoro::Task<void> savePassword(QString userId, QString password) = 0;
  virtual QCoro::Task<void> forgetPassword(QString userId) = 0;
};

class RecentAccountsRepositoryImpl final : public RecentAccountsRepository {
 public:
  static constexpr int kLimit = 5;
  inline static const QString kKey = QStringLiteral("desktop_recent_accounts");

  // host: default the API host; passwords: default a SecurePasswordVault for that host.
  explicit RecentAccountsRepositoryImpl(std::optional<QString> host = std::nullopt,
                                        std::shared_ptr<PasswordVault> passwords = nullptr);

  QCoro::Task<QList<RecentAccount>> load() override;
  void save(const QList<RecentAccount>& entries) override;
  QCoro::Task<std::optional<QString>> password(QString userId) override;
  QCoro::Task<void> savePassword(QString userId, QString password) override;
  QCoro::Task<void> forgetPassword(QString userId) override;

  static std::optional<RecentAccount> parse(const Json& map);

 private:
  static QList<Json> all();
  QString host_;
  std::shared_ptr<PasswordVault> passwords_;
};

}  // namespace corvel
