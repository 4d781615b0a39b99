#pragma once
// What the report form hands over: the client and case it concerns and the eight fields as
// typed, with the request body and the first validation message.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ReportDraft {
  QString clientId;  // empty when no client is known; may be a temporary id
  QString clientType;
  QString clientName;
  std::optional<QString> caseId;  // may be a temporary id
  std::optional<QString> caseTitle;
  QString noticeType;
  QString noticeNumber;
  QString courtDepartment;
  QString officerPen;
  QString deliveryDate;
  QString receivingDate;
  QString sessionDate;
  QString notes;

  // The body of a create and of an update; "case_id" only with a case.
  Json toPayload() const;
  // "أكمل: " and the missing parts, or the session date before a delivery or receiving date.
  std::optional<QString> problem() const;
};

}  // namespace corvel
