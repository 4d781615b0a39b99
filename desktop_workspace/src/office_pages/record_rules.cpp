/*
 * Turns one JSON row into what the records board needs to file and draw it: titles, dates, filter
 * answers, group headers and card texts. The screen id becomes a BoardScreen first, and the
 * switches on it choose which keys are read. Field reads go mostly through `text`, whose absent
 * result travels on as an empty optional, so a missing field drops its part of the output instead
 * of leaving a gap. Nothing is kept between calls: today's date, the locally completed ids and the
 * appealed ids come in as arguments, and the caller must pass the same ones wherever answers have
 * to agree.
 */
#include "desktop_workspace/src/office_pages/record_rules.h"

#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace desktop_workspace {
namespace {

QString str(const char16_t* text) { return QString::fromUtf16(text); }

std::optional<QString> text(const Json& row, std::string_view key) { return textValue(member(row, key)); }

// A stored date with a time of day shows its date part only.
QString firstWord(const QString& value) {
  // Only a blank splits the value: "2024-05-01 10:30" gives "2024-05-01", while "2024-05-01T10:30"
  // has none and stays whole.
  const int blank = value.indexOf(QLatin1Char(' '));
  return blank < 0 ? value : value.left(blank);
}

std::optional<QString> firstWordOf(const Json& row, std::string_view key) {
  auto value = text(row, key);
  if (!value) return std::nullopt;
  return firstWord(*value);
}

// "الخصم: شركة النور (مدعى عليه)"
std::optional<QString> partyLine(const Json& row, std::string_view nameKey, std::string_view subjectKey,
                                 const QString& label) {
  // The name decides whether there is a line at all. A subject without a name yields nothing, and
  // a name without a subject yields the line without parentheses.
  auto name = text(row, nameKey);
  if (!name) return std::nullopt;
  QString line = label + QStringLiteral(": ") + *name;
  if (auto subject = text(row, subjectKey)) line += QStringLiteral(" (") + *subject + QLatin1Char(')');
  return line;
}

}  // namespace

// The comparison is exact, letter case included, so "Clients" falls to `other`, which has no title
// keys, no date keys and no card lines.
BoardScreen boardScreenOf(QStringView screenId) {
  if (screenId == u"clients") return BoardScreen::clients;
  if (screenId == u"opponents") return BoardScreen::opponents;
  if (screenId == u"cases") return BoardScreen::cases;
  if (screenId == u"sessions") return BoardScreen::sessions;
  if (screenId == u"tasks") return BoardScreen::tasks;
  if (screenId == u"reports") return BoardScreen::reports;
  return BoardScreen::other;
}

bool isDatedScreen(BoardScreen screen) {
  return screen == BoardScreen::cases || screen == BoardScreen::sessions || screen == BoardScreen::tasks ||
         screen == BoardScreen::reports;
}

bool isLetteredScreen(BoardScreen screen) {
  return screen == BoardScreen::clients || screen == BoardScreen::opponents;
}

QString rowKey(const Json& row) {
  // A company with id 7 gives "company-7". Rows lacking both parts all give "null-null", so the
  // key tells rows apart only when they carry an id.
  return recordType(row).value_or(QStringLiteral("null")) + QLatin1Char('-') + rowId(row).value_or(QStringLiteral("null"));
}

std::optional<QString> rowId(const Json& row) { return text(row, "id"); }
std::optional<QString> recordType(const Json& row) { return text(row, "record_type"); }

std::span<const std::string_view> titleKeys(BoardScreen screen) {
  // The arrays must stay static: the returned span only points at them and would dangle if they
  // were locals of the call. Their order is the order of preference.
  static constexpr std::string_view names[] = {"name"};
  static constexpr std::string_view cases[] = {"case_title", "case_number"};
  static constexpr std::string_view sessions[] = {"session_title"};
  static constexpr std::string_view tasks[] = {"administrative_work_name"};
  static constexpr std::string_view reports[] = {"notice_type", "notice_number"};
  switch (screen) {
    case BoardScreen::clients:
    case BoardScreen::opponents:
      return names;
    case BoardScreen::cases:
      return cases;
    case BoardScreen::sessions:
      return sessions;
    case BoardScreen::tasks:
      return tasks;
    case BoardScreen::reports:
      return reports;
    case BoardScreen::other:
      break;
  }
  return {};
}

