#pragma once
// The office's activity rows as a bare list: one line per row, in the order given.

#include <QAbstractListModel>
#include <QList>
#include <QListView>

#include <nlohmann/json.hpp>

namespace desktop_workspace {

class ActivityRowsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using Json = nlohmann::ordered_json;
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void append(const QList<Json>& rows);
  void reset(const QList<Json>& rows);
  // The line of a row: performer, description (or "نشاط مسجل") and time, those present.
  static QString lineOf(const Json& row);

 private:
  QList<QString> lines_;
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

}  // namespace desktop_workspace
