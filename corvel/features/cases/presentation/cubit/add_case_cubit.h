#pragma once
// The state holder behind writing a case: the wizard's new case and the edit page's changes. Pages
// bind their widgets to its text controllers, ask its step rules for the first problem and then
// await submitCase, whose outcome arrives as a state.
//
// The text controllers belong to the holder; close() frees them, so a page must not touch them
// after closing. A submission that is still running reads only what it took at its start.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/formatting/court_degree.h"
#include "corvel/features/cases/data/repositories/add_case_repository.h"
#include "corvel/core/models/case_model.h"
#include "corvel/features/cases/presentation/cubit/add_case_state.h"
#include "corvel/features/settlement_request/presentation/settlement_form_controllers.h"

namespace corvel {

namespace di {
class Registry;
}

enum class SettlementAction { writeFile, session };

class AddCaseCubit : public SafeCubit<AddCaseState> {
 public:
  // Without a repository a new one is made. The settlement file writer is looked up in `registry`
  // (the process registry when none is given) when a file is to be written.
  explicit AddCaseCubit(std::shared_ptr<AddCaseRepository> repository = nullptr, di::Registry* registry = nullptr);
  ~AddCaseCubit() override;

  // --- Text controllers (null after close).
  TextController* titleController() const { return text(kTitle); }
  TextController* subjectController() const { return text(kSubject); }
  TextController* selectedCaseType() const { return text(kCaseType); }
  TextController* dateController() const { return text(kDate); }
  TextController* caseNumberController() const { return text(kCaseNumber); }
  TextController* yearController() const { return text(kYear); }
  TextController* detailsController() const { return text(kDetails); }
  TextController* notesController() const { return text(kNotes); }
  // The case type label ("مدني", "أسرة", "جنايات" or the server's text), sent as "lawyer".
  TextController* lawyerController() const { return text(kLawyer); }
  TextController* sessionTitleController() const { return text(kSessionTitle); }
  TextController* sessionDateController() const { return text(kSessionDate); }
  TextController* sessionRequirementsController() const { return text(kSessionRequirements); }
  TextController* sessionNotesController() const { return text(kSessionNotes); }
  SettlementFormControllers* settlementControllers() const { return settlement_.get(); }

  // --- Fields the pages write directly.
  QString caseLevel;
  std::optional<QString> oldCaseId;
  bool isEditMode = false;
  std::optional<QString> editingCaseId;
  std::optional<QString> sessionTime;
  QStringList sessionPeriods{QStringLiteral("صباحي"), QStringLiteral("مسائي")};
  QList<Json> documents;  // {"filePath": path or null}, one per row of documentNameControllers
  std::optional<QString> investigationReportType;
  std::optional<SettlementAction> settlementAction;
  std::optional<QString> selectedFirstCourtId;
  std::optional<QString> selectedFirstCourtType;
  std::optional<QString> selectedFirstCourtName;
  std::optional<QString> selectedFirstCourtNumber;
  std::optional<QString> selectedFirstCaseNumber;
  std::optional<QString> selectedFirstYear;
  QList<Json> selectedClients;    // {"id", "name", "type", "role", "fees"}
  QList<Json> selectedOpponents;  // {"id", "name", "role"}

  const QList<TextController*>& documentNameControllers() const { return documentNames_; }

  // --- Derived from the degree and the settlement action.
  bool isSettlement() const;
  bool isInvestigation() const;
  bool schedulesSettlementSession() const;
  bool writesSettlementFile() const;

  // --- Setters: each stores its value and publishes AddCaseFormUpdated.
  void updateLawyer(const QString& caseType);
  void updateDate(const QString& date);
  // A day period survives only for degrees without timed sessions, a clock time only for the
  // investigation and settlement degrees.
  void updateCaseLevel(const QString& level);
  void updateSessionTime(const std::optional<QString>& time);
  // Any action but a settlement session clears the first session's fields.
  void selectSettlementAction(SettlementAction action);
  void updateSelectedClients(QList<Json> clients);
  // The public prosecution always takes part as the accusing authority.
  void updateSelectedOpponents(QList<Json> opponents);
  void setInvestigationReportType(const std::optional<QString>& type);
  void updateSelectedFirstCourtId(const std::optional<QString>& value);
  void updateSelectedFirstCourtType(const std::optional<QString>& value);
  void updateSelectedFirstCourtName(const std::optional<QString>& value);
  void updateSelectedFirstCourtNumber(const std::optional<QString>& value);
  void updateSelectedFirstCaseNumber(const std::optional<QString>& value);
  void updateSelectedFirstYear(const std::optional<QString>& value);

  // A new document row without a path and with an empty name; its index. Publishes.
  int addDocumentRow();
  // Publishes.
  void setDocumentPath(int index, const QString& path);

  // --- Step rules: the first problem as an Arabic message, or none. They change nothing.
  std::optional<QString> caseTypeStepError() const;
  std::optional<QString> degreeStepError() const;
  QStringList getMissingRequiredFields() const;
  std::optional<QString> mandatoryStepError() const;
  std::optional<QString> sessionStepError() const;
  std::optional<QString> settlementSessionStepError() const;
  std::optional<QString> settlementFileStepError() const;

  // The request body of the current form.
  AddCaseModel buildModel() const;

  // Writes the case: an edit is posted or queued; a new case is created, or kept as a temporary
  // row with its documents queued when the server cannot be reached. Ends with AddCaseSubmitted
  // or AddCaseError; an unexpected failure is raised again after AddCaseError.
  QCoro::Task<void> submitCase();

  // Frees every controller and closes the holder.
  void close() override;

 private:
  enum TextIndex {
    kTitle, kSubject, kCaseType, kDate, kCaseNumber, kYear, kDetails, kNotes, kLawyer,
    kSessionTitle, kSessionDate, kSessionRequirements, kSessionNotes, kTextCount
  };
  struct Submission;

  TextController* text(TextIndex index) const;
  QString textOf(TextIndex index) const;
  void formUpdated();
  bool hasTimedSession() const;
  std::optional<CourtDegree> degree() const;
  std::optional<Json> buildSessionPayload() const;
  std::shared_ptr<TemporaryFile> buildSettlementFile();
  Submission takeSubmission();

  std::shared_ptr<AddCaseRepository> repository_;
  di::Registry* registry_;
  std::vector<std::unique_ptr<TextController>> texts_;
  std::unique_ptr<SettlementFormControllers> settlement_;
  QList<TextController*> documentNames_;  // owned
};

}  // namespace corvel
