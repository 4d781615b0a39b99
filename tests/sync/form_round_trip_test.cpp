// What the office gave, it keeps: every edit form, opened from every place that opens it, saved
// without a change, sends back every value the record held. Each record is given once as the
// server's answers keep it and once as the application's own create and update bodies shape it;
// the pages are the real ones, against a server on 127.0.0.1. A form that saves without a
// connection, edited offline and opened again from the same place, shows the edit: saved unchanged,
// it queues the edit again rather than what the record held before it.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/cases/presentation/pages/case_edit_page.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "corvel/features/employees/presentation/pages/employees_page.h"
#include "corvel/features/opponents/presentation/pages/opponent_form_page.h"
#include "corvel/features/opponents/presentation/pages/opponents_page.h"
#include "corvel/features/reminders/data/reminders_repository.h"
#include "corvel/features/reminders/presentation/reminder_form_page.h"
#include "corvel/features/reminders/presentation/reminders_list_model.h"
#include "corvel/features/reminders/presentation/reminders_page.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "corvel/features/settings/presentation/office_profile_page.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/employees_page/employees_design.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/widget_driving.h"
#include "tests/support/board_rows.h"
#include "tests/sync/pages_fixture.h"

namespace corvel::testing::form_round_trip {
namespace {

namespace dw = desktop_workspace;

// Opens each edit form through its real page, saves it and compares the request sent with the
// values the record held. cases() builds the rows that drive both suites: each holds an opener,
// the path written to, the expected values and, for some, an edit to make offline. FormRoundTrip
// runs every row against the recording server; OfflineReopen runs only those with an offline edit,
// opening the form three times and reading the outbox in between. Both compare through
// expectCarried. This forward declaration lets a row's opener take the fixture, which is itself
// parameterised on the row type.
class FormRoundTrip;

// The row's name becomes part of a GoogleTest test name, so it has to be unique and made of
// letters, digits or underscores. The opener may return null, which the tests turn into a failure,
// so it need not assert by itself.
struct RoundTripCase {
  std::string name;
  // Answers what the opener reads, opens the form the way the application does and gives back the
  // widget that holds the form's save button.
  std::function<QWidget*(FormRoundTrip&)> open;
  // The request the save sends.
  QString path;
  // What its body must carry, key by key: a list or a map is compared with the JSON the body holds
  // (a form field carries it as JSON text).
  Json carried;
  // The form's own save button.
  QString save = QStringLiteral("entry-form-save");
  // For a form that saves without a connection: the carried key an offline edit changes, and its
  // new value.
  std::optional<std::pair<std::string, std::string>> offlineChange;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTripCase. A failing parameter is then printed by its name instead of as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

// The fields of a multipart body, each as text.
Json multipartFields(const RecordedRequest& request) {
  // A request whose header names no boundary gives an empty object, so the failure shows up later,
  // in expectCarried, as a missing key with the body printed beside it.
  Json fields = Json::object();
  const QByteArray type = request.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (at < 0) return fields;
  // The 9 is the length of "boundary=". Everything after it is taken, so the boundary has to be
  // the last parameter of the header.
  QByteArray boundary = type.mid(at + 9);
  // The header may quote the boundary while the body never does. For "abc" in quotes, five
  // characters, mid(1, 3) leaves abc; with the quotes kept, no marker would be found.
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  // Inside the body each boundary is preceded by two dashes, which the header leaves out.
  const QByteArray marker = "--" + boundary;
  qsizetype from = request.body.indexOf(marker);
  while (from >= 0) {
    const qsizetype start = from + marker.size();
    // A part runs from the end of one marker to the start of the next. The closing marker ends the
    // last part, and the search after it finds nothing, which ends the loop.
    const qsizetype next = request.body.indexOf(marker, start);
    if (next < 0) break;
    const QByteArray part = request.body.mid(start, next - start);
    const qsizetype headEnd = part.indexOf("\r\n\r\n");
    const qsizetype nameAt = part.indexOf("name=\"");
    // The name has to stand before the blank line that ends the part's headers, so a value that
    // happens to hold name=" is not taken for a header. The first match is used, which relies on
    // the name coming before any filename, since filename=" holds the same text.
    if (headEnd > 0 && nameAt > 0 && nameAt < headEnd) {
      const qsizetype nameStart = nameAt + 6;
      const QByteArray name = part.mid(nameStart, part.indexOf('"', nameStart) - nameStart);
      QByteArray value = part.mid(headEnd + 4);
      // The line break before the next marker belongs to the marker, not to the value. Only one is
      // removed, so a text that ends in a line break of its own keeps it.
      if (value.endsWith("\r\n")) value.chop(2);
      // A field name sent twice keeps its last value.
      fields[name.toStdString()] = value.toStdString();
    }
    // The marker that closed this part also opens the next one, so the search goes on from its
    // start, not from behind it.
    from = next;
  }
  return fields;
}

// The body's values: its JSON object, or its form fields.
Json bodyValues(const RecordedRequest& request) {
  // Only a JSON object is taken as it is; any other body is read as form fields. The tests can so
  // use one expectation for a form that sends JSON and one that sends multipart.
  const Json parsed = request.json();
  if (parsed.is_object()) return parsed;
  return multipartFields(request);
}

// A value as the body carries it, read the way the expected one is written.
Json asCarried(const Json& value, const Json& expected) {
  // A form field carries a list as text, such as [{"type":"x"}]; it is parsed so that it can be
  // compared as a list. Text that does not parse is returned as it came, and the mismatch then
  // shows it.
  if (expected.is_structured() && value.is_string()) {
    const std::optional<Json> parsed = json::parse(value.get<std::string>());
    return parsed ? *parsed : value;
  }
  // Only the sent side is turned into text: a sent 41 matches an expected "41", but an expected
  // number would match nothing. Null is left alone, so it cannot pass for a text. Values inside a
  // list or a map are not converted and have to match in type as well.
  if (!expected.is_structured() && !value.is_structured() && !value.is_null()) return Json(json::textForm(value).toStdString());
  return value;
}

// Every key of `carried` is in the body with its value.
void expectCarried(const Json& body, const Json& carried) {
  // The check goes one way: keys the body holds beyond the expected ones are passed over. A
  // missing key ends the check at once, because ASSERT returns from this function, while a wrong
  // value is reported and the loop goes on to the next key.
  for (auto it = carried.begin(); it != carried.end(); ++it) {
    // Adds the key to any failure below, which otherwise would show just the two values.
    SCOPED_TRACE(it.key());
    const Json* sent = json::find(body, it.key());
    ASSERT_NE(sent, nullptr) << body.dump();
    EXPECT_EQ(asCarried(*sent, it.value()), it.value()) << body.dump();
  }
}

// Joins an existing fixture with WithParamInterface, because PagesTest already brings the test
// base class that TestWithParam would add a second time. The helpers are public since the openers
// are free functions that get the fixture by reference.
class FormRoundTrip : public PagesTest, public ::testing::WithParamInterface<RoundTripCase> {
 public:
  void SetUp() override {
    PagesTest::SetUp();
    // A reminder saved by an earlier test of this run would count as saved after this test's list.
    RemindersRepository::clearRecentForTesting();
  }

