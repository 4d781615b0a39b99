#pragma once
// The worksheet screen: a day's open work assigned to the office's lawyers, prepared and saved, or
// viewed. Until its own screen is built it names the day and whether it prepares or views it.

#include <QDate>
#include <QFuture>
#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_draft.h"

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
};

class WorksheetPreview : public QWidget {
  Q_OBJECT
 public:
  explicit WorksheetPreview(WorksheetPreviewConfig config, QWidget* parent = nullptr);
  const WorksheetPreviewConfig& config() const { return config_; }

 private:
  WorksheetPreviewConfig config_;
};

}  // namespace desktop_workspace
