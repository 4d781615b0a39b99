#pragma once
// The layout every data-entry form shares: back action, header with the count of required
// fields, an optional element under the header, the sections (as cards that open and close, or
// all shown with paired half-width sections), and the status panel with the primary button.
// It owns no data and saves nothing. Breakpoints are measured in design units, so a zoomed frame
// switches at the same apparent width.

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"

class QBoxLayout;
class QGridLayout;
class QLabel;
class QVariantAnimation;

namespace desktop_workspace {

namespace entry_metrics {
inline constexpr int kTwoColumnsFrom = 760;   // section width from which fields stand in two columns
inline constexpr int kStatusRowFrom = 680;    // status panel width from which the button stands beside the texts
inline constexpr int kThreeCardsFrom = 720;   // form width from which section cards stand three in a row
inline constexpr int kPairBesideFrom = 900;   // form width from which paired sections stand side by side
inline constexpr int kAssistanceRowFrom = 760;
inline constexpr int kFieldGap = 14;
inline constexpr int kAnimationMs = 180;
}  // namespace entry_metrics

// Marks a field that spans the whole width of its section.
class EntryFullWidth : public QWidget {
  Q_OBJECT
 public:
  explicit EntryFullWidth(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

struct EntryFormSection {
  bool halfWidth = false;
  QString title;
  QString subtitle;
  QString hint;
  QString icon;  // an icon name
  QColor accent;
  QList<QWidget*> fields;   // taken over by the layout
  QList<QWidget*> actions;  // buttons under the fields, such as "add another row"
};

struct EntryFormInputs {
  QString title;
  QString subtitle;  // empty: no subtitle line
  QString icon;
  int requiredCount = 0;
  QList<EntryFormSection> sections;
  QString statusTitle;
  QString statusNote;
  QWidget* statusView = nullptr;     // shown in place of the note when given
  QWidget* primaryAction = nullptr;
  QWidget* assistance = nullptr;     // drawn between the header and the sections
  QWidget* backAction = nullptr;     // drawn above the header, at the start side
  bool showAllSections = true;
};

// The metrics that size an entry element: those given to its form layout, else the frame's.
Metrics entryMetricsOf(const QWidget* widget);

// One section's card: heading, the fields in a grid whose column count follows the width,
// then the action buttons.
class EntrySectionBody : public QFrame {
  Q_OBJECT
 public:
  EntrySectionBody(int index, const EntryFormSection& section, QWidget* parent = nullptr);
  int columnCount() const { return columns_; }
  const QList<QWidget*>& fields() const { return fields_; }
  const QList<QWidget*>& actions() const { return actions_; }
  // New texts for the heading; the fields stay as they are.
  void setHeading(const QString& title, const QString& hint);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void arrange(int columns);

  QGridLayout* grid_;
  QLabel* title_;
  QLabel* hint_;
  QList<QWidget*> fields_;
  QList<QWidget*> actions_;
  int columns_ = 0;
};

// The card that opens and closes a section in card mode.
class EntrySectionCard : public QAbstractButton {
  Q_OBJECT
 public:
  EntrySectionCard(int index, const EntryFormSection& section, bool open, QWidget* parent = nullptr);
  bool isOpen() const { return open_; }
  void setOpen(bool open, bool animate);
  // Progress of the open look, 0 closed to 1 open; runs through 180 ms when animated.
  qreal openness() const { return openness_; }
  bool animating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void restyleArrow();

  QLabel* arrow_;
  bool open_;
  qreal openness_;
  QPointer<QVariantAnimation> animation_;
};

class EntryStatusPanel : public QFrame {
  Q_OBJECT
 public:
  EntryStatusPanel(const QString& title, const QString& note, QWidget* view, QWidget* action,
                   QWidget* parent = nullptr);
  bool actionBesideTexts() const { return beside_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void arrange(bool beside);

  QBoxLayout* row_;
  QWidget* action_;
  bool beside_ = false;
};

// The optional help bar under the header: manual, from a document, or by voice. The voice button
// only changes its own look; nothing is recorded.
class EntryAssistanceBar : public QFrame {
  Q_OBJECT
 public:
  EntryAssistanceBar(bool documentImport, std::function<void()> onDocumentImport, QWidget* parent = nullptr);
  bool listening() const { return listening_; }
  bool buttonsBesideLead() const { return beside_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void arrange(bool beside);
  void showListening();

  QBoxLayout* row_;
  QAbstractButton* voice_;
  bool listening_ = false;
  bool beside_ = false;
};

class EntryFormLayout : public QWidget {
  Q_OBJECT
 public:
  explicit EntryFormLayout(EntryFormInputs inputs, QWidget* parent = nullptr);
  // Outside a frame (previews, tests) the metrics can be given; inside one the frame's are used.
  EntryFormLayout(EntryFormInputs inputs, const Metrics& metrics, QWidget* parent = nullptr);

  // Draws new inputs. The open sections stay open by position, and a section whose field
  // widgets are the ones it already holds keeps them in place, so focus and typing survive.
  void update(EntryFormInputs inputs);
  using QWidget::update;

  // Runs every decorated field's check; when one fails, opens the sections holding failing
  // fields and brings the first into view, so the user sees why nothing was saved.
  bool validate();

  const QSet<int>& openSections() const { return open_; }
  void toggleSection(int index);
  bool cardMode() const { return !showAll_; }
  std::optional<Metrics> givenMetrics() const { return metrics_; }

  const QList<EntrySectionBody*>& sectionBodies() const { return bodies_; }
  const QList<EntrySectionCard*>& sectionCards() const { return cards_; }
  EntryStatusPanel* statusPanel() const { return status_; }
  // Cards per row (3 or 1) and whether paired sections stand side by side, as last arranged.
  int cardsPerRow() const { return cardsPerRow_; }
  bool pairsBeside() const { return pairsBeside_ == 1; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build(EntryFormInputs inputs);
  QWidget* buildHeader(const EntryFormInputs& inputs);
  void arrangeCards(bool force = false);
  void arrangeSections(bool force = false);
  void showOpenBodies();
  double designWidth() const;

  std::optional<Metrics> metrics_;
  QBoxLayout* column_ = nullptr;
  QWidget* back_ = nullptr;
  QWidget* header_ = nullptr;
  QPointer<QWidget> assistance_;
  QWidget* cardArea_ = nullptr;
  QGridLayout* cardGrid_ = nullptr;
  QWidget* sectionArea_ = nullptr;
  QGridLayout* sectionGrid_ = nullptr;
  EntryStatusPanel* status_ = nullptr;
  QList<EntrySectionBody*> bodies_;
  QList<EntrySectionCard*> cards_;
  QList<bool> halfWidth_;
  QSet<int> open_{0};
  bool showAll_ = true;
  int cardsPerRow_ = 0;
  int pairsBeside_ = -1;
};

}  // namespace desktop_workspace
