/*
 * Lets the user go from courts to circuits to one circuit's details, with a search that cuts
 * across all courts. The rows are indexed once per load; refresh() matches them against the
 * search, picks one of the views from the result, and then runs fillList(), arrange() and
 * syncDetail(), which rely on match_ and view_ being current. User actions change the state object
 * first and then redraw from it, so the search, the court, the circuit position and the open
 * details have one source. Without a state those actions do nothing.
 */
#include "desktop_workspace/src/catalog_page/judicial_distributions_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/catalog_page/distribution_detail_pane.h"
#include "desktop_workspace/src/catalog_page/distribution_views.h"
#include "desktop_workspace/src/catalog_page/flow_grid_view.h"
#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_parts.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

JudicialDistributionsScreen::JudicialDistributionsScreen(JudicialScreenState* state, JudicialScreenHost host,
                                                         const Metrics& metrics, QWidget* parent)
    : JudicialScreen(state, std::move(host), metrics,
                     {420, QStringLiteral("distribution-loading"), QStringLiteral("تعذّر تحميل التوزيعات"),
                      QStringLiteral("distribution-failed")},
                     parent) {
  setObjectName(QStringLiteral("judicial-distributions"));
  const Metrics& m = metrics_;
  // A page of its own for a source without circuits. A search that finds nothing stays on the
  // content page instead, so that the search field remains within reach.
  emptyPage_ = new StatePanel(QStringLiteral("لا توجد توزيعات قضائية"),
                              QStringLiteral("ستظهر الدوائر هنا عند توافرها من المصدر."), {}, judicial_icons::searchOff, m);
  emptyPage_->setObjectName(QStringLiteral("distribution-empty"));
  pages_->addWidget(emptyPage_);
  contentPage_ = new QWidget;
  pages_->addWidget(contentPage_);
  // Builds the widgets before rows are watched, since refresh() fills and shows or hides them
  // without null checks.
  buildContent();

  watchRows();
  refresh();
}