std::span<const std::string_view> rowDateKeys(BoardScreen screen) {
  static constexpr std::string_view sessions[] = {"session_date"};
  static constexpr std::string_view tasks[] = {"work_date"};
  // A report is dated by its receipt first, then by its delivery, then by its session, so changing
  // this order moves reports to other day groups.
  static constexpr std::string_view reports[] = {"receiving_date", "delivery_date", "session_date"};
  static constexpr std::string_view cases[] = {"next_date"};
  switch (screen) {
    case BoardScreen::sessions:
      return sessions;
    case BoardScreen::tasks:
      return tasks;
    case BoardScreen::reports:
      return reports;
    case BoardScreen::cases:
      return cases;
    default:
      return {};
  }
}

QString recordTitle(const Json& row, const ScreenSpec& spec) {
  // `other` has an empty key list, so the loop does nothing there and the screen's own title is
  // used.
  for (std::string_view key : titleKeys(boardScreenOf(spec.id)))
    if (auto title = text(row, key)) return *title;
  return spec.title.toString();
}

std::optional<QString> caseReference(const Json& row, bool withCourt) {
  const auto number = textOf(row, {"case_number", "case_namber", "caseNumber"});
  // The number is the anchor: a row with only a year, chamber or court has no reference at all.
  if (!number) return std::nullopt;
  QStringList parts;
  QString head = QStringLiteral("رقم ") + *number;
  if (auto year = textOf(row, {"year", "case_year"})) head += QStringLiteral(" لسنة ") + *year;
  parts << head;
  // The word for chamber is added only when the stored text lacks it: "3" becomes "الدائرة 3",
  // while "الدائرة 3" is kept and does not get the word twice.
  if (auto chamber = textOf(row, {"chamber", "champer"}))
    parts << (chamber->contains(QStringLiteral("دائرة")) ? *chamber : QStringLiteral("الدائرة ") + *chamber);
  if (withCourt)
    if (auto court = textOf(row, {"court", "court_department"})) parts << *court;
  return parts.join(QStringLiteral(" • "));
}

QString caseStatusOf(const Json& row) { return text(row, "status").value_or(QStringLiteral("نشطة")); }

