/*
 * Shows one library entry in a reading dialog, with a fixed header and footer around a body that
 * is rebuilt on each change. The constructor builds the frame and calls reload, whose answers
 * reach deliver; that turns the details into parts, outline rows and leaves. Find text, text scale
 * and leaf selection then all pass through redraw, which recounts the matches and picks a loading,
 * error, empty or book view. The book pairs an outline list, painted by its own delegate from
 * model roles, with a pane for the selected leaf. Counts are indexed by leaf, not by outline row,
 * throughout.
 */
#include "desktop_workspace/src/library_page/reading_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/library_page/library_look.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/repository/saved_then_live.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

using namespace std::chrono_literals;
// buildPane compares part titles with these two strings to choose the mark and the boxed style.
// The match is exact, so a title that differs by one character gets the ordinary look.
const QString principleTitle = QStringLiteral("المبدأ القانوني");
const QString operativeTitle = QStringLiteral("منطوق الحكم");

// Writes the colour with its alpha for use in a style sheet. QColor::name() would give only
// #RRGGBB and lose the transparency that the tinted backgrounds depend on.
QString rgbaCss(const QColor& color) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

// A round icon of the pane's title row.
class TitleMark : public QWidget {
 public:
  TitleMark(MaterialIcon icon, QColor color, QColor ground, QWidget* parent = nullptr)
      : QWidget(parent), icon_(icon), color_(std::move(color)), ground_(std::move(ground)) {
    setFixedSize(34, 34);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground_);
    painter.drawEllipse(rect());
    // The 18 pixel icon sits 8 pixels in from each side of the circle: 8 + 18 + 8 = 34, the fixed
    // size. Change the three together.
    paintIcon(painter, QRectF(8, 8, 18, 18), icon_, color_);
  }

 private:
  MaterialIcon icon_;
  QColor color_;
  QColor ground_;
};

// Builds a selectable, wrapping label whose matches of the query stand on a translucent gold
// ground. The label starts as plain text and is switched to rich text because markedHtml returns
// markup, which would otherwise be shown literally.
QLabel* markedLabel(const QString& text, const QString& query, int pixelSize, int weight, QWidget* parent = nullptr) {
  auto* label = plainTextLabel(QString(), parent);
  label->setTextFormat(Qt::RichText);
  label->setText(markedHtml(text, query, withOpacity(libraryGold, 0.35)));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = textFont(pixelSize, weight);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;").arg(pixelSize).arg(weight));
  return label;
}

}  // namespace

// ---- outline ----

void OutlineModel::setRows(const std::vector<OutlineRow>* rows, std::vector<int> counts, bool searching, int selected) {
  beginResetModel();
  rows_ = rows;
  counts_ = std::move(counts);
  searching_ = searching;
  selected_ = selected;
  endResetModel();
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
  // The outline is a flat list to Qt: a valid parent has no children, and nesting shows only
  // through depthRole.
  return parent.isValid() || !rows_ ? 0 : int(rows_->size());
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
  if (!rows_ || !index.isValid() || index.row() >= int(rows_->size())) return {};
  const OutlineRow& row = (*rows_)[size_t(index.row())];
  // Group headings have no leaf and report -1, which the delegate and the click handler both test
  // before treating a row as a page.
  const int leaf = row.leafIndex.value_or(-1);
  switch (role) {
    case Qt::DisplayRole: return row.part->title;
    case Qt::ToolTipRole:
      // The hint about linked rulings and commentary is held back when a match count is shown,
      // since the delegate then draws the count in place of the linked number.
      if (leaf >= 0 && !(searching_ && counts_[size_t(leaf)] > 0) &&
          row.part->notes.size() + row.part->commentary.size() > 0)
        return QStringLiteral("أحكام نقض وشرح مرتبط بالمادة");
      return {};
    case depthRole: return row.depth;
    case leafRole: return leaf;
    // Gives -1 when there is no search or the row is a heading. The delegate draws a pill only
    // above 0, so a leaf with no matches falls back to its linked number.
    case countRole: return leaf >= 0 && searching_ ? counts_[size_t(leaf)] : -1;
    case linkedRole: return int(row.part->notes.size() + row.part->commentary.size());
    // The leaf >= 0 test keeps a heading's -1 from ever equalling a selected value of -1.
    case selectedRole: return leaf >= 0 && leaf == selected_;
    default: return {};
  }
}