// Builds the courts grid and the split of list and details once, both in the same column.
// refresh() later shows one and hides the other, and arrange() sets the split's direction and
// widths.
void JudicialDistributionsScreen::buildContent() {
  const Metrics& m = metrics_;
  auto* column = new QVBoxLayout(contentPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));

  search_ = new ListSearchField(state_ ? state_->searchText : QString(),
                                QStringLiteral("ابحث باسم المحكمة أو الدائرة أو رقمها..."),
                                [this] { searchEdited(); }, true, m);
  search_->setObjectName(QStringLiteral("distribution-search"));
  column->addWidget(search_);

  // The courts grid.
  auto* gridBody = new QWidget;
  auto* gridColumn = new QVBoxLayout(gridBody);
  gridColumn->setContentsMargins(0, 0, 0, 0);
  gridColumn->setSpacing(m.px(4));
  gridColumn->addWidget(judicial_parts::label(QStringLiteral("المحاكم"),
                                              "mediumTitle", QStringLiteral("distribution-grid-title")));
  gridSubtitle_ = judicial_parts::label({}, "smallBody", QStringLiteral("distribution-grid-subtitle"));
  gridColumn->addWidget(gridSubtitle_);
  gridColumn->addSpacing(m.px(12));
  courtsModel_ = new CourtGridModel(this);
  courtsGrid_ = new FlowGridView;
  courtsGrid_->setObjectName(QStringLiteral("distribution-courts"));
  courtsGrid_->setItemDelegate(new CourtCardDelegate(m, courtsGrid_));
  courtsGrid_->setModel(courtsModel_);
  courtsGrid_->setGeometryRule(gridColumns, 12, 124, m);
  connect(courtsGrid_, &FlowGridView::itemTapped, this, &JudicialDistributionsScreen::chooseCourt);
  gridColumn->addWidget(courtsGrid_);
  gridCard_ = new Surface(gridBody, std::nullopt, std::nullopt, m);
  gridCard_->setObjectName(QStringLiteral("distribution-grid"));
  column->addWidget(gridCard_);

  // The list and the details.
  split_ = new QWidget;
  split_->setObjectName(QStringLiteral("distribution-split"));
  // The direction is a starting value; arrange() turns it to top-to-bottom when the width does not
  // allow two panes.
  splitLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, split_);
  splitLayout_->setContentsMargins(0, 0, 0, 0);
  splitLayout_->setSpacing(m.px(18));

  auto* listBody = new QWidget;
  auto* listColumn = new QVBoxLayout(listBody);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(m.px(12));
  listHeading_ = new QWidget;
  auto* headingColumn = new QVBoxLayout(listHeading_);
  headingColumn->setContentsMargins(0, 0, 0, 0);
  headingColumn->setSpacing(m.px(4));
  listTitle_ = judicial_parts::label({}, "mediumTitle", QStringLiteral("distribution-list-title"));
  listSubtitle_ = judicial_parts::label({}, "smallBody", QStringLiteral("distribution-list-subtitle"));
  headingColumn->addWidget(listTitle_);
  headingColumn->addWidget(listSubtitle_);
  listColumn->addWidget(listHeading_);

  backLine_ = new QWidget;
  auto* backRow = new QHBoxLayout(backLine_);
  backRow->setContentsMargins(0, 0, 0, 0);
  backRow->setSpacing(m.px(8));
  auto* back = new QPushButton(QStringLiteral("كل المحاكم"));
  back->setObjectName(QStringLiteral("distribution-back"));
  back->setProperty("variant", QStringLiteral("text"));
  back->setCursor(Qt::PointingHandCursor);
  back->setIcon(iconOf(judicial_icons::arrowForward, rgba(tokens::navy), m.px(18)));
  connect(back, &QPushButton::clicked, this, &JudicialDistributionsScreen::backToCourts);
  backRow->addWidget(back);
  backText_ = judicial_parts::label({}, "body", QStringLiteral("distribution-back-court"));
  // With wrapping off, a label asks for the full width of its text. The Ignored policy drops that
  // demand, so a long court name is cut off instead of widening the list pane.
  backText_->setWordWrap(false);
  QFont bold = backText_->font();
  bold.setBold(true);
  backText_->setFont(bold);
  backText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  backRow->addWidget(backText_, 1);
  listColumn->addWidget(backLine_);

  listStack_ = new QStackedWidget;
  circuitList_ = new CircuitListView(m);
  connect(circuitList_->tileDelegate(), &CircuitTileDelegate::tileTapped, this,
          &JudicialDistributionsScreen::chooseCircuit);
  listStack_->addWidget(circuitList_);
  noResults_ = new QWidget;
  noResults_->setObjectName(QStringLiteral("distribution-no-results"));
  auto* noResultsColumn = new QVBoxLayout(noResults_);
  noResultsColumn->setContentsMargins(0, 0, 0, 0);
  auto* panel = new StatePanel(QStringLiteral("لا توجد نتائج"), QString(), {}, judicial_icons::searchOff, m);
  // findChild() gives null if the panel has no label of that name, which is why fillList() tests
  // the pointer before writing the message.
  noResultsMessage_ = panel->findChild<QLabel*>(QStringLiteral("statePanelMessage"));
  noResultsColumn->addWidget(panel, 1);
  auto* clear = new QPushButton(QStringLiteral("مسح البحث"));
  clear->setObjectName(QStringLiteral("distribution-clear-search"));
  clear->setProperty("variant", QStringLiteral("text"));
  clear->setCursor(Qt::PointingHandCursor);
  clear->setIcon(iconOf(judicial_icons::close, rgba(tokens::navy), m.px(18)));
  // Presses the field's own clear button instead of emptying the state here, so clearing has a
  // single path and the field does not keep text that the state has lost.
  connect(clear, &QPushButton::clicked, this, [this] { search_->clearButton()->click(); });
  noResultsColumn->addWidget(clear, 0, Qt::AlignHCenter);
  noResultsColumn->addSpacing(m.px(12));
  listStack_->addWidget(noResults_);
  listColumn->addWidget(listStack_);

  listPane_ = new Surface(listBody, QMargins(16, 18, 16, 18), std::nullopt, m);
  listPane_->setObjectName(QStringLiteral("distribution-list-pane"));
  splitLayout_->addWidget(listPane_);

  detailHolder_ = new QWidget;
  auto* detailColumn = new QVBoxLayout(detailHolder_);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  detailSurface_ = new Surface(detailHolder_, std::nullopt, std::nullopt, m);
  detailSurface_->setObjectName(QStringLiteral("distribution-detail-pane"));
  splitLayout_->addWidget(detailSurface_, 1);
  column->addWidget(split_);
}