std::optional<QString> parentDegreeIdFrom(const std::optional<QString>& parent) {
  // "0" and "null" stand for no parent. If they passed through, appealedIds would collect them as
  // if they were ids of continued cases.
  if (!parent || *parent == QLatin1String("0") || parent->compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  return parent;
}

std::optional<QString> parentDegreeId(const Json& row) { return parentDegreeIdFrom(text(row, "parent_degree_id")); }

std::optional<QString> previousWorkId(const Json& row) { return text(row, "previous_id"); }

std::optional<QString> refusedCreate(const Json& row) {
  const Json& mark = member(row, kRefusedCreateKey);
  // The boolean type is tested before get<bool>(), which throws on other JSON types. Null and
  // false mean the row was not refused.
  if (mark.is_null() || (mark.is_boolean() && !mark.get<bool>())) return std::nullopt;
  // A mark without readable text, such as true, gives an empty string inside a present optional.
  // Callers must therefore test whether the result is present, not whether its text is empty.
  return mark.is_string() ? textValue(mark).value_or(QString()) : QString();
}

std::optional<QDateTime> rowDate(const Json& row, BoardScreen screen) {
  for (std::string_view key : rowDateKeys(screen))
    if (auto date = dateValue(member(row, key))) return date;
  return std::nullopt;
}

std::optional<QDate> rowDay(const Json& row, BoardScreen screen) {
  auto date = rowDate(row, screen);
  if (!date) return std::nullopt;
  // The conversion to local time comes before the time is cut off, since the day can differ: 22:30
  // UTC on 1 May is already 2 May at UTC+3.
  return date->toLocalTime().date();
}

bool hasDecision(const Json& row) { return text(row, "outcome") || text(row, "decision"); }

QString sessionNatureFrom(const std::optional<QString>& text) {
  const QString nature = text.value_or(QString());
  // Expert and settlement sessions keep their own text, three further natures share
  // "investigation", and an absent or unknown nature counts as "court".
  if (nature == u"جلسة خبراء" || nature == u"جلسة تسوية") return nature;
  if (nature == u"جلسة تحقيق" || nature == u"جلسة استئناف حبس" || nature == u"جلسة متابعة")
    return QStringLiteral("investigation");
  return QStringLiteral("court");
}

QString sessionNatureOf(const Json& row) { return sessionNatureFrom(text(row, "session_nature")); }

std::optional<TaskKind> agendaKind(BoardScreen screen) {
  switch (screen) {
    case BoardScreen::sessions:
      return TaskKind::session;
    case BoardScreen::tasks:
      return TaskKind::administrative;
    case BoardScreen::reports:
      return TaskKind::report;
    // Screens without a kind are not agenda screens, which is why openAgendaDay answers absent and
    // isOverdue answers false for cases, clients and opponents.
    default:
      return std::nullopt;
  }
}

std::optional<QDate> openAgendaDay(const Json& row, BoardScreen screen) {
  const auto kind = agendaKind(screen);
  if (!kind) return std::nullopt;
  const auto entry = AgendaEntry::parse(row, *kind);
  // `completed` has three states. Comparing it with a present false accepts only entries known to
  // be open; an unknown state is rejected just like a completed one.
  if (!entry || !entry->date || entry->completed != std::optional<bool>(false)) return std::nullopt;
  return entry->date->toLocalTime().date();
}

bool isDaneMarked(const Json& row) {
  auto done = text(row, "is_dane");
  // A description of the work counts as a mark too, not only "1"; doneText is what separates the
  // two.
  return done && *done != QLatin1String("0");
}

bool isReceived(const Json& row, const QSet<QString>& locallyDone) {
  if (isDaneMarked(row)) return true;
  auto id = rowId(row);
  // A row without an id cannot be found among the local marks, so only its own `is_dane` can make
  // it received.
  return id && locallyDone.contains(*id);
}

bool isOverdue(const Json& row, BoardScreen screen, const QSet<QString>& locallyDone, const QDate& today) {
  const auto kind = agendaKind(screen);
  if (!kind) return false;
  // The local mark is checked before the row is parsed, so an item completed in the board stops
  // being overdue even while its row still holds the old state.
  if (auto id = rowId(row); id && locallyDone.contains(*id)) return false;
  const auto entry = AgendaEntry::parse(row, *kind);
  return entry && entry->requiresActionAsOf(today);
}

bool clientMatches(std::optional<qint64> totalCases, std::optional<qint64> activeCases, QStringView filter) {
  // Unknown counts are treated differently per filter. "active" reads a missing count as 0, but
  // "finished" needs a known 0 active cases and "none" a known 0 total. A client with 3 cases and
  // no active count therefore matches none of the three. An unrecognised filter lets every client
  // through.
  if (filter == u"active") return activeCases.value_or(0) >= 1;
  if (filter == u"finished") return totalCases.value_or(0) >= 1 && activeCases == std::optional<qint64>(0);
  if (filter == u"none") return totalCases == std::optional<qint64>(0);
  return true;
}

bool workMatches(bool done, bool overdue, const std::optional<QDate>& day, const QDate& today, QStringView filter) {
  if (filter == u"pending") return !done;
  if (filter == u"received") return done;
  if (filter == u"overdue") return overdue;
  // Finished works leave "today" and "upcoming", and a work without a day matches neither. Overdue
  // is taken as the caller worked it out, normally from isOverdue.
  if (filter == u"today") return day && *day == today && !done;
  if (filter == u"upcoming") return day && *day > today && !done;
  return true;
}

bool sessionMatches(bool decided, bool overdue, const std::optional<QDate>& day, const QDate& today,
                    QStringView filter) {
  if (filter == u"overdue") return overdue;
  // Unlike works, a decided session stays in "today" and "upcoming": one held and decided this
  // morning is still listed under today.
  if (filter == u"today") return day && *day == today;
  if (filter == u"upcoming") return day && *day > today;
  if (filter == u"decided") return decided;
  if (filter == u"open") return !decided;
  return true;
}

QChar groupLetterChar(const QString& title) {
  const auto first = std::find_if_not(title.cbegin(), title.cend(), [](QChar c) { return c.isSpace(); });
  // An empty or all-blank title has no first letter and joins the "#" group; the iterator must not
  // be read in that case.
  if (first == title.cend()) return QLatin1Char('#');
  QChar c = first->toUpper();
  // Alef with hamza above or below, with madda, and alef wasla all become plain alef, so "أحمد"
  // and "احمد" share one group.
  if (c == QChar(0x0623) || c == QChar(0x0625) || c == QChar(0x0622) || c == QChar(0x0671)) c = QChar(0x0627);
  const char16_t u = c.unicode();
  // The test runs on the folded, upper-cased character. A title starting with "1" or "É" goes to
  // "#", while anything in the Arabic block, its digits included, keeps a group of its own.
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0x0600 && u <= 0x06FF)) return c;
  return QLatin1Char('#');
}

