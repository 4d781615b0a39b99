/*
 * Builds a scrolling library page: breadcrumb, hero and counters on top, then a search field with
 * scope chips, then a bottom that switches between loading, failure, section tiles, law cards and
 * results. Handlers change choices_ or cardsView_ and call redraw(), which derives lists_ from the
 * corpus and rebuilds the top or bottom only when a string describing its structure differs.
 * Otherwise updateBottom() refreshes counts, facet chips and results in place. load() shows a
 * saved snapshot first where there is one, then asks the live repository, and drops answers to an
 * outdated load. The tray and recent entries live in the shared LibraryShelf, whose changed signal
 * leads back to redraw().
 */
#include "desktop_workspace/src/library_page/library_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/library_page/entry_cards.h"
#include "desktop_workspace/src/library_page/library_look.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

using namespace std::chrono_literals;

// Writes alpha as a fraction, so opaque white becomes rgba(255,255,255,1). QColor::name(), as used
// in styledLabel(), gives #rrggbb and drops the alpha, so translucent colours have to go through
// here.
QString cssColor(const QColor& color) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

// A button as tall as the layout of its children.
class TileButton : public QPushButton {
 public:
  // QPushButton works out its hint from its own text and icon and ignores a layout set on it, so a
  // tile made of child labels would come out too small. Until a layout is installed the ordinary
  // hint applies.
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
  // The Preferred horizontal policy set in tapTile() lets a tile shrink to this width, while the
  // Minimum vertical policy holds its height at sizeHint() or more.
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint(); }
};

// A tappable tile or card: a flat button whose children let the clicks through.
QPushButton* tapTile(const QString& name, const QColor& accent, const QColor& surface, std::function<void()> onTap) {
  // The tile comes back without layout or parent: the caller installs a layout, fills it and then
  // calls letClicksThrough().
  auto* tile = new TileButton;
  tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  tile->setObjectName(name);
  tile->setCursor(Qt::PointingHandCursor);
  // The gradient runs from the top right corner (1,0) to the bottom left (0,1), following the
  // right-to-left reading direction, and goes from the surface colour to a faint tint of the
  // accent.
  tile->setStyleSheet(QStringLiteral("QPushButton#%1 { background: qlineargradient(x1:1, y1:0, x2:0, y2:1, stop:0 %2, "
                                     "stop:1 %3); border: 1px solid %4; border-radius: 14px; padding: 0; text-align: right; }")
                          .arg(name, cssColor(surface), cssColor(withOpacity(accent, 0.06)),
                               cssColor(withOpacity(accent, 0.19))));
  // With the tile as context the connection ends when the tile is destroyed. Whatever onTap
  // captures must live as long as the tile; the page does, since the tiles end up as its
  // descendants.
  QObject::connect(tile, &QPushButton::clicked, tile, [onTap = std::move(onTap)] { onTap(); });
  return tile;
}

// findChildren() searches the whole subtree but sees only what exists now, so call this after the
// last child has been added. A label added later would receive the mouse itself and the tile would
// miss the click there.
void letClicksThrough(QWidget* widget) {
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Without a colour the css names none, so the label keeps the colour it would have anyway. A given
// colour loses its alpha through name().
QLabel* styledLabel(const QString& text, int pixelSize, int weight, const QColor& color = {}) {
  QLabel* label = plainLabel(text);
  QString css = QStringLiteral("font-size: %1px; font-weight: %2;").arg(pixelSize).arg(weight);
  if (color.isValid()) css += QStringLiteral(" color: %1;").arg(color.name());
  label->setStyleSheet(css);
  return label;
}

// Rows of equal widths: `perRow` widgets to a row, `gap` apart.
QWidget* gridOf(const std::vector<QWidget*>& items, int perRow, int gap) {
  auto* grid = new QWidget;
  auto* rows = new QVBoxLayout(grid);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(gap);
  QHBoxLayout* row = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    // A new row starts at each multiple of perRow: with 8 items at 6 to a row, at i = 0 and i = 6.
    if (i % size_t(perRow) == 0) {
      row = new QHBoxLayout;
      row->setSpacing(gap);
      rows->addLayout(row);
    }
    row->addWidget(items[i], 1);
  }
  // Stretches fill up a short last row so that its widgets don't grow wider than those above. With
  // 8 items at 6 to a row, rest runs from 2 to 5 and adds four. A full last row gives 0 and adds
  // none, and without items row is still null.
  if (row)
    for (size_t rest = items.size() % size_t(perRow); rest && rest < size_t(perRow); ++rest) row->addStretch(1);
  return grid;
}

const QString homeTitle = QStringLiteral("المكتبة القانونية");

}  // namespace

