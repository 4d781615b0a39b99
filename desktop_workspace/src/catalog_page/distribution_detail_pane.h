#pragma once
// The second pane of the judicial distributions screen: everything known about one court circuit in
// titled sections of field cards under a header band, drawn from the circuit's row at once and from
// the host's merged details once they arrive. The circuit's details are asked for at most once per
// page (the page's details requests only grow). Without an open circuit the pane is a hint.

#include <QList>
#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <optional>

#include "desktop_workspace/src/catalog_page/judicial_screen_state.h"
#include "desktop_workspace/src/design/metrics.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace desktop_workspace {

struct DetailField {
  QString key;
  QString label;
  QString value;
};

struct DetailSection {
  QString title;
  QList<DetailField> fields;
};

// What the pane shows for a circuit map: the header's texts and the sections that hold a field.
struct DistributionDetail {
  QString courtName;                  // empty when absent
  std::optional<QString> number;      // the tag "الدائرة رقم " + court_number
  std::optional<QString> caseType;    // the green tag
  QList<DetailSection> sections;
  bool noFields = false;              // no field of the list holds a value: the empty panel instead
};

// The catalog entry's fields, then "case_type" and the hall ("_hall": "قاعة " hall_number and
// "الدور " role joined by " - "), those with a value, arranged in the five sections.
DistributionDetail distributionDetailFor(const Json& map, const ScreenSpec& spec);

// The closed pane: "اختر محكمة ثم دائرة".
QWidget* makeDistributionHint(const Metrics& metrics);

class DistributionDetailPane : public QWidget {
  Q_OBJECT
 public:
  // The pane of the row's circuit ("distribution-detail-" and its id). Asks the host for the
  // circuit's details unless the page asked before.
  DistributionDetailPane(const Json& row, JudicialScreenState* state, const JudicialScreenHost& host,
                         const Metrics& metrics, QWidget* parent = nullptr);

  // The map drawn: the row until the details arrive, then the host's answer.
  const Json& shownMap() const { return shown_; }

 private:
  void draw(const Json& map);

  ScreenSpec spec_;
  Metrics metrics_;
  Json shown_;
  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
};

// A titled section of field cards: two to a line when it is at least 650 design units wide and holds
// more than one field, else one; 14 apart.
class FieldCardsSection : public QWidget {
  Q_OBJECT
 public:
  FieldCardsSection(const DetailSection& section, const Metrics& metrics, QWidget* parent = nullptr);
  int columns() const { return columns_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int columns);

  Metrics metrics_;
  QGridLayout* grid_;
  QList<QWidget*> cards_;
  int columns_ = 0;
};

}  // namespace desktop_workspace