QString groupLetter(const QString& title) { return QString(groupLetterChar(title)); }

int letterRank(const QString& letter) {
  // The offsets keep the bands apart. Alef ranks 1575, its code; an empty letter ranks 65536; "A"
  // ranks 65 + 65536 = 65601. The highest rank another character can reach is 131071, well below
  // the 1048576 of "#".
  if (letter == QLatin1String("#")) return 1 << 20;
  if (letter.isEmpty()) return 1 << 16;
  const char16_t u = letter.at(0).unicode();
  if (u >= 0x0600 && u <= 0x06FF) return u;
  return u + (1 << 16);
}

QString plainDateText(const QDate& day) {
  return QString::number(day.day()) + QLatin1Char('/') + QString::number(day.month()) + QLatin1Char('/') +
         QString::number(day.year());
}

DateHeader dayHeaderFor(const std::optional<QDate>& day, const QDate& today, BoardScreen screen) {
  if (!day) {
    // An undated group is neither past nor today. Cases get their own wording because their only
    // date key is `next_date`.
    return {screen == BoardScreen::cases ? QStringLiteral("بدون جلسة قادمة") : QStringLiteral("بدون تاريخ"), false,
            false};
  }
  // The distance is positive for days ahead. With today at 13/12/2026, the 12th gives -1, the
  // yesterday label and `past`; the 14th gives 1 and the tomorrow label; the 20th gives 7 and is
  // headed by its weekday name.
  const qint64 distance = today.daysTo(*day);
  const QString date = plainDateText(*day);
  QString label;
  if (distance == 0)
    label = QStringLiteral("اليوم — ") + date;
  else if (distance == 1)
    label = QStringLiteral("غدًا — ") + date;
  else if (distance == -1)
    label = QStringLiteral("أمس — ") + date;
  else
    label = weekdayName(*day) + QLatin1Char(' ') + date;
  return {label, distance < 0, distance == 0};
}

QString listTitle(BoardScreen screen) {
  switch (screen) {
    case BoardScreen::clients:
      return QStringLiteral("موكل فرد أو شركة");
    case BoardScreen::opponents:
      return QStringLiteral("خصم فرد أو شركة");
    case BoardScreen::cases:
      return QStringLiteral("قائمة القضايا");
    case BoardScreen::sessions:
      return QStringLiteral("قائمة الجلسات");
    case BoardScreen::tasks:
      return QStringLiteral("قائمة الأعمال الإدارية");
    case BoardScreen::reports:
      return QStringLiteral("قائمة المحضرين");
    case BoardScreen::other:
      break;
  }
  // Reached for `other`. The switch names each screen and has no default, so a compiler that warns
  // about unhandled enumerators can point here when a screen is added.
  return QStringLiteral("السجلات");
}

QString screenDescription(const ScreenSpec& spec) {
  switch (boardScreenOf(spec.id)) {
    case BoardScreen::clients:
      return QStringLiteral("الأفراد والشركات وملفاتهم المرتبطة في مساحة واحدة.");
    case BoardScreen::opponents:
      return QStringLiteral("استعرض بيانات الخصوم وعلاقاتهم بالقضايا.");
    case BoardScreen::cases:
      return QStringLiteral("تابع ملفات القضايا، وأضف قضية جديدة بدرجات التقاضي الخاصة بنوعها.");
    case BoardScreen::sessions:
      return QStringLiteral("صفحة قراءة لمواعيد الجلسات وقراراتها المتاحة.");
    case BoardScreen::tasks:
      return QStringLiteral("تابع الأعمال الإدارية ومواعيد التنفيذ وحالتها.");
    case BoardScreen::reports:
      return QStringLiteral("تابع إعلانات المحضرين ومراحل التسليم والاستلام.");
    case BoardScreen::other:
      break;
  }
  // The catalog's own description is shown only for screens the board does not know; for the six
  // known ones the texts above replace it.
  return spec.description.toString();
}

