/*
 * Covers three parts used around entry forms: the rule that recognises a newly added record, the
 * picker for a client and one of its cases, and the dialog that shows login credentials. The
 * record rule is fed by small coroutines that deliver rows or fail. The picker stands on a page
 * with a form, and its callbacks are recorded, so each key press can be matched with the choice it
 * made or dropped. The credentials tests read the real clipboard and replace the platform services
 * to catch the link that would be opened.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <stdexcept>

#include "corvel/core/utils/platform_services.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/widgets/credentials_dialog.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/core/widgets/select_added_record.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "tests/support/async_test.h"
#include "tests/support/snapshot.h"

using namespace corvel;
using desktop_workspace::transientNoteObjectName;
using corvel::testing::runSync;

namespace {

// --- Selecting the added record.

Json row(const char* type, int id) {
  Json r = Json::object();
  // A null type leaves the field out altogether, which is how the tests get a record without a
  // type.
  if (type) r["record_type"] = type;
  r["id"] = id;
  return r;
}

// Taken by value, so that the coroutine keeps its own rows however late it is resumed.
QCoro::Task<QList<Json>> rowsOf(QList<Json> rows) { co_return rows; }
QCoro::Task<QList<Json>> failingRows() {
  throw std::runtime_error("local read failed");
  // Never reached, but it makes this function a coroutine: the exception is then stored in the
  // task and appears when it is awaited, not at the call.
  co_return {};
}

TEST(SelectAddedRecordTest, KeysJoinTypeAndId) {
  EXPECT_EQ(SelectAddedRecord::key(row("company", 12)), QStringLiteral("company-12"));
  // A missing type leaves the dash in place, so "-12" cannot be taken for "company-12".
  EXPECT_EQ(SelectAddedRecord::key(row(nullptr, 12)), QStringLiteral("-12"));
  Json textId = Json::object();
  textId["id"] = "tmp_1_2";
  EXPECT_EQ(SelectAddedRecord::key(textId), QStringLiteral("-tmp_1_2"));
}

TEST(SelectAddedRecordTest, AfterASaveOnlyNewRowsPass) {
  SelectAddedRecord select;
  int redraws = 0;
  select.setRedraw([&] { ++redraws; });
  // The rows present before the form opens are remembered by key. Both have id 12 and differ only
  // in type, so each needs its own entry.
  runSync(select.beginAdding(rowsOf({row("company", 12), row("individual", 12)})));
  EXPECT_TRUE(select.adding());
  select.finishAdding(true);
  EXPECT_FALSE(select.adding());
  EXPECT_EQ(redraws, 1);
  ASSERT_TRUE(select.selectionTest());
  EXPECT_TRUE(select.selectionTest()(row("company", 13)));
  // Its key is "-12", which is not among "company-12" and "individual-12", so the row counts as
  // new.
  EXPECT_TRUE(select.selectionTest()(row(nullptr, 12)));
  EXPECT_FALSE(select.selectionTest()(row("company", 12)));
  EXPECT_FALSE(select.selectionTest()(row("individual", 12)));

  // A cancelled form keeps the previous test.
  runSync(select.beginAdding(rowsOf({row("company", 13)})));
  // Had the cancelled form replaced the remembered rows, company 13 would now be known and
  // refused. It still passes, so the set from the saved form is in force, and no redraw was asked
  // for.
  select.finishAdding(false);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(select.selectionTest()(row("company", 13)));
}

TEST(SelectAddedRecordTest, FinishWithoutBeginAndFailedReads) {
  SelectAddedRecord select;
  select.finishAdding(true);
  // With no rows remembered there is nothing to compare with, so no test is set even though the
  // form reported a save.
  EXPECT_FALSE(select.selectionTest());

  runSync(select.beginAdding(failingRows()));
  // The failed read does not stop the adding; it counts as no known rows, so even company 12
  // passes as new.
  select.finishAdding(true);
  ASSERT_TRUE(select.selectionTest());
  EXPECT_TRUE(select.selectionTest()(row("company", 12)));
}

// --- Client and case picker.

ClientCaseEntry caseEntry(const char* id, const char* title, const char* number, const char* year) {
  ClientCaseEntry e;
  // The literals hold Arabic text, so they are read as UTF-8.
  e.id = QString::fromUtf8(id);
  e.caseTitle = QString::fromUtf8(title);
  e.caseNamber = QString::fromUtf8(number);
  e.year = QString::fromUtf8(year);
  return e;
}

ClientWithCasesModel client(const QString& id, const QString& name, QList<ClientCaseEntry> cases = {}) {
  ClientWithCasesModel c;
  c.id = id;
  c.name = name;
  c.type = QStringLiteral("فرد");
  c.cases = std::move(cases);
  return c;
}

QList<ClientWithCasesModel> manyClients(int count) {
  QList<ClientWithCasesModel> list;
  // Ids and names count from 1 while list positions count from 0: position 3 holds id 4.
  for (int i = 1; i <= count; ++i) list << client(QString::number(i), QStringLiteral("موكل %1").arg(i));
  return list;
}

TEST(ClientCasePickerTest, SuggestionsFollowTheQueryRule) {
  const auto clients = manyClients(45);
  const QList<int> blank = ClientCasePicker::suggestionsFor(clients, QStringLiteral("   "));
  // A query of spaces counts as empty and gives the start of the list, cut at 30 of the 45
  // clients.
  ASSERT_EQ(blank.size(), 30);
  EXPECT_EQ(blank.first(), 0);
  EXPECT_EQ(blank.last(), 29);
  EXPECT_EQ(ClientCasePicker::suggestionsFor(clients, QStringLiteral("موكل")).size(), 30);
  // The outer spaces are dropped and the rest is matched within the name: client 4 at position 3,
  // then clients 40 to 45 at positions 39 to 44.
  EXPECT_EQ(ClientCasePicker::suggestionsFor(clients, QStringLiteral(" موكل 4 ")),
            (QList<int>{3, 39, 40, 41, 42, 43, 44}));
  QList<ClientWithCasesModel> latin{client("1", QStringLiteral("Ali Hassan")), client("2", QStringLiteral("ali"))};
  // Letter case matters here: "ali" is not found by "Ali".
  EXPECT_EQ(ClientCasePicker::suggestionsFor(latin, QStringLiteral("Ali")), QList<int>{0});
}

TEST(ClientCasePickerTest, CaseLabels) {
  EXPECT_EQ(ClientCasePicker::caseLabel(caseEntry("1", "نزاع إيجار", "512", "2024")),
            QStringLiteral("نزاع إيجار — رقم 512 — لسنة 2024"));
  EXPECT_EQ(ClientCasePicker::caseLabel(caseEntry("1", "نزاع إيجار", "", "")), QStringLiteral("نزاع إيجار"));
  EXPECT_EQ(ClientCasePicker::caseLabel(caseEntry("1", "نزاع إيجار", "", "2024")),
            QStringLiteral("نزاع إيجار — لسنة 2024"));
  // A year of one space is treated as missing, so no empty year part is added.
  EXPECT_EQ(ClientCasePicker::caseLabel(caseEntry("1", "نزاع إيجار", "512", " ")), QStringLiteral("نزاع إيجار — رقم 512"));
}

class PickerPage : public ::testing::Test {
 protected:
  void SetUp() override {
    clients = manyClients(3);
    // Only the second client has cases. Two of them share id 70, to show which one a choice by id
    // reports.
    clients[1].cases = {caseEntry("70", "نزاع إيجار", "512", "2024"), caseEntry("71", "جنحة", "", ""),
                        caseEntry("70", "نسخة بنفس الرقم", "", "")};
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(600, 300);
  }

  // Builds the picker on the page before attaching the form, so that form.validate() in the tests
  // covers the picker's field.
  ClientCasePicker* build(std::optional<ClientWithCasesModel> chosen = std::nullopt,
                          std::optional<QString> caseId = std::nullopt) {
    ClientCasePicker::Config config;
    config.clients = clients;
    config.chosenClient = std::move(chosen);
    config.chosenCaseId = std::move(caseId);
    config.onClientChosen = [this](const std::optional<ClientWithCasesModel>& c) { clientCalls.push_back(c); };
    config.onCaseChosen = [this](const std::optional<ClientCaseEntry>& c) { caseCalls.push_back(c); };
    auto* picker = new ClientCasePicker(config, &page);
    picker->resize(600, picker->sizeHint().height());
    form.attach(&page);
    page.show();
    return picker;
  }

  QList<ClientWithCasesModel> clients;
  QWidget page;
  EntryForm form;
  // Each callback is kept in order; an empty entry means that the choice was dropped.
  std::vector<std::optional<ClientWithCasesModel>> clientCalls;
  std::vector<std::optional<ClientCaseEntry>> caseCalls;
};

TEST_F(PickerPage, ChoosingTypingAwayAndChoosingAgain) {
  ClientCasePicker* picker = build();
  EXPECT_EQ(picker->searchField()->objectName(), QStringLiteral("client-picker-"));
  EXPECT_EQ(picker->searchField()->placeholderText(), QStringLiteral("ابحث بالاسم"));
  EXPECT_EQ(picker->caseField(), nullptr);
  // Nothing is chosen yet, so validation fails and puts its message on the picker's own field.
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(picker->findChild<DecoratedField*>()->errorText(), QStringLiteral("اختر الموكل من القائمة"));

  // Focus on the empty field offers the start of the list.
  picker->searchField()->setFocus();
  QCoreApplication::processEvents();
  // The completion model holds the rows on offer now, here all three clients because the field is
  // empty.
  EXPECT_EQ(picker->completer()->completionModel()->rowCount(), 3);

  QTest::keyClicks(picker->searchField(), QStringLiteral("2"));
  ASSERT_EQ(picker->completer()->completionModel()->rowCount(), 1);
  QAbstractItemView* popup = picker->completer()->popup();
  ASSERT_TRUE(popup->isVisible());
  // The keys go to the popup: Down marks its only row and Return accepts it.
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  ASSERT_EQ(clientCalls.size(), 1u);
  ASSERT_TRUE(clientCalls[0].has_value());
  EXPECT_EQ(clientCalls[0]->id, QStringLiteral("2"));
  EXPECT_EQ(picker->searchField()->text(), QStringLiteral("موكل 2"));
  EXPECT_EQ(picker->searchField()->objectName(), QStringLiteral("client-picker-2"));
  EXPECT_TRUE(form.validate());

  QComboBox* cases = picker->caseField();
  ASSERT_NE(cases, nullptr);
  EXPECT_EQ(cases->objectName(), QStringLiteral("case-picker-2"));
  // The "no case" row comes first, followed by the three cases, so row 3 stands for cases[2]. That
  // entry has id 70, and looking up the id gives cases[0].
  ASSERT_EQ(cases->count(), 4);
  EXPECT_EQ(cases->itemText(0), QStringLiteral("بدون قضية"));
  EXPECT_EQ(cases->itemText(2), QStringLiteral("جنحة"));
  EXPECT_EQ(cases->currentIndex(), 0);
  emit cases->activated(3);  // the second case with id 70: the first with that id is passed on
  ASSERT_EQ(caseCalls.size(), 1u);
  EXPECT_EQ(caseCalls[0]->caseTitle, QStringLiteral("نزاع إيجار"));
  emit cases->activated(0);
  EXPECT_FALSE(caseCalls.back().has_value());
  picker->resize(600, picker->sizeHint().height());
  corvel::testing::saveSnapshot(&page, QStringLiteral("client_case_picker"));

  // The text "موكل 2" loses its last character and no longer names the chosen client. The choice
  // is dropped, reported once as empty, and the case field goes with it.
  QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
  ASSERT_EQ(clientCalls.size(), 2u);
  EXPECT_FALSE(clientCalls[1].has_value());
  EXPECT_EQ(picker->caseField(), nullptr);
  // Searching the whole page shows that the old box was removed, not merely forgotten by the
  // picker.
  EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("case-picker-2")), nullptr);
  EXPECT_EQ(picker->searchField()->objectName(), QStringLiteral("client-picker-"));
  EXPECT_FALSE(form.validate());
  QTest::keyClicks(picker->searchField(), QStringLiteral("x"));
  EXPECT_EQ(clientCalls.size(), 2u);  // nothing more to drop
}

TEST_F(PickerPage, ChosenCaseAndClientsWithoutCases) {
  ClientCasePicker* picker = build(clients[1], QStringLiteral("71"));
  ASSERT_NE(picker->caseField(), nullptr);
  EXPECT_EQ(picker->caseField()->currentText(), QStringLiteral("جنحة"));
  EXPECT_EQ(picker->searchField()->text(), QStringLiteral("موكل 2"));
  // The caption's place is mapped to the page, since it is a position inside the picker otherwise.
  const QRect label = QRect(picker->findChild<DecoratedField*>()->caption()->mapTo(&page, QPoint()),
                            picker->findChild<DecoratedField*>()->caption()->size());
  EXPECT_GT(label.right(), page.width() / 2);  // captions start at the right

  picker->setChosen(clients[1], QStringLiteral("99"));
  // An id that none of the client's cases has falls back to the "no case" row; the client stays
  // chosen.
  EXPECT_EQ(picker->caseField()->currentText(), QStringLiteral("بدون قضية"));
  picker->setChosen(clients[0], std::nullopt);
  // A client without cases gets no case field at all, not an empty one.
  EXPECT_EQ(picker->caseField(), nullptr);

  ClientCasePicker::Config loading;
  loading.loading = true;
  loading.enabled = false;
  ClientCasePicker waiting(loading);
  EXPECT_EQ(waiting.searchField()->placeholderText(), QStringLiteral("جارٍ تحميل الموكلين..."));
  EXPECT_FALSE(waiting.searchField()->isEnabled());
}

// --- Credentials dialog.

class RecordingPlatform : public PlatformServices {
 public:
  // Records the link and reports success, so the test opens no other program.
  bool openUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  void setClipboardText(const QString& text) override { copied << text; }
  bool shareText(const QString&) override { return false; }
  QList<QUrl> opened;
  QStringList copied;
};

TEST(CredentialsDialogTest, CopiesMarkThePasswordSecret) {
  CredentialsDialog dialog(QStringLiteral("office.clerk"), QStringLiteral("S3cret&x"), QStringLiteral("حساب الموظف"));
  dialog.show();
  EXPECT_EQ(dialog.width(), 420);
  QClipboard* clipboard = QGuiApplication::clipboard();

  // Right to left: the value stands at the start, its copy button at the end.
  auto* copyUser = dialog.findChild<QToolButton*>(QStringLiteral("credentials-copy-username"));
  auto* shownUser = dialog.findChild<QLabel*>(QStringLiteral("credentials-value-username"));
  EXPECT_LT(copyUser->mapTo(&dialog, QPoint()).x(), shownUser->mapTo(&dialog, QPoint()).x());
  QTest::mouseClick(copyUser, Qt::LeftButton);
  EXPECT_EQ(clipboard->text(), QStringLiteral("office.clerk"));
  // The user name is copied as plain text. Only the password carries the hint that clipboard
  // managers on KDE read to keep an entry out of their history.
  EXPECT_FALSE(clipboard->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
  auto* note = dialog.findChild<QLabel*>(QString::fromLatin1(transientNoteObjectName));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("تم نسخ اسم المستخدم"));

  QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("credentials-copy-password")), Qt::LeftButton);
  EXPECT_EQ(clipboard->text(), QStringLiteral("S3cret&x"));
  EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
  QStringList notes;
  // The note about the user name may still be present, so all notes are searched for the new one.
  for (auto* n : dialog.findChildren<QLabel*>(QString::fromLatin1(transientNoteObjectName))) notes << n->text();
  EXPECT_TRUE(notes.contains(QStringLiteral("تم نسخ كلمة المرور")));
  corvel::testing::saveSnapshot(&dialog, QStringLiteral("credentials_dialog"));
}

TEST(CredentialsDialogTest, ShareHandsTheTextToWhatsAppAndStaysOpen) {
  auto platform = std::make_shared<RecordingPlatform>();
  // The earlier services are kept and put back at the end, because the setting is shared with the
  // tests that run later.
  auto previous = setPlatformServices(platform);
  CredentialsDialog dialog(QStringLiteral("office.clerk"), QStringLiteral("S3cret&x"), QStringLiteral("حساب الموظف"));
  dialog.show();
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("credentials-share-whatsapp")), Qt::LeftButton);
  // The link is not expected at the moment of the click, so the test waits until one is recorded.
  corvel::testing::waitUntil([&] { return !platform->opened.isEmpty(); });
  const QUrlQuery query(platform->opened.first());
  EXPECT_EQ(platform->opened.first().scheme(), QStringLiteral("whatsapp"));
  // The "&" in the password has to be encoded in the link; left bare it would end the text
  // parameter after "S3cret".
  EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            QStringLiteral("بيانات الدخول:\nاسم المستخدم: office.clerk\nكلمة المرور: S3cret&x"));
  EXPECT_TRUE(dialog.isVisible());

  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("credentials-done")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  setPlatformServices(previous);
}

// Sets the flag only once the awaited dialog call has returned. The host and the flag must outlive
// the coroutine, which holds plain pointers to both.
QCoro::Task<void> showThenMark(QWidget* host, bool* done) {
  co_await credentials_dialog::showCredentialsDialog(host, QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("t"));
  *done = true;
}

TEST(CredentialsDialogTest, ShowCompletesWhenClosed) {
  QWidget host;
  host.show();
  bool done = false;
  // The coroutine runs at once up to its first suspension, so the dialog already exists when the
  // next line looks for it.
  auto task = showThenMark(&host, &done);
  auto* dialog = host.findChild<CredentialsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(done);
  // Rejecting closes the dialog too; the waiting coroutine must be resumed by this as by any other
  // way of closing.
  dialog->reject();
  corvel::testing::waitUntil([&] { return done; });
}

}  // namespace
