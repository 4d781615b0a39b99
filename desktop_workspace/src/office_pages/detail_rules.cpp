/*
 * Decides what a record's detail panel shows, from the record's JSON and the board's screen: the
 * tabs, field and link cards, relation rows, header tags, action buttons and the form of the
 * session outcome. The functions return plain values that hold no widgets, and they keep no state
 * between calls, so today's date, the local marks and the host's actions come in as arguments. A
 * case's special kind is worked out first from its degree and then from its sessions, and it
 * steers both the tab list and the tab a session opens in. Tab titles double as identifiers across
 * these functions. The chain and session functions return pointers into the caller's rows, which
 * must stay alive and unmoved while the result is used.
 */
#include "desktop_workspace/src/office_pages/detail_rules.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/office_pages/board_icons.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"

namespace desktop_workspace {
namespace {

QString detailStr(const char16_t* text) { return QString::fromUtf16(text); }

// Reads a member as text. An empty optional means there was nothing to show, and callers lean on
// that both to skip a field and to pick a fallback text.
std::optional<QString> detailText(const Json& row, std::string_view key) { return textValue(member(row, key)); }

// Matched against a session's "type" inside a case's own session list. The outcome panel has a
// separate list in isSpecialNature, which is matched against "session_nature", so a new nature has
// to be considered in both places.
constexpr std::u16string_view kInvestigationNatures[] = {u"جلسة تحقيق", u"جلسة متابعة", u"جلسة استئناف حبس",
                                                          u"جلسة تجديد"};

bool isInvestigationNature(const QString& nature) {
  for (auto known : kInvestigationNatures)
    if (QStringView(known) == nature) return true;
  return false;
}

// Cuts a stored date text at its first blank or "T" without parsing it: "2024-05-01T10:00" and
// "2024-05-01 10:00" both give "2024-05-01". A text with neither mark comes back whole, so an
// unusual format is still shown.
std::optional<QString> dayPart(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  qsizetype cut = text->size();
  for (qsizetype i = 0; i < text->size(); ++i) {
    if (text->at(i) == QLatin1Char(' ') || text->at(i) == QLatin1Char('T')) {
      cut = i;
      break;
    }
  }
  return text->left(cut);
}

// One line of the built-in tab tables. The titles stay pointers to literals here and become
// QStrings only when screenTabs builds the final list.
struct TabRow {
  const char16_t* title;
  MaterialIcon icon;
  std::vector<std::string_view> fields;
  SessionTabKind kind = SessionTabKind::none;
};

// Lists a screen's built-in tabs before anything is added or dropped. The titles are compared by
// value in tabsFor, caseTabIndex, emptyTabDescription and relationRowsFor, so changing the wording
// of one here means changing it there too, or the tab loses its filter, its target or its rows.
QList<OfficeTab> screenTabs(BoardScreen screen) {
  std::vector<TabRow> rows;
  switch (screen) {
    case BoardScreen::clients:
      rows = {{u"البيانات والتواصل", detail_icons::contactPhone, {}},
              {u"القضايا", icons::balance, {"totalCases", "activeCases"}},
              {u"المستندات", icons::folderOpen, {}},
              {u"التوكيلات", detail_icons::verified, {}},
              {u"الأعمال الإدارية", icons::assignment, {}},
              {u"المحضرين", icons::markunreadMailbox, {}},
              {u"الحساب", detail_icons::manageAccounts, {}}};
      break;
    case BoardScreen::opponents:
      rows = {{u"المعلومات والتواصل",
               detail_icons::contactPhone,
               {"name", "title", "nationalId", "nationality", "passportNumber", "job", "company"}}};
      break;
    case BoardScreen::cases:
      rows = {{u"المعلومات", detail_icons::info, {"pending_status", "lawyer", "subject", "pending_documents", "judge"}},
              {u"الأطراف", detail_icons::groups, {"client", "client_type", "client_subject", "opponent", "opponent_subject"}},
              {u"الجلسات", icons::gavel, {}, SessionTabKind::court},
              {u"جلسات الخبراء", detail_icons::personSearch, {}, SessionTabKind::expert},
              {u"المستندات", icons::folderOpen, {}},
              {u"الأعمال الإدارية", icons::assignment, {}},
              {u"المحضرين", icons::markunreadMailbox, {}},
              {u"النماذج", detail_icons::description, {}},
              {u"المالية", detail_icons::wallet, {}},
              {u"التوزيع القضائي", icons::accountBalance, {}}};
      break;
    case BoardScreen::sessions:
      rows = {{u"تفاصيل الجلسة",
               icons::gavel,
               {"session_title", "session_date", "session_time", "outcome", "expert_name", "expert_place",
                "expert_work_days", "mission", "outgoing_number", "outgoing_date", "incoming_number", "incoming_date",
                "requirements", "notes"}}};
      break;
    case BoardScreen::tasks:
      rows = {{u"بيانات العمل الإداري",
               icons::assignment,
               {"administrative_work_name", "work_type", "client_name", "case_title", "case_number", "case_year",
                "work_date", "execution_place", "requirements", "notes"}}};
      break;
    case BoardScreen::reports:
      rows = {{u"بيانات المحضر",
               icons::markunreadMailbox,
               {"notice_type", "notice_number", "client_name", "case_title", "case_number", "case_year", "delivery_date",
                "session_date", "receiving_date", "court_department", "officer_pen", "notes"}}};
      break;
    case BoardScreen::other:
      rows = {{u"المعلومات", detail_icons::info, {}}};
      break;
  }
  QList<OfficeTab> tabs;
  // The -1 marks a built-in tab. A tab of the host carries its index in the host's list instead,
  // and tabsFor tells the two apart by that sign.
  for (const TabRow& row : rows) tabs.append({detailStr(row.title), row.icon, row.fields, -1, row.kind});
  return tabs;
}

bool isListOrMap(const Json& value) { return value.is_array() || value.is_object(); }

}  // namespace

// Gives 0 when the id is missing or does not read as an integer. The orderings below use it to
// break ties, so such a record counts as the oldest among positive ids.
qint64 numericId(const Json& row) { return intValue(member(row, "id")).value_or(0); }

// The dates decide only when both are present and differ; otherwise the larger id comes first.
// With equal dates, id 9 goes before id 5, and the same happens when one of the two has no date.
bool newerFirst(const std::optional<QDateTime>& dateA, qint64 idA, const std::optional<QDateTime>& dateB, qint64 idB) {
  if (dateA && dateB && *dateA != *dateB) return *dateA > *dateB;
  return idA > idB;
}

// Falls back to the second key only when the first reads as null, so an empty string or a zero
// under the first key is kept. The result is a reference, so the row must outlive it.
const Json& memberOr(const Json& row, std::string_view first, std::string_view second) {
  const Json& value = member(row, first);
  return value.is_null() ? member(row, second) : value;
}

// Splits at the first blank only. A text without one is returned whole, and a text that begins
// with a blank gives an empty string.
QString firstWordOf(const QString& text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  return blank < 0 ? text : text.left(blank);
}

std::optional<QString> firstWordOf(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return firstWordOf(*text);
}

// --- Tabs ------------------------------------------------------------------------------------------

std::vector<Json> caseSessionRows(const Json& caseRow) { return objects(member(caseRow, "sessions")); }

// Compares display labels rather than the stored text, so whatever courtDegreeLabel maps to the
// settlement or investigation label counts as that degree. A missing or unmapped degree gives
// none.
SpecialKind degreeKindOf(const Json& caseRow) {
  const auto label = courtDegreeLabel(detailText(caseRow, "court_degree_type"));
  if (!label) return SpecialKind::none;
  if (*label == courtDegreeLabel(CourtDegree::settlement)) return SpecialKind::settlement;
  if (*label == courtDegreeLabel(CourtDegree::investigation)) return SpecialKind::investigation;
  return SpecialKind::none;
}

// The case's own degree wins, and its sessions are looked at only when the degree says nothing.
// One investigation session settles the answer at once, while a settlement session is only
// remembered until the scan ends: settlement followed by investigation gives investigation.
SpecialKind specialKindOf(const Json& caseRow) {
  if (const SpecialKind own = degreeKindOf(caseRow); own != SpecialKind::none) return own;
  bool settlement = false;
  const Json& sessions = member(caseRow, "sessions");
  if (!sessions.is_array()) return SpecialKind::none;
  for (const Json& session : sessions) {
    if (!session.is_object()) continue;
    const QString nature = detailText(session, "type").value_or(QString());
    if (isInvestigationNature(nature)) return SpecialKind::investigation;
    if (nature == u"جلسة تسوية") settlement = true;
  }
  return settlement ? SpecialKind::settlement : SpecialKind::none;
}

namespace {

// Here `kind` is what the case counts as and `own` is what its degree alone says. The difference
// matters for mixed cases: when only a session made the case special, just the sessions of a
// matching nature belong to the special tab and the others stay ordinary.
bool specialFor(SpecialKind kind, SpecialKind own, const Json& session) {
  const QString nature = detailText(session, "type").value_or(QString());
  switch (kind) {
    case SpecialKind::settlement:
      return nature == u"جلسة تسوية" || own == SpecialKind::settlement;
    case SpecialKind::investigation:
      if (isInvestigationNature(nature)) return true;
      // In a case whose degree is investigation, each session counts as special whatever its
      // nature, except a referral session.
      return own == SpecialKind::investigation && nature != u"جلسة إحالة";
    case SpecialKind::none:
      break;
  }
  return false;
}

}  // namespace

// Works out both kinds from the case again on each call, which may walk its whole session list. A
// caller that tests many sessions of one case repeats that walk for each.
bool isSpecialSession(const Json& caseRow, const Json& session) {
  return specialFor(specialKindOf(caseRow), degreeKindOf(caseRow), session);
}

// Builds the list in a fixed order: the built-in tabs, then the host's tabs put in, then for a
// case the filter on the data that arrived, and last the special sessions tab. Screens other than
// cases return before the filter.
QList<OfficeTab> tabsFor(BoardScreen screen, const Json& detail, const QList<RecordTab>& extraTabs) {
  QList<OfficeTab> tabs = screenTabs(screen);
  // The host's tabs go just before the account tab where there is one, and otherwise at the end.
  qsizetype at = tabs.size();
  for (qsizetype i = 0; i < tabs.size(); ++i) {
    if (tabs[i].title == u"الحساب") {
      at = i;
      break;
    }
  }
  for (int i = 0; i < extraTabs.size(); ++i) {
    const RecordTab& host = extraTabs[i];
    // Moving the position on after each insert keeps the host's own order. For a client the
    // account tab is at 6, so two host tabs land at 6 and 7 and the account moves to 8. The stored
    // `i` is how the host's tab is found again later.
    tabs.insert(at++, OfficeTab{host.title, screenIcon(host.icon), {}, i, SessionTabKind::none});
  }
  if (screen != BoardScreen::cases) return tabs;

  QList<OfficeTab> kept;
  for (const OfficeTab& tab : tabs) {
    // Only built-in tabs are dropped for missing data. A host tab that happens to carry the same
    // title stays.
    if (tab.hostTab < 0) {
      // An empty list still keeps its tab, since the test is on the type and not on the content.
      // The tab disappears only when the member is neither a list nor a map, for example when it
      // is null.
      if (tab.title == u"الأعمال الإدارية" && !isListOrMap(member(detail, "tasks"))) continue;
      if (tab.title == u"المحضرين" && !isListOrMap(member(detail, "court_officer_reports"))) continue;
      if (tab.title == u"النماذج" && !isListOrMap(member(detail, "legal_documents"))) continue;
      if (tab.title == u"المالية" && !member(detail, "finance").is_object()) continue;
      if (tab.title == u"التوزيع القضائي" && !member(detail, "judicial_distribution").is_object()) continue;
    }
    kept.append(tab);
  }
  const SpecialKind kind = specialKindOf(detail);
  if (kind == SpecialKind::none) return kept;
  const OfficeTab special{kind == SpecialKind::settlement ? QStringLiteral("جلسات التسوية")
                                                          : QStringLiteral("جلسات التحقيق والتجديد"),
                          kind == SpecialKind::settlement ? detail_icons::handshake : detail_icons::police,
                          {},
                          -1,
                          SessionTabKind::special};
  // The special tab goes right before the court sessions tab. The end of the list is the fallback
  // when no such tab is found.
  qsizetype court = kept.size();
  for (qsizetype i = 0; i < kept.size(); ++i) {
    if (kept[i].kind == SessionTabKind::court) {
      court = i;
      break;
    }
  }
  kept.insert(court, special);
  // When the degree itself is special, the ordinary and expert session tabs give way to the
  // special one; when only a session made it so, they stay beside it. This must follow the insert,
  // which uses the court tab to find its place. Host tabs have kind none and are not touched.
  if (degreeKindOf(detail) == kind) {
    kept.removeIf([](const OfficeTab& tab) {
      return tab.kind == SessionTabKind::court || tab.kind == SessionTabKind::expert;
    });
  }
  return kept;
}

QStringList tabTitles(const QList<OfficeTab>& tabs) {
  QStringList titles;
  for (const OfficeTab& tab : tabs) titles << tab.title;
  return titles;
}

// Translates a link's code, and for "sessions" an optional session id, into a position in the
// given list. The list must be the one tabsFor built for the same detail. An unknown code, or a
// tab that the list does not hold, gives -1, so the result has to be checked before it is used as
// an index.
int caseTabIndex(const QList<OfficeTab>& tabs, const Json& detail, const QString& code,
                 const std::optional<QString>& item) {
  auto firstWhere = [&tabs](auto test) {
    for (int i = 0; i < tabs.size(); ++i)
      if (test(tabs[i])) return i;
    return -1;
  };
  auto ofKind = [&firstWhere](SessionTabKind kind) {
    return firstWhere([kind](const OfficeTab& tab) { return tab.kind == kind; });
  };
  auto titled = [&firstWhere](const char16_t* title) {
    return firstWhere([title](const OfficeTab& tab) { return tab.title == QStringView(title); });
  };
  if (code == u"sessions") {
    if (item) {
      const Json& sessions = member(detail, "sessions");
      if (sessions.is_array()) {
        for (const Json& session : sessions) {
          // The first session with the wanted id decides. If it is special its own tab is chosen;
          // otherwise the search stops and falls through to the court tab, as it also does when
          // the id is not found.
          if (!session.is_object() || detailText(session, "id") != item) continue;
          if (isSpecialSession(detail, session)) return ofKind(SessionTabKind::special);
          break;
        }
      }
    }
    return ofKind(SessionTabKind::court);
  }
  if (code == u"expert") return ofKind(SessionTabKind::expert);
  if (code == u"tasks") return titled(u"الأعمال الإدارية");
  if (code == u"reports") return titled(u"المحضرين");
  return -1;
}

// Chosen by the tab's exact title, so the last sentence also serves host tabs and any title not
// listed here.
QString emptyTabDescription(const QString& title) {
  if (title == u"المستندات") return QStringLiteral("ستظهر المستندات هنا عندما يمررها مصدر بيانات الموكل أو القضية.");
  if (title == u"التوكيلات") return QStringLiteral("ستظهر التوكيلات هنا بعد ربط قائمة توكيلات الموكل.");
  if (title == u"القضايا") return QStringLiteral("ستظهر القضايا المرتبطة هنا عند توافرها من المصدر.");
  if (title == u"المعلومات والتواصل") return QStringLiteral("لم تصل بيانات معلومات أو تواصل لهذا السجل.");
  if (title == u"التواصل") return QStringLiteral("لم تصل بيانات تواصل قابلة للعرض لهذا السجل.");
  return QStringLiteral("لم تصل حقول قابلة للعرض لهذا القسم.");
}

// --- Field cards -----------------------------------------------------------------------------------

QList<FieldSpec> presentFields(const Json& row, std::span<const FieldSpec> fields) {
  // Keeps the order of the given fields and drops those for which the row has no text, so an empty
  // card is not drawn.
  QList<FieldSpec> present;
  for (const FieldSpec& field : fields)
    if (textValue(member(row, field.key))) present.append(field);
  return present;
}

// The result follows the order of `keys`, not that of the screen's specification. A key the
// specification does not describe is left out, because its label would be unknown.
QList<FieldSpec> availableFields(const ScreenSpec& spec, const Json& row, std::span<const std::string_view> keys) {
  QList<FieldSpec> available;
  for (std::string_view key : keys) {
    for (const FieldSpec& field : spec.fields) {
      if (field.key != key) continue;
      if (textValue(member(row, key))) available.append(field);
      // The first specification with this key is the one used, whether or not the row had a value
      // for it.
      break;
    }
  }
  return available;
}

// Matches exact key names, including the odd spellings "case_namber" and "champer". These are data
// keys, so tidying one would stop rows that use it from being recognised.
bool isCaseReferenceKey(std::string_view key) {
  for (std::string_view known :
       {"case_number", "case_namber", "year", "case_year", "chamber", "champer", "court", "court_department"})
    if (key == known) return true;
  return false;
}

// The order of the tests matters, because the date test accepts "date" anywhere in the key.
// "outgoing_date" becomes a date while "outgoing_number" gets no kind, and the case reference keys
// are taken out before that test.
std::optional<DataKind> fieldDataKind(std::string_view key) {
  if (isCaseReferenceKey(key)) return DataKind::caseRef;
  if (key.find("date") != std::string_view::npos) return DataKind::date;
  if (key == "requirements") return DataKind::required;
  if (key == "decision" || key == "outcome") return DataKind::decision;
  return std::nullopt;
}

// The court degree is shown by its label. A degree without a known label falls through to the
// stored text, so it is still visible, and a missing value gives an empty string.
QString fieldValueText(const Json& row, std::string_view key) {
  const auto text = textValue(member(row, key));
  if (key == "court_degree_type")
    if (auto label = courtDegreeLabel(text)) return *label;
  return text.value_or(QString());
}

// Sorts the fields into wide and narrow cards and, outside the cases screen, folds the case
// number, year, chamber and court into a single reference.
FieldCardPlan fieldCardPlan(BoardScreen screen, const Json& row, const QList<FieldSpec>& fields) {
  FieldCardPlan plan;
  const bool cases = screen == BoardScreen::cases;
  bool referenced = false;
  // A reference is made only if at least one of the fields to show is part of one. caseReference
  // is asked once, for the whole row, hence the break after the first such field.
  if (!cases) {
    for (const FieldSpec& field : fields) {
      if (isCaseReferenceKey(field.key)) {
        plan.reference = caseReference(row, true);
        referenced = plan.reference.has_value();
        break;
      }
    }
  }
  for (const FieldSpec& field : fields) {
    // On the cases screen the reference fields are always left out. Elsewhere they are left out
    // only when the combined reference was really made; if it could not be, they appear as
    // separate cards so that nothing is lost.
    if ((cases || referenced) && isCaseReferenceKey(field.key)) continue;
    FieldCard card{QString::fromLatin1(field.key.data(), qsizetype(field.key.size())), field.label.toString(),
                   fieldValueText(row, field.key), fieldDataKind(field.key)};
    // A value of 60 UTF-16 units still fits a narrow card and one of 61 goes wide. Order is kept
    // within each group, but not between the two.
    if (field.kind == FieldKind::multiline || card.value.size() > 60)
      plan.wide.append(card);
    else
      plan.narrow.append(card);
  }
  if (screen == BoardScreen::tasks) plan.doneNote = doneText(row);
  return plan;
}

std::span<const FieldSpec> judicialDistributionFields() {
  // Static, because the returned span only points at the table and must stay valid after the call.
  // The other field and link tables below are static for the same reason.
  static constexpr FieldSpec fields[] = {
      {"dist_year", u"السنة"},          {"case_type", u"نوع القضية"},  {"meeting_days", u"أيام الجلسات"},
      {"court_name", u"اسم المحكمة"},   {"court_type", u"نوع المحكمة"}, {"court_number", u"رقم الدائرة"},
      {"meeting_place", u"مكان الجلسة"}, {"hall_number", u"رقم القاعة"}, {"role", u"الدور"},
      {"week", u"الأسبوع"},             {"period", u"الفترة"}};
  return fields;
}

std::span<const FieldSpec> caseCourtTypeFields() {
  static constexpr FieldSpec fields[] = {{"court_type", u"محكمة الدرجة"}};
  return fields;
}

std::span<const FieldSpec> clientAccountFields() {
  static constexpr FieldSpec fields[] = {{"totalCases", u"إجمالي القضايا"},
                                         {"activeCases", u"القضايا النشطة"},
                                         {"registrationDate", u"تاريخ التسجيل"},
                                         {"lastActivity", u"آخر نشاط"}};
  return fields;
}

// Either mark is enough: the opponent's Arabic type or the English record type. The choice changes
// the labels in opponentFields.
bool isCompanyOpponent(const Json& row) {
  return detailText(row, "opponent_type") == QStringLiteral("مؤسسة") ||
         detailText(row, "record_type") == QStringLiteral("company");
}

QList<FieldSpec> opponentFields(const ScreenSpec& spec, const Json& row) {
  static constexpr std::string_view keys[] = {"name", "title", "nationalId", "nationality", "passportNumber", "job",
                                              "company"};
  const bool company = isCompanyOpponent(row);
  QList<FieldSpec> fields;
  // Each field is a copy, so giving it another label leaves the screen's specification as it was.
  for (FieldSpec field : availableFields(spec, row, keys)) {
    // For an opponent that is itself a company the company field is left out; a person keeps it.
    // The three keys below stay the same for both, and only their labels change: the national id
    // is shown as a tax number, for example.
    if (field.key == "company" && company) continue;
    if (field.key == "nationalId") field.label = company ? u"الرقم الضريبي" : u"رقم الهوية";
    if (field.key == "passportNumber") field.label = company ? u"السجل التجاري" : u"رقم جواز السفر";
    if (field.key == "job") field.label = company ? u"نشاط الشركة" : u"الوظيفة";
    fields.append(field);
  }
  return fields;
}

// --- Link cards ------------------------------------------------------------------------------------

std::span<const LinkEntry> sessionLinkEntries() {
  // The entries give, in order, the target screen, the key of the linked id, the card's label, the
  // key of the title to show and the icon. The client's name is under "client" here but under
  // "client_name" in the work entries, which is why there are two tables.
  static constexpr LinkEntry entries[] = {{u"cases", "case_id", u"القضية", "case_title", icons::balance},
                                          {u"clients", "client_id", u"الموكل", "client", icons::person},
                                          {u"opponents", "opponent_id", u"الخصم", "opponent", detail_icons::groups}};
  return entries;
}

std::span<const LinkEntry> workLinkEntries() {
  static constexpr LinkEntry entries[] = {{u"cases", "case_id", u"القضية", "case_title", icons::balance},
                                          {u"clients", "client_id", u"الموكل", "client_name", icons::person}};
  return entries;
}

// A stored 0 means that nothing is linked, so it is treated like a missing id and no card points
// at a record "0".
std::optional<QString> linkId(const Json& row, std::string_view key) {
  auto id = detailText(row, key);
  if (!id || *id == QLatin1String("0")) return std::nullopt;
  return id;
}

// Makes one card for each entry that has a usable id. With case_id 12 the card's key is
// "link-cases" and its target "cases#12"; if the row has no title for it, the text becomes the
// word for "open" followed by the label.
QList<LinkCard> linkCards(const Json& row, std::span<const LinkEntry> entries) {
  QList<LinkCard> cards;
  for (const LinkEntry& entry : entries) {
    const auto id = linkId(row, entry.idKey);
    if (!id) continue;
    const QString label = entry.label.toString();
    cards.append({QStringLiteral("link-") + entry.screen.toString(), entry.screen.toString() + QLatin1Char('#') + *id,
                  label, detailText(row, entry.titleKey).value_or(QStringLiteral("فتح ") + label), entry.icon});
  }
  return cards;
}

// --- Relation rows and parties ---------------------------------------------------------------------

QList<std::pair<QString, QString>> relationPairs(const Json& row) {
  // The order of this table is the order on screen, whatever the order in the row. Several keys
  // share a label, so a row that holds both "case_namber" and "caseNumber" gives two pairs with
  // the same label.
  static constexpr std::pair<std::string_view, const char16_t*> labels[] = {
      {"name", u"الاسم"},           {"title", u"العنوان"},           {"type", u"النوع"},
      {"phone", u"الهاتف"},         {"number", u"الرقم"},            {"address", u"العنوان"},
      {"case_title", u"القضية"},    {"case_namber", u"رقم القضية"}, {"caseNumber", u"رقم القضية"},
      {"session_title", u"الجلسة"}, {"session_date", u"التاريخ"},    {"session_time", u"الوقت"},
      {"date_late", u"التاريخ"},    {"document_name", u"المستند"},   {"file_name", u"اسم الملف"},
      {"year", u"السنة"},           {"letter", u"الحرف"},            {"office", u"مكتب التوثيق"},
      {"description", u"الوصف"},    {"outcome", u"القرار"},          {"role", u"الصفة"}};
  QList<std::pair<QString, QString>> pairs;
  for (const auto& [key, label] : labels) {
    const Json& value = member(row, key);
    // Nested maps and lists are passed over before they reach textValue, since a relation row
    // shows single values only.
    if (value.is_object() || value.is_array()) continue;
    if (auto text = textValue(value)) pairs.append({detailStr(label), *text});
  }
  return pairs;
}

// Finds the rows behind a tab by its exact title and returns copies. A title without relation rows
// gives an empty list, which looks the same as a tab whose data is empty.
std::vector<Json> relationRowsFor(const Json& detail, const QString& title) {
  // Joins two lists with the first one's rows in front. The second list is a temporary copy, so
  // its rows can be moved out without changing the detail.
  auto joined = [&detail](std::string_view a, std::string_view b) {
    std::vector<Json> rows = objects(member(detail, a));
    for (Json& row : objects(member(detail, b))) rows.push_back(std::move(row));
    return rows;
  };
  if (title == u"التواصل") return joined("phones", "addresses");
  if (title == u"القضايا") return objects(member(detail, "cases"));
  // The list under "document" wins whenever it is an array, even an empty one; "documents" is read
  // only when "document" is of another type or absent.
  if (title == u"المستندات")
    return member(detail, "document").is_array() ? objects(member(detail, "document")) : objects(member(detail, "documents"));
  if (title == u"التوكيلات") {
    const Json* powers = firstHeld(detail, poa_keys::list);
    return powers ? objects(*powers) : std::vector<Json>();
  }
  if (title == u"الأطراف") return joined("clients", "opponents");
  if (title == u"الجلسات") return objects(member(detail, "sessions"));
  return {};
}

// Describes one party of a case. The name falls back to the word for client or opponent, and the
// detail line joins role, type, phone and address in that order, skipping what is missing; with
// none of them, the line stays unset.
PartyCard partyCard(const Json& party, bool client) {
  PartyCard card;
  const auto id = detailText(party, "id");
  const auto type = detailText(party, "type");
  card.key = QStringLiteral("case-party-") + (client ? QStringLiteral("client") : QStringLiteral("opponent")) +
             QLatin1Char('-') + id.value_or(QStringLiteral("null"));
  card.name = detailText(party, "name").value_or(client ? QStringLiteral("موكل") : QStringLiteral("خصم"));
  QStringList details;
  if (auto role = detailText(party, "role")) details << QStringLiteral("الصفة: ") + *role;
  if (type) details << *type;
  if (auto phone = detailText(party, "phone")) details << *phone;
  if (auto address = detailText(party, "address")) details << *address;
  if (!details.isEmpty()) card.detail = details.join(QStringLiteral(" • "));
  // A party without an id gets no target, so there is nothing to open. A client of a company type
  // gets a prefix: id 7 becomes "clients#company-7", while an opponent with the same id is
  // "opponents#7" whatever its type.
  if (id) {
    const bool corporate = client && (type == QStringLiteral("شركة") || type == QStringLiteral("company"));
    card.target = client ? QStringLiteral("clients#") + (corporate ? QStringLiteral("company-") : QString()) + *id
                         : QStringLiteral("opponents#") + *id;
  }
  return card;
}

// --- Header ----------------------------------------------------------------------------------------

QRgb caseStatusColor(const QString& status) {
  // Compares the exact Arabic status text; any other status takes the navy fallback.
  if (status == u"نشطة") return board_colors::green;
  if (status == u"مكتملة") return board_colors::slate;
  if (status == u"معلقة") return board_colors::amber;
  if (status == u"ملغاة") return board_colors::mutedRed;
  return board_colors::navy;
}

// Chooses the tags beside the record's title. A refused create returns early with its failure tag
// alone, before the screen is looked at.
QList<HeaderTag> headerTags(BoardScreen screen, const Json& row, const QSet<QString>& locallyDone, const QDate& today) {
  QList<HeaderTag> tags;
  // Its status, stage or degree would read as a saved record's.
  if (refusedCreate(row)) return {{QString::fromUtf16(outcome_texts::notSaved), board_colors::failure, true}};
  switch (screen) {
    case BoardScreen::cases: {
      const QString status = caseStatusOf(row);
      tags.append({status, caseStatusColor(status)});
      if (auto label = courtDegreeLabel(detailText(row, "court_degree_type"))) tags.append({*label, board_colors::navy});
      break;
    }
    case BoardScreen::sessions:
      // The recorded decision is tested first, so a session that has one is not called overdue. A
      // session with neither a decision nor an overdue date is shown as not held yet.
      if (hasDecision(row))
        tags.append({QStringLiteral("صدر قرار"), board_colors::green});
      else if (isOverdue(row, screen, locallyDone, today))
        tags.append({QStringLiteral("تحتاج إلى قرار"), board_colors::red});
      else
        tags.append({QStringLiteral("لم تُعقد بعد"), board_colors::navy});
      break;
    case BoardScreen::reports:
      // The local marks go into isReceived together with the row, so the tag can follow a mark
      // made in the board before the row itself changes. The tasks below do the same.
      if (isReceived(row, locallyDone))
        tags.append({QStringLiteral("مكتمل"), board_colors::green});
      else
        tags.append({QStringLiteral("بانتظار الاستلام"), board_colors::amber});
      break;
    case BoardScreen::tasks:
      if (isReceived(row, locallyDone))
        tags.append({QStringLiteral("منتهي"), board_colors::green});
      else
        tags.append({QStringLiteral("قيد التنفيذ"), board_colors::amber});
      if (previousWorkId(row)) tags.append({QStringLiteral("مرحلة إلحاقية"), board_colors::navy});
      break;
    default:
      break;
  }
  return tags;
}

// Builds both lookups as plain scans in which the first match wins. They hold `rows` by reference,
// so the list must outlive them, and they return pointers into it. The link key is copied to a
// string because the view's text may be gone by the time they are called.
ChainLookup scanLookup(const QList<Json>& rows, std::string_view linkKey) {
  const std::string key(linkKey);
  return {[&rows](const QString& id) -> const Json* {
            for (const Json& row : rows)
              if (detailText(row, "id") == id) return &row;
            return nullptr;
          },
          [&rows, key](const QString& linked) -> const Json* {
            for (const Json& row : rows)
              if (detailText(row, key) == linked) return &row;
            return nullptr;
          }};
}

namespace {

// The chain of records around `start` through the link key: ancestors through the link's value,
// successors whose link names the current record; the first match only, and a repeated id ends it.
std::vector<const Json*> linkedChain(const Json& start, const ChainLookup& lookup, std::string_view linkKey) {
  std::vector<const Json*> chain{&start};
  // Shared by both walks and filled with the start's id first, so links that run in a circle end
  // the chain. If 1 names 2 and 2 names 1, starting at 1 finds 2 and stops when 1 comes up again.
  QSet<QString> seen;
  if (auto id = detailText(start, "id")) seen.insert(*id);
  const Json* current = &start;
  while (true) {
    const auto parent = detailText(*current, linkKey);
    if (!parent) break;
    const Json* found = lookup.withId(*parent);
    if (!found) break;
    // A record without an id is remembered as an empty string, so a second one of that sort ends
    // the walk as a repeat would.
    const QString foundId = detailText(*found, "id").value_or(QString());
    if (seen.contains(foundId)) break;
    seen.insert(foundId);
    // Ancestors go to the front, so the oldest stands first. Starting at 3, whose link names 2,
    // whose link names 1, the chain grows from [3] to [2, 3] and then [1, 2, 3].
    chain.insert(chain.begin(), found);
    current = found;
  }
  // The second walk begins at the start record again, not at the oldest ancestor, and adds
  // successors at the end: a record 4 that names 3 gives [1, 2, 3, 4].
  current = &start;
  while (true) {
    const auto id = detailText(*current, "id");
    if (!id) break;
    const Json* found = lookup.linkedTo(*id);
    if (!found) break;
    const QString foundId = detailText(*found, "id").value_or(QString());
    if (seen.contains(foundId)) break;
    seen.insert(foundId);
    chain.push_back(found);
    current = found;
  }
  return chain;
}

}  // namespace

// The result holds a pointer to `caseRow` itself besides those from the lookup, so the case must
// outlive it as well; a temporary must not be passed if the chain is kept.
std::vector<const Json*> degreeChain(const Json& caseRow, const ChainLookup& lookup) {
  return linkedChain(caseRow, lookup, "parent_degree_id");
}

std::vector<const Json*> degreeChain(const Json& caseRow, const QList<Json>& rows) {
  return degreeChain(caseRow, scanLookup(rows, "parent_degree_id"));
}

std::vector<const Json*> workChain(const Json& row, const ChainLookup& lookup) {
  return linkedChain(row, lookup, "previous_id");
}

std::vector<const Json*> workChain(const Json& row, const QList<Json>& rows) {
  return workChain(row, scanLookup(rows, "previous_id"));
}

QList<DegreePill> degreePills(const std::vector<const Json*>& chain, const Json& shown) {
  QList<DegreePill> pills;
  // A chain of one has no other degree to go to, so no pills are made.
  if (chain.size() < 2) return pills;
  const auto shownId = detailText(shown, "id");
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const Json& degree = *chain[i];
    const auto id = detailText(degree, "id");
    const auto label = courtDegreeLabel(detailText(degree, "court_degree_type"));
    // The shown degree is recognised by address or by an equal id. The address covers a row
    // without an id, and the id covers a shown row that is a different copy. Without a known label
    // the pill is numbered from 1, so the second entry reads as degree 2.
    pills.append({QStringLiteral("case-degree-") + id.value_or(QStringLiteral("null")),
                  label ? *label : QStringLiteral("درجة ") + QString::number(i + 1),
                  chain[i] == &shown || (id && id == shownId)});
  }
  return pills;
}

