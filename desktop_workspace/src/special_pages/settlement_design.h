#pragma once
// The settlement request's form screen: the first party, the second party and the dispute, then a
// review, with a paper preview beside the form. It asks its host for three things: generate the
// file from the entered texts, load a party's texts from a stored record, and draw a preview page.
// Without them it is a data preview: no load buttons, a live paper, and no generation.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <span>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace desktop_workspace {

// Field keys: "0-" and "1-" + a party key for the two parties, "2-" + a dispute key.
using SettlementFields = QMap<QString, QString>;

class SettlementDesign : public QWidget {
  Q_OBJECT
 public:
  // Given every field's trimmed text; a message to show, or none.
  using Generate = std::function<QFuture<std::optional<QString>>(const SettlementFields& fields)>;
  // Given the tab (0 the first party, 1 the second); party key → text, or none.
  using LoadParty = std::function<QFuture<std::optional<QMap<QString, QString>>>(int tab)>;
  // Given the texts and whether the dispute tab is shown; a PNG of the page, or none.
  using Preview = std::function<QFuture<std::optional<QByteArray>>(const SettlementFields& fields, bool dispute)>;

  static constexpr int kSteps = 4;
  static constexpr int kSideBySideFrom = 900;  // frame units: the paper stands beside the form
  static constexpr int kTwoColumnsFrom = 620;  // frame units of the form: two short fields to a line

  // The fields of each party, and of the dispute.
  static std::span<const FieldSpec> partyFields();
  static std::span<const FieldSpec> disputeFields();
  static QString stepHeading(int step);

  // `previewDelay` is the quiet time after the last change before a page is drawn.
  explicit SettlementDesign(Generate generate = {}, LoadParty loadParty = {}, Preview preview = {},
                            const Metrics& metrics = {}, QWidget* parent = nullptr,
                            std::chrono::milliseconds previewDelay = std::chrono::milliseconds(450));
  ~SettlementDesign() override;

  const Generate& generateCallback() const { return generate_; }
  const LoadParty& loadPartyCallback() const { return loadParty_; }
  const Preview& previewCallback() const { return preview_; }

  int step() const { return step_; }
  // Moves to the step at once, without checks (as its chip does).
  void setStep(int step);
  // Every field's trimmed text, the 30 keys always present.
  SettlementFields values() const;
  // A field's text as typed ("0-name").
  QString text(const QString& key) const;
  bool loading() const { return loading_; }
  bool generating() const { return generating_; }
  bool sideBySide() const { return sideBySide_; }
  bool twoColumns(int step) const;
  bool previewWaiting() const { return previewTimer_.isActive(); }
  const QImage& previewImage() const { return previewImage_; }
  std::optional<bool> previewDispute() const { return previewDispute_; }
  QWidget* paper() const { return paper_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    int section = 0;
    const FieldSpec* spec = nullptr;
    QString key;  // "0-name"
    QWidget* box = nullptr;
    QLineEdit* line = nullptr;
    QPlainTextEdit* multiline = nullptr;
    QComboBox* choice = nullptr;
    QString choiceText;  // a choice's text, which may be one the list does not hold
    QLabel* message = nullptr;
  };
  struct StepPage {
    QWidget* page = nullptr;
    QWidget* fieldsArea = nullptr;
    QGridLayout* grid = nullptr;
    bool twoColumns = false;
    bool arranged = false;
  };

  QWidget* buildStep(int step);
  QWidget* buildFields(int step);
  QWidget* buildButtons(int step);
  QWidget* buildPaper();
  void arrangeFields(int step, bool twoColumns);
  void arrangeFrame();
  void fieldChanged();
  void refreshReview();
  bool checkStep(int step);
  void pickDate(Field& field);
  void setText(Field& field, const QString& text);
  QString textOf(const Field& field) const;

  void load();
  void setLoading(bool loading);
  void generateFile();
  void setGenerating(bool generating);

  void schedulePreview();
  void renderPreview();
  void followStep();

  Generate generate_;
  LoadParty loadParty_;
  Preview preview_;
  Metrics metrics_;

  int step_ = 0;
  QList<Field> fields_;
  StepPage pages_[kSteps];
  QStackedWidget* stack_ = nullptr;
  QList<QPushButton*> chips_;
  QList<QPushButton*> loadButtons_;
  QPushButton* generateButton_ = nullptr;
  QWidget* review_ = nullptr;
  QWidget* form_ = nullptr;
  QWidget* paper_ = nullptr;
  QWidget* sheet_ = nullptr;
  QBoxLayout* frame_ = nullptr;
  bool sideBySide_ = false;
  bool frameArranged_ = false;

  bool loading_ = false;
  QTimer loadingTick_;
  int loadingAngle_ = 0;
  bool generating_ = false;

  QImage previewImage_;
  std::optional<bool> previewDispute_;
  QTimer previewTimer_;
  int previewGeneration_ = 0;
};

}  // namespace desktop_workspace
