#pragma once
// One request of the office in the cooperation page's requests view: its facts, timeline, files
// and the actions the platform allows on it. It owns its detail holder for as long as it lives.

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "corvel/core/di/service_registry.h"
#include "corvel/features/delegation_note/presentation/cubit/request_detail_cubit.h"
#include "desktop_workspace/src/design/metrics.h"

class QVBoxLayout;

namespace corvel {

// The fact lines of a detail, label and value, in order, blanks left out.
QList<std::pair<QString, QString>> requestFactLines(const ServiceRequestDetailModel& detail);
// The https addresses of the detail's files, in the order petition, decision, court decision.
QStringList requestFileLinks(const ServiceRequestDetailModel& detail);

class RequestDetailPanel : public QWidget {
  Q_OBJECT
 public:
  RequestDetailPanel(qint64 requestId, di::Registry& registry, std::function<void()> onBack,
                     std::function<void()> onChanged, const desktop_workspace::Metrics& metrics = {},
                     QWidget* parent = nullptr);
  ~RequestDetailPanel() override;

  RequestDetailCubit* holder() const { return holder_.get(); }

 private:
  void redraw();
  QWidget* buildDetail(const ServiceRequestDetailModel& detail);
  QCoro::Task<void> cancel();
  QCoro::Task<void> pay();

  qint64 requestId_;
  di::Registry& registry_;
  std::function<void()> onBack_;
  std::function<void()> onChanged_;
  desktop_workspace::Metrics metrics_;
  std::unique_ptr<RequestDetailCubit> holder_;
  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace corvel