  // Waits for the board to show the row, because its list arrives after the page does. Ids are
  // compared as text, so 12 and "12" are the same row. Should two rows share the id, the later one
  // is returned; should none appear, the wait ends the test by its exception.
  static Json rowWithId(const RecordsBoardPage& page, const QString& id) {
    Json found;
    waitUntil([&] {
      for (const Json& row : boardRows(page))
        if (json::textForm(row["id"]) == id) found = row;
      // Null stands for not found yet, so the wait goes on until some row has been copied.
      return !found.is_null();
    });
    return found;
  }

  template <typename T>
  static T settled(QFuture<T> future) {
    // result() on an unfinished future blocks its caller, so the wait has to come first.
    waitUntil([&] { return future.isFinished(); });
    return future.result();
  }

  // The case file of case 12 as the cases board shows it: the list row with the details over it.
  Json caseFile(const Json& details) {
    // Both answers are in place before the page is shown, since it asks for its list as it starts.
    // The list row has only an id and a title; all else in the returned record comes from the
    // details.
    answer("GET", "/cases", Json{{"data", Json::array({Json{{"id", 12}, {"case_title", "دعوى ريع"}}})}});
    answer("GET", "/cases/details", Json{{"data", details}});
    cases_ = shown(std::make_unique<CasesPage>(false, std::nullopt));
    // The board has to exist as well as the start be over: the row is read from it here, and
    // editFromCaseFile passes it on.
    waitUntil([&] { return !cases_->starting() && cases_->board(); });
    return settled(cases_->details(rowWithId(*cases_, QStringLiteral("12"))));
  }
  // Opens the related record's form from the case file, as its edit button does.
  QWidget* editFromCaseFile(const QString& kind, const Json& item) {
    // Needs caseFile to have run first, because cases_ is used without a check. The edit action is
    // taken from the board's own configuration, so the form opens through the same callback the
    // button has.
    const std::optional<dw::OfficeRecordActions> actions = cases_->boardConfig().actions;
    if (!actions || !actions->editRelated) {
      // ASSERT and FAIL return without a value and cannot be used in a function that returns a
      // pointer. The failure is recorded here, and the null stops the caller at its own assertion.
      ADD_FAILURE() << "the case file offers no edit";
      return nullptr;
    }
    actions->editRelated(cases_->board(), kind, item);
    QDialog* dialog = nullptr;
    // The dialog is looked up again on each pass, so it may appear some time after editRelated
    // returns. The assignment inside the condition keeps the one that ended the wait.
    waitUntil([&] { return (dialog = shownDialog(QStringLiteral("case-related-form"))) != nullptr; });
    return dialog;
  }

