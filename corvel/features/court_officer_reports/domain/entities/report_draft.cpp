/*
 * Turns the form's fields into the request body and finds the first reason not to send them. Both
 * trim the eight typed fields, so one holding only spaces is missing to the check and empty in the
 * body. Dates are sent as typed; they are parsed only to compare the session with the other two.
 */
#include "corvel/features/court_officer_reports/domain/entities/report_draft.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace corvel {

namespace report_draft {

// An ISO-8601 date or date-time; anything else (a day typed first) is not compared.
std::optional<QDateTime> isoMoment(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const QDate date = QDate::fromString(text, Qt::ISODate);
  // A day stands for its first moment, so two equal days compare equal.
  if (date.isValid()) return date.startOfDay();
  const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (time.isValid()) return time;
  // A local time that the clock change skips still names that day.
  if (time.date().isValid() && time.time().isValid() && time.timeSpec() == Qt::LocalTime)
    return desktop_workspace::localDateTime(time.date(), time.time());
  return std::nullopt;
}

}  // namespace report_draft

Json ReportDraft::toPayload() const {
  Json body = Json::object();
  body["client_id"] = json::str(clientId);
  body["client_type"] = json::str(clientType);
  body["notice_type"] = json::str(noticeType.trimmed());
  body["notice_number"] = json::str(noticeNumber.trimmed());
  body["court_department"] = json::str(courtDepartment.trimmed());
  body["officer_pen"] = json::str(officerPen.trimmed());
  body["delivery_date"] = json::str(deliveryDate.trimmed());
  body["receiving_date"] = json::str(receivingDate.trimmed());
  body["session_date"] = json::str(sessionDate.trimmed());
  body["notes"] = json::str(notes.trimmed());
  // Without a case the key is left out, not sent as null. The id goes as text, which leaves room
  // for a temporary one.
  if (caseId) body["case_id"] = json::str(*caseId);
  return body;
}

// Missing parts come first and are reported together; the date order is looked at only once none
// is missing. Session date and notes are optional and so not listed.
std::optional<QString> ReportDraft::problem() const {
  QStringList missing;
  if (clientId.isEmpty()) missing << QStringLiteral("الموكل");
  if (noticeType.trimmed().isEmpty()) missing << QStringLiteral("طبيعة الإعلان");
  if (noticeNumber.trimmed().isEmpty()) missing << QStringLiteral("رقم المحضرين");
  if (courtDepartment.trimmed().isEmpty()) missing << QStringLiteral("المحكمة");
  if (officerPen.trimmed().isEmpty()) missing << QStringLiteral("قلم المحضرين");
  if (deliveryDate.trimmed().isEmpty()) missing << QStringLiteral("تاريخ التسليم");
  if (receivingDate.trimmed().isEmpty()) missing << QStringLiteral("تاريخ الاستلام");
  // With only the client and the court empty this reads "أكمل: الموكل، المحكمة".
  if (!missing.isEmpty()) return QStringLiteral("أكمل: ") + missing.join(QStringLiteral("، "));
  const std::optional<QDateTime> session = report_draft::isoMoment(sessionDate.trimmed());
  // An empty or unreadable session date skips the comparison and does not block the draft.
  if (session) {
    for (const QString& other : {deliveryDate.trimmed(), receivingDate.trimmed()}) {
      const std::optional<QDateTime> moment = report_draft::isoMoment(other);
      // The same day is allowed: for a session on the 10th, a receiving date on the 10th passes
      // and one on the 11th is refused.
      if (moment && *moment > *session) return QStringLiteral("تاريخ الجلسة لا يسبق تاريخ التسليم أو الاستلام");
    }
  }
  return std::nullopt;
}

}  // namespace corvel
