#pragma once
// The panel in which the outcome of a session of a special nature is recorded (settlement,
// investigation, referral, follow-up, detention appeal, experts). Its body comes with the session
// panels; until then it stands as a state panel and keeps its inputs.

#include <QFuture>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class SessionOutcomePanel : public QWidget {
  Q_OBJECT
 public:
  using Save = std::function<QFuture<QString>(const Json& data)>;
  using PickImage = std::function<QFuture<std::optional<QString>>()>;
  // Keyed "session-outcome-" and the session's id. With `detentionAppeal` the panel starts on
  // the detention decision in appeal mode.
  SessionOutcomePanel(Json row, bool detentionAppeal, Save save, PickImage pickImage, const Metrics& metrics = {},
                      QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  bool detentionAppeal() const { return detentionAppeal_; }
  const Save& save() const { return save_; }
  const PickImage& pickImage() const { return pickImage_; }

 private:
  Json row_;
  bool detentionAppeal_;
  Save save_;
  PickImage pickImage_;
};

}  // namespace desktop_workspace
