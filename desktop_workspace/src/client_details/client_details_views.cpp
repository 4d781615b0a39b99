/*
 * Draws a client in two widgets: a profile of copyable fields and a view of one kind of related
 * record, as a wall of cards or as field lists. The texts come from the client detail rules; the
 * code here decides the arrangement, the buttons and the notices for missing data. The profile is
 * laid out once, in its constructor, while the related view throws its body away and builds a new
 * one when setRow brings another row or title. Opening a record goes through one callback,
 * onOpen_, which is handed that record's JSON; where it is empty, no open button is made.
 */
#include "desktop_workspace/src/client_details/client_details_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/client_details/client_detail_rules.h"
#include "desktop_workspace/src/client_details/client_relation.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;

constexpr MaterialIcon kCopy{0xe14d};
constexpr MaterialIcon kBusiness{0xe0af};
constexpr MaterialIcon kContact{0xe0cf};
constexpr MaterialIcon kFolder{0xe2c7};
constexpr MaterialIcon kChevronEnd{0xe5cb};  // points left: the end of a right-to-left line
constexpr QRgb kEarlierGrey = 0xFF677587;

// The parts arrive without a parent and are adopted by the box through its layout. The box itself
// is returned without one, so the caller has to put it into a layout.
QWidget* stack(const QList<QWidget*>& parts, int spacing) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* part : parts) layout->addWidget(part);
  return box;
}

// An empty list still gives a widget with nothing in it, so callers that prefer a notice test the
// list first.
QWidget* fieldGrid(const QList<ClientField>& fields, const Metrics& metrics) {
  QList<QWidget*> views;
  for (const ClientField& field : fields)
    views << new CopyableClientField(field.label, field.value, field.copyKey, field.leftToRight, metrics);
  return new ClientFieldGrid(views, metrics);
}

// Cards of one width in rows from the right, each as high as its width asks, tops aligned.
class CardWallLayout final : public QLayout {
 public:
  CardWallLayout(int cardWidth, int spacing, QWidget* parent) : QLayout(parent), cardWidth_(cardWidth), spacing_(spacing) {}
  // A layout owns its items but not the widgets in them, so the items are deleted here and the
  // cards are left to their parent widget. The loop ends when takeAt gives null for an empty list.
  ~CardWallLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return int(items_.size()); }
  // QList::value gives a null pointer outside the range, which is how Qt detects the end when it
  // walks a layout.
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  // A dry run of the same routine that places the cards, so the height promised to the parent is
  // the height really used.
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override { return QSize(cardWidth_, heightForWidth(cardWidth_)); }
  // Allows the wall to become narrower than one card; arrange then shrinks the cards to the width
  // there is.
  QSize minimumSize() const override { return QSize(qMin(cardWidth_, 200), 0); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }

 private:
  // Walks the cards row by row and returns the total height; it moves them when `apply` is set.
  // Measuring and placing share this code, so a change to the spacing or wrapping affects both.
  int arrange(const QRect& rect, bool apply) const {
    const int width = qMin(cardWidth_, rect.width());
    // n cards need n widths and n - 1 gaps, so one gap is added to the room before dividing. With
    // cards of 460, a gap of 14 and 948 available, 962 / 474 gives 2. The minimum of 1 also keeps
    // the remainder below from dividing by zero.
    const int perRow = qMax(1, (rect.width() + spacing_) / (width + spacing_));
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.top();
    int rowHeight = 0;
    for (int i = 0; i < items_.size(); ++i) {
      QLayoutItem* item = items_[i];
      const int column = i % perRow;
      // A new row starts below the tallest card of the one just finished; the first card is
      // excluded, as there is no row above it.
      if (column == 0 && i > 0) {
        y += rowHeight + spacing_;
        rowHeight = 0;
      }
      // Cards with wrapped text grow as they get narrower, so their height is asked for at the
      // final width; the size hint serves items that cannot answer that.
      const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
      rowHeight = qMax(rowHeight, height);
      if (apply) {
        QRect place(rect.left() + column * (width + spacing_), y, width, height);
        // Positions are worked out from the left and then mirrored within the whole rectangle: in
        // a width of 948 a 460-wide card at 0 moves to 488, so the first card stands at the right
        // edge.
        if (rtl) place = QStyle::visualRect(Qt::RightToLeft, rect, place);
        item->setGeometry(place);
      }
    }
    // The last row's height is added without a gap after it, and the start of the rectangle is
    // taken off, so the result does not depend on where the wall lies.
    return items_.isEmpty() ? 0 : y - rect.top() + rowHeight;
  }

  QList<QLayoutItem*> items_;
  int cardWidth_;
  int spacing_;
};