std::optional<QString> recordSubtitle(const Json& row, BoardScreen screen) {
  QList<std::optional<QString>> parts;
  switch (screen) {
    case BoardScreen::clients:
      parts = {text(row, "phone"), text(row, "nationalId")};
      break;
    case BoardScreen::opponents:
      parts = {text(row, "title"), text(row, "job")};
      break;
    case BoardScreen::cases: {
      auto registered = text(row, "degree_date");
      // The registration date may sit on the row itself or inside its nested `case` object; the
      // row's own value wins.
      if (!registered) registered = text(member(row, "case"), "degree_date");
      parts = {caseReference(row, true),
               registered ? std::optional<QString>(QStringLiteral("تاريخ القيد ") + firstWord(*registered)) : std::nullopt};
      break;
    }
    case BoardScreen::sessions:
      parts = {text(row, "session_time"), caseReference(row, false), text(row, "client")};
      break;
    case BoardScreen::tasks:
      parts = {text(row, "client_name"), caseReference(row, false)};
      break;
    case BoardScreen::reports:
      parts = {text(row, "notice_number"), text(row, "client_name"), caseReference(row, false)};
      break;
    case BoardScreen::other:
      break;
  }
  QStringList present;
  for (const auto& part : parts)
    if (part && present.size() < 3) present << *part;
  if (present.isEmpty()) return std::nullopt;
  return present.join(QStringLiteral(" • "));
}

std::optional<QString> doneText(const Json& row) {
  auto done = text(row, "is_dane");
  if (!done) return std::nullopt;
  const QString lower = done->toLower();
  // These values are marks, not descriptions. The comparison ignores letter case, so "True" is
  // dropped as well, but a real description is returned with its original letters.
  for (const char* mark : {"0", "1", "false", "true", "null"})
    if (lower == QLatin1String(mark)) return std::nullopt;
  return done;
}

bool opensFirstDegree(const Json& row) {
  const auto label = courtDegreeLabel(text(row, "court_degree_type"));
  if (!label) return false;
  const auto outcome = text(row, "outcome");
  // Both sides are labels from courtDegreeLabel, so the comparison does not depend on how the row
  // spells the degree. A settlement needs just some outcome, while an investigation needs exactly
  // the referral text.
  if (*label == courtDegreeLabel(CourtDegree::settlement)) return outcome.has_value();
  if (*label == courtDegreeLabel(CourtDegree::investigation)) return outcome == QStringLiteral("إحالة");
  return false;
}

bool offersFirstDegree(const Json& row, const QSet<QString>& appealed, bool hostOffersAppeal) {
  // A refused create is excluded even when the server gave no reason, because refusedCreate is
  // then present with an empty text.
  if (!hostOffersAppeal || !opensFirstDegree(row) || refusedCreate(row)) return false;
  const auto id = rowId(row);
  // `appealed` holds parent ids as appealedIds gathers them. A row without an id cannot be matched
  // against it and so is still offered.
  return !(id && appealed.contains(*id));
}

