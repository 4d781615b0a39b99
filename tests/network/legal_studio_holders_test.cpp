// The studio's state holders over the real use cases and a server on 127.0.0.1: one work from
// papers to result, the configuration's two passes, and the jobs list.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"
#include "corvel/features/legal_studio/presentation/cubit/studio_cubits.h"
#include "tests/network/form_parts.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing::studio_holder_tests {

using namespace corvel::studio;
using corvel::studio::StudioJob;  // the clients screen has a StudioJob of its own

// Every state a holder publishes, in order.
template <typename Holder>
struct Published {
  // The connection captures this, so a Published must stay where it was built and outlive any
  // further publishing by the holder. States set before construction are not recorded, which lets
  // a test prepare a holder first and count just what follows.
  explicit Published(Holder& holder) {
    QObject::connect(&holder, &StateHolder::stateChanged, &holder, [this, &holder] { states.push_back(holder.state()); });
  }
  // The element type is decayed so that the vector keeps copies even if state() returns a
  // reference; a later change to the holder leaves the recorded states alone.
  std::vector<std::decay_t<decltype(std::declval<Holder&>().state())>> states;
};

// Gives each test real use cases and a real repository aimed at the test server, so a holder is
// checked together with the requests it causes. The temporary directory holds the papers that are
// really uploaded and goes away with the fixture.
class StudioHolderTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    StudioClientSettings settings;
    // The address is read from the server once, after the base SetUp, and kept by value inside the
    // callback, so the callback does not depend on the fixture.
    settings.baseUrl = [base = server_.baseUrl() + QStringLiteral("/api")] { return base; };
    useCases_ = std::make_shared<LegalStudioUseCases>(std::make_shared<LegalStudioRepository>(settings));
  }

  // The file is closed when out leaves scope, which writes its bytes to disk before the caller
  // hands the path to an upload.
  QString file(const QString& name, const QByteArray& bytes = "page") {
    const QString path = dir_.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
  }

  // The idempotency key each upload or generation carried, in order.
  QStringList sentKeys() const {
    // A POST may carry its key in a JSON object or in a form part. An upload without the part adds
    // nothing to the list, so a test that checks the list's size also checks that the key was
    // sent.
    QStringList keys;
    for (const RecordedRequest& request : server_.requests()) {
      if (request.method != QLatin1String("POST")) continue;
      const Json body = request.json();
      if (body.is_object()) {
        keys << json::text(body, {"idempotency_key"});
        continue;
      }
      for (const FormPart& part : formParts(request))
        if (part.name == QLatin1String("idempotency_key")) keys << QString::fromUtf8(part.bytes);
    }
    return keys;
  }

  // Uploads answer with the job nested under data.job, whereas the tests that open or edit a job
  // by id put it straight under data.
  static Json jobAnswer(const Json& job) { return Json{{"data", Json{{"job", job}}}}; }

  QTemporaryDir dir_;
  std::shared_ptr<LegalStudioUseCases> useCases_;
};

// --- Gathering papers.

