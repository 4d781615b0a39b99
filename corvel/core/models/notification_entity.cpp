/*
 * Looks up a notification's parameters by key and turns them into text or integers. The record id
 * methods are built on the two lookups: each tries its keys in turn and ends in an empty text or
 * 0, so a caller sees no difference between a missing id and an empty or zero one.
 */
#include "corvel/core/models/notification_entity.h"

#include <limits>

namespace corvel {

std::optional<QString> NotificationDataEntity::getStringParam(std::string_view key) const {
  const Json* value = json::find(parameters, key);
  if (!value || value->is_null()) return std::nullopt;
  return json::textForm(*value);
}

std::optional<qint64> NotificationDataEntity::getIntParam(std::string_view key) const {
  const Json* value = json::find(parameters, key);
  if (value && value->is_number_integer()) {
    // Unsigned values above the signed range saturate rather than wrap.
    if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
      return std::numeric_limits<qint64>::max();
    return value->get<qint64>();
  }
  // A missing or null parameter becomes an empty text here, which fails to parse and so gives
  // none. Text beyond the 64-bit range also gives none, unlike the saturating numbers above.
  const QString text = value && !value->is_null() ? json::textForm(*value) : QString();
  bool ok = false;
  const qint64 parsed = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return parsed;
}

QString NotificationDataEntity::caseId() const {
  // A job_id that is present but empty still wins, since only a missing or null one gives way to
  // caseId.
  if (auto id = getStringParam("job_id")) return *id;
  return getStringParam("caseId").value_or(QString());
}

QString NotificationDataEntity::sessionId() const { return getStringParam("sessionId").value_or(QString()); }

QString NotificationDataEntity::clientId() const {
  if (auto id = getStringParam("client_id")) return *id;
  return getStringParam("clientId").value_or(QString());
}

qint64 NotificationDataEntity::opponentId() const {
  // Text that is no integer, such as "abc", also falls through to the second key.
  if (auto id = getIntParam("opponent_id")) return *id;
  return getIntParam("opponentId").value_or(0);
}

qint64 NotificationDataEntity::workId() const {
  if (auto id = getIntParam("work_id")) return *id;
  return getIntParam("workId").value_or(0);
}

}  // namespace corvel
