#pragma once
// The published worksheet of a day, read only: the page of the screens "worksheet" and
// "worksheetEmbedded". It shows the stored copy of the day first and then the server's, lets the
// user pick another day, and opens a work's record from its card.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/contracts/agenda.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace desktop_workspace {
class WorksheetDayCards;
}

namespace corvel {

class WorksheetUseCases;

// Where a worksheet card leads, in the workspace's deep-link grammar; none for a session without a
// case and for a reminder.
std::optional<QString> worksheetCardTarget(const desktop_workspace::AgendaEntry& entry);

class LiveWorksheet : public QWidget {
  Q_OBJECT
 public:
  using Navigate = std::function<void(const QString& route)>;
  enum class Shown { loading, error, empty, cards };

  // With the registry's worksheet use cases.
  LiveWorksheet(bool embedded, QDate date, Navigate navigate, QWidget* parent = nullptr);
  LiveWorksheet(bool embedded, QDate date, Navigate navigate, std::shared_ptr<const WorksheetUseCases> useCases,
                QWidget* parent = nullptr);

  bool embedded() const { return embedded_; }
  QDate currentDate() const { return date_; }
  Shown shown() const { return shown_; }
  // Whether the current date's stream has delivered all it will (its stored copy and live answer).
  bool settled() const { return settled_; }
  QPushButton* dateButton() const { return dateButton_; }
  QToolButton* refreshButton() const { return refreshButton_; }
  // The day's cards while they are shown.
  desktop_workspace::WorksheetDayCards* cards() const { return cards_; }

  // A new stream for the current date; what an older one still delivers is dropped.
  void reload();
  // Opens the date picker on the current date.
  void chooseDate();

 private:
  static QCoro::Task<void> follow(QPointer<LiveWorksheet> self, std::shared_ptr<const WorksheetUseCases> useCases,
                                  QDate date, quint64 generation);
  bool wants(quint64 generation) const { return generation == generation_; }
  void showLoading();
  void showError();
  void showDay(const desktop_workspace::DaySnapshot& day);
  void replaceData(QWidget* content, Shown shown);
  void open(const desktop_workspace::AgendaEntry& entry);

  bool embedded_;
  QDate date_;
  Navigate navigate_;
  std::shared_ptr<const WorksheetUseCases> useCases_;
  quint64 generation_ = 0;
  Shown shown_ = Shown::loading;
  bool settled_ = false;
  QPushButton* dateButton_ = nullptr;
  QToolButton* refreshButton_ = nullptr;
  QVBoxLayout* dataColumn_ = nullptr;
  QWidget* data_ = nullptr;
  desktop_workspace::WorksheetDayCards* cards_ = nullptr;
};

}  // namespace corvel
