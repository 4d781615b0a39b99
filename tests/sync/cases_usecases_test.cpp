// The cases screens' entry: failures turned into their kinds, input refused before any request.

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/network/failures.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Calls the use cases directly, without a page. The member is constructed along with the fixture,
// before SetUp() runs, so its creation must not depend on anything set up there.
class CasesUseCasesTest : public SyncTest {
 protected:
  CasesUseCases cases_;
};

TEST_F(CasesUseCasesTest, FailuresArriveAsTheirKinds) {
  // The HTTP status is 200 but the body says the action failed. That has to arrive as a
  // ServerFailure with status 422 and the action's own message, not as a success.
  server_.onJson("POST", "/api/cases/reactivate", 200, parse(R"({"success": false})"));
  auto refused = runSync(cases_.reactivate(QStringLiteral("5")));
  // Fatal, because the following lines read through failure().
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->as<ServerFailure>()->statusCode(), 422);
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("تعذّر إعادة تنشيط القضية"));

  // A temporary id is no number: refused without a request, not raised to the screen.
  const size_t before = server_.requests().size();
  auto reactivated = runSync(cases_.reactivate(QStringLiteral("tmp_1_1")));
  EXPECT_TRUE(reactivated.isFailure() && reactivated.failure()->is<UnknownFailure>());
  auto party = runSync(cases_.addParty(QStringLiteral("tmp_1_1"), false, {}, Json{{"id", "3"}}, QStringLiteral("خصم")));
  EXPECT_TRUE(party.isFailure() && party.failure()->is<UnknownFailure>());
  // Comparing the count over both calls proves that neither the reactivation nor the party reached
  // the server.
  EXPECT_EQ(server_.requests().size(), before);
  // Reading the degrees of a temporary case is not an error: the answer is an empty list, so a
  // caller needs no special branch.
  EXPECT_TRUE(runSync(cases_.degrees(QStringLiteral("tmp_1_1"))).isEmpty());

  // Nothing listens on this port, so the connection itself fails and the result is a
  // NetworkFailure, not a server's refusal. This comes last because the address stays changed for
  // the rest of the test.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  auto offline = runSync(cases_.refreshCases());
  ASSERT_TRUE(offline.isFailure());
  EXPECT_TRUE(offline.failure()->is<NetworkFailure>());
}

TEST_F(CasesUseCasesTest, PartiesAndDocumentsAreSentTrimmed) {
  server_.onJson("POST", "/api/add/case_parties", 200, parse(R"({"success": true})"));
  // true adds a client. The fee " 1500 " and the role " مدعي " both lose their outer blanks, as
  // the comparison with the sent body shows.
  ASSERT_TRUE(runSync(cases_.addParty(QStringLiteral("5"), true, QStringLiteral(" 1500 "),
                                      Json{{"id", "7"}, {"name", "أ"}, {"type", "فرد"}}, QStringLiteral(" مدعي ")))
                  .isSuccess());
  // false adds an opponent. The fee of 99 is passed but must not appear in the request, and a
  // party without a type is sent without that key.
  ASSERT_TRUE(runSync(cases_.addParty(QStringLiteral("5"), false, QStringLiteral("99"), Json{{"id", "3"}, {"name", "خ"}},
                                      QStringLiteral("مدعى عليه ")))
                  .isSuccess());
  const auto sent = server_.requestsTo("/api/add/case_parties");
  // The size is checked fatally before the entries are read by index.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.at(0).json()["clients"][0],
            parse(R"({"id": "7", "name": "أ", "type": "فرد", "role": "مدعي", "fees": "1500"})"));
  EXPECT_EQ(sent.at(1).json()["opponents"][0], parse(R"({"id": "3", "name": "خ", "role": "مدعى عليه"})"));

  const size_t before = server_.requests().size();
  // The document name is blank, and that is what gets reported, although the path would not do
  // either.
  auto blank = runSync(cases_.uploadDocument(QStringLiteral("5"), QStringLiteral("   "), QStringLiteral("/nowhere")));
  ASSERT_TRUE(blank.isFailure());
  EXPECT_EQ(blank.failure()->message(), QStringLiteral("يرجى إدخال اسم المستند"));
  // No status code marks a refusal made on this device; the refused reactivation in the test above
  // carries 422.
  EXPECT_FALSE(blank.failure()->as<ServerFailure>()->statusCode());
  EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(CasesUseCasesTest, OnlyAnOwnerProfileIsTheOwner) {
  struct Case {
    Json profile;
    bool owner;
  };
  // The comparison is exact: "owner" in small letters is not an owner, and neither is an empty
  // profile. An unknown profile thus ends up with fewer rights, not more.
  for (const Case& c : {Case{Json{{"user_type", "Owner"}}, true}, Case{Json{{"user_type", "owner"}}, false},
                        Case{Json{{"user_type", "Employee"}}, false}, Case{Json::object(), false}}) {
    AuthStorageService::saveDesktopProfile(c.profile);
    EXPECT_EQ(CasesUseCases::isOwner(), c.owner) << c.profile.dump();
  }
}

TEST_F(CasesUseCasesTest, TheRegisteredBoardShowsTheServersCasesOverTheLocalOnes) {
  server_.onJson("GET", "/api/cases", 200, parse(R"({"data": [{"id": 4, "case_title": "من الخادم"}]})"));
  // A registry of its own, not the shared one, so this test checks the registrations themselves
  // and leaves nothing behind for others.
  di::Registry registry;
  setupDependencies(registry);
  auto board = registry.create<RecordsBoardCubit<CaseModel>>();
  runSync(board->load());
  // get_if gives null when the board ended in another state, such as an error, and the check below
  // then stops the test.
  const auto* loaded = std::get_if<RecordsBoardLoaded<CaseModel>>(&board->state());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->records.size(), 1);
  // The server sent the id as the number 4; the model holds it as text.
  EXPECT_EQ(loaded->records[0].id, QStringLiteral("4"));
  // Two lookups must give the same object: the use cases are shared, while the board above was
  // made with create().
  EXPECT_EQ(registry.get<CasesUseCases>(), registry.get<CasesUseCases>());
}

}  // namespace
}  // namespace corvel::testing