  // Set by caseFile and pointing at a page the fixture keeps, not owned here. It is null before
  // that, and closePages sets it back to null when it drops the pages.
  CasesPage* cases_ = nullptr;
};

// Nothing is typed between opening and saving, so a difference in the body comes from how the form
// was filled or from how it builds the request.
TEST_P(FormRoundTrip, AnUnchangedSaveSendsBackEveryValueTheRecordHeld) {
  const RoundTripCase& c = GetParam();
  QWidget* form = c.open(*this);
  ASSERT_NE(form, nullptr);
  // Widgets handed to deleteLater remain children of the form until this runs. Without it
  // findChild could return a save button that is about to go.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* save = form->findChild<QPushButton*>(c.save);
  ASSERT_NE(save, nullptr);
  save->click();
  // The save's write; a record's own path may have been read before.
  std::optional<RecordedRequest> write;
  try {
    waitUntil([&] {
      // Requests are looked up by path alone, so reads have to be passed over: /api/opponents/3 is
      // read for the details and then written by the save. The first request that is not a GET is
      // taken.
      for (const RecordedRequest& request : server_.requestsTo(c.path)) {
        if (request.method == QLatin1String("GET")) continue;
        write = request;
        return true;
      }
      return false;
    });
  } catch (const std::runtime_error&) {
    // waitUntil reports a timeout by throwing. It is caught to name the path that got nothing, and
    // FAIL returns from the test, so the write is dereferenced below only once it has been found.
    FAIL() << "the save sent nothing to " << c.path.toStdString() << ": a required field was shown empty?";
  }
  expectCarried(bodyValues(*write), c.carried);
}

// The field of the form that holds `text`, on whichever of its sections: a line, or a box of lines.
QWidget* fieldShowing(QWidget* form, const QString& text) {
  // findChildren goes through all levels and includes hidden widgets, which is how fields on a
  // section not in view are found. The first exact match wins, lines before boxes, so an offline
  // edit needs a value that just one field of the form shows.
  for (QLineEdit* line : form->findChildren<QLineEdit*>())
    if (line->text() == text) return line;
  for (QPlainTextEdit* box : form->findChildren<QPlainTextEdit*>())
    if (box->toPlainText() == text) return box;
  return nullptr;
}

void retype(QWidget* field, const QString& text) {
  // The old text is selected before typing, so the new one replaces it instead of being added to
  // it. Only one of the two casts below succeeds, depending on the kind of field.
  field->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
  if (auto* box = qobject_cast<QPlainTextEdit*>(field)) box->selectAll();
  typeText(field, text);
}

// The same forms without a connection: each opens from the copies the application stored while it
// had one.
class OfflineReopen : public FormRoundTrip {
 protected:
  // Dialogs are closed first, then the pages are dropped, so the next opening builds new widgets
  // from stored data and not from what an open page still held. Deferred deletes run twice: once
  // for what the closed dialogs left, once for what dropping the pages left.
  void closePages() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pages_.clear();
    // The page it pointed to went with pages_, so the pointer is cleared before anything can use
    // it.
    cases_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The writes queued to `endpoint`, in their order.
  static QList<PendingMutation> queuedTo(const QString& endpoint) {
    QList<PendingMutation> queued;
    for (const Json& row : entries()) {
      PendingMutation mutation = PendingMutation::fromRow(row);
      // Writes already marked done are left out, so the counts in saveQueued speak only of those
      // that still wait.
      if (mutation.endpoint == endpoint && mutation.status != QLatin1String("done")) queued << mutation;
    }
    return queued;
  }
  // Saves the form and waits until the save is the `count`-th write queued to `endpoint`.
  void saveQueued(QWidget* form, const QString& save, const QString& endpoint, int count) {
    // Assertions in here return from this helper alone, not from the test, so each caller checks
    // HasFatalFailure() before going on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* button = form->findChild<QPushButton*>(save);
    ASSERT_NE(button, nullptr);
    button->click();
    try {
      // The count has to match exactly. A second save that was merged into the first would leave
      // one write where two are expected, and the wait would time out.
      waitUntil([&] { return queuedTo(endpoint).size() == count; });
    } catch (const std::runtime_error&) {
      FAIL() << "the save queued no write to " << endpoint.toStdString();
    }
  }
};

// The form is opened online to fill the stored copies, offline to make the edit, and offline again
// to show it. The last save types nothing, so the new value can reach the second write only if the
// reopened form showed it.
TEST_P(OfflineReopen, AnUnchangedSaveAfterAnOfflineEditQueuesTheEditedValues) {
  const RoundTripCase& c = GetParam();
  // Dereferenced without a check, which holds because offlineCases() lets through only rows that
  // have a change.
  const auto& [key, value] = *c.offlineChange;
  // Queued writes are stored without the leading /api, whose four characters are cut off:
  // /api/sessions/edit is looked for as /sessions/edit.
  const QString endpoint = c.path.mid(QStringLiteral("/api").size());
  // Once with a connection: the opener stores what it reads.
  ASSERT_NE(c.open(*this), nullptr);
  closePages();

  goOffline();
  QWidget* form = c.open(*this);
  ASSERT_NE(form, nullptr);
  // The field is found by the value it shows and not by its widget name, so a row names only the
  // body's key. at() throws if that key is not among the carried ones.
  QWidget* field = fieldShowing(form, json::textForm(c.carried.at(key)));
  ASSERT_NE(field, nullptr) << "no field shows " << c.carried.at(key).dump();
  retype(field, QString::fromStdString(value));
  saveQueued(form, c.save, endpoint, 1);
  // A failed wait inside saveQueued has returned only from the helper. Without this check the test
  // would go on with no write in the queue.
  if (HasFatalFailure()) return;
  closePages();

  // Opened again from the same place, and saved as it shows.
  form = c.open(*this);
  ASSERT_NE(form, nullptr);
  saveQueued(form, c.save, endpoint, 2);
  if (HasFatalFailure()) return;
  // The expected body is the whole record with one key replaced, so the second opening has to show
  // every other value unchanged too, not just the edited one.
  Json edited = c.carried;
  edited[key] = value;
  // The newer of the two writes is the last in the list, since queuedTo keeps the order in which
  // they were made.
  expectCarried(queuedTo(endpoint).back().payload, edited);

  closePages();
  // Back online, as the way back does: a first save that was tried and got no answer waits out no
  // back-off, and the two go in the order made.
  goOnline();
  settle();
  runSync(manager().flushNow());
  std::optional<RecordedRequest> last;
  // Each write replaces the one before it, so the loop ends with the last one the server got. Both
  // queued saves go to the same path, and it is the second that came from the reopened form.
  for (const RecordedRequest& request : server_.requestsTo(c.path))
    if (request.method != QLatin1String("GET")) last = request;
  ASSERT_TRUE(last.has_value());
  expectCarried(bodyValues(*last), edited);
}

// --- Clients --------------------------------------------------------------------------------------

// A person's details: the identity under "info", the powers of attorney beside it.
Json personDetails(const Json& phones, const Json& poa) {
  // The phones and powers of attorney are passed in because they are what differs between the two
  // shapes of a person; the other keys are the same in both.
  return Json{{"id", 7},
              {"info", Json{{"name", "سعيد عبد الله"},
                            {"national_id", "29001011234567"},
                            {"nationality", "مصري"},
                            {"birth_date", "1990-01-01"},
                            {"gender", "ذكر"},
                            {"passport_number", "A123"},
                            {"job", "مهندس"},
                            {"company", "شركة النيل"},
                            {"notes", "عميل قديم"},
                            {"phones", phones},
                            {"addresses", Json::array({Json{{"type", "منزل"}, {"address", "شارع التحرير"}}})}}},
              {"poa", poa}};
}

Json companyDetails(const Json& info, const Json& poas, const char* poaKey) {
  // The powers of attorney stand beside "info", under "poa" in the server's shape and
  // "powerOfAttorneys" in the application's own. The form has to read both.
  Json details{{"id", 40}, {"info", info}};
  details[poaKey] = poas;
  return details;
}

Json companyInfo(const char* endKey, const Json& phones) {
  Json info{{"name", "النور للتجارة"},
            {"commercial_registration_number", "5501"},
            {"company_star", "2010-05-01"},
            {"unifiedNumber", "77"},
            {"tax_card_number", "300-200"},
            {"company_activity", "توريدات"},
            {"notes", "فرع الجيزة"},
            {"contract", "عقد تأسيس"},
            {"law", "159"},
            {"directors", Json::array({"منى السيد"})},
            {"phones", phones},
            {"addresses", Json::array({Json{{"type", "عمل"}, {"address", "المعادي"}}})}};
  // The same date is given under "date_end" or "company_stare", depending on the shape. Whichever
  // it was, companyCarried() expects it back under "company_stare".
  info[endKey] = "2030-05-01";
  return info;
}

// The phones as the body sends them, whichever shape they were read from.
const Json kSentPhones = Json::array({Json{{"type", "موبايل"}, {"number", "01550526517"}},
                                      Json{{"type", "عمل"}, {"number", "0233445566"}}});
// Differs from the sent form only in the key of the number, "phone" here and "number" there. A
// form that read just one of the two keys would send back an empty number for the other shape.
const Json kServerPhones = Json::array({Json{{"type", "موبايل"}, {"phone", "01550526517"}},
                                        Json{{"type", "عمل"}, {"phone", "0233445566"}}});

const Json kServerPoa = Json::array({Json{{"type", "عام"},
                                          {"POA_Number", "1234"},
                                          {"File_Reference_Letter", "أ"},
                                          {"POA_Year", "2023"},
                                          {"Authentication_Office", "توثيق الجيزة"},
                                          {"poaAttribute", "بشخصه"},
                                          {"customAttribute", ""}}});
// Used both as an input, for the record in the application's own shape, and as the expected output
// for either shape. From the server's keys the form has to turn POA_Number into number,
// File_Reference_Letter into letter, POA_Year into year and Authentication_Office into
// authentication.
const Json kBodyPoa = Json::array({Json{{"type", "عام"},
                                        {"number", "1234"},
                                        {"letter", "أ"},
                                        {"year", "2023"},
                                        {"authentication", "توثيق الجيزة"},
                                        {"poaAttribute", "بشخصه"},
                                        {"customAttribute", ""}}});

Json personCarried() {
  // The body is flat: what the details keep under "info" and the list beside it come together on
  // one level. The client's id is not expected here, since it is part of the path,
  // /api/clients/update/7.
  return Json{{"name", "سعيد عبد الله"},
              {"national_id", "29001011234567"},
              {"nationality", "مصري"},
              {"birth_date", "1990-01-01"},
              {"gender", "ذكر"},
              {"passport_number", "A123"},
              {"job", "مهندس"},
              {"company", "شركة النيل"},
              {"notes", "عميل قديم"},
              {"phones", kSentPhones},
              {"addresses", Json::array({Json{{"type", "منزل"}, {"address", "شارع التحرير"}}})},
              {"powerOfAttorneys", kBodyPoa}};
}

Json companyCarried() {
  return Json{{"name", "النور للتجارة"},
              {"commercial_registration_number", "5501"},
              {"company_star", "2010-05-01"},
              {"company_stare", "2030-05-01"},
              {"unifiedNumber", "77"},
              {"tax_card_number", "300-200"},
              {"company_activity", "توريدات"},
              {"notes", "فرع الجيزة"},
              {"contract", "عقد تأسيس"},
              {"law", "159"},
              {"directors", Json::array({"منى السيد"})},
              {"phones", kSentPhones},
              {"addresses", Json::array({Json{{"type", "عمل"}, {"address", "المعادي"}}})},
              {"powerOfAttorneys", kBodyPoa}};
}

// The client's form from the clients board: a bare row asks for the details first; a row the
// detail panel already filled opens at once.
std::function<QWidget*(FormRoundTrip&)> clientForm(const char* kind, Json details, bool filledByThePanel) {
  // Captures by value, because the opener runs long after cases() has returned, and more than once
  // in the offline test. kind is a bare pointer, so callers have to pass a string literal.
  return [kind, details, filledByThePanel](FormRoundTrip& t) -> QWidget* {
    const bool company = std::string_view(kind) == "company";
    const QString id = company ? QStringLiteral("40") : QStringLiteral("7");
    t.answer("GET", company ? QStringLiteral("/company/info") : QStringLiteral("/clients/info"), Json{{"data", details}});
    auto* page = t.shown(std::make_unique<ClientsPage>(std::nullopt, std::nullopt));
    waitUntil([&] { return !page->starting(); });
    // The name is a dash that no expected body holds. A form filled from this bare row alone,
    // without the details, would therefore fail on its name.
    Json row{{"id", json::toStd(id)}, {"name", "—"}, {"record_type", kind}};
    // Goes through the page's own details call, so the row has the shape the panel really produces
    // and not one written by hand.
    if (filledByThePanel) row = FormRoundTrip::settled(page->details(row));
    page->openEdit(row);
    const QString name = (company ? QStringLiteral("company-form-") : QStringLiteral("client-form-")) + id;
    QWidget* form = nullptr;
    // The wait covers both ways in: a form that opens at once and one that appears after its
    // details have been read. The id in the name, as in company-form-40, ties the form to the
    // right record.
    waitUntil([&] { return (form = page->findChild<QWidget*>(name)) != nullptr; });
    return form;
  };
}

// --- Sessions and works ---------------------------------------------------------------------------

// A court session as the sessions list answers it, and as the case's details keep it.
const Json kListedSession{{"id", 41},
                          {"session_title", "مرافعة ختامية"},
                          {"case_id", "12"},
                          {"case_title", "دعوى ريع"},
                          {"session_date", "2026-12-20"},
                          {"session_time", "10:30"},
                          {"requirements", "مذكرة دفاع"},
                          {"notes", "الحضور مبكرًا"}};
// Holds the values of kListedSession under other keys: agenda for session_title, date for
// session_date, time for session_time. As the values agree, one expectation serves both ways in.
const Json kCaseFileSession{{"id", 41},
                            {"type", "جلسة محكمة"},
                            {"agenda", "مرافعة ختامية"},
                            {"date", "2026-12-20"},
                            {"time", "10:30"},
                            {"status", "مجدولة"},
                            {"requirements", "مذكرة دفاع"},
                            {"notes", "الحضور مبكرًا"}};
// The id is written as text because a number in the body is turned into text before it is
// compared.
const Json kSessionCarried{{"id", "41"},
                           {"session_title", "مرافعة ختامية"},
                           {"session_date", "2026-12-20"},
                           {"session_time", "10:30"},
                           {"requirements", "مذكرة دفاع"},
                           {"notes", "الحضور مبكرًا"}};

// The sessions board lists court and expert sessions alike: `list` answers its request, and the
// row `rowId` is edited as its edit button does.
QWidget* fromTheSessionsBoard(FormRoundTrip& t, const char* list, const Json& session, const char* rowId) {
  t.answer("GET", QString::fromLatin1(list), Json{{"data", Json::array({session})}});
  auto* page = t.shown(std::make_unique<SessionsPage>(std::nullopt));
  waitUntil([&] { return !page->starting(); });
  // rowId is the id the board gives the row, not always the record's own: court session 41 is
  // "41", while expert session 33 is "expert-33", which keeps the two kinds apart in one list.
  page->edit(FormRoundTrip::rowWithId(*page, QString::fromLatin1(rowId)));
  return page->openForm();
}

QWidget* sessionFromTheBoard(FormRoundTrip& t) { return fromTheSessionsBoard(t, "/sessions", kListedSession, "41"); }

QWidget* sessionFromTheCaseFile(FormRoundTrip& t) {
  const Json file = t.caseFile(Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"sessions", Json::array({kCaseFileSession})}});
  // The item passed on is read from the returned case file and not from the constant, so whatever
  // the page did to the record on its way is part of the test.
  return t.editFromCaseFile(QStringLiteral("session"), file["sessions"][0]);
}

// A work as the works list answers it, and as the case's details keep it.
const Json kListedWork{{"id", 5},
                       {"administrative_work_name", "استخراج شهادة"},
                       {"execution_place", "محكمة الجيزة"},
                       {"work_type", "extraction"},
                       {"requirements", "صورة البطاقة"},
                       {"work_date", "2026-12-22 09:00"},
                       {"notes", "عاجل"},
                       {"client_id", 7},
                       {"client_name", "سعيد عبد الله"},
                       {"case_id", 12},
                       {"case_title", "دعوى ريع"}};
// Here the name is under title, the place under description and the date under dueDate. The record
// has a client's name but no client or case id, unlike the one in the works list.
const Json kCaseFileWork{{"id", 5},
                         {"title", "استخراج شهادة"},
                         {"description", "محكمة الجيزة"},
                         {"type", "extraction"},
                         {"requirements", "صورة البطاقة"},
                         {"dueDate", "2026-12-22"},
                         {"notes", "عاجل"},
                         {"status", "قيد التنفيذ"},
                         {"client_name", "سعيد عبد الله"}};
// The date is expected as 2026-12-22 for both records, so the 09:00 that the works list adds has
// to be dropped by the form. Client and case are not among the keys compared.
const Json kWorkCarried{{"administrative_work_name", "استخراج شهادة"},
                        {"execution_place", "محكمة الجيزة"},
                        {"work_type", "extraction"},
                        {"requirements", "صورة البطاقة"},
                        {"work_date", "2026-12-22"},
                        {"notes", "عاجل"}};

QWidget* workFromTheBoard(FormRoundTrip& t) {
  t.answer("GET", "/administrative-orders", Json{{"data", Json::array({kListedWork})}});
  auto* page = t.shown(std::make_unique<TasksPage>(std::nullopt, false));
  waitUntil([&] { return !page->starting(); });
  page->openEdit(FormRoundTrip::rowWithId(*page, QStringLiteral("5")));
  return page->form();
}

QWidget* workFromTheCaseFile(FormRoundTrip& t) {
  Json fromCaseFile = kCaseFileWork;
  // The case's details keep their works under "tasks", and the kind passed to the edit action is
  // "task".
  const Json file = t.caseFile(Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"tasks", Json::array({fromCaseFile})}});
  return t.editFromCaseFile(QStringLiteral("task"), file["tasks"][0]);
}

