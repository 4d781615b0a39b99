/*
 * Turns a client's JSON row and its related records into labelled texts that are ready to draw; it
 * creates no widget and changes none of its input. Values pass through small readers that give
 * nothing for an unusable value, and the builders then leave that field, fact or note out, or put
 * a fixed Arabic word in its place. The profile side yields lists of ClientField, the related side
 * card contents or, for documents and forms, ClientField lists again. Cases take one step more:
 * caseChains first links them by parent degree, so that a card can stand for the latest degree and
 * earlierDegreeText can describe the ones before it.
 */
#include "desktop_workspace/src/client_details/client_detail_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace desktop_workspace {
namespace {

constexpr MaterialIcon kCourthouse{0xe84f};
constexpr MaterialIcon kStairs{0xf1a9};
constexpr MaterialIcon kBadge{0xea67};
constexpr MaterialIcon kPlace{0xe55f};
constexpr MaterialIcon kCategory{0xe574};
constexpr MaterialIcon kOutbox{0xef5f};
constexpr MaterialIcon kInbox{0xe156};

// Colours are written as 0xAARRGGBB. The leading FF makes them opaque, and QColor::fromRgba reads
// that byte, so a value without it would come out fully transparent.
constexpr QRgb kCaseAccent = 0xFF3E607E;
constexpr QRgb kGreen = 0xFF2F8F5B;
constexpr QRgb kGrey = 0xFF677587;
constexpr QRgb kGold = 0xFFA77D3B;
constexpr QRgb kWorkAccent = 0xFFC07A3A;
constexpr QRgb kReportAccent = 0xFF5578A8;

// A field of the profile, read through its record kind's keys.
struct ProfileKey {
  // Ends up in ClientField::copyKey, from which the views build object names, so it has to differ
  // from the other keys of its table. Plain Latin-1, as profileFields converts it with fromLatin1.
  const char* copyKey;
  RecordKeys keys;
  // UTF-16 text, so the Arabic can sit in a constant table and becomes a QString when a field is
  // really shown.
  const char16_t* label;
  bool leftToRight;
};

// The order of the rows is the order on screen. The last column marks numbers and dates, which are
// laid out left to right inside the Arabic page.
const ProfileKey kPersonKeys[] = {
    {"name", person_keys::name, u"اسم الموكل", false},
    {"nationalId", person_keys::nationalId, u"الرقم القومي", true},
    {"national", person_keys::nationality, u"الجنسية", false},
    {"birthDate", person_keys::birthDate, u"تاريخ الميلاد", true},
    {"gender", person_keys::gender, u"النوع", false},
    {"job", person_keys::job, u"المهنة", false},
    {"company", person_keys::company, u"جهة العمل", false},
    {"passportNumber", person_keys::passportNumber, u"رقم جواز السفر", true},
};

const ProfileKey kCompanyKeys[] = {
    {"name", company_keys::name, u"اسم الشركة", false},
    {"commercial_registration_number", company_keys::commercialRegistrationNumber, u"رقم السجل التجاري", true},
    {"unifiedNumber", company_keys::unifiedNumber, u"الرقم الموحد", true},
    {"tax_card_number", company_keys::taxCardNumber, u"رقم البطاقة الضريبية", true},
    {"company_activity", company_keys::activity, u"نشاط الشركة", false},
    {"contract", company_keys::contract, u"نوع الشركة", false},
    {"law", company_keys::law, u"القانون", false},
    {"company_star", company_keys::start, u"تاريخ بدء السجل التجاري", true},
    {"date_end", company_keys::end, u"تاريخ انتهاء السجل التجاري", true},
};

// One name for a single key and for a RecordKeys, so the card builders read both in the same way
// and leave a line out when nothing comes back.
std::optional<QString> present(const Json& record, std::string_view key) { return textValue(member(record, key)); }
std::optional<QString> present(const Json& record, RecordKeys keys) { return recordText(record, keys); }

}  // namespace

