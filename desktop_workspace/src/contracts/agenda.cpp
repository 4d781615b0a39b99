/*
 * Turns JSON rows into agenda entries and derives day, month and overdue figures from them. The
 * task kind drives the work: it selects the title key, the date keys, the completion rule and the
 * fields that are filled. A day snapshot parses its five lists through AgendaEntry::parse, drops
 * repeated rows and settles the counts. OverdueCounter applies the same title, date and completion
 * rules directly to a row, so a change to parse's acceptance checks has to be made there too.
 */
#include "desktop_workspace/src/contracts/agenda.h"

#include <QSet>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <span>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

QString label(TaskKind kind) {
  switch (kind) {
    case TaskKind::session:
      return QStringLiteral("الجلسات");
    case TaskKind::expertSession:
      return QStringLiteral("جلسات الخبراء");
    case TaskKind::administrative:
      return QStringLiteral("الأعمال الإدارية");
    case TaskKind::report:
      return QStringLiteral("المحضرين");
    case TaskKind::reminder:
      return QStringLiteral("التذكيرات الشخصية");
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn when a new
  // kind is not handled.
  return QString();
}

// DaySnapshot::fromJson builds its duplicate keys from these names, so they must stay distinct.
QString taskKindName(TaskKind kind) {
  switch (kind) {
    case TaskKind::session:
      return QStringLiteral("session");
    case TaskKind::expertSession:
      return QStringLiteral("expertSession");
    case TaskKind::administrative:
      return QStringLiteral("administrative");
    case TaskKind::report:
      return QStringLiteral("report");
    case TaskKind::reminder:
      return QStringLiteral("reminder");
  }
  return QString();
}

namespace {

// An id that points at another record; "0" is how rows say "none".
std::optional<QString> linkId(const Json& value) {
  auto text = textValue(value);
  if (text && *text == QLatin1String("0")) return std::nullopt;
  return text;
}

constexpr QStringView kAgendaBullet = u" • ";

// Number 15, year 2023 and a title T give "رقم 15 لسنة 2023 • T". A year without a number is left
// out, since it only qualifies the number.
std::optional<QString> caseLineOf(const Json& row) {
  const auto number = textOf(row, {"case_number", "case_namber"});
  const auto title = textOf(row, {"case_title", "case_subject"});
  const auto year = textOf(row, {"year", "case_year"});
  QStringList pieces;
  if (number) {
    QString piece = QStringLiteral("رقم ") + *number;
    if (year) piece += QStringLiteral(" لسنة ") + *year;
    pieces << piece;
  }
  if (title) pieces << *title;
  if (pieces.isEmpty()) return std::nullopt;
  return pieces.join(kAgendaBullet);
}

// With neither court nor chamber this gives an empty string, so a session's courtLine is present
// but empty rather than absent.
QString sessionCourtLine(const Json& row) {
  QStringList pieces;
  if (auto court = textValue(member(row, "court"))) pieces << *court;
  if (auto chamber = textValue(member(row, "chamber"))) pieces << *chamber;
  return pieces.join(kAgendaBullet);
}

// Dates that cannot be read are skipped; a delivery on 5 March 2024 reads "التسليم 5/3/2024",
// without zero padding. With no dates the result is an empty string, not an absent one.
QString reportDatesOf(const Json& row) {
  static const std::pair<std::string_view, const char16_t*> labels[] = {
      {"delivery_date", u"التسليم "}, {"receiving_date", u"الاستلام "}, {"session_date", u"الجلسة "}};
  QStringList pieces;
  for (const auto& [key, prefix] : labels) {
    auto date = dateValue(member(row, key));
    if (!date) continue;
    const QDate day = date->date();
    pieces << QString::fromUtf16(prefix) + QString::number(day.day()) + QLatin1Char('/') +
                  QString::number(day.month()) + QLatin1Char('/') + QString::number(day.year());
  }
  return pieces.join(QStringLiteral("  •  "));
}

// Sessions: done once an outcome or a decision is written down.
std::optional<bool> outcomeRule(const Json& row) {
  // Neither key present means no information, which is kept apart from open: only a known false
  // can make an entry overdue.
  if (!hasMember(row, "outcome") && !hasMember(row, "decision")) return std::nullopt;
  return textValue(member(row, "outcome")).has_value() || textValue(member(row, "decision")).has_value();
}

// "is_dane" holds "0" while open; "false" (a JSON false prints so) means open as well, or an
// open work would show as done with the text "false".
bool isOpenMark(const QString& text) { return text == QLatin1String("0") || text == QLatin1String("false"); }

std::optional<bool> isDaneRule(const Json& row) {
  if (!hasMember(row, "is_dane")) return std::nullopt;
  auto text = textValue(member(row, "is_dane"));
  // The key is there but holds no text, so the work is known to be open rather than unknown.
  if (!text) return false;
  return !isOpenMark(*text);
}

std::optional<bool> statusRule(const Json& row) {
  if (!hasMember(row, "status")) return std::nullopt;
  auto text = textValue(member(row, "status"));
  // Case is ignored, so "Completed" counts as done; a present status with other text, or with
  // none, counts as open.
  return text && text->toLower() == QLatin1String("completed");
}

// Indexed by the numeric value of TaskKind, so the order must follow the enum: report is 3 and
// reads "notice_type". A new kind needs its entry at the matching place.
constexpr std::string_view kTitleKeys[] = {"session_title", "title", "administrative_work_name", "notice_type", "title"};

// Where each kind keeps its date, in the order the keys are tried.
std::span<const std::string_view> dateKeys(TaskKind kind) {
  // The arrays are static because the returned span only points at them; local arrays would be
  // gone once the function returns.
  static constexpr std::string_view session[] = {"session_date"};
  static constexpr std::string_view expertSession[] = {"date"};
  static constexpr std::string_view administrative[] = {"work_date"};
  static constexpr std::string_view report[] = {"receiving_date", "delivery_date", "session_date"};
  static constexpr std::string_view reminder[] = {"deadline", "startDate"};
  switch (kind) {
    case TaskKind::session:
      return session;
    case TaskKind::expertSession:
      return expertSession;
    case TaskKind::administrative:
      return administrative;
    case TaskKind::report:
      return report;
    case TaskKind::reminder:
      return reminder;
  }
  return {};
}

std::optional<bool> completionRule(const Json& row, TaskKind kind) {
  switch (kind) {
    case TaskKind::session:
    case TaskKind::expertSession:
      return outcomeRule(row);
    case TaskKind::administrative:
    case TaskKind::report:
      return isDaneRule(row);
    case TaskKind::reminder:
      return statusRule(row);
  }
  return std::nullopt;
}

// A key whose value is not a date does not end the search: a report with an unreadable
// receiving_date still gets its delivery_date.
std::optional<QDateTime> entryDateOf(const Json& row, TaskKind kind) {
  for (std::string_view key : dateKeys(kind))
    if (auto date = dateValue(member(row, key))) return date;
  return std::nullopt;
}

}  // namespace

// Id and title are checked first, so a rejected row costs no further reading. The switch then
// fills only the fields its kind has; the rest stay absent.
std::optional<AgendaEntry> AgendaEntry::parse(const Json& row, TaskKind kind,
                                              const std::optional<QDateTime>& enclosingDate) {
  auto id = textValue(member(row, "id"));
  if (!id) return std::nullopt;
  auto title = textValue(member(row, kTitleKeys[std::size_t(kind)]));
  if (!title) return std::nullopt;

  AgendaEntry e;
  e.id = std::move(*id);
  e.kind = kind;
  e.title = std::move(*title);

  e.date = entryDateOf(row, kind);
  e.completed = completionRule(row, kind);

  auto text = [&row](std::string_view key) { return textValue(member(row, key)); };
  switch (kind) {
    case TaskKind::session:
      e.client = text("client");
      e.time = text("session_time");
      e.requirements = text("requirements");
      e.caseLine = caseLineOf(row);
      e.courtLine = sessionCourtLine(row);
      e.opponent = text("opponent");
      e.sessionNature = text("session_nature");
      break;
    case TaskKind::expertSession:
      e.client = text("case_title");
      e.time = text("time");
      e.requirements = text("Requirements");
      e.place = text("expert_place");
      break;
    case TaskKind::administrative: {
      e.client = text("client_name");
      e.requirements = text("requirements");
      e.place = text("execution_place");
      e.caseLine = caseLineOf(row);
      auto done = text("is_dane");
      // The field doubles as a flag and a note: "1" is plainly done and "0" open, while other
      // text, such as "postponed", marks the work done and is kept to be shown.
      if (done && *done != QLatin1String("1") && !isOpenMark(*done)) e.completionText = done;
      e.nextId = linkId(member(row, "next_id"));
      e.nextWorkDate = dateOf(row, {"next_work_date"});
      e.previousName = text("previous_name");
      e.previousWorkDate = dateOf(row, {"previous_work_date"});
      break;
    }
    case TaskKind::report:
      e.client = text("client_name");
      e.requirements = text("notes");
      e.caseLine = caseLineOf(row);
      e.courtLine = text("court_department");
      e.reportDates = reportDatesOf(row);
      break;
    case TaskKind::reminder:
      e.requirements = text("description");
      e.place = text("location");
      break;
  }
  // The row's own date wins; the enclosing day's date only fills the gap.
  if (!e.date) e.date = enclosingDate;

  // Text in case_id settles the matter, even "0", which gives no case id; the nested case is
  // consulted only when case_id has no text.
  if (textValue(member(row, "case_id"))) {
    e.caseId = linkId(member(row, "case_id"));
  } else {
    e.caseId = linkId(member(member(row, "case"), "id"));
  }
  e.workerId = linkId(member(row, "worker_id"));
  e.workerName = text("worker_name");
  return e;
}

bool AgendaEntry::requiresActionAsOf(const QDate& day) const {
  // Unknown completion is not treated as open, so such an entry is never overdue. The comparison
  // below is strict: work dated 9 March is overdue as of 10 March, but work dated 10 March is not.
  if (!date || completed != std::optional<bool>(false)) return false;
  // Calendar days, not times: a local midnight may not exist when the clocks jump.
  return date->toLocalTime().date() < day;
}

bool AgendaEntry::requiresActionAsOf(const QDateTime& moment) const {
  // The moment is converted to local time first, so both sides compare days in the same zone.
  return requiresActionAsOf(moment.toLocalTime().date());
}

bool OverdueCounter::requiresAction(const Json& row, TaskKind kind) {
  // The checks AgendaEntry::parse makes before it keeps a row, then requiresActionAsOf.
  if (!textValue(member(row, "id")) || !textValue(member(row, kTitleKeys[std::size_t(kind)]))) return false;
  // Tested before the dates, so finished rows and rows of unknown state never reach the date
  // parsing.
  if (completionRule(row, kind) != std::optional<bool>(false)) return false;
  for (std::string_view key : dateKeys(kind)) {
    auto text = textValue(member(row, key));
    if (!text) continue;
    // Texts that are not dates are cached too, as an absent day, so they are parsed only once as
    // well.
    auto known = localDays_.constFind(*text);
    if (known == localDays_.constEnd()) {
      const std::optional<QDateTime> date = parseIsoDateTime(*text);
      // Inserting can rehash the table and invalidate iterators, so the one that insert returns is
      // used from here on.
      known = localDays_.insert(*text, date ? std::optional(date->toLocalTime().date()) : std::nullopt);
    }
    // Not a date: the next key is tried, as parse does.
    if (*known) return **known < day_;
  }
  return false;
}

DaySnapshot DaySnapshot::fromJson(const Json& day) {
  // Indexed by the numeric value of TaskKind, like kTitleKeys, so the pairs must keep the enum's
  // order.
  static constexpr std::pair<std::string_view, std::string_view> listKeys[] = {
      {"session", "session_count"},
      {"expert_sessions", "expert_sessions_count"},
      {"administrative_orders", "administrative_orders_count"},
      {"court_officer_reports", "court_officer_reports_count"},
      {"reminders", "reminders_count"}};

  DaySnapshot snapshot;
  const auto enclosing = dateValue(member(day, "date"));
  QSet<QString> seen;
  for (TaskKind kind : kTaskKinds) {
    const auto [listKey, countKey] = listKeys[std::size_t(kind)];
    qint64 kept = 0;
    const Json& list = member(day, listKey);
    if (list.is_array()) {
      // Ids are unique only within a kind here: "session:7" and "report:7" are both kept, while a
      // second "session:7" is dropped and the first one stays.
      const QString prefix = taskKindName(kind) + QLatin1Char(':');
      for (const Json& row : list) {
        if (!row.is_object()) continue;
        auto entry = AgendaEntry::parse(row, kind, enclosing);
        if (!entry) continue;
        const QString key = prefix + entry->id;
        if (seen.contains(key)) continue;
        seen.insert(key);
        snapshot.entries.push_back(std::move(*entry));
        ++kept;
      }
    }
    auto count = intValue(member(day, countKey));
    // Without a readable count the kind's slot stays absent, even when its list gave entries.
    if (!count) continue;
    // When the list came along, the rows actually kept replace the stated count, so number and
    // entries agree: a count of 5 with one duplicate and one row without an id becomes 3. Without
    // the list, the stated 5 stands.
    snapshot.counts[kind] = hasMember(day, listKey) ? kept : *count;
  }
  return snapshot;
}

// Items without a date text or a readable total are skipped, and an answer without a statistics
// array gives an empty snapshot.
MonthSnapshot MonthSnapshot::fromJson(const Json& month) {
  MonthSnapshot snapshot;
  const Json& statistics = member(month, "statistics");
  if (!statistics.is_array()) return snapshot;
  for (const Json& item : statistics) {
    if (!item.is_object()) continue;
    const Json& date = member(item, "date");
    if (!textValue(date)) continue;
    auto total = intValue(member(item, "total_count"));
    if (!total) continue;
    // The date is not parsed, so two spellings of one day stay two keys; when the same text comes
    // twice, the later total replaces the earlier one.
    snapshot.counts.insert(textForm(date), *total);
  }
  return snapshot;
}

}  // namespace desktop_workspace
