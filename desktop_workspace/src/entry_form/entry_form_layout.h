#pragma once
// The layout every data-entry form shares: back action, header with the count of required
// fields, an optional element under the header, the sections with their fields in one or two
// columns, and the status panel with the primary button. It owns no data and saves nothing.
// For now every section is shown open; collapsible section cards come with the design kit.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;

namespace desktop_workspace {

namespace entry_metrics {
inline constexpr int kTwoColumnsFrom = 760;   // section width from which fields stand in two columns
inline constexpr int kStatusRowFrom = 680;    // status panel width from which the button stands beside the texts
inline constexpr int kFieldGap = 14;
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

// One section's card: heading, the fields in a grid whose column count follows the width,
// then the action buttons.
class EntrySectionBody : public QFrame {
  Q_OBJECT
 public:
  EntrySectionBody(int index, const EntryFormSection& section, QWidget* parent = nullptr);
  int columnCount() const { return columns_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int columns);

  QGridLayout* grid_;
  QList<QWidget*> fields_;
  int columns_ = 0;
};

class EntryStatusPanel : public QFrame {
  Q_OBJECT
 public:
  EntryStatusPanel(const QString& title, const QString& note, QWidget* view, QWidget* action,
                   QWidget* parent = nullptr);
  bool actionBesideTexts() const { return beside_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool beside);

  QBoxLayout* row_;
  QWidget* action_;
  bool beside_ = false;
};

class EntryFormLayout : public QWidget {
  Q_OBJECT
 public:
  explicit EntryFormLayout(EntryFormInputs inputs, QWidget* parent = nullptr);

  const QList<EntrySectionBody*>& sectionBodies() const { return bodies_; }
  EntryStatusPanel* statusPanel() const { return status_; }

 private:
  QWidget* buildHeader(const EntryFormInputs& inputs);

  QList<EntrySectionBody*> bodies_;
  EntryStatusPanel* status_ = nullptr;
};

}  // namespace desktop_workspace