// Draws a row wholly from the model's roles: headings as an icon and one elided line, leaves as a
// numbered circle, a title and an optional indicator at the left. Painter state is saved first and
// restored at the end because the view uses the same painter for the following rows.
void OutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const DesignTokens& theme = tokensFor(option.widget);
  const QColor primary = rgba(theme.primary);
  const int depth = index.data(OutlineModel::depthRole).toInt();
  const int leaf = index.data(OutlineModel::leafRole).toInt();
  const QString title = index.data().toString();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Right to left: indents count from the left edge as the design gives them, the text starts right.
  if (leaf < 0) {
    // Each level adds 12 pixels on the left, so a heading at depth 2 starts at 16 + 24 = 40. The
    // top inset is the space above the heading within the fixed row height that sizeHint gives.
    const QRectF box = QRectF(option.rect).adjusted(16 + 12 * depth, depth == 0 ? 14 : 8, -12, 0);
    paintIcon(*painter, QRectF(box.right() - 18, box.top() + 1, 18, 18),
              depth == 0 ? icons::menuBook : libraryIcons::folderOpen, rgba(theme.smallText));
    painter->setFont(textFont(depth == 0 ? 12.5 : 11.5, 800));
    painter->setPen(rgba(theme.smallText));
    // Leaves 24 pixels at the right: 18 for the icon and 6 between icon and text.
    const QRectF text = box.adjusted(0, 0, -24, 0);
    painter->drawText(text, Qt::AlignRight | Qt::AlignTop,
                      elidedLine(painter->fontMetrics(), title, int(text.width())));
  } else {
    const bool selected = index.data(OutlineModel::selectedRole).toBool();
    const QRectF box = QRectF(option.rect).adjusted(10 + 12 * depth, 2, -10, -2);
    if (selected) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(withOpacity(primary, 0.12));
      painter->drawRoundedRect(box, 9, 9);
    }
    // The circle ends 8 pixels short of the box's right edge, so its left side lies 28 pixels in.
    // The title rectangle below stops at 36 pixels, which leaves a gap of 8.
    const QRectF circle(box.right() - 8 - 20, box.top() + 8, 20, 20);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? primary : withOpacity(primary, 0.12));
    painter->drawEllipse(circle);
    painter->setPen(selected ? rgba(theme.onPrimary) : primary);
    painter->setFont(textFont(10, QFont::Bold));
    painter->drawText(circle, Qt::AlignCenter, QString::number(leaf + 1));

    const int count = index.data(OutlineModel::countRole).toInt();
    const int linked = index.data(OutlineModel::linkedRole).toInt();
    // Stays 0 when neither number is drawn, and the title then takes that room. Otherwise it is
    // the full width of the pill or of number plus icon, and the title starts 4 pixels after it.
    qreal indicator = 0;
    if (count > 0) {
      const QString text = QString::number(count);
      painter->setFont(textFont(10.5, QFont::Bold));
      indicator = painter->fontMetrics().horizontalAdvance(text) + 14;
      const QRectF pill(box.left() + 6, box.center().y() - 9, indicator, 18);
      painter->setPen(Qt::NoPen);
      painter->setBrush(withOpacity(libraryGold, 0.2));
      painter->drawRoundedRect(pill, 9, 9);
      painter->setPen(libraryGold);
      painter->drawText(pill, Qt::AlignCenter, text);
    } else if (linked > 0) {
      const QString text = QString::number(linked);
      painter->setFont(textFont(10.5, QFont::Bold));
      // The extra 20 pixels are 4 of slack around the number, a gap of 2 and the 14 pixel icon.
      // That is why the number is centred in indicator - 16.
      indicator = painter->fontMetrics().horizontalAdvance(text) + 20;
      paintIcon(*painter, QRectF(box.left() + 6 + indicator - 14, box.center().y() - 7, 14, 14), icons::gavel,
                libraryGold);
      painter->setPen(libraryGold);
      painter->drawText(QRectF(box.left() + 6, box.top(), indicator - 16, box.height()), Qt::AlignCenter, text);
    }
    const QRectF text = QRectF(box.left() + 10 + indicator, box.top() + 6, box.width() - 10 - indicator - 36,
                               box.height() - 12);
    painter->setFont(textFont(12.5, selected ? 800 : 600));
    painter->setPen(rgba(theme.onSurface));
    QString shown = title;
    const QFontMetrics metrics = painter->fontMetrics();
    // The title may wrap onto two lines, so it is cut only when wider than twice the rectangle.
    // Two average characters are held back because wrapping at words wastes some of each line.
    // With a width of 150 and an average of 6, a title over 300 pixels is elided to 288.
    if (metrics.horizontalAdvance(shown) > text.width() * 2)
      shown = elidedLine(metrics, shown, int(text.width() * 2 - metrics.averageCharWidth() * 2));
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, shown);
  }
  painter->restore();
}

