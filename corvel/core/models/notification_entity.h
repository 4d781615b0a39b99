#pragma once
// A notification inside the application.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct NotificationDataEntity {
  QString action;
  Json parameters = Json::object();  // an object with text keys
  std::optional<QString> clickAction;

  // The parameter as text; none when it is missing or null.
  std::optional<QString> getStringParam(std::string_view key) const;
  // An integer parameter as it is; any other value read from its text form (null as ""), so the
  // text "12" gives 12 while 12.5 or "12.0" give none.
  std::optional<qint64> getIntParam(std::string_view key) const;

  // The record ids a notification names, each from the first key that gives a value.
  QString caseId() const;     // job_id, caseId
  QString sessionId() const;  // sessionId
  QString clientId() const;   // client_id, clientId
  qint64 opponentId() const;  // opponent_id, opponentId
  qint64 workId() const;      // work_id, workId
};

struct NotificationEntity {
  qint64 id = 0;
  QString title;
  QString body;
  NotificationDataEntity data;
  bool isSent = true;
  bool isRead = false;
  QString createdAt;
  QString updatedAt;
};

}  // namespace corvel
