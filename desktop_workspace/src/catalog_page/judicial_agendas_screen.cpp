/*
 * Filters the loaded agendas by the search text and shows them as cards or a grid, with one model,
 * view and delegate serving both layouts. Rows arrive through takeRows(), and refresh() turns them
 * into shown_, the numbers of the rows that pass the search; a tap goes back through shown_ to its
 * row and on to the host's link opener. Search text and layout choice live in the state object,
 * which may be null. After a successful addition the host is asked to reload, and rows_ is not
 * edited here.
 */
#include "desktop_workspace/src/catalog_page/judicial_agendas_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/add_agenda_dialog.h"
#include "desktop_workspace/src/catalog_page/agenda_views.h"
#include "desktop_workspace/src/catalog_page/flow_grid_view.h"
#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_parts.h"
#include "desktop_workspace/src/catalog_page/judicial_rules.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

constexpr std::chrono::seconds kAddedNoteDuration{4};

// A part of the layout switch: filled while chosen, outlined otherwise, with no check mark.
QPushButton* switchPart(const QString& text, const QString& name) {
  auto* part = new QPushButton(text);
  part->setObjectName(name);
  part->setCheckable(true);
  part->setCursor(Qt::PointingHandCursor);
  return part;
}

// Sets the checked state explicitly because a click toggles a checkable button: clicking the part
// already chosen would otherwise leave it unchecked. setChecked() does not emit clicked(), so this
// cannot set off the layout handlers again.
void showChosen(QPushButton* part, bool chosen) {
  part->setChecked(chosen);
  // An invalid QVariant removes the dynamic property altogether, so a chosen part has no variant.
  part->setProperty("variant", chosen ? QVariant() : QVariant(QStringLiteral("outlined")));
  // Style sheet rules that select on a property are not evaluated again when it changes;
  // unpolishing and polishing applies the new variant at once.
  part->style()->unpolish(part);
  part->style()->polish(part);
}

}  // namespace

JudicialAgendasScreen::JudicialAgendasScreen(JudicialScreenState* state, JudicialScreenHost host,
                                             const Metrics& metrics, QWidget* parent)
    : JudicialScreen(state, std::move(host), metrics,
                     {360, QStringLiteral("agenda-loading"), QStringLiteral("تعذّر تحميل الأجندات"),
                      QStringLiteral("agenda-failed")},
                     parent) {
  setObjectName(QStringLiteral("judicial-agendas"));
  const Metrics& m = metrics_;
  contentPage_ = new QWidget;
  auto* column = new QVBoxLayout(contentPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(14));
  auto* heading = new QVBoxLayout;
  heading->setSpacing(m.px(4));
  heading->addWidget(judicial_parts::label(QStringLiteral("الأجندات وقرارات المحاكم"),
                                           "mediumTitle", QStringLiteral("agenda-title")));
  heading->addWidget(judicial_parts::label(QStringLiteral("بطاقات منظمة؛ الرابط لا يظهر كنص داخل الواجهة"), "smallBody",
                                           QStringLiteral("agenda-subtitle")));
  column->addLayout(heading);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(m.px(12));
  // Starts with the saved search, so a new screen over the same state opens with the same filter.
  // Without a state the typed text is not kept, and refresh() matches against an empty text.
  search_ = new ListSearchField(state_ ? state_->searchText : QString(), QStringLiteral("ابحث بالاسم أو النوع..."),
                                [this] {
                                  if (state_) state_->searchText = search_->text();
                                  refresh();
                                },
                                false, m);
  search_->setObjectName(QStringLiteral("agenda-search"));
  bar->addWidget(search_, 1);
  auto* layoutSwitch = new QWidget;
  layoutSwitch->setObjectName(QStringLiteral("agenda-view"));
  auto* switchRow = new QHBoxLayout(layoutSwitch);
  switchRow->setContentsMargins(0, 0, 0, 0);
  switchRow->setSpacing(m.px(4));
  cardsButton_ = switchPart(QStringLiteral("كروت"), QStringLiteral("agenda-view-cards"));
  gridButton_ = switchPart(QStringLiteral("شبكة"), QStringLiteral("agenda-view-grid"));
  switchRow->addWidget(cardsButton_);
  switchRow->addWidget(gridButton_);
  // The handlers record the choice and leave the buttons to applyLayout(), which sets both from
  // the state, so one is chosen and the other is not. Without a state the cards layout stays.
  connect(cardsButton_, &QPushButton::clicked, this, [this] {
    if (state_) state_->agendaGrid = false;
    applyLayout();
  });
  connect(gridButton_, &QPushButton::clicked, this, [this] {
    if (state_) state_->agendaGrid = true;
    applyLayout();
  });
  bar->addWidget(layoutSwitch);
  auto* add = new QPushButton(QStringLiteral("إضافة أجندة"));
  add->setObjectName(QStringLiteral("agenda-add"));
  add->setCursor(Qt::PointingHandCursor);
  add->setIcon(iconOf(judicial_icons::noteAdd, rgba(tokens::white), m.px(18)));
  connect(add, &QPushButton::clicked, this, &JudicialAgendasScreen::addAgenda);
  bar->addWidget(add);
  column->addLayout(bar);

  itemsStack_ = new QStackedWidget;
  model_ = new AgendaListModel(this);
  items_ = new FlowGridView;
  items_->setObjectName(QStringLiteral("agenda-items"));
  delegate_ = new AgendaItemDelegate(m, items_);
  items_->setItemDelegate(delegate_);
  items_->setModel(model_);
  connect(items_, &FlowGridView::itemTapped, this, &JudicialAgendasScreen::openAgenda);
  itemsStack_->addWidget(items_);
  none_ = new StatePanel(QStringLiteral("لا توجد أجندات أو قرارات"),
                         QStringLiteral("ستظهر البطاقات هنا عند توافرها من المصدر، أو جرّب تعديل البحث."), {},
                         judicial_icons::searchOff, m);
  none_->setObjectName(QStringLiteral("agenda-empty"));
  itemsStack_->addWidget(none_);
  column->addWidget(itemsStack_);
  pages_->addWidget(contentPage_);

  // The widgets have to exist by now: applyLayout() touches both buttons, the delegate and the
  // view, and refresh() fills the model and switches the stacks.
  applyLayout();
  watchRows();
  refresh();
}

