/*
 * Turns the raw JSON rows of a case into what its case file shows: session, work and report cards
 * with their buttons, the journey through the court degrees, the next steps and the money texts.
 * For sessions, sessionsForTab picks a tab's rows, orderSessionCards puts them in card order, and
 * the content and action functions then take one row at a time; works and reports are sorted by
 * byNewest instead. Card numbers, the done and received flags, today's date and the host's
 * abilities come in as arguments, and no function here keeps anything between calls. Missing text
 * travels as an empty optional until a function picks a fallback or leaves the line out.
 */
#include "desktop_workspace/src/office_pages/case_file_rules.h"

#include <QLocale>
#include <cmath>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"

namespace desktop_workspace {
namespace {

std::optional<QString> caseFileText(const Json& row, std::string_view key) { return textValue(member(row, key)); }

// Gives keys a text even for a row without an id, so all such rows share the suffix "null".
// caseSessionActions and caseExpertActions instead offer no button at all without an id.
QString idTextOf(const Json& row) { return caseFileText(row, "id").value_or(QStringLiteral("null")); }

std::optional<QString> firstWordAt(const Json& row, std::string_view key) {
  return firstWordOf(caseFileText(row, key));
}

// "رقم 12 · 2024-05-01": a letter's number, with the first word of its date when there is one.
std::optional<QString> letterFact(const Json& row, std::string_view numberKey, std::string_view dateKey) {
  // The number decides whether there is a fact: a date without a number gives nothing, and a
  // number without a date stands alone.
  auto number = caseFileText(row, numberKey);
  if (!number) return std::nullopt;
  if (auto date = firstWordAt(row, dateKey)) return *number + QStringLiteral(" · ") + *date;
  return number;
}

// A recorded outcome alone does not close a court session: while its status still reads "مجدولة"
// it counts as open. A session without an outcome is open whatever its status.
bool courtSessionOpen(const Json& session) {
  return !caseFileText(session, "outcome") || caseFileText(session, "status") == QStringLiteral("مجدولة");
}

}  // namespace

// canAddSession and the detention appeal button ask this state, while journeyHint, degreeStep and
// nextSteps ask caseStatusOf directly. A case whose `status_degree` differs from its `status` can
// therefore be active for one group and not for the other.
QString caseStateOf(const Json& caseRow) {
  if (auto state = caseFileText(caseRow, "status_degree")) return *state;
  return caseStatusOf(caseRow);
}

// --- Sessions --------------------------------------------------------------------------------------

std::vector<Json> sessionsForTab(const Json& caseRow, SessionTabKind kind) {
  // Expert sessions live in a list of their own and are never tested for being special.
  if (kind == SessionTabKind::expert) return objects(member(caseRow, "expertSessions"));
  // The special tab takes the court sessions that isSpecialSession accepts and any other court tab
  // takes the rest, so one comparison splits the rows without overlap or gap.
  const bool special = kind == SessionTabKind::special;
  std::vector<Json> shown;
  for (Json& session : caseSessionRows(caseRow))
    if (isSpecialSession(caseRow, session) == special) shown.push_back(std::move(session));
  return shown;
}

// Works in two passes: a stable sort by date and id, then a walk that moves appeals. The second
// pass shuffles only a list of indices, so the sessions stay in place and readable until the final
// loop moves them out.
std::vector<Json> orderSessionCards(std::vector<Json> sessions) {
  stableSortBy(sessions, [](const Json& a, const Json& b) {
    return newerFirst(dateValue(member(a, "date")), numericId(a), dateValue(member(b, "date")), numericId(b));
  });
  // `order` holds, for each card position, the index of a session in the sorted vector. It starts
  // as 0, 1, 2 and remains a permutation, since each move erases one index and inserts the same
  // one again.
  std::vector<int> order(sessions.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  auto positionOf = [&order](int index) {
    return int(std::find(order.begin(), order.end(), index) - order.begin());
  };
  // Appeals are visited in sorted order, and each goes directly before its target. With target T
  // at 0 and its appeals at 1 and 2, the order goes from 0,1,2 to 1,0,2 and then to 1,2,0, so two
  // appeals of one session keep their sorted order.
  for (int appeal = 0; appeal < int(sessions.size()); ++appeal) {
    const auto target = caseFileText(sessions[std::size_t(appeal)], "appeal_of_session_id");
    // A session that names itself as its target stays where the sort put it.
    if (!target || caseFileText(sessions[std::size_t(appeal)], "id") == target) continue;
    // Looks the target up by id in the current order and skips the appeal itself, so erasing the
    // appeal can never remove the entry that was found.
    auto targetPosition = [&]() {
      for (std::size_t at = 0; at < order.size(); ++at)
        if (order[at] != appeal && caseFileText(sessions[std::size_t(order[at])], "id") == target) return int(at);
      return -1;
    };
    // The target may be absent from this list, for example because it belongs to another tab; the
    // appeal then keeps its sorted place. Without this check the -1 would become an iterator
    // before the beginning.
    if (targetPosition() < 0) continue;
    order.erase(order.begin() + positionOf(appeal));
    // The position is looked up again after the erase, because removing an appeal that stood
    // before its target shifts the target down by one.
    order.insert(order.begin() + targetPosition(), appeal);
  }
  std::vector<Json> ordered;
  ordered.reserve(sessions.size());
  // Each index occurs once in `order`, so no session is moved from twice.
  for (int index : order) ordered.push_back(std::move(sessions[std::size_t(index)]));
  return ordered;
}

// One open session of either sort blocks a new one. Court sessions go through courtSessionOpen,
// which also looks at the status, while an expert session is open simply as long as it has no
// outcome.
bool canAddSession(const Json& caseRow) {
  if (caseStateOf(caseRow) != u"نشطة" || refusedCreate(caseRow)) return false;
  for (const Json& session : caseSessionRows(caseRow))
    if (courtSessionOpen(session)) return false;
  for (const Json& session : objects(member(caseRow, "expertSessions")))
    if (!caseFileText(session, "outcome")) return false;
  return true;
}

// The status comes from the decision text and the date, not from the stored `status`: a decision
// wins, then a date that is not yet due gives "قادمة", and everything left needs action. So a
// session with a decision shows as decided even when its date lies ahead.
CaseRecordCardContent sessionCardContent(const Json& session, int number, bool expert, const QDate& today,
                                         const DesignTokens& theme) {
  CaseRecordCardContent card;
  card.accent = taskColor(expert ? TaskKind::expertSession : TaskKind::session);
  card.number = number;
  const auto type = caseFileText(session, "type");
  card.title = recordText(session, session_keys::title).value_or(expert ? QStringLiteral("جلسة خبراء") : QStringLiteral("جلسة"));
  if (expert) {
    card.subtitle = QStringLiteral("جلسة خبراء رقم ") + QString::number(number);
  } else {
    card.subtitle = QStringLiteral("جلسة رقم ") + QString::number(number);
    if (type) card.subtitle += QStringLiteral(" · ") + *type;
  }
  // Either field counts as the decision here, and the same text fills the decision note below, so
  // the status and the note cannot disagree.
  const auto decision = textOf(session, {"decision", "outcome"});
  if (decision) {
    card.status = QStringLiteral("تم القرار");
    card.statusColor = dataColor(theme, DataKind::decision);
  } else if (!dueOn(member(session, "date"), today)) {
    card.status = QStringLiteral("قادمة");
    card.statusColor = card.accent;
  } else {
    card.status = QStringLiteral("تحتاج إجراء");
    card.statusColor = rgba(kAmberStatus);
  }
  card.facts = {{icons::event, QStringLiteral("التاريخ"), firstWordAt(session, "date")},
                {detail_icons::schedule, QStringLiteral("الوقت"), caseFileText(session, "time")}};
  if (expert) {
    card.facts << CardFact{icons::person, QStringLiteral("الخبير"), caseFileText(session, "expert_name")}
               << CardFact{detail_icons::place, QStringLiteral("المكتب"), caseFileText(session, "expert_place")}
               << CardFact{icons::eventAvailable, QStringLiteral("أيام العمل"), caseFileText(session, "expert_work_days")}
               << CardFact{detail_icons::arrowBack, QStringLiteral("الصادر"),
                           letterFact(session, "outgoing_number", "outgoing_date")}
               << CardFact{detail_icons::arrowForward, QStringLiteral("الوارد"),
                           letterFact(session, "incoming_number", "incoming_date")};
  } else {
    card.facts << CardFact{detail_icons::category, QStringLiteral("النوع"), type};
  }
  // The keys are case-sensitive: expert rows carry "Mission" and "Requirements" with a capital,
  // court rows "requirements" in lower case. Changing the case would silently drop the note.
  if (expert)
    if (auto mission = caseFileText(session, "Mission"))
      card.notes << CardNote{CardNoteKind::required, QStringLiteral("المأمورية"), mission};
  // The decision note is always added, with a placeholder text when nothing is recorded; the other
  // notes appear only when the row has their text.
  card.notes << CardNote{CardNoteKind::decision, expert ? QStringLiteral("ما تم") : QStringLiteral("القرار"),
                         decision.value_or(QStringLiteral("لم يُسجَّل بعد"))};
  if (auto requirements = caseFileText(session, expert ? "Requirements" : "requirements"))
    card.notes << CardNote{CardNoteKind::required, QStringLiteral("المطلوب"), requirements};
  if (auto notes = caseFileText(session, "notes"))
    card.notes << CardNote{CardNoteKind::plain, QStringLiteral("ملاحظات"), notes};
  return card;
}

QString relatedSessionTitle(const Json& session) {
  return recordText(session, session_keys::title).value_or(QStringLiteral("الجلسة"));
}

// Copies the session and overwrites or adds the keys the sessions screen uses; the remaining
// fields of the session pass through unchanged.
Json sessionRowOf(const Json& caseRow, const Json& session, bool expert) {
  // A row that is not an object is replaced by an empty one, because the keyed writes below would
  // throw on an array or a string.
  Json row = session.is_object() ? session : Json::object();
  const QString id = caseFileText(session, "id").value_or(QString());
  if (expert) {
    // The prefix keeps the two sorts of session apart: expert session 12 becomes "expert-12" while
    // court session 12 keeps its own id. The unprefixed id stays available in `expert_id`.
    row["id"] = (QStringLiteral("expert-") + id).toStdString();
    row["expert_id"] = member(session, "id");
  } else {
    row["id"] = member(session, "id");
  }
  row["case_id"] = member(caseRow, "id");
  // Named as the session's stored row is, which the sessions screen shows and its form reads.
  const auto title = recordText(session, session_keys::title);
  // A missing title is written as an explicit null, so the key exists in every row returned.
  row["session_title"] = title ? Json(title->toStdString()) : Json(nullptr);
  row["session_date"] = recordValue(session, session_keys::date);
  row["session_time"] = recordValue(session, session_keys::time);
  if (expert) {
    row["session_nature"] = "جلسة خبراء";
  } else {
    row["session_nature"] = member(session, "type");
  }
  row["is_latest"] = true;
  return row;
}

QString outcomeKeyOf(const Json& session, bool expert) {
  return (expert ? QStringLiteral("expert-") : QStringLiteral("session-")) + idTextOf(session);
}

// Each button has its own condition, so a session can carry several. Only the record button
// depends on `first` and on the date; the appeal and first-degree buttons can appear on any card.
QList<ActionButton> caseSessionActions(const Json& caseRow, const Json& session, const std::vector<Json>& shown,
                                       bool first, const QDate& today, bool hostSavesOutcome, bool offersFirstDegree) {
  QList<ActionButton> buttons;
  const auto id = caseFileText(session, "id");
  // The button keys are built from the id, so a session without one gets no buttons.
  if (!id) return buttons;
  const auto status = caseFileText(session, "status");
  // A missing status is treated like "مجدولة"; any other status hides the record button.
  if (first && (!status || *status == u"مجدولة") && dueOn(member(session, "date"), today))
    buttons.append({QStringLiteral("case-session-record-") + *id, QStringLiteral("ما تم في الجلسة"),
                    detail_icons::factCheck, ButtonStyle::filled});
  const auto outcomeType = caseFileText(session, "outcome_type");
  if (outcomeType == QStringLiteral("detention") && hostSavesOutcome && caseStateOf(caseRow) == u"نشطة") {
    // Hides the appeal button once a session in `shown` already appeals this one. Only the rows
    // passed in are searched. `id` has a value here, so rows without `appeal_of_session_id` cannot
    // match it.
    const bool appealed = std::any_of(shown.begin(), shown.end(), [&id](const Json& other) {
      return caseFileText(other, "appeal_of_session_id") == id;
    });
    if (!appealed)
      buttons.append({QStringLiteral("case-session-appeal-") + *id, QStringLiteral("استئناف حبس"), icons::gavel,
                      ButtonStyle::text});
  }
  // Either the outcome type or the decision text marks a referral, so a row that carries only one
  // of the two still gets the button.
  if ((outcomeType == QStringLiteral("referral") || caseFileText(session, "decision") == QStringLiteral("إحالة")) &&
      offersFirstDegree)
    buttons.append({QStringLiteral("case-session-first-degree-") + *id, QStringLiteral("تحديد أول درجة"),
                    detail_icons::courthouse, ButtonStyle::text});
  return buttons;
}

// An expert session has at most this one button, and every condition must hold: first card, an id,
// no outcome yet, a date that is due and a host that saves outcomes. The key carries "expert-" so
// that it differs from the record button of a court session with the same id.
QList<ActionButton> caseExpertActions(const Json& session, bool first, const QDate& today, bool hostSavesOutcome) {
  const auto id = caseFileText(session, "id");
  if (!first || !id || caseFileText(session, "outcome") || !dueOn(member(session, "date"), today) || !hostSavesOutcome)
    return {};
  return {{QStringLiteral("case-session-record-expert-") + *id, QStringLiteral("ما تم في الجلسة"),
           detail_icons::factCheck, ButtonStyle::filled}};
}

// Each button needs both the host's handler and the matching permission; without `actions` there
// are none. For kind "task" and id 12 the edit key is "related-edit-task-12".
QList<ActionButton> relatedButtons(const QString& kind, const Json& row, const std::optional<OfficeRecordActions>& actions) {
  QList<ActionButton> buttons;
  if (!actions) return buttons;
  const QString suffix = kind + QLatin1Char('-') + idTextOf(row);
  if (actions->editRelated && canEdit(actions))
    buttons.append({QStringLiteral("related-edit-") + suffix, QStringLiteral("تعديل"), detail_icons::edit,
                    ButtonStyle::outlined});
  if (actions->deleteRelated && canDelete(actions))
    buttons.append({QStringLiteral("related-delete-") + suffix, QStringLiteral("حذف"), detail_icons::deleteIcon,
                    ButtonStyle::danger});
  return buttons;
}

// --- Works and reports -----------------------------------------------------------------------------

std::optional<QDateTime> workDate(const Json& work) { return dateValue(recordValue(work, work_keys::date)); }

std::optional<QDateTime> reportDate(const Json& report) {
  return dateValue(memberOr(report, "delivery_date", "session_date"));
}

// Uses the same order as the first pass of orderSessionCards, later date and then larger id, with
// the date read by the function passed in, such as workDate or reportDate. The sort is stable, so
// rows equal in both keep their stored order.
std::vector<Json> byNewest(std::vector<Json> rows, std::optional<QDateTime> (*dateOf)(const Json&)) {
  stableSortBy(rows, [dateOf](const Json& a, const Json& b) {
    return newerFirst(dateOf(a), numericId(a), dateOf(b), numericId(b));
  });
  return rows;
}

QString workTitle(const Json& work) {
  return recordText(work, work_keys::name).value_or(QStringLiteral("عمل إداري"));
}

QString reportTitle(const Json& report) { return caseFileText(report, "notice_type").value_or(QStringLiteral("محضر")); }

// The `done` flag steers only the status text and its colour; the caller decides it.
CaseRecordCardContent workCardContent(const Json& work, int number, bool done, const DesignTokens& theme) {
  CaseRecordCardContent card;
  card.accent = taskColor(TaskKind::administrative, true);
  card.number = number;
  card.title = workTitle(work);
  card.subtitle = QStringLiteral("عمل إداري رقم ") + QString::number(number);
  card.status = done ? QStringLiteral("منتهي") : QStringLiteral("قيد التنفيذ");
  card.statusColor = done ? dataColor(theme, DataKind::decision) : rgba(kAmberStatus);
  card.facts = {
      {icons::event, QStringLiteral("تاريخ العمل"), firstWordOf(recordText(work, work_keys::date))},
      {detail_icons::place, QStringLiteral("مكان التنفيذ"), recordText(work, work_keys::place)},
      {detail_icons::category, QStringLiteral("نوع العمل"), workTypeLabel(recordText(work, work_keys::type))},
      {icons::person, QStringLiteral("الموكل"), caseFileText(work, "client_name")},
      {detail_icons::manageAccounts, QStringLiteral("المكلّف بالتنفيذ"),
       textValue(memberOr(work, "assignedTo", "assigned_to"))}};
  if (auto requirements = caseFileText(work, "requirements"))
    card.notes << CardNote{CardNoteKind::required, QStringLiteral("المطلوب"), requirements};
  // This `done` is the text of what was done and hides the flag of the same name inside the
  // statement. The note therefore depends on the text alone, also for a work still in progress.
  if (auto done = doneText(work)) card.notes << CardNote{CardNoteKind::decision, QStringLiteral("ما تم فيه"), done};
  if (auto notes = caseFileText(work, "notes"))
    card.notes << CardNote{CardNoteKind::plain, QStringLiteral("ملاحظات"), notes};
  return card;
}

// `received` comes from the caller and sets the status; `receiving_date` is only displayed and is
// not checked against it.
CaseRecordCardContent reportCardContent(const Json& report, int number, bool received, const DesignTokens& theme) {
  CaseRecordCardContent card;
  card.accent = taskColor(TaskKind::report);
  card.number = number;
  card.title = reportTitle(report);
  card.subtitle = QStringLiteral("محضر رقم ") + QString::number(number);
  card.status = received ? QStringLiteral("تم الاستلام") : QStringLiteral("بانتظار الاستلام");
  card.statusColor = received ? dataColor(theme, DataKind::decision) : rgba(kAmberStatus);
  card.facts = {{detail_icons::numbers, QStringLiteral("رقم الإعلان"), caseFileText(report, "notice_number")},
                {detail_icons::courthouse, QStringLiteral("قسم المحضرين"), caseFileText(report, "court_department")},
                {icons::event, QStringLiteral("تاريخ التسليم"), firstWordAt(report, "delivery_date")},
                {icons::eventAvailable, QStringLiteral("تاريخ الاستلام"), firstWordAt(report, "receiving_date")},
                {icons::gavel, QStringLiteral("تاريخ الجلسة"), firstWordAt(report, "session_date")},
                {detail_icons::description, QStringLiteral("قلم المحضرين"), caseFileText(report, "officer_pen")}};
  if (auto notes = caseFileText(report, "notes"))
    card.notes << CardNote{CardNoteKind::plain, QStringLiteral("ملاحظات"), notes};
  return card;
}

// The completion button depends on `done` alone, so an unfinished work keeps it even without
// `actions`; edit and delete follow after it.
QList<ActionButton> workCardActions(const Json& work, bool done, const std::optional<OfficeRecordActions>& actions) {
  QList<ActionButton> buttons;
  if (!done)
    buttons.append({QStringLiteral("case-task-status-") + idTextOf(work), QStringLiteral("إتمام / إلحاق بعمل لاحق"),
                    detail_icons::task, ButtonStyle::filled});
  return buttons + relatedButtons(QStringLiteral("task"), work, actions);
}

QList<ActionButton> reportCardActions(const Json& report, bool received,
                                      const std::optional<OfficeRecordActions>& actions) {
  QList<ActionButton> buttons;
  // Unlike the completion button of a work, this one needs the host's handler, so without
  // `actions` a report has no buttons at all.
  if (!received && actions && actions->reportReceived)
    buttons.append({QStringLiteral("case-report-received-") + idTextOf(report), QStringLiteral("تم الاستلام"),
                    detail_icons::readMail, ButtonStyle::filled});
  return buttons + relatedButtons(QStringLiteral("report"), report, actions);
}

// --- Journey and next steps ------------------------------------------------------------------------

std::optional<QString> nextDegreeLabel(const Json& caseRow) {
  // Compares display labels rather than stored codes, after courtDegreeLabel has turned the stored
  // text into a label. A case with no label, or with one outside the three known degrees, falls
  // through to the general "درجة أعلى".
  const auto label = courtDegreeLabel(caseFileText(caseRow, "court_degree_type"));
  if (label == courtDegreeLabel(CourtDegree::first)) return courtDegreeLabel(CourtDegree::appeal);
  if (label == courtDegreeLabel(CourtDegree::appeal)) return courtDegreeLabel(CourtDegree::cassation);
  if (label == courtDegreeLabel(CourtDegree::cassation)) return std::nullopt;
  return QStringLiteral("درجة أعلى");
}

QString journeyHint(const Json& caseRow, std::size_t degrees) {
  // A completed case gets this hint however many degrees it has; the count matters only for the
  // others. After cassation there is no next label, so the sentence falls back to "أعلى".
  if (caseStatusOf(caseRow) == u"مكتملة")
    return QStringLiteral("اكتملت القضية بتسجيل الحكم في آخر جلسة. الخياران المتاحان: الطعن عليها (قضية جديدة بدرجة ") +
           nextDegreeLabel(caseRow).value_or(QStringLiteral("أعلى")) +
           QStringLiteral(" مرتبطة بها)، أو إعادة تنشيطها — وهذا يحذف قرار آخر جلسة ليُسجَّل من جديد.");
  if (degrees <= 1)
    return QStringLiteral(
        "القضية نشطة: كل جلسة يُسجَّل قرارها (تأجيل / شطب / حكم / إحالة للخبراء)، وتكتمل القضية بتسجيل الحكم.");
  return QStringLiteral("هذه الدرجة هي الفعّالة؛ الدرجات السابقة المطعون عليها تختفي من القائمة وتبقى هنا للرجوع إليها.");
}

DegreeStep degreeStep(const Json& caseRow, bool current) {
  DegreeStep step;
  step.label = courtDegreeLabel(caseFileText(caseRow, "court_degree_type")).value_or(QStringLiteral("درجة"));
  const QString status = caseStatusOf(caseRow);
  step.dot = caseStatusColor(status);
  if (auto reference = caseReference(caseRow, false)) step.lines << *reference;
  if (auto court = caseFileText(caseRow, "court")) step.lines << *court;
  const auto outcome = caseFileText(caseRow, "outcome");
  if (auto next = caseFileText(caseRow, "next_date")) {
    // The stored `next_date` is worded by state: it is the last session when the case is not
    // active or its outcome contains "حكم", otherwise the coming one. An active case with outcome
    // "تأجيل" therefore shows "الجلسة القادمة".
    const bool active = status == u"نشطة";
    const bool last = !active || (outcome && outcome->contains(u"حكم"));
    step.lines << (last ? QStringLiteral("الجلسة الأخيرة: ") : QStringLiteral("الجلسة القادمة: ")) + *next;
  }
  if (outcome) step.lines << QStringLiteral("القرار: ") + *outcome;
  step.current = current;
  step.tooltip = current ? QStringLiteral("القضية المعروضة") : QStringLiteral("عرض هذه الدرجة");
  return step;
}

// Collects the cards that apply and returns none when the list stays empty, so a result always has
// at least one card. The first-degree and appeal cards exclude each other through `opens`, and
// both lead to the same appeal action.
std::optional<NextSteps> nextSteps(const Json& caseRow, const QSet<QString>& appealed, bool hostOffersAppeal) {
  const bool completed = caseStatusOf(caseRow) == u"مكتملة";
  const auto id = caseFileText(caseRow, "id");
  // A case without an id cannot be found in `appealed` and so counts as not appealed.
  const bool wasAppealed = id && appealed.contains(*id);
  const bool opens = opensFirstDegree(caseRow);
  const auto label = nextDegreeLabel(caseRow);
  NextSteps steps;
  if (opens && !wasAppealed && hostOffersAppeal)
    steps.cards.append({QStringLiteral("office-case-first-degree"), QStringLiteral("تحديد أول درجة"),
                        QStringLiteral("افتح قضية أول درجة مرتبطة بهذه القضية."), 0xFF4A82B0, detail_icons::courthouse,
                        NextStepAction::appeal});
  // `label` is empty after cassation, so a case completed there is offered no further appeal.
  if (completed && label && !opens)
    steps.cards.append({QStringLiteral("office-case-appeal"), QStringLiteral("اطعن بالقضية"),
                        QStringLiteral("افتح قضية جديدة بدرجة ") + *label + QStringLiteral(" مرتبطة بهذه القضية."),
                        0xFF4A82B0, icons::gavel, NextStepAction::appeal});
  // Reactivation is withheld once the case has been appealed, since a later degree then exists.
  if (completed && !wasAppealed)
    steps.cards.append({QStringLiteral("office-case-reactivate"), QStringLiteral("إعادة تنشيط"),
                        QStringLiteral("إعادة القضية نشطة، ويُحذف قرار آخر جلسة ليُسجَّل من جديد."), 0xFFA77D3B,
                        detail_icons::undo, NextStepAction::reactivate});
  if (steps.cards.isEmpty()) return std::nullopt;
  if (completed) {
    steps.heading = QStringLiteral("اكتملت القضية");
    if (auto outcome = caseFileText(caseRow, "outcome")) steps.heading += QStringLiteral(" • آخر قرار: ") + *outcome;
  } else {
    steps.heading = QStringLiteral("الخطوة التالية");
  }
  return steps;
}

QString reactivationQuestion(const QString& title) {
  return QStringLiteral("هل تريد إرجاع \"") + title + QStringLiteral("\" إلى الحالة \"نشطة\"؟");
}

QString appealInformation(const Json& caseRow) {
  // nextDegreeLabel has no value after cassation, so the text falls back to "أعلى" here as in
  // journeyHint.
  return QStringLiteral("الطعن = قضية جديدة بدرجة ") + nextDegreeLabel(caseRow).value_or(QStringLiteral("أعلى")) +
         QStringLiteral(
             " بنفس الموكلين والخصوم، مربوطة بهذه القضية، فتختفي هذه الدرجة من القائمة وتظهر الجديدة.\n\n"
             "حفظ القضايا الجديدة من سطح المكتب لم يُفعّل بعد — أضف الطعن من التطبيق الآن وسيظهر هنا تلقائيًا.");
}

// --- Finance ---------------------------------------------------------------------------------------

std::optional<double> amountOf(const Json& value) {
  // JSON numbers are taken as they are; booleans, null, arrays and objects are no amount.
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  // Trimming lets " 1500.50 " read as 1500.5. A text of blanks only is no amount rather than zero.
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  // "1,500" is no amount: a comma could as well be a decimal mark.
  QLocale plain = QLocale::c();
  // The C locale fixes the point as decimal mark whatever the user's language, and would accept
  // grouping commas if this option did not reject them.
  plain.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double number = plain.toDouble(text, &ok);
  if (!ok) return std::nullopt;
  return number;
}

QString moneyText(std::optional<double> amount) {
  // Text such as "inf" can convert to a number that is not finite, so this test is needed besides
  // the one for a missing amount.
  if (!amount || !std::isfinite(*amount)) return QStringLiteral("—");
  double rounded = std::round(*amount);  // halves away from zero
  if (rounded == 0) rounded = 0;         // no "-0"
  // The 'f' format with no decimals writes every digit, so a large amount never appears in
  // exponent form, which the grouping below could not handle.
  QString digits = QString::number(rounded, 'f', 0);
  // The sign is taken off before grouping and put back afterwards; otherwise "-123456" would
  // become "-,123,456".
  const bool negative = digits.startsWith(QLatin1Char('-'));
  if (negative) digits.remove(0, 1);
  // Works from the right, so an insertion does not disturb the positions still to come: "1234567"
  // becomes "1234,567" and then "1,234,567".
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return (negative ? QStringLiteral("-") : QString()) + digits + QStringLiteral(" ج");
}

QString money(const Json& value) { return moneyText(amountOf(value)); }

// Each total is read under its camelCase or its snake_case name. The totals are displayed as
// stored; none is computed from the payments.
FinanceView financeView(const Json& finance) {
  FinanceView view;
  view.billed = money(memberOr(finance, "totalBilled", "total_billed"));
  view.paid = money(memberOr(finance, "totalPaid", "total_paid"));
  view.pending = money(memberOr(finance, "pendingAmount", "pending_amount"));
  const Json& last = memberOr(finance, "lastPayment", "last_payment");
  // The last payment is left out unless its amount can be read, while a row of the payment list
  // with an unreadable amount stays and shows "—".
  if (last.is_object() && amountOf(member(last, "amount"))) {
    view.lastPayment = FinanceLine{money(member(last, "amount")), caseFileText(last, "method"),
                                   firstWordAt(last, "date").value_or(QStringLiteral("—"))};
  }
  for (const Json& payment : objects(memberOr(finance, "payments", "client_payments"))) {
    view.payments.append({money(member(payment, "amount")), caseFileText(payment, "method"),
                          firstWordOf(textValue(memberOr(payment, "date", "created_at"))).value_or(QStringLiteral("—"))});
  }
  for (const Json& client : objects(memberOr(finance, "clientsBreakdown", "clients_breakdown"))) {
    // The three amounts are joined into one sentence. With paid 500, fees 1500 and pending 1000 it
    // reads "مدفوع 500 ج من 1,500 ج • متبقي 1,000 ج"; the remainder comes from the row and is not
    // fees minus paid.
    view.clients.append({caseFileText(client, "client_name").value_or(QStringLiteral("موكل")), std::nullopt,
                         QStringLiteral("مدفوع ") + money(member(client, "paid")) + QStringLiteral(" من ") +
                             money(member(client, "fees")) + QStringLiteral(" • متبقي ") +
                             money(member(client, "pending"))});
  }
  return view;
}

}  // namespace desktop_workspace
