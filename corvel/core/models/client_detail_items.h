/*
 * Declares five independent value types with the same shape: a static fromJson that builds an item
 * and a toJson that writes it. None of them refers to another or to the client it belongs to, so
 * the owner has to keep that link.
 */
#pragma once
// The item models of one client's details: read from the server's loose details document with key
// fallbacks, written with fixed keys, and kept as rows by the client stores.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The id is kept as text, and the three plain strings are empty when missing, while the optionals
// stay none.
struct ClientCase {
  QString id;
  QString caseTitle;
  QString caseNumber;
  std::optional<QString> prevDate;
  std::optional<QString> nextDate;
  std::optional<QString> year;
  std::optional<QString> judge;
  std::optional<QString> chamber;
  std::optional<QString> court;
  std::optional<QString> opponent;
  std::optional<QString> opponentSubject;
  std::optional<QString> parentDegreeId;
  std::optional<QString> lawyer;
  std::optional<QString> status;
  std::optional<QString> opponentIds;
  // An item built in code can be opened unless the caller says otherwise.
  bool canOpen = true;

  static ClientCase fromJson(const Json& json);
  Json toJson() const;
};

// The session's own date and time are optional texts, apart from dateLate and dateNext, which are
// empty when missing.
struct ClientSession {
  QString id;
  QString sessionTitle;
  QString caseTitle;
  QString caseNumber;
  QString judge;
  QString dateLate;
  QString dateNext;
  QString court;
  QString chamber;
  std::optional<QString> sessionDate;
  std::optional<QString> sessionTime;
  std::optional<QString> requirements;
  std::optional<QString> outcome;
  std::optional<QString> notes;

  static ClientSession fromJson(const Json& json);
  Json toJson() const;
};

struct ClientPOA {
  QString poaNumber;
  QString poaYear;
  QString type;
  QString fileReferenceLetter;
  QString authenticationOffice;
  // Never empty after fromJson, which fills in the in-person capacity, but empty in an item built
  // by hand.
  QString poaAttribute;
  QString customAttribute;
  QString image;

  static ClientPOA fromJson(const Json& json);
  Json toJson() const;
};

struct ClientPayment {
  QString id;
  // A binary floating-point value, so sums of many payments can carry small rounding errors.
  double amount = 0;
  QString date;
  QString method;
  QString description;
  QString status;

  static ClientPayment fromJson(const Json& json);
  Json toJson() const;
};

struct ClientDocument {
  QString id;
  QString title;
  QString type;
  QString category = QStringLiteral("عام");
  QString filePath;

  static ClientDocument fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
