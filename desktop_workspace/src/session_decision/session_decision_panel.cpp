#include "desktop_workspace/src/session_decision/session_decision_panel.h"

#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

SessionDecisionPanel::SessionDecisionPanel(Json row, Save save, std::function<void()> onSaved, const Metrics& metrics,
                                           QWidget* parent)
    : QWidget(parent), row_(std::move(row)), save_(std::move(save)), onSaved_(std::move(onSaved)) {
  setObjectName(QStringLiteral("session-decision-") + textValue(member(row_, "id")).value_or(QStringLiteral("null")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new StatePanel(QStringLiteral("قرار الجلسة"),
                                   QStringLiteral("يُسجَّل هنا ما قررته المحكمة في الجلسة."), {}, icons::gavel, metrics));
}

}  // namespace desktop_workspace