// --- Opponents ------------------------------------------------------------------------------------

// A person as the opponents' details answer keeps it; the application's own bodies use the same
// keys. The phone's type is none the form offers: it goes back as it was.
const Json kOpponent{{"id", 3},
                     {"name", "سامي عبد الرحمن"},
                     {"title", "مدعى عليه"},
                     {"nationalId", "28501011234567"},
                     {"nationality", "مصري"},
                     {"passportNumber", "B765"},
                     {"job", "تاجر"},
                     {"company", "شركة الدلتا"},
                     {"phones", Json::array({Json{{"id", 1}, {"type", "فاكس"}, {"number", "0233445566"}}})},
                     {"addresses", Json::array({Json{{"id", 2}, {"type", "عمل"}, {"address", "شارع الهرم"}}})},
                     {"opponent_type", "شخص طبيعي"}};
// Phones and addresses are expected without the ids 1 and 2 that the details gave them. Lists are
// compared whole, so a body that sent those ids along would fail.
const Json kOpponentCarried{{"name", "سامي عبد الرحمن"},
                            {"title", "مدعى عليه"},
                            {"nationalId", "28501011234567"},
                            {"nationality", "مصري"},
                            {"passportNumber", "B765"},
                            {"job", "تاجر"},
                            {"company", "شركة الدلتا"},
                            {"phones", Json::array({Json{{"type", "فاكس"}, {"number", "0233445566"}}})},
                            {"addresses", Json::array({Json{{"type", "عمل"}, {"address", "شارع الهرم"}}})},
                            {"opponent_type", "شخص طبيعي"}};

