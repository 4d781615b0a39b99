/*
 * Shows the legal writer as one page whose body is swapped as the cubit's status changes. A click
 * goes to the cubit, the cubit publishes a new state, and onState either builds a new body for the
 * new status or adjusts the widgets already there. The widget pointers, search text and edit text
 * are kept in page members, so whatever a rebuild drops must be reset there first. The user's
 * edits of the rendered text live in the page rather than in the cubit, and the preview, copying
 * and saving read them through content(). The two saving coroutines can outlast the page, so they
 * check an owner guard before touching it again.
 */
#include "corvel/features/legal_templates_writing/presentation/pages/legal_writer_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/features/legal_templates_writing/domain/legal_document_html.h"
#include "corvel/features/legal_templates_writing/presentation/widgets/legal_paper.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr int kSubtitleRole = Qt::UserRole + 1;
// Holds the row's position in the full, unfiltered list, because the row number in the view
// changes with the search.
constexpr int kIndexRole = Qt::UserRole + 2;
const QString kNoName = QStringLiteral("نموذج");

// A null style or name leaves that property unset, so a caller can give an object name without a
// style.
QLabel* plainLabel(const QString& text, const char* style = nullptr, const char* name = nullptr) {
  auto* label = desktop_workspace::plainTextLabel(text);
  label->setWordWrap(true);
  if (style) label->setProperty("textStyle", QString::fromLatin1(style));
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// iconColor is read only when an icon is given, so buttons without one pass an empty colour.
QPushButton* button(const QString& text, const char* name, const char* variant, std::optional<dw::MaterialIcon> icon,
                    const QColor& iconColor) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  if (variant) b->setProperty("variant", QString::fromLatin1(variant));
  if (icon) b->setIcon(dw::iconOf(*icon, iconColor, 18));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// One row of a writer list: the label, a small subtitle under it, and a chevron at the end.
class WriterRowDelegate final : public QStyledItemDelegate {
 public:
  WriterRowDelegate(dw::Metrics metrics, QObject* parent) : QStyledItemDelegate(parent), metrics_(metrics) {}

  // Draws the whole row itself without calling the base class, so the hover fill is the only row
  // state that shows; a selected or focused row looks like the others. The pen, brush and font are
  // changed along the way, and save and restore keep those changes from reaching the next row.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const dw::DesignTokens& tokens = dw::tokensFor(qobject_cast<const QWidget*>(option.widget));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Two units are trimmed above and below, which leaves a gap between the hover fills of
    // neighbouring rows.
    const QRect row = option.rect.adjusted(0, metrics_.px(2), 0, -metrics_.px(2));
    if (option.state & QStyle::State_MouseOver) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(QColor(tokens.inputFill));
      painter->drawRoundedRect(row, metrics_.px(10), metrics_.px(10));
    }
    const bool rtl = option.direction == Qt::RightToLeft;
    const int inset = metrics_.px(14);
    const int chevron = metrics_.px(18);
    const QPixmap arrow = dw::iconPixmap(rtl ? dw::icons::chevronLeft : dw::icons::arrowForward,
                                         QColor(tokens.smallText), chevron);
    // The chevron sits at the end of the reading direction: left in a right-to-left view, right
    // otherwise.
    const QRect arrowBox(rtl ? row.left() + inset : row.right() - inset - chevron, row.center().y() - chevron / 2,
                         chevron, chevron);
    painter->drawPixmap(arrowBox, arrow);
    // The rectangle is first computed for right-to-left and shifted for left-to-right. With
    // unscaled metrics the text starts at 14 + 18 + 8 = 40 from the left and ends 14 before the
    // right edge; shifted by 26 it starts at 14 and ends 40 before the right edge, clear of the
    // chevron either way.
    const QRect text = row.adjusted(inset + chevron + metrics_.px(8), 0, -inset, 0).translated(rtl ? 0 : -(chevron + metrics_.px(8)), 0);
    const QString subtitle = index.data(kSubtitleRole).toString();
    const QFont titleFont = dw::textFont(metrics_.body(), QFont::DemiBold);
    // The painter mirrors leading to the right in a right-to-left view.
    const Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter;
    painter->setPen(QColor(tokens.onSurface));
    painter->setFont(titleFont);
    const QString title = index.data(Qt::DisplayRole).toString();
    if (subtitle.isEmpty()) {
      painter->drawText(text, align, desktop_workspace::elidedLine(QFontMetrics(titleFont), title, text.width()));
    } else {
      // With unscaled metrics a 60-pixel row leaves 56 after trimming, so the title box is 28 - 4
      // = 24 high from 6 down, and the subtitle box 28 - 6 = 22 high from the middle. Each line is
      // centred in its own box.
      const QRect top(text.left(), text.top() + metrics_.px(6), text.width(), text.height() / 2 - metrics_.px(4));
      const QRect bottom(text.left(), text.center().y(), text.width(), text.height() / 2 - metrics_.px(6));
      painter->drawText(top, align, desktop_workspace::elidedLine(QFontMetrics(titleFont), title, top.width()));
      const QFont small = dw::textFont(metrics_.smallBody());
      painter->setFont(small);
      painter->setPen(QColor(tokens.smallText));
      painter->drawText(bottom, align, desktop_workspace::elidedLine(QFontMetrics(small), subtitle, bottom.width()));
    }
    painter->restore();
  }

  // The height is the same with or without a subtitle, which is what lets the list be told that
  // its items are uniform.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {metrics_.px(300), metrics_.px(60)};
  }

 private:
  dw::Metrics metrics_;
};

