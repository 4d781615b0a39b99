#pragma once
// A company's details as the company form fills itself from them.

#include <QList>
#include <QString>
#include <QStringList>

#include "corvel/shared/models/client_details_models.h"

namespace corvel {

struct CorporateClientInfo {
  QString name;
  QString commercialRegistrationNumber;
  QString companyStart;
  QString dateEnd;
  QString unifiedNumber;
  QString taxCardNumber;
  QString companyActivity;
  QString notes;
  QString contract;
  QString law;
  QStringList directors;
  QList<ClientPhone> phones;
  QList<ClientAddress> addresses;
};

struct CorporateClientDetailsData {
  CorporateClientInfo info;
  QList<ClientPOA> poas;

  // Only what is kept is checked, so values the form never reads cannot stop it from opening:
  // texts take a scalar's text form, a list that is not a list reads empty, items that are not
  // objects are skipped. Raises only when `info` itself is not an object.
  static CorporateClientDetailsData fromJson(const Json& json);
};

}  // namespace corvel
