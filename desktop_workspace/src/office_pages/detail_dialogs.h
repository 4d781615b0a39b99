#pragma once
// The dialogs of the records board's detail side: adding a session to a case, completing an
// administrative work (or following it up), the expert report panel of a session referred to the
// experts, and the confirmations. Dialogs are opened with open() and answer through `finished`;
// each keeps its result for whoever listens.

#include <QDate>
#include <QDialog>
#include <QFuture>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;

namespace desktop_workspace {

class BoardChip;

// A read-only line that opens a date picker when clicked, with a calendar icon at its end.
class DateLine : public QWidget {
  Q_OBJECT
 public:
  DateLine(const QString& key, const Metrics& metrics, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QString text() const;
  void setText(const QString& text);

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
};

// A plain question with a cancel and a confirm button: finished with Accepted on confirm.
class ConfirmDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Tone { plain, danger, gold };
  struct Setup {
    QString key;  // the dialog's object name
    QString title;
    std::optional<MaterialIcon> icon;
    Tone tone = Tone::plain;
    QString text;
    QString note;  // small grey text under it
    QString cancelText = QStringLiteral("إلغاء");
    QString confirmText;  // empty: an information with one button that closes it
    QString confirmKey;
    std::optional<MaterialIcon> confirmIcon;
  };
  ConfirmDialog(Setup setup, const Metrics& metrics, QWidget* parent);
  QLabel* textLabel() const { return text_; }

 private:
  QLabel* text_;
};

// "إضافة جلسة": answers {session_title, session_date, session_time, requirements, notes}.
class AddSessionDialog : public QDialog {
  Q_OBJECT
 public:
  AddSessionDialog(const QString& caseTitle, const std::optional<QString>& caseNumber, QDate today,
                   const Metrics& metrics, QWidget* parent);
  const std::optional<Json>& resultMap() const { return result_; }
  QString subtitle() const;

 private:
  void pickDate();
  void save();
  void choosePeriod(const QString& period);

  QDate today_;
  QLabel* subtitle_;
  QLineEdit* title_;
  DateLine* date_;
  QPlainTextEdit* requirements_;
  QPlainTextEdit* notes_;
  QLabel* error_;
  QList<BoardChip*> periods_;
  std::optional<QString> sessionTime_;
  std::optional<QDate> picked_;
  std::optional<Json> result_;
};

// "إتمام / إلحاق بعمل لاحق": answers {is_dane, done_details, [investigation_decision],
// [next_work_date, next_requirements, next_execution_place]}.
class TaskStatusDialog : public QDialog {
  Q_OBJECT
 public:
  TaskStatusDialog(const QString& title, const Json& work, QDate today, const Metrics& metrics, QWidget* parent);
  const std::optional<Json>& resultMap() const { return result_; }
  bool investigationFollowUp() const { return investigation_; }
  QString errorText() const;

 private:
  void refresh();
  void pickDate();
  void save();
  bool showsNextWork() const;

  QDate today_;
  bool investigation_;
  std::optional<QString> decision_;
  QPlainTextEdit* done_;
  QCheckBox* followUp_ = nullptr;
  QList<BoardChip*> decisions_;
  QWidget* nextStage_;
  QLabel* nextRequirementsCaption_;
  QPlainTextEdit* nextRequirements_;
  QLineEdit* nextPlace_;
  DateLine* nextDate_;
  QLabel* error_;
  std::optional<Json> result_;
};

// What a session referred to the experts waits for: the expert's report. The user records that
// it arrived, or postpones the session until it does.
class ExpertReportPanel : public QWidget {
  Q_OBJECT
 public:
  using Postpone = std::function<QFuture<std::optional<QString>>(const QString& date, const QString& title)>;
  // Keyed "expert-report-" and the session's id.
  ExpertReportPanel(const QString& sessionId, bool arrived, std::function<void()> onArrived, Postpone onPostpone,
                    QDate today, const Metrics& metrics, QWidget* parent = nullptr);
  bool formOpen() const { return formOpen_; }
  bool saving() const { return saving_; }
  const std::optional<QString>& doneMessage() const { return doneMessage_; }

 private:
  void build();
  void pickDate(QWidget* field);
  void save();

  bool arrived_;
  std::function<void()> onArrived_;
  Postpone onPostpone_;
  QDate today_;
  Metrics metrics_;
  bool formOpen_ = false;
  bool saving_ = false;
  QString dateText_;
  QString titleText_;
  std::optional<QString> doneMessage_;
  QWidget* body_ = nullptr;
};

}  // namespace desktop_workspace
