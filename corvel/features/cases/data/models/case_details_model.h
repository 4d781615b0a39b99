/*
 * Value types for one case's details and the parts it lists. The parts each pair a fromJson with a
 * toJson and compare member by member. CaseDetails gathers them with models shared with other
 * features, and its public fromJson runs the private read and unifies the errors that come out of
 * it.
 */
#pragma once
// One case as the details answer carries it, and the stored copy written from it.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/activity_log_model.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/core/models/judicial_distribution_model.h"
#include "corvel/features/legal_writer/data/models/saved_legal_document.h"
#include "corvel/core/models/session_model.h"
#include "corvel/core/models/case_model.h"
#include "corvel/shared/models/client_details_models.h"

namespace corvel {

// The parties and attachments of one case; kept apart from the client and task records of other
// features, which share these short names.
namespace case_details {

// fromJson fills this by position, so the order of the members is part of its contract. Fees are
// kept as text, like the id.
struct Client {
  QString id, name, phone, address, role, type, fees;
  // True unless a reader says otherwise, so a record built in code counts as openable.
  bool canOpen = true;
  static Client fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Client&) const = default;
};

// Also filled by position; a member inserted in the middle shifts the values after it.
struct Opponent {
  QString id, name, phone, address, role;
  bool canOpen = true;
  static Opponent fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Opponent&) const = default;
};

struct Document {
  QString id, name, type, size, description, path;
  static Document fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Document&) const = default;
};

// The ids of linked records are optional integers, so "no link" differs from 0, while the task's
// own id is text.
struct Task {
  QString id, title, administrativeWorkName, description, executionPlace, assignedTo, status, isDane, dueDate,
      workDate, requirements, clientName, workType, notes;
  std::optional<qint64> previousId;
  std::optional<QString> followUpKind;
  // Three states: allowed, refused, or not told by the answer.
  std::optional<bool> canUpdateStatus;
  std::optional<qint64> caseId;
  std::optional<qint64> clientId;
  QString clientType, caseTitle, caseNumber, caseYear;
  bool canOpen = true;
  static Task fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Task&) const = default;
};

}  // namespace case_details

// Here caseId is text, empty when there is none, whereas Task holds an optional integer.
struct ExpertSession {
  QString id, date, time, mission, requirements, title, outcome, notes;
  QString caseId, outgoingNumber, outgoingDate, incomingNumber, incomingDate, expertName, expertPlace,
      expertWorkDays;
  std::optional<QString> caseTitle, caseNumber, caseYear;
  static ExpertSession fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const ExpertSession&) const = default;
};

struct CaseDetails {
  Case caseInfo;
  JudicialDistribution judicialDistribution;
  QList<case_details::Client> clients;
  QList<case_details::Opponent> opponents;
  QList<Session> sessions;
  QList<case_details::Task> tasks;
  QList<case_details::Document> documents;
  QList<ExpertSession> expertSessions;
  QList<CourtOfficerReportModel> courtOfficerReports;
  QList<SavedLegalDocument> legalDocuments;
  // Unset both when the answer had none and when it was not an object.
  std::optional<Json> permissions;
  std::optional<ClientFinance> finance;
  std::optional<ActivityLogModel> lastActivity;

  // Raises JsonFormatError when a value breaks the reading rules.
  static CaseDetails fromJson(const Json& json);
  Json toJson() const;

 private:
  // Can let exceptions of other kinds through, which is why callers only get fromJson.
  static CaseDetails read(const Json& json);
};

}  // namespace corvel
