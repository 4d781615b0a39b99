// The case delete and add-party dialogs, offscreen, driven like a user.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "corvel/features/cases/presentation/widgets/add_case_party_dialog.h"
#include "corvel/features/cases/presentation/widgets/case_delete_dialog.h"
#include "tests/support/async_test.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Polls the top-level widgets until one of type T is visible, since a dialog launched as a
// coroutine need not be on screen yet when the test asks for it. The visibility check also skips a
// dialog that was closed earlier in the same test but not yet destroyed. If several are visible,
// the last one in the loop is returned.
template <typename T>
T* shownDialog() {
  T* found = nullptr;
  waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<T*>(top); dialog && dialog->isVisible()) found = dialog;
    }
    return found != nullptr;
  });
  return found;
}

// findChildren recurses and ignores visibility, so a match proves that a label with this text
// exists below the dialog, not that it is on screen.
QStringList labelTexts(const QWidget* dialog) {
  QStringList texts;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// The values go in by position and share one type, so swapping two of them would still compile and
// only show up as a wrong label.
CaseDegreeModel degree(std::optional<QString> type, std::optional<QString> date, std::optional<QString> year) {
  return CaseDegreeModel{std::move(type), std::move(date), std::move(year)};
}

TEST(CaseDeleteDialogTest, DegreeLabels) {
  struct Row {
    CaseDegreeModel degree;
    QString label;
  };
  // Each row takes another path: an unknown type falls back to درجة, the second and third values
  // together are joined by لسنة, and a lone one follows the dash without that word, as in "استئناف
  // — 2025". A missing type uses the same fallback as an unknown one.
  for (const Row& row : {
           Row{degree(QStringLiteral("شيء آخر"), std::nullopt, std::nullopt), QStringLiteral("درجة")},
           Row{degree(QStringLiteral("أول درجة"), QStringLiteral("1234"), QStringLiteral("2024")),
               QStringLiteral("أول درجة — 1234 لسنة 2024")},
           Row{degree(QStringLiteral("استئناف"), std::nullopt, QStringLiteral("2025")),
               QStringLiteral("استئناف — 2025")},
           Row{degree(std::nullopt, QStringLiteral("77"), std::nullopt), QStringLiteral("درجة — 77")},
       }) {
    EXPECT_EQ(CaseDeleteDialog::degreeLabel(row.degree), row.label);
  }
}

TEST(CaseDeleteDialogTest, OneDegreeAsksOnlyToConfirm) {
  auto outcome = launch(showCaseDeleteDialog(nullptr, QStringLiteral("  نزاع إيجار "), {degree(std::nullopt, {}, {})}));
  auto* dialog = shownDialog<CaseDeleteDialog>();
  // With one degree there is no scope to choose, so both scope buttons must be absent. A merely
  // hidden button would still be found and fail this check.
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("case-delete-single")), nullptr);
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("case-delete-all")), nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("case-delete-title"))->text(), QStringLiteral("نزاع إيجار"));
  EXPECT_TRUE(dialog->findChildren<QLabel*>(QStringLiteral("case-delete-degree")).isEmpty());
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("case-delete-confirm")), Qt::LeftButton);
  waitUntil([&] { return outcome->done; });
  EXPECT_EQ(*outcome->value, CaseDeleteScope::single);
}

TEST(CaseDeleteDialogTest, ADegreeChainOffersBothScopesAndCancelAnswersNothing) {
  const QList<CaseDegreeModel> chain{degree(QStringLiteral("أول درجة"), QStringLiteral("5"), QStringLiteral("2020")),
                                     degree(QStringLiteral("استئناف"), {}, {}), degree(QStringLiteral("نقض"), {}, {})};
  auto all = launch(showCaseDeleteDialog(nullptr, std::nullopt, chain));
  auto* dialog = shownDialog<CaseDeleteDialog>();
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("case-delete-title")), nullptr);  // an empty title shows nothing
  EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("لهذه القضية 3 درجات:")));
  EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("case-delete-degree")).size(), 3);
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("case-delete-confirm")), nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("case-delete-all")), Qt::LeftButton);
  waitUntil([&] { return all->done; });
  EXPECT_EQ(*all->value, CaseDeleteScope::all);

  // The first dialog has already answered, so shownDialog can only settle on this new one.
  auto single = launch(showCaseDeleteDialog(nullptr, QStringLiteral("ق"), chain));
  QTest::mouseClick(shownDialog<CaseDeleteDialog>()->findChild<QPushButton*>(QStringLiteral("case-delete-single")),
                    Qt::LeftButton);
  waitUntil([&] { return single->done; });
  EXPECT_EQ(*single->value, CaseDeleteScope::single);

  auto dismissed = launch(showCaseDeleteDialog(nullptr, QStringLiteral("ق"), chain));
  QTest::keyClick(shownDialog<CaseDeleteDialog>(), Qt::Key_Escape);
  waitUntil([&] { return dismissed->done; });
  // The outer value says the coroutine finished and the inner one is the answer, so a cancel is
  // told apart from both scopes and from a dialog still open.
  EXPECT_EQ(*dismissed->value, std::nullopt);
}

// The list is taken by value because a coroutine keeps such parameters in its own frame. A
// reference to a caller's temporary could dangle before the list is used.
QCoro::Task<QList<Json>> choices(QList<Json> list) { co_return list; }
QCoro::Task<QList<Json>> failingChoices() {
  // The co_return below is not reached, but it makes this function a coroutine. The exception is
  // then stored in the task and rethrown where the task is awaited. Without it the throw would
  // leave the call itself, before the dialog is even created.
  throw std::runtime_error("offline");
  co_return {};
}

