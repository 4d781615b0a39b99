// The detail panel's header: the record's glyph, title, tags, subtitle and actions; on cases the
// degree pills and the key facts, on works the chain of stages, on sessions the sequence of the
// case's sessions.

#include <QPushButton>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/board_icons.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/detail_parts.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace dh = detail_parts;

// Built from scratch on each build of the page and returned without a parent; detailsPage adds it
// to the page's layout, which takes ownership, and show() later deletes the whole page. The detail
// passed in is a local copy in syncNow that is gone once the build returns, so whatever a click
// needs later must be captured by value, never by reference.
QWidget* RecordDetailPanel::header(const Json& detail) {
  const Metrics& m = metrics_;
  const BoardScreen screen = board_->model_.screen();
  const DesignTokens& theme = tokensFor(board_);
  const bool cases = screen == BoardScreen::cases;

  auto* panel = new HeaderPanel(m);
  panel->setObjectName(QStringLiteral("office-detail-header"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(m.px(18), m.px(18), m.px(18), m.px(18));
  column->setSpacing(m.px(14));

  // The title block: glyph, title and tags, subtitle, degree pills.
  auto* titleBlock = new QWidget;
  auto* titleRow = new QHBoxLayout(titleBlock);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(m.px(14));
  // Aligned to the top so that the glyph stays beside the first title line when a long title, the
  // subtitle or the pills make the text column taller.
  titleRow->addWidget(new Glyph(screenIcon(board_->config_.spec.icon), rgba(tokens::gold), cases ? 68 : 54, m), 0,
                      Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(m.px(6));
  // The title takes what the tags leave.
  auto* titleLine = dh::row(m.px(10));
  auto* title = plainTextLabel();
  dh::setShown(title, titleOf(detail));
  title->setObjectName(QStringLiteral("office-detail-title"));
  title->setProperty("textStyle", QStringLiteral("largeTitle"));
  title->setWordWrap(true);
  title->setTextInteractionFlags(Qt::TextSelectableByMouse);
  titleLine->addWidget(title, 1);
  const QList<HeaderTag> tags = headerTags(screen, detail, board_->model_.state().locallyDone, today());
  if (!tags.isEmpty()) {
    // Without tags no box is added at all, so the title line spends no spacing on an empty one.
    auto* tagBox = new QWidget;
    tagBox->setObjectName(QStringLiteral("office-detail-tags"));
    auto* tagRow = new QHBoxLayout(tagBox);
    tagRow->setContentsMargins(0, m.px(4), 0, 0);
    tagRow->setSpacing(m.px(6));
    for (const HeaderTag& tag : tags) {
      // A danger tag takes the theme's error colour and its own colour is ignored.
      auto* chip = new Tag(tag.text, tag.danger ? rgba(theme.error) : rgba(tag.color), std::nullopt, m);
      chip->setObjectName(QStringLiteral("office-detail-tag"));
      tagRow->addWidget(chip);
    }
    titleLine->addWidget(tagBox, 0, Qt::AlignTop);
  }
  texts->addLayout(titleLine);
  if (auto subtitle = recordSubtitle(detail, screen)) {
    QLabel* line = cases ? dh::label(*subtitle, m, 15, 700, rgba(theme.onSurface)) : dh::small(*subtitle);
    line->setObjectName(QStringLiteral("office-detail-subtitle"));
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(line);
  }
  // Why the server refused the create; the cases page states it in its own upload field.
  if (const auto reason = refusedCreate(detail); reason && !reason->isEmpty() && !hasMember(detail, "pending_status")) {
    // Three things must hold: there is a reason, it is not empty, and the record has no
    // pending_status member. An empty reason would otherwise leave the fixed words standing with
    // nothing after them.
    auto* line = plainTextLabel();
    dh::setShown(line, QString::fromUtf16(outcome_texts::refusedBecause) + *reason);
    line->setObjectName(QStringLiteral("office-detail-refusal"));
    line->setProperty("role", QStringLiteral("errorText"));
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(line);
  }
  if (cases)
    if (QWidget* pills = degreePillsView(detail)) texts->addWidget(pills);
  titleRow->addLayout(texts, 1);
  // Up to here titleBlock has no parent; it is handed over together with the action buttons, which
  // headerActions also makes without one.
  column->addWidget(new TitleActionsRow(titleBlock, headerActions(detail), m));

  // The key facts always give a widget, while the chain and the sequence return null when there is
  // nothing to show. Hence only those two are checked before being added.
  if (cases) column->addWidget(caseKeyFactsView(detail));
  if (screen == BoardScreen::tasks)
    if (QWidget* chain = workChainStrip(detail)) column->addWidget(chain);
  if (screen == BoardScreen::sessions)
    if (QWidget* sequence = sessionSequenceView(detail)) column->addWidget(sequence);
  return panel;
}

// Follows parent_degree_id through the model's lookup and shows one chip for each degree found.
// Returns null when there are no pills, and the header then leaves the line out, caption included.
QWidget* RecordDetailPanel::degreePillsView(const Json& detail) {
  const Metrics& m = metrics_;
  const std::vector<const Json*> chain = degreeChain(detail, board_->model_.chainLookup("parent_degree_id"));
  const QList<DegreePill> pills = degreePills(chain, detail);
  if (pills.isEmpty()) return nullptr;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("case-degree-pills"));
  auto* flow = new FlowLayout(m.px(6), m.px(6), box);
  flow->addWidget(dh::small(QStringLiteral("درجات التقاضي:")));
  for (int i = 0; i < pills.size(); ++i) {
    auto* chip = new BoardChip(pills[i].text, m);
    chip->setObjectName(pills[i].key);
    chip->setChecked(pills[i].current);
    // Pills and chain are read by the same index, so degreePills must keep the chain's order and
    // give no more pills than it has entries. The entry is copied because the chain only lends
    // pointers for the time of the build, and the click comes later.
    const Json degree = *chain[std::size_t(i)];
    const bool current = pills[i].current;
    connect(chip, &BoardChip::clicked, this, [this, degree, current, chip] {
      // The current degree is already open: the click only sets the check mark again, so that this
      // pill cannot end up unmarked.
      if (current) {
        chip->setChecked(true);
        return;
      }
      // The model changes first and the board is refreshed after it, since the refresh draws from
      // the model.
      board_->model_.openCase(degree);
      board_->refresh();
    });
    flow->addWidget(chip);
  }
  return box;
}

QWidget* RecordDetailPanel::caseKeyFactsView(const Json& detail) {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("case-key-facts"));
  // The break is measured on designWidth, not on raw pixels: a result of 620 gives two columns,
  // 619 gives one.
  auto* grid = new ColumnGridLayout([m](int width) { return m.designWidth(width) >= 620 ? 2 : 1; }, m.px(12), m.px(12),
                                    box);
  const std::array<KeyFactTile, 2> tiles = caseKeyFacts(detail);
  // Paired with the tiles by position, so the order must match that of caseKeyFacts. The loop runs
  // over the tiles; a third tile would need a third key here, or the read would pass the end of
  // this array.
  const char* keys[] = {"case-key-fact-previous", "case-key-fact-next"};
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const KeyFactTile& fact = tiles[i];
    const QString key = QString::fromLatin1(keys[i]);
    // The surface colour is laid on at 0.35 in the dark theme and at 0.75 otherwise. A highlighted
    // fact gets gold and 1.6 where a plain one passes no colour and 1.0.
    auto* tile = new TintedBox({withOpacity(theme.surface, theme.isDark() ? 0.35 : 0.75),
                                fact.highlighted ? std::optional<QColor>(rgba(tokens::gold)) : std::nullopt,
                                !fact.highlighted, fact.highlighted ? 1.6 : 1.0, 14},
                               m);
    tile->setObjectName(key);
    tile->setProperty("highlighted", fact.highlighted);
    auto* inner = new QVBoxLayout(tile);
    inner->setContentsMargins(m.px(16), m.px(14), m.px(16), m.px(14));
    inner->setSpacing(m.px(6));
    inner->addWidget(dh::small(fact.title, key + QStringLiteral("-title")));
    // A fact without a value keeps its tile: a dash stands in for it, at size 15 instead of 26.
    auto* value = new ClampedLabel(fact.value.value_or(QStringLiteral("—")), 2);
    value->setObjectName(key + QStringLiteral("-value"));
    value->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: 800;").arg(m.fontPixels(fact.value ? 26 : 15)));
    value->setColor(dataColor(theme, DataKind::date));
    inner->addWidget(value);
    if (fact.subLine) {
      auto* sub = new ClampedLabel(*fact.subLine, 3);
      sub->setObjectName(key + QStringLiteral("-sub"));
      sub->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700;").arg(m.fontPixels(14)));
      // The value above is always coloured as a date, but this line can hold another kind of data
      // and brings its own kind along.
      sub->setColor(dataColor(theme, fact.subKind));
      inner->addWidget(sub);
    }
    // Takes up the spare height, so the texts stay together at the top when the tile is taller
    // than they are.
    inner->addStretch();
    grid->addWidget(tile);
  }
  return box;
}

