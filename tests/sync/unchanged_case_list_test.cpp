// The cases screen's holder over a list whose answer comes back byte for byte the same: nothing is
// read, stored or published again while the table still holds that answer, and any write to the
// table in between sends the next answer the whole way.

#include "corvel/app/di/injection.h"
#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/repositories/general_case_repository.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/utils/content_digest.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

constexpr char kList[] = R"({"data": [{"id": 1, "case_title": "أ"}, {"id": 2, "case_title": "ب"}]})";
constexpr char kChanged[] = R"({"data": [{"id": 1, "case_title": "أ2"}, {"id": 2, "case_title": "ب"}]})";

class UnchangedCaseListTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(registry_);
    serve(kList);
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method != QLatin1String("GET") || request.path != QLatin1String("/api/cases")) return std::nullopt;
      return CannedAnswer::json(200, parse(body_));
    };
  }

  void serve(const char* body) { body_ = body; }

  // A holder as a cases screen gets it, with the lists it publishes counted.
  std::unique_ptr<RecordsBoardCubit<CaseModel>> holder() {
    auto made = registry_.create<RecordsBoardCubit<CaseModel>>();
    QObject::connect(made.get(), &StateHolder::stateChanged, made.get(), [this] { ++published_; });
    return made;
  }

  // What one load published, and the requests for the list it made.
  struct Load {
    int lists;
    size_t requests;
  };
  Load load(RecordsBoardCubit<CaseModel>& board) {
    const int before = published_;
    const size_t asked = server_.requestsTo("/api/cases").size();
    runSync(board.load());
    return {published_ - before, server_.requestsTo("/api/cases").size() - asked};
  }

  static QStringList titles(const QList<CaseModel>& cases) {
    QStringList out;
    for (const CaseModel& c : cases) out << c.id + u'=' + c.caseTitle;
    out.sort();
    return out;
  }
  static QStringList shown(const RecordsBoardCubit<CaseModel>& board) {
    const auto* loaded = std::get_if<RecordsBoardLoaded<CaseModel>>(&board.state());
    return loaded ? titles(loaded->records) : QStringList{QStringLiteral("<no list>")};
  }
  QStringList stored() { return titles(table_.getAll()); }

  static CaseModel row(const QString& id, const QString& title) {
    CaseModel m;
    m.id = id;
    m.caseTitle = title;
    return m;
  }

  di::Registry registry_;
  GeneralCaseRepository table_;
  const char* body_ = kList;
  int published_ = 0;
};

const QStringList kServed{QStringLiteral("1=أ"), QStringLiteral("2=ب")};

TEST_F(UnchangedCaseListTest, TheSameAnswerPublishesNothingAndAChangedOneIsStored) {
  auto board = holder();
  EXPECT_EQ(load(*board).lists, 1);  // nothing stored yet: the server's list alone
  EXPECT_EQ(shown(*board), kServed);

  const Load again = load(*board);
  EXPECT_EQ(again.requests, 1u);
  EXPECT_EQ(again.lists, 0);
  EXPECT_EQ(shown(*board), kServed);

  // A new screen shows the stored rows once; the same answer adds nothing.
  auto other = holder();
  EXPECT_EQ(load(*other).lists, 1);
  EXPECT_EQ(shown(*other), kServed);

  serve(kChanged);
  EXPECT_EQ(load(*board).lists, 1);
  const QStringList changed{QStringLiteral("1=أ2"), QStringLiteral("2=ب")};
  EXPECT_EQ(shown(*board), changed);
  EXPECT_EQ(stored(), changed);

  // The earlier answer again is no longer what the table holds.
  serve(kList);
  EXPECT_EQ(load(*board).lists, 1);
  EXPECT_EQ(stored(), kServed);
  EXPECT_EQ(shown(*board), kServed);
}