// Heights are fixed whatever the title's length, which is why paint elides long titles. A leaf's
// 52 pixels less 2 above and below give a box of 48, and its inner 6 pixel insets leave 36 for the
// two lines.
QSize OutlineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int depth = index.data(OutlineModel::depthRole).toInt();
  if (index.data(OutlineModel::leafRole).toInt() < 0) return QSize(option.rect.width(), depth == 0 ? 40 : 32);
  return QSize(option.rect.width(), 52);
}

// ---- dialog ----

ReadingDialog::ReadingDialog(LibraryEntry entry, std::shared_ptr<DesktopRepository> content, LinkOpener openLink,
                             const QString& initialFind, QWidget* parent)
    : QDialog(parent), entry_(std::move(entry)), content_(std::move(content)), openLink_(std::move(openLink)) {
  setObjectName(QStringLiteral("reading-view"));
  setLayoutDirection(Qt::RightToLeft);
  // Closing only hides the dialog; its parent or its creator remains responsible for deleting it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (parent) {
    // The size has to be set before the header is built, because the title's elision below reads
    // width(). A parent window of 1200 by 900 gives 1000 by 792; one 800 wide gives a width of
    // 744.
    const QWidget* window = parent->window();
    resize(qMin(1000, window->width() - 56), int(window->height() * 0.88));
  }
  const QColor accent = libraryAccent(entry_.kind);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Header, first row.
  auto* header = new QWidget;
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(20, 16, 20, 12);
  headerColumn->setSpacing(12);
  auto* first = new QHBoxLayout;
  first->setSpacing(12);
  first->addWidget(new Glyph(libraryIcon(entry_.kind), accent, 46), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(6);
  // At most two lines: a longer title ends with an ellipsis on the second.
  const QFont titleFont = textFont(19, 800);
  // Worked out once, at construction, so a later resize does not elide the title afresh. At a
  // width of 1000 this is 740, and the title is cut at 740 * 2 - 40 = 1440 pixels, the 40 being
  // slack for the line break. The full title stays in the tooltip.
  const int titleWidth = qMax(200, width() - 260);
  QLabel* title = plainLabel(elidedLine(QFontMetrics(titleFont), entry_.title, titleWidth * 2 - 40));
  title->setToolTip(plainToolTip(entry_.title));
  title->setObjectName(QStringLiteral("reading-title"));
  title->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: 800;"));
  title->setMaximumHeight(QFontMetrics(textFont(19, 800)).lineSpacing() * 2 + 4);
  titles->addWidget(title);
  auto* tagRow = new QHBoxLayout;
  tagRow->setSpacing(10);
  tagRow->addWidget(new Tag(label(entry_.kind), accent));
  if (std::optional<QString> citation = entry_.citation()) {
    QLabel* cite = plainLabel(*citation);
    cite->setObjectName(QStringLiteral("reading-citation"));
    cite->setWordWrap(false);
    cite->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 600;"));
    cite->setProperty("textStyle", QStringLiteral("smallBody"));
    tagRow->addWidget(cite, 1);
  } else {
    tagRow->addStretch(1);
  }
  titles->addLayout(tagRow);
  first->addLayout(titles, 1);
  const QColor iconColor = rgba(lightTokens().smallText);
  // The copy button exists only for an entry that has a citation, matching the label in the tag
  // row.
  if (entry_.citation()) {
    QToolButton* copy = iconButton(libraryIcons::quote, iconColor, QStringLiteral("نسخ الاستشهاد"));
    copy->setObjectName(QStringLiteral("reading-copy-citation"));
    connect(copy, &QToolButton::clicked, this, &ReadingDialog::copyCitation);
    first->addWidget(copy, 0, Qt::AlignTop);
  }
  // Created without a tooltip, since redrawHeader sets the icon, tooltip and accessible name from
  // the shelf's state before the constructor ends.
  pin_ = iconButton(libraryIcons::bookmarkAdd, iconColor, QString());
  pin_->setObjectName(QStringLiteral("reading-pin"));
  connect(pin_, &QToolButton::clicked, this, &ReadingDialog::togglePin);
  first->addWidget(pin_, 0, Qt::AlignTop);
  QToolButton* close = iconButton(icons::close, iconColor, QStringLiteral("إغلاق"));
  close->setObjectName(QStringLiteral("reading-close"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  first->addWidget(close, 0, Qt::AlignTop);
  headerColumn->addLayout(first);

  // Header, second row.
  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  // The initial text goes in through the constructor, before textChanged is connected. Setting it
  // after the connection would run redraw while the scale buttons and the body layout do not exist
  // yet.
  find_ = new QLineEdit(initialFind);
  find_->setObjectName(QStringLiteral("reading-find"));
  find_->setPlaceholderText(QStringLiteral("بحث داخل النص..."));
  find_->setFixedHeight(40);
  find_->addAction(iconOf(libraryIcons::findInPage, iconColor, 18), QLineEdit::LeadingPosition);
  clearFind_ = iconButton(icons::close, iconColor, QStringLiteral("مسح"), 16);
  clearFind_->setObjectName(QStringLiteral("reading-clear-find"));
  connect(clearFind_, &QToolButton::clicked, find_, &QLineEdit::clear);
  connect(find_, &QLineEdit::textChanged, this, &ReadingDialog::redraw);
  second->addWidget(find_, 1);
  second->addWidget(clearFind_);
  smaller_ = iconButton(libraryIcons::textDecrease, iconColor, QStringLiteral("تصغير الخط"));
  smaller_->setObjectName(QStringLiteral("reading-smaller"));
  connect(smaller_, &QToolButton::clicked, this, [this] { changeScale(-1); });
  larger_ = iconButton(libraryIcons::textIncrease, iconColor, QStringLiteral("تكبير الخط"));
  larger_->setObjectName(QStringLiteral("reading-larger"));
  connect(larger_, &QToolButton::clicked, this, [this] { changeScale(1); });
  second->addWidget(smaller_);
  second->addWidget(larger_);
  headerColumn->addLayout(second);
  column->addWidget(header);

  // Metadata strip.
  const std::vector<std::pair<QString, QString>> pairs = metadataPairs(entry_);
  if (!pairs.empty()) {
    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("reading-metadata"));
    // The object name in the selector confines the tint to the strip. A bare QFrame rule would
    // also reach the labels inside it, because QLabel derives from QFrame.
    strip->setStyleSheet(QStringLiteral("QFrame#reading-metadata { background: %1; }").arg(rgbaCss(withOpacity(accent, 0.06))));
    auto* flow = new FlowLayout(18, 8, strip);
    flow->setContentsMargins(20, 10, 20, 10);
    for (const auto& [name, value] : pairs) {
      auto* pair = new QWidget;
      auto* row = new QHBoxLayout(pair);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(0);
      QLabel* key = plainLabel(name + QStringLiteral(": "));
      key->setWordWrap(false);
      key->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 600;"));
      key->setProperty("textStyle", QStringLiteral("smallBody"));
      const QFont valueFont = textFont(12.5, QFont::Bold);
      // Values are held to one line of at most 420 pixels so that one long value cannot dominate
      // the strip; the tooltip carries the whole value.
      QLabel* text = plainLabel(elidedLine(QFontMetrics(valueFont), value, 420));
      text->setWordWrap(false);
      text->setObjectName(QStringLiteral("reading-meta-value"));
      text->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 700;"));
      text->setToolTip(plainToolTip(value));
      row->addWidget(key);
      row->addWidget(text);
      flow->addWidget(pair);
    }
    column->addWidget(strip);
  }

  // This is the only region that redraw empties and refills. The find field lives outside it, so
  // it keeps its focus and cursor while each keystroke rebuilds the text.
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("reading-body"));
  body_->setAutoFillBackground(true);
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body_, 1);

  // Without a file address there is no footer and no button, so redraw tests file_ before using
  // it, and openFile returns on the missing address before touching it.
  if (entry_.pdfUrl) {
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 10, 20, 14);
    file_ = kitButton(QStringLiteral("فتح الملف"), {});
    file_->setObjectName(QStringLiteral("reading-open-file"));
    file_->setIcon(iconOf(libraryIcons::openInNew, Qt::white, 18));
    connect(file_, &QPushButton::clicked, this, &ReadingDialog::openFile);
    footer->addWidget(file_);
    footer->addStretch(1);
    column->addLayout(footer);
  }

  // The shelf can change from elsewhere while the dialog is open, and this keeps the pin in step.
  // Passing the dialog as receiver ends the connection when the dialog is destroyed.
  connect(&LibraryShelf::instance(), &LibraryShelf::changed, this, &ReadingDialog::redrawHeader);
  redrawHeader();
  reload();
}