// Collects the works linked through previous_id and draws them as numbered steps. A chain of one
// is just the record itself, so the strip appears from two stages on; the heading then counts
// them, the shown record included.
QWidget* RecordDetailPanel::workChainStrip(const Json& detail) {
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(board_);
  const std::vector<const Json*> chain = workChain(detail, board_->model_.chainLookup("previous_id"));
  if (chain.size() < 2) return nullptr;
  auto* strip = new TintedBox({withOpacity(theme.surface, 0.6), std::nullopt, true, 1, 12}, m);
  strip->setObjectName(QStringLiteral("work-chain"));
  auto* column = new QVBoxLayout(strip);
  column->setContentsMargins(m.px(14), m.px(12), m.px(14), m.px(12));
  column->setSpacing(m.px(10));
  auto* heading = dh::row(m.px(8));
  heading->addWidget(dh::icon(detail_icons::link, rgba(tokens::gold), m.px(18), devicePixelRatioF()));
  heading->addWidget(dh::label(QStringLiteral("الأعمال المرتبطة (") + QString::number(chain.size()) + QLatin1Char(')'), m,
                               14, 800, std::nullopt, QStringLiteral("work-chain-title")),
                     1);
  column->addLayout(heading);
  auto* steps = new QWidget;
  auto* flow = new FlowLayout(m.px(6), m.px(8), steps);
  const auto& locallyDone = board_->model_.state().locallyDone;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const Json& stage = *chain[i];
    // An arrow goes before each step but the first: three stages have two arrows.
    if (i > 0) flow->addWidget(dh::icon(detail_icons::arrowBack, rgba(theme.smallText), m.px(16), devicePixelRatioF()));
    // The same address settles it; otherwise the ids are compared. The check that the stage has an
    // id matters, because two missing ids compare equal and a stage without one would pass for the
    // shown record.
    const bool current = chain[i] == &detail || (rowId(stage) && rowId(stage) == rowId(detail));
    auto* step = new TintedButton({Qt::transparent, current ? std::optional<QColor>(rgba(tokens::gold)) : std::nullopt,
                                   !current, current ? 1.5 : 1.0, 10, std::nullopt, 3,
                                   current ? std::nullopt : std::optional<QColor>(withOpacity(tokens::navy, 0.06))},
                                  m);
    // Set before the text label is made, because that label's name is built from this one. A stage
    // without an id gets the bare prefix.
    step->setObjectName(QStringLiteral("work-step-") + rowId(stage).value_or(QString()));
    step->setProperty("current", current);
    auto* row = new QHBoxLayout(step);
    row->setContentsMargins(m.px(10), m.px(6), m.px(10), m.px(6));
    row->setSpacing(m.px(6));
    // Works finished here count through locallyDone too. syncNow compares that set with what was
    // last shown, so a change to it builds the strip again and the icon follows.
    const bool done = isReceived(stage, locallyDone);
    row->addWidget(dh::icon(done ? detail_icons::checkCircle : detail_icons::schedule,
                            rgba(done ? kSuccessGround : tokens::gold), m.px(16), devicePixelRatioF()));
    row->addWidget(dh::label(workStepText(int(i) + 1, stage), m, 13, current ? 800 : 500, std::nullopt,
                             step->objectName() + QStringLiteral("-text")));
    // The shown stage gets no click handler and a plain arrow cursor; selecting it again would
    // lead nowhere new.
    if (current) {
      step->setCursor(Qt::ArrowCursor);
    } else {
      // Copied for the click, which comes after the build, when the chain and its pointers are
      // gone.
      const Json target = stage;
      connect(step, &TintedButton::clicked, this, [this, target] {
        board_->model_.selectRecord(target);
        board_->refresh();
      });
    }
    flow->addWidget(step);
  }
  column->addWidget(steps);
  return strip;
}

