/*
 * Shows an office screen's records as a searchable, filtered list next to the chosen record's
 * details. The host's configuration and rows go into model_; the board's controls change the model
 * and then call refresh(), which carries the model's view to the header, filter panel, list and
 * detail side. buildScreen makes the widgets for one screen and runs again when the host switches
 * screens, while the three pages and the detail panel live as long as the board. Rows arrive
 * through rowsWatch_, and the model is opened on the frame's memory at the first show.
 */
#include "desktop_workspace/src/office_pages/office_records_design.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <nlohmann/json.hpp>
#include <utility>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/board_icons.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_header.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"

namespace desktop_workspace {
namespace {

constexpr QRgb kNoticeLight = 0xFFF5EFE4;
constexpr QRgb kNoticeDark = 0xFF25354A;

QString boardStr(const char16_t* text) { return QString::fromUtf16(text); }

QLabel* styledLabel(const QString& text, const char* style, const QString& key = {}) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  if (!key.isEmpty()) label->setObjectName(key);
  label->setWordWrap(true);
  return label;
}

// The sessions limited to one case: a gold bar with the case's name and a way back to all.
class CaseScopeFrame : public QWidget {
 public:
  CaseScopeFrame(const Metrics& metrics, QWidget* parent = nullptr) : QWidget(parent), metrics_(metrics) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = metrics_.px(12);
    // The fill is gold at 10 % opacity, so the surface beneath shows through; the border is full
    // gold.
    painter.setBrush(withOpacity(tokens::gold, 0.10));
    painter.setPen(QPen(rgba(tokens::gold), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  }

 private:
  Metrics metrics_;
};

}  // namespace

// One chip row of a filter panel, updated in place while its chips stay the same.
struct OfficeRecordsDesign::ChipRowView {
  // The prefix and the entries record what the row was last built from; syncFilterPanel compares
  // them with the view to decide whether the widgets can stay.
  QString prefix;
  QWidget* row = nullptr;
  FlowLayout* flow = nullptr;
  // Runs in step with entries: chips[i] shows entries[i].
  QList<BoardChip*> chips;
  QList<ChipEntry> entries;
};

// config_ has to be initialised before model_, because the model's settings are read from it once
// the argument has been moved in.
OfficeRecordsDesign::OfficeRecordsDesign(OfficeRecordsConfig config, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), metrics_(metrics), model_(settingsFor(config_), {}) {
  setObjectName(QStringLiteral("office-records-") + config_.spec.id.toString());
  // The record list scrolls inside the board, so the board takes all the height a frame offers.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget;
  outer->addWidget(pages_);

  // While the rows are on their way: a progress indicator in a box 500 high.
  loadingPage_ = waitingBox(500, metrics_);
  loadingPage_->setObjectName(QStringLiteral("office-records-loading"));
  // A stacked page fills the whole area, so the holder's stretch takes the spare height and leaves
  // the waiting box at the top.
  auto* loadingHolder = new QWidget;
  auto* loadingHolderLayout = new QVBoxLayout(loadingHolder);
  loadingHolderLayout->setContentsMargins(0, 0, 0, 0);
  loadingHolderLayout->addWidget(loadingPage_);
  loadingHolderLayout->addStretch();
  // refresh() picks the page by number, so the order of adding matters: 0 is loading, 1 is failed,
  // 2 is the content.
  pages_->addWidget(loadingHolder);

  failedPage_ = new StatePanel(QStringLiteral("تعذّر تحميل البيانات"),
                               QStringLiteral("لم يصل محتوى صالح للعرض. جرّب التحديث مرة أخرى."), {},
                               board_icons::searchOff, metrics_);
  failedPage_->setObjectName(QStringLiteral("office-records-failed"));
  pages_->addWidget(failedPage_);

  // Made once, ahead of buildScreen, which puts this same panel into each screen it builds.
  detail_ = new RecordDetailPanel(this, metrics_);

  contentPage_ = new QScrollArea;
  contentPage_->setWidgetResizable(true);
  contentPage_->setFrameShape(QFrame::NoFrame);
  contentPage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages_->addWidget(contentPage_);

  // The widgets come first, since refresh() writes into the header, the scope bar and the list
  // made here.
  buildScreen();
  watchRows();
  refresh();
}

// Defined here because ChipRowView is complete in this file, and destroying the unique pointers in
// chipRows_ needs the complete type.
OfficeRecordsDesign::~OfficeRecordsDesign() = default;

OfficeRecordsModel::Settings OfficeRecordsDesign::settingsFor(const OfficeRecordsConfig& config) const {
  OfficeRecordsModel::Settings settings;
  settings.spec = config.spec;
  settings.initialFilter = config.initialFilter;
  settings.selectedMatcher = config.selectedMatcher;
  settings.selectedMatcherGeneration = config.selectedMatcherGeneration;
  settings.hostOffersAppeal = config.actions && bool(config.actions->appeal);
  // A deep link's "@account" opens the tab so named among the record's tabs.
  const BoardScreen screen = boardScreenOf(config.spec.id);
  const QList<RecordTab> extraTabs = config.actions ? config.actions->extraTabs : QList<RecordTab>();
  // Captures copies of the screen and the tabs, not the configuration, so the function stays valid
  // after config_ is replaced.
  settings.tabTitles = [screen, extraTabs](const Json& row) { return tabTitles(tabsFor(screen, row, extraTabs)); };
  return settings;
}

void OfficeRecordsDesign::setClock(OfficeRecordsModel::Clock now) {
  model_.setClock(std::move(now));
  // Redraws at once, so whatever the view derives from the time follows the new clock.
  refresh();
}

// --- The host's configuration and rows -------------------------------------------------------------

void OfficeRecordsDesign::update(OfficeRecordsConfig config) {
  // The three comparisons need the old and the new configuration side by side, so they stand
  // before the move into config_.
  const bool rowsReplaced = config.rowsGeneration != config_.rowsGeneration;
  const bool detailsReplaced = config.detailsGeneration != config_.detailsGeneration;
  const bool otherScreen = config.spec.id != config_.spec.id;
  config_ = std::move(config);
  detail_->configurationChanged();
  model_.update(settingsFor(config_), rowsReplaced, detailsReplaced);
  if (otherScreen) {
    setObjectName(QStringLiteral("office-records-") + config_.spec.id.toString());
    buildScreen();
  } else {
    // On the same screen the widgets stay, and with them the scroll position and the text being
    // typed; the header's buttons are remade because the permissions and callbacks behind them may
    // have changed.
    buildHeaderActions();
  }
  // A new future is followed only when its generation differs from the last one, so a host that
  // replaces the future must raise the number too.
  if (rowsReplaced) watchRows();
  refresh();
}

void OfficeRecordsDesign::updateRows(QFuture<RowList> rows, quint64 generation, std::shared_ptr<PreparedRows> prepared) {
  // The generation identifies the rows: handing over number 7 again while 7 is in place does
  // nothing, and the future passed with it is dropped.
  if (generation == config_.rowsGeneration) return;
  config_.rows = std::move(rows);
  config_.rowsGeneration = generation;
  config_.preparedRows = std::move(prepared);
  // The two flags say that the rows were replaced and the details function was not.
  model_.update(settingsFor(config_), true, false);
  watchRows();
  refresh();
}

void OfficeRecordsDesign::reloadDetails() {
  // Clears the key before the sync, so the panel meets a model without one. While rows are
  // awaited, failed or absent there is nothing to sync; a later refresh() reaches the panel
  // through syncDetail.
  model_.setDetailsKey(std::nullopt);
  if (!rowsWatch_.awaiting() && !rowsWatch_.failed() && model_.rows()) detail_->sync();
}

void OfficeRecordsDesign::watchRows() {
  rowsWatch_.follow(
      this, config_.rows,
      [this](RowList rows) {
        // The model keeps what it takes; the configuration need not hold it any longer.
        model_.setRows(std::move(rows), std::exchange(config_.preparedRows, {}));
      },
      [this] { refresh(); });
}

void OfficeRecordsDesign::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!model_.isOpen()) {
    // The frame's page memory is reachable once the board stands in the frame.
    RecordsMemoryScope* scope = RecordsMemoryScope::maybeOf(this);
    // Without a scope around the board the model is still opened, with no shared memory.
    model_.openOn(scope ? scope->sharedMemory() : nullptr);
    refresh();
  } else if (model_.state().pendingReveal) {
    // The zero timer lets the pending show and layout work finish before the list scrolls; with
    // the board as its context, the call is dropped if the board is destroyed first.
    QTimer::singleShot(0, this, &OfficeRecordsDesign::revealSelected);
  }
  // The list's height depends on the window, which may be a different one now that the board has
  // been placed in it.
  arrange();
}