// An empty variant leaves the property unset and draws the icon white; a named variant such as
// "outlined" or "text" gets a navy icon. The button has no parent until it is put into a layout.
QPushButton* actionButton(const QString& text, MaterialIcon icon, const QString& key, const QString& variant,
                          const Metrics& metrics) {
  auto* button = new QPushButton(text);
  button->setObjectName(key);
  if (!variant.isEmpty()) button->setProperty("variant", variant);
  const QColor color = variant.isEmpty() ? QColor(Qt::white) : QColor::fromRgba(tokens::navy);
  button->setIcon(iconOf(icon, color, metrics.px(18)));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// --- Shared elements -----------------------------------------------------------------------------

CopyableClientField::CopyableClientField(const QString& label, const QString& value, const QString& copyKey,
                                         bool leftToRight, const Metrics& metrics, QWidget* parent)
    : QFrame(parent), text_(value) {
  // Must come before the style sheet, which reads the name back for its selector. Selecting by
  // name also limits the frame to this widget: QLabel is a QFrame too, so a plain QFrame rule
  // would draw a border around both labels inside.
  setObjectName(QStringLiteral("client-field-") + copyKey);
  setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(52, 77, 112, 10); border: 1px solid rgba(52, 77, 112, 40);"
                               " border-radius: %2px; }")
                    .arg(objectName())
                    .arg(metrics.px(10)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(metrics.px(12), metrics.px(8), metrics.px(12), metrics.px(8));
  row->setSpacing(metrics.px(8));
  auto* caption = plainTextLabel(label);
  caption->setProperty("textStyle", QStringLiteral("smallBody"));
  caption->setWordWrap(true);
  value_ = plainTextLabel(value);
  value_->setObjectName(QStringLiteral("client-value-") + copyKey);
  // The value is record data, so markup in it is shown as characters and not interpreted.
  value_->setTextFormat(Qt::PlainText);
  // Selecting by mouse or keyboard is the way left to the user when the clipboard refuses the
  // text, and the failure note in copy() points to it.
  value_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  value_->setWordWrap(true);
  // Without AlignAbsolute Qt would mirror the alignment in a right-to-left label and put the text
  // on the left. With it values line up on the right in both directions.
  value_->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
  // Set for the value apart from the page, so phone numbers and dates keep their parts in order
  // while still standing at the right edge.
  value_->setLayoutDirection(leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
  value_->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; font-size: %1px; }").arg(metrics.body()));
  row->addWidget(stack({caption, value_}, metrics.px(2)), 1);
  copy_ = new QToolButton;
  copy_->setObjectName(QStringLiteral("client-copy-") + copyKey);
  // The label carries the record's own texts (a phone's type): shown as typed.
  copy_->setToolTip(plainToolTip(QStringLiteral("نسخ ") + label));
  copy_->setIcon(iconOf(kCopy, QColor::fromRgba(tokens::navy), metrics.px(16)));
  copy_->setAutoRaise(true);
  copy_->setCursor(Qt::PointingHandCursor);
  row->addWidget(copy_, 0, Qt::AlignVCenter);
  connect(copy_, &QToolButton::clicked, this, &CopyableClientField::copy);
}

// Copies the stored text_, so a partial selection in the label makes no difference. Success is
// reported after reading the clipboard back; the failure note stays for four seconds instead of
// two.
void CopyableClientField::copy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard != nullptr) clipboard->setText(text_);
  // A clipboard that does not give the text back did not take it.
  if (clipboard == nullptr || clipboard->text() != text_) {
    showTransientNote(this, QStringLiteral("تعذّر النسخ؛ جرّب تحديد النص ونسخه"), 4s);
    return;
  }
  replaceTransientNote(this, QStringLiteral("تم النسخ"), 2s);
}

