#pragma once
// The panel in which the outcome of a session of a special nature is recorded: the investigation
// form (investigation, referral, follow-up and detention-appeal sessions), the experts' form and
// the settlement form, each handing its data map to the host and ending in a green banner.

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>
#include <map>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/session_outcome/session_outcome_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace desktop_workspace {

class ChoiceCard;
class FramedGroup;
class TextController;

class SessionOutcomePanel : public QWidget {
  Q_OBJECT
 public:
  using Save = std::function<QFuture<QString>(const Json& data)>;
  using PickImage = std::function<QFuture<std::optional<QString>>()>;
  using Clock = std::function<QDateTime()>;
  // Keyed "session-outcome-" and the session's id. With `detentionAppeal` the panel starts on
  // the detention decision in appeal mode.
  SessionOutcomePanel(Json row, bool detentionAppeal, Save save, PickImage pickImage, const Metrics& metrics = {},
                      QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  bool detentionAppeal() const { return detentionAppeal_; }
  const Save& save() const { return save_; }
  const PickImage& pickImage() const { return pickImage_; }
  // "Now", for the day the pickers open on and the last day they allow; the system clock unless given.
  void setClock(Clock now) { now_ = std::move(now); }

  OutcomeForm form() const { return form_; }
  bool saved() const { return saved_; }
  bool saving() const { return saving_; }
  // The data map a save would hand the host now.
  Json data() const;

 private:
  void buildInvestigation(QVBoxLayout* column);
  void buildExpert(QVBoxLayout* column);
  void buildSettlement(QVBoxLayout* column);
  QWidget* textField(const QString& key, const QString& label, const QString& hint, bool multiLine);
  QWidget* pickerField(const QString& key, const QString& label, bool time);
  QPushButton* chip(const QString& text, const QString& key);
  TextController* controller(const QString& key);
  QString text(const QString& key) const;
  std::map<QString, QString> texts() const;
  QString ownMessage() const;
  void refresh();
  void submit();
  void markSaved(std::optional<QString> result);

  Json row_;
  bool detentionAppeal_;
  Save save_;
  PickImage pickImage_;
  Metrics metrics_;
  Clock now_;
  std::optional<QString> nature_;
  OutcomeForm form_;

  InvestigationChoice choice_;
  std::optional<QString> expertAction_;
  bool certificateReceived_ = false;
  bool certificateAttached_ = false;
  std::optional<QString> certificateImage_;
  bool saving_ = false;
  bool saved_ = false;
  std::optional<QString> result_;

  QHash<QString, TextController*> texts_;
  QHash<QString, QWidget*> parts_;  // shown or hidden by refresh()
  QHash<QString, ChoiceCard*> cards_;
  QHash<QString, QPushButton*> chips_;
  FramedGroup* group_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* banner_ = nullptr;
  QLabel* bannerText_ = nullptr;
  QLabel* certificateSubtitle_ = nullptr;
  QCheckBox* certificate_ = nullptr;
  QPushButton* saveButton_ = nullptr;
};

}  // namespace desktop_workspace
