#pragma once
// The panel in which the decision of an ordinary court session is recorded: four decision tiles,
// the fields the chosen decision needs, and the save through the host's callback; once the
// session has a decision, the recorded decision instead of the form.

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <map>
#include <QPointer>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/session_decision/session_decision_rules.h"

class QLabel;
class QPushButton;

namespace desktop_workspace {

class ChoiceCard;
class DecoratedField;
class FramedGroup;
class PickerLine;
class TextController;

class SessionDecisionPanel : public QWidget {
  Q_OBJECT
 public:
  using Save = std::function<QFuture<void>(const Json& session, const Json& payload)>;
  using Clock = std::function<QDateTime()>;
  // Keyed "session-decision-" and the session's id.
  SessionDecisionPanel(Json row, Save save, std::function<void()> onSaved, const Metrics& metrics = {},
                       QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  const Save& save() const { return save_; }
  const std::function<void()>& onSaved() const { return onSaved_; }
  // "Now", for the day the pickers open on; the system clock unless given.
  void setClock(Clock now) { now_ = std::move(now); }

  std::optional<SessionDecision> decision() const { return decision_; }
  bool saving() const { return saving_; }
  bool showsRecorded() const { return recorded_ != nullptr; }
  // The payload a save would send now.
  Json payload() const;

 private:
  void buildForm();
  void showRecorded();
  void choose(SessionDecision decision);
  void refresh();
  void submit();
  void pickDay(PickerLine* line, std::optional<QDate>* day);
  QWidget* textField(const QString& key, const QString& label, int lines, bool required);
  QWidget* pickedField(const QString& key, const QString& label, bool time, bool required);
  TextController* controller(const QString& key);

  Json row_;
  Save save_;
  std::function<void()> onSaved_;
  Metrics metrics_;
  Clock now_;
  bool archived_ = false;

  std::optional<SessionDecision> decision_;
  std::optional<QDate> nextDate_;
  std::optional<QDate> workDate_;
  bool saving_ = false;
  bool saved_ = false;

  QHash<QString, TextController*> texts_;
  QHash<QString, DecoratedField*> fields_;
  std::map<SessionDecision, ChoiceCard*> tiles_;
  QWidget* form_ = nullptr;
  QWidget* recorded_ = nullptr;
  FramedGroup* judgment_ = nullptr;
  FramedGroup* postpone_ = nullptr;
  FramedGroup* expert_ = nullptr;
  FramedGroup* work_ = nullptr;
  QWidget* nextDateField_ = nullptr;
  QLabel* nextDateLabel_ = nullptr;
  PickerLine* nextDateLine_ = nullptr;
  PickerLine* workDateLine_ = nullptr;
  QWidget* saveRow_ = nullptr;
  QPushButton* saveButton_ = nullptr;
};

}  // namespace desktop_workspace