ClientFieldGrid::ClientFieldGrid(const QList<QWidget*>& fields, const Metrics& metrics, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("client-field-grid"));
  // The function is kept by the layout and runs after this constructor has returned, so metrics is
  // captured by value. It turns the pixel width into design units first, since fieldGridColumns
  // has its limits at 560 and 900 of those.
  grid_ = new ColumnGridLayout([metrics](int width) { return fieldGridColumns(metrics.designWidth(width), metrics.textScale); },
                               metrics.px(10), metrics.px(10), this);
  grid_->setContentsMargins(0, 0, 0, 0);
  for (QWidget* field : fields) grid_->addWidget(field);
}

int ClientFieldGrid::columns() const { return grid_->columns(); }

QLabel* clientQuietNotice(const QString& message, const QString& key) {
  auto* notice = plainTextLabel(message);
  // The key is optional; notices without one share a common object name.
  notice->setObjectName(key.isEmpty() ? QStringLiteral("client-quiet-notice") : key);
  notice->setProperty("textStyle", QStringLiteral("smallBody"));
  notice->setWordWrap(true);
  return notice;
}

QWidget* clientHeading(const QString& title, MaterialIcon icon, const Metrics& metrics) {
  auto* heading = new QWidget;
  heading->setObjectName(QStringLiteral("client-heading"));
  auto* row = new QHBoxLayout(heading);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics.px(8));
  auto* glyph = plainTextLabel();
  glyph->setPixmap(iconPixmap(icon, QColor::fromRgba(tokensFor(nullptr).primary),
                              metrics.px(20)));
  row->addWidget(glyph);
  auto* text = plainTextLabel(title);
  text->setObjectName(QStringLiteral("client-heading-title"));
  text->setProperty("textStyle", QStringLiteral("mediumTitle"));
  // The stretch gives the title the rest of the line, so the icon stays next to it at the start of
  // the row.
  row->addWidget(text, 1);
  return heading;
}

// --- Profile -------------------------------------------------------------------------------------

ClientProfileDetails::ClientProfileDetails(Json row, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("client-profile-details"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics.px(12));
  // Changes the heading; profileFields makes the same test itself to choose its table, so the two
  // agree.
  const bool company = isCompanyRow(row_);
  column->addWidget(company ? clientHeading(QStringLiteral("بيانات الشركة"), kBusiness, metrics)
                            : clientHeading(QStringLiteral("البيانات الأساسية"), icons::person, metrics));
  column->addWidget(fieldGrid(profileFields(row_), metrics));
  // No list and an empty list look the same here: the heading is left out along with the fields,
  // where contacts and addresses keep theirs and show a notice.
  if (auto directors = directorFields(row_); directors && !directors->isEmpty()) {
    column->addWidget(clientHeading(QStringLiteral("المديرون"), icons::group, metrics));
    column->addWidget(fieldGrid(*directors, metrics));
  }
  column->addWidget(clientHeading(QStringLiteral("وسائل التواصل"), kContact, metrics));
  const QList<ClientField> contacts = contactFields(row_);
  column->addWidget(contacts.isEmpty() ? static_cast<QWidget*>(clientQuietNotice(QStringLiteral("لا توجد وسائل تواصل متاحة للعرض")))
                                       : fieldGrid(contacts, metrics));
  column->addWidget(clientHeading(QStringLiteral("العناوين"), icons::locationOn, metrics));
  const AddressFields addresses = addressFields(row_);
  // Depends on whether there were entries, not on whether a field resulted. Entries without
  // address text therefore give neither a notice nor a field.
  if (!addresses.anyEntry) column->addWidget(clientQuietNotice(QStringLiteral("لا توجد عناوين متاحة للعرض")));
  // Addresses, like the notes below, take the full width one under the other and do not go into
  // the column grid.
  for (const ClientField& field : addresses.fields)
    column->addWidget(new CopyableClientField(field.label, field.value, field.copyKey, false, metrics));
  if (auto notes = notesField(row_))
    column->addWidget(new CopyableClientField(notes->label, notes->value, notes->copyKey, false, metrics));
  // Takes up spare height, so the fields stay together at the top of a tall page.
  column->addStretch(1);
}