// Starts a load, the first one or a retry from the error panel. Each load gets a fresh stream_
// object as its context, and the previous one is deleted first. The redraw in between shows the
// spinner if nothing has arrived yet, or keeps the present text if something has.
void ReadingDialog::reload() {
  delete stream_;
  stream_ = new QObject(this);
  failed_ = false;
  redraw();
  QPointer<QObject> stream = stream_;
  // The load captures its own copy of the entry and nothing of the dialog, so running it does not
  // depend on the dialog still being there.
  const LibraryEntry entry = entry_;
  ContentLoad<DocumentDetails> load = [entry](DesktopRepository& repository) { return repository.details(entry); };
  savedThenLive<DocumentDetails>(content_, load, stream_,
                                 {[this](const DocumentDetails& details) { deliver(details); },
                                  [this](std::exception_ptr) {
                                    // A failure after some details have arrived is dropped: the
                                    // reader keeps the text already shown, and the error panel is
                                    // only for having nothing at all.
                                    if (details_) return;
                                    failed_ = true;
                                    redraw();
                                  },
                                  {}});
}

// Can run again when a live answer follows a saved one, so it rebuilds everything that derives
// from the details. The order matters: rows and leaves reach their part through pointers, so they
// are refilled as soon as parts_ is replaced and before redraw reads them. The selected index and
// the find text are left alone, which keeps the reader's place.
void ReadingDialog::deliver(const DocumentDetails& details) {
  details_ = details;
  failed_ = false;
  parts_ = readingParts(*details_, entry_);
  outline_.clear();
  leaves_.clear();
  flattenParts(parts_, outline_, leaves_);
  leafPlain_.clear();
  // Plain text is prepared once per delivery, at the same index as its leaf, so a keystroke only
  // has to count matches.
  for (const LeafEntry& leaf : leaves_) leafPlain_.push_back(readingPlain(leaf.part->searchable()));
  redraw();
}