TEST_F(StudioHolderTest, AddingKeepsTheLimitSkipsRepeatedPathsAndAnEmptyPickClearsTheFailureAndKey) {
  // With 35 paths and a limit of 30, the first 30 are kept in order, indexes 0 to 29, and the
  // other five are dropped. The test creates none of these files, so adding has to accept paths
  // without opening them.
  StudioWorkCubit work(useCases_);
  QStringList many;
  for (int i = 0; i < 35; ++i) many << QStringLiteral("/papers/%1.pdf").arg(i);
  work.addFiles(many, 30);
  ASSERT_EQ(work.state().files.size(), 30);
  EXPECT_EQ(work.state().files.front(), many.front());
  EXPECT_EQ(work.state().files.back(), many[29]);

  work.reset();
  // Paths are compared with their case: A.pdf and a.pdf are two papers, while the second A.pdf is
  // a repeat and is skipped.
  work.addFiles({QStringLiteral("/p/A.pdf"), QStringLiteral("/p/a.pdf"), QStringLiteral("/p/A.pdf")}, 30);
  EXPECT_EQ(work.state().files, (QStringList{QStringLiteral("/p/A.pdf"), QStringLiteral("/p/a.pdf")}));

  // A failed upload leaves a failure and a key; a cancelled pick clears both and keeps the files.
  server_.onJson("POST", "/api/legal-studio/analyze", 503, Json::object());
  // Empties the list of the made-up paths, so that the upload below has just the one file that
  // exists on disk.
  work.reset();
  work.addFiles({file(QStringLiteral("a.pdf"))}, 30);
  runSync(work.analyze(StudioAnalysisLane::cases));
  ASSERT_TRUE(work.state().failure);
  ASSERT_TRUE(work.state().idempotencyKey);
  // An empty list is what a cancelled pick delivers; it adds no file but still counts as a fresh
  // start for the failure and the key.
  work.addFiles({}, 30);
  EXPECT_FALSE(work.state().failure);
  EXPECT_FALSE(work.state().idempotencyKey);
  EXPECT_EQ(work.state().files.size(), 1);
}

// One move on the list A, B, C: the index taken from, the position asked for, and the order
// expected afterwards. An expected order equal to A, B, C means the move must be refused.
struct ReorderCase {
  const char* name;
  qsizetype from;
  qsizetype to;
  QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }

class StudioReorder : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(StudioReorder, MovesOneFile) {
  // There are no use cases behind this holder, so adding and reordering must work on the state
  // alone.
  StudioWorkCubit work(nullptr);
  work.addFiles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 30);
  Published published(work);
  work.reorder(GetParam().from, GetParam().to);
  EXPECT_EQ(work.state().files, GetParam().expected);
  // Recording starts after addFiles, so the count covers the move alone: one state for a real
  // change and none for a refused one, where listeners would otherwise redraw for nothing.
  const bool unchanged = GetParam().expected == QStringList{"A", "B", "C"};
  EXPECT_EQ(published.states.size(), unchanged ? 0u : 1u);
}

