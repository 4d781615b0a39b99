#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"

#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

SessionOutcomePanel::SessionOutcomePanel(Json row, bool detentionAppeal, Save save, PickImage pickImage,
                                         const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      row_(std::move(row)),
      detentionAppeal_(detentionAppeal),
      save_(std::move(save)),
      pickImage_(std::move(pickImage)) {
  setObjectName(QStringLiteral("session-outcome-") + textValue(member(row_, "id")).value_or(QStringLiteral("null")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new StatePanel(QStringLiteral("ما تم في الجلسة"),
                                   QStringLiteral("يُسجَّل هنا ما انتهت إليه الجلسة."), {}, icons::gavel, metrics));
}

}  // namespace desktop_workspace
