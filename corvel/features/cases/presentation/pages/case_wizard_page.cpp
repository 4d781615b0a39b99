/*
 * Hosts the case creation wizard and turns its answers into a saved case. The page gives the
 * wizard its inputs as callbacks; a submit reaches save(), which starts saveCase() and keeps its
 * future. saveCase() fills a fresh AddCaseCubit, runs the step checks, submits, and reads the
 * result from the states the holder publishes. Problems leave as a WorkspaceActionException
 * carrying the sentence to show, success as a CaseWizardSaved. The callbacks and the coroutine
 * hold the page weakly, since it can be destroyed while a save still runs.
 */
#include "corvel/features/cases/presentation/pages/case_wizard_page.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "desktop_workspace/src/case_wizard/case_creation_design.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/icons/icons.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// A party value as text; absent and null read as empty.
Json partyText(const Json& party, std::string_view key) {
  const Json* value = json::find(party, key);
  if (!value || value->is_null()) return Json("");
  return *value;
}

// Unlike partyText, a missing value stays null here, so an absent id or name is not turned into an
// empty string.
Json partyValue(const Json& party, std::string_view key) {
  const Json* value = json::find(party, key);
  return value ? *value : Json();
}

// Holds a reference to the map, not a copy: a reader must not outlive the wizard data it was made
// from. A missing key reads as an empty string.
class FieldReader {
 public:
  explicit FieldReader(const QMap<QString, QString>& fields) : fields_(fields) {}
  QString operator()(const QString& key) const { return fields_.value(key); }
  // Missing and empty both give nullopt. Nothing is trimmed, so a single space counts as a value.
  std::optional<QString> optional(const QString& key) const {
    const QString text = fields_.value(key);
    if (text.isEmpty()) return std::nullopt;
    return text;
  }

 private:
  const QMap<QString, QString>& fields_;
};

void fillParty(SettlementPartyControllers& party, const QString& prefix, const FieldReader& read) {
  // Matched by position with party.all(), so both orders must change together or values land in
  // the wrong inputs. With the prefix "first", controller 0 takes "firstName" and controller 1
  // "firstBirthDate".
  static const char* const kSuffixes[] = {"Name",     "BirthDate",       "Job",       "Qualification",
                                          "Address",  "MaritalStatus",   "MarriageOrDivorceDate",
                                          "ChildrenCurrent", "PreviousMarriages", "Divorces",
                                          "ChildrenPrevious", "Contact"};
  const QList<TextController*> controllers = party.all();
  // Stops at the shorter of the two lists, so a surplus controller keeps its text and a surplus
  // suffix is not read.
  for (int i = 0; i < controllers.size() && i < int(std::size(kSuffixes)); ++i) {
    controllers.at(i)->setText(read(prefix + QLatin1String(kSuffixes[i])));
  }
}

QCoro::Task<QList<Json>> partiesFor(QString kind) {
  std::shared_ptr<CasesUseCases> useCases = di::Registry::instance().get<CasesUseCases>();
  QCoro::Task<QList<Json>> loading = useCases->partyOptions(kind == QStringLiteral("clients"));
  QList<Json> rows = co_await std::move(loading);
  co_return rows;
}