// --- Building the page -----------------------------------------------------------------------------

void OfficeRecordsDesign::buildScreen() {
  const Metrics& m = metrics_;
  const BoardScreen screen = boardScreenOf(config_.spec.id);
  // Forgets the previous screen's widgets, which are deleted with the old content at the end. Some
  // of these are made on certain screens only, so a pointer left over would make a later sync
  // touch a widget of the old screen. Clearing chipRows_ frees the records, not the widgets they
  // point to.
  chipRows_.clear();
  kindButtons_.clear();
  letters_.clear();
  appealedRow_ = nullptr;
  appealedChip_ = nullptr;
  kindChips_ = nullptr;
  letterBar_ = nullptr;
  letterFlow_ = nullptr;
  countTag_ = nullptr;
  // With no identity and no shown selection, the next syncListColumn starts the list at its top
  // and runs no selection fade.
  listIdentity_.clear();
  shownSelection_ = -1;

  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("office-records-content"));
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, m.px(12));
  column_->setSpacing(0);

  header_ = new OfficeRecordsHeader(config_.spec, m);
  column_->addWidget(header_);
  buildHeaderActions();

  // The case scope bar, while the sessions are limited to one case.
  scopeBar_ = new QWidget;
  auto* scopeHolder = new QVBoxLayout(scopeBar_);
  scopeHolder->setContentsMargins(0, m.px(12), 0, 0);
  auto* scopeFrame = new CaseScopeFrame(m);
  scopeFrame->setObjectName(QStringLiteral("sessions-case-scope"));
  auto* scopeRow = new QHBoxLayout(scopeFrame);
  scopeRow->setContentsMargins(m.px(14), m.px(8), m.px(14), m.px(8));
  scopeRow->setSpacing(m.px(8));
  auto* scopeIcon = plainTextLabel();
  scopeIcon->setPixmap(iconPixmap(icons::balance, rgba(tokens::gold), m.px(18), devicePixelRatioF()));
  scopeRow->addWidget(scopeIcon);
  scopeText_ = plainTextLabel();
  scopeText_->setObjectName(QStringLiteral("sessions-case-scope-text"));
  scopeText_->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
  scopeText_->setWordWrap(true);  // names a case, whose title may be longer than the row
  scopeRow->addWidget(scopeText_, 1);
  auto* showAll = new QPushButton(QStringLiteral("عرض كل الجلسات"));
  showAll->setObjectName(QStringLiteral("sessions-case-scope-clear"));
  showAll->setProperty("variant", QStringLiteral("text"));
  showAll->setIcon(iconOf(icons::close, rgba(tokensFor(this).outlinedButtonText), m.px(16)));
  connect(showAll, &QPushButton::clicked, this, [this] {
    model_.clearCaseScope();
    refresh();
  });
  scopeRow->addWidget(showAll);
  scopeHolder->addWidget(scopeFrame);
  // Stays hidden until refresh() finds a case scope in the view, which also supplies the text.
  scopeBar_->hide();
  column_->addWidget(scopeBar_);

  // The sessions notice and the screen's filter panel.
  if (screen == BoardScreen::sessions) {
    // Spacing differs by screen: sessions put 16 above the notice and 12 below it, the other four
    // screens with filters put 16 above the panel, and the rest add nothing here.
    column_->addSpacing(m.px(16));
    auto* notice = new QWidget;
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(m.px(10));
    auto* infoIcon = plainTextLabel();
    infoIcon->setPixmap(iconPixmap(board_icons::info, rgba(tokens::gold), m.px(22), devicePixelRatioF()));
    noticeRow->addWidget(infoIcon, 0, Qt::AlignTop);
    auto* noticeText = plainTextLabel(QStringLiteral("لإضافة جلسة يرجى التوجه إلى القضية واختيار «إضافة جلسة» من داخلها."));
    noticeText->setWordWrap(true);
    noticeText->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    noticeRow->addWidget(noticeText, 1);
    auto* noticeSurface = new Surface(notice, QMargins(15, 15, 15, 15),
                                      rgba(tokensFor(this).isDark() ? kNoticeDark : kNoticeLight), m);
    noticeSurface->setObjectName(QStringLiteral("sessions-notice"));
    column_->addWidget(noticeSurface);
    column_->addSpacing(m.px(12));
  } else if (screen == BoardScreen::cases || screen == BoardScreen::tasks || screen == BoardScreen::reports ||
             screen == BoardScreen::clients) {
    column_->addSpacing(m.px(16));
  }
  // Both stay null on screens without filters, and syncFilterPanel returns at once when it finds
  // no filterRows_.
  filterPanel_ = nullptr;
  filterRows_ = nullptr;
  if (screen == BoardScreen::sessions || screen == BoardScreen::cases || screen == BoardScreen::tasks ||
      screen == BoardScreen::reports || screen == BoardScreen::clients) {
    auto* rows = new QWidget;
    filterRows_ = new QVBoxLayout(rows);
    filterRows_->setContentsMargins(0, 0, 0, 0);
    filterRows_->setSpacing(m.px(13));
    filterPanel_ = new Surface(rows, QMargins(14, 14, 14, 14), std::nullopt, m);
    filterPanel_->setObjectName(QStringLiteral("office-filter-panel"));
    column_->addWidget(filterPanel_);
    if (screen == BoardScreen::cases) {
      appealedRow_ = new QWidget;
      auto* appealed = new QHBoxLayout(appealedRow_);
      appealed->setContentsMargins(0, 0, 0, 0);
      appealed->setSpacing(m.px(10));
      appealed->addWidget(
          styledLabel(QStringLiteral("القضية التي طُعن عليها تختفي من القائمة وتظهر درجتها الأعلى، كما في التطبيق."),
                      "smallBody"),
          1);
      appealedChip_ = new BoardChip(QString(), m);
      appealedChip_->setObjectName(QStringLiteral("case-show-appealed"));
      connect(appealedChip_, &BoardChip::clicked, this, [this](bool on) {
        model_.setShowEarlier(on);
        refresh();
      });
      appealed->addWidget(appealedChip_);
      filterRows_->addWidget(appealedRow_);
    }
  }
  column_->addSpacing(m.px(20));

  // The list column.
  auto* list = new QWidget;
  auto* listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(m.px(12));
  headingRow_ = new QHBoxLayout;
  headingRow_->setSpacing(m.px(10));
  auto* headingTexts = new QVBoxLayout;
  headingTexts->setSpacing(m.px(2));
  listTitle_ = styledLabel(listTitle(screen), "mediumTitle", QStringLiteral("office-list-title"));
  headingTexts->addWidget(listTitle_);
  headingTexts->addWidget(styledLabel(QStringLiteral("اختر سجلًا لعرض التفاصيل في الجانب الآخر"), "smallBody"));
  headingRow_->addLayout(headingTexts, 1);
  listLayout->addLayout(headingRow_);

  search_ = new ListSearchField(QString(), QStringLiteral("ابحث في هذه القائمة بالاسم..."),
                                [this] { searchEdited(); }, false, m);
  search_->setObjectName(QStringLiteral("office-search"));
  // Clearing keeps the tab, where typing goes back to the first one.
  search_->setOnCleared([this] {
    model_.clearSearch();
    refresh();
  });
  listLayout->addWidget(search_);

  if (isLetteredScreen(screen)) {
    kindChips_ = new QWidget;
    auto* kinds = new FlowLayout(m.px(6), m.px(6), kindChips_);
    const std::pair<const char*, const char16_t*> entries[] = {{"all", u"الكل"}, {"individual", u"فرد"}, {"company", u"شركة"}};
    for (const auto& [value, label] : entries) {
      auto* chip = new BoardChip(boardStr(label), m);
      const QString kind = QString::fromLatin1(value);
      // The name also carries the chip's value: syncListColumn checks the chip whose name is
      // "office-kind-" and the model's kind, such as "office-kind-company".
      chip->setObjectName(QStringLiteral("office-kind-") + kind);
      connect(chip, &BoardChip::clicked, this, [this, kind] {
        model_.chooseKind(kind);
        refresh();
      });
      kinds->addWidget(chip);
      kindButtons_ << chip;
    }
    listLayout->addWidget(kindChips_);
    letterBar_ = new QWidget;
    letterBar_->setObjectName(QStringLiteral("office-letter-bar"));
    letterFlow_ = new FlowLayout(m.px(6), m.px(6), letterBar_);
    listLayout->addWidget(letterBar_);
  }

  listStack_ = new QStackedWidget;
  listView_ = new RecordListView;
  // The list model and the delegate are children of the view, so they go with it when the screen
  // is rebuilt. The list model reads from model_, which belongs to the board and outlives them.
  listModel_ = new RecordListModel(&model_, listView_);
  delegate_ = new RecordCardDelegate(m, listView_);
  listView_->setModel(listModel_);
  listView_->setItemDelegate(delegate_);
  // Tapping a card and stepping through the list both end in selectCard, which takes a position in
  // the filtered list, not in the host's rows.
  connect(delegate_, &RecordCardDelegate::cardTapped, this, &OfficeRecordsDesign::selectCard);
  connect(delegate_, &RecordCardDelegate::firstDegreePressed, this, &OfficeRecordsDesign::appealCase);
  connect(listView_, &RecordListView::stepped, this, &OfficeRecordsDesign::selectCard);
  // Cards are measured for a given width and direction, so a change in the view's geometry has to
  // reach the list model again.
  connect(listView_, &RecordListView::geometryChanged, this, [this] {
    listModel_->setGeometry(RecordCardLayout::forScreen(model_.screen(), metrics_), listView_->viewport()->width(),
                            listView_->layoutDirection(), delegate_->firstDegreeWidth());
  });
  // Gives the list model its first measurements, before any refresh fills it.
  listModel_->setGeometry(RecordCardLayout::forScreen(screen, m), listView_->viewport()->width(),
                          listView_->layoutDirection(), delegate_->firstDegreeWidth());
  listStack_->addWidget(listView_);
  emptyList_ = new StatePanel(QStringLiteral("لا توجد سجلات مطابقة"), QStringLiteral("جرّب تعديل البحث أو نوع السجل."),
                              {}, board_icons::searchOff, m);
  emptyList_->setObjectName(QStringLiteral("office-list-empty"));
  listStack_->addWidget(emptyList_);
  listLayout->addWidget(listStack_);
  listColumn_ = new Surface(list, QMargins(14, 14, 14, 14), std::nullopt, m);
  listColumn_->setObjectName(QStringLiteral("office-list-column"));

  // The detail side: a slot that the detail panel fills.
  detailSlot_ = new QWidget;
  detailSlot_->setObjectName(QStringLiteral("office-detail"));
  auto* detailLayout = new QVBoxLayout(detailSlot_);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailStack_ = new QStackedWidget;
  auto* noDetail = new StatePanel(QStringLiteral("لا توجد بيانات للعرض"),
                                  QStringLiteral("ستظهر السجلات هنا عند توافرها أو بعد تعديل البحث."), {},
                                  board_icons::searchOff, m);
  noDetail->setObjectName(QStringLiteral("office-detail-empty"));
  // syncDetail picks by number: 0 is this empty state and 1 the detail panel.
  detailStack_->addWidget(noDetail);
  // On a rebuild this moves the panel out of the old content into the new one. It has to happen
  // before the old content is deleted, which would otherwise take the panel with it.
  detailStack_->addWidget(detail_);
  detailLayout->addWidget(detailStack_);
  detailSurface_ = new Surface(detailSlot_, QMargins(20, 20, 20, 20), std::nullopt, m);

  // Qt mirrors a left-to-right box layout when the widget runs right to left, so the list stands
  // at the start side in either case.
  body_ = new QBoxLayout(QBoxLayout::LeftToRight);
  body_->setSpacing(m.px(18));
  body_->addWidget(listColumn_, 0, Qt::AlignTop);
  body_->addWidget(detailSurface_, 1, Qt::AlignTop);
  column_->addLayout(body_);
  column_->addStretch();

  // setWidget would delete the old content on the spot. Taking it out first allows deleteLater, so
  // an old widget whose signal led here can finish its handler. At the first build there is
  // nothing to take.
  QWidget* previous = contentPage_->takeWidget();
  contentPage_->setWidget(content_);
  if (previous) previous->deleteLater();
  arrange();
}