// --- Related records -----------------------------------------------------------------------------

ClientRelatedDetails::ClientRelatedDetails(Json row, QString title, std::function<void(const Json&)> onOpen,
                                           const Metrics& metrics, QWidget* parent)
    : QWidget(parent), row_(std::move(row)), title_(std::move(title)), onOpen_(std::move(onOpen)), metrics_(metrics) {
  setObjectName(QStringLiteral("client-related-") + title_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Needs the layout created just above, because rebuild puts the new body into layout().
  rebuild();
}

void ClientRelatedDetails::setRow(Json row, QString title) {
  // Compares the whole JSON, so handing in the same data again costs a comparison and leaves the
  // widgets, with any text selected in them, untouched.
  if (row == row_ && title == title_) return;
  row_ = std::move(row);
  title_ = std::move(title);
  setObjectName(QStringLiteral("client-related-") + title_);
  rebuild();
}

// Chooses the body from the title and the state of the data: a panel for missing or empty data,
// chains for cases, field lists for documents and forms, and cards for the rest. It must leave a
// valid body_, as the last step adds it to the layout.
void ClientRelatedDetails::rebuild() {
  if (body_ != nullptr) {
    // A hidden widget takes no room in a layout, so the old body gives way at once. Deletion waits
    // for the event loop because a click on one of its own buttons may have led here through
    // onOpen_ and setRow, and that button must outlive its signal.
    body_->hide();
    body_->deleteLater();
  }
  // Three outcomes are told apart: no value means the list did not arrive in usable form, an empty
  // list means there is nothing to show, and the rest is drawn.
  const auto records = clientRelation(row_, title_);
  // Cases that all name one another as parents leave no latest degree to show.
  const bool nothingShown = records && (records->empty() || (title_ == u"القضايا" && caseChains(*records).empty()));
  if (!records) {
    body_ = new StatePanel(QStringLiteral("البيانات غير متاحة"), QStringLiteral("لم تصل قائمة مكتملة من الخادم لهذا القسم."),
                           {}, icons::searchOff, metrics_);
  } else if (nothingShown) {
    body_ = new StatePanel(QStringLiteral("لا توجد ") + title_ + QStringLiteral(" متاحة للعرض"),
                           QStringLiteral("ستظهر البيانات المرتبطة بهذا الموكل هنا عند توفرها."), {}, icons::searchOff,
                           metrics_);
  } else if (title_ == u"القضايا") {
    body_ = casesWall(*records);
  } else if (title_ == u"المستندات" || title_ == u"النماذج") {
    body_ = fieldList(*records);
  } else {
    QList<QWidget*> cards;
    for (int i = 0; i < int(records->size()); ++i) {
      // Refers into the local list, which is gone when this method returns. The click handlers
      // below therefore capture the record by value.
      const Json& record = (*records)[i];
      QList<QWidget*> actions;
      QString key;
      CaseRecordCardContent content;
      // Builds the open button for works and reports. The handler takes its own copy of the
      // record, since this helper lives no longer than the current pass of the loop, and tests
      // onOpen_ again before calling it.
      auto open = [this, record](const QString& text, const QString& buttonKey) {
        auto* button = actionButton(text, icons::openInNew, buttonKey, {}, metrics_);
        connect(button, &QPushButton::clicked, this, [this, record] {
          if (onOpen_) onOpen_(record);
        });
        return button;
      };
      // An open button needs both a receiver and a record with an id; otherwise the card is drawn
      // without one.
      const bool openable = onOpen_ && textValue(member(record, "id"));
      // These cards offer copying and no open button, so `openable` is not consulted in this
      // branch.
      if (title_ == u"التوكيلات") {
        content = poaCardContent(record, i);
        key = QStringLiteral("client-poa-%1").arg(i);
        auto* copy = actionButton(QStringLiteral("نسخ بيانات التوكيل"), kCopy, QStringLiteral("client-poa-copy-%1").arg(i),
                                  QStringLiteral("outlined"), metrics_);
        // Prepared now, so the handler holds a short string and not the whole record. It adds the
        // notary office to the reference shown in the card's title.
        const QString copied = poaCopyText(record);
        connect(copy, &QPushButton::clicked, this, [this, copied] {
          if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copied);
          showTransientNote(this, QStringLiteral("تم نسخ بيانات التوكيل"), 4s);
        });
        actions << copy;
      } else if (title_ == u"الأعمال الإدارية") {
        content = workCardContent(record, i);
        key = QStringLiteral("client-work-%1").arg(i);
        if (openable) actions << open(QStringLiteral("فتح العمل"), QStringLiteral("client-open-الأعمال الإدارية-%1").arg(i));
      } else {
        // The fallback: a title that none of the tests above matched is drawn as reports.
        content = reportCardContent(record, i);
        key = QStringLiteral("client-report-%1").arg(i);
        if (openable) actions << open(QStringLiteral("فتح المحضر"), QStringLiteral("client-open-المحضرين-%1").arg(i));
      }
      auto* card = new CaseRecordCard(content, actions, nullptr, metrics_);
      card->setObjectName(key);
      cards << card;
    }
    body_ = wall(cards);
  }
  // The constructor's layout stays for the widget's lifetime and adopts each new body as it is
  // added.
  layout()->addWidget(body_);
}