// The preview's text: selectable, never markup, as tall as its text so the sheet grows with it.
class PaperText final : public QTextEdit {
 public:
  PaperText(const QString& text, const dw::Metrics& metrics) {
    setObjectName(QStringLiteral("writer-paper-text"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; color: #424242; font-size: %1px; }")
                      .arg(metrics.fontPixels(14)));
    setFont(dw::textFont(metrics.fontPixels(14)));
    setPlainText(text);
    // The line height is merged into the blocks that exist at this moment, so it has to come after
    // setPlainText. Text set later would need the same treatment again.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(190, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  // The text is wrapped to the new viewport width first, because the document's height depends on
  // it. A document 500 high with no frame gives a widget 504 high.
  void resizeEvent(QResizeEvent* event) override {
    QTextEdit::resizeEvent(event);
    document()->setTextWidth(viewport()->width());
    const int wanted = int(document()->size().height()) + frameWidth() * 2 + 4;
    // Setting the height causes another resize event. The width is the same then, so the wanted
    // height matches and the chain stops here.
    if (height() != wanted) setFixedHeight(wanted);
  }
};

}  // namespace

// The page owns its cubit alone, while the use cases are shared with the registry.
LegalWriterPage::LegalWriterPage(QWidget* parent)
    : LegalWriterPage(di::Registry::instance().create<LegalWriterCubit>(),
                      di::Registry::instance().get<LegalWriterUseCases>(), parent) {}

// Builds the fixed frame once: the heading with its back button, the error line and an empty host
// for the body. onState uses these without null checks, so they must all exist before it is first
// called.
LegalWriterPage::LegalWriterPage(std::unique_ptr<LegalWriterCubit> cubit, std::shared_ptr<LegalWriterUseCases> useCases,
                                 QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)), useCases_(std::move(useCases)) {
  setObjectName(QStringLiteral("legal-writer-page"));
  // Its steps scroll on their own, down to the window's bottom.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  back_ = button(QStringLiteral("رجوع"), "writer-back", "text", dw::icons::arrowForward, QColor(dw::tokens::navy));
  connect(back_, &QPushButton::clicked, this, [this] { cubit_->goBack(); });
  column->addWidget(new dw::SectionHeading(QStringLiteral("كتابة النماذج القانونية"), {}, back_, metrics_));
  error_ = plainLabel({}, nullptr, "writer-error");
  error_->setProperty("role", QStringLiteral("errorText"));
  column->addWidget(error_);
  bodyHost_ = new QWidget;
  // The host's width decides whether the manual form has room for the paper beside it, so its
  // resizes are watched in eventFilter.
  bodyHost_->installEventFilter(this);
  bodyLayout_ = new QVBoxLayout(bodyHost_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bodyHost_, 1);
  scroll->setWidget(new dw::Surface(content, std::nullopt, std::nullopt, metrics_));

  // The order matters: the signal is connected before init starts, so changes made by init reach
  // the page, and the direct onState call draws the state the cubit already has.
  connect(cubit_.get(), &StateHolder::stateChanged, this, &LegalWriterPage::onState);
  onState();
  async::runDetached(cubit_->init());
}

// Closes the cubit while the page's members still exist; the cubit itself is destroyed with its
// member right after.
LegalWriterPage::~LegalWriterPage() { cubit_->close(); }

// The edited text wins over the rendering. onState fills the edit with each new rendering, and the
// result is empty when there is neither.
QString LegalWriterPage::content() const {
  if (editedContent_) return *editedContent_;
  return cubit_->state().renderedContent.value_or(QString());
}

// Never empty: a missing variant or a nameless document gives the general name, so headings and
// file names have something to show.
QString LegalWriterPage::documentName() const {
  const auto& variant = cubit_->state().variant;
  return variant && !variant->document.name.isEmpty() ? variant->document.name : kNoName;
}

