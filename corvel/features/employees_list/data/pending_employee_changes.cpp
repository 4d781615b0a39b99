/*
 * Replays queued creates, updates and deletes, in queue order, on a copy of the employee rows.
 * Because each change works on the result of those before it, an update or delete can reach a
 * placeholder that an earlier create added. Rows are matched by temporary id or by server id, and
 * changes that lack the id they need are skipped.
 */
#include "corvel/features/employees_list/data/pending_employee_changes.h"

#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {

// Null, and a text that is blank once trimmed, are absent.
std::optional<QString> payloadText(const Json& payload, std::string_view key) {
  const Json* value = json::find(payload, key);
  if (!value || value->is_null()) return std::nullopt;
  // The text form lets an id match whether the payload holds it as a number or as a string.
  const QString text = json::textForm(*value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// A key of "42" matches the row whose id is 42; a temporary id matches only a row that carries it.
bool rowMatches(const EmployeeModel& row, const QString& key) {
  return (row.pendingTempId && *row.pendingTempId == key) || QString::number(row.id) == key;
}

bool holdsPlaceholderOf(const QList<EmployeeModel>& rows, const QString& tempId) {
  for (const EmployeeModel& row : rows)
    if (row.pendingTempId && *row.pendingTempId == tempId) return true;
  return false;
}

}  // namespace

QList<EmployeeModel> applyPendingEmployeeChanges(const QList<EmployeeModel>& rows,
                                                 const QList<PendingEmployeeChange>& changes) {
  QList<EmployeeModel> result = rows;
  qint64 nextPlaceholderId = -1;
  for (const PendingEmployeeChange& change : changes) {
    if (change.op == QLatin1String("create")) {
      // Skipped without a temporary id, as later changes could not name the row, and when a row
      // already carries it, so replaying never shows an employee twice.
      if (!change.tempServerId || holdsPlaceholderOf(result, *change.tempServerId)) continue;
      EmployeeModel placeholder;
      placeholder.id = nextPlaceholderId--;
      placeholder.name = payloadText(change.payload, "name").value_or(QStringLiteral("موظف جديد"));
      placeholder.phone = payloadText(change.payload, "phone").value_or(QString());
      placeholder.nationalId = payloadText(change.payload, "national_id").value_or(QString());
      placeholder.updatedAt = appClock().now();
      placeholder.userType = payloadText(change.payload, "user_type").value_or(QStringLiteral("AdminEmployee"));
      placeholder.pendingTempId = change.tempServerId;
      result.prepend(placeholder);
    } else if (change.op == QLatin1String("update")) {
      const std::optional<QString> key = payloadText(change.payload, "id");
      if (!key) continue;
      const auto name = payloadText(change.payload, "name");
      const auto phone = payloadText(change.payload, "phone");
      const auto nationalId = payloadText(change.payload, "national_id");
      const auto userType = payloadText(change.payload, "user_type");
      for (EmployeeModel& row : result) {
        if (!rowMatches(row, *key)) continue;
        // A field that is absent or blank keeps the row's value.
        row.name = name.value_or(row.name);
        row.phone = phone.value_or(row.phone);
        row.nationalId = nationalId.value_or(row.nationalId);
        row.userType = userType.value_or(row.userType);
      }
    } else if (change.op == QLatin1String("delete")) {
      const std::optional<QString> key = payloadText(change.payload, "id");
      if (!key) continue;
      // Removes each matching row; no match leaves the list as it was.
      result.removeIf([&key](const EmployeeModel& row) { return rowMatches(row, *key); });
    }
  }
  return result;
}

}  // namespace corvel
