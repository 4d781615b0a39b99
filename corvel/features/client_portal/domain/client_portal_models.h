#pragma once
// What the client portal shows: the office that follows the client, the client's cases and the
// upcoming sessions. Every text is absent when the server sent nothing usable.

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace corvel::client_portal {

using OptText = std::optional<QString>;

struct ClientOffice {
  OptText officeName;
  OptText lawyerName;
  OptText subtitle;
  OptText address;
  OptText phone;
  OptText mobile;
  OptText email;
  OptText website;

  bool operator==(const ClientOffice&) const = default;
};

struct ClientCase {
  QString title;
  OptText caseNumber;
  OptText courtDegree;
  OptText court;
  OptText chamber;
  OptText judge;
  OptText clientCapacity;
  OptText opponent;
  OptText nextDate;
  OptText previousDate;
  OptText lastDecision;
  OptText status;

  bool operator==(const ClientCase&) const = default;
};

struct ClientSession {
  QString title;
  OptText date;
  OptText time;
  OptText decision;
  bool isExpert = false;

  bool operator==(const ClientSession&) const = default;
};

struct ClientPortalSnapshot {
  ClientOffice office;
  QList<ClientCase> cases;
  QList<ClientSession> sessions;
  qint64 casesCount = 0;

  bool operator==(const ClientPortalSnapshot&) const = default;
};

struct ClientPortalLoading {};
struct ClientPortalLoaded {
  ClientPortalSnapshot snapshot;
};
struct ClientPortalError {
  QString message;
};

using ClientPortalState = std::variant<ClientPortalLoading, ClientPortalLoaded, ClientPortalError>;

}  // namespace corvel::client_portal