// Places the session between its neighbours, which sessionSequence looks for in the board's rows
// and the case rows. No sequence gives null, and the header then adds nothing.
QWidget* RecordDetailPanel::sessionSequenceView(const Json& detail) {
  const Metrics& m = metrics_;
  const auto sequence = sessionSequence(detail, *board_->model_.rows(), board_->model_.caseRows());
  if (!sequence) return nullptr;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("session-sequence"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(m.px(10));
  // The button is made with an empty action, and the click is connected only if there is a session
  // to go to. At either end of the sequence the button stays in its place, disabled. The local
  // variable hides the method of the same name, hence the explicit this.
  auto step = [this](const Json* target, const QString& key, const QString& text, MaterialIcon icon) {
    QAbstractButton* button = this->button({key, text, icon, ButtonStyle::outlined}, {});
    button->setEnabled(target != nullptr);
    if (target) {
      const Json row = *target;
      connect(button, &QAbstractButton::clicked, this, [this, row] {
        board_->model_.selectRecord(row);
        board_->refresh();
      });
    }
    return button;
  };
  // The arrows go by the right-to-left reading of the Arabic texts: the previous session has
  // arrowForward and the next one arrowBack.
  row->addWidget(step(sequence->previous, QStringLiteral("session-previous"), QStringLiteral("الجلسة السابقة"),
                      detail_icons::arrowForward));
  auto* middle = dh::label(sequence->text(), m, 14, 800, std::nullopt, QStringLiteral("session-sequence-text"));
  middle->setAlignment(Qt::AlignCenter);
  row->addWidget(middle, 1);
  row->addWidget(step(sequence->next, QStringLiteral("session-next"), QStringLiteral("الجلسة التالية"),
                      detail_icons::arrowBack));
  return box;
}

// detailActions decides which buttons the record gets; here they only become widgets, in the same
// order. They have no parent yet, so the caller must place them.
QList<QWidget*> RecordDetailPanel::headerActions(const Json& detail) {
  QList<QWidget*> buttons;
  OfficeRecordsModel& model = board_->model_;
  const QList<ActionButton> specs =
      detailActions(model.screen(), detail, actions(), *model.rows(), model.state().locallyDone, today(), model.caseRows());
  for (const ActionButton& spec : specs) {
    const QString key = spec.key;
    const QString busyKey = busyKeyFor(key);
    // The key and the record are captured by value, as the spec and the detail do not outlive the
    // build. The busy key is given when the button is made, and syncNow calls applyBusy only after
    // the finished page is in place.
    buttons << button(spec, [this, key, detail] { runDetailAction(key, detail); }, busyKey);
  }
  return buttons;
}

}  // namespace desktop_workspace
