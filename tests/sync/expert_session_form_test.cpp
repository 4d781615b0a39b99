// The expert session form: what it opens with, the checks that stop it before anything is sent,
// the client and case it takes from the picker, and what it hands on when it saves.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "corvel/app/di/injection.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/cases/presentation/case_related_actions.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/presentation/pages/expert_session_form_page.h"
#include "corvel/core/models/user_model.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "tests/support/widget_driving.h"
#include "tests/sync/sync_fixture.h"

// Its own namespace: the unity build joins this file with others that have helpers of the same
// names.
namespace corvel::testing::expert_form_test {
namespace {

namespace dw = desktop_workspace;

// Operates the expert session form as a user would, typing into fields and pressing its buttons,
// then checks the errors shown, the form's state and the requests the local server received. A new
// form first loads the clients and takes client and case from the picker; an edit starts from a
// stored session and needs neither. A save runs through the local checks, then the server's
// answer, and success or leaving is reported through the callback given to the form. Loading and
// sending finish later on the event loop, so the tests wait for a state before reading it, whereas
// errors of the local field checks can be read at once.
Json parsed(const char* text) { return json::parse(std::string_view(text)).value(); }

// Builds session 14 and lays the given changes over it before it is read. A change replaces the
// whole value of its key, null included, so {"case_title": null} tests a missing title while the
// number "55" stays.
ExpertSession stored(const char* changes = "{}") {
  Json row = parsed(R"({"id": 14, "title": "معاينة", "date": "2026-12-20", "time": "10:00", "Mission": "معاينة العين",
      "Requirements": "عقد الإيجار", "case_id": 4, "case_title": "إيجار", "case_number": "55", "expert_name": "م. سامي"})");
  const Json overlay = parsed(changes);
  for (const auto& [key, value] : overlay.items()) row[key] = value;
  return ExpertSession::fromJson(row);
}

class ExpertSessionFormTest : public SyncTest {
 protected:
  // Prepares success for both save paths, so a test that wants a refusal must install its own
  // handler.
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    const Json owner{{"id", 17}, {"name", "أحمد"}, {"email", "o@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                     {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("sync-token"), false));
    // A list left in storage could fill the picker without a request, and the answer registered
    // below would go untested.
    LocalClientsWithCasesStorage::clearClientsWithCases();
    server_.onJson("POST", "/api/add/expertSessions", 200, parsed(R"({"success": true})"));
    server_.onJson("POST", "/api/update/expertSessions", 200, parsed(R"({"success": true})"));
    // The two clients differ on purpose: 7 has one case to choose and 8 has none, which allows a
    // test to end up with a client but no case.
    server_.onJson("GET", "/api/allClientsWithCases", 200,
                   parsed(R"({"data": [{"id": 7, "name": "سارة", "type": "فرد", "cases": [{"id": 4, "case_title": "إيجار"}]},
                                       {"id": 8, "name": "شركة النور", "type": "شركة", "cases": []}]})"));
  }

  // The name belongs to the wrapper around the input, so the edit is looked up inside it. The
  // bracketed texts tell a missing wrapper from one without an edit, and neither can pass for an
  // empty field.
  static QString fieldText(QWidget* form, const char* name) {
    QWidget* field = form->findChild<QWidget*>(QString::fromLatin1(name));
    if (!field) return QStringLiteral("<none>");
    if (auto* edit = field->findChild<QLineEdit*>()) return edit->text();
    if (auto* edit = field->findChild<QPlainTextEdit*>()) return edit->toPlainText();
    return QStringLiteral("<no edit>");
  }
  // Here the named widget itself must be the decorated field; another widget type under that name
  // gives the marker.
  static QString errorOf(QWidget* form, const char* name) {
    auto* field = form->findChild<dw::DecoratedField*>(QString::fromLatin1(name));
    return field ? field->errorText() : QStringLiteral("<none>");
  }
  // The button must exist, as the pointer is used unchecked. A click on a disabled button does
  // nothing in Qt, so the button's state counts as it does for a user.
  static void save(QWidget* form) { form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click(); }
  // Collects labels at any depth and regardless of visibility, so a match proves that the text
  // exists in the form, not that it can be seen.
  static QStringList labels(QWidget* form) {
    QStringList texts;
    for (QLabel* label : form->findChildren<QLabel*>()) texts << label->text();
    return texts;
  }
  // The picker on screen: the ones of earlier builds are only waiting to be deleted.
  static ClientCasePicker* picker(QWidget* form) {
    // With no receiver named, this carries out the pending deletions for the whole thread. A
    // picker pointer kept from before may dangle afterwards and must be fetched again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form->findChild<ClientCasePicker*>();
  }
  // Follows the keyboard route: typing opens the completer's popup, Down moves to the first match
  // and Return takes it. Part of a name is enough, as "شركة" selects "شركة النور".
  static void chooseClient(ClientCasePicker* picker, const QString& name) {
    picker->searchField()->setFocus();
    typeText(picker->searchField(), name);
    QTest::keyClick(picker->completer()->popup(), Qt::Key_Down);
    QTest::keyClick(picker->completer()->popup(), Qt::Key_Return);
  }
  // Leaves out the title, which a new form already fills in, and the client and case, which come
  // from the picker. The blanks around the mission are there to show that it is trimmed when sent.
  void fillRequired(ExpertSessionFormPage& form) {
    form.input(ExpertSessionFormPage::date)->setText(QStringLiteral("2026-12-20"));
    form.input(ExpertSessionFormPage::time)->setText(QStringLiteral("10:00"));
    form.input(ExpertSessionFormPage::mission)->setText(QStringLiteral(" معاينة "));
    form.input(ExpertSessionFormPage::requirements)->setText(QStringLiteral("العقد"));
  }