AddAgendaDialog* JudicialAgendasScreen::addDialog() const { return dialog_.data(); }

// Stores the rows without redrawing. shown_ still holds numbers into the previous rows until
// refresh() computes it again, so a refresh must follow before positions are used.
void JudicialAgendasScreen::takeRows(RowList rows) { rows_ = std::move(rows); }

// Brings the page, the model and view_ in line with the rows and the search. While the base class
// reports loading or failure it stops early, before rows_ is dereferenced.
void JudicialAgendasScreen::refresh() {
  if (const std::optional<Waiting> waiting = showWaiting()) {
    view_ = *waiting == Waiting::loading ? View::loading : View::failed;
    return;
  }
  pages_->setCurrentWidget(contentPage_);
  // Row numbers, not copies: if rows 2 and 5 match, shown_ is {2, 5} and the item at position 1 is
  // row 5. The model gets rows_ and shown_ in one call so that both describe the same load.
  shown_ = matchingAgendas(*rows_, state_ ? state_->searchText : QString());
  model_->setAgendas(rows_, shown_);
  view_ = shown_.isEmpty() ? View::none : View::list;
  itemsStack_->setCurrentWidget(shown_.isEmpty() ? none_ : static_cast<QWidget*>(items_));
}

// Applies the saved layout to the buttons, the delegate and the view together. A delegate in grid
// mode belongs with gridColumns and one in card mode with agendaCardColumns, so change the two as
// a pair.
void JudicialAgendasScreen::applyLayout() {
  const bool grid = state_ && state_->agendaGrid;
  showChosen(cardsButton_, !grid);
  showChosen(gridButton_, grid);
  delegate_->setGrid(grid);
  if (grid)
    items_->setGeometryRule(gridColumns, 12, 112, metrics_);
  else
    items_->setGeometryRule(agendaCardColumns, 16, 188, metrics_);
}

// `position` counts the items on display, not the rows, and is checked against shown_ before it is
// mapped to a row. An agenda without an address gets a notice, so the tap still has a visible
// answer.
void JudicialAgendasScreen::openAgenda(int position) {
  if (position < 0 || position >= shown_.size()) return;
  const std::optional<QString> address = agendaAddress((*rows_)[shown_[position]]);
  if (!address) {
    showLinkNotice();
    return;
  }
  // The opener itself refuses anything but an https address with a host and no user information.
  if (host_.openLink) host_.openLink(*address);
}

void JudicialAgendasScreen::showLinkNotice() {
  const Metrics& m = metrics_;
  auto* notice = new QDialog(this);
  notice->setObjectName(QStringLiteral("agenda-link-notice"));
  // open() returns at once instead of waiting for an answer, so the dialog must outlive this
  // method; it lives on the heap and deletes itself when closed.
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowTitle(QStringLiteral("فتح الأجندة أو القرار"));
  notice->setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(notice);
  column->setContentsMargins(m.px(24), m.px(20), m.px(24), m.px(18));
  column->setSpacing(m.px(14));
  column->addWidget(judicial_parts::label(QStringLiteral("فتح الأجندة أو القرار"),
                                          "mediumTitle", QStringLiteral("agenda-notice-title")));
  column->addWidget(judicial_parts::label(QStringLiteral("لا يوجد رابط متاح لهذا العنصر."),
                                          "body", QStringLiteral("agenda-notice-text")));
  auto* close = new QPushButton(QStringLiteral("إغلاق"));
  close->setObjectName(QStringLiteral("agenda-notice-close"));
  close->setProperty("variant", QStringLiteral("text"));
  connect(close, &QPushButton::clicked, notice, &QDialog::accept);
  column->addWidget(close, 0, Qt::AlignLeading);
  notice->open();
}

// Allows one add dialog at a time. dialog_ is a QPointer, so it turns null when the dialog is
// destroyed and the button works again.
void JudicialAgendasScreen::addAgenda() {
  if (dialog_) return;
  // The answer may come after this screen is gone. The callback therefore holds a guarded pointer
  // and tests it before touching the screen.
  QPointer<JudicialAgendasScreen> screen(this);
  dialog_ = new AddAgendaDialog(
      host_.addAgenda,
      [screen](std::optional<bool> answer) {
        // Both an empty answer and false differ from true, so either one ends here with no note
        // and no reload.
        if (!screen || answer != true) return;
        showTransientNote(screen, QStringLiteral("تمت إضافة الأجندة"), kAddedNoteDuration);
        if (screen->host_.reload) screen->host_.reload();
      },
      metrics_, this);
  dialog_->open();
}

}  // namespace desktop_workspace