std::optional<QString> LegalWriterPage::categoryName() const {
  const auto& category = cubit_->state().selectedCategory;
  return category ? std::optional<QString>(category->name) : std::nullopt;
}

void LegalWriterPage::open(const QString& screen) { WorkspaceNavigation::of(this)(screen); }

// Asks the workspace for its present metrics instead of using metrics_, and compares the width in
// design units, so the answer follows the current scale.
bool LegalWriterPage::wideEnough() const {
  const dw::Metrics metrics = dw::DesktopWorkspace::metricsOf(this);
  return roomForFormPaper(metrics.designWidth(bodyHost_->width()));
}

// Only the manual step depends on the width, and only crossing the threshold matters: formPaper_
// remembers the layout last built. The event is passed on in either case.
bool LegalWriterPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bodyHost_ && event->type() == QEvent::Resize && shownStatus_ == LwStatus::manualInput &&
      wideEnough() != formPaper_) {
    // Rebuilt after the resize, not inside it.
    QTimer::singleShot(0, this, [this] {
      // Checked again because the step or the width may have changed before the timer fires.
      // Several resizes may queue several timers; the first rebuild updates formPaper_, so the
      // later ones find nothing to do. Typed values come back from manualValues.
      if (shownStatus_ == LwStatus::manualInput && wideEnough() != formPaper_) rebuildBody();
    });
  }
  return QWidget::eventFilter(watched, event);
}

// Runs for each published state. The edit is brought in line with the rendering first, because the
// body built further down reads content() and editing_.
void LegalWriterPage::onState() {
  const LegalWriterState& s = cubit_->state();
  bool contentChanged = false;
  // A state with the same rendering, such as one that only changes another field, keeps the user's
  // edit. A rendering that disappears counts as a change too and drops the edit with it.
  if (s.renderedContent != lastRendered_) {
    // A new rendering replaces any earlier edit.
    lastRendered_ = s.renderedContent;
    editedContent_ = s.renderedContent;
    editing_ = false;
    contentChanged = true;
  }
  back_->setVisible(s.status != LwStatus::categorySelection && s.status != LwStatus::checkingOffice);
  // In the error step the body shows the message itself, so the line above it stays hidden and the
  // text does not appear twice.
  const bool showError = s.errorMessage && s.status != LwStatus::error;
  error_->setText(showError ? *s.errorMessage : QString());
  error_->setVisible(showError);
  // A new rendering can arrive while the preview is already showing; the status is then unchanged,
  // and without the second condition the old text would stay on the page.
  if (shownStatus_ != s.status || (contentChanged && s.status == LwStatus::preview)) rebuildBody();
  else updateInPlace();
}

// The pointers below lead to children of the old body, so they are cleared before it goes. Each
// builder sets only those it needs, and updateInPlace and refilter take a null pointer or an empty
// list to mean that the present step has no such widget.
void LegalWriterPage::rebuildBody() {
  shownStatus_ = cubit_->state().status;
  search_ = nullptr;
  list_ = nullptr;
  listModel_ = nullptr;
  noResults_ = nullptr;
  caseRows_.clear();
  clearCase_ = nullptr;
  fields_.clear();
  saveCase_ = nullptr;
  if (body_) {
    // The old body may be handling the click that led here: it leaves the page now and goes
    // once the event is over.
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = buildBody();
  bodyLayout_->addWidget(body_);
}

// Brings the present widgets in line with the state without replacing them, so focus, cursor and
// scroll position survive. The case step and the preview also call it at the end of building to
// set their first values.
void LegalWriterPage::updateInPlace() {
  const LegalWriterState& s = cubit_->state();
  for (QRadioButton* row : caseRows_) {
    const qint64 id = row->property("caseId").toLongLong();
    const bool chosen = s.selectedCase && s.selectedCase->id == id;
    if (row->isChecked() != chosen) {
      // An exclusive group keeps one row checked; clearing the case unchecks them all.
      QButtonGroup* group = row->group();
      if (group) group->setExclusive(false);
      row->setChecked(chosen);
      if (group) group->setExclusive(true);
    }
  }
  if (clearCase_) clearCase_->setVisible(s.selectedCase.has_value());
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    const QString value = s.manualValues.value(it.key()).value_or(QString());
    // setText does not emit textEdited, so a value written here is not sent back to the cubit.
    if (it.value()->text() != value) it.value()->setText(value);  // typing keeps its cursor
  }
  // The label names the target of the save: the case when one is selected, otherwise the client's
  // file. The button is disabled during a save so that a second click cannot start another one,
  // and stays so once the state says saved.
  if (saveCase_) {
    saveCase_->setText(s.saved ? QStringLiteral("محفوظ")
                               : (s.selectedCase ? QStringLiteral("حفظ في القضية") : QStringLiteral("حفظ في ملف الموكل")));
    saveCase_->setEnabled(!saving_ && !s.saved);
  }
}

