/*
 * Ranks the parties that match a typed name and draws the control for choosing them, along with
 * the heading, chip and line pieces it is built from. Typing reranks the loaded options, while
 * choosing or removing a party only builds a new list and passes it to onChanged. The chosen list
 * on screen changes when the owner answers with setSelected, which redraws both the chips and the
 * results. Options arrive through a future, and until a non-empty list comes the search field
 * stays disabled.
 */
#include "desktop_workspace/src/case_wizard/party_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

constexpr QRgb kGold = tokens::gold;
constexpr QRgb kGrey = tokens::neutralIcon;
constexpr MaterialIcon kPersonAdd{0xe7fe};
constexpr MaterialIcon kBadge{0xea67};
constexpr MaterialIcon kPayments{0xef63};

std::optional<QString> idOf(const Json& row) { return textValue(member(row, "id")); }

QString nameOf(const Json& row) { return textValue(member(row, "name")).value_or(QString()); }

QString displayName(const Json& row) {
  const QString name = nameOf(row);
  return name.isEmpty() ? QStringLiteral("—") : name;
}

}  // namespace

// Digits are joined across anything between them, so an id "A-12/7" gives 127. The number serves
// for ordering only; identity is decided by the id's text.
qint64 partyNumericId(const Json& row) {
  const std::optional<QString> id = idOf(row);
  if (!id) return 0;
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 value = 0;
  for (const QChar c : *id) {
    if (c < u'0' || c > u'9') continue;
    const int digit = c.unicode() - u'0';
    // Tested before multiplying, since signed overflow is undefined. With value 922337203685477580
    // a digit 7 still fits exactly, while 8 gives a limit one lower and returns 0.
    if (value > (kMax - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

// Each call makes new pointers, even for equal rows. Calling it again for the same load would
// therefore break lookups that are keyed by pointer.
QList<PartyRow> sharedParties(const QList<Json>& rows) {
  QList<PartyRow> shared;
  shared.reserve(rows.size());
  for (const Json& row : rows) shared.append(std::make_shared<const Json>(row));
  return shared;
}

PartyRanking rankParties(const QList<PartyRow>& options, const QList<PartyRow>& chosen, const QString& query) {
  PartyRanking ranking;
  const QString needle = query.trimmed();
  if (needle.isEmpty()) return ranking;
  // Chosen parties are excluded by id and not by pointer, so a record is also recognised when its
  // chosen row came from another load. A row without an id is not excluded here.
  QSet<QString> chosenIds;
  for (const PartyRow& row : chosen)
    if (row)
      if (auto id = idOf(*row)) chosenIds.insert(*id);

  // The pointer refers into `options`, which stays unchanged during the call, so sorting moves
  // small structs and leaves the shared pointers' counts alone.
  struct Match {
    int rank;
    qint64 id;
    const PartyRow* row;
  };
  std::vector<Match> matches;
  for (const PartyRow& row : options) {
    if (!row) continue;
    const QString name = nameOf(*row);
    if (!name.contains(needle, Qt::CaseSensitive)) continue;
    if (auto id = idOf(*row); id && chosenIds.contains(*id)) continue;
    // For the query "Sam", the name "Sam" ranks 0, "Samir" 1 and "Abu Sam" 2.
    const int rank = name == needle ? 0 : name.startsWith(needle, Qt::CaseSensitive) ? 1 : 2;
    matches.push_back({rank, partyNumericId(*row), &row});
  }
  // Rows equal in both rank and number keep their order in the options, so the same query gives
  // the same list each time. This covers ids without digits, which all count as 0.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.id > b.id;
  });
  // With 11 matches, 8 are shown and `others` is 3.
  const int shown = std::min<int>(int(matches.size()), kPartyResultsShown);
  for (int i = 0; i < shown; ++i) ranking.shown.append(*matches[i].row);
  ranking.others = int(matches.size()) - shown;
  return ranking;
}

// The labels belong to `group`, but the row layout is returned without a parent, so the caller has
// to add it to a layout of its own.
PartyGroupHeading partyGroupHeading(MaterialIcon icon, const QString& title, QWidget* group, const Metrics& m) {
  PartyGroupHeading heading;
  heading.row = new QHBoxLayout();
  heading.row->setSpacing(m.px(8));
  auto* glyph = plainTextLabel(QString(), group);
  glyph->setPixmap(iconPixmap(icon, rgba(kGold), m.px(20), group->devicePixelRatioF()));
  heading.row->addWidget(glyph);
  heading.title = plainTextLabel(title, group);
  heading.title->setFont(textFont(m.body(), QFont::Bold));
  heading.row->addWidget(heading.title);
  heading.count = plainTextLabel(QString(), group);
  heading.count->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(rgba(kGold).name()));
  heading.count->hide();
  heading.row->addWidget(heading.count);
  heading.row->addStretch();
  return heading;
}

// A count of zero hides the label as well as emptying it, so it takes no room in the heading.
void setPartyCount(const PartyGroupHeading& heading, int count) {
  heading.count->setText(count > 0 ? QString::number(count) : QString());
  heading.count->setVisible(count > 0);
}

// The chip is made without a parent and the caller must place it. `key` is both the object name
// and the style sheet's id selector, which keeps the border off the labels inside, so it has to be
// a valid selector name.
QFrame* partyChip(const QString& name, MaterialIcon icon, const QString& key, const QString& removeKey,
                  std::function<void()> onRemove, const QWidget* themed, const Metrics& m) {
  auto* chip = new QFrame();
  chip->setObjectName(key);
  chip->setFrameShape(QFrame::NoFrame);
  chip->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: %3px; }")
                          .arg(key)
                          .arg(rgba(tokensFor(themed).divider).name())
                          .arg(m.px(16)));
  auto* chipRow = new QHBoxLayout(chip);
  chipRow->setContentsMargins(m.px(8), m.px(4), m.px(8), m.px(4));
  chipRow->setSpacing(m.px(6));
  auto* glyph = plainTextLabel(QString(), chip);
  glyph->setPixmap(iconPixmap(icon, rgba(kGold), m.px(18), themed ? themed->devicePixelRatioF() : 1.0));
  chipRow->addWidget(glyph);
  chipRow->addWidget(plainTextLabel(name.isEmpty() ? QStringLiteral("—") : name, chip));
  if (onRemove) {
    auto* remove = new QToolButton(chip);
    remove->setObjectName(removeKey);
    remove->setIcon(iconOf(icons::close, rgba(kGrey), m.px(16)));
    remove->setAutoRaise(true);
    remove->setToolTip(QStringLiteral("إزالة"));
    QObject::connect(remove, &QToolButton::clicked, chip, [action = std::move(onRemove)] { action(); });
    chipRow->addWidget(remove);
  }
  return chip;
}

