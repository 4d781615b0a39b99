#pragma once
// The home page of the workspace, and in its second mode the office agenda: the selected day, the
// shown month and the overdue counts, each loaded from the saved copy first and then live, with
// stale answers dropped; quiet reloads when the frame reports changed data.

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/repository/desktop_repository.h"
#include "desktop_workspace/src/workspace/revision_counter.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace desktop_workspace {

class DayBlock;
class MonthCalendar;
class NewsPhonePanel;
class OverdueCard;
class WorksheetTiles;

// (date, onSwitch (true: to preparing), preparing) -> the sheet; the caller owns it.
using WorksheetSheetBuilder =
    std::function<QWidget*(const QDate& date, const std::function<void(bool)>& onSwitch, bool preparing)>;

struct HomePageConfig {
  std::shared_ptr<DesktopRepository> content;
  // The frame's own load of a day while it is on its way (an invalid future when there is none):
  // the live step of the day waits for it rather than asking the server for the same day again.
  std::function<QFuture<DaySnapshot>(const QDate& date)> dayInFlight;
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
  // "Now": the first day shown, the today button, what counts as past. The system clock unless given.
  std::function<QDateTime()> now;
  // The frame's sizes; the arrangements are chosen on the width in its design units.
  Metrics metrics;
};

class HomePage : public QWidget {
  Q_OBJECT
 public:
  explicit HomePage(HomePageConfig config, QWidget* parent = nullptr);
  ~HomePage() override;

  const HomePageConfig& config() const { return config_; }
  // A rebuilt frame hands its new arguments: the listener follows a new counter; the rest applies
  // at the next load or build. The initial sheet and date were read once and stay.
  void update(HomePageConfig config);

  QDate selected() const { return selected_; }
  QDate month() const { return month_; }
  const std::optional<QString>& sheetMode() const { return sheetMode_; }
  const std::optional<DaySnapshot>& daySnapshot() const { return day_; }
  const std::optional<MonthSnapshot>& monthSnapshot() const { return month_snapshot_; }
  const ActionRequiredSnapshot& actionRequiredSnapshot() const { return actionRequired_; }
  const std::optional<QString>& dayError() const { return dayError_; }
  const std::optional<QString>& monthError() const { return monthError_; }
  bool actionRequiredFailed() const { return actionRequiredFailed_; }
  // The sheet shown, or nullptr.
  QWidget* sheet() const { return sheet_; }
  // How many quiet reloads the revision counter asked for.
  int reloads() const { return reloads_; }
  QLineEdit* searchField() const;
  // The arrangement in use: the home page's side column beside the main one, or the agenda's
  // calendar beside the day; false when stacked.
  bool sideBySide() const { return sideBySide_ == 1; }
  // The width the arrangement was chosen by, in design units.
  double availableUnits() const { return units_; }
  // True while the parts are still being styled, one group a turn of the event loop, out of sight.
  bool building() const;

  // What the calendar, the tiles and the sheet's buttons do.
  void selectDay(const QDate& date);
  void jumpTo(int year, int month);
  void changeMonth(int delta);
  void goToToday();
  void setSheet(std::optional<QString> mode);
  void loadDay(bool quiet = false);
  void loadMonth(bool quiet = false);
  void loadActionRequired(bool quiet = false);

 Q_SIGNALS:
  // After every change of what the page shows.
  void changed();

 private:
  QDateTime now() const;
  void listen(RevisionCounter* counter);
  void reloadQuietly();
  void rebuild();
  void showSheet();
  void arrange();
  void followActions();
  QWidget* homeArrangement(bool wide);
  QWidget* agendaArrangement(bool wide);
  WorksheetTiles* makeTiles(int form);
  int wideMinimumWidth() const;
  void styleNext();
  int turnOf(const QWidget* part) const;
  bool waitsForStyle(const QWidget* part) const;
  void present(QWidget* part);
  std::vector<QWidget*> parts() const;
  bool eventFilter(QObject* watched, QEvent* event) override;

  HomePageConfig config_;
  QPointer<RevisionCounter> listening_;
  QDate selected_;
  QDate month_;
  std::optional<QString> sheetMode_;
  std::optional<MonthSnapshot> month_snapshot_;
  std::optional<DaySnapshot> day_;
  ActionRequiredSnapshot actionRequired_;
  std::optional<QString> monthError_;
  std::optional<QString> dayError_;
  bool actionRequiredFailed_ = false;
  int monthGeneration_ = 0;
  int dayGeneration_ = 0;
  int actionRequiredGeneration_ = 0;
  int daySerial_ = 0;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* arrangement_ = nullptr;
  int sideBySide_ = -1;
  double units_ = 0;
  QWidget* hero_ = nullptr;
  QWidget* topLine_ = nullptr;
  QWidget* banner_ = nullptr;
  QWidget* calendarCard_ = nullptr;
  QWidget* overdueCard_ = nullptr;
  NewsPhonePanel* news_ = nullptr;
  QWidget* aiTile_ = nullptr;
  QWidget* dayCard_ = nullptr;
  QVBoxLayout* dayArea_ = nullptr;
  DayBlock* dayBlock_ = nullptr;
  MonthCalendar* calendar_ = nullptr;
  WorksheetTiles* tiles_ = nullptr;
  OverdueCard* overdue_ = nullptr;
  QWidget* sheetFrame_ = nullptr;
  QWidget* sheet_ = nullptr;
  QString sheetKey_;
  int reloads_ = 0;
  // The parts are styled in turns: the header first, then the calendar, the day and the side column.
  static constexpr int kStyleTurns = 4;
  bool styling_ = true;
  int turn_ = 0;
};

}  // namespace desktop_workspace
