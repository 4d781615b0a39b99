#pragma once
// The panel in which the decision of an ordinary court session is recorded. Its body comes with
// the session panels; until then it stands as a state panel and keeps its inputs.

#include <QFuture>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class SessionDecisionPanel : public QWidget {
  Q_OBJECT
 public:
  using Save = std::function<QFuture<void>(const Json& session, const Json& payload)>;
  // Keyed "session-decision-" and the session's id.
  SessionDecisionPanel(Json row, Save save, std::function<void()> onSaved, const Metrics& metrics = {},
                       QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  const Save& save() const { return save_; }
  const std::function<void()>& onSaved() const { return onSaved_; }

 private:
  Json row_;
  Save save_;
  std::function<void()> onSaved_;
};

}  // namespace desktop_workspace
