#pragma once
// The case wizard's state and rules, kept apart from its widgets: the steps of each flow, the
// degrees of each case type, navigation, the picks, the appeal start, the reset, the data handed
// to the host, and the texts the header and the review show. The widgets only draw it.

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>

#include "desktop_workspace/src/case_wizard/case_creation_contract.h"
#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/case_wizard/party_picker.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

class TextController;

enum class WizardStep {
  caseType,
  degree,
  mandatory,
  optional,
  session,
  settlementAction,
  settlementFile,
  settlementSession,
  documents,
  review
};

enum class SettlementAction { writeFile, session };

QString wizardStepName(WizardStep step);   // "mandatory": the chip's key is "case-step-" + this
QString wizardStepTitle(WizardStep step);  // "البيانات الإجبارية"
MaterialIcon wizardStepIcon(WizardStep step);
QString settlementActionKey(SettlementAction action);  // "writeFile", "session"

QList<WizardStep> flowFor(bool settlement, std::optional<SettlementAction> action);

struct CaseTypeOption {
  QString label;
  MaterialIcon icon;
};
const QList<CaseTypeOption>& caseTypeOptions();
// The degrees offered for a case type: by the trimmed text's exact match with an option's label,
// else first, appeal, cassation.
QList<CourtDegree> degreesFor(const QString& caseType);
QString courtDegreeDescription(CourtDegree degree);
MaterialIcon courtDegreeIcon(CourtDegree degree);

// The labels of the court part of the mandatory step and its review, which follow the degree.
struct CourtLabels {
  QString section;      // "تفاصيل المحكمة"
  QString caseNumber;   // "رقم الدعوى"
  QString courtName;    // "اسم المحكمة"
  QString courtNumber;  // "رقم الدائرة"
};
CourtLabels courtLabelsFor(std::optional<CourtDegree> degree);

// 5/3/2026: day, month, full year, no leading zeros, Western digits.
QString wizardDateText(const QDate& date);
// 09:30: 24 hours, Western digits (the text a server reads as the first session's time).
QString wizardTimeText(const QTime& time);

// The extensions the documents step asks for and keeps.
const QStringList& wizardDocumentExtensions();

struct ReviewRow {
  QString label;
  QString value;
  bool operator==(const ReviewRow&) const = default;
};

struct ReviewSection {
  QString title;
  MaterialIcon icon;
  WizardStep edit;
  QList<ReviewRow> rows;
  QString emptyText;
};

struct WizardDocument {
  PickedFile file;
  TextController* name = nullptr;  // owned by the model
};

class CaseWizardModel : public QObject {
  Q_OBJECT
 public:
  // `pending` is the client the clients screen left in the slot (already taken); it is dropped
  // for an appeal.
  CaseWizardModel(bool connected, std::optional<Json> appealFrom, std::optional<Json> pending,
                  QObject* parent = nullptr);

  bool connected() const { return connected_; }

  // Where the wizard is.
  int stepIndex() const { return stepIndex_; }
  QList<WizardStep> flow() const;
  WizardStep step() const;  // the case type step when the index lies beyond the flow
  bool advancesBySelection() const;
  bool chipUsable(int position) const;

  void next();
  void back();
  void goTo(WizardStep step);
  void jumpTo(int position);  // a header chip; ignored when the chip is not usable
  void pickType(const QString& label);
  void pickDegree(CourtDegree degree);
  void chooseSettlementAction(SettlementAction action);
  void setReportType(const QString& type);

  const QString& caseType() const { return caseType_; }
  std::optional<CourtDegree> degree() const { return degree_; }
  bool settlement() const { return degree_ == CourtDegree::settlement; }
  bool investigation() const { return degree_ == CourtDegree::investigation; }
  const std::optional<QString>& reportType() const { return reportType_; }
  std::optional<SettlementAction> settlementAction() const { return action_; }

  // Field texts: a controller is made at its key's first request.
  TextController* field(const QString& key);
  bool hasField(const QString& key) const { return fields_.contains(key); }

  // Parties: shared rows, so that a role typed for a record comes back when it is chosen again.
  const QList<PartyRow>& clients() const { return clients_; }
  const QList<PartyRow>& opponents() const { return opponents_; }
  void setClients(QList<PartyRow> rows);
  void setOpponents(QList<PartyRow> rows);
  TextController* roleFor(const PartyRow& row);
  TextController* feeFor(const PartyRow& row);
  const std::optional<QString>& fixedClientId() const { return fixedClientId_; }
  // Each options list is asked for once; later drawings reuse the same rows.
  QFuture<QList<PartyRow>> options(const QString& kind,
                                   const std::function<QFuture<QList<Json>>(const QString&)>& loadRows);

  // Documents.
  const QList<WizardDocument>& documents() const { return documents_; }
  // Appends the files of an allowed extension, in order; returns how many were kept.
  int attach(const QList<PickedFile>& files);
  void removeDocument(int index);

  // The appeal source and its banner.
  const std::optional<Json>& appealSource() const { return appealSource_; }
  QString appealBannerText() const;

  // The save.
  bool saved() const { return saved_; }
  bool saving() const { return saving_; }
  const std::optional<CaseWizardSaved>& answer() const { return answer_; }
  void setSaving(bool saving) { saving_ = saving; }
  void markSaved(std::optional<CaseWizardSaved> answer);
  void reset();

  CaseWizardData buildData() const;
  QString headerLine() const;
  QList<ReviewSection> reviewSections();
  QString savedMessage() const;
  QString previewNote() const;

 signals:
  // The step, the flow or the degree changed: the step body is built again.
  void stepChanged();

 private:
  void startAppeal(const Json& source);
  QString fieldText(const QString& key);
  QString degreeLabel() const;

  bool connected_;
  int stepIndex_ = 0;
  QString caseType_;
  std::optional<CourtDegree> degree_;
  std::optional<QString> reportType_;
  std::optional<SettlementAction> action_;
  bool saved_ = false;
  bool saving_ = false;
  std::optional<CaseWizardSaved> answer_;
  QHash<QString, TextController*> fields_;
  QList<PartyRow> clients_;
  QList<PartyRow> opponents_;
  std::map<PartyRow, TextController*> roles_;
  std::map<PartyRow, TextController*> fees_;
  QList<WizardDocument> documents_;
  QHash<QString, QFuture<QList<PartyRow>>> options_;
  std::optional<Json> appealSource_;
  std::optional<QString> fixedClientId_;
};

}  // namespace desktop_workspace
