#pragma once
// The frame the forms and studio tabs share: a column that shows a progress indicator, a failure
// panel with retry, an empty panel or the rows, redrawn from the latest answer.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "desktop_workspace/src/design/icons.h"

class QVBoxLayout;

namespace corvel {

class ClientWorkTab : public QWidget {
  Q_OBJECT
 public:
  explicit ClientWorkTab(QWidget* parent = nullptr);

 protected:
  struct Panel {
    QString title;
    QString message;
    bool retry = false;
    desktop_workspace::MaterialIcon icon = desktop_workspace::icons::inbox;
  };
  void showProgress();
  void showPanel(const Panel& panel);
  void showRows(const QList<QWidget*>& rows);
  virtual void retry() = 0;
  // A row: an icon, a title, a subtitle (none when empty) and trailing widgets.
  static QWidget* rowWidget(const QString& key, desktop_workspace::MaterialIcon icon, const QString& title,
                            const QString& subtitle, const QList<QWidget*>& trailing);

 private:
  void clear();
  QVBoxLayout* column_;
  QPointer<QWidget> content_;
};

}  // namespace corvel