// --- Rows --------------------------------------------------------------------------------------------

void JudicialDistributionsScreen::takeRows(RowList rows) {
  // match_ still describes the previous rows at this point, so refresh() has to run before
  // anything reads the two together.
  index_ = CircuitIndex(std::move(rows));
  // Details are identified by row number, and the same number may be another circuit after a
  // reload. Clearing the identity makes syncDetail() build the pane again from the new rows.
  detailIdentity_.clear();
}

// --- State ------------------------------------------------------------------------------------------

bool JudicialDistributionsScreen::searching() const { return state_ && !state_->searchText.trimmed().isEmpty(); }

// The court whose circuits are listed outside a search. A lone court is taken without being
// chosen; otherwise the saved court counts if it is still among the matched groups, so a court
// that vanished in a reload leads back to the grid.
std::optional<QString> JudicialDistributionsScreen::focusCourt() const {
  if (searching()) return std::nullopt;
  if (match_.groups.size() == 1) return match_.groups.front().court;
  if (state_ && state_->selectedCourt)
    for (const CourtGroup& group : match_.groups)
      if (group.court == *state_->selectedCourt) return group.court;
  return std::nullopt;
}

// The saved position limited to the matched rows: with 12 rows, a saved 20 gives 11. The state
// keeps its 20, so the limit is applied on each read. The empty case is answered first because
// std::clamp needs its upper bound not to lie below the lower, and here it would be -1.
int JudicialDistributionsScreen::boundedPosition() const {
  if (match_.rows.isEmpty()) return 0;
  return std::clamp(state_ ? state_->circuitPosition : 0, 0, int(match_.rows.size()) - 1);
}

QString JudicialDistributionsScreen::gridSubtitle() const {
  return QString::number(match_.groups.size()) + QStringLiteral(" محكمة · ") + QString::number(match_.rows.size()) +
         QStringLiteral(" دائرة — اختر محكمة لتظهر دوائرها");
}

// Recomputes the whole screen from the rows and the state. The early exits for waiting and for an
// empty source skip the list and the details, as neither is on the page shown then.
void JudicialDistributionsScreen::refresh() {
  if (const std::optional<Waiting> waiting = showWaiting()) {
    view_ = *waiting == Waiting::loading ? View::loading : View::failed;
    return;
  }
  // Must come before focusCourt(), which looks through match_.groups.
  match_ = index_.match(searchTokens(state_ ? state_->searchText : QString()));
  const bool selectedCourtShown = focusCourt().has_value() && !searching() && match_.groups.size() >= 2;
  if (match_.rows.isEmpty() && !searching()) {
    view_ = View::empty;
    pages_->setCurrentWidget(emptyPage_);
    return;
  }
  // With three courts and no search, the grid shows until a court is chosen, then the list with
  // details. A single court skips the grid, as there is nothing to choose. A search with results
  // goes straight to list and details, and one without results leaves the list pane alone with its
  // message.
  if (match_.rows.isEmpty())
    view_ = View::listAlone;
  else if (searching() || match_.groups.size() < 2 || selectedCourtShown)
    view_ = View::listAndDetails;
  else
    view_ = View::courtsGrid;
  pages_->setCurrentWidget(contentPage_);

  gridCard_->setVisible(view_ == View::courtsGrid);
  split_->setVisible(view_ != View::courtsGrid);
  if (view_ == View::courtsGrid) {
    gridSubtitle_->setText(gridSubtitle());
    courtsModel_->setGroups(match_.groups);
  } else {
    fillList();
  }
  arrange();
  syncDetail();
}