// Creates the parts that last as long as the page: scroll area, search bar, scope chips, and the
// results view with its model and delegate. The top and bottom start as empty widgets for the
// rebuild methods to replace.
LibraryPage::LibraryPage(std::shared_ptr<DesktopRepository> content,
                         std::function<QFuture<void>(const QString&)> openLink, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), openLink_(std::move(openLink)) {
  setObjectName(QStringLiteral("library-page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  auto* canvas = new QWidget;
  canvas->setObjectName(QStringLiteral("library-canvas"));
  column_ = new QVBoxLayout(canvas);
  column_->setContentsMargins(26, 26, 26, 26);
  column_->setSpacing(18);
  scroll_->setWidget(canvas);

  // A placeholder that holds the position: rebuildTop() swaps its new widget in through
  // replaceWidget(), which needs a widget already in the layout.
  top_ = new QWidget;
  column_->addWidget(top_);

  auto* searchBar = new QWidget;
  auto* searchColumn = new QVBoxLayout(searchBar);
  searchColumn->setContentsMargins(0, 0, 0, 0);
  searchColumn->setSpacing(10);
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث بالاسم أو الرقم أو السنة أو داخل المبدأ القانوني..."),
                                [this] {
                                  choices_.searchText = search_->text();
                                  redraw();
                                });
  search_->setObjectName(QStringLiteral("library-search"));
  searchColumn->addWidget(search_);
  auto* scopes = new QWidget;
  auto* scopeRow = new FlowLayout(8, 8, scopes);
  scopeRow->setContentsMargins(0, 0, 0, 0);
  QLabel* scopeLabel = plainLabel(QStringLiteral("نطاق البحث:"), QStringLiteral("smallBody"));
  scopeLabel->setWordWrap(false);
  scopeRow->addWidget(scopeLabel);
  // The chips are stored in the order of searchScopes, because redraw() pairs scopeChips_[i] with
  // searchScopes[i].
  for (SearchScope scope : searchScopes) {
    auto* chip = new BoardChip(desktop_workspace::scopeLabel(scope), Metrics{});
    chip->setObjectName(QStringLiteral("scope-%1").arg(int(scope)));
    chip->setCheckable(true);
    // A checkable button flips its own state when clicked, so a click on the active scope would
    // leave it unchecked. redraw() sets each chip's state again from choices_.scope.
    connect(chip, &BoardChip::clicked, this, [this, scope] {
      choices_.scope = scope;
      redraw();
    });
    scopeRow->addWidget(chip);
    scopeChips_.push_back(chip);
  }
  searchColumn->addWidget(scopes);
  column_->addWidget(searchBar);

  bottom_ = new QWidget;
  column_->addWidget(bottom_);
  // Takes up the spare height, so a short page stays at the top instead of spreading out.
  column_->addStretch(1);

  resultsModel_ = new EntryCardModel(this);
  // The delegate paints the cards and reports presses on the card, its pin and its copy spot
  // through these three callbacks, in that order. An entry without a citation copies nothing and
  // shows no note.
  resultsDelegate_ = new EntryCardDelegate(
      {[this](const LibraryEntry& entry) { open(entry); }, [this](const LibraryEntry& entry) { togglePin(entry); },
       [this](const LibraryEntry& entry) {
         if (std::optional<QString> citation = entry.citation()) copy(*citation, QStringLiteral("تم نسخ الاستشهاد"));
       }},
      Metrics{}, this);
  // Created on the canvas but in no layout yet: resultsContent() places it in the bottom it
  // builds, and rebuildBottom() takes it back out.
  resultsView_ = new QListView(canvas);
  resultsView_->setObjectName(QStringLiteral("library-results"));
  resultsView_->setModel(resultsModel_);
  resultsView_->setItemDelegate(resultsDelegate_);
  // Lets the view take one row's size for all of them, which fits showResults(), where the total
  // height is the row count times a single row height.
  resultsView_->setUniformItemSizes(true);
  resultsView_->setFrameShape(QFrame::NoFrame);
  resultsView_->setSelectionMode(QAbstractItemView::NoSelection);
  // The view doesn't scroll by itself. showResults() makes it tall enough for all its rows, and
  // the page's own scroll area moves it with the rest.
  resultsView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resultsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resultsView_->setFocusPolicy(Qt::NoFocus);
  resultsView_->viewport()->setAutoFillBackground(false);
  resultsView_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  resultsView_->hide();

  // Changes to the shelf made while the reading dialog is up don't rebuild the page beneath it;
  // the dialog's finished handler in open() redraws afterwards.
  connect(&LibraryShelf::instance(), &LibraryShelf::changed, this, [this] {
    if (!reading_) redraw();
  });
  // Gives the page a top and a bottom before it is first shown; loading waits for showEvent().
  redraw();
}

// Starts loading at the first showing only, so a page that is never opened asks the repository for
// nothing. load() sets started_ as well, so a load made earlier isn't repeated here.
void LibraryPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!started_) {
    started_ = true;
    load();
  }
}

// Folds a burst of resize events into one redraw on a later turn of the event loop. By then the
// scroll area's viewport has followed the new size, and no widgets are replaced in the middle of a
// layout pass. The timer is bound to the page and dies with it.
void LibraryPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (redrawQueued_) return;
  redrawQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    redrawQueued_ = false;
    redraw();
  });
}

// The width left for content: the viewport less 52, the two side margins of 26 set on column_, and
// at least 200. A viewport of 1052 gives 1000, just enough for facets beside the results. Before
// the viewport has a width, the page's own is used. Change the 52 together with those margins.
int LibraryPage::availableWidth() const {
  const int viewport = scroll_->viewport()->width();
  return qMax(200, (viewport > 0 ? viewport : width()) - 52);
}

// Starts over, both at the first showing and from the retry panels. The corpus goes before the
// redraw, so the page falls back to its loading state until a snapshot arrives.
void LibraryPage::load() {
  started_ = true;
  // Each load takes a new number and its callbacks carry it. If a second load starts while the
  // first is pending, generation_ becomes 2 and the answers still carrying 1 are dropped.
  const int generation = ++generation_;
  corpus_.reset();
  failed_ = false;
  refused_ = false;
  redraw();
  // Captures only the page and the number, by value, so copies of it can run from the callbacks
  // below after load() has returned.
  auto live = [this, generation] {
    QFuture<LibrarySnapshot> answer = futureOf<LibrarySnapshot>([this] { return content_->library(); });
    whenAnswered(
        this, answer,
        [this, generation](LibrarySnapshot snapshot) {
          if (generation == generation_) showSnapshot(snapshot);
        },
        [this, generation](std::exception_ptr error) {
          if (generation != generation_) return;
          // A refusal removes even a saved copy already on screen. With another error a saved
          // corpus stays up and nothing is reported; the failure panel appears only when there is
          // nothing to show.
          refused_ = refusesSection(error);
          if (refused_) corpus_.reset();
          if (corpus_) return;
          failed_ = true;
          redraw();
        });
  };
  // Without a saved repository the live one is asked straight away.
  std::shared_ptr<DesktopRepository> saved = content_->saved();
  if (!saved) {
    live();
    return;
  }
  QFuture<LibrarySnapshot> stored = futureOf<LibrarySnapshot>([&saved] { return saved->library(); });
  whenAnswered(
      this, stored,
      [this, generation, live](LibrarySnapshot snapshot) {
        if (generation != generation_) return;
        // One section without an error is enough to show the saved copy. A snapshot with no
        // sections or only failed ones is skipped, and the loading state stays until the live
        // answer.
        const bool usable = std::any_of(snapshot.sections().begin(), snapshot.sections().end(),
                                        [](const auto& section) { return !section.second.error; });
        if (usable) showSnapshot(snapshot);
        // The live request starts only after the saved answer has been dealt with, so the saved
        // copy can't arrive late and replace the live one.
        live();
      },
      [this, generation, live](std::exception_ptr) {
        // A failure to read the saved copy isn't shown; the live request decides what the page
        // says.
        if (generation == generation_) live();
      });
}

// Takes in saved and live snapshots alike. The check for emptiness matters because std::all_of is
// true for an empty range, and a snapshot without sections would otherwise count as refused.
void LibraryPage::showSnapshot(const LibrarySnapshot& snapshot) {
  // Every section refused to the account: the library says so, and nothing shown before stays.
  refused_ = !snapshot.sections().empty() &&
             std::all_of(snapshot.sections().begin(), snapshot.sections().end(),
                         [](const auto& section) { return section.second.refused; });
  if (refused_) {
    corpus_.reset();
    // A refusal sets both flags: failed_ ends the loading state, and refused_ picks the refusal
    // panel over the one with a retry.
    failed_ = true;
  } else {
    // The new corpus is allocated while the old one still exists, so their addresses differ.
    // redraw() and bottomShape() rely on that address to notice a new snapshot and rebuild both
    // parts.
    corpus_ = std::make_unique<LibraryCorpus>(snapshot);
    failed_ = false;
  }
  redraw();
}