// The board hands the form the row with the details over it, as its detail panel shows them.
QWidget* opponentFromTheBoard(FormRoundTrip& t) {
  // The list answers with an id and a name only. Every other expected value can so come only from
  // the details request.
  t.answer("GET", "/opponents",
           Json{{"status", true}, {"data", Json::array({Json{{"id", 3}, {"name", "سامي عبد الرحمن"}}})}});
  t.answer("GET", "/opponents/3", Json{{"status", true}, {"data", kOpponent}});
  auto* page = t.shown(std::make_unique<OpponentsPage>(false, std::nullopt));
  // Runs from the inside out: wait for the row, read its details, then open the form with the
  // merged record.
  page->openEdit(FormRoundTrip::settled(page->details(FormRoundTrip::rowWithId(*page, QStringLiteral("3")))));
  // A missing panel or a form for another record gives null, which the test reports as a failed
  // opening.
  return page->formPanel() ? page->formPanel()->findChild<OpponentFormPage*>(QStringLiteral("opponent-form-3")) : nullptr;
}

// --- Cases ----------------------------------------------------------------------------------------

Json caseDetails(Json caseMap) {
  // The ids are numbers and the clients and opponents have names here, while caseCarried() expects
  // ids as text and no names.
  return Json{{"case", std::move(caseMap)},
              {"clients", Json::array({Json{{"id", 7},
                                            {"name", "سعيد عبد الله"},
                                            {"type", "فرد"},
                                            {"role", "مدعي"},
                                            {"fees", "1500"}}})},
              {"opponents", Json::array({Json{{"id", 3}, {"name", "سامي عبد الرحمن"}, {"role", "مدعى عليه"}}})}};
}

// A civil case at the first degree under the keys the server's lists use, or under the details'
// own keys, as the stored copy of the details writes them.
Json civilCase(bool detailsKeys) {
  Json c{{"id", 12},
         {"subject", "ريع أرض"},
         {"court_type", "مدني"},
         {"court_degree_type", "first"},
         {"degree_date", "2025-03-09"},
         {"year", "2024"},
         {"court_id", 9},
         {"details", "أرض زراعية"},
         {"notes", "الجلسة الأولى"},
         {"lawyer", "مدني"}};
  // Under the details' keys "date" holds the case number, 311, and not a calendar date; that one
  // is in degree_date. The body has them the other way about: its own "date" is 2025-03-09, and
  // 311 goes into the "date" of its court degree.
  c[detailsKeys ? "title" : "case_title"] = "دعوى ريع";
  c[detailsKeys ? "date" : "case_namber"] = "311";
  c[detailsKeys ? "court_name" : "court"] = "محكمة الجيزة";
  c[detailsKeys ? "court_number" : "champer"] = "5";
  return c;
}

Json caseCarried(const char* type, const char* level, const char* lawyer) {
  // The court's name and number are expected twice, on the top level and inside court_degrees. The
  // degree's key is "first" whatever the level, so an investigation also files its court there.
  // The 9 of court_id has to be sent as text, because values inside a map are compared with their
  // type.
  return Json{{"title", "دعوى ريع"},
              {"subject", "ريع أرض"},
              {"date", "2025-03-09"},
              {"case_type", type},
              {"case_level", level},
              {"details", "أرض زراعية"},
              {"notes", "الجلسة الأولى"},
              {"lawyer", lawyer},
              {"clients", Json::array({Json{{"id", "7"}, {"role", "مدعي"}, {"fees", "1500"}, {"type", "فرد"}}})},
              {"opponents", Json::array({Json{{"id", "3"}, {"role", "مدعى عليه"}}})},
              {"first_court_name", "محكمة الجيزة"},
              {"first_court_number", "5"},
              {"court_degrees", Json{{"first", Json{{"date", "311"},
                                                   {"year", "2024"},
                                                   {"court_id", "9"},
                                                   {"type", type},
                                                   {"court_name", "محكمة الجيزة"},
                                                   {"court_number", "5"}}}}}};
}

