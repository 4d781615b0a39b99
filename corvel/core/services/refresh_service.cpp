#include "corvel/core/services/refresh_service.h"

namespace corvel {

QString refreshTypeText(RefreshType type) {
  switch (type) {
    case RefreshType::all:
      return QStringLiteral("RefreshType.all");
    case RefreshType::client:
      return QStringLiteral("RefreshType.client");
    case RefreshType::caseEntity:
      return QStringLiteral("RefreshType.caseEntity");
    case RefreshType::session:
      return QStringLiteral("RefreshType.session");
    case RefreshType::opponent:
      return QStringLiteral("RefreshType.opponent");
    case RefreshType::administrativeWork:
      return QStringLiteral("RefreshType.administrativeWork");
    case RefreshType::courtOfficerReport:
      return QStringLiteral("RefreshType.courtOfficerReport");
    case RefreshType::agenda:
      return QStringLiteral("RefreshType.agenda");
  }
  return QString();
}

RefreshService& RefreshService::instance() {
  static RefreshService* service = new RefreshService;  // lives until the process ends
  return *service;
}

void RefreshService::notify(RefreshType type) { emit refreshStream(RefreshEvent{type}); }

QMetaObject::Connection RefreshService::listen(QObject* context, std::function<void(const RefreshEvent&)> onEvent) {
  // Queued: the event is taken at publication (a later listener never sees it) and handled after
  // the change that announced it has finished, never inside it.
  return connect(&instance(), &RefreshService::refreshStream, context,
                 [onEvent = std::move(onEvent)](const RefreshEvent& event) { onEvent(event); }, Qt::QueuedConnection);
}

}  // namespace corvel