// Moves to a section, or to the home view with nullopt. Law, year and facet selections belong to
// the section being left and are cleared; the search text and its scope carry over.
void LibraryPage::select(std::optional<LibraryKind> section) {
  choices_.section = section;
  choices_.law.reset();
  choices_.year.reset();
  choices_.selections.clear();
  redraw();
}

// Records the entry on the shelf, then shows it in a dialog. The search text goes along, trimmed,
// as the text to find, except in the title scope, where the dialog gets an empty one.
void LibraryPage::open(const LibraryEntry& entry) {
  LibraryShelf::instance().opened(entry);
  const QString find = choices_.scope == SearchScope::title ? QString() : choices_.searchText.trimmed();
  auto* dialog = new ReadingDialog(entry, content_, openLink_, find, this);
  reading_ = dialog;
  // Runs however the dialog is closed. The dialog is the sender of this signal, so it is deleted
  // later rather than here, and the redraw picks up shelf changes that were held back meanwhile.
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    dialog->deleteLater();
    redraw();
  });
  // open() returns at once, unlike exec(), which is why the clean-up hangs on the finished signal.
  dialog->open();
}

// Doesn't redraw by itself: the page follows through the shelf's changed signal connected in the
// constructor.
void LibraryPage::togglePin(const LibraryEntry& entry) { LibraryShelf::instance().toggle(entry); }

void LibraryPage::copy(const QString& text, const QString& message) {
  QGuiApplication::clipboard()->setText(text);
  showTransientNote(this, message, 4s);
}

// Finds where a result is drawn, in the coordinates of the view's viewport: its pin for part 1,
// its copy spot for part 2, otherwise the whole card. A model row holds perRow cards, so result 7
// at 3 per row is in row 2, column 1. An index out of range gives an empty rectangle.
QRect LibraryPage::resultRect(int result, int part) const {
  if (result < 0 || size_t(result) >= resultsModel_->results().size()) return {};
  const int perRow = resultsModel_->perRow();
  const QRect row = resultsView_->visualRect(resultsModel_->index(result / perRow));
  const EntryCardGeometry at = EntryCardDelegate::geometry(row, result % perRow, perRow,
                                                           *resultsModel_->results()[size_t(result)], Metrics{});
  return part == 1 ? at.pin : part == 2 ? at.copy : at.card;
}

// Brings the widgets in line with the state; call it after any change to choices_, cardsView_,
// corpus_ or the load flags. The lists are derived first because both rebuild methods and
// bottomShape() read them.
void LibraryPage::redraw() {
  lists_ = deriveLists(corpus_.get(), choices_);
  for (size_t i = 0; i < scopeChips_.size(); ++i) scopeChips_[i]->setChecked(searchScopes[i] == choices_.scope);
  // The key holds what the top depends on: section, law, corpus, the number of counter columns and
  // the page width in steps of 40. Widths from 1000 to 1039 all give 25, so small resizes leave
  // the top alone. The column limits have to match those in counters().
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(choices_.section ? int(*choices_.section) : -1)
                          .arg(choices_.law.value_or(QString()))
                          .arg(corpus_ ? quintptr(corpus_.get()) : 0)
                          .arg(availableWidth() >= 1080 ? 6 : availableWidth() >= 630 ? 3 : 2)
                          .arg(width() / 40);
  if (key != topKey_) {
    topKey_ = key;
    rebuildTop();
  }
  // A keystroke mostly changes counts and results only: the bottom's widgets stay and follow.
  const QString shape = bottomShape();
  if (shape == bottomShape_) {
    updateBottom();
    return;
  }
  bottomShape_ = shape;
  rebuildBottom();
}

// Describes which widgets the bottom consists of. Whatever rebuildBottom() and its helpers read
// has to appear here unless updateBottom() refreshes it in place; otherwise a change to it
// wouldn't reach the screen.
QString LibraryPage::bottomShape() const {
  QStringList parts;
  // 0 is loading, 1 failed, 2 law cards, 3 results and 4 the home view, chosen with the same
  // precedence as the branches in rebuildBottom().
  const int mode = failed_ ? 1 : !corpus_ ? 0 : lists_.lawCardsMode ? 2 : lists_.resultsMode ? 3 : 4;
  // The widths at which the bottom's arrangements change (a scroll bar coming or going moves none).
  const int width = availableWidth();
  // The limits repeat those in lawCards(), in resultsContent() and facetPanel(), and in
  // homeContent(). A width of 950 is class 3 for law cards, class 0 for results and class 1 for
  // the home view. Change a limit in both places.
  const int widthClass = mode == 2   ? (width < 560 ? 1 : width < 900 ? 2 : width < 1250 ? 3 : 4)
                         : mode == 3 ? int(width >= 1000)
                         : mode == 4 ? int(width >= 630) + int(width >= 1080)
                                     : 0;
  parts << QString::number(mode) << QString::number(int(refused_)) << QString::number(quintptr(corpus_.get()))
        << QString::number(widthClass) << QString::number(int(cardsView_));
  // Adds one part for each entry and an empty one as an end mark, so an entry that moves from the
  // end of one list to the start of the next still changes the shape.
  auto entries = [&parts](const QList<LibraryEntry>& list) {
    for (const LibraryEntry& entry : list) parts << kindName(entry.kind) + QString::number(entry.id);
    parts << QString();
  };
  entries(LibraryShelf::instance().tray());
  if (mode == 4) entries(LibraryShelf::instance().recent());
  // The year, the selections and the sort order count because toolbar() builds its buttons from
  // them. Of the results only their emptiness counts, as it decides between the view and the panel
  // for no matches; the results themselves are left to updateBottom().
  if (mode == 3) {
    parts << (choices_.section ? kindName(*choices_.section) : QString()) << choices_.law.value_or(QString())
          << choices_.year.value_or(QString()) << QString::number(int(choices_.newestFirst))
          << QString::number(int(lists_.results.empty())) << lists_.years.join(QLatin1Char(','));
    const LibrarySection* section = choices_.section ? corpus_->snapshot().section(*choices_.section) : nullptr;
    parts << QString::number(int(section && section->error)) << QString::number(int(section && section->refused));
    for (auto it = choices_.selections.cbegin(); it != choices_.selections.cend(); ++it)
      parts << it.key() + u'=' + it.value();
    // Only whether there are facets at all matters here, since that decides if there is a panel.
    // updateBottom() handles a different set of facets.
    parts << QString::number(int(lists_.facets.empty()));
  }
  // The control character between the parts keeps neighbours from running together: "1" and "23"
  // differ from "12" and "3".
  return parts.join(QChar(0x1F));
}