// Gives a line such as "2. name • date". A missing name is replaced by a general word for the
// work, and without a readable date the last part is left out.
QString workStepText(int number, const Json& stage) {
  QString text = QString::number(number) + QStringLiteral(". ") +
                 detailText(stage, "administrative_work_name").value_or(QStringLiteral("عمل إداري"));
  if (auto date = dateValue(member(stage, "work_date"))) text += QStringLiteral(" • ") + fullDate(date->date());
  return text;
}

// Fills the two tiles of a case's header: the previous session with the latest decision, and the
// next or last session with what it requires.
std::array<KeyFactTile, 2> caseKeyFacts(const Json& caseRow) {
  std::vector<Json> sessions = caseSessionRows(caseRow);
  // Sorts a copy, so the case's own list keeps its order. With the newest first, the loop below
  // finds the most recent session that has a decision and skips newer ones that have none.
  stableSortBy(sessions, [](const Json& a, const Json& b) {
    return newerFirst(dateValue(member(a, "date")), numericId(a), dateValue(member(b, "date")), numericId(b));
  });
  std::optional<QString> lastDecision;
  for (const Json& session : sessions) {
    if ((lastDecision = textOf(session, {"decision", "outcome"}))) break;
  }
  const auto nextDay = dayPart(detailText(caseRow, "next_date"));
  // A case counts as finished when its status is anything but active, or when the latest decision
  // contains the word for a ruling. That changes the second tile's title from the next session to
  // the last one.
  const bool finished = caseStatusOf(caseRow) != u"نشطة" || (lastDecision && lastDecision->contains(u"حكم"));

  KeyFactTile previous{QStringLiteral("الجلسة السابقة"), dayPart(detailText(caseRow, "prev_date")), std::nullopt,
                       DataKind::decision, false};
  if (lastDecision) previous.subLine = QStringLiteral("القرار: ") + *lastDecision;

  // The final flag is set only while there is a next date and the case is not finished, so a last
  // session does not carry it.
  KeyFactTile next{finished ? QStringLiteral("الجلسة الأخيرة") : QStringLiteral("الجلسة القادمة"), nextDay,
                   std::nullopt, DataKind::required, nextDay.has_value() && !finished};
  if (nextDay) {
    for (const Json& session : sessions) {
      const auto date = detailText(session, "date");
      // Compares text, not parsed dates: a next day of "2024-05-01" matches a session dated
      // "2024-05-01 10:00". The first match ends the search even if it has no requirements, so
      // another session's are not shown in its place.
      if (!date || !date->startsWith(*nextDay)) continue;
      if (auto requirements = detailText(session, "requirements"))
        next.subLine = QStringLiteral("المطلوب: ") + *requirements;
      break;
    }
  }
  return {previous, next};
}

