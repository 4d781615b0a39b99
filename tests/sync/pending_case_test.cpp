// Reading a case created offline back from the real outbox.

#include "corvel/core/services/outbox_service.h"
#include "corvel/features/cases/data/repositories/pending_case_repository.h"
#include "corvel/features/cases/domain/get_pending_case.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Goes offline once the base SetUp has run, so the cases and documents a test queues are read back
// from the outbox instead of being sent.
class PendingCaseTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setOnline(false);
  }
  static QString queueCase(const Json& payload) {
    return OutboxService::enqueue(QStringLiteral("/cases"), QStringLiteral("case"), payload);
  }
  // enqueue hands back a string id, but markFailed takes the row's number, so the row is looked up
  // again; this relies on unsynced listing the newest entry last.
  static qint64 queueDocument(const Json& payload) {
    OutboxService::enqueue(QStringLiteral("/add/case_doc"), QStringLiteral("case_document"), payload);
    return OutboxService::unsynced(QStringLiteral("case_document")).back().id;
  }
  static void refuse(qint64 id, const QString& error) {
    OutboxService::markFailed(id, error, OutboxService::timestamp(appClock().now().addDays(365)));
  }

  GetPendingCase get_{std::make_shared<PendingCaseRepository>()};
};

TEST_F(PendingCaseTest, AQueuedCreateGivesItsPayloadAndItsDocumentsInQueueOrder) {
  const QString other = queueCase(Json{{"title", "أخرى"}});
  const QString id = queueCase(Json{{"title", "  قضية  "}, {"session", {{"session_date", " 2025-03-01 "}}}});
  queueDocument(Json{{"case_id", id.toStdString()}, {"document_name", "عقد"}});
  queueDocument(Json{{"case_id", other.toStdString()}, {"document_name", "لغيرها"}});
  // Has no document_name, so it reads back as "مستند", and it is listed after "توكيل" although
  // that one is queued later.
  const qint64 refused = queueDocument(Json{{"case_id", id.toStdString()}});
  refuse(refused, QStringLiteral("x"));
  queueDocument(Json{{"case_id", id.toStdString()}, {"document_name", "توكيل"}});

  const auto pending = get_(id);
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->text("title"), QStringLiteral("قضية"));
  EXPECT_EQ(pending->documents, (QStringList{"عقد", "توكيل", "مستند"}));  // the refused one comes last
  // A refused document does not mark its case as rejected.
  EXPECT_FALSE(pending->rejection);
  EXPECT_EQ(pendingField(pending->session()), QStringLiteral("2025-03-01"));
  EXPECT_FALSE(get_(QStringLiteral("tmp_unknown")));
}

// The reason is trimmed first: " bad court " becomes "bad court", while two spaces leave nothing
// and give the fixed Arabic text.
TEST_F(PendingCaseTest, ARefusedCreateCarriesItsTrimmedReasonOrAPlainOne) {
  for (const auto& [error, expected] : {std::pair{QString(" bad court "), QString("bad court")},
                                        std::pair{QString("  "), QString("رفضها الخادم")}}) {
    const QString id = queueCase(Json{{"title", "t"}});
    // Both rounds share one outbox, so back() has to pick the case queued just above.
    refuse(OutboxService::unsynced(QStringLiteral("case")).back().id, error);
    const auto pending = get_(id);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->rejection, expected);
  }
}

TEST(PendingCaseReaders, BlankNullAndWrongKindsGiveNone) {
  // Built directly, without an outbox. The word "null" counts as no value, the number 5 reads as
  // "5", and a session that is a string rather than an object gives none.
  const PendingCase c{Json{{"a", "null"}, {"b", "   "}, {"n", 5}, {"session", "2025-03-01"}}, {}, std::nullopt};
  EXPECT_FALSE(c.text("a"));
  EXPECT_FALSE(c.text("b"));
  EXPECT_FALSE(c.text("missing"));
  EXPECT_EQ(c.text("n"), QStringLiteral("5"));
  EXPECT_FALSE(c.session());
  EXPECT_FALSE(pendingField(Json{{"session_date", nullptr}}));
  // Accepting an empty optional lets callers pass session() on unchecked.
  EXPECT_FALSE(pendingField(std::nullopt));
}

}  // namespace
}  // namespace corvel::testing