// Refreshes the existing results widgets after a change that left the shape alone, such as another
// letter in the search field. The field and the scroll position stay undisturbed.
void LibraryPage::updateBottom() {
  if (!lists_.resultsMode || lists_.lawCardsMode) return;  // nothing else there follows the query
  if (headingSubtitle_) headingSubtitle_->setText(headingTexts().second);
  // Item 0 is the entry for all years and carries the number of matches. The years themselves are
  // part of the shape, so they can't have changed here.
  if (yearCombo_) yearCombo_->setItemText(0, yearMenuLabel(lists_.matched));
  // The panel can be kept only if the same facets are offered in the same order. Without any
  // facets both lists are empty and the loop below has nothing to do.
  bool sameFacets = lists_.facets.size() == facetChips_.size();
  for (std::size_t i = 0; sameFacets && i < facetChips_.size(); ++i)
    sameFacets = facetChips_[i].key == lists_.facets[i].facet->key;
  if (sameFacets) {
    for (std::size_t i = 0; i < facetChips_.size(); ++i) syncFacetChips(facetChips_[i], lists_.facets[i]);
  } else if (facetPanel_) {
    // Another set of facets: only their panel is built anew.
    QWidget* old = facetPanel_;
    // Cleared before the call because facetPanel() appends to facetChips_. The old panel is held
    // in a local since the call also points facetPanel_ at the new one.
    facetChips_.clear();
    QWidget* fresh = facetPanel();
    // replaceWidget() hands back the layout item of the old widget, which the caller must delete;
    // the widget itself is separate. It is hidden now and deleted later, as the click being
    // handled may come from one of its chips.
    delete old->parentWidget()->layout()->replaceWidget(old, fresh);
    old->hide();
    old->deleteLater();
  }
  // Skipped when the bottom shows a section's error or refusal panel instead of the view.
  // isVisibleTo() asks about the view's state within the page, so it also works while the page
  // itself is hidden.
  if (!lists_.results.empty() && resultsView_->isVisibleTo(this)) showResults();
}

// Builds a complete new top and swaps it in at the end. The trail shows the home link, then the
// section and the law if chosen; at home the link is disabled because it would lead nowhere.
void LibraryPage::rebuildTop() {
  auto* top = new QWidget;
  auto* column = new QVBoxLayout(top);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  auto* crumbs = new QHBoxLayout;
  crumbs->setSpacing(6);
  QPushButton* home = kitButton(homeTitle, QStringLiteral("text"));
  home->setObjectName(QStringLiteral("library-breadcrumb-home"));
  home->setIcon(iconOf(icons::localLibrary, libraryGold, 16));
  home->setEnabled(choices_.section.has_value());
  connect(home, &QPushButton::clicked, this, [this] { select(std::nullopt); });
  crumbs->addWidget(home);
  if (choices_.section) {
    crumbs->addWidget(plainLabel(QStringLiteral("‹"), QStringLiteral("smallBody")));
    crumbs->addWidget(plainLabel(label(*choices_.section), QStringLiteral("smallBody")));
  }
  if (choices_.law) {
    crumbs->addWidget(plainLabel(QStringLiteral("‹"), QStringLiteral("smallBody")));
    crumbs->addWidget(plainLabel(*choices_.law, QStringLiteral("smallBody")));
  }
  crumbs->addStretch(1);
  column->addLayout(crumbs);

  auto* hero = new PageHero(choices_.section ? label(*choices_.section) : homeTitle,
                            choices_.section ? sectionDescription(*choices_.section)
                                             : QStringLiteral("ابحث في القوانين والأحكام والمواعيد، صفِّ بالدائرة والسنة "
                                                              "والموضوع، واجمع مراجعك في رف واحد."),
                            QStringLiteral("مرجعك في كل خطوة"));
  hero->setObjectName(QStringLiteral("library-hero"));
  column->addWidget(hero);
  // counters() reads the corpus without a check, so it is left out while loading and after a
  // failure.
  if (corpus_) column->addWidget(counters());

  // Only the old layout item is deleted here. The old top may hold the very button or tile whose
  // click led to this rebuild, so it is hidden and deleted once the event has been handled.
  delete column_->replaceWidget(top_, top);
  top_->hide();
  top_->deleteLater();
  top_ = top;
}

// One tile for each kind, with its count, that opens the section. Needs a corpus, which
// rebuildTop() checks.
QWidget* LibraryPage::counters() {
  const int width = availableWidth();
  const int perRow = width >= 1080 ? 6 : width >= 630 ? 3 : 2;
  const DesignTokens& theme = tokensFor(this);
  std::vector<QWidget*> tiles;
  for (LibraryKind kind : libraryKinds) {
    const QColor accent = libraryAccent(kind);
    QPushButton* tile = tapTile(QStringLiteral("counter-") + kindName(kind), accent, withOpacity(accent, 0.06),
                                [this, kind] { select(kind); });
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(libraryIcon(kind), accent, 22));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const LibrarySection* section = corpus_->snapshot().section(kind);
    // No value when the section is absent from the snapshot or has no count to give. The tile then
    // shows a dash, so an unknown count isn't mistaken for zero.
    const std::optional<qint64> count = section ? section->count() : std::nullopt;
    QLabel* number = styledLabel(count ? QString::number(*count) : QStringLiteral("—"), 18, 800, rgba(theme.onSurface));
    number->setObjectName(QStringLiteral("counter-value"));
    texts->addWidget(number);
    QLabel* name = plainLabel(label(kind), QStringLiteral("smallBody"));
    // Caps the name at two lines: a line spacing of 18 gives 38 pixels.
    name->setMaximumHeight(QFontMetrics(textFont(12)).lineSpacing() * 2 + 2);
    texts->addWidget(name);
    row->addLayout(texts, 1);
    tile->setMinimumHeight(64);
    letClicksThrough(tile);
    tiles.push_back(tile);
  }
  return gridOf(tiles, perRow, 10);
}

