#pragma once
// The cooperation service's own court lists: the courts and circuits where it sends a lawyer to
// attend a session, and the primary and partial courts where lawsuits are filed.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// A choice the server offers: the key sent back and the Arabic label shown.
struct KeyLabelOption {
  QString key;
  QString label;

  static KeyLabelOption fromJson(const Json& json);
};

struct CourtModel {
  qint64 id = 0;
  QString name;
  std::optional<double> sessionFee;

  static CourtModel fromJson(const Json& json);
};

// A circuit of a court. No working days means it sits every day.
struct CourtDepartmentModel {
  qint64 id = 0;
  QString name;
  std::optional<QString> type;
  QStringList workingDays;
  std::optional<QString> sessionPeriod;
  std::optional<double> sessionFee;

  static CourtDepartmentModel fromJson(const Json& json);
};

struct LawsuitPrimaryCourtModel {
  qint64 id = 0;
  QString name;
  QList<KeyLabelOption> lawsuitTypes;  // the case types of a civil lawsuit at level "full"

  static LawsuitPrimaryCourtModel fromJson(const Json& json);
};

struct LawsuitPartialCourtModel {
  qint64 id = 0;
  QString name;
  QList<KeyLabelOption> scheduleTypes;  // offered for a civil lawsuit at level "partial"

  static LawsuitPartialCourtModel fromJson(const Json& json);
};

}  // namespace corvel
