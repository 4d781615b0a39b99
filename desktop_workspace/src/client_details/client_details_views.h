#pragma once
// The client's profile and the client's related records, as the records board shows them in the
// client tabs (and a case's forms tab), with the small elements both share: a copyable field, the
// field grid, the quiet notice of an empty section and the section heading.

#include <QFrame>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QToolButton;

namespace desktop_workspace {

class ColumnGridLayout;

// One labelled value that can be selected, with a copy button keyed "client-copy-" + copyKey.
class CopyableClientField : public QFrame {
  Q_OBJECT
 public:
  CopyableClientField(const QString& label, const QString& value, const QString& copyKey, bool leftToRight,
                      const Metrics& metrics = {}, QWidget* parent = nullptr);
  QLabel* valueLabel() const { return value_; }
  QToolButton* copyButton() const { return copy_; }
  void copy();

 private:
  QString text_;
  QLabel* value_;
  QToolButton* copy_;
};

// Equal columns by the width it is given (see fieldGridColumns).
class ClientFieldGrid : public QWidget {
  Q_OBJECT
 public:
  ClientFieldGrid(const QList<QWidget*>& fields, const Metrics& metrics = {}, QWidget* parent = nullptr);
  int columns() const;

 private:
  ColumnGridLayout* grid_;
};

QLabel* clientQuietNotice(const QString& message, const QString& key = {});
QWidget* clientHeading(const QString& title, MaterialIcon icon, const Metrics& metrics);

class ClientProfileDetails : public QWidget {
  Q_OBJECT
 public:
  explicit ClientProfileDetails(Json row, const Metrics& metrics = {}, QWidget* parent = nullptr);
  const Json& row() const { return row_; }

 private:
  Json row_;
};

class ClientRelatedDetails : public QWidget {
  Q_OBJECT
 public:
  // onOpen opens a related record in its own screen; without it nothing opens.
  ClientRelatedDetails(Json row, QString title, std::function<void(const Json& record)> onOpen,
                       const Metrics& metrics = {}, QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  const QString& title() const { return title_; }
  const std::function<void(const Json&)>& onOpen() const { return onOpen_; }
  // Draws again only when the row or the title differ from what is shown.
  void setRow(Json row, QString title);

 private:
  void rebuild();
  QWidget* wall(const QList<QWidget*>& cards);
  QWidget* casesWall(const std::vector<Json>& records);
  QWidget* fieldList(const std::vector<Json>& records);

  Json row_;
  QString title_;
  std::function<void(const Json&)> onOpen_;
  Metrics metrics_;
  QWidget* body_ = nullptr;
};

}  // namespace desktop_workspace