QList<InfoLine> infoLines(const Json& row, BoardScreen screen) {
  QList<InfoLine> lines;
  // Each line goes through here, and an absent value adds nothing, so the cases below can pass
  // optionals without checking them. The order of the calls is the order on the card.
  auto add = [&lines](BoardIcon icon, const std::optional<QString>& value) {
    if (value) lines.append({icon, *value});
  };
  auto labelled = [&row](const QString& label, std::string_view key) -> std::optional<QString> {
    auto value = text(row, key);
    if (!value) return std::nullopt;
    return label + QStringLiteral(": ") + *value;
  };
  auto joined = [](const QStringList& parts, const QString& separator) -> std::optional<QString> {
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(separator);
  };
  // Each date present gets its prefix and loses its time of day; the order of the pairs is kept. A
  // case with both dates reads "السابقة 2024-05-01  •  التالية 2024-06-01", and one with neither
  // gives an empty list, which `joined` turns into no line.
  auto datedParts = [&row](std::initializer_list<std::pair<std::string_view, const char16_t*>> keys) {
    QStringList parts;
    for (const auto& [key, prefix] : keys)
      if (auto day = firstWordOf(row, key)) parts << str(prefix) + *day;
    return parts;
  };
  const QString wideDot = QStringLiteral("  •  ");

  switch (screen) {
    case BoardScreen::cases:
      add(BoardIcon::person, partyLine(row, "client", "client_subject", QStringLiteral("الموكل")));
      add(BoardIcon::personOff, partyLine(row, "opponent", "opponent_subject", QStringLiteral("الخصم")));
      add(BoardIcon::event, joined(datedParts({{"prev_date", u"السابقة "}, {"next_date", u"التالية "}}), wideDot));
      add(BoardIcon::gavel, labelled(QStringLiteral("قرار آخر جلسة"), "outcome"));
      break;
    case BoardScreen::sessions: {
      add(BoardIcon::folderOpen, labelled(QStringLiteral("القضية"), "case_title"));
      QStringList court;
      if (auto value = text(row, "court")) court << *value;
      if (auto value = text(row, "chamber")) court << *value;
      add(BoardIcon::courtBuilding, joined(court, QStringLiteral(" • ")));
      add(BoardIcon::personOff, partyLine(row, "opponent", "opponent_subject", QStringLiteral("الخصم")));
      add(BoardIcon::event, firstWordOf(row, "session_date"));
      auto done = textOf(row, {"outcome", "decision"});
      add(BoardIcon::taskDone, done ? std::optional<QString>(QStringLiteral("ما تم: ") + *done) : std::nullopt);
      break;
    }
    case BoardScreen::clients:
      add(BoardIcon::scales, labelled(QStringLiteral("القضايا النشطة"), "activeCases"));
      // Registration, tax and activity lines belong to companies only; for any other record type
      // the card stops at the active cases.
      if (recordType(row) == QStringLiteral("company")) {
        add(BoardIcon::badge, labelled(QStringLiteral("السجل التجاري"), "commercial_registration_number"));
        add(BoardIcon::receipt, labelled(QStringLiteral("البطاقة الضريبية"), "tax_card_number"));
        add(BoardIcon::storefront, labelled(QStringLiteral("النشاط"), "company_activity"));
      }
      break;
    case BoardScreen::reports:
      add(BoardIcon::editNote, labelled(QStringLiteral("قلم المحضرين"), "officer_pen"));
      add(BoardIcon::courtBuilding, text(row, "court_department"));
      add(BoardIcon::event, joined(datedParts({{"delivery_date", u"التسليم "},
                                               {"receiving_date", u"الاستلام "},
                                               {"session_date", u"الجلسة "}}),
                                   wideDot));
      break;
    case BoardScreen::tasks: {
      add(BoardIcon::place, labelled(QStringLiteral("مكان التنفيذ"), "execution_place"));
      auto day = firstWordOf(row, "work_date");
      add(BoardIcon::event, day ? std::optional<QString>(QStringLiteral("تاريخ العمل: ") + *day) : std::nullopt);
      add(BoardIcon::notes, labelled(QStringLiteral("المطلوب"), "requirements"));
      // The line goes through doneText, so a bare "1" in `is_dane` does not show up as a
      // description of the work.
      auto done = doneText(row);
      add(BoardIcon::taskDone, done ? std::optional<QString>(QStringLiteral("ما تم فيه: ") + *done) : std::nullopt);
      break;
    }
    case BoardScreen::opponents:
    case BoardScreen::other:
      break;
  }
  return lines;
}

std::optional<QRgb> statusDot(const Json& row, BoardScreen screen, bool received, bool overdue) {
  switch (screen) {
    case BoardScreen::reports:
    case BoardScreen::tasks:
      // Received is tested before overdue, so a finished item is green even if the caller also
      // passes overdue. Works and reports always have a dot: amber is the one that is neither
      // received nor late.
      if (received) return board_colors::green;
      return overdue ? board_colors::red : board_colors::amber;
    case BoardScreen::sessions:
      // A session reads its decision from the row and ignores `received`. Undecided and not yet
      // overdue means no dot at all.
      if (hasDecision(row)) return board_colors::green;
      if (overdue) return board_colors::red;
      return std::nullopt;
    case BoardScreen::cases: {
      const QString status = caseStatusOf(row);
      // A case without a status is green, since caseStatusOf fills in the active status. Navy
      // marks a status text that is none of the four known ones.
      if (status == u"نشطة") return board_colors::green;
      if (status == u"مكتملة") return board_colors::slate;
      if (status == u"معلقة") return board_colors::amber;
      if (status == u"ملغاة") return board_colors::mutedRed;
      return board_colors::navy;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace desktop_workspace