// Out of range requests stop at the ends: with 5 leaves, index 7 selects 4 and -1 selects 0. The
// empty case must return first, because std::clamp is undefined when its upper bound, here -1, is
// below the lower.
void ReadingDialog::selectLeaf(int index) {
  if (leaves_.empty()) return;
  selected_ = std::clamp(index, 0, int(leaves_.size()) - 1);
  redraw();
}

void ReadingDialog::changeScale(int step) {
  // The scale is kept as a whole number from 8 to 15, so a step up from 15 stays at 15. redraw
  // disables the buttons at the same two limits; change them together.
  scaleTenths_ = std::clamp(scaleTenths_ + step, 8, 15);
  redraw();
}

// Only copies the shelf's state to the pin button, so it can be run at any time and any number of
// times.
void ReadingDialog::redrawHeader() {
  const bool pinned = LibraryShelf::instance().inTray(entry_);
  pin_->setIcon(iconOf(pinned ? libraryIcons::bookmark : libraryIcons::bookmarkAdd,
                       pinned ? libraryGold : rgba(lightTokens().smallText), 20));
  const QString tip = pinned ? QStringLiteral("إزالة من رف البحث") : QStringLiteral("إضافة إلى رف البحث");
  pin_->setToolTip(tip);
  pin_->setAccessibleName(tip);
}

