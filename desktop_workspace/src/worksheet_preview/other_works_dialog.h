#pragma once
// Puts on the worksheet works of a kind that are not due that day: every open work of the kind
// the host lists, minus those already on the sheet, searched and ticked. A busy office has
// thousands, so they live in a model filtered in place.

#include <QAbstractListModel>
#include <QDialog>
#include <QFuture>
#include <QSet>
#include <QSortFilterProxyModel>
#include <functional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/metrics.h"

class QListView;
class QPushButton;
class QStackedWidget;

namespace desktop_workspace {

class ListSearchField;
class StatePanel;

class OtherWorksModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { KeyRole = Qt::UserRole + 1, HaystackRole };
  explicit OtherWorksModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  void reset(std::vector<AgendaEntry> entries);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  const std::vector<AgendaEntry>& entries() const { return entries_; }
  const QSet<QString>& chosen() const { return chosen_; }
  // The chosen works in the order they were listed, whether the search shows them or not.
  std::vector<AgendaEntry> chosenEntries() const;

  // The row's second line: client, case line and the day, those present, joined by " • ".
  static QString subtitle(const AgendaEntry& entry);

 signals:
  void chosenChanged();

 private:
  std::vector<AgendaEntry> entries_;
  std::vector<QString> haystacks_;  // lower-case title and subtitle, made once per load
  QSet<QString> chosen_;
};

class OtherWorksFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit OtherWorksFilter(QSet<QString> onSheet, QObject* parent = nullptr)
      : QSortFilterProxyModel(parent), onSheet_(std::move(onSheet)) {}
  void setQuery(const QString& text);

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  QSet<QString> onSheet_;
  QString query_;
};

class OtherWorksDialog : public QDialog {
  Q_OBJECT
 public:
  using Loader = std::function<QFuture<std::vector<AgendaEntry>>(TaskKind kind)>;
  OtherWorksDialog(TaskKind kind, Loader loader, QSet<QString> onSheet, const Metrics& metrics, QWidget* parent = nullptr);
  OtherWorksModel* works() const { return model_; }
  OtherWorksFilter* visible() const { return filter_; }
  QListView* list() const { return list_; }

 signals:
  // Only when the add button closes the dialog.
  void picked(const std::vector<AgendaEntry>& entries);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void load();
  void refresh();

  TaskKind kind_;
  Loader loader_;
  Metrics metrics_;
  OtherWorksModel* model_;
  OtherWorksFilter* filter_;
  ListSearchField* search_;
  QStackedWidget* body_;
  QListView* list_;
  StatePanel* failedPanel_;
  StatePanel* emptyPanel_;
  QWidget* loading_;
  QPushButton* add_;
  bool loaded_ = false;
  bool failed_ = false;
  int loadGeneration_ = 0;
};

}  // namespace desktop_workspace
