#pragma once
// Confirms the deletion of a case; a case with a chain of court degrees lets the user delete only
// the open degree or the whole chain.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <optional>

#include "corvel/features/cases/data/models/case_degree_model.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"

namespace corvel {

class CaseDeleteDialog : public QDialog {
  Q_OBJECT
 public:
  CaseDeleteDialog(const std::optional<QString>& title, const QList<CaseDegreeModel>& degrees,
                   QWidget* parent = nullptr);

  // The scope the dialog was closed with; none when cancelled or dismissed.
  std::optional<CaseDeleteScope> choice() const { return choice_; }

  static QString degreeLabel(const CaseDegreeModel& degree);

 private:
  void choose(CaseDeleteScope scope);

  std::optional<CaseDeleteScope> choice_;
};

QCoro::Task<std::optional<CaseDeleteScope>> showCaseDeleteDialog(QPointer<QWidget> context, std::optional<QString> title,
                                                                 QList<CaseDegreeModel> degrees);

}  // namespace corvel
