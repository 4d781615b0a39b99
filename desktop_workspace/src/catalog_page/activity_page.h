#pragma once
// The office's activity log: each server row (an action on a record) read once into the words,
// colour, icon and record link it shows. `ActivityTimelineDesign` is the searchable timeline of the
// "activity" screen, whose rows open their record; `ActivityEntries` is the bare list of the same
// rows that a record's activity tab draws, never tappable.

#include <QAbstractListModel>
#include <QFont>
#include <QFuture>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/rows_watch.h"

class QLabel;
class QStackedWidget;

namespace desktop_workspace {

class StatePanel;

class ListSearchField;
class SectionHeading;

// The Arabic word of an action or entity code; any other code as it is.
QString activityActionText(const QString& code);
QString activityEntityText(const QString& code);
// Red for deletions, blue for edits, green for additions, gold for the rest, by what the code holds.
QRgb activityColor(const std::optional<QString>& actionCode);
MaterialIcon activityIcon(const std::optional<QString>& actionCode);
// The record a row opens ("cases#12"...), none for a deletion, an entity without a screen, or an id
// that is not a positive decimal number.
std::optional<QString> activityTarget(const nlohmann::ordered_json& row);
// Whether a row stays under a search: its action and entity words, then its texts, lower-cased.
bool activityMatches(const nlohmann::ordered_json& row, const QString& query);

enum ActivityItemRole {
  ActivityKeyRole = Qt::UserRole + 1,  // "activity-open-" + id for a row that opens its record, else empty
  ActivityTargetRole,
};

class ActivityRowsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using Json = nlohmann::ordered_json;

  struct Item {
    QString title;
    std::optional<QString> action;   // the word
    std::optional<QString> entity;   // the word
    std::optional<QString> performer;
    std::optional<QString> createdAt;
    QRgb color = 0;
    MaterialIcon icon;
    std::optional<QString> target;
    QString id;
  };

  // Rows open their record only when the model is told they may.
  explicit ActivityRowsModel(QObject* parent = nullptr, bool openable = false);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const Item& item(int row) const { return items_[std::size_t(row)]; }

  void append(const QList<Json>& rows);
  void reset(const QList<Json>& rows);
  static Item itemOf(const Json& row);
  // The row as one line of text: the title, performer and time, those present.
  static QString lineOf(const Json& row);

 private:
  bool openable_;
  std::vector<Item> items_;
};

class ActivityRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ActivityRowDelegate(const Metrics& metrics, QObject* parent = nullptr);
  static double rowHeight() { return 92; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Metrics metrics_;
  QFont titleFont_;
  QFont smallFont_;
};

class ActivityEntries : public QListView {
  Q_OBJECT
 public:
  using Json = nlohmann::ordered_json;
  explicit ActivityEntries(const QList<Json>& rows = {}, QWidget* parent = nullptr);

  void append(const QList<Json>& rows);
  ActivityRowsModel* rows() const { return model_; }

 private:
  ActivityRowsModel* model_;
};

class ActivityTimelineDesign : public QWidget {
  Q_OBJECT
 public:
  enum class View { loading, failed, content };

  ActivityTimelineDesign(QFuture<RowList> rows, std::function<void(const QString& route)> open,
                         const Metrics& metrics = {}, QWidget* parent = nullptr);

  // New rows from the host (a reload): shown once they complete, under the current search.
  void setRows(QFuture<RowList> rows);

  View view() const { return view_; }
  QListView* list() const { return list_; }
  ActivityRowsModel* model() const { return model_; }
  ListSearchField* searchField() const { return search_; }
  QString subtitle() const;
  bool showsNoMatch() const;

 private:
  void refresh();

  std::function<void(const QString&)> open_;
  Metrics metrics_;
  RowsWatch watch_;
  RowList rows_;
  View view_ = View::loading;
  QStackedWidget* stack_;
  QWidget* loading_;
  StatePanel* failed_;
  QWidget* content_;
  QLabel* subtitle_;
  ListSearchField* search_;
  QStackedWidget* listStack_;
  QListView* list_;
  QWidget* none_;
  ActivityRowsModel* model_;
};

}  // namespace desktop_workspace