// Shared by the cases and the other cards. Adding a card to the layout makes the wall its parent,
// and the card is deleted along with it at the next rebuild.
QWidget* ClientRelatedDetails::wall(const QList<QWidget*>& cards) {
  auto* wall = new QWidget;
  wall->setObjectName(QStringLiteral("client-related-wall"));
  auto* flow = new CardWallLayout(metrics_.px(460), metrics_.px(14), wall);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* card : cards) flow->addWidget(card);
  return wall;
}

// Draws one card per chain, not per record: the latest degree fills the card and the earlier ones
// become lines in its footer. The index counts chains in their sorted order, so client-case-0 is
// the first active case if there is one, wherever it stood in the input.
QWidget* ClientRelatedDetails::casesWall(const std::vector<Json>& records) {
  const std::vector<CaseChain> chains = caseChains(records);
  QList<QWidget*> cards;
  const QColor grey = QColor::fromRgba(kEarlierGrey);
  for (int i = 0; i < int(chains.size()); ++i) {
    const CaseChain& chain = chains[i];
    QList<QWidget*> actions;
    if (onOpen_ && textValue(member(chain.record, "id"))) {
      auto* open = actionButton(QStringLiteral("فتح القضية"), icons::openInNew, QStringLiteral("client-open-القضايا-%1").arg(i),
                                {}, metrics_);
      // The chains are local to this method, so the handler keeps its own copy of the record.
      connect(open, &QPushButton::clicked, this, [this, record = chain.record] {
        if (onOpen_) onOpen_(record);
      });
      actions << open;
    }
    // Stays null for a case without earlier degrees, and the card is then made without a footer,
    // as the other kinds of card are.
    QWidget* footer = nullptr;
    if (!chain.earlier.empty()) {
      auto* caption = plainTextLabel(QStringLiteral("الدرجات السابقة"));
      caption->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: 600; }")
                                 .arg(grey.name())
                                 .arg(metrics_.smallBody()));
      QList<QWidget*> lines{caption};
      for (const Json& degree : chain.earlier) {
        const BoxLook look{Qt::transparent, withOpacity(grey, 0.35), false, 1, 10, std::nullopt, 3,
                           withOpacity(grey, 0.08)};
        // With a receiver the line is a button, without one a plain box of the same look. The two
        // classes differ, so one side is cast to QWidget to give the expression a type.
        QWidget* line = onOpen_ ? static_cast<QWidget*>(new TintedButton(look, metrics_)) : new TintedBox(look, metrics_);
        line->setObjectName(QStringLiteral("client-earlier-degree-") + textForm(member(degree, "id")));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(metrics_.px(10), metrics_.px(8), metrics_.px(10), metrics_.px(8));
        row->setSpacing(metrics_.px(8));
        auto* glyph = plainTextLabel();
        glyph->setPixmap(iconPixmap(icons::history, grey, metrics_.px(16)));
        row->addWidget(glyph);
        auto* text = plainTextLabel(earlierDegreeText(degree));
        text->setObjectName(QStringLiteral("client-earlier-degree-text"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        // Asks the line what it became, so the chevron and the click handler go to buttons alone
        // and a plain box does not look clickable.
        if (auto* button = qobject_cast<TintedButton*>(line)) {
          auto* chevron = plainTextLabel();
          chevron->setPixmap(iconPixmap(kChevronEnd, grey, metrics_.px(16)));
          row->addWidget(chevron);
          // No id check is needed here, unlike for the card's own button: caseChains found this
          // record by its id.
          connect(button, &TintedButton::clicked, this, [this, degree] {
            if (onOpen_) onOpen_(degree);
          });
        }
        lines << line;
      }
      footer = stack(lines, metrics_.px(6));
    }
    auto* card = new CaseRecordCard(caseCardContent(chain.record, i), actions, footer, metrics_);
    card->setObjectName(QStringLiteral("client-case-%1").arg(i));
    cards << card;
  }
  return wall(cards);
}

