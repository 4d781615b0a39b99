#pragma once
// A signed-in device whose test server gives one answer per route, replaced by the next
// answer() for that route (the canned answers of TestServer queue up instead).

#include <QHash>

#include "tests/network/network_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {

class WriterServerTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      const auto found = answers_.constFind(request.method + u' ' + request.path);
      if (found == answers_.constEnd()) return std::nullopt;
      return *found;
    };
  }
  void answer(const QString& method, const QString& path, int status, const Json& body, int delayMs = 0) {
    answers_.insert(method + u' ' + path, CannedAnswer::json(status, body, delayMs));
  }
  Json lastBody(const char* path) const { return server_.requestsTo(QString::fromLatin1(path)).back().json(); }

  QHash<QString, CannedAnswer> answers_;
};

}  // namespace corvel::testing