TEST_F(UnchangedCaseListTest, AWriteToTheTableSendsTheSameAnswerTheWholeWay) {
  const QString waiting = QStringLiteral("tmp_6_1=قيد الرفع");
  const struct {
    const char* name;
    std::function<void(GeneralCaseRepository&)> write;
    QStringList after;  // what storing the answer over the written table leaves
  } writes[] = {
      {"a local edit", [](GeneralCaseRepository& t) { t.save(row(QStringLiteral("1"), QStringLiteral("عدّل"))); },
       kServed + QStringList{waiting}},
      {"a create made offline",
       [](GeneralCaseRepository& t) { t.save(row(QStringLiteral("tmp_5_1"), QStringLiteral("جديدة"))); },
       kServed + QStringList{waiting, QStringLiteral("tmp_5_1=جديدة")}},
      {"a delete", [](GeneralCaseRepository& t) { t.deleteByServerId(QStringLiteral("2")); },
       kServed + QStringList{waiting}},
      {"a temporary id remapped",
       [](GeneralCaseRepository&) {
         DataSyncService::remapEntityId(QStringLiteral("case"), QStringLiteral("tmp_6_1"), QStringLiteral("6"));
       },
       kServed},
      {"rows written by SQL alone",
       [](GeneralCaseRepository&) {
         sql::exec(DbManager::ensureUserDb(), QStringLiteral("UPDATE cases SET case_title = 'x'"));
       },
       kServed + QStringList{QStringLiteral("tmp_6_1=x")}},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    sql::exec(DbManager::ensureUserDb(), QStringLiteral("DELETE FROM cases"));
    // A create that waits for its upload stays through every store.
    table_.saveAll({row(QStringLiteral("tmp_6_1"), QStringLiteral("قيد الرفع"))});
    auto board = holder();
    load(*board);
    ASSERT_EQ(stored(), kServed + QStringList{waiting});
    ASSERT_EQ(load(*board).lists, 0);
    // A save that changes no row (the last row, as stored) leaves the table as stored.
    table_.saveAll({row(QStringLiteral("2"), QStringLiteral("ب"))});
    ASSERT_EQ(load(*board).lists, 0);

    w.write(table_);
    EXPECT_GE(load(*board).lists, 1);
    QStringList expected = w.after;
    expected.sort();
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(shown(*board), expected);
    // Stored again, the same answer is skipped once more.
    EXPECT_EQ(load(*board).lists, 0);
  }
}

TEST_F(UnchangedCaseListTest, AnotherAccountsFileIsStoredFromTheSameAnswer) {
  auto board = holder();
  load(*board);
  ASSERT_EQ(load(*board).lists, 0);

  DbManager::initUser(QStringLiteral("other@office.test"));
  ASSERT_TRUE(stored().isEmpty());
  auto theirs = holder();
  EXPECT_EQ(load(*theirs).lists, 1);
  EXPECT_EQ(shown(*theirs), kServed);
  EXPECT_EQ(stored(), kServed);
}

TEST(ContentDigestTest, PiecesDigestAsTheWholeAndEveryByteCounts) {
  QByteArray body;
  for (int i = 0; i < 1000; ++i) body += char(i * 37 + 11);
  const QByteArray whole = contentDigest(body);
  EXPECT_EQ(whole.size(), 16);
  for (const int cut : {0, 1, 7, 31, 32, 33, 500, 999, 1000}) {
    QByteArrayList pieces{body.left(cut), body.mid(cut, 3), body.mid(cut + 3)};
    EXPECT_EQ(contentDigest(pieces), whole) << cut;
  }
  for (const int at : {0, 5, 31, 32, 640, 999}) {
    QByteArray changed = body;
    changed[at] = char(changed[at] ^ 1);
    EXPECT_NE(contentDigest(changed), whole) << at;
  }
  EXPECT_NE(contentDigest(body + '\0'), whole);
  EXPECT_NE(contentDigest(body.left(999)), whole);
  EXPECT_NE(contentDigest(QByteArray()), contentDigest(QByteArray(1, '\0')));
}

}  // namespace
}  // namespace corvel::testing