// Brings the controls, the match counts and the body into line with the current state. The counts
// come first because both the outline and the pane read them while being built.
void ReadingDialog::redraw() {
  clearFind_->setVisible(!find_->text().isEmpty());
  smaller_->setEnabled(scaleTenths_ > 8);
  larger_->setEnabled(scaleTenths_ < 15);
  if (file_) file_->setEnabled(!opening_);
  // Trimming makes a field of spaces count as no search, while the clear button above looks at the
  // raw text and so still appears for it.
  const QString query = find_->text().trimmed();
  // Sized to the leaves even without a query, so that indexing by leaf is valid and gives 0.
  counts_.assign(leaves_.size(), 0);
  if (!query.isEmpty())
    for (size_t i = 0; i < leaves_.size(); ++i) counts_[i] = countMatches(leafPlain_[i], query);

  // Taking an item hands it to the caller but does not delete its widget, so both are dealt with.
  // The widget goes through deleteLater because redraw is often called from a signal of something
  // inside it, such as the outline list or the next button, which must survive until that signal
  // returns.
  while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  // The old model belongs to the list that is now on its way out, so the pointer is dropped before
  // any early return.
  outlineModel_ = nullptr;
  if (!details_ && failed_) {
    bodyLayout_->addWidget(new StatePanel(QStringLiteral("تعذّر تحميل التفاصيل"), QStringLiteral("لم يصل محتوى صالح للعرض."),
                                          [this] { reload(); }, libraryIcons::searchOff));
    return;
  }
  if (!details_) {
    auto* busy = new Spinner;
    busy->setObjectName(QStringLiteral("reading-loading"));
    bodyLayout_->addWidget(busy, 0, Qt::AlignCenter);
    return;
  }
  if (leaves_.empty()) {
    bodyLayout_->addWidget(new StatePanel(QStringLiteral("لا يوجد نص متاح"),
                                          QStringLiteral("لم يُرسل محتوى تفصيلي لهذا العنصر."), {}, icons::description));
    return;
  }
  // A new delivery may have fewer leaves: a selection of 6 becomes 3 when only four remain. The
  // return above guarantees at least one leaf, which both the clamp and buildPane need.
  selected_ = std::clamp(selected_, 0, int(leaves_.size()) - 1);
  buildBook();
}

void ReadingDialog::buildBook() {
  const QString query = find_->text().trimmed();
  auto* book = new QWidget;
  book->setObjectName(QStringLiteral("reading-book"));
  auto* row = new QHBoxLayout(book);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // A single leaf needs no outline, and buildPane leaves out the previous and next row by the same
  // test.
  if (leaves_.size() > 1) {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("reading-outline"));
    panel->setFixedWidth(260);
    panel->setFrameShape(QFrame::NoFrame);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(12, 14, 12, 0);
    auto* heading = new QHBoxLayout;
    QLabel* contents = plainLabel(QStringLiteral("المحتويات"));
    contents->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 800;"));
    heading->addWidget(contents, 1);
    if (!query.isEmpty()) {
      int total = 0;
      // Sums over all leaves, so counts of 3, 0 and 2 show as 5, while the tag in the pane shows
      // the selected leaf's count alone.
      for (int count : counts_) total += count;
      auto* tag = new Tag(QString::number(total) + QStringLiteral(" نتيجة"), libraryGold);
      tag->setObjectName(QStringLiteral("reading-total"));
      heading->addWidget(tag);
    }
    side->addLayout(heading);
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("reading-outline-list"));
    list->setFrameShape(QFrame::NoFrame);
    list->setSpacing(0);
    // The view's own selection is switched off because the chosen row is painted from
    // selectedRole, with selected_ as the single source.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(true);
    // The list is the parent of both model and delegate, so they are deleted along with it at the
    // next rebuild. The model points at the outline_ member, which outlives it, and takes a copy
    // of the counts.
    outlineModel_ = new OutlineModel(list);
    outlineModel_->setRows(&outline_, counts_, !query.isEmpty(), selected_);
    list->setModel(outlineModel_);
    list->setItemDelegate(new OutlineDelegate(list));
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) {
      // Headings answer -1 here, so clicking one does nothing.
      const int leaf = index.data(OutlineModel::leafRole).toInt();
      if (leaf >= 0) selectLeaf(leaf);
    });
    side->addWidget(list, 1);
    row->addWidget(panel);
    auto* line = ruleLine(Qt::Vertical);
    line->setObjectName(QStringLiteral("reading-outline-divider"));
    row->addWidget(line);
  }
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("reading-pane-scroll"));
  // Lets the pane follow the viewport's width, so that its labels wrap instead of forcing a
  // sideways scroll.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildPane(selected_));
  row->addWidget(scroll, 1);
  bodyLayout_->addWidget(book);
}