// The cases board opens the edit page, which reads the case's details itself.
std::function<QWidget*(FormRoundTrip&)> caseEdit(Json caseMap) {
  return [caseMap](FormRoundTrip& t) -> QWidget* {
    // Called for the answers and the page it sets up; the record it returns is not needed, because
    // the edit page reads the details again.
    t.caseFile(caseDetails(caseMap));
    t.cases_->openEdit(FormRoundTrip::rowWithId(*t.cases_, QStringLiteral("12")));
    auto* page = t.cases_->findChild<CaseEditPage*>(QStringLiteral("case-edit-12"));
    // Saving before the details have arrived would send an unfilled form, so the wait comes before
    // the form is given back. If no page was found, the wait is skipped and the null reaches the
    // test.
    if (page) waitUntil([&] { return !page->loading(); });
    return page;
  };
}

// --- Expert sessions and reports ------------------------------------------------------------------

// An expert session as the expert sessions list keeps it, the keys its own bodies send.
const Json kExpertSession{{"id", 33},
                          {"date", "2026-12-21"},
                          {"time", "11:00"},
                          {"Mission", "معاينة الأرض"},
                          {"Requirements", "عقد الملكية"},
                          {"title", "إحالة للخبراء"},
                          {"outcome", ""},
                          {"notes", "مع المهندس"},
                          {"case_id", 12},
                          {"outgoing_number", "45"},
                          {"outgoing_date", "2026-11-01"},
                          {"incoming_number", "46"},
                          {"incoming_date", "2026-11-10"},
                          {"expert_name", "م. حسن"},
                          {"expert_place", "مكتب خبراء الجيزة"},
                          {"expert_work_days", "الأحد"},
                          {"case_title", "دعوى ريع"},
                          {"case_number", "311"},
                          {"case_year", "2024"}};
// The record's id 33 goes back as session_id. The outcome and the case's title, number and year
// are in the record but not among the keys compared.
const Json kExpertCarried{{"session_id", "33"},
                          {"title", "إحالة للخبراء"},
                          {"date", "2026-12-21"},
                          {"time", "11:00"},
                          {"Mission", "معاينة الأرض"},
                          {"Requirements", "عقد الملكية"},
                          {"notes", "مع المهندس"},
                          {"outgoing_number", "45"},
                          {"outgoing_date", "2026-11-01"},
                          {"incoming_number", "46"},
                          {"incoming_date", "2026-11-10"},
                          {"expert_name", "م. حسن"},
                          {"expert_place", "مكتب خبراء الجيزة"},
                          {"expert_work_days", "الأحد"},
                          {"case_id", "12"}};

QWidget* expertFromTheSessionsBoard(FormRoundTrip& t) {
  return fromTheSessionsBoard(t, "/expert-sessions", kExpertSession, "expert-33");
}

// The case file finds the session among the stored expert sessions, which a load of their list left.
QWidget* expertFromTheCaseFile(FormRoundTrip& t) {
  t.answer("GET", "/expert-sessions", Json{{"data", Json::array({kExpertSession})}});
  // Has to finish before the case file is opened, since the form gets its record from what this
  // load stored.
  runSync(di::Registry::instance().get<SessionsUseCases>()->refreshExpertSessions());
  const Json file = t.caseFile(Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"expertSessions", Json::array({kExpertSession})}});
  return t.editFromCaseFile(QStringLiteral("expert"), file["expertSessions"][0]);
}

// A report with its client and case beside its own keys, as the application sends them, or in
// maps of their own, as the server may keep them.
Json officerReport(bool nested) {
  Json report{{"id", 4},
              {"notice_type", "إعلان صحيفة"},
              {"notice_number", "88"},
              {"court_department", "محكمة الجيزة الجزئية"},
              {"officer_pen", "قلم محضري الجيزة"},
              {"delivery_date", "2026-10-01"},
              {"receiving_date", "2026-10-05"},
              {"session_date", "2026-12-20"},
              {"notes", "سلم لشخصه"},
              {"case_title", "دعوى ريع"}};
  // Both shapes have to lead to the same body: client_id "7" with its type, and case_id "12". In
  // the nested shape these ids exist only inside the two maps, so a form that read just the flat
  // keys would send them empty.
  if (nested) {
    report["client"] = Json{{"id", 7}, {"name", "سعيد عبد الله"}, {"client_type", "individual"}};
    report["case"] = Json{{"id", 12}, {"case_number", "311"}};
  } else {
    report["client_id"] = 7;
    report["client_name"] = "سعيد عبد الله";
    report["client_type"] = "individual";
    report["case_id"] = 12;
  }
  return report;
}
const Json kReportCarried{{"client_id", "7"},
                          {"client_type", "individual"},
                          {"notice_type", "إعلان صحيفة"},
                          {"notice_number", "88"},
                          {"court_department", "محكمة الجيزة الجزئية"},
                          {"officer_pen", "قلم محضري الجيزة"},
                          {"delivery_date", "2026-10-01"},
                          {"receiving_date", "2026-10-05"},
                          {"session_date", "2026-12-20"},
                          {"notes", "سلم لشخصه"},
                          {"case_id", "12"}};

std::function<QWidget*(FormRoundTrip&)> reportFromTheReportsBoard(bool nested) {
  // The flag is captured by value, so each opener keeps its own shape after this function has
  // returned.
  return [nested](FormRoundTrip& t) -> QWidget* {
    t.answer("GET", "/court_officer_reports", Json{{"data", Json::array({officerReport(nested)})}});
    auto* page = t.shown(std::make_unique<ReportsPage>(std::nullopt, false));
    waitUntil([&] { return !page->starting(); });
    page->openEdit(FormRoundTrip::rowWithId(*page, QStringLiteral("4")));
    return page->form();
  };
}

// The case file finds the report among the stored reports, which a load of their list left.
QWidget* reportFromTheCaseFile(FormRoundTrip& t) {
  // The same nested report is given to the list and to the case's details, so the two sources
  // cannot disagree about a value.
  t.answer("GET", "/court_officer_reports", Json{{"data", Json::array({officerReport(true)})}});
  runSync(di::Registry::instance().get<CourtOfficerReportsUseCases>()->refreshReports());
  const Json file =
      t.caseFile(Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"court_officer_reports", Json::array({officerReport(true)})}});
  return t.editFromCaseFile(QStringLiteral("report"), file["court_officer_reports"][0]);
}

// --- Reminders, staff and the office --------------------------------------------------------------

const Json kReminder{{"id", "b2c4e1f0-1111-4a5b-9c3d-000000000001"},
                     {"title", "تجديد التوكيل"},
                     {"description", "قبل السفر"},
                     {"deadline", "2030-05-01T10:30:00.000"},
                     {"startDate", "2030-04-01T09:00:00.000"},
                     {"location", "الشهر العقاري"},
                     {"requirements", "صورة البطاقة"},
                     {"status", "inProgress"},
                     {"progress", 40},
                     {"createdAt", "2026-01-01T10:00:00.000"},
                     {"updatedAt", "2026-01-02T10:00:00.000"},
                     {"notificationsEnabled", false},
                     {"reminderTimes", Json::array()}};