// Returns a new widget without a parent, which rebuildBody places in the layout. The builders
// assume that the old pointers were already cleared.
QWidget* LegalWriterPage::buildBody() {
  switch (cubit_->state().status) {
    case LwStatus::initial:
    case LwStatus::checkingOffice:
    case LwStatus::loading:
      return progressBody();
    case LwStatus::error:
      return errorBody();
    case LwStatus::officeIncomplete:
      return officeBody();
    case LwStatus::categorySelection:
      return categoriesBody();
    case LwStatus::documentSelection: {
      QList<std::pair<QString, QString>> items;
      for (const LwDocumentModel& d : cubit_->state().documents) items.append({d.name, d.description.value_or(QString())});
      // The row number is looked up in the state at the moment of the click, so the list must
      // still be the one the rows were built from. selectDocument takes the document by value, so
      // the coroutine keeps its own copy when the state is replaced.
      return searchableList(items, [this](int i) { async::runDetached(cubit_->selectDocument(cubit_->state().documents.at(i))); });
    }
    case LwStatus::dataSourceSelection:
      return sourcesBody();
    case LwStatus::clientSelection: {
      QList<std::pair<QString, QString>> items;
      for (const ClientModel& c : cubit_->state().clients) items.append({c.name, c.phone});
      return searchableList(items, [this](int i) { async::runDetached(cubit_->selectClient(cubit_->state().clients.at(i))); });
    }
    case LwStatus::clientLinkInput:
      return caseBody();
    case LwStatus::manualInput:
      return manualBody();
    case LwStatus::preview:
      return previewBody();
  }
  // Reached only by a value outside the enum, since each step returns above.
  return progressBody();
}

QWidget* LegalWriterPage::progressBody() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("writer-progress"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, metrics_.px(60), 0, metrics_.px(60));
  layout->addWidget(new dw::Spinner(QColor(dw::tokens::navy), metrics_.px(36), metrics_), 0, Qt::AlignCenter);
  return box;
}

QWidget* LegalWriterPage::errorBody() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  auto* panel = new dw::StatePanel(QStringLiteral("تعذّر المتابعة"), cubit_->state().errorMessage.value_or(QString()), {},
                                   dw::icons::errorOutline, metrics_);
  panel->setRefused(cubit_->state().refused);
  layout->addWidget(panel);
  auto* restart = button(QStringLiteral("البدء من جديد"), "writer-restart", "text", std::nullopt, {});
  connect(restart, &QPushButton::clicked, this, [this] { async::runDetached(cubit_->resetToCategories()); });
  layout->addWidget(restart, 0, Qt::AlignHCenter);
  return box;
}

// Shows the message from the check, or a general one when there is none, and adds a second line
// naming the missing fields if any are listed. The user can leave for the office profile or go on
// without the data.
QWidget* LegalWriterPage::officeBody() {
  const auto& check = cubit_->state().officeCheck;
  QString message = check && check->message ? *check->message : QStringLiteral("تظهر بيانات المكتب في ترويسة النماذج.");
  if (check && !check->missingFields.isEmpty())
    message += u'\n' + QStringLiteral("الناقص: ") + check->missingFields.join(QStringLiteral("، "));
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(new dw::StatePanel(QStringLiteral("بيانات المكتب ناقصة"), message, {}, dw::icons::accountBalance, metrics_));
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* complete = button(QStringLiteral("إكمال بيانات المكتب"), "writer-office-complete", nullptr, std::nullopt, {});
  connect(complete, &QPushButton::clicked, this, [this] { open(QStringLiteral("officeProfile")); });
  auto* skip = button(QStringLiteral("متابعة بدونها"), "writer-office-skip", "outlined", std::nullopt, {});
  connect(skip, &QPushButton::clicked, this, [this] { async::runDetached(cubit_->skipOfficeCheck()); });
  row->addWidget(complete);
  row->addWidget(skip);
  row->addStretch();
  layout->addLayout(row);
  return box;
}

