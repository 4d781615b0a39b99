#pragma once
// The court circuits of the judicial distribution: a card of the list, one circuit's details, the
// parsed answer of a sync, and the circuit that a case's details embed.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct JudicialDistributionModel {
  qint64 id = 0;
  QString courtNumber;
  QString courtType;
  QString caseType;
  std::optional<QString> meetingDays;
  QString courtName;
  std::optional<QString> week;
  std::optional<QString> role;
  QString meetingPlace;
  std::optional<QString> courtDegree;
  QString judgeName;
  QString updatedAt;
  std::optional<QString> hallNumber;
  std::optional<QString> period;
  std::optional<QString> numericJurisdiction;
  std::optional<QString> qualitativeJurisdiction;

  static JudicialDistributionModel fromJson(const Json& json);
  Json toJson() const;
};

struct JudicialDistributionDetailsModel {
  qint64 id = 0;
  QString caseType;
  QString meetingDays;
  QString courtName;
  QString courtType;
  QString courtNumber;
  QString meetingPlace;
  QString hallNumber;
  QString role;
  QString week;
  QString period;
  QString secretaryName;
  QString secretaryOffice;
  QString judgeName;
  QString rightMemberName;
  QString leftMemberName;
  QString numericJurisdiction;
  QString qualitativeJurisdiction;
  QString courtDegree;
  std::optional<QString> notes;
  std::optional<QString> additions;
  QString updatedAt;

  static JudicialDistributionDetailsModel fromJson(const Json& json);
  Json toJson() const;
};

// The answer of "/judicial-distributions". Only elements that are objects with an integer id
// above 0 count as circuits; an id sent as text is skipped like any other odd element.
struct JudicialDistributionSyncResponse {
  bool status = false;
  qint64 count = 0;
  QList<JudicialDistributionModel> data;
  QList<qint64> deleted;

  static JudicialDistributionSyncResponse fromJson(const Json& json);
  QString toString() const;
};

// The server no longer knows the circuit (its details answered 404).
class JudicialDistributionNotFound : public TracedError {
 public:
  explicit JudicialDistributionNotFound(qint64 id);
  qint64 id() const { return id_; }

 private:
  qint64 id_;
};

// The court circuit a case's details embed under "judicial_distribution". The first group of texts
// is strict (a value of another kind fails the case's parse); the second takes any value's text.
struct JudicialDistribution {
  qint64 id = 0;
  QString year;
  QString caseType;
  QString meetingDays;
  QString courtName;
  QString courtType;
  QString courtNumber;
  QString meetingPlace;
  QString hallNumber;
  QString role;
  QString week;
  QString period;
  std::optional<QString> previousId;
  std::optional<QString> judgeName;
  std::optional<QString> rightMemberName;
  std::optional<QString> leftMemberName;
  std::optional<QString> secretaryName;
  std::optional<QString> secretaryOffice;
  std::optional<QString> numericJurisdiction;
  std::optional<QString> qualitativeJurisdiction;
  std::optional<QString> courtDegree;
  std::optional<QString> notes;
  std::optional<QString> additions;

  // A value that is not an object reads as an empty one.
  static JudicialDistribution fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
