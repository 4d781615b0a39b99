/*
 * Exercises the repository that turns JSON answers into typed snapshots, and the saved-then-live
 * load on top of it, without a network. A test fills a FakeGet with bodies, failures or deferred
 * paths, passes its function() to a ContractDesktopRepository, and reads the returned future
 * through failureOf or result(). Paths that are not deferred come back as finished futures, so
 * those tests run straight through. Deferred paths let a test choose when, and in which order,
 * loads finish. The SavedThenLive tests pair two fakes, one stored and one live, and record what
 * the listener receives.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QObject>
#include <QPromise>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/repository/contract_desktop_repository.h"
#include "desktop_workspace/src/repository/saved_then_live.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

// A GET that answers from a table of paths; an unknown path fails the way a missing stored copy
// does. Every request is recorded with its query; a deferred path answers when the test says so.
class FakeGet {
 public:
  // Looked up at request time, so a test can replace a body between two calls on the same
  // repository.
  QHash<QString, Json> answers;
  QHash<QString, QString> failures;  // path -> message of a WorkspaceActionException
  // Checked before failures and answers: a path listed here stays pending even when a body exists
  // for it.
  QStringList deferred;
  QStringList requests;
  QList<Json> queries;
  // One slot per path, so a second deferred request for the same path would replace the first
  // promise. The promise is shared because QPromise itself cannot be copied.
  QHash<QString, std::shared_ptr<QPromise<Json>>> pending;

  // The callable captures this, so the fake must outlive the repository that uses it; the tests
  // declare the fake first.
  dw::ContentGet function() {
    return [this](const QString& path, const Json& query) {
      requests.append(path);
      queries.append(query);
      if (deferred.contains(path)) {
        auto promise = std::make_shared<QPromise<Json>>();
        // Started before its future is handed out, so the caller sees a running operation with no
        // result until answer() adds one.
        promise->start();
        pending.insert(path, promise);
        return promise->future();
      }
      if (failures.contains(path))
        return dw::failedFuture<Json>(std::make_exception_ptr(dw::WorkspaceActionException(failures.value(path))));
      if (!answers.contains(path))
        return dw::failedFuture<Json>(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("لا توجد نسخة محفوظة"))));
      return dw::readyFuture(answers.value(path));
    };
  }

  // Call this only after the path was requested, since take() gives a null pointer for a path that
  // is not pending. It also removes the promise, so one request is settled once. finish() is what
  // triggers the continuations attached to the future.
  void answer(const QString& path, const Json& body) {
    auto promise = pending.take(path);
    promise->addResult(body);
    promise->finish();
  }
};

// The text of a finished future's failure; empty when it holds a value.
template <typename T>
QString failureOf(QFuture<T> future) {
  // EXPECT is needed because the ASSERT macros return without a value and cannot be used here. A
  // future that is still pending is reported first, and the wait below would then block.
  EXPECT_TRUE(future.isFinished());
  try {
    // Rethrows the exception stored in the future, which is how a failure becomes its message.
    // Exception types other than the two below escape to the test.
    future.waitForFinished();
  } catch (const dw::ContentFormatError& error) {
    return error.message();
  } catch (const dw::WorkspaceActionException& error) {
    return error.message();
  }
  return {};
}

Json ok(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }

// The flag must be the JSON boolean true in either field. The number 1 and the text "true" are
// refused, while a false success beside a true status still passes.
TEST(ContractDesktopRepository, AcceptsOnlyABooleanTrueSuccessOrStatus) {
  struct Case {
    const char* answer;
    bool accepted;
  };
  const Case cases[] = {
      {R"({"success": true, "data": []})", true},
      {R"({"success": false, "status": true, "data": []})", true},
      {R"({"status": true, "data": []})", true},
      {R"({"success": 1, "data": []})", false},
      {R"({"success": "true", "data": []})", false},
      {R"({"status": "success", "data": []})", false},
      {R"({"data": []})", false},
  };
  for (const Case& c : cases) {
    FakeGet get;
    get.answers.insert("/news", Json::parse(c.answer));
    dw::ContractDesktopRepository repository(get.function());
    // An accepted row expects an empty string, which is what failureOf gives for a value. Refused
    // rows share one message, whether the flag is missing or has the wrong type.
    EXPECT_EQ(failureOf(repository.news()), c.accepted ? QString() : QStringLiteral("Unsuccessful API response"))
        << c.answer;
  }
}

TEST(ContractDesktopRepository, ErrorsOfTheGetPassUnchanged) {
  FakeGet get;
  get.failures.insert("/news", QStringLiteral("تعذّر الاتصال"));
  dw::ContractDesktopRepository repository(get.function());
  EXPECT_EQ(failureOf(repository.news()), QStringLiteral("تعذّر الاتصال"));
}

TEST(ContractDesktopRepository, DayAsksForItsDateAndChecksTheAnswerHoldsIt) {
  FakeGet get;
  const QString path = QStringLiteral("/events-by-date/2025-03-07");
  dw::ContractDesktopRepository repository(get.function());

  // The row for 6 March comes first, so this also shows that the requested date may stand later in
  // the list.
  get.answers.insert(path, ok(Json::array({Json{{"date", "2025-03-06"}}, Json{{"date", "2025-03-07"}, {"sessions_count", 4}}})));
  QFuture<dw::DaySnapshot> day = repository.day(QDate(2025, 3, 7));
  ASSERT_EQ(failureOf(day), QString());
  // The date travels in the path, with month and day padded to two digits, and the query stays an
  // empty object.
  EXPECT_EQ(get.requests.last(), path);
  EXPECT_EQ(get.queries.last(), Json::object());

  // Rows that lack the requested date are a mismatch, while an empty list counts as a missing day.
  get.answers.insert(path, ok(Json::array({Json{{"date", "2025-03-08"}}})));
  EXPECT_EQ(failureOf(repository.day(QDate(2025, 3, 7))), QStringLiteral("Day response mismatch"));
  get.answers.insert(path, ok(Json::array()));
  EXPECT_EQ(failureOf(repository.day(QDate(2025, 3, 7))), QStringLiteral("Missing day response"));
}

// The day of the month plays no part in the request: 28 March and 1 March both ask for
// /home/2025/3.
TEST(ContractDesktopRepository, MonthPathIsUnpaddedAndItsDataMustBeAnObject) {
  FakeGet get;
  get.answers.insert("/home/2025/3", ok(Json::parse(R"({"statistics": [{"date": "2025-03-02", "total_count": 3}]})")));
  dw::ContractDesktopRepository repository(get.function());
  QFuture<dw::MonthSnapshot> month = repository.month(QDate(2025, 3, 28));
  ASSERT_EQ(failureOf(month), QString());
  EXPECT_EQ(get.requests, QStringList{QStringLiteral("/home/2025/3")});
  // Counts are keyed by the date text of a statistics row and hold its total_count.
  EXPECT_EQ(month.result().counts.value(QStringLiteral("2025-03-02")), 3);

  get.answers.insert("/home/2025/3", ok(Json::array()));
  EXPECT_EQ(failureOf(repository.month(QDate(2025, 3, 1))), QStringLiteral("Missing month data"));
}

// Four items give two entries: the one without an id and the bare number 7 are skipped, so ids 2
// and 3 remain in their order.
TEST(ContractDesktopRepository, NewsDropsUnreadableItemsAndNeedsAList) {
  FakeGet get;
  get.answers.insert("/news", ok(Json::parse(R"([{"id": 2, "title": "أ"}, {"title": "بلا رقم"}, 7, {"id": 3, "title": "ب"}])")));
  dw::ContractDesktopRepository repository(get.function());
  QFuture<std::vector<dw::LegalNewsEntry>> news = repository.news();
  ASSERT_EQ(failureOf(news), QString());
  ASSERT_EQ(news.result().size(), 2u);
  EXPECT_EQ(news.result()[1].id, 3);

  // Skipping works per item only; an object in place of the list fails the whole answer.
  get.answers.insert("/news", ok(Json::object()));
  EXPECT_EQ(failureOf(repository.news()), QStringLiteral("Missing news list"));
}

// Three requests fill six sections: the laws list feeds laws and the three judgment sections, the
// other two feed one section each.
TEST(ContractDesktopRepository, LibraryMarksOnlyTheSectionsOfAFailedLoadInTheOrderLoadsFinish) {
  FakeGet get;
  get.deferred = {QStringLiteral("/laws/list"), QStringLiteral("/lawyer-pdfs"), QStringLiteral("/deadlines")};
  dw::ContractDesktopRepository repository(get.function());
  QFuture<dw::LibrarySnapshot> library = repository.library();
  EXPECT_EQ(get.requests.size(), 3) << "the three loads start together";

  get.answer("/deadlines", ok(Json::parse(R"([{"id": 9, "name": "ميعاد الاستئناف"}])")));
  // Laws without the judgments list beside them: the four sections of that load fail.
  get.answer("/laws/list", ok(Json::parse(R"([{"id": 1, "name": "قانون العمل"}])")));
  // Two of the three loads are settled by now; the combined future waits for the last one.
  EXPECT_FALSE(library.isFinished());
  // The second PDF has no title and is dropped, which leaves the single entry expected below.
  get.answer("/lawyer-pdfs", ok(Json::parse(R"([{"id": 4, "title": "مذكرة"}, {"id": 5}])")));
  ASSERT_TRUE(library.isFinished());

  const dw::LibrarySnapshot snapshot = library.result();
  std::vector<dw::LibraryKind> order;
  for (const auto& [kind, section] : snapshot.sections()) order.push_back(kind);
  // Deadlines were answered first, then laws, then PDFs. Inside the laws load the four sections
  // keep a fixed order.
  EXPECT_EQ(order, (std::vector<dw::LibraryKind>{dw::LibraryKind::deadlines, dw::LibraryKind::laws,
                                                 dw::LibraryKind::cassation, dw::LibraryKind::constitutional,
                                                 dw::LibraryKind::administrative, dw::LibraryKind::pdfs}));
  for (dw::LibraryKind kind : {dw::LibraryKind::laws, dw::LibraryKind::cassation, dw::LibraryKind::constitutional,
                               dw::LibraryKind::administrative}) {
    // The section carries the repository's general text, not the reason the load failed.
    EXPECT_EQ(snapshot.section(kind)->error, dw::ContractDesktopRepository::sectionFailedText());
    EXPECT_TRUE(snapshot.section(kind)->entries.empty());
  }
  EXPECT_FALSE(snapshot.section(dw::LibraryKind::pdfs)->error);
  EXPECT_EQ(snapshot.section(dw::LibraryKind::pdfs)->entries.size(), 1u);
  EXPECT_EQ(snapshot.section(dw::LibraryKind::deadlines)->entries.size(), 1u);
}

TEST(ContractDesktopRepository, LibrarySortsJudgmentsIntoTheirSectionsAndNeverFails) {
  FakeGet get;
  // The judgments sit beside data and not inside it, so the whole envelope is written out instead
  // of using ok().
  get.answers.insert("/laws/list", Json::parse(R"({"success": true, "data": [{"id": 1, "name": "قانون"}],
      "supreme_court_judgments": [{"id": 7, "title": "طعن", "category": "cassation"},
                                  {"id": 8, "title": "دعوى", "category": "constitutional"},
                                  {"id": 9, "title": "طعن آخر", "category": "cassation"}]})"));
  dw::ContractDesktopRepository repository(get.function());  // PDFs and deadlines fail: no answer
  QFuture<dw::LibrarySnapshot> library = repository.library();
  ASSERT_EQ(failureOf(library), QString());
  const dw::LibrarySnapshot snapshot = library.result();
  // Ids 7 and 9 share a category and keep their order, so index 1 is 9 although 8 stands between
  // them in the answer.
  ASSERT_EQ(snapshot.section(dw::LibraryKind::cassation)->entries.size(), 2u);
  EXPECT_EQ(snapshot.section(dw::LibraryKind::cassation)->entries[1].id, 9);
  EXPECT_EQ(snapshot.section(dw::LibraryKind::constitutional)->entries.size(), 1u);
  // No judgment has this category: the section exists, is empty and has no error, which tells it
  // apart from a failed one.
  EXPECT_TRUE(snapshot.section(dw::LibraryKind::administrative)->entries.empty());
  EXPECT_FALSE(snapshot.section(dw::LibraryKind::administrative)->error);
  EXPECT_TRUE(snapshot.section(dw::LibraryKind::pdfs)->error);
  EXPECT_TRUE(snapshot.section(dw::LibraryKind::deadlines)->error);
}

TEST(ContractDesktopRepository, DetailsCheckTheIdAndDeadlinesNeedNoRequest) {
  FakeGet get;
  dw::ContractDesktopRepository repository(get.function());
  dw::LibraryEntry law;
  law.id = 15;
  law.kind = dw::LibraryKind::laws;
  law.title = QStringLiteral("قانون");
  get.answers.insert("/laws/full", ok(Json{{"id", "15"}, {"name", "قانون"}}));
  EXPECT_EQ(failureOf(repository.details(law)), QString()) << "an id written as text still matches";
  // The id is a number in the entry but goes out as text.
  EXPECT_EQ(get.queries.last(), (Json{{"id", "15"}}));
  get.answers.insert("/laws/full", ok(Json{{"id", 16}}));
  EXPECT_EQ(failureOf(repository.details(law)), QStringLiteral("Law id mismatch"));
  get.answers.insert("/laws/full", ok(Json::array()));
  EXPECT_EQ(failureOf(repository.details(law)), QStringLiteral("Missing law"));

  // Copies id 15 from the law, so the 99 answered below cannot match. Judgments use their own path
  // and their own message.
  dw::LibraryEntry judgment = law;
  judgment.kind = dw::LibraryKind::administrative;
  get.answers.insert("/laws/judgment-full", ok(Json{{"id", 99}}));
  EXPECT_EQ(failureOf(repository.details(judgment)), QStringLiteral("Judgment id mismatch"));

  // With no request allowed, the parts of a deadline can only come from the entry itself.
  const qsizetype before = get.requests.size();
  dw::LibraryEntry deadline = law;
  deadline.kind = dw::LibraryKind::deadlines;
  deadline.text = QStringLiteral("نص المادة");
  QFuture<dw::DocumentDetails> offline = repository.details(deadline);
  EXPECT_EQ(failureOf(offline), QString());
  EXPECT_FALSE(offline.result().parts.empty());
  EXPECT_EQ(get.requests.size(), before);
}

TEST(ContractDesktopRepository, TheSavedCopyReadsThroughTheSavedGetAndHasNoSavedCopyOfItsOwn) {
  FakeGet live, stored;
  stored.answers.insert("/news", ok(Json::array({Json{{"id", 1}, {"title", "محفوظ"}}})));
  dw::ContractDesktopRepository withSaved(live.function(), stored.function());
  std::shared_ptr<dw::DesktopRepository> saved = withSaved.saved();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->news().result().at(0).title, QStringLiteral("محفوظ"));
  EXPECT_TRUE(live.requests.isEmpty());
  // The saved repository has no further copy behind it, just like one built from a single GET, so
  // saved() gives null for both.
  EXPECT_FALSE(saved->saved());
  EXPECT_FALSE(dw::ContractDesktopRepository(live.function()).saved());
}

// savedThenLive: what a listener receives, in order.
struct Received {
  QStringList values;
  QStringList errors;
  int done = 0;
};

// The callbacks hold a reference to received, which must outlive the load. at(0) throws on an
// empty list, so the bodies used here need at least one readable item.
dw::ContentListener<std::vector<dw::LegalNewsEntry>> recordInto(Received& received) {
  return {
      [&received](const std::vector<dw::LegalNewsEntry>& news) { received.values.append(news.at(0).title); },
      [&received](std::exception_ptr error) {
        try {
          std::rethrow_exception(error);
        } catch (const dw::WorkspaceActionException& e) {
          received.errors.append(e.message());
        }
      },
      [&received] { ++received.done; },
  };
}

// Takes the repository as a parameter so that one load can run against both the saved copy and the
// live source.
dw::ContentLoad<std::vector<dw::LegalNewsEntry>> loadNews() {
  return [](dw::DesktopRepository& repository) { return repository.news(); };
}

TEST(SavedThenLive, ShowsTheStoredAnswerFirstAndReportsALiveErrorOnlyWhenNothingWasShown) {
  struct Case {
    const char* name;
    bool stored;
    bool live;
    QStringList values;
    QStringList errors;
  };
  // A live failure is reported in "neither" but stays silent in "stored only", where a value has
  // already been shown.
  const Case cases[] = {
      {"both", true, true, {QStringLiteral("محفوظ"), QStringLiteral("مباشر")}, {}},
      {"stored only", true, false, {QStringLiteral("محفوظ")}, {}},
      {"live only", false, true, {QStringLiteral("مباشر")}, {}},
      {"neither", false, false, {}, {QStringLiteral("انقطع الاتصال")}},
  };
  for (const Case& c : cases) {
    FakeGet live, stored;
    // Without a stored body the fake fails with its missing-copy message. The "neither" row shows
    // that this message is not reported, only the live one.
    if (c.stored) stored.answers.insert("/news", ok(Json::array({Json{{"id", 1}, {"title", "محفوظ"}}})));
    if (c.live)
      live.answers.insert("/news", ok(Json::array({Json{{"id", 1}, {"title", "مباشر"}}})));
    else
      live.failures.insert("/news", QStringLiteral("انقطع الاتصال"));
    QObject context;
    Received received;
    dw::savedThenLive(std::make_shared<dw::ContractDesktopRepository>(live.function(), stored.function()), loadNews(),
                      &context, recordInto(received));
    EXPECT_EQ(received.values, c.values) << c.name;
    EXPECT_EQ(received.errors, c.errors) << c.name;
    // Completion comes exactly once per load, also when the live step failed.
    EXPECT_EQ(received.done, 1) << c.name;
  }
}

TEST(SavedThenLive, StopsWhenItsContextIsGone) {
  FakeGet live, stored;
  stored.deferred = {QStringLiteral("/news")};
  live.answers.insert("/news", ok(Json::array({Json{{"id", 1}, {"title", "مباشر"}}})));
  // Held by pointer so it can be destroyed halfway through the load while received lives on.
  auto context = std::make_unique<QObject>();
  Received received;
  dw::savedThenLive(std::make_shared<dw::ContractDesktopRepository>(live.function(), stored.function()), loadNews(),
                    context.get(), recordInto(received));
  // The context goes between the request for the stored copy and its answer. The late value must
  // reach no callback, and the live GET must stay unasked although it has a body ready.
  context.reset();
  stored.answer("/news", ok(Json::array({Json{{"id", 1}, {"title", "محفوظ"}}})));
  EXPECT_TRUE(received.values.isEmpty());
  EXPECT_EQ(received.done, 0);
  EXPECT_TRUE(live.requests.isEmpty()) << "no live step starts after the listener left";
}

}  // namespace
