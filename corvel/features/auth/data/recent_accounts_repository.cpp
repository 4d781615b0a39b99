/*
 * Keeps the remembered sign-in accounts as one JSON array in local key-value storage, and their
 * passwords apart from it in a vault keyed by user id. The array is shared by entries of different
 * hosts, so load picks those whose host equals host_, and save rewrites the array while carrying
 * the others over. Stored JSON passes through all and parse, which drop malformed entries instead
 * of failing. The repository swallows vault errors: a password that can't be read counts as
 * absent, and one that can't be written is removed.
 */
#include "corvel/features/auth/data/recent_accounts_repository.h"

#include "corvel/core/config/app_config.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/local_key_value_storage.h"

namespace corvel {

namespace {

// A missing key and a JSON null both give an empty text, so callers need a single isEmpty test.
QString recentText(const Json& map, std::string_view key) {
  const auto it = map.find(std::string(key));
  if (it == map.end() || it->is_null()) return QString();
  return json::textForm(*it);
}

Json recentTextOrNull(const std::optional<QString>& text) { return text ? json::str(*text) : Json(); }

}  // namespace

SecurePasswordVault::SecurePasswordVault(const QString& host)
    : prefix_(QStringLiteral("corvel.desktop.") + host + QStringLiteral(".password.")) {}

QCoro::Task<std::optional<QString>> SecurePasswordVault::read(QString userId) {
  std::optional<QString> value = co_await secureStore().read(prefix_ + userId);
  if (value && value->isEmpty()) value.reset();
  co_return value;
}

QCoro::Task<void> SecurePasswordVault::write(QString userId, QString password) {
  co_await secureStore().write(prefix_ + userId, password);
}

QCoro::Task<void> SecurePasswordVault::remove(QString userId) { co_await secureStore().remove(prefix_ + userId); }

// host_ is declared before passwords_ and so is initialised first; the default vault needs it for
// its key prefix.
RecentAccountsRepositoryImpl::RecentAccountsRepositoryImpl(std::optional<QString> host,
                                                           std::shared_ptr<PasswordVault> passwords)
    : host_(host ? *host : AppConfig::apiUri().host()),
      passwords_(passwords ? std::move(passwords) : std::make_shared<SecurePasswordVault>(host_)) {}

QList<Json> RecentAccountsRepositoryImpl::all() {
  QList<Json> maps;
  const Json stored = LocalKeyValueStorage::get(kKey);
  if (!stored.is_array()) return maps;
  for (const Json& entry : stored)
    if (entry.is_object()) maps << entry;
  return maps;
}

std::optional<RecentAccount> RecentAccountsRepositoryImpl::parse(const Json& map) {
  RecentAccount entry;
  entry.userId = recentText(map, "user_id");
  entry.name = recentText(map, "name");
  if (entry.userId.isEmpty() || entry.name.isEmpty()) return std::nullopt;
  entry.provider = socialProviderNamed(recentText(map, "provider"));
  const QString identifier = recentText(map, "identifier");
  // An entry must offer a way to sign in: a known provider or a login name. With provider "google"
  // the identifier is ignored; an unknown provider name counts as none, so that entry needs an
  // identifier.
  if (!entry.provider && identifier.isEmpty()) return std::nullopt;
  if (!entry.provider && !identifier.isEmpty()) entry.identifier = identifier;
  const QString office = recentText(map, "office_name");
  if (!office.isEmpty()) entry.officeName = office;
  return entry;
}

QCoro::Task<QList<RecentAccount>> RecentAccountsRepositoryImpl::load() {
  QList<RecentAccount> entries;
  try {
    for (const Json& map : all()) {
      if (recentText(map, "host") != host_) continue;
      if (auto entry = parse(map)) entries << *entry;
    }
    for (RecentAccount& entry : entries) {
      // Provider entries have no password to look up and keep hasPassword false.
      if (entry.provider) continue;
      const std::optional<QString> kept = co_await password(entry.userId);
      entry.hasPassword = kept.has_value();
    }
  } catch (...) {
    // A failure while reading gives an empty list, not a partial one.
    entries.clear();
  }
  co_return entries;
}

void RecentAccountsRepositoryImpl::save(const QList<RecentAccount>& entries) {
  Json list = Json::array();
  // Entries of other hosts come first and unchanged; this host's old ones are left out, so an
  // empty argument clears just this host.
  for (const Json& map : all())
    if (recentText(map, "host") != host_) list.push_back(map);
  for (const RecentAccount& entry : entries) {
    Json map = Json::object();
    map["host"] = json::str(host_);
    map["user_id"] = json::str(entry.userId);
    map["name"] = json::str(entry.name);
    map["office_name"] = recentTextOrNull(entry.officeName);
    map["identifier"] = recentTextOrNull(entry.identifier);
    map["provider"] = entry.provider ? json::str(socialProviderName(*entry.provider)) : Json();
    list.push_back(std::move(map));
  }
  LocalKeyValueStorage::save(kKey, list);
}

QCoro::Task<std::optional<QString>> RecentAccountsRepositoryImpl::password(QString userId) {
  try {
    co_return co_await passwords_->read(userId);
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<void> RecentAccountsRepositoryImpl::savePassword(QString userId, QString password) {
  bool written = false;
  try {
    co_await passwords_->write(userId, password);
    written = true;
  } catch (...) {
  }
  // Not kept means no one-click sign-in (an older kept password must not stand in for this one);
  // the entry itself is still remembered.
  if (!written) co_await forgetPassword(userId);
}

QCoro::Task<void> RecentAccountsRepositoryImpl::forgetPassword(QString userId) {
  try {
    co_await passwords_->remove(userId);
  } catch (...) {
  }
}

}  // namespace corvel
