// The client's profile and related records: the value reader, the field lists and grid, copying,
// the degree chains, the card contents and the related tabs drawn offscreen.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/client_details/client_detail_rules.h"
#include "desktop_workspace/src/client_details/client_details_views.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "tests/desktop_workspace/panel_test_kit.h"

namespace client_details_test {

using namespace panel_test_kit;
using dw::Json;

// The text must be valid JSON, since parse throws on a mistake and the test then fails at that
// point.
Json J(const char* text) { return Json::parse(text); }

// Joins each field's key and value, as in "phone-1=0100", so one list comparison covers keys,
// values, order and count.
QStringList keysOf(const QList<dw::ClientField>& fields) {
  QStringList keys;
  for (const auto& field : fields) keys << field.copyKey + QLatin1Char('=') + field.value;
  return keys;
}

// A timestamp at midnight is cut to its date, while 10:30 keeps its time. Text is trimmed before
// it is judged, so " null " counts as nothing, just like an empty string. Booleans, lists and maps
// give no value either. The 14-digit number is beyond 32 bits and must come out digit for digit.
TEST(ClientValueReader, ReadsDatesNumbersAndNothingElse) {
  const struct {
    // Raw JSON, so a string case carries its own quotes inside the literal: R"("")" is an empty
    // string and R"(null)" is a real null.
    const char* json;
    std::optional<QString> shown;
  } cases[] = {
      {R"("1990-05-01T00:00:00.000000Z")", QStringLiteral("1990-05-01")},
      {R"("1990-05-01T10:30:00")", QStringLiteral("1990-05-01T10:30:00")},
      {R"(29801011234567)", QStringLiteral("29801011234567")},
      {R"(2.5)", QStringLiteral("2.5")},
      {R"("  نص  ")", u(u"نص")},
      {R"(" null ")", std::nullopt},
      {R"("")", std::nullopt},
      {R"(true)", std::nullopt},
      {R"([1])", std::nullopt},
      {R"({"a": 1})", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dw::clientValue(J(c.json)), c.shown) << c.json;
}

// A record without record_type is treated as a person, so both rows must give the same three
// fields. The commercial registration number is put in to show that a person's list leaves it out.
TEST(ClientProfileRules, PersonAndCompanyFieldsInOrder) {
  for (const char* type : {R"({"record_type": "individual"})", R"({})"}) {
    Json row = J(type);
    row["name"] = "سعيد";
    // Stored as a number and expected back as text, because these fields hold strings.
    row["nationalId"] = 29801011234567;
    row["birthDate"] = "1990-05-01T00:00:00.000000Z";
    row["commercial_registration_number"] = "55";
    const auto fields = dw::profileFields(row);
    ASSERT_EQ(fields.size(), 3) << type;
    EXPECT_EQ(fields[0], (dw::ClientField{u(u"اسم الموكل"), u(u"سعيد"), "name", false}));
    EXPECT_EQ(fields[1], (dw::ClientField{u(u"الرقم القومي"), "29801011234567", "nationalId", true}));
    EXPECT_EQ(fields[2], (dw::ClientField{u(u"تاريخ الميلاد"), "1990-05-01", "birthDate", true}));
  }
  // The blank law value is dropped, and nationalId is ignored because it belongs to the person's
  // list. What remains keeps the order of the company's own list, with the name first.
  const auto company = dw::profileFields(J(R"({"record_type": "company", "name": "النيل", "date_end": "2030-01-01",
                                               "law": " ", "nationalId": "1"})"));
  EXPECT_EQ(keysOf(company), (QStringList{u(u"name=النيل"), "date_end=2030-01-01"}));
  EXPECT_EQ(company[0].label, u(u"اسم الشركة"));
}

// Uses deliberately mixed lists, since the numbers in the keys depend on which bad entries are
// skipped before counting and which after.
TEST(ClientProfileRules, ContactsAddressesDirectorsAndNotes) {
  const Json row = J(R"({
      "phones": [{"type": "عمل"}, "x", {"phone": "0100", "type": "جوال"}, {"phone": "0111"}],
      "phone": "0100", "email": "a@b.eg",
      "addresses": [{"type": "المنزل", "address": "القاهرة"}, 7, {"address": "طنطا"}, {"type": "بلا عنوان"}],
      "directors": [" ", "أحمد", null, "منى"], "notes": "  يُتصل مساءً "})");
  // "x" is not a map and is dropped before counting, while the entry with just a type takes number
  // 0 and yields no field. So 0100 becomes phone-1 and 0111 phone-2. The main phone equals a
  // listed one and is not repeated.
  EXPECT_EQ(keysOf(dw::contactFields(row)), (QStringList{"phone-1=0100", "phone-2=0111", "email=a@b.eg"}));
  // The type follows the label when the entry has one; the second phone has none and keeps the
  // bare label.
  EXPECT_EQ(dw::contactFields(row)[0].label, u(u"الهاتف • جوال"));
  EXPECT_EQ(dw::contactFields(row)[1].label, u(u"الهاتف"));
  // A main phone that no entry lists comes after them.
  EXPECT_EQ(keysOf(dw::contactFields(J(R"({"phones": [{"phone": "1"}], "phone": "2"})"))),
            (QStringList{"phone-0=1", "phone-main=2"}));
  // A phone kept as the application's own bodies send it.
  EXPECT_EQ(keysOf(dw::contactFields(J(R"({"phones": [{"type": "موبايل", "number": "0155"}]})"))),
            QStringList{"phone-0=0155"});

  // The 7 is dropped before counting, so the second map is address-1 and its label, counted from
  // one, says 2. The last map has a type but no address and gives no field.
  const auto addresses = dw::addressFields(row);
  EXPECT_TRUE(addresses.anyEntry);
  EXPECT_EQ(keysOf(addresses.fields), (QStringList{u(u"address-0=القاهرة"), u(u"address-1=طنطا")}));
  EXPECT_EQ(addresses.fields[1].label, u(u"العنوان 2"));
  // anyEntry asks whether the list holds a map at all, not whether there is something to show. Two
  // bare numbers therefore give false, while the blank map below gives true with no fields. The
  // profile view's notice about addresses depends on this difference.
  EXPECT_FALSE(dw::addressFields(J(R"({"addresses": [1, 2]})")).anyEntry);
  const auto blank = dw::addressFields(J(R"({"addresses": [{"type": "x"}]})"));
  EXPECT_TRUE(blank.anyEntry);
  EXPECT_TRUE(blank.fields.isEmpty());

  const auto directors = dw::directorFields(row);
  ASSERT_TRUE(directors);
  // Blank and null names are removed before counting, so the first real name is director-0
  // although it stands second in the list. This differs from the phones, where an empty map uses
  // up a number.
  EXPECT_EQ(keysOf(*directors), (QStringList{u(u"director-0=أحمد"), u(u"director-1=منى")}));
  EXPECT_EQ((*directors)[1].label, u(u"المدير 2"));
  // A plain string in place of the list gives an empty optional, not a list of one.
  EXPECT_FALSE(dw::directorFields(J(R"({"directors": "أحمد"})")));
  EXPECT_EQ(dw::notesField(row)->value, u(u"يُتصل مساءً"));
}

// The cases sit on both sides of each limit: 900 gives three columns and 899 two, 560 gives two
// and 559 one. Larger text takes away the third column at 1.3 but not yet at 18/14, about 1.286.
// It leaves the second alone, as 560 at 1.3 still has two.
TEST(ClientProfileRules, GridColumnsFollowWidthAndTextSize) {
  const struct {
    double width, textScale;
    int columns;
  } cases[] = {{1000, 1.0, 3}, {900, 1.0, 3}, {899, 1.0, 2}, {1000, 1.3, 2}, {1000, 18.0 / 14, 3},
               {700, 1.0, 2},  {560, 1.3, 2}, {559, 1.0, 1}, {500, 1.0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(dw::fieldGridColumns(c.width, c.textScale), c.columns) << c.width << " " << c.textScale;
}

class ClientViewsTest : public ::testing::Test {
 protected:
  // Looks a widget up by its object name and returns null when there is none of that name and
  // type, so tests use it for absence as well. T is needed when a test calls more than QWidget
  // offers.
  template <typename T = QWidget>
  T* find(const ShownWindow& shown, const QString& key) const {
    return shown.window->findChild<T*>(key);
  }
};

// The single director is blank, so that section has no heading. Contacts and addresses keep theirs
// even with nothing to list.
TEST_F(ClientViewsTest, TheProfileShowsItsSectionsAndNotices) {
  auto* profile = new dw::ClientProfileDetails(J(R"({"record_type": "company", "name": "النيل",
      "unifiedNumber": 123456, "directors": [" "], "addresses": [{"type": "المقر"}]})"));
  ShownWindow shown(profile);
  QStringList headings;
  for (QLabel* title : profile->findChildren<QLabel*>("client-heading-title")) headings << title->text();
  EXPECT_EQ(headings, (QStringList{u(u"بيانات الشركة"), u(u"وسائل التواصل"), u(u"العناوين")}));
  QStringList notices;
  for (QLabel* notice : profile->findChildren<QLabel*>("client-quiet-notice")) notices << notice->text();
  EXPECT_EQ(notices, QStringList{u(u"لا توجد وسائل تواصل متاحة للعرض")});  // addresses: a map, so no notice
  auto* number = find<QLabel>(shown, "client-value-unifiedNumber");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text(), "123456");
  // Plain text keeps a record's value from being read as markup, so what is shown is what was
  // stored.
  EXPECT_EQ(number->textFormat(), Qt::PlainText);
  // Digits must read left to right inside a right-to-left page, while the name, checked below,
  // stays right to left.
  EXPECT_EQ(number->layoutDirection(), Qt::LeftToRight);
  EXPECT_TRUE(number->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(find<QLabel>(shown, "client-value-name")->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(find<QToolButton>(shown, "client-copy-name")->toolTip(), u(u"نسخ اسم الشركة"));

  // This record has no addresses list at all, so unlike the company above it shows the address
  // notice too.
  auto* person = new dw::ClientProfileDetails(J(R"({"name": "منى"})"));
  ShownWindow second(person);
  notices.clear();
  for (QLabel* notice : person->findChildren<QLabel*>("client-quiet-notice")) notices << notice->text();
  EXPECT_EQ(notices, (QStringList{u(u"لا توجد وسائل تواصل متاحة للعرض"), u(u"لا توجد عناوين متاحة للعرض")}));
}

// Checks the same rule as the column test above, but on a real grid that has been laid out, by
// comparing where its fields ended up.
TEST_F(ClientViewsTest, TheGridTakesItsColumnsFromItsWidth) {
  const struct {
    int width;
    double textScale;
    int columns;
  } cases[] = {{1000, 1.0, 3}, {1000, 1.3, 2}, {700, 1.0, 2}, {500, 1.0, 1}};
  for (const auto& c : cases) {
    const dw::Metrics metrics{1.0, c.textScale};
    QList<QWidget*> fields;
    // Four fields are one more than the widest case holds, so every case has a second row to
    // check.
    for (int i = 0; i < 4; ++i) fields << new dw::CopyableClientField("l", QString::number(i), QString::number(i), true, metrics);
    auto* grid = new dw::ClientFieldGrid(fields, metrics);
    ShownWindow shown(grid, c.width, 400);
    EXPECT_EQ(grid->columns(), c.columns) << c.width;
    // The first row holds as many fields as there are columns, from the right.
    EXPECT_EQ(fields[c.columns - 1]->y(), fields[0]->y());
    // The guard keeps the index inside the four fields should a case with four columns be added.
    if (c.columns < 4) EXPECT_GT(fields[c.columns]->y(), fields[0]->y());
    if (c.columns > 1) EXPECT_GT(fields[0]->x(), fields[1]->x());  // from the right
  }
}

// Copying must replace the message on show, not stack a second one. Each check therefore expects a
// list of exactly one note.
TEST_F(ClientViewsTest, CopyPutsTheValueOnTheClipboardAndReplacesTheShownMessage) {
  auto* profile = new dw::ClientProfileDetails(J(R"({"name": "منى", "phone": 1012345678, "email": "m@x.eg"})"));
  ShownWindow shown(profile);
  // Ten seconds is long enough for this note still to be up when the button is clicked, so its
  // absence afterwards means it was replaced and did not simply run out.
  dw::showTransientNote(profile, u(u"رسالة سابقة"), std::chrono::seconds(10));
  EXPECT_EQ(shown.notes(), QStringList{u(u"رسالة سابقة")});
  // With no phones list, the main phone gets the key phone-main. It is stored as a number and must
  // reach the clipboard as plain digits.
  QTest::mouseClick(find<QToolButton>(shown, "client-copy-phone-main"), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1012345678");
  EXPECT_EQ(shown.notes(), QStringList{u(u"تم النسخ")});
  QTest::mouseClick(find<QToolButton>(shown, "client-copy-email"), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "m@x.eg");
  // Lets pending work finish first, so a leftover of the two replaced notes would show up in the
  // count.
  settle();
  EXPECT_EQ(shown.notes(), QStringList{u(u"تم النسخ")});
}

// --- Related records ---------------------------------------------------------------------------

QStringList chainTexts(const std::vector<dw::CaseChain>& chains) {
  // Writes a chain as its latest id followed by the earlier ones, nearest first: "3<2<1". A record
  // without an id comes out as "null".
  QStringList texts;
  for (const auto& chain : chains) {
    QString text = dw::textForm(dw::member(chain.record, "id"));
    for (const Json& earlier : chain.earlier) text += QLatin1Char('<') + dw::textForm(dw::member(earlier, "id"));
    texts << text;
  }
  return texts;
}

// A chain starts at a record that no other names as its parent. The text "2" matches the number 2;
// "0", "NULL" and an empty text mean no parent; and a parent missing from the list, such as 99,
// leaves the record on its own. Two records naming each other have no latest one, so they give no
// chain. In the last row the finished X moves behind Y and Z, which keep their order, and Y
// without a status counts as unfinished.
TEST(ClientDegreeChains, LatestDegreesWithTheirEarlierOnes) {
  const struct {
    const char* cases;
    QStringList chains;
  } table[] = {
      {R"([{"id": 1}, {"id": 2, "parent_degree_id": 1}, {"id": 3, "parent_degree_id": "2"}])", {"3<2<1"}},
      {R"([{"id": 1, "parent_degree_id": "0"}, {"id": 2, "parent_degree_id": "NULL"}, {"id": 3, "parent_degree_id": ""}])",
       {"1", "2", "3"}},
      {R"([{"id": 1, "parent_degree_id": 2}, {"id": 2, "parent_degree_id": 1}])", {}},
      {R"([{"id": 5, "parent_degree_id": 99}])", {"5"}},
      // A chain that comes back to a degree already met stops there.
      {R"([{"id": 1, "parent_degree_id": 2}, {"id": 2, "parent_degree_id": 1}, {"id": 3, "parent_degree_id": 1}])",
       {"3<1<2"}},
      {R"([{"case_title": "بلا رقم"}, {"id": 4}])", {"null", "4"}},
      {R"([{"id": "X", "status": "منتهية"}, {"id": "Y"}, {"id": "Z", "status": "نشطة"}])", {"Y", "Z", "X"}},
  };
  for (const auto& c : table) {
    std::vector<Json> cases;
    // The loop keeps the parsed array alive while it runs, and each record is copied out because
    // the array is gone afterwards.
    for (const Json& record : J(c.cases)) cases.push_back(record);
    EXPECT_EQ(chainTexts(dw::caseChains(cases)), c.chains) << c.cases;
  }
}

// The card builders take the record and its position counted from zero, and must fill in sensible
// words where the record is silent.
TEST(ClientCardContents, CasesPowersWorksAndReports) {
  // The key is spelled case_namber in the records and must stay so, or the number vanishes from
  // the subtitle. Position 1 is shown as number 2.
  const auto caseCard = dw::caseCardContent(J(R"({"case_title": "نزاع", "case_namber": 12, "year": "2023",
      "court": "الجيزة", "court_degree_type": "appeal", "outcome": "0000-00-00", "status": "منتهية"})"), 1);
  EXPECT_EQ(caseCard.number, 2);
  EXPECT_EQ(caseCard.subtitle, u(u"قضية رقم 12 لسنة 2023"));
  // fromRgba reads alpha, red, green, blue, so the leading FF means opaque. A finished case has
  // another colour than the default status checked below.
  EXPECT_EQ(caseCard.statusColor, QColor::fromRgba(0xFF677587));
  ASSERT_EQ(caseCard.facts.size(), 2);  // the outcome means nothing
  EXPECT_EQ(caseCard.facts[1].value, u(u"استئناف"));
  // An empty record falls back to the bare word for a case, in both title and subtitle, and counts
  // as active.
  const auto fresh = dw::caseCardContent(J("{}"), 0);
  EXPECT_EQ(fresh.title, u(u"قضية"));
  EXPECT_EQ(fresh.subtitle, u(u"قضية"));
  EXPECT_EQ(fresh.status, u(u"نشطة"));
  EXPECT_EQ(fresh.statusColor, QColor::fromRgba(0xFF2F8F5B));

  EXPECT_EQ(dw::poaReference(J(R"({"POA_Number": 1234, "File_Reference_Letter": "أ", "POA_Year": 2021})")),
            u(u"توكيل رقم 1234 / أ لسنة 2021"));
  // Each part is left out together with its joining word when it is missing, so a year alone
  // leaves no gap or slash for the number and letter.
  EXPECT_EQ(dw::poaReference(J(R"({"POA_Year": 2020})")), u(u"توكيل لسنة 2020"));
  EXPECT_EQ(dw::poaReference(J("{}")), u(u"توكيل"));
  // The copied text is the reference followed by the office, which the reference itself does not
  // name.
  EXPECT_EQ(dw::poaCopyText(J(R"({"POA_Number": 9, "Authentication_Office": "الدقي"})")), u(u"توكيل رقم 9 توثيق الدقي"));
  // A power kept as the application's own bodies send it.
  EXPECT_EQ(dw::poaCopyText(J(R"({"number": "9", "letter": "ب", "year": "2022", "authentication": "الدقي"})")),
            u(u"توكيل رقم 9 / ب لسنة 2022 توثيق الدقي"));
  const auto poa = dw::poaCardContent(J(R"({"customAttribute": "وكيل عام"})"), 2);
  EXPECT_EQ(poa.subtitle, u(u"التوكيل 3"));
  EXPECT_EQ(poa.status, u(u"توكيل"));
  EXPECT_EQ(poa.notes, (QList<dw::CardNote>{{dw::CardNoteKind::plain, u(u"تفاصيل الصفة"), u(u"وكيل عام")}}));

  // is_dane holds either a flag or a sentence. A sentence means finished and is also shown as the
  // decision; "1" and true mean finished with no decision; "0" and null leave the work in
  // progress.
  const struct {
    const char* isDane;
    const char16_t* status;
    std::optional<QString> note;
  } works[] = {{R"("تم تقديم الطلب")", u"منتهي", u(u"تم تقديم الطلب")},
               {R"("1")", u"منتهي", std::nullopt},
               {R"(true)", u"منتهي", std::nullopt},
               {R"("0")", u"قيد التنفيذ", std::nullopt},
               {R"(null)", u"قيد التنفيذ", std::nullopt}};
  for (const auto& w : works) {
    // An all-zero date counts as no date, so no fact appears. The requirements do not become a
    // fact either.
    Json record = J(R"({"work_date": "0000-00-00", "requirements": "صورة البطاقة"})");
    record["is_dane"] = J(w.isDane);
    const auto card = dw::workCardContent(record, 0);
    EXPECT_EQ(card.status, u(w.status)) << w.isDane;
    EXPECT_TRUE(card.facts.isEmpty()) << w.isDane;
    // Picks the note by its kind, not its position, so other notes on the card do not disturb the
    // check.
    std::optional<QString> decision;
    for (const auto& note : card.notes)
      if (note.kind == dw::CardNoteKind::decision) decision = note.text;
    EXPECT_EQ(decision, w.note) << w.isDane;
  }
  // This date loses its time even at 10:00, where clientValue would keep it. The work_type is not
  // used as a title, so the general one appears.
  const auto work = dw::workCardContent(J(R"({"work_date": "2024-03-05 10:00:00", "work_type": "x"})"), 0);
  EXPECT_EQ(work.facts[0].value, "2024-03-05");
  EXPECT_EQ(work.title, u(u"عمل إداري"));
  EXPECT_EQ(work.subtitle, u(u"بدون قضية"));

  // A text in is_dane counts as received here too, and the session date is cut to its day.
  const auto report = dw::reportCardContent(J(R"({"notice_number": 55, "session_date": "2024-03-05T10:00:00Z",
                                                  "is_dane": "done"})"), 0);
  EXPECT_EQ(report.title, u(u"محضر رقم 55"));
  EXPECT_EQ(report.status, u(u"تم الاستلام"));
  ASSERT_EQ(report.facts.size(), 1);
  EXPECT_EQ(report.facts[0].label, u(u"تاريخ الجلسة"));
  EXPECT_EQ(report.facts[0].value, "2024-03-05");
}

// Records 3, 2 and 1 form one chain and share one card. Record 4 would be a chain of its own, but
// its can_open is "0" and no second card appears.
TEST_F(ClientViewsTest, TheCasesTabShowsLatestDegreesAndOpensThem) {
  QList<Json> opened;
  auto* view = new dw::ClientRelatedDetails(J(R"({"cases": [
      {"id": 1, "case_title": "الأولى", "court_degree_type": "first", "case_namber": 7, "year": 2020},
      {"id": 2, "parent_degree_id": 1, "case_title": "الاستئناف"},
      {"id": 3, "parent_degree_id": 2, "case_title": "النقض", "status": "نشطة"},
      {"id": 4, "case_title": "أخرى", "can_open": "0"}]})"),
                                            u(u"القضايا"), [&opened](const Json& record) { opened << record; });
  ShownWindow shown(view, 1000, 1200);
  EXPECT_NE(find(shown, "client-case-0"), nullptr);
  EXPECT_EQ(find(shown, "client-case-1"), nullptr);
  QStringList lines;
  for (QLabel* line : view->findChildren<QLabel*>("client-earlier-degree-text")) lines << line->text();
  // Nearest degree first. Record 2 names no court degree and gets the general words for an earlier
  // one, while record 1 shows its degree, title, number and year.
  EXPECT_EQ(lines, (QStringList{u(u"درجة سابقة • الاستئناف"), u(u"أول درجة • الأولى • رقم 7 لسنة 2020")}));
  QTest::mouseClick(find<QPushButton>(shown, u(u"client-open-القضايا-0")), Qt::LeftButton);
  // These lines are keyed by the record's id, whereas the open button above is keyed by the card's
  // position. Here 1 is therefore the id of the oldest degree.
  QTest::mouseClick(find(shown, "client-earlier-degree-1"), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0]["id"], 3);
  EXPECT_EQ(opened[1]["id"], 1);

  // With an empty callback there is nothing to open, so the button is left out, but the earlier
  // degrees are still listed.
  auto* closed = new dw::ClientRelatedDetails(view->row(), u(u"القضايا"), {});
  ShownWindow second(closed);
  EXPECT_EQ(find(second, u(u"client-open-القضايا-0")), nullptr);
  EXPECT_NE(find(second, "client-earlier-degree-2"), nullptr);
}

TEST_F(ClientViewsTest, CardTabsCarryTheirKeysAndActions) {
  QList<Json> opened;
  // One row serves three tabs. The Arabic title given to the view selects which list it reads, and
  // it is also part of the open buttons' names.
  const Json row = J(R"({"poa": [{"POA_Number": 9, "Authentication_Office": "الدقي"}],
      "tasks": [{"id": 5, "administrative_work_name": "استخراج شهادة"}, {"administrative_work_name": "بلا رقم"}],
      "courtOfficerReports": [{"id": 8, "notice_type": "إعلان"}]})");
  auto open = [&opened](const Json& record) { opened << record; };
  auto* works = new dw::ClientRelatedDetails(row, u(u"الأعمال الإدارية"), open);
  ShownWindow shownWorks(works);
  EXPECT_NE(find(shownWorks, "client-work-1"), nullptr);
  EXPECT_EQ(find(shownWorks, u(u"client-open-الأعمال الإدارية-1")), nullptr);  // no id
  QTest::mouseClick(find<QPushButton>(shownWorks, u(u"client-open-الأعمال الإدارية-0")), Qt::LeftButton);
  auto* reports = new dw::ClientRelatedDetails(row, u(u"المحضرين"), open);
  ShownWindow shownReports(reports);
  QTest::mouseClick(find<QPushButton>(shownReports, u(u"client-open-المحضرين-0")), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0]["id"], 5);
  EXPECT_EQ(opened[1]["id"], 8);