// The two cards at the top open other screens and leave the cubit alone; the list under them
// starts the writer's own path.
QWidget* LegalWriterPage::categoriesBody() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(metrics_.px(14));
  auto* tiles = new QWidget;
  auto* flow = new dw::FlowLayout(metrics_.px(12), metrics_.px(12), tiles);
  struct Tile {
    const char* key;
    QString title, subtitle, screen;
    dw::MaterialIcon icon;
  };
  const Tile shortcuts[] = {
      {"writer-settlement", QStringLiteral("تجهيز ملف تسوية أسرة"),
       QStringLiteral("املأ بيانات تسوية النزاع الأسري واستخرج الملف مباشرة."), QStringLiteral("settlement"),
       dw::icons::handshake},
      {"writer-portfolio", QStringLiteral("حافظة مستندات"), QStringLiteral("جهّز حافظة المستندات للقضية واطبعها."),
       QStringLiteral("portfolio"), dw::icons::folderOpen},
  };
  for (const Tile& tile : shortcuts) {
    auto* card = new QPushButton;
    card->setObjectName(QString::fromLatin1(tile.key));
    card->setProperty("variant", QStringLiteral("outlined"));
    card->setCursor(Qt::PointingHandCursor);
    card->setFixedWidth(metrics_.px(320));
    card->setMinimumHeight(metrics_.px(76));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
    auto* icon = new dw::Glyph(tile.icon, QColor(dw::tokens::navy), 40, metrics_);
    // The icon, labels and chevron lie on top of the button. Letting the mouse through them makes
    // the whole card react as one button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    QLabel* title = plainLabel(tile.title, "strong");
    QLabel* subtitle = plainLabel(tile.subtitle, "smallBody");
    for (QLabel* label : {title, subtitle}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    auto* chevron = desktop_workspace::plainTextLabel();
    chevron->setPixmap(dw::iconPixmap(dw::icons::chevronLeft, QColor(dw::tokens::neutralIcon), metrics_.px(18)));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    // A button does not size itself by its layout: two lines of subtitle need the room.
    card->setMinimumHeight(qMax(metrics_.px(76), row->heightForWidth(metrics_.px(320))));
    // Copied because tile refers to an array that is gone by the time the card is clicked.
    const QString screen = tile.screen;
    connect(card, &QPushButton::clicked, this, [this, screen] { open(screen); });
    flow->addWidget(card);
  }
  layout->addWidget(tiles);
  QList<std::pair<QString, QString>> items;
  // The empty subtitle makes the row draw its name as a single centred line.
  for (const LwCategoryModel& c : cubit_->state().categories) items.append({c.name, QString()});
  layout->addWidget(searchableList(items, [this](int i) {
    async::runDetached(cubit_->selectCategory(cubit_->state().categories.at(i)));
  }), 1);
  return box;
}

// Shared by the category, document and client steps. The items and the callback are kept in
// members, so one such list can be in use at a time. The callback receives the position in items,
// not the visible row.
QWidget* LegalWriterPage::searchableList(const QList<std::pair<QString, QString>>& items, std::function<void(int)> choose) {
  listItems_ = items;
  choose_ = std::move(choose);
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(metrics_.px(10));
  search_ = new dw::ListSearchField(searchText_, QStringLiteral("ابحث..."), [this] {
    // search_ is still null while the field is being constructed and again after a rebuild has
    // dropped the list; a call at such a time is ignored.
    if (!search_) return;
    searchText_ = search_->text();
    refilter();
  }, false, metrics_);
  search_->setObjectName(QStringLiteral("writer-search"));
  layout->addWidget(search_);
  // A view does not own its model, so the model is given to the box and goes away with it.
  listModel_ = new QStandardItemModel(box);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("writer-list"));
  list_->setModel(listModel_);
  list_->setUniformItemSizes(true);
  list_->setMouseTracking(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setItemDelegate(new WriterRowDelegate(metrics_, list_));
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setMinimumHeight(metrics_.px(300));
  // The position is read first because clearing the search refills the model, after which the
  // index no longer points to the clicked row. The search is cleared so that the next list starts
  // unfiltered.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    const int chosen = index.data(kIndexRole).toInt();
    searchText_.clear();
    if (search_) search_->input()->clear();
    if (choose_) choose_(chosen);
  });
  layout->addWidget(list_, 1);
  noResults_ = new dw::StatePanel(QStringLiteral("لا نتائج"), QStringLiteral("جرّب كلمة أخرى."), {}, dw::icons::searchOff,
                                  metrics_);
  noResults_->setObjectName(QStringLiteral("writer-no-results"));
  layout->addWidget(noResults_);
  // Comes after both widgets are in the layout: showing one that has no parent yet would open it
  // as a separate window.
  refilter();
  return box;
}