// Builds the bottom for the present mode and swaps it for the old one. The results view may sit
// inside the old bottom, so it first moves back to the canvas; otherwise it would be deleted along
// with it.
void LibraryPage::rebuildBottom() {
  // These point into the bottom about to go. Cleared, they stay null in modes that don't create
  // them, and updateBottom() tests them before use.
  headingSubtitle_ = nullptr;
  yearCombo_ = nullptr;
  facetPanel_ = nullptr;
  facetChips_.clear();
  auto* bottom = new QWidget;
  auto* column = new QVBoxLayout(bottom);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // The results view outlives each rebuild; it never keeps entries of a replaced snapshot.
  resultsView_->setParent(scroll_->widget());
  resultsView_->hide();
  // The model stays empty with one card per row unless this rebuild reaches showResults().
  resultsModel_->setResults({}, 1, cardsView_, choices_.scope, lists_.query);

  if (!LibraryShelf::instance().tray().isEmpty()) column->addWidget(shelfPanel());
  column->addWidget(headingRow());
  // The first three branches cover every case without a corpus, so the content builders after them
  // can dereference corpus_. Refusal comes before the general failure because both set failed_,
  // and only the latter offers a retry.
  if (!corpus_ && !failed_) {
    QWidget* band = waitingBox(260);
    band->setObjectName(QStringLiteral("library-loading"));
    column->addWidget(band);
  } else if (failed_ && refused_) {
    column->addWidget(sectionRefusedPanel());
  } else if (failed_) {
    auto* panel = new StatePanel(QStringLiteral("تعذّر تحميل المكتبة"), QStringLiteral("أعد المحاولة لتحميل المحتوى المتاح."),
                                 [this] { load(); }, libraryIcons::searchOff);
    panel->setObjectName(QStringLiteral("library-failed"));
    column->addWidget(panel);
  } else if (lists_.lawCardsMode) {
    column->addWidget(lawCards());
  } else if (lists_.resultsMode) {
    column->addWidget(resultsContent());
  } else {
    column->addWidget(homeContent());
  }

  // Swapped only when complete. The old bottom is deleted later, since the click that led here
  // often comes from a button inside it, such as a law card or the sort button.
  delete column_->replaceWidget(bottom_, bottom);
  bottom_->hide();
  bottom_->deleteLater();
  bottom_ = bottom;
}

// Shows the collected entries as chips with buttons to open and remove each one. rebuildBottom()
// leaves the panel out while the tray is empty, and bottomShape() lists the tray so that each
// change to it builds the panel anew.
QWidget* LibraryPage::shelfPanel() {
  const QList<LibraryEntry>& tray = LibraryShelf::instance().tray();
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("library-shelf"));
  panel->setStyleSheet(QStringLiteral("QFrame#library-shelf { background: %1; border: 1px solid %2; border-radius: 14px; }")
                           .arg(cssColor(withOpacity(libraryGold, 0.07)), cssColor(withOpacity(libraryGold, 0.45))));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(libraryIcons::bookmarks, libraryGold, 22));
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  QLabel* title = styledLabel(QStringLiteral("رف البحث (") + QString::number(tray.size()) + QStringLiteral(")"), 15, 800);
  title->setObjectName(QStringLiteral("library-shelf-title"));
  texts->addWidget(title);
  texts->addWidget(plainLabel(QStringLiteral("اجمع الأحكام والنصوص التي تحتاجها لمذكرتك، ثم انسخ استشهاداتها مرة واحدة. "
                                             "يبقى الرف طوال هذه الجلسة."),
                              QStringLiteral("smallBody")));
  head->addLayout(texts, 1);
  QPushButton* copyAll = kitButton(QStringLiteral("نسخ كل الاستشهادات"), {});
  copyAll->setObjectName(QStringLiteral("library-copy-citations"));
  copyAll->setIcon(iconOf(libraryIcons::copy, Qt::white, 16));
  // Reads the shelf at the time of the click, so the copied text and the number in the note
  // describe the same tray.
  connect(copyAll, &QPushButton::clicked, this, [this] {
    const LibraryShelf& shelf = LibraryShelf::instance();
    copy(shelf.trayText(), QStringLiteral("تم نسخ ") + QString::number(shelf.tray().size()) + QStringLiteral(" استشهاد"));
  });
  head->addWidget(copyAll, 0, Qt::AlignTop);
  QPushButton* empty = kitButton(QStringLiteral("تفريغ"), QStringLiteral("text"));
  empty->setObjectName(QStringLiteral("library-empty-shelf"));
  connect(empty, &QPushButton::clicked, this, [] { LibraryShelf::instance().clearTray(); });
  head->addWidget(empty, 0, Qt::AlignTop);
  column->addLayout(head);

  auto* chips = new QWidget;
  auto* flow = new FlowLayout(8, 8, chips);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const LibraryEntry& entry : tray) {
    const QString key = kindName(entry.kind) + QLatin1Char('-') + QString::number(entry.id);
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("shelf-") + key);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(4);
    auto* openChip = new QToolButton;
    openChip->setObjectName(QStringLiteral("shelf-open-") + key);
    openChip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    openChip->setAutoRaise(true);
    openChip->setIcon(iconOf(libraryIcon(entry.kind), libraryAccent(entry.kind), 16));
    // An entry without a citation is shown by its title. The chip cuts the text to 280 pixels and
    // the tooltip has it in full.
    const QString text = entry.citation().value_or(entry.title);
    openChip->setText(elidedLine(QFontMetrics(textFont(13)), text, 280));
    openChip->setToolTip(plainToolTip(text));
    // The entry is captured by value: the chip outlives this loop, and the tray may have changed
    // by the time it is clicked.
    connect(openChip, &QToolButton::clicked, this, [this, entry] { open(entry); });
    row->addWidget(openChip);
    QToolButton* remove = iconButton(icons::close, rgba(tokensFor(this).smallText), QStringLiteral("إزالة من الرف"), 14);
    remove->setObjectName(QStringLiteral("shelf-remove-") + key);
    connect(remove, &QToolButton::clicked, this, [entry] { LibraryShelf::instance().toggle(entry); });
    row->addWidget(remove);
    flow->addWidget(chip);
  }
  column->addWidget(chips);
  return panel;
}

// Gives the title and subtitle for the present mode. Law cards are tested first, as in
// rebuildBottom(), so they win when both flags are set. Results are titled by the law, else the
// section, else as plain search results. updateBottom() uses only the subtitle, where the number
// of results is.
std::pair<QString, QString> LibraryPage::headingTexts() const {
  if (lists_.lawCardsMode) return {QStringLiteral("القوانين"), QStringLiteral("اختر القانون لعرض مواعيده")};
  if (lists_.resultsMode)
    return {choices_.law ? *choices_.law : choices_.section ? label(*choices_.section) : QStringLiteral("نتائج البحث"),
            QString::number(lists_.results.size()) + QStringLiteral(" نتيجة ضمن المحتوى المحمّل")};
  return {QStringLiteral("أقسام المكتبة القانونية"), QStringLiteral("تصفح المحتوى القانوني بحسب القسم")};
}