// Documents and forms have few fields, so they are listed one under the other: a numbered heading,
// then the fields or a notice. Numbers start at 1 in the heading and at 0 in the object names.
QWidget* ClientRelatedDetails::fieldList(const std::vector<Json>& records) {
  const MaterialIcon icon = title_ == u"المستندات" ? kFolder : icons::description;
  QList<QWidget*> parts;
  for (int i = 0; i < int(records.size()); ++i) {
    const Json& record = records[i];
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(clientHeading(title_ + QStringLiteral(" • %1").arg(i + 1), icon, metrics_), 1);
    if (onOpen_ && textValue(member(record, "id"))) {
      auto* open = actionButton(QStringLiteral("فتح التفاصيل"), icons::openInNew,
                                QStringLiteral("client-open-") + title_ + QStringLiteral("-%1").arg(i), QStringLiteral("text"),
                                metrics_);
      connect(open, &QPushButton::clicked, this, [this, record] {
        if (onOpen_) onOpen_(record);
      });
      row->addWidget(open);
    }
    parts << head;
    const QList<ClientField> fields = relatedFields(title_, record, i);
    // A record without readable fields keeps its heading and any open button, so it can still be
    // reached from the list.
    parts << (fields.isEmpty() ? static_cast<QWidget*>(clientQuietNotice(QStringLiteral("لا توجد تفاصيل متاحة لهذا السجل")))
                               : fieldGrid(fields, metrics_));
    // Rules stand between records, so the last one gets none and a single record has no line at
    // all.
    if (i + 1 < int(records.size())) {
      auto* divider = ruleLine();
      divider->setObjectName(QStringLiteral("client-related-divider"));
      parts << divider;
    }
  }
  return stack(parts, metrics_.px(10));
}

}  // namespace desktop_workspace
