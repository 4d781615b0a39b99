#pragma once
// The cooperation request forms: a lawyer of the network at a court session, a civil or
// signature-validity lawsuit, and a public-prosecution request with its one-time code. Each draws
// the holders its form page made for it and hands the created request's id to the done action.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/features/delegation_note/data/models/payment_models.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_parts.h"

namespace desktop_workspace {
class DecoratedField;
class TextController;
}

namespace corvel {

class AddLawsuitCubit;
class AddSessionRequestCubit;
class CooperationPage;
class CourtsPickerCubit;
class EntryForm;
class EntryFormShell;
class GetPaymentConfig;
class LawsuitCourtsPickerCubit;
class ProsecutionCubit;
class SessionPickerCubit;
struct CourtsPickerState;
struct EntryFormShellConfig;

// What the three request forms share: the done action, the form and its last error, the end of
// the form (sent or left), the attached-file lists and the frame drawn again on every change.
class CooperationRequestForm : public QWidget {
  Q_OBJECT
 protected:
  CooperationRequestForm(const QString& objectName, CooperationFormDone done, const desktop_workspace::Metrics& metrics,
                         QWidget* parent);

  virtual bool busy() const = 0;
  virtual void rebuild() = 0;

  // The back action: ends the form without a request, unless one is being sent or it has ended.
  std::function<void()> backAction();
  // The sections open in the frame shown, to open again in the next; the first alone when there is
  // no frame yet or the next one shows another step.
  QSet<int> openSections(bool sameStep = true) const;
  // Shows a new frame in place of the last, with `open` sections opened when given.
  void showShell(EntryFormShellConfig config, const std::optional<QSet<int>>& open = std::nullopt);
  // The files tile over `paths`, one of this form's lists: adding picks more files (images alone
  // when asked), removing drops one; both draw the form again.
  QWidget* filesTile(const QString& label, QStringList* paths, bool imagesOnly);
  // A year field takes digits only, Arabic-Indic ones included.
  static void digitsOnly(desktop_workspace::DecoratedField* field);

  // The request holder's news: a created request ends the form with its reference; a failure's
  // message is shown.
  template <typename Success, typename Failure, typename State>
  void answered(const State& state) {
    if (finished_) return;
    if (const auto* success = std::get_if<Success>(&state)) {
      sent(success->result.referenceNumber, success->result.id);
      return;
    }
    if (const auto* failure = std::get_if<Failure>(&state)) error_ = failure->message;
    rebuild();
  }

  CooperationFormDone done_;
  desktop_workspace::Metrics metrics_;
  EntryForm* form_;
  std::optional<QString> error_;
  bool finished_ = false;
  QPointer<EntryFormShell> shell_;

 private:
  void sent(const QString& reference, qint64 id);
  QCoro::Task<void> addFiles(QStringList* paths, bool imagesOnly);
};

// Why a session day cannot be asked for: before today + 3 days, or a day the circuit does not sit
// (an empty list sits every day). None when the day is fine.
std::optional<QString> sessionDateProblem(const QDate& day, const QStringList& workingDays);

// The sitting period as shown: morning and evening words become "صباحي" / "مسائي".
QString sessionPeriodLabel(const QString& period);

class SessionRequestForm : public CooperationRequestForm {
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
  void rebuild() override;
  void refresh();
  void refreshSummary();
  bool busy() const override;
  std::optional<double> fee() const;
  std::optional<QString> whatsappUrl() const;
  bool allowOtherCourt() const;
  QWidget* buildChannelCards();
  QWidget* buildCircuitInfo(const CourtsPickerState& state);
  QWidget* buildPaymentLine();
  QCoro::Task<void> loadPaymentConfig();
  QCoro::Task<void> fromSession();
  void submit();

  CourtsPickerCubit* courts_;
  AddSessionRequestCubit* add_;
  SessionPickerCubit* sessions_;
  QPointer<CooperationPage> page_;
  std::shared_ptr<const GetPaymentConfig> paymentConfig_;
  QString backLabel_;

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

  QPointer<QWidget> summaryHost_;
  QPointer<QWidget> sendButton_;
};

class LawsuitForm : public CooperationRequestForm {
  Q_OBJECT
 public:
  LawsuitForm(bool civil, LawsuitCourtsPickerCubit* courts, AddLawsuitCubit* add, CooperationFormDone done,
              const desktop_workspace::Metrics& metrics, QWidget* parent = nullptr);

  std::optional<QString> shownError() const;

 private:
  void rebuild() override;
  bool busy() const override;
  bool partialNeeded() const;
  void submit();

  bool civil_;
  LawsuitCourtsPickerCubit* courts_;
  AddLawsuitCubit* add_;
  desktop_workspace::TextController* notes_;
  QStringList files_;
};

class ProsecutionForm : public CooperationRequestForm {
  Q_OBJECT
 public:
  ProsecutionForm(QString subtypeKey, ProsecutionCubit* prosecution, CooperationFormDone done,
                  const desktop_workspace::Metrics& metrics, QWidget* parent = nullptr);

  bool codeStep() const;
  std::optional<QString> error() const { return error_; }

 private:
  void rebuild() override;
  bool busy() const override;
  void send();

  QString subtypeKey_;
  ProsecutionCubit* prosecution_;
  desktop_workspace::TextController* caseNumber_;
  desktop_workspace::TextController* caseYear_;
  desktop_workspace::TextController* schedule_;
  desktop_workspace::TextController* policeStation_;
  desktop_workspace::TextController* fullProsecution_;
  desktop_workspace::TextController* partialProsecution_;
  desktop_workspace::TextController* code_;
  QStringList syndicateCards_;
  QStringList attorney_;
  bool shownCodeStep_ = false;
};

// A year field's digits, Arabic-Indic ones included, as a number; 0 when there are none.
qint64 yearOf(const QString& text);

}  // namespace corvel