QWidget* LibraryPage::headingRow() {
  const auto [title, subtitle] = headingTexts();
  auto* views = new QWidget;
  auto* row = new QHBoxLayout(views);
  row->setContentsMargins(0, 0, 0, 0);
  const QColor primary = rgba(tokensFor(this).primary), muted = rgba(tokensFor(this).smallText);
  QToolButton* grid = iconButton(libraryIcons::gridView, cardsView_ ? primary : muted, QStringLiteral("عرض بطاقات"));
  grid->setObjectName(QStringLiteral("grid-view"));
  grid->setCheckable(true);
  grid->setChecked(cardsView_);
  connect(grid, &QToolButton::clicked, this, [this] {
    cardsView_ = true;
    redraw();
  });
  QToolButton* list = iconButton(libraryIcons::listView, cardsView_ ? muted : primary, QStringLiteral("عرض قائمة"));
  list->setObjectName(QStringLiteral("list-view"));
  list->setCheckable(true);
  list->setChecked(!cardsView_);
  connect(list, &QToolButton::clicked, this, [this] {
    cardsView_ = false;
    redraw();
  });
  row->addWidget(grid);
  row->addWidget(list);
  auto* heading = new SectionHeading(title, subtitle, views);
  heading->setObjectName(QStringLiteral("library-heading"));
  // Looked up by object name so that updateBottom() can change the count without a new heading. If
  // no child had that name, the pointer would be null and the update skipped.
  headingSubtitle_ = heading->findChild<QLabel*>(QStringLiteral("sectionHeadingSubtitle"));
  return heading;
}

// The home view: recently read entries, if there are any, above one tile per section. Needs a
// corpus.
QWidget* LibraryPage::homeContent() {
  auto* home = new QWidget;
  auto* column = new QVBoxLayout(home);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const QList<LibraryEntry>& recent = LibraryShelf::instance().recent();
  if (!recent.isEmpty()) {
    auto* head = new QHBoxLayout;
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(icons::history, libraryGold, 20));
    head->addWidget(icon);
    head->addWidget(styledLabel(QStringLiteral("آخر ما قرأت"), 15, 800), 1);
    column->addLayout(head);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(8, 8, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const LibraryEntry& entry : recent) {
      auto* chip = new QToolButton;
      chip->setObjectName(QStringLiteral("recent-") + kindName(entry.kind) + QLatin1Char('-') + QString::number(entry.id));
      chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      chip->setIcon(iconOf(libraryIcon(entry.kind), libraryAccent(entry.kind), 16));
      chip->setText(elidedLine(QFontMetrics(textFont(13)), entry.title, 260));
      chip->setToolTip(plainToolTip(entry.title));
      // Captures a copy of the entry because opening it records it on the shelf, which may alter
      // the list this loop runs over.
      connect(chip, &QToolButton::clicked, this, [this, entry] { open(entry); });
      flow->addWidget(chip);
    }
    column->addWidget(chips);
  }

  const int width = availableWidth();
  // Large tiles need both the cards view and a width of 630. Otherwise each section is a flat row,
  // even on a wide page in list view.
  const bool wide = cardsView_ && width >= 630;
  const DesignTokens& theme = tokensFor(this);
  std::vector<QWidget*> tiles;
  for (LibraryKind kind : libraryKinds) {
    const QColor accent = libraryAccent(kind);
    const LibrarySection* section = corpus_->snapshot().section(kind);
    // A missing section counts as unavailable too, so the tags below dereference section only when
    // it exists. They show the number of loaded entries, while the tiles in counters() show the
    // section's own count().
    const bool unavailable = !section || section->error;
    QPushButton* tile = tapTile(QStringLiteral("category-") + kindName(kind), accent, rgba(theme.surface),
                                [this, kind] { select(kind); });
    if (wide) {
      auto* inner = new QVBoxLayout(tile);
      inner->setContentsMargins(20, 18, 20, 18);
      inner->setSpacing(8);
      auto* head = new QHBoxLayout;
      auto* icon = plainTextLabel();
      icon->setPixmap(iconPixmap(libraryIcon(kind), accent, 34));
      head->addWidget(icon);
      head->addStretch(1);
      auto* tag = new Tag(unavailable ? QStringLiteral("غير متاح")
                                      : QString::number(section->entries.size()) + QStringLiteral(" عنصر"),
                          accent);
      tag->setObjectName(QStringLiteral("category-count"));
      head->addWidget(tag);
      inner->addLayout(head);
      inner->addWidget(styledLabel(label(kind), 19, 800, rgba(theme.onSurface)));
      inner->addWidget(plainLabel(sectionDescription(kind), QStringLiteral("smallBody")));
      inner->addWidget(styledLabel(QStringLiteral("استعرض القسم  ←"), 13, 700, accent));
    } else {
      auto* inner = new QHBoxLayout(tile);
      inner->setContentsMargins(16, 12, 16, 12);
      inner->setSpacing(12);
      auto* icon = plainTextLabel();
      icon->setPixmap(iconPixmap(libraryIcon(kind), accent, 26));
      inner->addWidget(icon);
      auto* texts = new QVBoxLayout;
      texts->addWidget(styledLabel(label(kind), 15, 800, rgba(theme.onSurface)));
      texts->addWidget(plainLabel(sectionDescription(kind), QStringLiteral("smallBody")));
      inner->addLayout(texts, 1);
      auto* tag = new Tag(unavailable ? QStringLiteral("—") : QString::number(section->entries.size()), accent);
      tag->setObjectName(QStringLiteral("category-count"));
      inner->addWidget(tag);
      auto* arrow = plainTextLabel();
      arrow->setPixmap(iconPixmap(icons::chevronLeft, accent, 18));
      inner->addWidget(arrow);
    }
    letClicksThrough(tile);
    tiles.push_back(tile);
  }
  // At a width of 1100 the cards view puts three tiles in a row, at 700 two, and the flat rows
  // always take the full width.
  column->addWidget(gridOf(tiles, wide ? (width >= 1080 ? 3 : 2) : 1, wide ? 18 : 10));
  return home;
}