// Accepts either spelling of the key, and "case_id" wins when both have a value.
std::optional<QString> sessionCaseId(const Json& row) {
  auto id = detailText(row, "case_id");
  return id ? id : detailText(row, "caseId");
}

// Collects the sessions of this row's case, oldest first, which is the opposite of the order in
// caseKeyFacts. If the host gave a `sameCase` lookup it replaces the scan of `rows` entirely. A
// row without a case id gives an empty list.
std::vector<const Json*> caseSessions(const Json& row, const QList<Json>& rows, const CaseRows& sameCase) {
  std::vector<const Json*> found;
  const auto caseId = sessionCaseId(row);
  if (!caseId) return found;
  if (sameCase) {
    found = sameCase(*caseId);
  } else {
    for (const Json& candidate : rows)
      if (sessionCaseId(candidate) == caseId) found.push_back(&candidate);
  }
  stableSortBy(found, [](const Json* a, const Json* b) {
    const auto da = dateValue(member(*a, "session_date"));
    const auto db = dateValue(member(*b, "session_date"));
    // Sessions on different dates go by date; with equal dates, or when one is missing, the
    // smaller id comes first.
    if (da && db && *da != *db) return *da < *db;
    return numericId(*a) < numericId(*b);
  });
  return found;
}

// Guards the delete button: a court session may go only when it is the last of its case. Expert
// sessions are outside that order, so they pass at once and are also left out when the last court
// session is looked for.
bool isLastSession(const Json& row, const QList<Json>& rows, const CaseRows& sameCase) {
  if (detailText(row, "expert_id")) return true;
  std::vector<const Json*> court;
  for (const Json* session : caseSessions(row, rows, sameCase))
    if (!detailText(*session, "expert_id")) court.push_back(session);
  // Without any court session to compare with, for instance when the row names no case, nothing
  // can follow this one and it counts as last.
  if (court.empty()) return true;
  return detailText(*court.back(), "id") == detailText(row, "id");
}