// Takes the data by value because the coroutine outlives the call that starts it. The page is
// needed only for the marks at the end, so the save goes on without it.
QCoro::Task<dw::CaseWizardSaved> saveCase(QPointer<CaseWizardPage> page, dw::CaseWizardData data) {
  const OwnerGuard owner(page.data());
  std::unique_ptr<AddCaseCubit> holder = di::Registry::instance().create<AddCaseCubit>();
  fillAddCaseCubit(*holder, data);

  // The first problem wins: each later check runs only while none has been found. After the three
  // common steps, a settlement is checked by its chosen action and every other case by its session
  // step.
  std::optional<QString> problem = holder->caseTypeStepError();
  if (!problem) problem = holder->degreeStepError();
  if (!problem) problem = holder->mandatoryStepError();
  if (!problem) {
    if (holder->isSettlement()) {
      if (!holder->settlementAction) {
        problem = QStringLiteral("اختر الإجراء في التسوية.");
      } else if (data.settlementAction == QStringLiteral("writeFile")) {
        problem = holder->settlementFileStepError();
      } else if (data.settlementAction == QStringLiteral("session")) {
        problem = holder->settlementSessionStepError();
      }
    } else {
      problem = holder->sessionStepError();
    }
  }
  if (problem) {
    holder->close();
    throw WorkspaceActionException(*problem);
  }

  std::optional<AddCaseState> outcome;
  AddCaseCubit* watched = holder.get();
  // Connected before submitCase() so that no state is missed. The first final state is kept and
  // later ones are ignored. The lambda writes into a local of this coroutine, which is sound
  // because holder.reset() below ends the connection while that local still lives.
  QObject::connect(watched, &StateHolder::stateChanged, watched, [watched, &outcome] {
    if (outcome) return;
    const AddCaseState& state = watched->state();
    if (std::holds_alternative<AddCaseSubmitted>(state) || std::holds_alternative<AddCaseError>(state)) outcome = state;
  });
  try {
    co_await holder->submitCase();
  } catch (...) {
    // The state it published carries the failure.
  }
  holder->close();
  holder.reset();
  // Reached when the submit ended, or threw, without publishing a final state.
  if (!outcome) throw WorkspaceActionException(QStringLiteral("حدث خطأ أثناء حفظ القضية"));
  if (const auto* failed = std::get_if<AddCaseError>(&*outcome)) throw WorkspaceActionException(failed->message);
  // Only the two final states are ever stored in outcome and the error has thrown above, so this
  // get cannot fail.
  const AddCaseSubmitted& submitted = std::get<AddCaseSubmitted>(*outcome);
  // The page may have been closed during the submit; the answer is still built for whoever holds
  // the future.
  if (owner) {
    page->markSaved();
    page->keepSettlementFile(submitted.settlementFile);
  }
  dw::CaseWizardSaved answer;
  answer.message = savedCaseMessage(submitted);
  answer.settlementFilePath = submitted.settlementFilePath;
  co_return answer;
}

}  // namespace

void fillAddCaseCubit(AddCaseCubit& holder, const dw::CaseWizardData& data) {
  const FieldReader read(data.fields);
  // The case type travels through lawyerController(), whatever the name suggests.
  holder.lawyerController()->setText(data.caseType);
  holder.updateCaseLevel(data.degree);
  holder.oldCaseId = data.appealFromId;
  holder.titleController()->setText(read(QStringLiteral("subject")));
  if (data.reportType) holder.setInvestigationReportType(data.reportType);
  // Number and year are written twice: here as optionals, where empty becomes nullopt, and below
  // as plain text, where empty stays "".
  holder.updateSelectedFirstCaseNumber(read.optional(QStringLiteral("caseNumber")));
  holder.updateSelectedFirstYear(read.optional(QStringLiteral("year")));
  holder.updateSelectedFirstCourtName(read.optional(QStringLiteral("courtName")));
  holder.updateSelectedFirstCourtNumber(read.optional(QStringLiteral("courtNumber")));
  holder.caseNumberController()->setText(read(QStringLiteral("caseNumber")));
  holder.yearController()->setText(read(QStringLiteral("year")));
  holder.dateController()->setText(read(QStringLiteral("registrationDate")));
  holder.detailsController()->setText(read(QStringLiteral("details")));
  holder.notesController()->setText(read(QStringLiteral("notes")));

  QList<Json> clients;
  for (const Json& client : data.clients) {
    // Rebuilt with a fixed set of keys, so anything else the wizard keeps on a party is left
    // behind. Opponents below get neither type nor fees.
    clients << Json{{"id", partyValue(client, "id")},
                    {"name", partyValue(client, "name")},
                    {"type", partyText(client, "type")},
                    {"role", partyText(client, "role")},
                    {"fees", partyText(client, "fees")}};
  }
  holder.updateSelectedClients(clients);
  QList<Json> opponents;
  for (const Json& opponent : data.opponents) {
    opponents << Json{{"id", partyValue(opponent, "id")},
                      {"name", partyValue(opponent, "name")},
                      {"role", partyText(opponent, "role")}};
  }
  holder.updateSelectedOpponents(opponents);

  if (data.settlementAction) {
    holder.selectSettlementAction(*data.settlementAction == QStringLiteral("writeFile") ? SettlementAction::writeFile
                                                                                        : SettlementAction::session);
  }
  holder.sessionTitleController()->setText(read(QStringLiteral("sessionTitle")));
  holder.sessionDateController()->setText(read(QStringLiteral("sessionDate")));
  // Both kinds of answer end in the same holder field: investigations and settlements read
  // "sessionTime", other cases "sessionPeriod".
  const bool timed = holder.isInvestigation() || holder.isSettlement();
  holder.updateSessionTime(read.optional(timed ? QStringLiteral("sessionTime") : QStringLiteral("sessionPeriod")));
  // False when no action was chosen, so the requirements and notes are then read from the plain
  // session keys.
  const bool settlementSession = data.settlementAction == QStringLiteral("session");
  holder.sessionRequirementsController()->setText(
      read(settlementSession ? QStringLiteral("settlementSessionRequirements") : QStringLiteral("sessionRequirements")));
  holder.sessionNotesController()->setText(
      read(settlementSession ? QStringLiteral("settlementSessionNotes") : QStringLiteral("sessionNotes")));

  SettlementFormControllers& settlement = *holder.settlementControllers();
  fillParty(settlement.firstParty(), QStringLiteral("first"), read);
  fillParty(settlement.secondParty(), QStringLiteral("second"), read);
  settlement.disputeType()->setText(read(QStringLiteral("disputeType")));
  settlement.disputeReasons()->setText(read(QStringLiteral("disputeReasons")));
  settlement.settlementPurpose()->setText(read(QStringLiteral("settlementPurpose")));
  settlement.settlementSuggestions()->setText(read(QStringLiteral("settlementSuggestions")));
  settlement.proofEvidence()->setText(read(QStringLiteral("proofEvidence")));
  settlement.attachedDocuments()->setText(read(QStringLiteral("attachedDocuments")));

  for (const dw::CaseWizardDocument& document : data.documents) {
    // The row index returned here ties the path and the name to the same document.
    const int row = holder.addDocumentRow();
    holder.setDocumentPath(row, document.path);
    holder.documentNameControllers().at(row)->setText(document.name);
  }
}