void OfficeRecordsDesign::buildHeaderActions() {
  if (!header_) return;
  // Starts from no buttons, since this runs again after each configuration update on the same
  // screen.
  header_->clearButtons();
  const BoardScreen screen = boardScreenOf(config_.spec.id);
  using Kind = OfficeRecordsHeader::ButtonKind;
  auto add = [this](const QString& text, MaterialIcon icon, Kind kind, const QString& key, std::function<void()> run) {
    QPushButton* button = header_->addButton(text, icon, kind, key);
    connect(button, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
  };
  // Also true when the host gave no bundle at all; the buttons then work through addRecord's
  // fallback to navigate.
  if (canAdd(config_.actions)) {
    switch (screen) {
      case BoardScreen::clients:
        add(QStringLiteral("إضافة موكل فرد"), board_icons::personAdd, Kind::filled,
            QStringLiteral("office-add-individual-client"), [this] { addRecord(QStringLiteral("clientEdit")); });
        add(QStringLiteral("إضافة شركة"), board_icons::addBusiness, Kind::outlined, QStringLiteral("office-add-company"),
            [this] { addRecord(QStringLiteral("corporateClient")); });
        // A host without canOpen is taken to allow the screen; the button is left out only when
        // canOpen refuses it.
        if (!config_.canOpen || config_.canOpen(QStringLiteral("clientAccount")))
          add(QStringLiteral("حسابات الموكلين"), board_icons::manageAccounts, Kind::tonal,
              QStringLiteral("client-account-action"), [this] {
                if (config_.navigate) config_.navigate(QStringLiteral("clientAccount"));
              });
        break;
      case BoardScreen::opponents:
        add(QStringLiteral("إضافة خصم"), board_icons::groupAdd, Kind::filled, QStringLiteral("office-add-opponent"),
            [this] { addRecord(QStringLiteral("opponentEdit")); });
        break;
      case BoardScreen::tasks:
        add(QStringLiteral("إضافة عمل إداري"), board_icons::addTask, Kind::filled, QStringLiteral("office-add-task"),
            [this] { addRecord(QStringLiteral("taskEdit")); });
        break;
      case BoardScreen::reports:
        add(QStringLiteral("إضافة محضر"), board_icons::noteAdd, Kind::filled, QStringLiteral("office-add-report"),
            [this] { addRecord(QStringLiteral("reportEdit")); });
        break;
      case BoardScreen::cases:
        add(QStringLiteral("إضافة قضية"), board_icons::postAdd, Kind::filled, QStringLiteral("office-add-case"),
            [this] { addRecord(QStringLiteral("caseCreate")); });
        break;
      // Other screens, sessions among them, offer no add button; new sessions are added from
      // inside a case, as the notice says.
      default:
        break;
    }
  }
  if (config_.actions && config_.actions->showArchived) {
    add(QStringLiteral("المؤرشفة"), board_icons::inventory, Kind::outlined, QStringLiteral("office-show-archived"),
        [this] {
          // Reads config_ at the click instead of a captured copy, so the callback in force at
          // that moment is the one that runs.
          if (config_.actions && config_.actions->showArchived) config_.actions->showArchived();
        });
  }
}

// The host's own add callback wins; without it the same id serves as a navigation target, and with
// neither the press does nothing.
void OfficeRecordsDesign::addRecord(const QString& addId) {
  if (config_.actions && config_.actions->add)
    config_.actions->add(addId);
  else if (config_.navigate)
    config_.navigate(addId);
}

void OfficeRecordsDesign::appealCase(int filteredIndex) {
  const auto& filtered = model_.view().filtered;
  // The index comes from a painted card, so it is checked against the filtered list as it is now.
  if (!config_.actions || !config_.actions->appeal || filteredIndex < 0 || filteredIndex >= int(filtered.size())) return;
  // The filtered list holds positions in the host's rows: if filtered[2] is 17, card 2 stands for
  // rows[17]. The row is copied, so it does not depend on the list staying in place.
  const Json row = (*model_.rows())[filtered[std::size_t(filteredIndex)]];
  whenAnswered(
      this, config_.actions->appeal(row), [] {},
      [this](std::exception_ptr error) {
        const QString text = actionErrorText(error);
        // An error without a text is passed over, as a note would have nothing to say; success is
        // silent too.
        if (!text.isEmpty()) showActionFailure(this, QString(), text);
      });
}

// --- Showing the model -----------------------------------------------------------------------------

void OfficeRecordsDesign::refresh(bool typing) {
  pages_->setCurrentIndex(rowsWatch_.awaiting() ? 0 : rowsWatch_.failed() ? 1 : 2);
  if (rowsWatch_.failed()) failedPage_->setRefused(rowsWatch_.refused());
  // The rest reads the view, which has nothing to show until rows are there; the page chosen above
  // covers the waiting and failed states.
  if (rowsWatch_.awaiting() || rowsWatch_.failed() || !model_.rows()) return;
  const OfficeRecordsView& view = model_.view();
  // The detail side may clear the search (opening another degree or record).
  if (search_ && search_->text() != model_.state().search) {
    search_->input()->setText(model_.state().search);
    search_->clearButton()->setVisible(!model_.state().search.isEmpty());
  }
  header_->setStats(view.stats);
  if (view.caseScopeBar) setPlainText(scopeText_, view.caseScopeBar->text());
  scopeBar_->setVisible(view.caseScopeBar.has_value());
  syncFilterPanel();
  syncListColumn();
  syncDetail(typing);
  // Several refreshes may queue this call; the first one that handles the reveal clears the flag,
  // and the others then return at once.
  if (model_.state().pendingReveal) QTimer::singleShot(0, this, &OfficeRecordsDesign::revealSelected);
}

void OfficeRecordsDesign::syncFilterPanel() {
  if (!filterRows_) return;
  const OfficeRecordsView& view = model_.view();
  const Metrics& m = metrics_;
  // Rows whose chips changed are made again; the others only take their counts and choice.
  std::size_t at = 0;
  for (const ChipRow& row : view.chipRows) {
    ChipRowView* shown = at < chipRows_.size() ? chipRows_[at].get() : nullptr;
    // A row can stay when its prefix, its number of chips, and each chip's value and label agree.
    // The text with its count is not compared, so a changed count alone does not rebuild anything.
    bool sameChips = shown && shown->prefix == row.keyPrefix && shown->entries.size() == row.entries.size();
    for (int i = 0; sameChips && i < row.entries.size(); ++i)
      sameChips = shown->entries[i].value == row.entries[i].value && shown->entries[i].label == row.entries[i].label;
    if (!sameChips) {
      // Drops this row and those after it, because the list of rows grows at its end. If A, B and
      // C are shown and B changes, A stays while B and C are made again.
      while (chipRows_.size() > at) {
        delete chipRows_.back()->row;
        chipRows_.pop_back();
      }
      auto made = std::make_unique<ChipRowView>();
      made->prefix = row.keyPrefix;
      made->row = new QWidget;
      made->row->setObjectName(row.keyPrefix);
      auto* layout = new QVBoxLayout(made->row);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(m.px(7));
      layout->addWidget(styledLabel(row.label, "smallBody"));
      auto* chips = new QWidget;
      made->flow = new FlowLayout(m.px(7), m.px(7), chips);
      for (const ChipEntry& entry : row.entries) {
        auto* chip = new BoardChip(entry.text(), m);
        chip->setObjectName(row.keyPrefix + QLatin1Char('-') + entry.value);
        // Copied for the click handler, which runs long after the loop's references into the view
        // have ended.
        const QString prefix = row.keyPrefix;
        const QString value = entry.value;
        connect(chip, &BoardChip::clicked, this, [this, prefix, value] {
          model_.chooseChip(prefix, value);
          refresh();
        });
        made->flow->addWidget(chip);
        made->chips << chip;
      }
      layout->addWidget(chips);
      // Inserting by position keeps the view's order and leaves the cases screen's row for earlier
      // degrees last, since it was added before any chip row.
      filterRows_->insertWidget(int(at), made->row);
      chipRows_.push_back(std::move(made));
      shown = chipRows_.back().get();
    }
    shown->entries = row.entries;
    for (int i = 0; i < row.entries.size(); ++i) {
      shown->chips[i]->setText(row.entries[i].text());
      shown->chips[i]->setChecked(row.entries[i].value == row.current);
    }
    // New counts can change the chips' widths, so the flow has to work out its lines again.
    shown->flow->invalidate();
    ++at;
  }
  // Removes what is left when the view has fewer rows than the panel showed.
  while (chipRows_.size() > at) {
    delete chipRows_.back()->row;
    chipRows_.pop_back();
  }
  if (appealedRow_) {
    // No count means that the choice does not apply to the present view, and the whole row hides.
    appealedRow_->setVisible(view.appealedChipCount.has_value());
    if (view.appealedChipCount) {
      appealedChip_->setText(QStringLiteral("إظهار الدرجات السابقة (") + QString::number(*view.appealedChipCount) +
                             QLatin1Char(')'));
      appealedChip_->setChecked(model_.state().showEarlier);
      appealedChip_->updateGeometry();
    }
  }
}

void OfficeRecordsDesign::syncListColumn() {
  const OfficeRecordsView& view = model_.view();
  const OfficeRecordsState& state = model_.state();
  const QString count = view.countText();
  // Made at the first sync after a build, when there is a count to show; later syncs replace its
  // text.
  if (!countTag_) {
    countTag_ = new Tag(count, rgba(tokens::navy), std::nullopt, metrics_);
    countTag_->setObjectName(QStringLiteral("office-list-count"));
    headingRow_->addWidget(countTag_, 0, Qt::AlignTop);
  }
  static_cast<Tag*>(countTag_)->setText(count);
  for (BoardChip* chip : kindButtons_) chip->setChecked(chip->objectName() == QStringLiteral("office-kind-") + state.kindFilter);
  if (letterBar_) {
    // The buttons are remade only when the set of letters changes; otherwise the loop below just
    // moves the check mark.
    if (view.letters != letters_) {
      for (QAbstractButton* button : letterBar_->findChildren<LetterButton*>()) delete button;
      letters_ = view.letters;
      for (const QString& letter : letters_) {
        auto* button = new LetterButton(letter, metrics_);
        button->setObjectName(QStringLiteral("letter-") + letter);
        connect(button, &LetterButton::clicked, this, [this, letter] {
          model_.toggleLetter(letter);
          refresh();
        });
        letterFlow_->addWidget(button);
      }
    }
    for (LetterButton* button : letterBar_->findChildren<LetterButton*>())
      button->setChecked(state.letter == button->text());
    letterBar_->setVisible(view.letterBarVisible);
  }

  QScrollBar* bar = listView_->verticalScrollBar();
  // Read before the list model refreshes, because a reset can move the scroll bar.
  const int scrolled = bar->value();
  const bool reset = listModel_->refresh();
  if (view.listIdentity != listIdentity_) {
    // Another screen, kind or query starts a fresh list at its top.
    listIdentity_ = view.listIdentity;
    listView_->setObjectName(listIdentity_);
    bar->setValue(0);
  } else if (reset) {
    // The items are laid out first so that the bar has its full range again; a value such as 840
    // set against a shorter range would be cut down to it.
    listView_->doItemsLayout();
    bar->setValue(scrolled);
  }
  listStack_->setCurrentWidget(view.filtered.empty() ? emptyList_ : static_cast<QWidget*>(listView_));

  const int selected = view.filtered.empty() ? -1 : state.selectedIndex;
  // Fades only within an unchanged list, as from card 3 to card 5. After a reset the old number
  // may belong to another card, and with -1 on either side there is no pair to fade between.
  if (!reset && shownSelection_ >= 0 && selected >= 0 && selected != shownSelection_)
    startSelectionFade(shownSelection_, selected);
  shownSelection_ = selected;
}

void OfficeRecordsDesign::syncDetail(bool typing) {
  // Null when no record is selected; the empty state then shows, and the panel is not synced.
  const Json* row = model_.selectedRow();
  detailStack_->setCurrentIndex(row ? 1 : 0);
  if (!row) return;
  if (typing)
    detail_->syncAfterTyping();
  else
    detail_->sync();
}

void OfficeRecordsDesign::startSelectionFade(int from, int to) {
  // Stops a fade still running, so that two of them do not write to the delegate in turn. Stopping
  // also schedules its deletion, as it was started with DeleteWhenStopped.
  if (selectionFade_) selectionFade_->stop();
  auto* fade = new QVariantAnimation(this);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(180);
  connect(fade, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& value) {
    delegate_->setSelectionFade(to, from, value.toDouble());
    listView_->viewport()->update();
  });
  connect(fade, &QVariantAnimation::finished, this, [this] {
    // The pair of -1 ends the fade: no card is named, and the delegate goes back to painting plain
    // selection.
    delegate_->setSelectionFade(-1, -1, 1.0);
    listView_->viewport()->update();
  });
  selectionFade_ = fade;
  // Sets the starting point before the first step, so a repaint in between still begins from the
  // old card.
  delegate_->setSelectionFade(to, from, 0.0);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- User actions ----------------------------------------------------------------------------------

void OfficeRecordsDesign::selectCard(int filteredIndex) {
  model_.selectFiltered(filteredIndex);
  refresh();
}

void OfficeRecordsDesign::searchEdited() {
  model_.setSearch(search_->text());
  // Marks the refresh as typing, which makes syncDetail call syncAfterTyping instead of a plain
  // sync.
  refresh(true);
}

void OfficeRecordsDesign::revealSelected() {
  // A hidden board keeps its pending reveal, and showEvent schedules it again.
  if (!isVisible() || !model_.state().pendingReveal) return;
  const int row = listModel_->rowOfFiltered(model_.state().selectedIndex);
  // Cleared before the row is checked, so a selection that has no row in the list is not tried
  // again at each refresh.
  model_.revealHandled();
  if (row < 0) return;
  // Scrolling needs the rows' positions, so the layout is brought up to date first.
  listView_->doItemsLayout();
  listView_->revealRow(row);
}

// --- Layout ----------------------------------------------------------------------------------------

void OfficeRecordsDesign::arrange() {
  if (!body_) return;
  const Metrics& m = metrics_;
  // Compared in design units, so the switch at 900 follows the scale of the metrics and not raw
  // pixels.
  sideBySide_ = m.designWidth(width()) >= 900;
  body_->setDirection(sideBySide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (sideBySide_) {
    // The shadow is drawn inside the widget's own width, so its margins are added: at scale 1,
    // margins of 10 on each side give 390 and leave the card 370.
    listColumn_->setFixedWidth(m.px(370) + listColumn_->shadow().margins().left() + listColumn_->shadow().margins().right());
  } else {
    // setFixedWidth set both limits, so both are lifted for the stacked form.
    listColumn_->setMinimumWidth(0);
    listColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  // The list is 65 % of the window high, between 300 and 720.
  const int windowHeight = window() ? window()->height() : height();
  // At scale 1 a window 1000 high gives 650, one 400 high gives 260 and is raised to 300, and one
  // 1200 high gives 780 and is cut to 720.
  listStack_->setFixedHeight(qBound(m.px(300), qRound(windowHeight * 0.65), m.px(720)));
}

void OfficeRecordsDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

}  // namespace desktop_workspace