QString SessionSequence::text() const {
  return QStringLiteral("جلسة ") + QString::number(position + 1) + QStringLiteral(" من ") + QString::number(count);
}

// Finds where the row stands among its case's sessions, matching by id. There is no sequence for a
// lone session or for a row that is not in the list. The position counts from 0 and text() adds 1,
// so the middle one of three has position 1 and reads as 2 of 3, with both neighbours set.
std::optional<SessionSequence> sessionSequence(const Json& row, const QList<Json>& rows, const CaseRows& sameCase) {
  const std::vector<const Json*> sessions = caseSessions(row, rows, sameCase);
  const auto id = detailText(row, "id");
  int position = -1;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (detailText(*sessions[i], "id") == id) {
      position = int(i);
      break;
    }
  }
  if (sessions.size() < 2 || position < 0) return std::nullopt;
  SessionSequence sequence;
  sequence.position = position;
  sequence.count = int(sessions.size());
  if (position > 0) sequence.previous = sessions[std::size_t(position) - 1];
  if (position + 1 < int(sessions.size())) sequence.next = sessions[std::size_t(position) + 1];
  return sequence;
}

// --- Actions ---------------------------------------------------------------------------------------

QList<ActionButton> detailActions(BoardScreen screen, const Json& row, const std::optional<OfficeRecordActions>& actions,
                                  const QList<Json>& rows, const QSet<QString>& locallyDone, const QDate& today,
                                  const CaseRows& sameCase) {
  // Decides which buttons appear and in what order. The branches for a refused create, for
  // sessions and for cases return on their own; the remaining screens share the part at the end.
  QList<ActionButton> buttons;
  const ActionButton edit{QStringLiteral("office-edit"), QStringLiteral("تعديل"), detail_icons::edit, ButtonStyle::outlined};
  const ActionButton archive{QStringLiteral("office-archive"), QStringLiteral("أرشفة"), detail_icons::archive,
                             ButtonStyle::outlined};
  const ActionButton remove{QStringLiteral("office-delete"), QStringLiteral("حذف"), detail_icons::deleteIcon,
                            ButtonStyle::danger};
  // Asks for a flag that is explicitly true. A flag the host left unset does not count, so the
  // buttons that depend on these two stay hidden until the right is granted.
  const bool editFlagTrue = actions && actions->canEdit == std::optional<bool>(true);
  const bool deleteFlagTrue = actions && actions->canDelete == std::optional<bool>(true);
  if (refusedCreate(row)) {
    // Nothing of it is on the server to edit, archive, decide or complete. Its delete only cancels
    // the queued create here, so a session need not be its case's last to go.
    const bool strict = screen == BoardScreen::sessions || screen == BoardScreen::cases;
    // Sessions and cases need both the delete callback and the explicit right; the other screens
    // go by canDelete. This is the same split as for saved records below.
    if (strict ? actions && actions->deleteRecord && deleteFlagTrue : canDelete(actions)) buttons.append(remove);
    return buttons;
  }
  switch (screen) {
    case BoardScreen::sessions:
      // The decision button needs both conditions: no decision yet, and a session day that has
      // come. A session without a readable date counts as due and so gets the button.
      if (!hasDecision(row) && sessionDue(row, today))
        buttons.append({QStringLiteral("office-session-decision"), QStringLiteral("تسجيل قرار الجلسة"), icons::gavel,
                        ButtonStyle::filled});
      if (actions && actions->openEdit && editFlagTrue) buttons.append(edit);
      // Besides the callback and the right, the session must be its case's last, so sessions are
      // removed from the end backwards.
      if (actions && actions->deleteRecord && deleteFlagTrue && isLastSession(row, rows, sameCase)) buttons.append(remove);
      return buttons;
    case BoardScreen::cases:
      if (canEdit(actions)) buttons.append(edit);
      if (actions && actions->archive) buttons.append(archive);
      if (actions && actions->deleteRecord && deleteFlagTrue) buttons.append(remove);
      return buttons;
    default:
      break;
  }
  // Only screens other than sessions and cases get this far. The value already includes the local
  // marks, so a button can change right after the press.
  const bool received = isReceived(row, locallyDone);
  if (screen == BoardScreen::tasks && !received)
    buttons.append({QStringLiteral("office-task-update-status"), QStringLiteral("إتمام / إلحاق بعمل لاحق"),
                    detail_icons::task, ButtonStyle::filled});
  if (screen == BoardScreen::reports) {
    // Undo is offered only when the host has no callback for received reports. With such a
    // callback, a received report shows neither of the two buttons.
    const bool host = actions && actions->reportReceived;
    if (!received)
      buttons.append({QStringLiteral("office-mark-received"), QStringLiteral("تم الاستلام"), detail_icons::readMail,
                      ButtonStyle::filled});
    else if (!host)
      buttons.append({QStringLiteral("office-undo-received"), QStringLiteral("تراجع عن الاستلام"), detail_icons::undo,
                      ButtonStyle::outlined});
  }
  if (canEdit(actions)) buttons.append(edit);
  if (actions && actions->archive) buttons.append(archive);
  if (canDelete(actions)) buttons.append(remove);
  return buttons;
}