// Builds the page for one leaf from top to bottom: path, title row, text, commentary, rulings and
// navigation. The index must be valid for both leaves_ and counts_, which redraw ensures before
// calling buildBook.
QWidget* ReadingDialog::buildPane(int leafIndex) {
  const QString query = find_->text().trimmed();
  const LeafEntry& leaf = leaves_[size_t(leafIndex)];
  const ReadingPart& part = *leaf.part;
  const double scale = textScale();
  const DesignTokens& theme = lightTokens();
  const QColor primary = rgba(theme.primary);

  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(30, 30, 30, 30);
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("reading-pane"));
  pane->setMaximumWidth(780);
  centre->addWidget(pane);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  // The path ends with a separator that leads on to the title below it: parents A and B give "A  ‹
  // B  ‹".
  if (!leaf.path.isEmpty()) {
    QLabel* path = plainLabel(leaf.path.join(QStringLiteral("  ‹  ")) + QStringLiteral("  ‹"), QStringLiteral("smallBody"));
    path->setObjectName(QStringLiteral("reading-path"));
    path->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(path);
  }
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  if (part.title == operativeTitle)
    titleRow->addWidget(new TitleMark(icons::gavel, libraryGold, withOpacity(libraryGold, 0.15)));
  else
    titleRow->addWidget(new TitleMark(part.title == principleTitle ? libraryIcons::quote : libraryIcons::bookmark,
                                      primary, withOpacity(primary, 0.10)));
  QLabel* title = plainLabel(part.title);
  title->setObjectName(QStringLiteral("reading-pane-title"));
  title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(qRound(20 * scale)));
  titleRow->addWidget(title, 1);
  if (!query.isEmpty()) {
    auto* tag = new Tag(QString::number(counts_[size_t(leafIndex)]) + QStringLiteral(" في هذه الصفحة"), libraryGold);
    tag->setObjectName(QStringLiteral("reading-leaf-count"));
    titleRow->addWidget(tag);
  }
  column->addLayout(titleRow);

  if (part.description) {
    const bool principle = part.title == principleTitle;
    // readingPlain is the same conversion deliver applied before counting, so counting and marking
    // work on the same form of the text. Sizes are rounded after scaling: at a scale of 1.2 the
    // principle's 16.5 becomes 20 and ordinary text's 15.5 becomes 19.
    QLabel* text = markedLabel(readingPlain(*part.description), query, qRound((principle ? 16.5 : 15.5) * scale),
                               principle ? 600 : 400);
    text->setObjectName(QStringLiteral("reading-text"));
    if (principle) {
      auto* box = new QFrame;
      box->setObjectName(QStringLiteral("reading-principle"));
      // The thick bar is on the right because that is where the text begins in this right to left
      // dialog.
      box->setStyleSheet(QStringLiteral("QFrame#reading-principle { background: %1; border-right: 4px solid %2; "
                                        "border-radius: 14px; }")
                             .arg(rgbaCss(withOpacity(libraryGold, 0.08)), libraryGold.name()));
      auto* inner = new QVBoxLayout(box);
      inner->setContentsMargins(20, 20, 20, 20);
      inner->addWidget(text);
      column->addWidget(box);
    } else {
      column->addWidget(text);
    }
  } else if (!part.hasBody()) {
    // Reached only when the part has no description and also reports no body; a part with a body
    // but no description goes straight on to the blocks below.
    QLabel* none = plainLabel(QStringLiteral("لا يوجد نص لهذا القسم."), QStringLiteral("smallBody"));
    none->setObjectName(QStringLiteral("reading-no-text"));
    column->addWidget(none);
  }
  if (!part.commentary.isEmpty())
    column->addWidget(linkedBlock(commentaryBlue, libraryIcons::lightbulb, QStringLiteral("الشرح والتعليقات"),
                                  part.commentary, query));
  if (!part.notes.isEmpty())
    column->addWidget(linkedBlock(libraryGold, icons::gavel, QStringLiteral("أحكام النقض المرتبطة بالمادة"), part.notes,
                                  query));
  if (leaves_.size() > 1) {
    auto* nav = new QHBoxLayout;
    QPushButton* previous = kitButton(QStringLiteral("السابق"), QStringLiteral("outlined"));
    previous->setObjectName(QStringLiteral("reading-previous"));
    previous->setEnabled(leafIndex > 0);
    // Reads selected_ at the time of the click and leaves the limits to selectLeaf. Disabling the
    // button on the first leaf, and the next one on the last, is only the visible side of that
    // rule.
    connect(previous, &QPushButton::clicked, this, [this] { selectLeaf(selected_ - 1); });
    QLabel* position = plainLabel(QString::number(leafIndex + 1) + QStringLiteral(" / ") + QString::number(leaves_.size()),
                                  QStringLiteral("smallBody"));
    position->setObjectName(QStringLiteral("reading-position"));
    position->setAlignment(Qt::AlignCenter);
    QPushButton* next = kitButton(QStringLiteral("التالي"), QStringLiteral("outlined"));
    next->setObjectName(QStringLiteral("reading-next"));
    next->setEnabled(leafIndex < int(leaves_.size()) - 1);
    connect(next, &QPushButton::clicked, this, [this] { selectLeaf(selected_ + 1); });
    nav->addWidget(previous);
    nav->addWidget(position, 1);
    nav->addWidget(next);
    column->addLayout(nav);
  }
  // Takes up the spare height, so a short page stays at the top of the pane.
  column->addStretch(1);
  return holder;
}