// Refills the model from listItems_ for the current search. If only the third of three items
// matches, the view has one row, and its kIndexRole is 2, which is what choose_ receives.
void LegalWriterPage::refilter() {
  if (!listModel_) return;
  const QString wanted = searchText_.trimmed();
  listModel_->clear();
  for (int i = 0; i < listItems_.size(); ++i) {
    const auto& [label, subtitle] = listItems_.at(i);
    // Only the label is searched, with case respected; a client's phone or a document's
    // description is shown but not matched. A search of spaces alone is trimmed to nothing and
    // shows all rows.
    if (!wanted.isEmpty() && !label.contains(wanted, Qt::CaseSensitive)) continue;
    auto* item = new QStandardItem(label);
    item->setData(subtitle, kSubtitleRole);
    item->setData(i, kIndexRole);
    item->setEditable(false);
    listModel_->appendRow(item);
  }
  // An empty source list leads here as well, even with no search text.
  const bool empty = listModel_->rowCount() == 0;
  list_->setVisible(!empty);
  noResults_->setVisible(empty);
}

QWidget* LegalWriterPage::sourcesBody() {
  auto* box = new QWidget;
  auto* flow = new dw::FlowLayout(metrics_.px(12), metrics_.px(12), box);
  const QColor ink(dw::tokens::navy);
  struct Source {
    QString text;
    const char* key;
    dw::MaterialIcon icon;
    std::function<void()> run;
  };
  const Source sources[] = {
      {QStringLiteral("من بيانات موكل"), "writer-source-client", dw::icons::personPin,
       [this] { async::runDetached(cubit_->chooseClientLinking()); }},
      {QStringLiteral("إدخال يدوي"), "writer-source-manual", dw::icons::edit, [this] { cubit_->chooseManualInput(); }},
      {QStringLiteral("نموذج فارغ"), "writer-source-empty", dw::icons::description,
       [this] { async::runDetached(cubit_->chooseEmptyTemplate()); }},
  };
  for (const Source& source : sources) {
    QPushButton* b = button(source.text, source.key, "outlined", source.icon, ink);
    b->setFixedWidth(metrics_.px(220));
    // The connection keeps its own copy of the function, so it outlives the local array.
    connect(b, &QPushButton::clicked, this, source.run);
    flow->addWidget(b);
  }
  return box;
}

QWidget* LegalWriterPage::caseBody() {
  const LegalWriterState& s = cubit_->state();
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(metrics_.px(8));
  layout->addWidget(plainLabel(QStringLiteral("ربط بقضية لـ«") + (s.selectedClient ? s.selectedClient->name : QString()) +
                                   QStringLiteral("» (اختياري)"),
                               "strong", "writer-case-heading"));
  auto* group = new QButtonGroup(box);
  for (const Case& c : s.clientCases) {
    // A case numbered 120 with an empty year shows just 120; otherwise the year follows after a
    // slash.
    QString subtitle = c.caseNumber;
    if (!c.year.isEmpty()) subtitle += QStringLiteral(" / ") + c.year;
    auto* row = new QRadioButton(c.title + u'\n' + subtitle);
    row->setObjectName(QStringLiteral("writer-case-") + QString::number(c.id));
    // updateInPlace compares this id with the selected case to decide which row is checked.
    row->setProperty("caseId", c.id);
    group->addButton(row);
    // clicked comes from the user and not from setChecked, so the checks set by updateInPlace do
    // not return as new choices. The case is captured by value because the state's list may be
    // replaced before the click.
    connect(row, &QRadioButton::clicked, this, [this, c] { cubit_->selectClientCase(c); });
    caseRows_ << row;
    layout->addWidget(row);
  }
  clearCase_ = button(QStringLiteral("بدون قضية"), "writer-clear-case", "text", std::nullopt, {});
  connect(clearCase_, &QPushButton::clicked, this, [this] { cubit_->clearClientCase(); });
  layout->addWidget(clearCase_, 0, Qt::AlignLeading);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* fill = button(QStringLiteral("املأ النموذج"), "writer-generate-client", nullptr, dw::icons::autoAwesome,
                      QColor(dw::tokens::white));
  connect(fill, &QPushButton::clicked, this, [this] { async::runDetached(cubit_->generateFromClient()); });
  row->addWidget(fill);
  layout->addLayout(row);
  // Checks the row of a case chosen earlier and hides the clearing button when there is none. It
  // must follow the layout calls, since showing a button without a parent would open a window.
  updateInPlace();
  return box;
}

