#pragma once
// The lists of the cooperation page (requests, notifications) as models under one painting
// delegate, and the child picker of a service with sub-services.

#include <QCoro/QCoroTask>
#include <QList>
#include <QListView>
#include <QString>
#include <optional>

#include "corvel/features/delegation_note/data/models/dashboard_models.h"
#include "corvel/features/delegation_note/data/models/service_request_models.h"
#include "desktop_workspace/src/design/metrics.h"

class QStandardItemModel;

namespace corvel {

// Data the delegate paints and tests read.
enum CooperationRowRole {
  RowKeyRole = Qt::UserRole + 1,
  RowSubtitleRole,
  RowTagsRole,        // QStringList: the tags' texts in order
  RowTagColorsRole,   // QVariantList of QColor, one per tag
  RowTitleWeightRole, // int: the title's font weight
  RowIconRole,        // uint: the leading icon's code point (0: none)
  RowIconColorRole,
};

class CooperationListView : public QListView {
  Q_OBJECT
 public:
  explicit CooperationListView(const desktop_workspace::Metrics& metrics, QWidget* parent = nullptr);
  // The rectangle of row `row` in the viewport, for tests that tap a row.
  QRect rowRect(int row) const;
};

QStandardItemModel* requestRowsModel(const QList<ServiceRequestModel>& requests, QObject* parent);
QStandardItemModel* notificationRowsModel(const QList<DelegationNotificationModel>& notifications, QObject* parent);

// The subtitle of a request row: its session date and the day of its creation, those present.
QString requestSubtitle(const ServiceRequestModel& request);

struct ChildOption {
  QString key;
  QString label;
  bool comingSoon = false;
};

// A simple dialog titled with the service's label that lists the options; completes with the
// chosen key, or none when dismissed.
QCoro::Task<std::optional<QString>> showChildPicker(QWidget* parent, QString title, QList<ChildOption> options,
                                                    desktop_workspace::Metrics metrics);

}  // namespace corvel
