#pragma once
// The worksheet screen: a day's open work ticked, assigned to the office's assistant lawyers and
// saved in one request (preparing), or the sheet last saved in this workspace with the results
// recorded on it (viewing). It reaches data only through the host callbacks it is given.

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_draft.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_sheet_model.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace desktop_workspace {

struct WorksheetPreviewConfig {
  bool embedded = false;
  QDate date;
  WorksheetDraft* draft = nullptr;  // the frame's; outlives the preview
  bool preparing = false;
  std::function<void()> switchToPreparing;
  std::function<void()> switchToViewing;
  std::function<QFuture<QList<Json>>(const QString& screenId)> screenRows;
  std::function<QFuture<DaySnapshot>(const QDate& date)> worksheetDay;
  std::function<QFuture<std::vector<AgendaEntry>>(TaskKind kind)> worksheetAllOf;
  std::function<QFuture<void>(const QDate& date, const QList<Json>& items)> saveWorksheet;
  // "Now", for the first day that may be prepared; the system clock unless given.
  std::function<QDateTime()> now;
  Metrics metrics;
};

class WorksheetPreview : public QWidget {
  Q_OBJECT
 public:
  explicit WorksheetPreview(WorksheetPreviewConfig config, QWidget* parent = nullptr);
  const WorksheetPreviewConfig& config() const { return config_; }
  const WorksheetSheetModel& sheet() const { return sheet_; }
  QDate date() const { return date_; }
  bool saving() const { return saving_; }

 private:
  QDate today() const;
  void load();
  void loadEmployees(int load, DaySnapshot day, int source, QList<Json> last);
  void rebuild();
  void showSnack(const QString& text);
  void pickOther(TaskKind kind);
  // Opens the day picker next to button.
  void changeDate(QWidget* button);
  void saveToServer();
  void savedDialog();

  QWidget* prepareContent();
  QWidget* dayHeader(bool withChangeDate, const QDate& day, const std::vector<AgendaEntry>& entries);
  QWidget* dayBadge(bool withChangeDate, const QDate& day);
  QWidget* kindFilterPanel(const std::vector<AgendaEntry>& entries);
  QWidget* kindHeading(TaskKind kind, int count, bool withPick);
  QWidget* taskRow(const AgendaEntry& entry);
  QWidget* footer();

  QWidget* viewContent();
  QWidget* viewActions();
  QWidget* entryCard(const AgendaEntry& entry);
  QWidget* resultSummary(const QString& key);
  QWidget* resultForm(const QString& key);
  void share();
  void openResult(const QString& key);
  void scrollToCard(const QString& key);

  WorksheetPreviewConfig config_;
  WorksheetSheetModel sheet_;
  bool dayRefused_ = false;  // the day's works are refused to the account
  QDate date_;
  bool saving_ = false;
  QVBoxLayout* column_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPointer<QWidget> body_;
  // Viewing mode.
  QSet<QString> openResults_;
  QSet<QString> notified_;
  QSet<QString> flaggedUnassigned_;
  QSet<int> viewHidden_;
  struct ResultForm {
    bool attended = true;
    QString outcome;
    std::optional<QDate> next;
  };
  QHash<QString, ResultForm> forms_;  // the open forms' values, kept across rebuilds
};

}  // namespace desktop_workspace