std::optional<QString> clientValue(const Json& value) {
  if (value.is_string()) {
    // The pattern has no end anchor, so fractions and zones after midnight are accepted:
    // "2024-03-05T00:00:00.000Z" becomes "2024-03-05", while "2024-03-05T14:30:00" keeps its time
    // and is shown whole.
    static const QRegularExpression midnight(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T00:00:00"));
    const QString raw = QString::fromStdString(value.get<std::string>());
    // Ten characters are exactly the yyyy-MM-dd part that the pattern has just matched.
    if (midnight.match(raw).hasMatch()) return raw.left(10);
  } else if (!value.is_number()) {
    return std::nullopt;
  }
  const QString shown = textForm(value).trimmed();
  // The test runs after trimming, so a text of blanks counts as missing too. "null" is matched in
  // lower case alone; "NULL" would be shown.
  if (shown.isEmpty() || shown == QLatin1String("null")) return std::nullopt;
  return shown;
}

// A missing record_type compares unequal to "company", so such a row is treated as a person.
bool isCompanyRow(const Json& row) { return textValue(member(row, "record_type")) == QStringLiteral("company"); }

QList<ClientField> profileFields(const Json& row) {
  QList<ClientField> fields;
  // Generic because the two tables are arrays of different lengths, 8 and 9 rows, and therefore
  // different types. Taking them by reference keeps the length that the range loop needs.
  auto add = [&](const auto& keys) {
    for (const ProfileKey& key : keys)
      if (auto value = clientValue(recordValue(row, key.keys)))
        fields.append({QString::fromUtf16(key.label), *value, QString::fromLatin1(key.copyKey), key.leftToRight});
  };
  if (isCompanyRow(row))
    add(kCompanyKeys);
  else
    add(kPersonKeys);
  return fields;
}

std::optional<QList<ClientField>> directorFields(const Json& row) {
  const Json& directors = member(row, "directors");
  // No list at all and a list without usable names are different answers: the first gives nothing,
  // the second an empty list.
  if (!directors.is_array()) return std::nullopt;
  QList<ClientField> fields;
  for (const Json& director : directors) {
    auto value = clientValue(director);
    if (!value) continue;
    // Numbered by what has been kept so far, not by place in the JSON: ["A", null, "B"] gives
    // director-0 for A and director-1 for B, labelled 1 and 2 without a gap.
    const int index = int(fields.size());
    fields.append({QStringLiteral("المدير %1").arg(index + 1), *value, QStringLiteral("director-%1").arg(index), false});
  }
  return fields;
}

QList<ClientField> contactFields(const Json& row) {
  QList<ClientField> fields;
  // Holds the phone texts already shown, so that the row's main phone is not repeated below them.
  // Two equal entries inside `phones` itself both stay.
  QSet<QString> listed;
  int index = 0;
  for (const Json& entry : objects(member(row, "phones"))) {
    // Counted before the entry is checked, so a skipped entry still uses up its number: if the
    // first has no phone, the second is phone-1. Directors are numbered the other way.
    const int position = index++;
    auto phone = clientValue(recordValue(entry, phone_keys::number));
    if (!phone) continue;
    listed.insert(*phone);
    QString label = QStringLiteral("الهاتف");
    if (auto type = clientValue(member(entry, "type"))) label += QStringLiteral(" • ") + *type;
    fields.append({label, *phone, QStringLiteral("phone-%1").arg(position), true});
  }
  // The comparison is on the exact shown text, so the same number written with other spacing or a
  // country prefix counts as a different phone and gets its own line.
  if (auto main = clientValue(member(row, "phone")); main && !listed.contains(*main))
    fields.append({QStringLiteral("الهاتف"), *main, QStringLiteral("phone-main"), true});
  if (auto email = clientValue(member(row, "email")))
    fields.append({QStringLiteral("البريد الإلكتروني"), *email, QStringLiteral("email"), true});
  return fields;
}

AddressFields addressFields(const Json& row) {
  AddressFields result;
  const std::vector<Json> entries = objects(member(row, "addresses"));
  // Taken before any entry is dropped, so the view can tell a client without addresses from one
  // whose entries hold no address text.
  result.anyEntry = !entries.empty();
  for (int position = 0; position < int(entries.size()); ++position) {
    auto address = clientValue(member(entries[position], "address"));
    if (!address) continue;
    // Without a type the label uses the entry's place in the list: if the first entry is skipped,
    // the second still reads "العنوان 2" and has the key address-1.
    const QString label =
        clientValue(member(entries[position], "type")).value_or(QStringLiteral("العنوان %1").arg(position + 1));
    result.fields.append({label, *address, QStringLiteral("address-%1").arg(position), false});
  }
  return result;
}

std::optional<ClientField> notesField(const Json& row) {
  auto notes = clientValue(member(row, "notes"));
  if (!notes) return std::nullopt;
  return ClientField{QStringLiteral("ملاحظات"), *notes, QStringLiteral("notes"), false};
}

int fieldGridColumns(double widthUnits, double textScale) {
  // A 14-unit text grown past 18 counts as enlarged, which means a scale above about 1.29. At 1.3
  // it is 18.2, so a width of 1000 gets two columns instead of three; the limit for two columns
  // does not depend on the scale.
  const bool enlarged = 14 * textScale > 18;
  if (widthUnits >= 900 && !enlarged) return 3;
  if (widthUnits >= 560) return 2;
  return 1;
}

// --- Related records ----------------------------------------------------------------------------

std::optional<QString> clientMeaningfulText(const Json& value) {
  auto shown = textValue(value);
  if (!shown) return std::nullopt;
  // Catches placeholders such as "0000-00-00 00:00:00", "-" or a lone "0". One other character is
  // enough to keep the text, so "2024-01-10" passes because of its 2, 4 and 1.
  static const QRegularExpression empty(QStringLiteral("^[\\s0\\-/:.]*$"));
  if (empty.match(*shown).hasMatch()) return std::nullopt;
  return shown;
}

std::optional<QString> clientDayText(const Json& value) {
  auto shown = clientMeaningfulText(value);
  if (!shown) return std::nullopt;
  QString day = *shown;
  // Both date forms end at the day: "2024-05-01 10:00" is cut here and "2024-05-01T10:00:00" by
  // the next step. A text with neither mark is returned whole.
  if (const int blank = day.indexOf(QLatin1Char(' ')); blank >= 0) day.truncate(blank);
  if (const int t = day.indexOf(QLatin1Char('T')); t >= 0) day.truncate(t);
  return day;
}

// The value may be a flag or a sentence telling what was done, so apart from "0" and "false" a
// present text counts as done.
bool clientIsDone(const Json& value) {
  auto shown = textValue(value);
  return shown && *shown != QLatin1String("0") && *shown != QLatin1String("false");
}

std::optional<QString> clientDoneText(const Json& value) {
  auto shown = textValue(value);
  if (!shown) return std::nullopt;
  // Bare flags say nothing worth printing. With "1" a record is done but has no note; with a
  // sentence clientIsDone is true and the sentence comes back here.
  for (const char* flag : {"0", "1", "true", "false", "null"})
    if (*shown == QLatin1String(flag)) return std::nullopt;
  return shown;
}

std::optional<QString> parentDegreeOf(const Json& record) {
  auto parent = textValue(member(record, "parent_degree_id"));
  if (!parent || *parent == QLatin1String("0") || parent->compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  return parent;
}

// Two passes: the first indexes the cases by id and collects the ids named as a parent, the second
// starts a chain at each case that nobody names. With 1, 2 (parent 1) and 3 (parent 2), the result
// is one chain: record 3, earlier 2 then 1.
std::vector<CaseChain> caseChains(const std::vector<Json>& cases) {
  QHash<QString, int> byId;
  QSet<QString> parents;
  for (int i = 0; i < int(cases.size()); ++i) {
    if (auto id = present(cases[i], "id")) byId.insert(*id, i);  // the later one wins
    if (auto parent = parentDegreeOf(cases[i])) parents.insert(*parent);
  }
  std::vector<CaseChain> active;
  std::vector<CaseChain> others;
  for (const Json& record : cases) {
    auto id = present(record, "id");
    // A case named as a parent appears inside a later degree's chain, so it gets no chain of its
    // own. A case without an id cannot be named and therefore starts one. Cases that name one
    // another in a ring are all skipped here, which can leave the result empty.
    if (id && parents.contains(*id)) continue;
    CaseChain chain{record, {}};
    // Guards the walk against rings further up: if 3 leads to 1, 1 to 2 and 2 back to 1, the chain
    // stops after 1 and 2. Without it the loop would never end. It is fresh for each chain, so two
    // later degrees can share an earlier one.
    QSet<QString> met;
    for (auto parent = parentDegreeOf(record); parent;) {
      if (met.contains(*parent)) break;
      met.insert(*parent);
      auto found = byId.constFind(*parent);
      // The parent may not be among the cases given; the chain then ends with what was found.
      if (found == byId.constEnd()) break;
      chain.earlier.push_back(cases[*found]);
      parent = parentDegreeOf(cases[*found]);
    }
    // A case without a status counts as active, the same default that caseCardContent prints.
    const QString status = present(record, "status").value_or(QStringLiteral("نشطة"));
    (status == u"نشطة" ? active : others).push_back(std::move(chain));
  }
  // Both groups keep the order of the input; the others simply follow the active ones.
  for (CaseChain& chain : others) active.push_back(std::move(chain));
  return active;
}

CaseRecordCardContent caseCardContent(const Json& record, int index) {
  CaseRecordCardContent card;
  card.accent = QColor::fromRgba(kCaseAccent);
  card.number = index + 1;
  card.title = present(record, "case_title").value_or(QStringLiteral("قضية"));
  // The words are joined as they are found: number 12 and year 2024 give "قضية رقم 12 لسنة 2024",
  // and with neither the line is just "قضية".
  QStringList subtitle{QStringLiteral("قضية")};
  if (auto number = present(record, "case_namber")) subtitle << QStringLiteral("رقم ") + *number;
  if (auto year = present(record, "year")) subtitle << QStringLiteral("لسنة ") + *year;
  card.subtitle = subtitle.join(QLatin1Char(' '));
  card.status = present(record, "status").value_or(QStringLiteral("نشطة"));
  card.statusColor = QColor::fromRgba(card.status == u"نشطة" ? kGreen : kGrey);
  if (auto court = present(record, "court")) card.facts.append({kCourthouse, QStringLiteral("المحكمة"), court});
  if (auto degree = present(record, "court_degree_type"))
    card.facts.append({kStairs, QStringLiteral("درجة التقاضي"), courtDegreeLabel(degree)});
  // Read more strictly than the other facts, so a dash or a zero date is not presented as the
  // latest decision.
  if (auto outcome = clientMeaningfulText(member(record, "outcome")))
    card.facts.append({icons::gavel, QStringLiteral("آخر قرار"), outcome});
  return card;
}

QString earlierDegreeText(const Json& record) {
  QStringList parts;
  parts << courtDegreeLabel(present(record, "court_degree_type")).value_or(QStringLiteral("درجة سابقة"));
  if (auto title = present(record, "case_title")) parts << *title;
  // The year is shown as part of the reference, so without a number it is left out, unlike in the
  // case card's subtitle.
  if (auto number = present(record, "case_namber")) {
    QString reference = QStringLiteral("رقم ") + *number;
    if (auto year = present(record, "year")) reference += QStringLiteral(" لسنة ") + *year;
    parts << reference;
  }
  return parts.join(QStringLiteral(" • "));
}

// Serves as the card's title and as the start of the copied text, so both name the document alike,
// for example "توكيل رقم 123 / ب لسنة 2024".
QString poaReference(const Json& record) {
  QStringList parts{QStringLiteral("توكيل")};
  if (auto number = present(record, poa_keys::number)) parts << QStringLiteral("رقم ") + *number;
  if (auto letter = present(record, poa_keys::letter)) parts << QStringLiteral("/ ") + *letter;
  if (auto year = present(record, poa_keys::year)) parts << QStringLiteral("لسنة ") + *year;
  return parts.join(QLatin1Char(' '));
}

QString poaCopyText(const Json& record) {
  QString copied = poaReference(record);
  if (auto office = present(record, poa_keys::office)) copied += QStringLiteral(" توثيق ") + *office;
  return copied;
}

CaseRecordCardContent poaCardContent(const Json& record, int index) {
  CaseRecordCardContent card;
  // There is no done or pending state here: the badge shows the document's type, so it takes the
  // accent colour.
  card.accent = card.statusColor = QColor::fromRgba(kGold);
  card.number = index + 1;
  card.title = poaReference(record);
  card.subtitle = QStringLiteral("التوكيل %1").arg(index + 1);
  card.status = present(record, poa_keys::type).value_or(QStringLiteral("توكيل"));
  if (auto office = present(record, poa_keys::office))
    card.facts.append({kCourthouse, QStringLiteral("مكتب التوثيق"), office});
  if (auto attribute = present(record, poa_keys::attribute))
    card.facts.append({kBadge, QStringLiteral("الصفة"), attribute});
  if (auto custom = present(record, poa_keys::customAttribute))
    card.notes.append({CardNoteKind::plain, QStringLiteral("تفاصيل الصفة"), custom});
  return card;
}

CaseRecordCardContent workCardContent(const Json& record, int index) {
  CaseRecordCardContent card;
  card.accent = QColor::fromRgba(kWorkAccent);
  card.number = index + 1;
  card.title = present(record, work_keys::name).value_or(QStringLiteral("عمل إداري"));
  card.subtitle = present(record, "case_title").value_or(QStringLiteral("بدون قضية"));
  // The field is_dane is read twice: here as a yes or no for the badge, and further down as text
  // for the note on what was done.
  const bool done = clientIsDone(member(record, "is_dane"));
  card.status = done ? QStringLiteral("منتهي") : QStringLiteral("قيد التنفيذ");
  card.statusColor = QColor::fromRgba(done ? kGreen : kGold);
  // Goes through clientDayText, so a zero date adds no fact and a time of day is cut off.
  if (auto day = clientDayText(recordValue(record, work_keys::date)))
    card.facts.append({icons::event, QStringLiteral("تاريخ العمل"), day});
  if (auto place = present(record, work_keys::place)) card.facts.append({kPlace, QStringLiteral("مكان التنفيذ"), place});
  if (auto type = present(record, work_keys::type)) card.facts.append({kCategory, QStringLiteral("نوع العمل"), workTypeLabel(type)});
  if (auto required = present(record, "requirements"))
    card.notes.append({CardNoteKind::required, QStringLiteral("المطلوب"), required});
  if (auto what = clientDoneText(member(record, "is_dane")))
    card.notes.append({CardNoteKind::decision, QStringLiteral("ما تم فيه"), what});
  return card;
}

CaseRecordCardContent reportCardContent(const Json& record, int index) {
  CaseRecordCardContent card;
  card.accent = QColor::fromRgba(kReportAccent);
  card.number = index + 1;
  card.title = present(record, "notice_type").value_or(QStringLiteral("محضر"));
  if (auto number = present(record, "notice_number")) card.title += QStringLiteral(" رقم ") + *number;
  card.subtitle = present(record, "case_title").value_or(QStringLiteral("بدون قضية"));
  // The badge follows is_dane alone; the dates below are shown as facts and do not change it.
  const bool done = clientIsDone(member(record, "is_dane"));
  card.status = done ? QStringLiteral("تم الاستلام") : QStringLiteral("بانتظار الاستلام");
  card.statusColor = QColor::fromRgba(done ? kGreen : kGold);
  if (auto day = clientDayText(member(record, "delivery_date"))) card.facts.append({kOutbox, QStringLiteral("تاريخ التسليم"), day});
  if (auto day = clientDayText(member(record, "receiving_date")))
    card.facts.append({kInbox, QStringLiteral("تاريخ الاستلام"), day});
  if (auto day = clientDayText(member(record, "session_date")))
    card.facts.append({icons::gavel, QStringLiteral("تاريخ الجلسة"), day});
  if (auto department = present(record, "court_department"))
    card.facts.append({kCourthouse, QStringLiteral("قسم المحضرين"), department});
  return card;
}

// The title is both the tab's name and the selector here, compared letter for letter with the
// Arabic literals, which the related-records view also tests.
QList<RelatedField> relatedFieldList(const QString& title) {
  if (title == u"المستندات")
    return {{"title", QStringLiteral("اسم المستند")}, {"type", QStringLiteral("النوع")}, {"category", QStringLiteral("التصنيف")}};
  if (title == u"النماذج")
    return {{"title", QStringLiteral("اسم النموذج")},
            {"updatedAt", QStringLiteral("آخر تحديث")},
            {"createdAt", QStringLiteral("تاريخ الإنشاء")}};
  return {};
}

QList<ClientField> relatedFields(const QString& title, const Json& record, int index) {
  QList<ClientField> fields;
  for (const RelatedField& field : relatedFieldList(title)) {
    // As a string_view the comparisons below look at the characters; on the raw const char* they
    // would compare addresses.
    const std::string_view key = field.key;
    auto value = clientValue(member(record, key));
    // Saved forms of a case's detail carry their times in snake case.
    if (!value && key == "updatedAt") value = clientValue(member(record, "updated_at"));
    if (!value && key == "createdAt") value = clientValue(member(record, "created_at"));
    if (!value) continue;
    // The index keeps names apart when several records are on screen, as in "المستندات-0-type".
    // The key stays in its listed form even when the value came from the snake case field.
    fields.append({field.label, *value, title + QStringLiteral("-%1-").arg(index) + QString::fromLatin1(field.key), false});
  }
  return fields;
}

}  // namespace desktop_workspace
