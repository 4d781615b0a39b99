#pragma once
// The reminders screen: the user's reminders in one card with three filters, completed, reopened
// and deleted in place, and the reminder form taking the list's place to add or edit one.

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/features/reminders/domain/reminder_filter.h"
#include "corvel/features/reminders/presentation/reminders_list_model.h"

namespace desktop_workspace {
class StatePanel;
}

class QButtonGroup;
class QDialog;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvel {

namespace di {
class Registry;
}

class ReminderFormPage;
class RemindersUseCases;

using RemindersHolder = RecordsBoardCubit<ReminderModel>;

class RemindersPage : public QWidget {
  Q_OBJECT
 public:
  // openForm: opened as "reminderEdit", the form for a new reminder shows at once and the list
  // takes its place when it closes.
  explicit RemindersPage(bool openForm, QWidget* parent = nullptr);
  RemindersPage(bool openForm, di::Registry& registry, QWidget* parent = nullptr);
  ~RemindersPage() override;

  // The list holder, made at the list's first showing; nullptr before.
  RemindersHolder* holder() const { return holder_.get(); }
  ReminderFilter filter() const { return filter_; }
  QListView* listView() const { return list_; }
  RemindersListModel* model() const { return model_; }
  ReminderFormPage* formPage() const;
  // The delete confirmation while it is open.
  QDialog* deleteDialog() const;

  void openForm(std::optional<ReminderModel> editing);
  void setFilter(ReminderFilter filter);
  void reload();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ensureHolder();
  void render();
  desktop_workspace::StatePanel* showPanel(QWidget* host, const QString& title, const QString& text, bool failure);
  void closeForm(bool saved);
  void rowButton(int row, ReminderRowButton button);
  void setCompleted(const ReminderModel& reminder, bool done);
  void confirmDelete(const QString& id);
  void deleteReminder(const QString& id);

  di::Registry& registry_;
  std::shared_ptr<RemindersUseCases> useCases_;
  std::unique_ptr<RemindersHolder> holder_;
  ReminderFilter filter_ = ReminderFilter::upcoming;

  QStackedWidget* pages_;
  QWidget* listFrame_;
  QWidget* formFrame_ = nullptr;
  QPointer<ReminderFormPage> form_;
  QStackedWidget* states_;
  QWidget* panelHost_;
  QWidget* chipsRow_;
  QButtonGroup* chips_;
  QStackedWidget* listOrEmpty_;
  QWidget* filteredPanelHost_;
  QListView* list_;
  RemindersListModel* model_;
  ReminderRowDelegate* delegate_;
  QPointer<QDialog> dialog_;
};

}  // namespace corvel