  // Gives the latest body sent to the path, or an empty value if there was none, so a missing
  // request shows up as a failed comparison.
  Json sentTo(const char* path) {
    const auto sent = server_.requestsTo(QString::fromLatin1(path));
    return sent.empty() ? Json() : sent.back().json();
  }
};

TEST_F(ExpertSessionFormTest, ANewFormOffersTheClientsAndStopsWithoutAClientOrItsRequiredFields) {
  ExpertSessionFormPage form(std::nullopt, [](bool) {});
  form.resize(1100, 900);
  form.show();
  EXPECT_TRUE(form.loading());
  waitUntil([&] { return !form.loading(); });
  EXPECT_EQ(fieldText(&form, "expert-title"), QStringLiteral("إحالة للخبراء"));
  // Qt treats a null and an empty string as equal, so this accepts either, but the marker for a
  // missing field still fails.
  for (const char* empty : {"expert-mission", "expert-requirements", "expert-name", "expert-outgoing-number", "expert-notes"})
    EXPECT_EQ(fieldText(&form, empty), QString()) << empty;
  EXPECT_TRUE(labels(&form).contains(QStringLiteral("جلسة أمام الخبير لقضية من قضايا المكتب.")));
  EXPECT_TRUE(labels(&form).contains(QStringLiteral("الحقول المعلَّمة بنجمة مطلوبة.")));

  // The form opens with a title, so it has to be blanked for its check to fire. Two spaces also
  // show that blanks do not count as a title.
  form.input(ExpertSessionFormPage::title)->setText(QStringLiteral("  "));
  save(&form);
  // The client error sits on a field inside the picker, so it is found through the picker and not
  // by one of the form's field names.
  EXPECT_EQ(picker(&form)->findChild<dw::DecoratedField*>()->errorText(),
            QStringLiteral("اختر الموكل من القائمة"));
  EXPECT_EQ(errorOf(&form, "expert-title"), QStringLiteral("يرجى إدخال عنوان الجلسة"));
  EXPECT_EQ(errorOf(&form, "expert-mission"), QStringLiteral("يرجى إدخال المهمة"));
  EXPECT_EQ(errorOf(&form, "expert-requirements"), QStringLiteral("يرجى إدخال المتطلبات"));
  EXPECT_EQ(errorOf(&form, "expert-date"), QStringLiteral("التاريخ مطلوب"));
  // Read right after the click without waiting: the checks stopped the save before it entered the
  // sending state.
  EXPECT_FALSE(form.saving());
  EXPECT_TRUE(server_.requestsTo("/api/add/expertSessions").empty());
}

TEST_F(ExpertSessionFormTest, TheChosenCaseGoesWithTheValuesAndAnotherClientClearsIt) {
  // Tells three outcomes apart: empty while the form has not reported, true after a save and false
  // after leaving without one.
  std::optional<bool> done;
  ExpertSessionFormPage form(std::nullopt, [&done](bool saved) { done = saved; });
  form.resize(1100, 900);
  form.show();
  waitUntil([&] { return !form.loading(); });
  auto* shown = picker(&form);
  chooseClient(shown, QStringLiteral("سارة"));
  ASSERT_NE(shown->caseField(), nullptr);
  // Stands in for the user's choice by emitting the signal itself. The client has a single case,
  // and row 1 is the one that yields its id 4.
  emit shown->caseField()->activated(1);
  EXPECT_EQ(form.chosenCaseId(), QStringLiteral("4"));
  shown->searchField()->selectAll();
  QTest::keyClick(shown->searchField(), Qt::Key_Backspace);
  // Emptying the search text must drop the client at once; otherwise a save could use one that is
  // no longer shown.
  EXPECT_FALSE(form.chosenClient());
  chooseClient(shown, QStringLiteral("شركة"));
  ASSERT_TRUE(form.chosenClient());
  EXPECT_EQ(form.chosenClient()->name, QStringLiteral("شركة النور"));
  // The new client has no cases, so a remaining "4" would be a case of the previous client and
  // would be saved under the wrong one.
  EXPECT_FALSE(form.chosenCaseId());

  fillRequired(form);
  save(&form);
  // The missing case is reported as an error of the whole form, not on a field, so the wait is for
  // that error.
  waitUntil([&] { return form.error().has_value(); });
  EXPECT_EQ(form.error(), QStringLiteral("اختر القضية"));
  EXPECT_TRUE(server_.requestsTo("/api/add/expertSessions").empty());

  // The refused save may have made the form build itself again, so the earlier pointer is replaced
  // before it is used.
  shown = picker(&form);
  shown->searchField()->selectAll();
  QTest::keyClick(shown->searchField(), Qt::Key_Backspace);
  chooseClient(shown, QStringLiteral("سارة"));
  emit shown->caseField()->activated(1);
  save(&form);
  // Also ends when sending stops without a report, so a failed save reaches the assertion below,
  // which prints the form's error, instead of running out the wait.
  waitUntil([&] { return done.has_value() || !form.saving(); });
  ASSERT_EQ(done, true) << qPrintable(form.error().value_or(QString()));
  // Optional fields go out as empty strings and are not left off, the mission arrives trimmed, and
  // the case id is text although the client list held the number 4.
  EXPECT_EQ(sentTo("/api/add/expertSessions"),
            parsed(R"({"title": "إحالة للخبراء", "date": "2026-12-20", "time": "10:00", "Mission": "معاينة",
                       "Requirements": "العقد", "notes": "", "outgoing_number": "", "outgoing_date": "", "incoming_number": "",
                       "incoming_date": "", "expert_name": "", "expert_place": "", "expert_work_days": "", "case_id": "4"})"));
}

TEST_F(ExpertSessionFormTest, AnEditShowsTheSessionAndRefusesAnIdTheServerCannotHaveGiven) {
  ExpertSessionFormPage form(stored(), [](bool) {});
  form.resize(1100, 900);
  form.show();
  // An edit has nothing to fetch: its case is fixed, so there is no picker and the case is shown
  // as a line made of title and number.
  EXPECT_FALSE(form.loading());
  EXPECT_EQ(picker(&form), nullptr);
  EXPECT_EQ(fieldText(&form, "expert-mission"), QStringLiteral("معاينة العين"));
  EXPECT_EQ(fieldText(&form, "expert-name"), QStringLiteral("م. سامي"));
  EXPECT_TRUE(labels(&form).contains(QStringLiteral("إيجار \u2022 55")));
  EXPECT_TRUE(server_.requestsTo("/api/allClientsWithCases").empty());

  // A part that is null or blank is dropped together with the bullet between them: number alone
  // gives "55", and neither gives an empty line.
  EXPECT_EQ(ExpertSessionFormPage::subtitleOf(stored(R"({"case_title": null})")), QStringLiteral("55"));
  EXPECT_EQ(ExpertSessionFormPage::subtitleOf(stored(R"({"case_title": " ", "case_number": null})")), QString());

  // A temporary id, an empty one and one that merely begins with a digit. "7/x" shows that the
  // whole text must be a valid id, not just its start.
  for (const char* id : {R"({"id": "tmp_1_2"})", R"({"id": ""})", R"({"id": "7/x"})"}) {
    ExpertSessionFormPage unsent(stored(id), [](bool) {});
    unsent.show();
    save(&unsent);
    EXPECT_EQ(unsent.error(), QStringLiteral("جلسة الخبراء غير موجودة")) << id;
    EXPECT_FALSE(unsent.saving());
  }
  // Covers the first form as well as the three refused ones, and the client list as well as the
  // saves.
  EXPECT_TRUE(server_.requests().empty());

  std::optional<bool> done;
  ExpertSessionFormPage edited(stored(), [&done](bool saved) { done = saved; });
  edited.show();
  edited.input(ExpertSessionFormPage::expertPlace)->setText(QStringLiteral(" مكتب الجيزة "));
  save(&edited);
  // Waits for either outcome, so a refusal ends the wait and its text appears in the assertion
  // below.
  waitUntil([&] { return done.has_value() || edited.error(); });
  ASSERT_EQ(done, true) << qPrintable(edited.error().value_or(QString()));
  const Json update = sentTo("/api/update/expertSessions");
  // The session id must be the first key, so here the order of the body counts and not just its
  // content.
  EXPECT_EQ(update.begin().key(), "session_id");
  EXPECT_EQ(update["session_id"], 14);
  // The case id is sent as text while the session id is a number, although both were numbers in
  // the stored session.
  EXPECT_EQ(update["case_id"], "4");
  EXPECT_EQ(update["expert_place"], "مكتب الجيزة");
  EXPECT_TRUE(server_.requestsTo("/api/add/expertSessions").empty());
}

TEST_F(ExpertSessionFormTest, AFailureIsShownAndTheInputsStayForARetry) {
  // An edit has no picker, so a session stored without a case cannot be completed here. It gets
  // the same sentence as a new form, before a request is made.
  ExpertSessionFormPage caseless(stored(R"({"case_id": ""})"), [](bool) {});
  caseless.show();
  save(&caseless);
  waitUntil([&] { return caseless.error().has_value(); });
  EXPECT_EQ(caseless.error(), QStringLiteral("اختر القضية"));
  EXPECT_TRUE(server_.requests().empty());

  // The handler's answer takes the place of the success prepared in SetUp for the update path;
  // other paths are left to the prepared answers.
  server_.handler = [](const RecordedRequest& r) -> std::optional<CannedAnswer> {
    if (r.path != QLatin1String("/api/update/expertSessions")) return std::nullopt;
    return CannedAnswer::json(200, parsed(R"({"success": false, "message": "الجلسة مغلقة"})"));
  };
  std::optional<bool> done;
  ExpertSessionFormPage form(stored(), [&done](bool saved) { done = saved; });
  form.show();
  save(&form);
  waitUntil([&] { return form.error().has_value(); });
  // The status is 200, so the failure is recognised by the success value, and the server's own
  // message is what the user sees.
  EXPECT_EQ(form.error(), QStringLiteral("الجلسة مغلقة"));
  EXPECT_TRUE(labels(&form).contains(QStringLiteral("الجلسة مغلقة")));
  EXPECT_FALSE(form.saving());
  // A failed save must not report to the callback, since a report tells the opener that the form
  // is finished.
  EXPECT_FALSE(done);
  EXPECT_EQ(fieldText(&form, "expert-mission"), QStringLiteral("معاينة العين"));
  form.findChild<QPushButton*>(QStringLiteral("entry-form-back"))->click();
  // Leaving by the back button does report, with false, so the opener can tell it from a save.
  EXPECT_EQ(done, false);
}

// The case file opens the registered form in a dialog over its stored copy and learns that it saved.
TEST_F(ExpertSessionFormTest, TheCaseFileEditsAStoredExpertSessionInTheRegisteredForm) {
  // Puts the full session under the repository's cache key. The rows passed to edit below hold
  // little more than an id, so the mission text shown later can come from this copy alone.
  LocalKeyValueStorage::save(ExpertSessionsRepository::cacheKey(), Json::array({stored().toJson()}));
  QWidget screen;
  screen.resize(1200, 900);
  screen.show();
  CaseRelatedActions actions(&screen, [] {});
  // Keeps events running until the future is finished and only then asks for its outcome, since
  // waitForFinished blocks the thread and rethrows an exception stored in the future. The
  // exception's message is returned, or a marker if there was none.
  const auto failureOf = [](QFuture<bool> future) {
    waitUntil([&] { return future.isFinished(); });
    try {
      future.waitForFinished();
    } catch (const dw::WorkspaceActionException& e) {
      return e.message();
    }
    return QStringLiteral("(no failure)");
  };
  // The stored copy holds session 14, so id 15 is not found and the future ends with an exception.
  EXPECT_EQ(failureOf(actions.edit(&screen, QStringLiteral("expert"), parsed(R"({"id": 15})"))),
            QStringLiteral("جلسة الخبراء غير موجودة"));

  // This future is kept and not awaited yet: it stays open while the form is shown and finishes
  // once the form has saved.
  QFuture<bool> edited = actions.edit(&screen, QStringLiteral("expert"), parsed(R"({"id": 14, "case_id": 4})"));
  ExpertSessionFormPage* form = nullptr;
  // The form appears later through the event loop, so the condition both looks for it and keeps
  // the pointer once it is there.
  waitUntil([&] { return (form = screen.findChild<ExpertSessionFormPage*>()) != nullptr; });
  EXPECT_EQ(fieldText(form, "expert-mission"), QStringLiteral("معاينة العين"));
  save(form);
  waitUntil([&] { return edited.isFinished(); });
  // True tells the case file that something was saved, as opposed to a form that was merely
  // closed.
  EXPECT_TRUE(edited.result());
  EXPECT_EQ(sentTo("/api/update/expertSessions")["session_id"], 14);
}

}  // namespace
}  // namespace corvel::testing::expert_form_test