TEST(AddCasePartyDialogTest, ListsWhoIsNotOnTheCaseAndFindsNamesInAnyCase) {
  const QList<Json> clients{parse(R"({"id": 1, "name": "Ahmed Samir", "type": "فرد"})"),
                            parse(R"({"id": 2, "name": "شركة النيل", "type": "شركة"})"),
                            parse(R"({"id": 3, "name": "ahmed fathy", "type": "فرد"})")};
  // Keys are built as type-id, so the excluded "شركة-2" removes client 2 and leaves 1 and 3.
  // shownKeys puts "party-option-" in front of them.
  auto outcome = launch(showAddCasePartyDialog(nullptr, true, {QStringLiteral("شركة-2")}, choices(clients), false));
  auto* dialog = shownDialog<AddCasePartyDialog>();
  waitUntil([&] { return !dialog->shownKeys().isEmpty(); });
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("إضافة موكل للقضية"));
  EXPECT_EQ(dialog->shownKeys(), (QStringList{"party-option-فرد-1", "party-option-فرد-3"}));
  auto* add = dialog->findChild<QPushButton*>(QStringLiteral("party-add"));
  EXPECT_FALSE(add->isEnabled());
  EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("party-role"))->isVisibleTo(dialog));

  // The leading space is ignored and so is the case. The F is what separates "ahmed fathy" from
  // "Ahmed Samir".
  QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("party-search")), QStringLiteral(" AHMED F"));
  EXPECT_EQ(dialog->shownKeys(), (QStringList{"party-option-فرد-3"}));
  auto* list = dialog->findChild<QListView*>(QStringLiteral("party-options"));
  // An item view takes mouse events on its viewport, and visualRect is in viewport coordinates.
  // After the filter, row 0 is client 3.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  EXPECT_TRUE(add->isEnabled());
  auto* role = dialog->findChild<QLineEdit*>(QStringLiteral("party-role"));
  EXPECT_TRUE(role->isVisibleTo(dialog));
  // Not the owner: no fees for a client.
  EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("party-fees"))->isVisibleTo(dialog));
  role->insert(QStringLiteral(" مدعي "));
  QTest::mouseClick(add, Qt::LeftButton);
  waitUntil([&] { return outcome->done; });
  ASSERT_TRUE(outcome->value && *outcome->value);
  EXPECT_EQ((**outcome->value).party, clients[2]);
  EXPECT_EQ((**outcome->value).role, QStringLiteral(" مدعي "));  // passed on as typed
  EXPECT_EQ((**outcome->value).fees, QString());
}

TEST(AddCasePartyDialogTest, OpponentsHaveNoTypeInTheirKeysAndNoFees) {
  const QList<Json> opponents{parse(R"({"id": "7", "name": "خالد"})")};
  // An opponent has no type, so its key is an empty type, the dash and the id: "-7". Excluding it
  // empties the list and brings up the message.
  auto outcome = launch(showAddCasePartyDialog(nullptr, false, {QStringLiteral("-7")}, choices(opponents), true));
  auto* dialog = shownDialog<AddCasePartyDialog>();
  waitUntil([&] { return dialog->findChild<QLabel*>(QStringLiteral("party-empty"))->isVisibleTo(dialog); });
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("party-empty"))->text(),
            QStringLiteral("لا يوجد خصوم آخرون للإضافة."));
  EXPECT_TRUE(dialog->shownKeys().isEmpty());
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("party-add"))->isEnabled());
  QTest::keyClick(dialog, Qt::Key_Escape);
  waitUntil([&] { return outcome->done; });
  EXPECT_EQ(*outcome->value, std::nullopt);

  // An owner adding an opponent gets no fee field either.
  AddCasePartyDialog open(false, {}, true);
  // This dialog is not shown, so isVisible would be false for its children. isVisibleTo asks
  // whether they would appear if it were. chooseKey takes the bare key, without the prefix that
  // shownKeys adds.
  open.setOptions(opponents);
  open.chooseKey(QStringLiteral("-7"));
  EXPECT_TRUE(open.findChild<QLineEdit*>(QStringLiteral("party-role"))->isVisibleTo(&open));
  EXPECT_FALSE(open.findChild<QLineEdit*>(QStringLiteral("party-fees"))->isVisibleTo(&open));
  AddCasePartyDialog owner(true, {}, true);
  owner.setOptions({parse(R"({"id": 1, "name": "أ", "type": "فرد"})")});
  owner.chooseKey(QStringLiteral("فرد-1"));
  // The fee field needs both flags: a client list and an owner. The client list without an owner,
  // in the test above, and the opponent list with one both leave it hidden.
  EXPECT_TRUE(owner.findChild<QLineEdit*>(QStringLiteral("party-fees"))->isVisibleTo(&owner));
}

TEST(AddCasePartyDialogTest, AFailedListLeavesNothingToChoose) {
  auto outcome = launch(showAddCasePartyDialog(nullptr, true, {}, failingChoices(), true));
  auto* dialog = shownDialog<AddCasePartyDialog>();
  // The exception from the task ends in a message inside the dialog, which stays open until it is
  // rejected.
  waitUntil([&] { return labelTexts(dialog).contains(QStringLiteral("تعذّر تحميل القائمة")); });
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("party-add"))->isEnabled());
  dialog->reject();
  waitUntil([&] { return outcome->done; });
  EXPECT_EQ(*outcome->value, std::nullopt);
}

}  // namespace
}  // namespace corvel::testing
