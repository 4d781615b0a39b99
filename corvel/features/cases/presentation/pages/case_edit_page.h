#pragma once
// The form in which an existing case is changed: subject, type, degree, number, court, parties
// with their roles and fees, details and notes. It loads the case for editing, writes through the
// add-case holder in edit mode, and goes back to the board when the save is through.

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

class QDialog;

namespace corvel {

class AddCaseCubit;
class CasesUseCases;
class EntryForm;

// The keys of the parties already on the case: a client is its type, ":" and its id; an
// opponent is its id.
QString editPartyKey(const Json& party, bool client);

class CaseEditPage : public QWidget {
  Q_OBJECT
 public:
  CaseEditPage(QString caseId, bool showFees, std::function<void(bool saved)> onClose, QWidget* parent = nullptr);
  ~CaseEditPage() override;

  struct PartyRow {
    Json party;
    std::unique_ptr<desktop_workspace::TextController> role;
    std::unique_ptr<desktop_workspace::TextController> fees;  // clients only
  };

  const QString& caseId() const { return caseId_; }
  bool showFees() const { return showFees_; }
  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  const std::optional<QString>& error() const { return error_; }
  AddCaseCubit* holder() const { return cubit_.get(); }
  const std::vector<PartyRow>& clientRows() const { return clientRows_; }
  const std::vector<PartyRow>& opponentRows() const { return opponentRows_; }
  desktop_workspace::TextController* courtName() const { return courtName_.get(); }
  desktop_workspace::TextController* courtNumber() const { return courtNumber_.get(); }

  // The drop-downs' choices as they are offered now.
  QStringList typeOptions() const;
  QStringList degreeOptions() const;
  std::optional<QString> currentDegreeLabel() const;

  void submit();
  void chooseType(const QString& label);
  void chooseDegree(const QString& label);
  void removeRow(bool client, int index);
  // Opens the list of the parties that can still be added; a choice becomes a new row.
  QCoro::Task<void> addParty(bool clients);

 private:
  QCoro::Task<void> load();
  void fill(const CaseDetails& details);
  void onState();
  void rebuild();
  QWidget* partyGroup(bool clients);
  QWidget* partyRow(bool clients, int index);

  QString caseId_;
  bool showFees_;
  std::function<void(bool)> onClose_;
  std::shared_ptr<CasesUseCases> useCases_;
  std::unique_ptr<AddCaseCubit> cubit_;
  EntryForm* form_;
  std::unique_ptr<desktop_workspace::TextController> courtName_;
  std::unique_ptr<desktop_workspace::TextController> courtNumber_;
  std::vector<PartyRow> clientRows_;
  std::vector<PartyRow> opponentRows_;
  std::optional<Case> case_;
  bool loading_ = true;
  bool saving_ = false;
  bool picking_ = false;
  bool closed_ = false;
  std::optional<QString> error_;
  QPointer<QWidget> shell_;
};

// The simple list from which one more client or opponent is picked: name and type per line, or
// the single line saying nobody is left. Answers the picked choice; nothing when dismissed.
QCoro::Task<std::optional<Json>> pickCaseEditParty(QPointer<QWidget> context, bool clients, QList<Json> choices);

}  // namespace corvel