// Makes a headed block with one numbered card per text, used for both commentary and rulings. Each
// card is tinted with the block's colour and has its own copy button.
QWidget* ReadingDialog::linkedBlock(const QColor& color, MaterialIcon icon, const QString& heading,
                                    const QStringList& texts, const QString& query) {
  const double scale = textScale();
  auto* block = new QWidget;
  // The colour also tells the two kinds of block apart, so a caller passing any other colour than
  // commentaryBlue gets the rulings name.
  block->setObjectName(color == commentaryBlue ? QStringLiteral("reading-commentary") : QStringLiteral("reading-rulings"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  head->addWidget(new Glyph(icon, color, 34));
  QLabel* title = plainLabel(heading);
  title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(qRound(16 * scale)));
  head->addWidget(title, 1);
  head->addWidget(new Tag(QString::number(texts.size()), color));
  column->addLayout(head);
  for (int i = 0; i < texts.size(); ++i) {
    const QString plain = readingPlain(texts[i]);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("reading-linked-card"));
    card->setStyleSheet(QStringLiteral("QFrame#reading-linked-card { background: %1; border-right: 3px solid %2; "
                                       "border-radius: 12px; }")
                            .arg(rgbaCss(withOpacity(color, 0.06)), color.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    QLabel* ordinal = plainLabel(QString::number(i + 1) + QLatin1Char('.'));
    ordinal->setWordWrap(false);
    ordinal->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(color.name()));
    row->addWidget(ordinal, 0, Qt::AlignTop);
    QLabel* text = markedLabel(plain, query, qRound(14.5 * scale), 400);
    text->setObjectName(QStringLiteral("reading-linked-text"));
    row->addWidget(text, 1);
    QPushButton* copy = kitButton(QStringLiteral("نسخ"), QStringLiteral("text"));
    copy->setObjectName(QStringLiteral("reading-copy-linked"));
    // The text is captured by value, so the button copies the plain form without the search marks
    // and does not rely on the parts, which a later delivery may replace.
    connect(copy, &QPushButton::clicked, this, [this, plain] {
      QGuiApplication::clipboard()->setText(plain);
      showTransientNote(this, QStringLiteral("تم النسخ"), 4s);
    });
    row->addWidget(copy, 0, Qt::AlignTop);
    column->addWidget(card);
  }
  return block;
}

// Updates the button directly after the toggle. A further call through LibraryShelf::changed would
// only set the same state again.
void ReadingDialog::togglePin() {
  LibraryShelf::instance().toggle(entry_);
  redrawHeader();
}

void ReadingDialog::copyCitation() {
  // Asks again instead of relying on the button's presence, so without a citation neither the
  // clipboard nor the note is touched.
  if (std::optional<QString> citation = entry_.citation()) {
    QGuiApplication::clipboard()->setText(*citation);
    showTransientNote(this, QStringLiteral("تم نسخ الاستشهاد"), 4s);
  }
}

// Opens the entry's file, one request at a time. It does nothing while an earlier request is
// pending, or when there is no address or no opener.
void ReadingDialog::openFile() {
  if (opening_ || !entry_.pdfUrl || !openLink_) return;
  // The flag is needed besides disabling the button: redraw sets the button's state from it, so
  // typing in the find field while the file is opening does not enable the button again.
  opening_ = true;
  file_->setEnabled(false);
  QFuture<void> opened = futureOf<void>([&] { return openLink_(*entry_.pdfUrl); });
  // Shared by the success and failure paths, so that either outcome clears the flag and makes the
  // button usable again. Missing it on one path would leave the button disabled for the life of
  // the dialog.
  auto finish = [this] {
    opening_ = false;
    file_->setEnabled(true);
  };
  whenAnswered(
      this, opened, finish, [this, finish](std::exception_ptr) {
        showTransientError(this, QStringLiteral("تعذّر فتح الملف"), 4s);
        finish();
      });
}

}  // namespace desktop_workspace
