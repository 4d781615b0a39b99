#include <gtest/gtest.h>

#include "corvel/core/navigation/pending_client.h"

using corvel::PendingClient;

namespace {

struct Client {
  QString id;
  QString type;
  QString name;
};

std::optional<QString> pickedName(const QList<Client>& clients, const PendingClient& pending) {
  auto picked = PendingClient::pick(
      clients, pending, [](const Client& c) { return c.id; }, [](const Client& c) { return c.type; });
  if (!picked) return std::nullopt;
  return picked->name;
}

PendingClient pendingFor(const QString& id, bool company) { return {std::nullopt, company, id, {}}; }

TEST(PendingClient, PicksTheRecordOfTheSameIdAndKindFirst) {
  const QList<Client> loaded{{"7", "ClientIndividual", "person 7"}, {"7", "شركة", "company 7"},
                             {"8", "company", "company 8"}};
  EXPECT_EQ(pickedName(loaded, pendingFor("7", true)), QStringLiteral("company 7"));
  EXPECT_EQ(pickedName(loaded, pendingFor("7", false)), QStringLiteral("person 7"));
  EXPECT_EQ(pickedName(loaded, pendingFor("9", false)), std::nullopt);
}

TEST(PendingClient, FallsBackToAnyRecordOfTheId) {
  EXPECT_EQ(pickedName({{"7", "corporate", "company 7"}}, pendingFor("7", false)), QStringLiteral("company 7"));
  // Kinds are matched exactly: "Company" is not a company, so it is the person's first candidate.
  EXPECT_EQ(pickedName({{"7", "Company", "first"}, {"7", "ClientIndividual", "second"}}, pendingFor("7", true)),
            QStringLiteral("first"));
}

TEST(PendingClient, TheSlotServesOneTakerOnly) {
  ASSERT_EQ(PendingClient::take(), std::nullopt);
  PendingClient::put({QStringLiteral("15"), false, QStringLiteral("3"), QStringLiteral("cases#15@tab:tasks")});
  const PendingClient latest{std::nullopt, true, QStringLiteral("4"), QStringLiteral("clients#company-4@tab:tasks")};
  PendingClient::put(latest);

  EXPECT_EQ(PendingClient::take(), latest);  // the later hand-off replaced the earlier one
  EXPECT_EQ(PendingClient::take(), std::nullopt);
}

}  // namespace
