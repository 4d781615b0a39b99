#pragma once
// The page that hosts the case creation wizard when a case is added or appealed: it hands the
// wizard its party choices, a file picker and a file opener, and saves the wizard's data through
// a fresh add-case holder, answering with the sentence the wizard shows.

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/case_wizard/case_creation_contract.h"

namespace desktop_workspace {
class CaseCreationDesign;
}

namespace corvel {

class AddCaseCubit;
class SettlementPartyControllers;

// Copies the wizard's data onto a holder, in the order the holder's setters expect.
void fillAddCaseCubit(AddCaseCubit& holder, const desktop_workspace::CaseWizardData& data);

class CaseWizardPage : public QWidget {
  Q_OBJECT
 public:
  CaseWizardPage(std::optional<Json> appealFrom, bool showFees, std::function<void(bool saved)> onClose,
                 QWidget* parent = nullptr);

  const std::optional<Json>& appealFrom() const { return inputs_.appealFrom; }
  bool showFees() const { return inputs_.showFees; }
  bool saved() const { return saved_; }
  // What the wizard is built with.
  const desktop_workspace::CaseCreationInputs& inputs() const { return inputs_; }
  desktop_workspace::CaseCreationDesign* wizard() const { return wizard_; }

  // The wizard's submit. While one save runs, a second press gets the same answer.
  QFuture<desktop_workspace::CaseWizardSaved> save(const desktop_workspace::CaseWizardData& data);
  // A save went through: the way back reloads the board from now on.
  void markSaved() { saved_ = true; }

 private:

  desktop_workspace::CaseCreationInputs inputs_;
  desktop_workspace::CaseCreationDesign* wizard_ = nullptr;
  std::function<void(bool)> onClose_;
  bool saved_ = false;
  std::optional<QFuture<desktop_workspace::CaseWizardSaved>> running_;
};

}  // namespace corvel