CaseWizardPage::CaseWizardPage(std::optional<Json> appealFrom, bool showFees, std::function<void(bool saved)> onClose,
                               QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
  const QPointer<CaseWizardPage> self(this);
  inputs_.appealFrom = std::move(appealFrom);
  inputs_.showFees = showFees;
  inputs_.loadRows = [](const QString& kind) { return async::toFuture(partiesFor(kind)); };
  // If the page is gone, the wizard gets a failed future with an empty message, not one that stays
  // open.
  inputs_.onSubmit = [self](const dw::CaseWizardData& data) {
    if (!self) {
      return dw::failedFuture<dw::CaseWizardSaved>(std::make_exception_ptr(WorkspaceActionException(QString())));
    }
    return self->save(data);
  };
  inputs_.openFile = [](const QString& path) { return async::toFuture(openLocalFile(path)); };
  // The wizard's own close reports a saved case without looking at saved_, while the back button
  // below passes on what markSaved() left there.
  inputs_.onClose = [self] {
    if (self && self->onClose_) self->onClose_(true);
  };
  inputs_.pickFiles = [self](const QStringList& extensions, bool multiple) {
    return async::toFuture(desktop_file_picker::pickDesktopFiles(extensions, multiple, self.data()));
  };

  // The wizard scrolls on its own, down to the window's bottom.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  auto* back = new QPushButton(dw::namedIcon(QStringLiteral("arrow_forward")), QStringLiteral("رجوع إلى القضايا"), this);
  back->setObjectName(QStringLiteral("cases-back"));
  back->setFlat(true);
  auto* top = new QHBoxLayout;
  top->addWidget(back);
  top->addStretch();
  layout->addLayout(top);
  // Built after every callback is set, because it is constructed from inputs_ as they stand at
  // this point.
  wizard_ = new dw::CaseCreationDesign(inputs_, std::nullopt, this);
  layout->addWidget(wizard_, 1);
  connect(back, &QPushButton::clicked, this, [this] {
    if (onClose_) onClose_(saved_);
  });
}

QFuture<dw::CaseWizardSaved> CaseWizardPage::save(const dw::CaseWizardData& data) {
  // While a save is unfinished, a second call gets the same future and its data is ignored, so two
  // quick presses create one case. Once it has finished, even with a failure, the next call starts
  // a new save, which lets a corrected form be sent again.
  if (running_ && !running_->isFinished()) return *running_;
  running_ = async::toFuture(saveCase(QPointer<CaseWizardPage>(this), data));
  return *running_;
}

}  // namespace corvel