// One card for each law among the entries in lists_.base, with the number of its deadlines. The
// column limits are repeated in bottomShape(), which triggers the rebuild when a resize crosses
// one: 899 gives two columns, 900 gives three.
QWidget* LibraryPage::lawCards() {
  const int width = availableWidth();
  const int perRow = width < 560 ? 1 : width < 900 ? 2 : width < 1250 ? 3 : 4;
  const QColor accent = libraryAccent(LibraryKind::deadlines);
  const DesignTokens& theme = tokensFor(this);
  std::vector<QWidget*> cards;
  for (const LawGroup& group : lawGroups(lists_.base)) {
    // The name is copied into the handler because the groups are a temporary that ends with the
    // loop. Choosing a law clears the year and the facets, which were picked from a different set
    // of entries.
    QPushButton* card = tapTile(QStringLiteral("law-") + group.name, accent, rgba(theme.surface), [this, name = group.name] {
      choices_.law = name;
      choices_.year.reset();
      choices_.selections.clear();
      redraw();
    });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto* spine = plainTextLabel();
    spine->setFixedSize(34, 46);
    spine->setAlignment(Qt::AlignCenter);
    spine->setPixmap(iconPixmap(icons::balance, Qt::white, 18));
    spine->setStyleSheet(QStringLiteral("background: %1; border-right: 4px solid %2; border-radius: 4px;")
                             .arg(accent.name(), cssColor(withOpacity(Qt::white, 0.6))));
    row->addWidget(spine);
    auto* texts = new QVBoxLayout;
    QLabel* name = styledLabel(group.name, 15, 800, rgba(theme.onSurface));
    // At most two lines of the title font plus 4 pixels, so that a long name doesn't make its card
    // much taller.
    name->setMaximumHeight(QFontMetrics(textFont(15, 800)).lineSpacing() * 2 + 4);
    texts->addWidget(name);
    const QString reference = lawReference(group);
    if (!reference.isEmpty()) texts->addWidget(plainLabel(reference, QStringLiteral("smallBody")));
    row->addLayout(texts, 1);
    auto* count = new QVBoxLayout;
    QLabel* number = styledLabel(QString::number(group.entries.size()), 24, 800, accent);
    number->setAlignment(Qt::AlignCenter);
    count->addWidget(number);
    QLabel* word = plainLabel(QStringLiteral("ميعاد"), QStringLiteral("smallBody"));
    word->setAlignment(Qt::AlignCenter);
    count->addWidget(word);
    row->addLayout(count);
    letClicksThrough(card);
    cards.push_back(card);
  }
  return gridOf(cards, perRow, 16);
}

// The controls above the results. It is built anew whenever the law, section, year, sort order or
// selections change, since all of these are in the bottom's shape.
QWidget* LibraryPage::toolbar() {
  auto* bar = new QWidget;
  auto* flow = new FlowLayout(12, 12, bar);
  flow->setContentsMargins(0, 0, 0, 0);
  // Leads one level up: from a law to the list of laws, from a section to the home view. A search
  // across the whole library has no level above it and gets no button.
  if (choices_.law) {
    QPushButton* back = kitButton(QStringLiteral("كل القوانين"), QStringLiteral("outlined"));
    back->setObjectName(QStringLiteral("all-laws"));
    back->setIcon(iconOf(icons::arrowForward, rgba(tokensFor(this).primary), 16));
    connect(back, &QPushButton::clicked, this, [this] {
      choices_.law.reset();
      choices_.year.reset();
      choices_.selections.clear();
      redraw();
    });
    flow->addWidget(back);
  } else if (choices_.section) {
    QPushButton* back = kitButton(QStringLiteral("كل الأقسام"), QStringLiteral("outlined"));
    back->setObjectName(QStringLiteral("library-all-sections"));
    connect(back, &QPushButton::clicked, this, [this] { select(std::nullopt); });
    flow->addWidget(back);
  }
  auto* years = new QComboBox;
  years->setObjectName(QStringLiteral("library-year"));
  yearCombo_ = years;
  // The entry for all years carries no item data, which is how the handler below tells it from a
  // real year.
  years->addItem(yearMenuLabel(lists_.matched));
  for (const QString& year : lists_.years) years->addItem(year, year);
  // findData() gives -1 when the chosen year is not among those offered; the menu then shows the
  // entry for all years.
  years->setCurrentIndex(choices_.year ? qMax(0, years->findData(*choices_.year)) : 0);
  // activated is sent only when the user picks an item, so setting the index above or the text in
  // updateBottom() doesn't start another redraw.
  connect(years, &QComboBox::activated, this, [this, years](int index) {
    const QVariant year = years->itemData(index);
    if (year.isValid())
      choices_.year = year.toString();
    else
      choices_.year.reset();
    redraw();
  });
  flow->addWidget(years);
  // The label names the order now in use, not the one a click would bring.
  QPushButton* sort = kitButton(choices_.newestFirst ? QStringLiteral("الأحدث إضافة أولًا") : QStringLiteral("الأقدم إضافة أولًا"),
                                QStringLiteral("text"));
  sort->setObjectName(QStringLiteral("library-sort"));
  sort->setIcon(iconOf(libraryIcons::sort, rgba(tokensFor(this).primary), 16));
  connect(sort, &QPushButton::clicked, this, [this] {
    choices_.newestFirst = !choices_.newestFirst;
    redraw();
  });
  flow->addWidget(sort);
  // Offered only when there is something to clear. It drops the year and the facet selections but
  // keeps the search text, section and law.
  if (choices_.year || !choices_.selections.isEmpty()) {
    QPushButton* clear = kitButton(QStringLiteral("مسح التصفية"), QStringLiteral("text"));
    clear->setObjectName(QStringLiteral("library-clear-filters"));
    clear->setIcon(iconOf(libraryIcons::filterOff, rgba(tokensFor(this).primary), 16));
    connect(clear, &QPushButton::clicked, this, [this] {
      choices_.year.reset();
      choices_.selections.clear();
      redraw();
    });
    flow->addWidget(clear);
  }
  return bar;
}

// Builds the panel, records it in facetPanel_ and appends an entry to facetChips_ for each facet.
// The caller must have emptied facetChips_ first, or updateBottom() would compare against chips of
// an old panel.
QWidget* LibraryPage::facetPanel() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("library-facets"));
  // Beside the results on a wide page.
  if (availableWidth() >= 1000) panel->setFixedWidth(270);
  facetPanel_ = panel;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(libraryIcons::tune, libraryGold, 20));
  head->addWidget(icon);
  head->addWidget(styledLabel(QStringLiteral("تصفية دقيقة"), 15, 800), 1);
  column->addLayout(head);
  column->addWidget(plainLabel(QStringLiteral("من بيانات الأحكام والتشريعات المحمّلة."), QStringLiteral("smallBody")));
  // Runs parallel to libraryFacets(): a facet added or moved there needs its icon at the same
  // place here.
  static const MaterialIcon facetIcons[] = {icons::gavel, libraryIcons::accountTree, icons::groups,
                                            libraryIcons::topic, libraryIcons::category, icons::menuBook};
  for (const FacetOffer& offer : lists_.facets) {
    // The position of the facet in the full list, not among the offers, which may leave some out.
    // This works only because offer.facet points into the list that libraryFacets() returns.
    const size_t at = size_t(offer.facet - libraryFacets().data());
    auto* title = new QHBoxLayout;
    auto* glyph = plainTextLabel();
    glyph->setPixmap(iconPixmap(facetIcons[at], libraryGold, 16));
    title->addWidget(glyph);
    title->addWidget(styledLabel(offer.facet->label, 13, 700), 1);
    column->addLayout(title);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(6, 6, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    // Added without chips, then filled by syncFacetChips(), so that building the panel and
    // updating it later share one path.
    facetChips_.push_back({offer.facet->key, flow, {}});
    syncFacetChips(facetChips_.back(), offer);
    column->addWidget(chips);
  }
  return panel;
}