QHBoxLayout* partyLine(QWidget* chip, QWidget* role, QWidget* fee, const Metrics& m) {
  auto* line = new QHBoxLayout();
  line->setSpacing(m.px(10));
  line->addWidget(chip, 0, Qt::AlignTop);
  line->addWidget(role, 1);
  if (fee) {
    fee->setFixedWidth(m.px(170));
    line->addWidget(fee);
  }
  return line;
}

// The conversion touches no widget, so it needs no context object; the other constructor ties the
// answer to the picker's lifetime.
PartyPicker::PartyPicker(PartyPickerConfig config, QFuture<QList<Json>> options, QWidget* parent)
    : PartyPicker(std::move(config), options.then([](QList<Json> rows) { return sharedParties(rows); }), parent) {}

// The heading goes into the column first, then the search field, then the results. showChosen
// relies on this order when it inserts the chosen parties at position 1.
PartyPicker::PartyPicker(PartyPickerConfig config, QFuture<QList<PartyRow>> options, QWidget* parent)
    : OutlinedGroup(entryMetricsOf(parent), parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("party-picker"));
  const Metrics m = metrics();
  column_ = new QVBoxLayout(this);
  column_->setSpacing(m.px(10));

  heading_ = partyGroupHeading(config_.icon, config_.title, this, m);
  heading_.title->setObjectName(QStringLiteral("party-picker-title"));
  heading_.count->setObjectName(QStringLiteral("party-picker-count"));
  column_->addLayout(heading_.row);

  search_ = new QLineEdit();
  search_->setObjectName(QStringLiteral("party-picker-search"));
  search_->setLayoutDirection(Qt::RightToLeft);
  search_->addAction(iconOf(kPersonAdd, rgba(kGrey), m.px(19)), QLineEdit::LeadingPosition);
  auto* field = new DecoratedField(entryFieldDecoration(config_.label, QString()), search_, this);
  column_->addWidget(field);
  connect(search_, &QLineEdit::textChanged, this, [this] { showResults(); });

  results_ = new QFrame(this);
  results_->setObjectName(QStringLiteral("party-picker-results"));
  results_->setFrameShape(QFrame::NoFrame);
  resultsColumn_ = new QVBoxLayout(results_);
  resultsColumn_->setContentsMargins(m.px(4), m.px(4), m.px(4), m.px(4));
  resultsColumn_->setSpacing(0);
  column_->addWidget(results_);

  // The first drawing shows the loading state with whatever parties are already chosen, so the
  // picker is complete before its options come.
  showChosen();
  showSearchState();
  showResults();

  // Options that are already there are shown within the constructor. A cancelled future also
  // counts as finished, so it is left to the handlers below; a result that throws leaves the rows
  // empty, as a failed load does.
  if (options.isFinished() && !options.isCanceled()) {
    QList<PartyRow> rows;
    try {
      rows = options.result();
    } catch (...) {
    }
    optionsArrived(rows);
    return;
  }
  // With the picker as context: an answer after the picker is gone is dropped.
  options.then(this, [this](QList<PartyRow> rows) { optionsArrived(rows); })
      .onFailed(this, [this] { optionsArrived({}); })
      .onCanceled(this, [this] { optionsArrived({}); });
}