// Fills the list pane for a search, a chosen court or a lone court. The back line replaces the
// heading when a court is in focus and there is at least one other to go back to.
void JudicialDistributionsScreen::fillList() {
  const std::optional<QString> focus = focusCourt();
  const bool onBackLine = focus && match_.groups.size() >= 2;
  listHeading_->setVisible(!onBackLine);
  backLine_->setVisible(onBackLine);
  if (searching()) {
    listTitle_->setText(QStringLiteral("نتائج البحث"));
    listSubtitle_->setText(QString::number(match_.rows.size()) + QStringLiteral(" دائرة في ") +
                           QString::number(match_.groups.size()) + QStringLiteral(" محكمة"));
  } else {
    listTitle_->setText(QStringLiteral("المحاكم"));
    listSubtitle_->setText(gridSubtitle());
  }
  // Positions in match_.groups: each group during a search, otherwise the one in focus. If the
  // second of three courts is chosen, this is {1}. It cannot be empty on the back line, because
  // focusCourt() returns courts found in these groups.
  QList<int> shownGroups;
  for (int g = 0; g < match_.groups.size(); ++g)
    if (searching() || (focus && match_.groups[g].court == *focus)) shownGroups << g;
  if (onBackLine) {
    const int count = int(match_.groups[shownGroups.value(0)].positions.size());
    backText_->setText(*focus + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" دائرة"));
  }

  const QString query = state_ ? state_->searchText.trimmed() : QString();
  if (match_.rows.isEmpty()) {
    if (noResultsMessage_)
      noResultsMessage_->setText(QStringLiteral("لا توجد دائرة تطابق «") + query + QStringLiteral("»."));
    listStack_->setCurrentWidget(noResults_);
  } else {
    listStack_->setCurrentWidget(circuitList_);
  }
  // The model is handed the addresses of index_ and match_, members that refresh() and takeRows()
  // overwrite in place, so it needs setting again after each new match.
  circuitList_->listModel()->setItems(&index_, &match_, shownGroups, searching() && match_.groups.size() >= 2,
                                      boundedPosition());
  circuitList_->tileDelegate()->setSelectionFade(-1, -1, 1.0);
  // The list starts again at the top when what it lists changes.
  const QString identity = QStringLiteral("distribution-list-") + query + QLatin1Char('-') + focus.value_or(QString());
  circuitList_->setObjectName(identity);
  if (identity != listIdentity_) {
    listIdentity_ = identity;
    circuitList_->scrollToTop();
  }
}

// Brings the details pane in line with the state, replacing it only when what it should show has
// changed. The identity is empty when no pane belongs on screen, "hint" when no circuit is open,
// and "row-9" for row 9.
void JudicialDistributionsScreen::syncDetail() {
  const bool shown = view_ == View::listAndDetails;
  const bool open = shown && state_ && state_->detailsOpen && !match_.rows.isEmpty();
  // Goes from a position in the matches to a row number: with matched rows {4, 9, 15} and position
  // 1, this is row 9.
  const int row = open ? match_.rows[boundedPosition()] : -1;
  const QString identity =
      !shown ? QString() : open ? QStringLiteral("row-%1").arg(row) : QStringLiteral("hint");
  // Keeps the present pane when nothing changed, so a refresh does not throw away a pane the user
  // is reading. An identity that matches while no pane exists still builds one, unless none is
  // wanted.
  if (identity == detailIdentity_ && (detail_ || identity.isEmpty())) return;
  detailIdentity_ = identity;
  if (detail_) {
    detailHolder_->layout()->removeWidget(detail_);
    // Deletion waits for the event loop, so the old pane is taken out of the layout first and
    // takes no room beside its successor.
    detail_->deleteLater();
  }
  if (!shown) return;
  detail_ = open ? static_cast<QWidget*>(new DistributionDetailPane((*index_.rows())[row], state_, host_, metrics_))
                 : makeDistributionHint(metrics_);
  detailHolder_->layout()->addWidget(detail_);
}