QWidget* reminderFromTheList(FormRoundTrip& t) {
  t.answer("GET", "/reminders", Json{{"status", true}, {"data", Json::array({kReminder})}});
  auto* page = t.shown(std::make_unique<RemindersPage>(false));
  // reminderAt(0) needs a row to exist, so the wait is for the model to be filled and not just for
  // the page to be shown.
  waitUntil([&] { return page->model()->rowCount() > 0; });
  page->openForm(page->model()->reminderAt(0));
  return page->formPage();
}

// An assistant lawyer under the server's keys, or under those of the application's own add and
// edit bodies.
Json lawyerEmployee(bool asSent) {
  // The record's id is 12 and its user_id 40. They differ so that a form sending the user's id in
  // place of the employee's would fail on "id".
  Json employee{{"id", 12},
                {"name", "هدى السيد"},
                {"user_id", 40},
                {"user_type", "LawyerEmployee"},
                {"department", "القضايا"},
                {"phone", "01012345678"},
                {"address", "الدقي"}};
  // From here on the two shapes differ in spelling only, such as nationalId against national_id or
  // Syndicate against syndicate. The values are the same, so both are compared with
  // kEmployeeCarried.
  employee[asSent ? "national_id" : "nationalId"] = "29901011234567";
  employee[asSent ? "birth_date" : "birthDate"] = "2015-06-01";
  employee[asSent ? "syndicate" : "Syndicate"] = "الجيزة";
  employee[asSent ? "degree_of_restriction" : "Degree_of_restriction"] = "استئناف";
  employee[asSent ? "degree_of_number" : "Degree_of_number"] = "12345";
  return employee;
}
const Json kEmployeeCarried{{"id", "12"},
                            {"name", "هدى السيد"},
                            {"user_type", "LawyerEmployee"},
                            {"department", "القضايا"},
                            {"phone", "01012345678"},
                            {"national_id", "29901011234567"},
                            {"birth_date", "2015-06-01"},
                            {"address", "الدقي"},
                            {"syndicate", "الجيزة"},
                            {"degree_of_restriction", "استئناف"},
                            {"degree_of_number", "12345"}};

// The staff page with the employee's details shown, as its edit buttons find them.
EmployeesPage* staffPage(FormRoundTrip& t, const Json& employee, const Json& transactions = Json::array()) {
  t.answer("GET", "/employees",
           Json{{"success", true},
                {"data", Json::array({Json{{"id", 12},
                                               {"user_id", 40},
                                               {"name", "هدى السيد"},
                                               {"phone", "01012345678"},
                                               {"nationalId", "29901011234567"},
                                               {"user_type", "LawyerEmployee"}}})}});
  t.answer("GET", "/employee/info",
           Json{{"success", true}, {"data", Json{{"employee", employee}, {"financial_transactions", transactions}}}});
  auto* page = t.shown(std::make_unique<EmployeesPage>(false));
  // The list's row has no department, so the key shows that the details request has been answered.
  // Pressing edit earlier could open a form filled from the short row.
  waitUntil([&] { return page->screen() && page->screen()->shownDetail() && page->screen()->shownDetail()->contains("department"); });
  return page;
}

void press(QWidget* root, const QString& name) {
  // A missing root or button is passed over in silence. The openers notice it later, when the form
  // they look for is not there.
  auto* button = root ? root->findChild<QAbstractButton*>(name) : nullptr;
  if (button) button->click();
}

std::function<QWidget*(FormRoundTrip&)> employeeForm(bool asSent) {
  return [asSent](FormRoundTrip& t) -> QWidget* {
    EmployeesPage* page = staffPage(t, lawyerEmployee(asSent));
    press(page->screen(), QStringLiteral("employee-edit"));
    return page->form();
  };
}

QWidget* transactionFromTheFinanceTab(FormRoundTrip& t) {
  // The amount is text with a decimal part, so a form that rounded it or wrote 250.50 would not
  // match the expected "250.5".
  EmployeesPage* page = staffPage(
      t, lawyerEmployee(false),
      Json::array({Json{{"id", 12}, {"type", "مصروف"}, {"amount", "250.5"}, {"notes", "انتقالات"}, {"date", "2026-01-05"}}}));
  press(page->screen(), QStringLiteral("employee-tab-2"));
  // The row's edit button is waited for after the tab is pressed, as it may not be there until the
  // tab has been filled.
  waitUntil([&] { return page->screen()->findChild<QAbstractButton*>(QStringLiteral("employee-transaction-0-edit")) != nullptr; });
  press(page->screen(), QStringLiteral("employee-transaction-0-edit"));
  // The dialog is looked up after the click has returned, so it has to be one that stays open
  // without blocking. One run through exec() would hold the click until it was closed.
  return page->screen()->findChild<QDialog*>(QStringLiteral("transaction-dialog"));
}

// Serves as the server's answer and as the expected body, since both use the same keys. The line
// break between the two assistant lawyers has to come back as it went in.
const Json kOffice{{"name", "مكتب سالم للمحاماة"},
                   {"subtitle", "قضايا مدنية وأسرة"},
                   {"email", "office@salem.test"},
                   {"phone", "0233334444"},
                   {"mobile", "01011112222"},
                   {"website", "salem.test"},
                   {"address", "المهندسين"},
                   {"assistant_lawyers", "علي حسن\nمنى فؤاد"},
                   {"facebook_url", "https://facebook.com/salem"},
                   {"youtube_url", "https://youtube.com/salem"},
                   {"tiktok_url", "https://tiktok.com/@salem"},
                   {"whatsapp_url", "https://wa.me/201011112222"}};

QWidget* officeProfile(FormRoundTrip& t) {
  t.answer("GET", "/office_data", Json{{"status", true}, {"data", kOffice}});
  auto* page = t.shown(std::make_unique<OfficeProfilePage>([] {}, di::Registry::instance()));
  // The page is itself the form, so it is given back whole, but only after its data has been
  // loaded into the fields.
  waitUntil([&] { return !page->loading(); });
  return page;
}

