#pragma once
// The body of a case create or edit, as the add-case holder assembles it.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct AddCaseModel {
  std::optional<QString> title;
  std::optional<QString> subject;
  std::optional<QString> date;
  std::optional<QString> caseType;
  std::optional<QString> caseLevel;
  std::optional<QString> year;
  std::optional<QString> oldId;
  std::optional<QString> firstCaseNumber;
  std::optional<QString> firstYear;
  std::optional<QString> firstCourtType;
  std::optional<QString> firstCourtName;
  std::optional<QString> firstCircuit;
  std::optional<QString> courtId;
  std::optional<QString> lawyer;
  std::optional<QString> details;
  std::optional<QString> notes;
  QList<Json> clients;    // {"id", "role", "fees", "type"}
  QList<Json> opponents;  // {"id", "role"}
  std::optional<Json> session;

  // The server keeps a degree's case number under "date": without a first-degree number the
  // model's date stands in, as a first-degree year falls back to the model's year.
  Json toJson() const;

  bool operator==(const AddCaseModel&) const = default;
};

}  // namespace corvel
