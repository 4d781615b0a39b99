#include "desktop_workspace/src/client_details/client_details_views.h"

#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {
namespace {

void putClientPanel(QWidget* view, const QString& title, const QString& message, const Metrics& metrics) {
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new StatePanel(title, message, {}, icons::person, metrics));
}

}  // namespace

ClientProfileDetails::ClientProfileDetails(Json row, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("client-profile-details"));
  putClientPanel(this, QStringLiteral("بيانات الموكل"), QStringLiteral("تظهر هنا بيانات الموكل ووسائل التواصل معه."),
                 metrics);
}

ClientRelatedDetails::ClientRelatedDetails(Json row, QString title, std::function<void(const Json&)> onOpen,
                                           const Metrics& metrics, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), title_(std::move(title)), onOpen_(std::move(onOpen)) {
  setObjectName(QStringLiteral("client-related-") + title_);
  putClientPanel(this, title_, QStringLiteral("تظهر هنا السجلات المرتبطة في هذا القسم."), metrics);
}

}  // namespace desktop_workspace