// A target at or past the end puts the file last: from 0 to 3 gives B, C, A, and from 1 to 10
// gives A, C, B. A source outside 0 to 2 leaves the order as it was.
INSTANTIATE_TEST_SUITE_P(Moves, StudioReorder,
                         ::testing::Values(ReorderCase{"UpOne", 2, 1, {"A", "C", "B"}},
                                           ReorderCase{"FirstToEnd", 0, 3, {"B", "C", "A"}},
                                           ReorderCase{"PastTheEnd", 1, 10, {"A", "C", "B"}},
                                           ReorderCase{"FromOutside", 3, 0, {"A", "B", "C"}},
                                           ReorderCase{"FromNegative", -1, 0, {"A", "B", "C"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioHolderTest, RemovingOutsideTheListPublishesNothing) {
  StudioWorkCubit work(useCases_);
  work.addFiles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 30);
  Published published(work);
  // The valid indexes are 0 to 2, so both 5 and -1 must be ignored, without a publish and without
  // touching the list.
  work.removeFileAt(5);
  work.removeFileAt(-1);
  EXPECT_TRUE(published.states.empty());
  work.removeFileAt(1);
  EXPECT_EQ(work.state().files, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

// --- Uploading.

TEST_F(StudioHolderTest, AnUploadShowsItsShareThenReadingUntilTheAnswer) {
  server_.onJson("POST", "/api/legal-studio/analyze", 200,
                 jobAnswer(Json{{"id", 5}, {"lane", "contract_analysis"}, {"status", "ready"}, {"text", "نتيجة"}}));
  // Held answers stop the exchange after the body has arrived, which gives the test time to look
  // at the state between the end of the upload and the result.
  server_.holdAnswers(true);
  StudioWorkCubit work(useCases_);
  // Two mebibytes leave room for the upload to report partial shares; a few bytes could go out in
  // one step.
  work.addFiles({file(QStringLiteral("big.pdf"), QByteArray(2 * 1024 * 1024, 'x'))}, 30);
  Published published(work);
  // Started without waiting, because the answer is held until the test releases it further down; a
  // runSync here would wait for an answer that cannot come yet.
  auto running = launch(work.analyze(StudioAnalysisLane::contracts));
  waitUntil([&] { return server_.heldCount() == 1; });
  waitUntil([&] { return work.state().uploadProgress >= 1; });
  EXPECT_EQ(work.state().phase, StudioWorkPhase::working);
  EXPECT_EQ(work.state().busyLabel, kBusyReading);
  // How many partial shares appear depends on how the body is sent, so the loop checks whichever
  // were published. The first state and the finished upload are checked separately.
  for (const StudioWorkState& state : published.states) {
    if (state.uploadProgress > 0 && state.uploadProgress < 1) EXPECT_EQ(state.busyLabel, kBusyUploading);
  }
  EXPECT_EQ(published.states.front().busyLabel, kBusyUploading);
  EXPECT_EQ(published.states.front().uploadProgress, 0);

  server_.releaseHeld();
  waitUntil([&] { return running->done; });
  EXPECT_EQ(work.state().phase, StudioWorkPhase::ready);
  ASSERT_TRUE(work.state().job);
  EXPECT_EQ(work.state().job->text, QStringLiteral("نتيجة"));
  // Success clears the label and the key together, so the next upload does not reuse the key of a
  // finished one.
  EXPECT_FALSE(work.state().busyLabel);
  EXPECT_FALSE(work.state().idempotencyKey);
}

TEST_F(StudioHolderTest, AFailedUploadKeepsItsKeyForTheSameRequestAndAChangeMakesANewOne) {
  server_.on("POST", "/api/legal-studio/analyze", CannedAnswer::json(503, Json::object()));
  StudioWorkCubit work(useCases_);
  // With no papers gathered, analyze finishes without sending a request.
  EXPECT_NO_FATAL_FAILURE(runSync(work.analyze(StudioAnalysisLane::cases)));  // nothing to send
  EXPECT_TRUE(server_.requests().empty());

  work.addFiles({file(QStringLiteral("a.pdf")), file(QStringLiteral("b.pdf"))}, 30);
  runSync(work.analyze(StudioAnalysisLane::cases));
  EXPECT_EQ(work.state().phase, StudioWorkPhase::picking);
  EXPECT_EQ(work.state().files.size(), 2);
  ASSERT_TRUE(work.state().failure);
  EXPECT_EQ(work.state().failure->as<ServerFailure>()->statusCode(), 503);

  // A retry with the same lane and files must repeat the first key, which lets a server recognise
  // it as the same request. Removing b.pdf changes what is sent, so the third upload needs another
  // key: the sequence is k1, k1, k2.
  runSync(work.analyze(StudioAnalysisLane::cases));
  work.removeFileAt(1);
  EXPECT_TRUE(work.state().failure);  // a removal leaves the failure shown
  runSync(work.analyze(StudioAnalysisLane::cases));

  const QStringList keys = sentKeys();
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_NE(keys[1], keys[2]);
}

TEST_F(StudioHolderTest, AContractReadyAtOnceSkipsTheFieldsAndAFailedGenerationReturnsToThem) {
  // The three fields cover a required one with an empty value, a required one with no value at
  // all, and one that does not say whether it is required, which must count as optional.
  Json fields = Json::array();
  fields.push_back(Json{{"key", "seller"}, {"label", "البائع"}, {"required", true}, {"value", ""}});
  fields.push_back(Json{{"key", "buyer"}, {"label", "المشتري"}, {"required", true}});
  fields.push_back(Json{{"key", "note"}, {"label", "ملاحظة"}});
  // Two answers are lined up for the same path and are given in order: the first startContract
  // gets a ready draft, the second gets one awaiting its fields.
  server_.on("POST", "/api/legal-studio/contracts",
             CannedAnswer::json(200, jobAnswer(Json{{"id", 8}, {"lane", "contract_draft"}, {"status", "ready"}})));
  server_.on("POST", "/api/legal-studio/contracts",
             CannedAnswer::json(200, jobAnswer(Json{{"id", 9}, {"lane", "contract_draft"},
                                                    {"status", "awaiting_fields"}, {"fields", fields}})));
  server_.onJson("POST", "/api/legal-studio/jobs/9/generate", 500, Json{{"message", "تعطل"}});
  StudioWorkCubit work(useCases_);
  work.addFiles({file(QStringLiteral("a.pdf"))}, 30);
  runSync(work.startContract(3));
  EXPECT_EQ(work.state().phase, StudioWorkPhase::ready);

  work.reset();
  work.addFiles({file(QStringLiteral("b.pdf"))}, 30);
  runSync(work.startContract(3));
  ASSERT_EQ(work.state().phase, StudioWorkPhase::fields);
  // Missing fields are reported by their label, not their key, and an absent value counts as
  // missing just like an empty one.
  EXPECT_EQ(work.state().missingRequired(), (QStringList{QStringLiteral("البائع"), QStringLiteral("المشتري")}));

  work.setField(QStringLiteral("buyer"), QStringLiteral("سعيد"));
  EXPECT_EQ(work.state().missingRequired(), QStringList{QStringLiteral("البائع")});
  runSync(work.generate());  // an empty required field does not stop it
  // The failure brings the work back to the fields with the typed value still in place, so the
  // user can retry without filling them in again.
  EXPECT_EQ(work.state().phase, StudioWorkPhase::fields);
  EXPECT_EQ(work.state().fields[1].value, QStringLiteral("سعيد"));
  ASSERT_TRUE(work.state().failure);
  EXPECT_EQ(work.state().failure->message(), QStringLiteral("تعطل"));

  const auto generated = server_.requestsTo(QStringLiteral("/api/legal-studio/jobs/9/generate"));
  ASSERT_EQ(generated.size(), 1u);
  // Every field goes out under its key, the empty ones included: seller and note are sent as empty
  // text, not left out.
  EXPECT_EQ(generated[0].json()["fields"], (Json{{"seller", ""}, {"buyer", "سعيد"}, {"note", ""}}));
}

TEST_F(StudioHolderTest, BackToFieldsOnlyForAContractDraft) {
  server_.onJson("GET", "/api/legal-studio/jobs/4", 200,
                 Json{{"data", Json{{"id", 4}, {"lane", "case_analysis"}, {"status", "ready"}}}});
  server_.onJson("GET", "/api/legal-studio/jobs/6", 200,
                 Json{{"data", Json{{"id", 6}, {"lane", "contract_draft"}, {"status", "ready"}}}});
  StudioWorkCubit work(useCases_);
  Published published(work);
  runSync(work.open(4));
  ASSERT_GE(published.states.size(), 2u);
  EXPECT_EQ(published.states[0].phase, StudioWorkPhase::working);
  EXPECT_EQ(published.states[0].busyLabel, kBusyOpening);
  EXPECT_EQ(work.state().phase, StudioWorkPhase::ready);
  // The count is taken after opening, so an equal count afterwards shows that backToFields on a
  // case analysis published nothing.
  const size_t before = published.states.size();
  work.backToFields();
  EXPECT_EQ(published.states.size(), before);

  // The same call on an opened contract draft does move to the fields, even though the job is
  // already ready and its answer lists no fields.
  runSync(work.open(6));
  work.backToFields();
  EXPECT_EQ(work.state().phase, StudioWorkPhase::fields);
}

TEST_F(StudioHolderTest, SavingAnEditNeedsAJobAndAFailureLeavesTheResultInPlace) {
  StudioWorkCubit work(useCases_);
  // No job is open yet, so saving has nothing to address and returns false without a request.
  EXPECT_FALSE(runSync(work.saveEdit(QStringLiteral("نص"))));
  EXPECT_TRUE(server_.requests().empty());

  server_.onJson("GET", "/api/legal-studio/jobs/6", 200,
                 Json{{"data", Json{{"id", 6}, {"lane", "contract_draft"}, {"status", "ready"}, {"text", "قديم"}}}});
  // The first save is refused with 422 and the second accepted, so one test sees both the failure
  // and the recovery from it.
  server_.on("PATCH", "/api/legal-studio/jobs/6", CannedAnswer::json(422, Json{{"message", "طويل جدًا"}}));
  server_.on("PATCH", "/api/legal-studio/jobs/6",
             CannedAnswer::json(200, Json{{"data", Json{{"id", 6}, {"lane", "contract_draft"}, {"text", "جديد"}}}}));
  runSync(work.open(6));
  // After the refusal the phase stays ready, the saving flag is lowered and the job keeps its old
  // text; the edit is not applied ahead of the server's agreement.
  EXPECT_FALSE(runSync(work.saveEdit(QStringLiteral("جديد"))));
  EXPECT_EQ(work.state().phase, StudioWorkPhase::ready);
  EXPECT_FALSE(work.state().savingEdit);
  ASSERT_TRUE(work.state().failure);
  EXPECT_EQ(work.state().job->text, QStringLiteral("قديم"));

  EXPECT_TRUE(runSync(work.saveEdit(QStringLiteral("جديد"))));
  EXPECT_FALSE(work.state().failure);
  EXPECT_EQ(work.state().job->text, QStringLiteral("جديد"));
}

TEST_F(StudioHolderTest, AnAnswerAfterCloseChangesNothing) {
  server_.onJson("GET", "/api/legal-studio/jobs/6", 200, Json{{"data", Json{{"id", 6}, {"status", "ready"}}}});
  server_.holdAnswers(true);
  StudioWorkCubit work(useCases_);
  auto running = launch(work.open(6));
  waitUntil([&] { return server_.heldCount() == 1; });
  // Closing comes after the request has reached the server and before its answer, the moment when
  // a late answer could still write to the holder.
  work.close();
  server_.releaseHeld();
  waitUntil([&] { return running->done; });
  // The coroutine runs to its end, yet the state stays at working, as it was when the holder was
  // closed, and no job is stored.
  EXPECT_EQ(work.state().phase, StudioWorkPhase::working);
  EXPECT_FALSE(work.state().job);
}

// --- The configuration's two passes.

struct HubCase {
  // A load makes two requests for the configuration. Each case gives their status codes, what the
  // holder must end with, and how many states it publishes, the initial loading state included.
  const char* name;
  std::vector<int> statuses;  // of the first and second request
  bool endsWithConfig;
  bool endsWithFailure;
  size_t published;
};

void PrintTo(const HubCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because the fixture already derives from
// GoogleTest's Test; TestWithParam would bring in that base a second time.
class StudioHubLoad : public StudioHolderTest, public ::testing::WithParamInterface<HubCase> {};

TEST_P(StudioHubLoad, PublishesWhatEachPassAllows) {
  for (int status : GetParam().statuses) {
    // A passing request carries a limit of 7 pages, checked at the end, so a configuration made of
    // defaults alone would not satisfy the test.
    const Json body = status == 200 ? Json{{"data", Json{{"limits", Json{{"max_pages", 7}}}}}} : Json::object();
    server_.on("GET", "/api/legal-studio/config", CannedAnswer::json(status, body));
  }
  LegalStudioHubCubit hub(useCases_);
  Published published(hub);
  runSync(hub.load());
  // The second request goes out whatever the first one gave, so the count is 2 in every case.
  EXPECT_EQ(server_.requests().size(), 2u);
  ASSERT_EQ(published.states.size(), GetParam().published);
  EXPECT_TRUE(published.states.front().loading);
  EXPECT_FALSE(hub.state().loading);
  EXPECT_EQ(hub.state().config.has_value(), GetParam().endsWithConfig);
  EXPECT_EQ(hub.state().failure != nullptr, GetParam().endsWithFailure);
  if (hub.state().config) EXPECT_EQ(hub.state().config->limits.maxPages, 7);
}

// Two good passes publish loading, the first configuration and the second, hence 3. A first
// failure is not shown while the second pass may still succeed, and a second failure does not
// displace the configuration already shown, so those cases publish 2. Only when both fail does the
// failure appear.
INSTANTIATE_TEST_SUITE_P(Passes, StudioHubLoad,
                         ::testing::Values(HubCase{"BothAnswer", {200, 200}, true, false, 3},
                                           HubCase{"FirstFails", {500, 200}, true, false, 2},
                                           HubCase{"BothFail", {500, 503}, false, true, 2},
                                           HubCase{"SecondFails", {200, 500}, true, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The jobs list.

TEST_F(StudioHolderTest, AJobsLoadKeepsTheListWhileLoadingAndAFailureShowsNothing) {
  Json three = Json::array();
  for (int id : {1, 2, 3}) three.push_back(Json{{"id", id}});
  Json two = Json::array();
  for (int id : {1, 2}) two.push_back(Json{{"id", id}});
  // A load asks the server twice, so the first load uses up both three-job answers and the second
  // load starts with the two-job one.
  server_.on("GET", "/api/legal-studio/jobs", CannedAnswer::json(200, Json{{"data", three}}));
  server_.on("GET", "/api/legal-studio/jobs", CannedAnswer::json(200, Json{{"data", three}}));
  server_.on("GET", "/api/legal-studio/jobs", CannedAnswer::json(200, Json{{"data", two}}));
  StudioJobsCubit jobs(useCases_);
  runSync(jobs.load());
  ASSERT_EQ(jobs.state().jobs.size(), 3);

  // Attached after the first load, so the three states belong to the second: loading with the old
  // three jobs still listed, then two states with the new two.
  Published published(jobs);
  runSync(jobs.load());
  ASSERT_EQ(published.states.size(), 3u);
  EXPECT_TRUE(published.states[0].loading);
  EXPECT_EQ(published.states[0].jobs.size(), 3);
  EXPECT_EQ(published.states[1].jobs.size(), 2);
  EXPECT_EQ(published.states[2].jobs.size(), 2);
  EXPECT_FALSE(jobs.state().loading);

  // Nothing listens on this port, so the connection itself fails. The load must still finish, with
  // an empty list and the loading flag lowered.
  StudioClientSettings refused;
  refused.baseUrl = [] { return QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()); };
  StudioJobsCubit unreachable(std::make_shared<LegalStudioUseCases>(std::make_shared<LegalStudioRepository>(refused)));
  runSync(unreachable.load());
  EXPECT_TRUE(unreachable.state().jobs.isEmpty());
  EXPECT_FALSE(unreachable.state().loading);
}

TEST_F(StudioHolderTest, RemovingAJobDropsItOnlyWhenTheServerDeletedIt) {
  Json listed = Json::array();
  for (int id : {7, 8}) listed.push_back(Json{{"id", id}});
  server_.onJson("GET", "/api/legal-studio/jobs", 200, Json{{"data", listed}});
  server_.on("DELETE", "/api/legal-studio/jobs/7", CannedAnswer::json(500, Json::object()));
  server_.on("DELETE", "/api/legal-studio/jobs/7", CannedAnswer::json(200, Json::object()));
  StudioJobsCubit jobs(useCases_);
  runSync(jobs.load());
  // Recording starts once the list is loaded. The refused removal must publish nothing and keep
  // both jobs; the accepted one returns true and leaves job 8.
  Published published(jobs);
  EXPECT_FALSE(runSync(jobs.remove(7)));
  EXPECT_TRUE(published.states.empty());
  EXPECT_EQ(jobs.state().jobs.size(), 2);
  EXPECT_TRUE(runSync(jobs.remove(7)));
  ASSERT_EQ(jobs.state().jobs.size(), 1);
  EXPECT_EQ(jobs.state().jobs[0].id, 8);
}

}  // namespace corvel::testing::studio_holder_tests