void PartyPicker::paintEvent(QPaintEvent* event) {
  OutlinedGroup::paintEvent(event);
  // Under the search field, the outline of its results.
  if (!results_->isVisible()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(rgba(tokensFor(this).divider), 1));
  painter.setBrush(Qt::NoBrush);
  const qreal r = radius() * 0.7;
  // A pen one unit wide is centred on its path, so the inset of half a unit keeps the whole line
  // within the results' rectangle.
  painter.drawRoundedRect(QRectF(results_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

// No path leads back to the loading state, and a failure ends as `empty` just like a load without
// rows.
void PartyPicker::optionsArrived(const QList<PartyRow>& rows) {
  options_ = rows;
  state_ = options_.isEmpty() ? LoadState::empty : LoadState::ready;
  showSearchState();
  showResults();
}

// Does not call onChanged, so the owner can call it while answering onChanged without starting a
// loop. The results are ranked again because a party just chosen must leave them and one just
// removed may return.
void PartyPicker::setSelected(QList<PartyRow> selected) {
  config_.selected = std::move(selected);
  showChosen();
  showResults();
}

void PartyPicker::showSearchState() {
  switch (state_) {
    case LoadState::loading: search_->setPlaceholderText(QStringLiteral("جارٍ تحميل القائمة...")); break;
    case LoadState::empty:
      search_->setPlaceholderText(config_.roleFor ? QStringLiteral("لا توجد سجلات — أضفها أولاً")
                                                  : QStringLiteral("لا تتوفر بيانات في هذه المعاينة"));
      break;
    case LoadState::ready: search_->setPlaceholderText(QStringLiteral("اكتب الاسم واختر من القائمة")); break;
  }
  // Follows the options and not the state, which disables the field both while loading and after
  // an empty load.
  search_->setEnabled(!options_.isEmpty());
}

// Rebuilds the whole group instead of patching it. The role and fee texts survive because they
// live in the controllers that roleFor and feeFor return, not in the line edits deleted here.
void PartyPicker::showChosen() {
  const Metrics m = entryMetricsOf(this);
  delete chosen_;
  // Must be cleared before the early return below, or the next call would delete the same widget
  // twice.
  chosen_ = nullptr;
  const QList<PartyRow>& selected = config_.selected;
  setPartyCount(heading_, int(selected.size()));
  if (selected.isEmpty()) return;

  chosen_ = new QWidget(this);
  chosen_->setObjectName(QStringLiteral("party-picker-chosen"));
  QLayout* layout = nullptr;
  if (config_.roleFor) {
    auto* lines = new QVBoxLayout(chosen_);
    lines->setSpacing(m.px(8));
    layout = lines;
  } else {
    layout = new FlowLayout(m.px(8), m.px(8), chosen_);
  }
  layout->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < selected.size(); ++i) {
    const PartyRow& row = selected.at(i);
    // The test that fixedId is set matters: two empty optionals compare equal, so without it a row
    // lacking an id would count as fixed whenever no fixed party was given.
    const bool fixed = config_.fixedId && row && idOf(*row) == config_.fixedId;
    std::function<void()> onRemove;
    // The index stays right because every new chosen list goes through a rebuild, which makes new
    // chips with new handlers.
    if (!fixed) onRemove = [this, i] { removeAt(i); };
    QFrame* chip = partyChip(row ? nameOf(*row) : QString(), config_.icon, QStringLiteral("party-picker-chip-%1").arg(i),
                             QStringLiteral("party-picker-remove-%1").arg(i), std::move(onRemove), this, m);
    // Without roleFor there are only chips in a flowing layout, and feeFor is not consulted: fee
    // fields appear only beside role fields.
    if (!config_.roleFor) {
      layout->addWidget(chip);
      continue;
    }
    auto* role = new QLineEdit();
    role->setObjectName(QStringLiteral("party-picker-role-%1").arg(i));
    bindText(role, config_.roleFor(row));
    auto* roleField = new DecoratedField(entryFieldDecoration(QStringLiteral("الصفة"), QString(), {}, true), role);
    role->addAction(iconOf(kBadge, rgba(kGrey), m.px(19)), QLineEdit::LeadingPosition);
    DecoratedField* feeField = nullptr;
    if (config_.feeFor) {
      auto* fee = new QLineEdit();
      fee->setObjectName(QStringLiteral("party-picker-fee-%1").arg(i));
      fee->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
      bindText(fee, config_.feeFor(row));
      fee->addAction(iconOf(kPayments, rgba(kGrey), m.px(19)), QLineEdit::LeadingPosition);
      feeField = new DecoratedField(entryFieldDecoration(QStringLiteral("أتعاب القضية"), QString()), fee);
    }
    QHBoxLayout* line = partyLine(chip, roleField, feeField, m);
    // The cast holds because chips without roles have already continued, and with roleFor set the
    // layout was made as a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout)->addLayout(line);
  }
  // Position 1 lies between the heading and the search field. Deleting the former widget took it
  // out of the column, so the position is the same at each rebuild.
  column_->insertWidget(1, chosen_);
}

void PartyPicker::showResults() {
  const Metrics m = entryMetricsOf(this);
  // A layout item does not own its widget, so both are deleted; dropping the item alone would
  // leave old result buttons on screen.
  while (QLayoutItem* item = resultsColumn_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const PartyRanking ranking = rankParties(options_, config_.selected, search_->text());
  for (int i = 0; i < ranking.shown.size(); ++i) {
    // A copy of the shared pointer, which the click handler copies again, so the record outlives
    // the local ranking. It is not null, since rankParties skips null rows.
    const PartyRow row = ranking.shown.at(i);
    auto* line = new QPushButton(iconOf(config_.icon, rgba(kGold), m.px(18)), displayName(*row), results_);
    line->setObjectName(QStringLiteral("party-picker-result-%1").arg(i));
    line->setProperty("variant", QStringLiteral("text"));
    line->setStyleSheet(QStringLiteral("text-align: left;"));  // mirrored: the start side in right to left
    connect(line, &QPushButton::clicked, this, [this, row] { choose(row); });
    resultsColumn_->addWidget(line);
  }
  if (ranking.others > 0) {
    auto* more = plainTextLabel(QString::number(ranking.others) + QStringLiteral(" نتيجة أخرى — كمّل كتابة الاسم لتضييق البحث"),
                            results_);
    more->setObjectName(QStringLiteral("party-picker-more"));
    more->setFont(textFont(m.smallBody()));
    more->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(kGrey).name()));
    resultsColumn_->addWidget(more);
  }
  // Visibility also decides whether paintEvent draws the outline. Testing `shown` is enough,
  // because there are no further matches unless the shown list is full.
  results_->setVisible(!ranking.shown.isEmpty());
}

// The row is copied into the new list before the search is cleared, because clearing rebuilds the
// results and deletes the clicked button. config_.selected itself is left for setSelected to
// replace.
void PartyPicker::choose(const PartyRow& row) {
  QList<PartyRow> next = config_.selected;
  next.append(row);
  search_->clear();  // also empties the results
  if (config_.onChanged) config_.onChanged(std::move(next));
}

// Works on a copy, as choose does, so without an onChanged handler nothing changes. An index
// outside the current list is ignored.
void PartyPicker::removeAt(int index) {
  if (index < 0 || index >= config_.selected.size()) return;
  QList<PartyRow> next = config_.selected;
  next.removeAt(index);
  if (config_.onChanged) config_.onChanged(std::move(next));
}

}  // namespace desktop_workspace
