#pragma once
// The values a session request takes over from one of the office's own court sessions.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct SessionAutofillModel {
  QString caseTitle;
  QString caseNumber;              // without its year
  std::optional<qint64> caseYear;  // when the number ends in a four-digit year
  std::optional<QString> sessionDate;
  QString requiredAction;
  QString partiesLine;  // "الموكل: ..." and "الخصم: ..." joined by " — "
  std::optional<QString> courtName;
  std::optional<QString> chamberName;

  // From one session object of the office API.
  static SessionAutofillModel fromSessionJson(const Json& json);

  // Arabic-Indic and Extended Arabic-Indic digits become ASCII digits; nothing else changes.
  static QString toAsciiDigits(const QString& text);

 private:
  struct CaseNumber {
    QString number;
    std::optional<qint64> year;
  };
  static CaseNumber parseCaseNumber(const QString& text);
};

}  // namespace corvel
