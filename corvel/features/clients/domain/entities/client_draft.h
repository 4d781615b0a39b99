/*
 * Carries the contents of the individual and company forms to the save and decides whether a draft
 * may go further. Each draft's `problem()` returns one sentence for the user, or nothing when no
 * check fails. Trimming happens only inside the checks, so the fields themselves keep their text
 * as typed.
 */
#pragma once
// What the client forms hand to the save, unchanged from the fields, and the first sentence that
// stops it.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/forms/entry_values.h"

namespace corvel {

struct IndividualClientDraft {
  QString name;
  QString nationalId;
  QString nationality;
  QString passportNumber;
  QString birthDate;
  std::optional<QString> gender;
  QString job;
  QString workplace;
  QString notes;
  QList<ContactEntry> phones;
  QList<ContactEntry> addresses;
  QList<PoaEntry> poas;
  QList<DocumentEntry> documents;
  std::optional<QString> frontIdImage;
  std::optional<QString> backIdImage;
  std::optional<QString> passportImage;

  // A name made of spaces counts as missing. The name comes first, so a draft with a blank name
  // and a faulty power of attorney reports only the name; the ID numbers, contacts and documents
  // are not checked here.
  std::optional<QString> problem() const {
    if (name.trimmed().isEmpty()) return QStringLiteral("اسم الموكل مطلوب");
    return entry_values::poaProblem(poas);
  }
};

struct CompanyClientDraft {
  QString companyName;
  QString commercialRegistrationNumber;
  QString companyStartDate;
  QString endDate;
  QString activity;
  QString taxCardNumber;
  QString unifiedNumber;
  QString law;
  QString contract;
  QString notes;
  QList<ContactEntry> phones;
  QList<ContactEntry> addresses;
  QStringList directors;
  QList<PoaEntry> poas;
  QList<DocumentEntry> documents;
  std::optional<QString> registerImage;
  std::optional<QString> unifiedImage;
  std::optional<QString> contractImage;

  std::optional<QString> problem() const {
    if (companyName.trimmed().isEmpty()) return QStringLiteral("اسم الشركة مطلوب");
    // Reached only once the name is filled in, so a draft lacking both shows the two sentences one
    // after the other, over two attempts.
    if (commercialRegistrationNumber.trimmed().isEmpty()) return QStringLiteral("رقم السجل التجاري مطلوب");
    return entry_values::poaProblem(poas);
  }
};

}  // namespace corvel