QWidget* LegalWriterPage::manualBody() {
  const LegalWriterState& s = cubit_->state();
  // Only the values still missing are asked for, if there are any. A variant with 8 variables of
  // which 2 are pending shows 2 fields; with none pending it shows all 8, and without a variant
  // there are no fields.
  const QList<LwVariableModel> variables =
      !s.pendingVariables.isEmpty() ? s.pendingVariables : (s.variant ? s.variant->variables : QList<LwVariableModel>());
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(16));
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  for (const LwVariableModel& variable : variables) {
    column->addWidget(plainLabel(variable.labelAr + (variable.isRequired ? QStringLiteral(" *") : QString()), "fieldLabel"));
    auto* field = new QLineEdit(s.manualValues.value(variable.key).value_or(QString()));
    field->setObjectName(QStringLiteral("writer-field-") + variable.key);
    const QString key = variable.key;
    // Each keystroke goes to the cubit at once, so the values survive a rebuild of the form and
    // generateFromManual needs nothing from the widgets.
    connect(field, &QLineEdit::textEdited, this, [this, key](const QString& text) { cubit_->updateManualValue(key, text); });
    fields_.insert(key, field);
    column->addWidget(field);
  }
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* generate = button(QStringLiteral("إنشاء النموذج"), "writer-generate-manual", nullptr, dw::icons::editCalendar,
                          QColor(dw::tokens::white));
  generate->setIcon(dw::iconOf(dw::icons::edit, QColor(dw::tokens::white), 18));
  connect(generate, &QPushButton::clicked, this, [this] { async::runDetached(cubit_->generateFromManual()); });
  actions->addWidget(generate);
  column->addLayout(actions);
  column->addStretch();
  // The form and the paper share the width 11 to 9, so 1000 free pixels split into 550 and 450 if
  // their size limits allow it. Without the paper the form takes it all.
  row->addWidget(form, 11);
  // Recorded on each build, because eventFilter compares against it; a stale value would cause a
  // rebuild on further resizes.
  formPaper_ = wideEnough();
  if (formPaper_) {
    QLabel* waiting = plainLabel(QStringLiteral("يظهر الملف هنا بعد الضغط على «إنشاء النموذج»."), "muted");
    waiting->setAlignment(Qt::AlignCenter);
    waiting->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
    const bool sidebar = LegalDocumentHtml::usesSubjectSidebar(categoryName());
    row->addWidget(new LegalPaper(waiting, documentName(), s.officeData, sidebar, metrics_), 9);
  }
  return box;
}

// Has two modes under one status: the paper with the text, or an editor in its place. The buttons
// that switch modes call rebuildBody themselves, since the cubit's state does not change and
// onState would not run.
QWidget* LegalWriterPage::previewBody() {
  const LegalWriterState& s = cubit_->state();
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(metrics_.px(12));
  layout->addWidget(plainLabel(documentName(), "mediumTitle", "writer-document-name"));
  if (editing_) {
    auto* editor = new QPlainTextEdit(editText_);
    editor->setObjectName(QStringLiteral("writer-edit-text"));
    const int line = editor->fontMetrics().lineSpacing();
    // The editor is between 14 and 40 lines high plus a margin: with a line spacing of 20 and
    // unscaled metrics that is 296 to 816 pixels, beyond which it scrolls.
    editor->setMinimumHeight(line * 14 + metrics_.px(16));
    editor->setMaximumHeight(line * 40 + metrics_.px(16));
    // Kept up to date on each change, so a rebuild in the middle of editing opens the editor with
    // the same text.
    connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] { editText_ = editor->toPlainText(); });
    layout->addWidget(editor);
  } else {
    // The digits are converted for display only. Copying and saving take content() with its digits
    // as they are.
    auto* text = new PaperText(LegalDocumentHtml::arabicDigits(LegalDocumentHtml::toPlainText(content())), metrics_);
    const bool sidebar = LegalDocumentHtml::usesSubjectSidebar(categoryName());
    layout->addWidget(new LegalPaper(text, LegalDocumentHtml::arabicDigits(documentName()), s.officeData, sidebar, metrics_));
  }
  auto* buttons = new QWidget;
  auto* flow = new dw::FlowLayout(metrics_.px(10), metrics_.px(10), buttons);
  const QColor ink(dw::tokens::navy);
  if (editing_) {
    auto* accept = button(QStringLiteral("اعتماد التعديل"), "writer-accept-edit", nullptr, std::nullopt, {});
    connect(accept, &QPushButton::clicked, this, [this] {
      // The plain text is turned back into the document's form before it replaces the edit. Both
      // members are set before the rebuild, which reads them. Until this click the changes exist
      // only in editText_.
      editedContent_ = LegalDocumentHtml::fromPlainText(editText_);
      editing_ = false;
      rebuildBody();
    });
    flow->addWidget(accept);
  } else {
    auto* edit = button(QStringLiteral("تعديل النص"), "writer-edit", "outlined", dw::icons::edit, ink);
    connect(edit, &QPushButton::clicked, this, [this] {
      // Starts from content(), so an edit accepted earlier is carried on rather than lost.
      editText_ = LegalDocumentHtml::toPlainText(content());
      editing_ = true;
      rebuildBody();
    });
    flow->addWidget(edit);
  }
  auto* copy = button(QStringLiteral("نسخ"), "writer-copy", "outlined", dw::icons::notes, ink);
  connect(copy, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setText(LegalDocumentHtml::toPlainText(content()));
    dw::showTransientNote(this, QStringLiteral("تم النسخ"), std::chrono::seconds(2), QColor(dw::kSuccessGround));
  });
  flow->addWidget(copy);
  auto* word = button(QStringLiteral("حفظ كملف Word"), "writer-word", "outlined", dw::icons::description, ink);
  connect(word, &QPushButton::clicked, this, [this] { async::runDetached(saveWord()); });
  flow->addWidget(word);
  // Without a client or a case there is nowhere to save to, so saveCase_ stays null and
  // updateInPlace skips it.
  if (s.selectedClient || s.selectedCase) {
    saveCase_ = button(QString(), "writer-save-case", nullptr, dw::icons::save, QColor(dw::tokens::white));
    connect(saveCase_, &QPushButton::clicked, this, [this] { async::runDetached(saveToCase()); });
    flow->addWidget(saveCase_);
  }
  auto* fresh = button(QStringLiteral("نموذج جديد"), "writer-new", "text", std::nullopt, {});
  connect(fresh, &QPushButton::clicked, this, [this] { async::runDetached(cubit_->resetToCategories()); });
  flow->addWidget(fresh);
  layout->addWidget(buttons);
  layout->addStretch();
  // Gives the save button its label, which was created empty, and disables it again if the preview
  // was rebuilt during a save.
  updateInPlace();
  return box;
}

