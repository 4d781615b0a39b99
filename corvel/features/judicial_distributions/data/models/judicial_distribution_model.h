/*
 * Declares three value types for one court circuit at different levels of detail, each with a
 * fromJson and toJson pair. They are independent structs without a common base, so a field they
 * share has to be changed in each one.
 */
#pragma once
// The court circuits of the judicial distribution: a card of the list and one circuit's details.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The list card. Its optional fields are those a circuit may lack in the list.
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
  // Sort key of the merged list, compared as text.
  QString updatedAt;
  std::optional<QString> hallNumber;
  std::optional<QString> period;
  std::optional<QString> numericJurisdiction;
  std::optional<QString> qualitativeJurisdiction;

  static JudicialDistributionModel fromJson(const Json& json);
  Json toJson() const;
};

// The form a details request yields; only its last remarks are optional.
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
  // No value and an empty text are different states here.
  std::optional<QString> notes;
  std::optional<QString> additions;
  QString updatedAt;

  static JudicialDistributionDetailsModel fromJson(const Json& json);
  Json toJson() const;
};

// The court circuit a case's details embed.
struct JudicialDistribution {
  // Stays 0 when the JSON has no usable id.
  qint64 id = 0;
  QString year, caseType, meetingDays, courtName, courtType, courtNumber, meetingPlace, hallNumber, role, week,
      period;
  std::optional<QString> previousId, judgeName, rightMemberName, leftMemberName, secretaryName, secretaryOffice,
      numericJurisdiction, qualitativeJurisdiction, courtDegree, notes, additions;

  static JudicialDistribution fromJson(const Json& json);
  Json toJson() const;
  // Compares every field, so a field added later takes part without further work. A missing
  // optional differs from an empty text.
  bool operator==(const JudicialDistribution&) const = default;
};

}  // namespace corvel
