#pragma once
// The one card in which the UI package shows a record that belongs to a case or a client: a
// case, a power of attorney, an administrative work, an officer report or a session. The caller
// decides everything the card says; the card only lays it out: a coloured header with a round
// number badge, the title, the subtitle and a status pill; a grid of facts; note boxes; the
// action buttons; and an optional footer. It holds no state and calls nothing.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

struct CardFact {
  MaterialIcon icon;
  QString label;
  std::optional<QString> value;  // "—" when absent
  friend bool operator==(const CardFact&, const CardFact&) = default;
};

enum class CardNoteKind { decision, required, plain };
// "CardNoteKind.decision"
QString cardNoteKindText(CardNoteKind kind);

struct CardNote {
  CardNoteKind kind = CardNoteKind::plain;
  QString label;
  std::optional<QString> text;  // "—" when absent
  friend bool operator==(const CardNote&, const CardNote&) = default;
};

// What a card says, apart from its buttons and footer.
struct CaseRecordCardContent {
  QColor accent;
  int number = 0;
  QString title;
  QString subtitle;
  QString status;
  QColor statusColor;
  QList<CardFact> facts;
  QList<CardNote> notes;
  friend bool operator==(const CaseRecordCardContent&, const CaseRecordCardContent&) = default;
};

class ColumnGridLayout;

class CaseRecordCard : public QWidget {
  Q_OBJECT
 public:
  // The card takes the action buttons and the footer as its children.
  CaseRecordCard(CaseRecordCardContent content, QList<QWidget*> actions = {}, QWidget* footer = nullptr,
                 const Metrics& metrics = {}, QWidget* parent = nullptr);

  const CaseRecordCardContent& content() const { return content_; }
  QWidget* footer() const { return footer_; }
  // How many columns the facts stand in at the card's current width.
  int factColumns() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaseRecordCardContent content_;
  QWidget* footer_;
  QWidget* header_ = nullptr;
  ColumnGridLayout* facts_ = nullptr;
  Metrics metrics_;
};

}  // namespace desktop_workspace
