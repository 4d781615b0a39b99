#pragma once
// The cooperation request forms: a lawyer of the network at a court session, a civil or
// signature-validity lawsuit, and a public-prosecution request with its one-time code. Each draws
// the holders its form page made for it and hands the created request's id to the done action.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/features/delegation_note/data/models/payment_models.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_page.h"

namespace desktop_workspace {
class TextController;
}

namespace corvel {

class EntryForm;
class EntryFormShell;
class GetPaymentConfig;
struct CourtsPickerState;

// Why a session day cannot be asked for: before today + 3 days, or a day the circuit does not sit
// (an empty list sits every day). None when the day is fine.
std::optional<QString> sessionDateProblem(const QDate& day, const QStringList& workingDays);

// The sitting period as shown: morning and evening words become "صباحي" / "مسائي".
QString sessionPeriodLabel(const QString& period);

class SessionRequestForm : public QWidget {
  Q_OBJECT
 public:
  SessionRequestForm(CourtsPickerCubit* courts, AddSessionRequestCubit* add, SessionPickerCubit* sessions,
                     QPointer<CooperationPage> page, std::shared_ptr<const GetPaymentConfig> paymentConfig,
                     CooperationFormDone done, QString backLabel, const desktop_workspace::Metrics& metrics,
                     QWidget* parent = nullptr);

  // What is still missing, in the summary's order.
  QStringList missing() const;
  std::optional<QString> error() const { return error_; }
  bool paymentStep() const;

 private:
  void rebuild();
  void refresh();
  void refreshSummary();
  bool busy() const;
  std::optional<double> fee() const;
  std::optional<QString> whatsappUrl() const;
  bool allowOtherCourt() const;
  QWidget* buildChannelCards();
  QWidget* buildCircuitInfo(const CourtsPickerState& state);
  QWidget* buildPaymentLine();
  QCoro::Task<void> loadPaymentConfig();
  QCoro::Task<void> fromSession();
  QCoro::Task<void> addReceipts();
  void submit();
  void onSubmission();

  CourtsPickerCubit* courts_;
  AddSessionRequestCubit* add_;
  SessionPickerCubit* sessions_;
  QPointer<CooperationPage> page_;
  std::shared_ptr<const GetPaymentConfig> paymentConfig_;
  CooperationFormDone done_;
  QString backLabel_;
  desktop_workspace::Metrics metrics_;

  EntryForm* form_;
  desktop_workspace::TextController* caseNumber_;
  desktop_workspace::TextController* caseYear_;
  desktop_workspace::TextController* requiredAction_;
  desktop_workspace::TextController* caseDescription_;
  desktop_workspace::TextController* sessionDate_;
  desktop_workspace::TextController* otherCourt_;
  desktop_workspace::TextController* otherDepartment_;

  bool whatsappChosen_ = false;
  QStringList receipts_;
  std::optional<QString> method_;
  std::optional<QString> paymentMode_;
  ManualPaymentDetails manualDetails_;
  std::optional<QString> error_;
  bool finished_ = false;

  QPointer<EntryFormShell> shell_;
  QPointer<QWidget> summaryHost_;
  QPointer<QWidget> sendButton_;
};

class LawsuitForm : public QWidget {
  Q_OBJECT
 public:
  LawsuitForm(bool civil, LawsuitCourtsPickerCubit* courts, AddLawsuitCubit* add, CooperationFormDone done,
              const desktop_workspace::Metrics& metrics, QWidget* parent = nullptr);

  std::optional<QString> shownError() const;

 private:
  void rebuild();
  bool busy() const;
  bool partialNeeded() const;
  QCoro::Task<void> addFiles();
  void submit();
  void onSubmission();

  bool civil_;
  LawsuitCourtsPickerCubit* courts_;
  AddLawsuitCubit* add_;
  CooperationFormDone done_;
  desktop_workspace::Metrics metrics_;
  EntryForm* form_;
  desktop_workspace::TextController* notes_;
  QStringList files_;
  std::optional<QString> error_;
  bool finished_ = false;
  QPointer<EntryFormShell> shell_;
};

class ProsecutionForm : public QWidget {
  Q_OBJECT
 public:
  ProsecutionForm(QString subtypeKey, ProsecutionCubit* prosecution, CooperationFormDone done,
                  const desktop_workspace::Metrics& metrics, QWidget* parent = nullptr);

  bool codeStep() const;
  std::optional<QString> error() const { return error_; }

 private:
  void rebuild();
  bool busy() const;
  QCoro::Task<void> addFiles(bool attorney);
  void send();
  void onState();

  QString subtypeKey_;
  ProsecutionCubit* prosecution_;
  CooperationFormDone done_;
  desktop_workspace::Metrics metrics_;
  EntryForm* form_;
  desktop_workspace::TextController* caseNumber_;
  desktop_workspace::TextController* caseYear_;
  desktop_workspace::TextController* schedule_;
  desktop_workspace::TextController* policeStation_;
  desktop_workspace::TextController* fullProsecution_;
  desktop_workspace::TextController* partialProsecution_;
  desktop_workspace::TextController* code_;
  QStringList syndicateCards_;
  QStringList attorney_;
  std::optional<QString> error_;
  bool finished_ = false;
  bool shownCodeStep_ = false;
  QPointer<EntryFormShell> shell_;
};

// A year field's digits, Arabic-Indic ones included, as a number; 0 when there are none.
qint64 yearOf(const QString& text);

}  // namespace corvel
