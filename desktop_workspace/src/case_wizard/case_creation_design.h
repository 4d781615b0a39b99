#pragma once
// The step-by-step wizard that gathers a new case (or a new degree of an existing one) and hands
// it to the host. It draws a CaseWizardModel; the step body is built again only when the step,
// the flow or the degree changes, so typing never rebuilds the field being typed in.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/case_wizard/case_creation_contract.h"
#include "desktop_workspace/src/case_wizard/case_wizard_model.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QGridLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace desktop_workspace {

// Fields in columns that wrap: two from an available width of 640 design units on, else one.
class WizardFieldsWrap : public QWidget {
  Q_OBJECT
 public:
  WizardFieldsWrap(QList<QWidget*> fields, const Metrics& metrics, QWidget* parent = nullptr);
  int columnCount() const { return columns_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int columns);

  QGridLayout* grid_;
  QList<QWidget*> fields_;
  Metrics metrics_;
  int columns_ = 0;
};

// A card that acts on a click; its selected look fades in over 200 ms.
class WizardChoiceCard : public QAbstractButton {
  Q_OBJECT
 public:
  WizardChoiceCard(MaterialIcon icon, const QString& title, bool selected, const QString& subtitle, bool dense,
                   const Metrics& metrics, QWidget* parent = nullptr);
  bool selected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_;
  bool dense_;
  Metrics metrics_;
  qreal look_;  // 0 plain to 1 selected
  QVariantAnimation* fade_;
};

class CaseCreationDesign : public QWidget {
  Q_OBJECT
 public:
  // Takes the pending client slot (emptying it) before anything is drawn.
  explicit CaseCreationDesign(CaseCreationInputs inputs, std::optional<Metrics> metrics = std::nullopt,
                              QWidget* parent = nullptr);

  CaseWizardModel& model() { return *model_; }
  const CaseCreationInputs& inputs() const { return inputs_; }

 private:
  void rebuild();
  QWidget* wizardView();
  QWidget* header();
  QWidget* stepPanel();
  QWidget* navRow();
  QWidget* stepBody(WizardStep step);
  QWidget* caseTypeStep();
  QWidget* degreeStep();
  QWidget* mandatoryStep();
  QWidget* optionalStep();
  QWidget* sessionStep();
  QWidget* timedSessionFields(bool settlementSession);
  QWidget* settlementActionStep();
  QWidget* settlementFileStep();
  QWidget* documentsStep();
  QWidget* reviewStep();
  QWidget* savedView();

  QWidget* textField(const QString& key, const QString& label, const QString& hint = {}, bool multiline = false,
                     bool required = false, bool numeric = false);
  QWidget* dateField(const QString& key, const QString& hint, const QString& label = {});
  QWidget* timeField();
  QWidget* choiceChips(const QStringList& choices, const QString& keyPrefix, std::function<bool(const QString&)> isOn,
                       std::function<void(const QString&)> choose);
  QWidget* sectionTitle(int number, const QString& title, bool required);
  void fillDocuments();
  void attach();
  void save();
  void submit();
  void showPreviewDialog();
  void print();

  CaseCreationInputs inputs_;
  Metrics metrics_;
  CaseWizardModel* model_;
  QScrollArea* scroll_;
  QPointer<QWidget> content_;
  QPointer<QVBoxLayout> documentsColumn_;
  QPointer<QPushButton> saveButton_;
};

}  // namespace desktop_workspace
