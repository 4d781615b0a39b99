/*
 * Checks the party search at two levels: rankParties as a plain function over a list of rows, and
 * PartyPicker as a live widget that is typed into, clicked and looked up by object name. Rows are
 * handled by pointer, so the tests can tell the very same record from another with an equal id or
 * name. The harness stands in for the owner of the selection: the picker reports a whole new list,
 * and the harness stores it and hands it back to be drawn.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "desktop_workspace/src/case_wizard/party_picker.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "tests/support/widget_driving.h"

using namespace desktop_workspace;

namespace {

// A null id leaves the key out altogether, so the row is idless rather than holding a null. Ids
// may be numbers or strings, as the cases below mix both.
Json party(const char* name, Json id = nullptr) {
  Json row = Json::object();
  if (!id.is_null()) row["id"] = id;
  row["name"] = name;
  return row;
}

QStringList namesOf(const QList<PartyRow>& rows) {
  QStringList names;
  for (const PartyRow& row : rows) names.append(QString::fromStdString((*row)["name"].get<std::string>()));
  return names;
}

struct RankCase {
  // Ends up in the test name, so it must be unique and made of letters, digits and underscores.
  const char* label;
  // The order matters: rows equal in rank and id are expected in the order given here.
  std::vector<Json> options;
  QString query;
  QStringList expected;
};

class PartyRanking : public ::testing::TestWithParam<RankCase> {};

TEST_P(PartyRanking, OrdersByRankThenNewestId) {
  QList<Json> rows(GetParam().options.begin(), GetParam().options.end());
  const auto ranking = rankParties(sharedParties(rows), {}, GetParam().query);
  EXPECT_EQ(namesOf(ranking.shown), GetParam().expected);
  EXPECT_EQ(ranking.others, 0);
}

// Rank comes before id: for the first query, id 5 matches exactly, 9 starts with it and 12 only
// contains it, so 12 comes last despite being the highest. Among equal ranks the higher number
// wins, 12 before 7. An id of 20 digits counts as 0, so it falls behind id 1, ties with the row
// that has no id and stays ahead of it by load order. Names match letter for letter: a different
// form of alef is a different name. A query of blanks is an empty one and yields no rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartyRanking,
    ::testing::Values(
        RankCase{"exact_prefix_contains",
                 {party("النور للتجارة", 9), party("شركة النور", 12), party("النور", 5)},
                 QStringLiteral("النور"),
                 {QStringLiteral("النور"), QStringLiteral("النور للتجارة"), QStringLiteral("شركة النور")}},
        RankCase{"blanks_around_the_query",
                 {party("النور للتجارة", 9), party("شركة النور", 12), party("النور", 5)},
                 QStringLiteral("  النور \t"),
                 {QStringLiteral("النور"), QStringLiteral("النور للتجارة"), QStringLiteral("شركة النور")}},
        RankCase{"higher_id_first", {party("أحمد علي", 7), party("أحمد حسن", 12)}, QStringLiteral("أحمد"),
                 {QStringLiteral("أحمد حسن"), QStringLiteral("أحمد علي")}},
        RankCase{"digits_of_an_id_with_letters", {party("سعد", "c-3"), party("سعدية", "a10"), party("سعدون", "x")},
                 QStringLiteral("سعد"), {QStringLiteral("سعد"), QStringLiteral("سعدية"), QStringLiteral("سعدون")}},
        RankCase{"a_20_digit_id_counts_0",
                 {party("منى أ", "99999999999999999999"), party("منى ب", 1), party("منى ج")},
                 QStringLiteral("منى"), {QStringLiteral("منى ب"), QStringLiteral("منى أ"), QStringLiteral("منى ج")}},
        RankCase{"no_case_or_letter_folding", {party("Ali", 1), party("أحمد", 2), party("احمد", 3)},
                 QStringLiteral("احمد"), {QStringLiteral("احمد")}},
        RankCase{"empty_query_offers_nothing", {party("النور", 1)}, QStringLiteral("   "), {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PartyRankingRules, ChosenIdsAreLeftOutButIdlessOptionsStay) {
  // The number 4 and the string "4" are one id, so choosing the first row hides the second as
  // well. The third is also chosen, yet still offered, because it has no id to be recognised by.
  const auto options = sharedParties({party("هدى", 4), party("هدى ب", "4"), party("هدى ج")});
  const QList<PartyRow> chosen{options[0], options[2]};
  EXPECT_EQ(namesOf(rankParties(options, chosen, QStringLiteral("هدى")).shown), QStringList{QStringLiteral("هدى ج")});
}

TEST(PartyRankingRules, ShowsEightAndCountsTheOthers) {
  QList<Json> rows;
  // Nine equal names tie in rank, so the ids decide: 9 down to 2 are shown and id 1 is the one
  // counted in others.
  for (int i = 1; i <= 9; ++i) rows.append(party("عمر", i));
  const auto nine = rankParties(sharedParties(rows), {}, QStringLiteral("عمر"));
  EXPECT_EQ(nine.shown.size(), 8);
  EXPECT_EQ(nine.others, 1);
  EXPECT_EQ(partyNumericId(*nine.shown.front()), 9);
  // Drops id 9, leaving exactly the limit of eight, where the count must fall back to 0.
  rows.removeLast();
  const auto eight = rankParties(sharedParties(rows), {}, QStringLiteral("عمر"));
  EXPECT_EQ(eight.shown.size(), 8);
  EXPECT_EQ(eight.others, 0);
}

// A picker driven as the wizard drives it: onChanged's list is drawn again.
struct PickerHarness {
  explicit PickerHarness(QFuture<QList<Json>> options, bool roles = false, bool fees = false,
                         std::optional<QString> fixedId = std::nullopt, QList<PartyRow> selected = {}) {
    PartyPickerConfig config;
    config.title = QStringLiteral("الموكلون");
    config.label = QStringLiteral("إضافة موكل");
    config.fixedId = fixedId;
    config.selected = selected;
    chosen = selected;
    // Uses picker, which is still null while the config is built, so this may run only after the
    // constructor below has assigned it.
    config.onChanged = [this](QList<PartyRow> next) {
      chosen = next;
      ++changes;
      picker->setSelected(next);
    };
    if (roles)
      config.roleFor = [this](const PartyRow& row) {
        // The parameter roles hides the member of the same name, hence this->. The key is the
        // record's address, so a record chosen twice gets one controller, made on the first
        // request and handed out as a borrowed pointer.
        auto& controller = this->roles[row.get()];
        if (!controller) controller = std::make_unique<TextController>();
        return controller.get();
      };
    if (fees)
      config.feeFor = [this](const PartyRow& row) {
        auto& controller = this->fees[row.get()];
        if (!controller) controller = std::make_unique<TextController>();
        return controller.get();
      };
    picker = new PartyPicker(std::move(config), std::move(options));
    picker->resize(700, 600);
    picker->show();
  }
  // The picker has no parent to delete it. Deleting it here, before the members go, keeps the
  // controllers alive for as long as its fields may use them.
  ~PickerHarness() { delete picker; }

  template <typename T = QWidget>
  T* find(const QString& name) const {
    // Null when no child has both this name and the type T; the tests rely on that to show that a
    // widget is absent.
    return picker->findChild<T*>(QStringLiteral("party-picker-") + name);
  }

  PartyPicker* picker = nullptr;
  QList<PartyRow> chosen;
  int changes = 0;
  std::map<const Json*, std::unique_ptr<TextController>> roles;
  std::map<const Json*, std::unique_ptr<TextController>> fees;
};

TEST(PartyPickerView, ChoosingClearsTheSearchAndReportsTheWholeList) {
  // The exact match takes result-0 although its id is lower, so result-1 below is the row with id
  // 12.
  PickerHarness h(QtFuture::makeReadyFuture(QList<Json>{party("النور", 5), party("شركة النور", 12)}));
  EXPECT_TRUE(h.find("results")->isHidden());
  corvel::testing::typeText(h.find<QLineEdit>("search"), QStringLiteral("النور"));
  ASSERT_NE(h.find<QPushButton>("result-1"), nullptr);
  EXPECT_EQ(h.find<QPushButton>("result-0")->text(), QStringLiteral("النور"));
  QTest::mouseClick(h.find<QPushButton>("result-1"), Qt::LeftButton);
  EXPECT_EQ(h.find<QLineEdit>("search")->text(), QString());
  EXPECT_TRUE(h.find("results")->isHidden());
  EXPECT_EQ(namesOf(h.chosen), QStringList{QStringLiteral("شركة النور")});
  EXPECT_EQ(h.chosen[0], h.picker->options()[1]);  // the very row of the options load
  EXPECT_EQ(h.find<QLabel>("count")->text(), QStringLiteral("1"));
  // Its id is taken now: only the other one is offered.
  corvel::testing::typeText(h.find<QLineEdit>("search"), QStringLiteral("النور"));
  EXPECT_EQ(h.find<QPushButton>("result-0")->text(), QStringLiteral("النور"));
  EXPECT_EQ(h.find<QPushButton>("result-1"), nullptr);
}

TEST(PartyPickerView, NineMatchesShowEightAndTheCountLine) {
  QList<Json> rows;
  for (int i = 1; i <= 9; ++i) rows.append(party("عمر", i));
  PickerHarness h(QtFuture::makeReadyFuture(rows));
  corvel::testing::typeText(h.find<QLineEdit>("search"), QStringLiteral("عمر"));
  EXPECT_NE(h.find("result-7"), nullptr);
  EXPECT_EQ(h.find("result-8"), nullptr);
  ASSERT_NE(h.find<QLabel>("more"), nullptr);
  EXPECT_EQ(h.find<QLabel>("more")->text(), QStringLiteral("1 نتيجة أخرى — كمّل كتابة الاسم لتضييق البحث"));
}

TEST(PartyPickerView, FixedPartyKeepsItsChipAndEqualIdsGoByThePressedChip) {
  // The fixed id is the string "3" while the row holds the number 3; they must match for the chip
  // to lose its remove button. The other two share id 5, so removal by id could not tell them
  // apart.
  const auto rows = sharedParties({party("موكل ثابت", 3), party("خصم", 5), party("خصم آخر", 5)});
  PickerHarness h(QtFuture::makeReadyFuture(QList<Json>{}), false, false, QStringLiteral("3"), rows);
  EXPECT_EQ(h.find("remove-0"), nullptr);
  ASSERT_NE(h.find("remove-2"), nullptr);
  QTest::mouseClick(h.find<QToolButton>("remove-2"), Qt::LeftButton);
  ASSERT_EQ(h.chosen.size(), 2);
  // Compares the pointer, not the name: the unpressed row with id 5 is the one left.
  EXPECT_EQ(h.chosen[1], rows[1]);
  // findChild also sees widgets still waiting on deleteLater, so the old chip must be out of reach
  // once the click returns.
  EXPECT_EQ(h.find("remove-2"), nullptr);
}

TEST(PartyPickerView, IdlessOptionChosenTwiceLosesOnlyThePressedChip) {
  PickerHarness h(QtFuture::makeReadyFuture(QList<Json>{party("بلا رقم")}), true);
  for (int i = 0; i < 2; ++i) {
    // Typed afresh each round, since choosing a result clears the search.
    corvel::testing::typeText(h.find<QLineEdit>("search"), QStringLiteral("بلا"));
    QTest::mouseClick(h.find<QPushButton>("result-0"), Qt::LeftButton);
  }
  ASSERT_EQ(h.chosen.size(), 2);
  // Both entries are the same pointer, so only the chip's position can tell which one to remove.
  EXPECT_EQ(h.chosen[0], h.chosen[1]);
  corvel::testing::typeText(h.find<QLineEdit>("role-1"), QStringLiteral("مدعي"));
  // The same record shares its role: both lines read the one controller.
  EXPECT_EQ(h.find<QLineEdit>("role-0")->text(), QStringLiteral("مدعي"));
  QTest::mouseClick(h.find<QToolButton>("remove-0"), Qt::LeftButton);
  EXPECT_EQ(h.chosen.size(), 1);
  // The remaining line moves up to index 0 and keeps its text, which lives in the harness's
  // controller and not in the field.
  EXPECT_EQ(h.find<QLineEdit>("role-0")->text(), QStringLiteral("مدعي"));
}

TEST(PartyPickerView, RoleAndFeeFieldsOnlyWithTheirCallbacks) {
  const auto rows = sharedParties({party("هدى", 1)});
  for (auto [roles, fees] : {std::pair{false, false}, {true, false}, {true, true}}) {
    PickerHarness h(QtFuture::makeReadyFuture(QList<Json>{}), roles, fees, std::nullopt, rows);
    EXPECT_EQ(h.find("role-0") != nullptr, roles);
    EXPECT_EQ(h.find("fee-0") != nullptr, fees);
    // Without the callback there is no fee-0 to type into.
    if (!fees) continue;
    corvel::testing::typeText(h.find<QLineEdit>("fee-0"), QStringLiteral("1500"));
    EXPECT_EQ(h.fees[rows[0].get()]->text(), QStringLiteral("1500"));
  }
}

TEST(PartyPickerView, HintsFollowTheLoadState) {
  {
    // Started but unanswered, which holds the picker in its loading state until addResult and
    // finish below.
    QPromise<QList<Json>> pending;
    pending.start();
    PickerHarness h(pending.future());
    auto* search = h.find<QLineEdit>("search");
    EXPECT_EQ(search->placeholderText(), QStringLiteral("جارٍ تحميل القائمة..."));
    EXPECT_FALSE(search->isEnabled());
    pending.addResult(QList<Json>{party("هدى", 1)});
    pending.finish();
    // The picker learns of the result through the event loop, so the new hint shows only after
    // this.
    QCoreApplication::processEvents();
    EXPECT_EQ(search->placeholderText(), QStringLiteral("اكتب الاسم واختر من القائمة"));
    EXPECT_TRUE(search->isEnabled());
  }
  struct EmptyCase {
    bool fails;
    bool roles;
    QString hint;
  };
  // A failed load and an empty list both end in LoadState::empty with the search disabled; the
  // hint differs. The cases also differ in whether roles are on.
  for (const EmptyCase& c : {EmptyCase{true, false, QStringLiteral("لا تتوفر بيانات في هذه المعاينة")},
                             EmptyCase{false, true, QStringLiteral("لا توجد سجلات — أضفها أولاً")}}) {
    QPromise<QList<Json>> promise;
    promise.start();
    PickerHarness h(promise.future(), c.roles);
    if (c.fails) promise.setException(std::make_exception_ptr(std::runtime_error("offline")));
    else promise.addResult(QList<Json>{});
    promise.finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.picker->loadState(), PartyPicker::LoadState::empty);
    EXPECT_EQ(h.find<QLineEdit>("search")->placeholderText(), c.hint);
    EXPECT_FALSE(h.find<QLineEdit>("search")->isEnabled());
  }
}

TEST(PartyPickerView, AnAnswerAfterThePickerIsGoneIsDropped) {
  QPromise<QList<Json>> promise;
  promise.start();
  // Held by pointer so that it can be destroyed while the load is still pending.
  auto gone = std::make_unique<PickerHarness>(promise.future());
  PickerHarness alive(promise.future());
  gone.reset();
  promise.addResult(QList<Json>{party("هدى", 1)});
  promise.finish();
  QCoreApplication::processEvents();
  // The surviving picker shares the promise, so its ready state proves the answer was delivered
  // after the other one was destroyed.
  EXPECT_EQ(alive.picker->loadState(), PartyPicker::LoadState::ready);
  EXPECT_EQ(alive.picker->options().size(), 1);
}

}  // namespace
