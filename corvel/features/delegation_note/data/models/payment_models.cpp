/*
 * Reads payment facts, the online page's address and the manual-transfer accounts from server
 * JSON, and maps method keys to Arabic labels. The transfer details are tidied while they are
 * read: blank texts become absent and incomplete accounts are dropped, so each listed account has
 * both a method and a value.
 */
#include "corvel/features/delegation_note/data/models/payment_models.h"

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace read = delegation::read;

PaymentInfoModel PaymentInfoModel::fromJson(const Json& json) {
  PaymentInfoModel info;
  info.amount = read::price(json, "amount");
  info.manualMethods = read::texts(json, "manual_methods");
  info.paymobAvailable = read::flag(json, "paymob_available");
  info.manualAvailable = read::flag(json, "manual_available");
  return info;
}

PaymobInitiateResult PaymobInitiateResult::fromJson(const Json& json) {
  return PaymobInitiateResult{read::text(json, "iframe_url")};
}

namespace {

std::optional<QString> trimmedOrAbsent(const Json& json, std::string_view key) {
  // A missing key, null and a text of blanks only all end as an empty string here, and so as
  // absent.
  const QString value = read::text(json, key).trimmed();
  return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

}  // namespace

ManualPaymentDetails ManualPaymentDetails::fromJson(const Json& json) {
  ManualPaymentDetails details;
  details.accountHolder = trimmedOrAbsent(json, "account_holder");
  details.instructions = trimmedOrAbsent(json, "instructions");
  if (const Json* accounts = read::listAt(json, "accounts")) {
    for (const Json& account : *accounts) {
      // One element of the wrong kind is dropped without failing the rest, though listAt raises
      // JsonFormatError when "accounts" itself is not a list.
      if (!account.is_object()) continue;
      ManualPaymentAccount entry{read::text(account, "method"), read::text(account, "value").trimmed()};
      // The value was trimmed above, so one of blanks only counts as empty; the method is tested
      // as sent.
      if (entry.method.isEmpty() || entry.value.isEmpty()) continue;
      details.accounts.append(std::move(entry));
    }
  }
  return details;
}

const QHash<QString, QString>& manualPaymentMethodLabels() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // between calls.
  static const QHash<QString, QString> labels{
      {QStringLiteral("vodafone_cash"), QStringLiteral("كاش")},
      {QStringLiteral("instapay"), QStringLiteral("إنستا باي")},
      {QStringLiteral("orange_cash"), QStringLiteral("أورنج كاش")},
      {QStringLiteral("etisalat_cash"), QStringLiteral("إتصالات كاش")},
      {QStringLiteral("fawry"), QStringLiteral("فوري")},
      {QStringLiteral("bank_transfer"), QStringLiteral("تحويل بنكي")},
      {QStringLiteral("other"), QStringLiteral("أخرى")},
  };
  return labels;
}

QString manualPaymentMethodLabel(const QString& key) { return manualPaymentMethodLabels().value(key, key); }

}  // namespace corvel