// --- Session outcome -------------------------------------------------------------------------------

bool dueOn(const Json& value, const QDate& today) {
  // A missing or unreadable date counts as due, so a record with bad data is not locked. The
  // comparison uses the local day: a time held as 22:30 UTC on 1 May is 2 May at UTC+3 and is not
  // yet due there on 1 May.
  const auto date = dateValue(value);
  return !date || date->toLocalTime().date() <= today;
}

bool sessionDue(const Json& row, const QDate& today) { return dueOn(member(row, "session_date"), today); }

// Unlike isInvestigationNature, this list also holds settlement, referral and expert sessions. Its
// only use here is to choose the outcome panel, not the tab.
bool isSpecialNature(const std::optional<QString>& nature) {
  if (!nature) return false;
  for (const char16_t* special :
       {u"جلسة تسوية", u"جلسة تحقيق", u"جلسة إحالة", u"جلسة متابعة", u"جلسة استئناف حبس", u"جلسة خبراء"})
    if (*nature == QStringView(special)) return true;
  return false;
}

// Chooses which outcome panel a session gets, and the order of the tests sets the priority. A
// future session without a decision is turned away first, then a special nature takes its own
// panel, then a pending expert report, and everything else records an ordinary decision.
OutcomeBlock outcomeBlockFor(const Json& session, const QDate& today, const QSet<QString>& arrivedReports) {
  if (!hasDecision(session) && !sessionDue(session, today)) return OutcomeBlock::notDue;
  if (isSpecialNature(detailText(session, "session_nature"))) return OutcomeBlock::special;
  const auto status = detailText(session, "expert_report_status");
  const Json& latest = member(session, "is_latest");
  const auto id = detailText(session, "id");
  // The report panel needs all of these: a report awaited or arrived, no outcome yet, and no local
  // mark that it arrived. Only an explicit false under "is_latest" rules it out, so a row without
  // that member still qualifies. Once the session's id is in `arrivedReports`, the same row moves
  // on to the decision panel.
  if ((status == QStringLiteral("awaiting") || status == QStringLiteral("arrived")) &&
      !(latest.is_boolean() && !latest.get<bool>()) && !detailText(session, "outcome") &&
      !(id && arrivedReports.contains(*id)))
    return OutcomeBlock::expertReport;
  return OutcomeBlock::decision;
}

QString notDueText(const Json& session) {
  // outcomeBlockFor answers notDue only for a session whose date could be read, so the brackets
  // are filled in that case; called for a row without a date, the text has empty brackets.
  const auto date = dateValue(member(session, "session_date"));
  const QString day = date ? plainDateText(date->toLocalTime().date()) : QString();
  return QStringLiteral("تسجيل ما تم في الجلسة بيبقى متاح يوم الجلسة (") + day + QStringLiteral(") وبعده.");
}

}  // namespace desktop_workspace
