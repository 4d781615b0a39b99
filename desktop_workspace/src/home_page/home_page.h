#pragma once
// The home page of the workspace: the month calendar, the day's agenda, the overdue work and the
// worksheet sheet. Until its own screen is built it shows its banner and, when opened on a sheet,
// the worksheet sheet the frame builds for it.

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/repository/desktop_repository.h"
#include "desktop_workspace/src/workspace/revision_counter.h"

namespace desktop_workspace {

// (date, onSwitch (true: to preparing), preparing) -> the sheet; the caller owns it.
using WorksheetSheetBuilder =
    std::function<QWidget*(const QDate& date, const std::function<void(bool)>& onSwitch, bool preparing)>;

struct HomePageConfig {
  std::shared_ptr<DesktopRepository> content;
  QPointer<RevisionCounter> revision;
  std::function<void(const QString& target)> navigate;
  std::function<void()> openLibrary;
  std::function<void()> openNews;
  std::function<void(const QDate& date)> prepareWorksheet;  // none without "worksheetSetup"
  std::function<void(const QDate& date)> openWorksheet;     // none without "worksheet"
  // Screen ids, and "sessions", "tasks" or "reports" followed by ":overdue"; permitted ones only.
  QHash<QString, std::function<void()>> shortcuts;
  bool servesAgenda = false;  // the page "agenda": no action-required figures, the agenda layout
  bool libraryAvailable = false;
  std::function<QFuture<ActionRequiredSnapshot>(const QDate& date)> actionRequired;
  WorksheetSheetBuilder worksheetSheet;
  std::optional<QString> initialSheet;  // "prepare" or "view"
  std::optional<QDate> initialDate;
};

class HomePage : public QWidget {
  Q_OBJECT
 public:
  explicit HomePage(HomePageConfig config, QWidget* parent = nullptr);

  const HomePageConfig& config() const { return config_; }
  // The sheet shown, or nullptr.
  QWidget* sheet() const { return sheet_; }
  // How many quiet reloads the revision counter asked for.
  int reloads() const { return reloads_; }

 private:
  void showSheet(bool preparing);

  HomePageConfig config_;
  QDate date_;
  QWidget* sheet_ = nullptr;
  int reloads_ = 0;
};

}  // namespace desktop_workspace
