#pragma once
// The office's requests with the cooperation service: as listed, in detail, the answer of a
// create, and what the request forms hand over to be sent.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ServiceRequestModel {
  qint64 id = 0;
  QString referenceNumber;
  QString serviceLabel;
  QString status;
  QString clientStatusKey;
  QString clientStatusLabel;
  QString clientStatusColor = QStringLiteral("secondary");  // a RequestStatusUi colour name
  std::optional<double> totalFee;
  std::optional<QString> sessionDate;
  bool canPay = false;
  std::optional<QString> createdAt;

  static ServiceRequestModel fromJson(const Json& json);
};

struct SessionDetailBlock {
  std::optional<QString> courtName;
  std::optional<QString> departmentName;
  std::optional<QString> caseNumber;
  std::optional<QString> sessionDate;
  std::optional<QString> requiredAction;
  std::optional<QString> courtDecision;
  std::optional<QString> courtDecisionFile;

  static SessionDetailBlock fromJson(const Json& json);
};

struct LawsuitDetailBlock {
  std::optional<QString> primaryCourtName;
  std::optional<QString> partialCourtName;
  std::optional<QString> lawyerNotes;

  static LawsuitDetailBlock fromJson(const Json& json);
};

struct TimelineStep {
  QString title;
  std::optional<QString> note;
  std::optional<QString> date;
  QString state = QStringLiteral("done");

  static TimelineStep fromJson(const Json& json);
};

struct ServiceRequestDetailModel {
  ServiceRequestModel summary;
  std::optional<QString> phone;
  std::optional<QString> adminNotes;
  std::optional<QString> petitionUrl;
  std::optional<QString> changeRequestNote;
  std::optional<QString> decisionText;
  std::optional<QString> decisionFileUrl;
  std::optional<SessionDetailBlock> session;
  std::optional<LawsuitDetailBlock> lawsuit;
  QList<TimelineStep> timeline;

  static ServiceRequestDetailModel fromJson(const Json& json);
};

// The id and reference number of a request the service has just created. Id 0 with an empty
// reference: the service accepted the request without telling which one it made.
struct CreateRequestResult {
  qint64 id = 0;
  QString referenceNumber;

  // From "data"; null gives id 0 and an empty reference.
  static CreateRequestResult fromJson(const Json& json);
};

struct SessionRequestPayload {
  std::optional<qint64> courtId;
  std::optional<qint64> departmentId;
  std::optional<QString> customCourtName;
  std::optional<QString> customDepartmentName;
  QString sessionDate;  // "yyyy-MM-dd" as the form's picker writes it
  QString requiredAction;
  QString caseNumber;
  qint64 caseYear = 0;
  std::optional<QString> rollNumber;
  std::optional<QString> caseDescription;
  QStringList documents;  // local file paths
  std::optional<QString> paymentMethod;
  std::optional<QString> senderPhone;
  std::optional<QString> transactionRef;
  QStringList proofImages;  // local file paths

  // The request names a court outside the service's list.
  bool isOther() const;
};

struct LawsuitRequestPayload {
  qint64 primaryCourtId = 0;
  std::optional<qint64> partialCourtId;
  std::optional<QString> courtLevel;  // "partial" or "full", civil lawsuits only
  std::optional<QString> scheduleType;
  std::optional<QString> caseType;
  QString lawyerNotes;
  QStringList files;  // local file paths
};

}  // namespace corvel