  // Copying does not depend on the open callback, so the copy button must work in a tab that was
  // given none.
  auto* powers = new dw::ClientRelatedDetails(row, u(u"التوكيلات"), {});
  ShownWindow shownPowers(powers);
  ASSERT_NE(find(shownPowers, "client-poa-0"), nullptr);
  QTest::mouseClick(find<QPushButton>(shownPowers, "client-poa-copy-0"), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u(u"توكيل رقم 9 توثيق الدقي"));
  EXPECT_EQ(shownPowers.notes(), QStringList{u(u"تم نسخ بيانات التوكيل")});
  // Cards stand 460 wide, as high as their content.
  QWidget* card = find(shownPowers, "client-poa-0");
  EXPECT_EQ(card->width(), 460);
  EXPECT_EQ(card->height(), card->heightForWidth(460));
}

// A missing list, or one without a single map, is reported as data not available. A real but empty
// list says there is nothing to show. So does the last case, where the records exist but name each
// other as parent and leave no chain.
TEST_F(ClientViewsTest, MissingAndEmptyListsShowTheirPanels) {
  const struct {
    const char* row;
    const char16_t* title;
    const char16_t* panelTitle;
  } cases[] = {
      {R"({})", u"المحضرين", u"البيانات غير متاحة"},
      {R"({"cases": [1, 2]})", u"القضايا", u"البيانات غير متاحة"},
      {R"({"poa": []})", u"التوكيلات", u"لا توجد التوكيلات متاحة للعرض"},
      {R"({"cases": [{"id": 1, "parent_degree_id": 2}, {"id": 2, "parent_degree_id": 1}]})", u"القضايا",
       u"لا توجد القضايا متاحة للعرض"},
  };
  for (const auto& c : cases) {
    auto* view = new dw::ClientRelatedDetails(J(c.row), u(c.title), {});
    ShownWindow shown(view);
    QStringList texts;
    for (QLabel* label : view->findChildren<QLabel*>()) texts << label->text();
    // On failure this prints the row and every label found, which shows which panel appeared
    // instead.
    EXPECT_TRUE(texts.contains(u(c.panelTitle))) << c.row << texts.join('|').toStdString();
    EXPECT_NE(view->findChild<dw::StatePanel*>(), nullptr);
  }
}

