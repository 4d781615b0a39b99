#pragma once
// A public-prosecution request: what the form hands over, and the answer of its first step.

#include <QString>
#include <QStringList>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ProsecutionInitiatePayload {
  QString subtypeKey;  // one the server offers; it goes into the address
  QString caseNumber;
  qint64 caseYear = 0;
  QString schedule;
  QString policeStation;
  QString fullProsecution;
  QString partialProsecution;
  QStringList syndicateCardFiles;  // may be empty
  QStringList attorneyFiles;       // the power of attorney
};

// The first step's answer: a token for the code step, and the code's lifetime in seconds.
struct OtpInitiateResult {
  QString token;
  qint64 expiresIn = 300;

  static OtpInitiateResult fromJson(const Json& json);
};

}  // namespace corvel
