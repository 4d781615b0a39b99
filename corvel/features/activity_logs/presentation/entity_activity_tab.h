#pragma once
// The owner's "سجل النشاط" tab of a record on the records board: that record's log, one server
// page at a time, in the server's order.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QPushButton;
class QStackedLayout;

namespace desktop_workspace {
class ActivityEntries;
class Spinner;
}  // namespace desktop_workspace

namespace corvel {

// entityTypeOf: the entity type the server files a row's activity under.
desktop_workspace::RecordTab entityActivityTab(std::function<QString(const Json& row)> entityTypeOf);

class EntityActivityTab : public QWidget {
  Q_OBJECT
 public:
  EntityActivityTab(QString entityType, qint64 entityId, QWidget* parent = nullptr);

  const QList<Json>& rows() const { return rows_; }
  bool hasMore() const { return hasMore_; }
  bool loading() const { return loading_; }
  QPushButton* moreButton() const { return more_; }

  // Reads the next page, unless one is being read or there is none.
  void loadMore();

 private:
  void redraw();
  void received(int page, const std::optional<QList<Json>>& rows, bool hasMore, const QString& error);

  QString entityType_;
  qint64 entityId_;
  QList<Json> rows_;
  int pagesRead_ = 0;
  bool hasMore_ = true;
  bool loading_ = false;
  std::optional<QString> error_;

  QStackedLayout* stack_;
  QWidget* spinnerPage_;
  QWidget* statePage_;  // rebuilt for the error and the empty panels
  QWidget* rowsPage_;
  desktop_workspace::ActivityEntries* entries_;
  QPushButton* more_;
  desktop_workspace::Spinner* moreSpinner_;
};

}  // namespace corvel
