#include "desktop_workspace/src/special_pages/settlement_design.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

SettlementDesign::SettlementDesign(Generate generate, LoadParty loadParty, Preview preview, const Metrics& metrics,
                                   QWidget* parent)
    : QWidget(parent), generate_(std::move(generate)), loadParty_(std::move(loadParty)), preview_(std::move(preview)) {
  setObjectName(QStringLiteral("settlement-design"));
  auto* layout = new QVBoxLayout(this);
  // The form itself is drawn by the legal writer's screens; until then the host's callbacks wait here.
  layout->addWidget(new StatePanel(QStringLiteral("هذا القسم لم يُربط بعد"), QString(), {}, icons::inbox, metrics));
}

}  // namespace desktop_workspace
