#pragma once
// The case wizard's search-and-choose control for the parties of a new case (internal to the
// wizard; tests include it too). It owns no party list: the wizard owns the chosen list and the
// role and fee texts, and the picker reports every change as a complete new list.
//
// A party is a shared row made once per options load, and the chosen list holds the same
// pointers, so "the same record" is pointer equality: a role typed for a party comes back when
// the same option is chosen again.

#include <QFrame>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/design/outlined_group.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace desktop_workspace {

class TextController;

using PartyRow = std::shared_ptr<const Json>;

inline constexpr int kPartyResultsShown = 8;

struct PartyRanking {
  QList<PartyRow> shown;  // at most kPartyResultsShown, best first
  int others = 0;         // matches beyond those shown
};

// The integer formed by the digits of the row's id alone; 0 when there are none or they do not
// fit a signed 64-bit integer.
qint64 partyNumericId(const Json& row);

// The options a query offers: those whose name contains the trimmed query exactly (no case or
// letter-form folding), less those whose id is chosen already, ranked exact name, then prefix,
// then the rest, and within a rank the highest numeric id first. An empty query offers nothing.
PartyRanking rankParties(const QList<PartyRow>& options, const QList<PartyRow>& chosen, const QString& query);

// The shared rows of one options load, made once.
QList<PartyRow> sharedParties(const QList<Json>& rows);

struct PartyPickerConfig {
  QString title;
  QString label;
  std::optional<QString> fixedId;  // a chosen party that cannot be removed
  MaterialIcon icon = icons::person;
  QList<PartyRow> selected;
  std::function<void(QList<PartyRow>)> onChanged;
  std::function<TextController*(const PartyRow&)> roleFor;  // role fields only when given
  std::function<TextController*(const PartyRow&)> feeFor;   // fee fields only when given
};

// The pieces a group of parties is drawn with, here and on the case edit page: the group's
// heading, one chip per party, and the line that sets a party's fields beside its chip. The group
// itself stands in an OutlinedGroup.
struct PartyGroupHeading {
  QHBoxLayout* row = nullptr;
  QLabel* title = nullptr;
  QLabel* count = nullptr;  // empty and hidden until setPartyCount gives it a number
};
PartyGroupHeading partyGroupHeading(MaterialIcon icon, const QString& title, QWidget* group, const Metrics& metrics);
void setPartyCount(const PartyGroupHeading& heading, int count);

// A party's name beside its icon in a rounded outline, with a remove button (named `removeKey`)
// when onRemove is given. `themed` is a widget of the theme the chip will be shown in.
QFrame* partyChip(const QString& name, MaterialIcon icon, const QString& key, const QString& removeKey,
                  std::function<void()> onRemove, const QWidget* themed, const Metrics& metrics);

// The chip at the start, then the role field taking the room left, then the fee field (if any) at
// its fixed width.
QHBoxLayout* partyLine(QWidget* chip, QWidget* role, QWidget* fee, const Metrics& metrics);

class PartyPicker : public OutlinedGroup {
  Q_OBJECT
 public:
  enum class LoadState { loading, empty, ready };

  // The options arrive once; an answer after the picker is gone is dropped, and a failed or
  // empty load counts as no options.
  PartyPicker(PartyPickerConfig config, QFuture<QList<Json>> options, QWidget* parent = nullptr);
  // Options whose shared rows are made by the owner, so that they outlive this picker.
  PartyPicker(PartyPickerConfig config, QFuture<QList<PartyRow>> options, QWidget* parent = nullptr);

  // Draws a new chosen list (the wizard's answer to onChanged).
  void setSelected(QList<PartyRow> selected);

  LoadState loadState() const { return state_; }
  const QList<PartyRow>& options() const { return options_; }
  QLineEdit* searchField() const { return search_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void optionsArrived(const QList<PartyRow>& rows);
  void showChosen();
  void showResults();
  void showSearchState();
  void choose(const PartyRow& row);
  void removeAt(int index);

  PartyPickerConfig config_;
  QList<PartyRow> options_;
  LoadState state_ = LoadState::loading;
  PartyGroupHeading heading_;
  QWidget* chosen_ = nullptr;
  QVBoxLayout* column_;
  QLineEdit* search_;
  QFrame* results_;
  QVBoxLayout* resultsColumn_;
};

}  // namespace desktop_workspace