// Both spellings, updated_at and updatedAt, end up under the same updatedAt key. Times follow the
// value reader: midnight shrinks to the date, 09:15 stays.
TEST_F(ClientViewsTest, FieldListsShowDocumentsAndFormsWithTheirTimes) {
  QList<Json> opened;
  auto* forms = new dw::ClientRelatedDetails(J(R"({"legal_documents": [
      {"id": 1, "title": "عقد", "updated_at": "2024-01-01T00:00:00", "created_at": "2023-12-01T09:15:00"},
      {"id": 2, "updatedAt": "2024-02-02T00:00:00.000Z"}, {"id": 3}]})"),
                                             u(u"النماذج"), [&opened](const Json& record) { opened << record; });
  ShownWindow shown(forms);
  EXPECT_EQ(find<QLabel>(shown, u(u"client-value-النماذج-0-updatedAt"))->text(), "2024-01-01");
  EXPECT_EQ(find<QLabel>(shown, u(u"client-value-النماذج-0-createdAt"))->text(), "2023-12-01T09:15:00");
  EXPECT_EQ(find<QLabel>(shown, u(u"client-value-النماذج-1-updatedAt"))->text(), "2024-02-02");
  EXPECT_NE(find(shown, u(u"client-copy-النماذج-0-title")), nullptr);
  EXPECT_EQ(forms->findChildren<QLabel*>("client-quiet-notice").size(), 1);  // the third has nothing
  // Dividers stand between entries, so three entries have two.
  EXPECT_EQ(forms->findChildren<QFrame*>("client-related-divider").size(), 2);
  // The third form has nothing to display, yet its id is enough for it to be opened.
  QTest::mouseClick(find<QPushButton>(shown, u(u"client-open-النماذج-2")), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0]["id"], 3);

  // The "document" key holds a map, not a list, and must not keep the tab from showing the entries
  // under "documents".
  auto* documents = new dw::ClientRelatedDetails(J(R"({"document": {"x": 1}, "documents": [{"title": "عقد", "type": "pdf"}]})"),
                                                 u(u"المستندات"), {});
  ShownWindow second(documents);
  EXPECT_EQ(find<QLabel>(second, u(u"client-value-المستندات-0-type"))->text(), "pdf");
  EXPECT_EQ(find(second, u(u"client-open-المستندات-0")), nullptr);
}

}  // namespace client_details_test