// --- Layout ---------------------------------------------------------------------------------------

void JudicialDistributionsScreen::arrange() {
  const Metrics& m = metrics_;
  const double width = m.designWidth(contentPage_->width() > 0 ? contentPage_->width() : this->width());
  const QWidget* window = this->window();
  const double windowHeight = m.designWidth(window ? window->height() : height());
  // 65 % of the window's height within 300 and 720 design units: a window of 800 gives 520, one of
  // 400 gives 300 and one of 1200 gives 720.
  listStack_->setFixedHeight(m.px(std::clamp(windowHeight * 0.65, 300.0, 720.0)));

  if (view_ == View::listAlone) {
    detailSurface_->hide();
    splitLayout_->setDirection(QBoxLayout::LeftToRight);
    // The shadow's margins are added on top of the 490 units, so the visible card keeps that
    // width.
    listPane_->setFixedWidth(m.px(490) + listPane_->shadow().margins().left() + listPane_->shadow().margins().right());
    splitLayout_->setAlignment(listPane_, Qt::AlignLeading | Qt::AlignTop);
    sideBySide_ = false;
    return;
  }
  detailSurface_->show();
  // From 970 design units the panes stand side by side, with the list at 38 % of the width within
  // 400 and 490: at 970 the share is 368.6 and is raised to 400, at 1200 it is 456, and at 1400 it
  // is cut from 532 to 490.
  sideBySide_ = width >= 970;
  if (sideBySide_) {
    splitLayout_->setDirection(QBoxLayout::LeftToRight);
    listPane_->setFixedWidth(m.px(std::clamp(width * 0.38, 400.0, 490.0)));
    splitLayout_->setAlignment(listPane_, Qt::AlignTop);
    splitLayout_->setAlignment(detailSurface_, Qt::AlignTop);
  } else {
    splitLayout_->setDirection(QBoxLayout::TopToBottom);
    // setFixedWidth() sets both the minimum and the maximum, so both are released here; otherwise
    // the stacked list would keep its side-by-side width. Clearing the alignments lets both panes
    // fill the line.
    listPane_->setMinimumWidth(0);
    listPane_->setMaximumWidth(QWIDGETSIZE_MAX);
    splitLayout_->setAlignment(listPane_, Qt::Alignment());
    splitLayout_->setAlignment(detailSurface_, Qt::Alignment());
  }
}

void JudicialDistributionsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void JudicialDistributionsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
}

// --- What the user does ---------------------------------------------------------------------------

void JudicialDistributionsScreen::searchEdited() {
  if (!state_) return;
  state_->searchText = search_->text();
  state_->detailsOpen = false;
  refresh();
}

// `group` is a position in the current matches. The court is saved by name, since its position can
// change with the next search or load.
void JudicialDistributionsScreen::chooseCourt(int group) {
  if (!state_ || group < 0 || group >= match_.groups.size()) return;
  state_->selectedCourt = match_.groups[group].court;
  state_->detailsOpen = false;
  refresh();
}

// Skips refresh(), as the matches stay the same: moving the selection and swapping the details is
// enough, and the list is not filled again under the user's pointer.
void JudicialDistributionsScreen::chooseCircuit(int position) {
  if (!state_) return;
  state_->circuitPosition = position;
  state_->detailsOpen = true;
  circuitList_->selectPosition(position);
  syncDetail();
}

// With the court forgotten, focusCourt() finds none among several courts, and refresh() returns to
// the grid.
void JudicialDistributionsScreen::backToCourts() {
  if (!state_) return;
  state_->selectedCourt.reset();
  state_->detailsOpen = false;
  refresh();
}

}  // namespace desktop_workspace