std::vector<RoundTripCase> cases() {
  // The list is built anew on each call, which lets offlineCases() move rows out of its own copy
  // without touching those of the other suite.
  std::vector<RoundTripCase> all;
  const auto add = [&all](std::string name, std::function<QWidget*(FormRoundTrip&)> open, const char* path, Json carried,
                          const char* save = "entry-form-save") {
    all.push_back({std::move(name), std::move(open), QString::fromLatin1(path), std::move(carried), QString::fromLatin1(save)});
  };
  // The form of the row added last saves offline too.
  const auto offline = [&all](std::string key, std::string value) {
    // Applies to the row added last, so it has to follow its add() directly. The key has to be
    // among the row's carried ones, and the new value has to differ from the old one, or the edit
    // would prove nothing.
    all.back().offlineChange = std::make_pair(std::move(key), std::move(value));
  };
  add("PersonAsTheServerKeepsIt", clientForm("individual", personDetails(kServerPhones, kServerPoa), false),
      "/api/clients/update/7", personCarried());
  offline("job", "محاسب");
  add("PersonAsTheApplicationSentIt", clientForm("individual", personDetails(kSentPhones, kBodyPoa), false),
      "/api/clients/update/7", personCarried());
  offline("job", "محاسب");
  // Uses the same record as the row before it but goes through the opener's other branch, where
  // the detail panel has filled the row before the edit.
  add("PersonFilledByTheDetailPanel", clientForm("individual", personDetails(kSentPhones, kBodyPoa), true),
      "/api/clients/update/7", personCarried());
  offline("job", "محاسب");
  add("CompanyAsTheServerKeepsIt",
      clientForm("company", companyDetails(companyInfo("date_end", kServerPhones), kServerPoa, "poa"), false),
      "/api/company/update", companyCarried());
  offline("company_activity", "مقاولات");
  add("CompanyAsTheApplicationSentIt",
      clientForm("company", companyDetails(companyInfo("company_stare", kSentPhones), kBodyPoa, "powerOfAttorneys"), false),
      "/api/company/update", companyCarried());
  offline("company_activity", "مقاولات");
  add("CompanyFilledByTheDetailPanel",
      clientForm("company", companyDetails(companyInfo("company_stare", kSentPhones), kBodyPoa, "powerOfAttorneys"), true),
      "/api/company/update", companyCarried());
  offline("company_activity", "مقاولات");
  add("SessionFromTheSessionsBoard", sessionFromTheBoard, "/api/sessions/edit", kSessionCarried);
  offline("requirements", "مذكرة ختامية");
  add("SessionFromTheCaseFile", sessionFromTheCaseFile, "/api/sessions/edit", kSessionCarried);
  offline("requirements", "مذكرة ختامية");
  add("WorkFromTheWorksBoard", workFromTheBoard, "/api/administrative-orders/update/5", kWorkCarried);
  offline("execution_place", "محكمة القاهرة");
  add("WorkFromTheCaseFile", workFromTheCaseFile, "/api/administrative-orders/update/5", kWorkCarried);
  offline("execution_place", "محكمة القاهرة");
  add("OpponentFromTheOpponentsBoard", opponentFromTheBoard, "/api/opponents/3", kOpponentCarried, "opponent-form-save");
  offline("job", "مزارع");
  add("CaseUnderTheListKeys", caseEdit(civilCase(false)), "/api/cases/edit", caseCarried("مدني", "first", "مدني"));
  offline("details", "أرض بناء");
  add("CaseUnderTheDetailsKeys", caseEdit(civilCase(true)), "/api/cases/edit", caseCarried("مدني", "first", "مدني"));
  offline("details", "أرض بناء");
  // Starts from the civil case and gives the lawyer, the court type and the degree three different
  // values. In the civil case the first two are equal, so a form that mixed them up would go
  // unnoticed there.
  Json investigation = civilCase(true);
  investigation["lawyer"] = "جنايات";
  investigation["court_degree_type"] = "investigation";
  investigation["court_type"] = "جنح";
  add("InvestigationCase", caseEdit(investigation), "/api/cases/edit", caseCarried("جنح", "investigation", "جنايات"));
  offline("details", "أرض بناء");
  // No offline edit follows the two expert session rows, so they run in the online suite only.
  add("ExpertSessionFromTheSessionsBoard", expertFromTheSessionsBoard, "/api/update/expertSessions", kExpertCarried);
  add("ExpertSessionFromTheCaseFile", expertFromTheCaseFile, "/api/update/expertSessions", kExpertCarried);
  add("ReportAsTheApplicationSentIt", reportFromTheReportsBoard(false), "/api/court-officer-reports/update/4", kReportCarried);
  offline("notice_number", "89");
  add("ReportWithItsClientAndCaseNested", reportFromTheReportsBoard(true), "/api/court-officer-reports/update/4",
      kReportCarried);
  offline("notice_number", "89");
  add("ReportFromTheCaseFile", reportFromTheCaseFile, "/api/court-officer-reports/update/4", kReportCarried);
  offline("notice_number", "89");
  Json reminderCarried = kReminder;
  // Keys left in the expectation have to be in the body, so the two that the update is not
  // expected to send are taken out.
  for (const char* unsent : {"updatedAt", "reminderTimes"}) reminderCarried.erase(unsent);
  // Compared as the body's texts.
  reminderCarried["progress"] = "40";
  // Expected values are not converted when they are compared, only the sent ones are. The record's
  // 40 and false are therefore written here as "40" and "false"; left as a number and a boolean,
  // they could not match.
  reminderCarried["notificationsEnabled"] = "false";
  add("ReminderFromTheRemindersList", reminderFromTheList, "/api/reminders/b2c4e1f0-1111-4a5b-9c3d-000000000001",
      reminderCarried);
  offline("description", "بعد السفر");
  add("EmployeeAsTheServerKeepsIt", employeeForm(false), "/api/edit/employee", kEmployeeCarried, "employee-form-save");
  offline("address", "المعادي");
  add("EmployeeAsTheApplicationSentIt", employeeForm(true), "/api/edit/employee", kEmployeeCarried, "employee-form-save");
  offline("address", "المعادي");
  // The transaction's date is left out of the comparison. The 12 at the end of the path is the
  // transaction's id.
  add("TransactionFromTheFinanceTab", transactionFromTheFinanceTab, "/api/employee-financial-transactions/12",
      Json{{"type", "مصروف"}, {"amount", "250.5"}, {"notes", "انتقالات"}}, "transaction-save");
  add("OfficeProfile", officeProfile, "/api/office_data/update", kOffice);
  return all;
}

// Uses the row's name in place of an index, so a failing test says which form and which way in it
// was.
INSTANTIATE_TEST_SUITE_P(EveryFormEveryWayIn, FormRoundTrip, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

std::vector<RoundTripCase> offlineCases() {
  std::vector<RoundTripCase> offline;
  // The temporary list lives until the loop ends and nothing else refers to it, so its rows can be
  // moved instead of copied.
  for (RoundTripCase& c : cases())
    if (c.offlineChange) offline.push_back(std::move(c));
  return offline;
}

// GoogleTest ties a TEST_P to the suite it names, so the online test is not run again here
// although OfflineReopen derives from FormRoundTrip.
INSTANTIATE_TEST_SUITE_P(EveryOfflineFormEveryWayIn, OfflineReopen, ::testing::ValuesIn(offlineCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvel::testing::form_round_trip