// A facet holds one value at most: a click on the selected chip removes the selection, and a click
// on another replaces it. contains() is asked as well because value() returns a default string for
// a missing key, which could equal an empty value.
BoardChip* LibraryPage::facetChip(const QString& key, const QString& value) {
  auto* chip = new BoardChip(value, Metrics{});
  chip->setObjectName(QStringLiteral("facet-") + key + QLatin1Char('-') + value);
  chip->setCheckable(true);
  connect(chip, &BoardChip::clicked, this, [this, key, value] {
    if (choices_.selections.value(key) == value && choices_.selections.contains(key))
      choices_.selections.remove(key);
    else
      choices_.selections.insert(key, value);
    redraw();
  });
  return chip;
}

// The offer's values in its order, each with its count; a value's chip is kept while it is offered.
void LibraryPage::syncFacetChips(FacetChips& held, const FacetOffer& offer) {
  while (QLayoutItem* item = held.flow->takeAt(0)) delete item;
  // take() moves a chip that is still offered out of held.chips, so what remains there afterwards
  // is no longer offered. With chips A and B and an offer of B and C, B is reused, C is created
  // and A is left over. Emptying the layout first deleted only its items, not the chips, and lets
  // them be added again in the new order.
  QHash<QString, BoardChip*> offered;
  for (const auto& [value, count] : offer.counts) {
    BoardChip* chip = held.chips.take(value);
    if (!chip) chip = facetChip(held.key, value);
    chip->setText(value + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
    chip->setChecked(choices_.selections.value(held.key) == value && choices_.selections.contains(held.key));
    held.flow->addWidget(chip);
    offered.insert(value, chip);
  }
  // The press that led here may belong to a chip that goes: it is deleted once the press is over.
  for (BoardChip* gone : std::as_const(held.chips)) {
    // Hidden and detached at once, so that it disappears from the panel before its delayed
    // deletion.
    gone->hide();
    gone->setParent(nullptr);
    gone->deleteLater();
  }
  held.chips = std::move(offered);
  held.flow->invalidate();
}

// The width left for the cards. Beside a facet panel it loses the panel's 270 and the gap of 18
// from resultsContent(), so 1200 gives 912. Below 1000 the panel stands above the results, which
// then have the full width.
int LibraryPage::resultsGridWidth() const {
  const int width = availableWidth();
  return !lists_.facets.empty() && width >= 1000 ? width - 270 - 18 : width;
}

// Hands the current results to the model and sizes the view for them; used for a new bottom and
// for an update in place.
void LibraryPage::showResults() {
  const int gridWidth = resultsGridWidth();
  // The columns follow the width next to the facets, not the page: a content width of 1200 leaves
  // 912 and gives two, and 1300 leaves 1012 and gives three. The list view always has one.
  perRow_ = cardsView_ && gridWidth >= 600 ? (gridWidth >= 1000 ? 3 : 2) : 1;
  resultsModel_->setResults(lists_.results, perRow_, cardsView_, choices_.scope, lists_.query);
  const int rowHeight = EntryCardDelegate::cardHeight(cardsView_, Metrics{}) + EntryCardDelegate::gap(Metrics{});
  // Each model row holds up to perRow_ cards, so 7 results at 3 per row need three rows. The fixed
  // height shows them all, and the page's scroll area does the scrolling.
  resultsView_->setFixedHeight(resultsModel_->rowCount() * rowHeight);
}

// Arranges facets, toolbar and results: side by side from a width of 1000, stacked below that. The
// toolbar is there even without results, so that filters can be changed or cleared.
QWidget* LibraryPage::resultsContent() {
  const int width = availableWidth();
  const bool beside = width >= 1000;
  const bool withFacets = !lists_.facets.empty();
  auto* content = new QWidget;
  QBoxLayout* outer = beside ? static_cast<QBoxLayout*>(new QHBoxLayout(content)) : new QVBoxLayout(content);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(beside ? 18 : 14);
  // Beside the results the panel is held at the top rather than stretched to their height.
  // Stacked, it has no alignment and so fills the width.
  if (withFacets) outer->addWidget(facetPanel(), 0, beside ? Qt::AlignTop : Qt::Alignment());
  auto* main = new QWidget;
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  column->addWidget(toolbar());
  const LibrarySection* section = choices_.section ? corpus_->snapshot().section(*choices_.section) : nullptr;
  // Refusal is tested before the general error, which offers a retry. Both apply only to a chosen
  // section; a search across all sections shows what was found in those that loaded.
  if (choices_.section && section && section->refused) {
    column->addWidget(sectionRefusedPanel());
  } else if (choices_.section && section && section->error) {
    auto* panel = new StatePanel(QStringLiteral("تعذّر تحميل هذا القسم"), QStringLiteral("العدد غير متاح حتى يكتمل التحميل."),
                                 [this] { load(); }, libraryIcons::searchOff);
    panel->setObjectName(QStringLiteral("library-section-failed"));
    column->addWidget(panel);
  } else if (!lists_.results.empty()) {
    // Fills and sizes the view before it joins the layout. The show() is needed because
    // rebuildBottom() hid the view explicitly, and a widget hidden that way stays hidden when its
    // parent appears.
    showResults();
    column->addWidget(resultsView_);
    resultsView_->show();
  } else {
    auto* panel = new StatePanel(QStringLiteral("لا توجد نتائج مطابقة"), QStringLiteral("جرّب كلمات أخرى أو غيّر التصفية."),
                                 {}, libraryIcons::searchOff);
    panel->setObjectName(QStringLiteral("library-no-results"));
    column->addWidget(panel);
  }
  // The stretch gives the results whatever width the facet panel leaves.
  outer->addWidget(main, 1);
  return content;
}

}  // namespace desktop_workspace
