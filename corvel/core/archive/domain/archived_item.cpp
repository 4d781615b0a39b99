/*
 * Turns one JSON record of an archived list into the id, title and subtitle to show. Each kind
 * reads its own keys, through one helper that drops unusable texts and another that joins what is
 * left. A record without a usable title gets its kind's label, so a listed row has a text in any
 * case.
 */
#include "corvel/core/archive/domain/archived_item.h"

#include <QStringList>
#include <initializer_list>

namespace corvel {

namespace {

// The trimmed text of a key's value; absent for a missing or null value, a blank text and the
// text "null" (which the server prints for fields it lost).
std::optional<QString> part(const Json& map, std::string_view key) {
  const Json* value = json::find(map, key);
  if (!value || value->is_null()) return std::nullopt;
  const QString text = json::textForm(*value).trimmed();
  if (text.isEmpty() || text == QStringLiteral("null")) return std::nullopt;
  return text;
}

// Absent parts leave no stray separator: a missing title with the number "12" gives "12", not " —
// 12". With nothing present the result is an empty string, which callers test with isEmpty().
QString joined(std::initializer_list<std::optional<QString>> parts, const QString& separator) {
  QStringList present;
  for (const auto& p : parts) {
    if (p && !p->isEmpty()) present << *p;
  }
  return present.join(separator);
}

const QString kDash = QStringLiteral(" — ");

}  // namespace

ArchivedItem ArchivedItem::fromJson(ArchiveKind kind, const Json& map) {
  // The second spelling of the key is read only when the first gives no usable text.
  const std::optional<QString> caseNumber = [&] {
    std::optional<QString> number = part(map, "case_number");
    return number ? number : part(map, "case_namber");
  }();
  const QString caseReference = joined({part(map, "case_title"), caseNumber}, kDash);

  std::optional<QString> title;
  QString subtitle;
  switch (kind) {
    case ArchiveKind::cases:
      title = part(map, "case_title");
      subtitle = joined({part(map, "case_namber"), part(map, "client")}, kDash);
      break;
    case ArchiveKind::clients:
      title = part(map, "name");
      subtitle = part(map, "phone").value_or(QString());
      break;
    case ArchiveKind::corporates:
      title = part(map, "company_name");
      if (!title) title = part(map, "name");
      subtitle = part(map, "commercial_registration_number").value_or(QString());
      break;
    case ArchiveKind::opponents:
      title = part(map, "name");
      subtitle = part(map, "nationalId").value_or(QString());
      break;
    case ArchiveKind::administrativeWorks:
      title = part(map, "administrative_work_name");
      if (!title) title = part(map, "work_type");
      subtitle = joined({part(map, "client_name"), caseReference}, kDash);
      break;
    case ArchiveKind::courtOfficerReports:
      // Unlike part(), joined() gives an empty string when both texts are missing, so the title is
      // set but blank; the fallback below therefore tests for both.
      title = joined({part(map, "notice_type"), part(map, "notice_number")}, QStringLiteral(" "));
      subtitle = joined({part(map, "client_name"), caseReference}, kDash);
      break;
  }

  ArchivedItem item;
  const Json* id = json::find(map, "id");
  item.id = id && !id->is_null() ? json::textForm(*id) : QString();
  item.title = title && !title->isEmpty() ? *title : archiveKindTexts(kind).label;
  // Left unset rather than empty, since the list lays out a row without a subtitle differently.
  if (!subtitle.isEmpty()) item.subtitle = subtitle;
  return item;
}

}  // namespace corvel