// The name and the file's bytes are made before the dialog opens, so they hold the text as it was
// at the click.
QCoro::Task<void> LegalWriterPage::saveWord() {
  const OwnerGuard owner(this);
  const QString name = documentName();
  const QByteArray bytes =
      LegalWriterUseCases::wordFile(categoryName(), name, content(), cubit_->state().officeData);
  std::optional<QString> path;
  QString failure;
  try {
    QCoro::Task<std::optional<QString>> saving = desktop_file_picker::saveDesktopFile(
        LegalDocumentHtml::wordFileName(name), bytes, QStringLiteral("doc"), QPointer<QWidget>(this));
    path = co_await std::move(saving);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  // The page may have been destroyed while the dialog was open; nothing of it may be used before
  // this check.
  if (!owner) co_return;
  // Tests for null rather than empty, so an exception with an empty message still counts as a
  // failure. With neither a failure nor a path, nothing is shown.
  if (!failure.isNull()) {
    dw::showTransientError(this, QStringLiteral("تعذّر حفظ ملف Word — ") + failure, std::chrono::seconds(4));
  } else if (path) {
    dw::showTransientNote(this, QStringLiteral("تم حفظ ملف Word"), std::chrono::seconds(3), QColor(dw::kSuccessGround));
  }
}

// Collects the ids before waiting. The reference to the state is not used after that, because the
// selection may have changed by then.
QCoro::Task<void> LegalWriterPage::saveToCase() {
  const LegalWriterState& s = cubit_->state();
  const std::optional<qint64> caseId = s.selectedCase ? std::optional<qint64>(s.selectedCase->id) : std::nullopt;
  // The client's id goes through decimalId, which can yield no value; the case and variant ids are
  // passed as they are.
  const std::optional<qint64> clientId = s.selectedClient ? lw::decimalId(s.selectedClient->id) : std::nullopt;
  const std::optional<qint64> variantId = s.variant ? std::optional<qint64>(s.variant->id) : std::nullopt;
  const OwnerGuard owner(this);
  // Its own share of the use cases keeps them alive for the request even if the page is destroyed
  // meanwhile.
  const std::shared_ptr<LegalWriterUseCases> useCases = useCases_;
  // Set before the update so that the button is disabled before the request begins.
  saving_ = true;
  updateInPlace();
  QCoro::Task<ApiResult<void>> saving = useCases->saveToCase(caseId, clientId, documentName(), content(), variantId);
  const ApiResult<void> result = co_await std::move(saving);
  if (!owner) co_return;
  // Cleared on success and failure alike, before updateInPlace: after a failure the button can be
  // used again, after a success the saved mark keeps it disabled.
  saving_ = false;
  if (result.isSuccess()) {
    cubit_->markSaved();
    updateInPlace();
    // Uses the id collected at the start, so the note names the place that was really saved to,
    // whatever is selected now.
    dw::showTransientNote(this, caseId ? QStringLiteral("تم حفظ النموذج في القضية") : QStringLiteral("تم حفظ النموذج في ملف الموكل"),
                          std::chrono::seconds(3), QColor(dw::kSuccessGround));
  } else {
    updateInPlace();
    dw::showTransientError(this, workspaceMessageFor(result.failure()), std::chrono::seconds(4));
  }
}

}  // namespace corvel
