/*
 * Runs a four-step form for a family settlement request (two parties, the dispute, a review) next
 * to a sheet that previews the paper. The fields are built once from static specs into fields_,
 * and the sheet, the review and values() read their texts from there. An edit or a loaded value
 * goes through fieldChanged(), which redraws what is shown and restarts the preview timer. The
 * host's callbacks are optional: without one, its load buttons are left out, the sheet is drawn
 * here, or the generate button is disabled. Host answers may come late, so they carry the step or
 * generation they belong to.
 */
#include "desktop_workspace/src/special_pages/settlement_design.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

using namespace std::chrono_literals;

constexpr MaterialIcon kPersonSearch{0xf106};
constexpr auto kNoteTime = 4s;
const QDate kFirstDate(1900, 1, 1);
const QDate kLastDate(2100, 1, 1);
// Stands in for an empty value on the live sheet, like the dotted line of a printed form.
const QString kBlank = QStringLiteral("................");
const QString kTitle = QStringLiteral("طلب تسوية نزاع أسري");

constexpr QStringView kStatuses[] = {u"أعزب", u"متزوج", u"مطلق", u"أرمل"};

// One table serves both parties. Its order is the order on the page, the sheet and the review, and
// its keys are also the ones looked up in a loaded party. The tables must stay in static storage,
// because each Field keeps a pointer to its spec.
constexpr FieldSpec kPartyFields[] = {
    {"name", u"الاسم كاملًا", FieldKind::text, {}, true},
    {"dob", u"تاريخ الميلاد", FieldKind::date},
    {"job", u"الوظيفة", FieldKind::text},
    {"qualification", u"المؤهل الدراسي", FieldKind::text},
    {"address", u"العنوان", FieldKind::text, {}, true},
    {"status", u"الحالة الاجتماعية", FieldKind::choice, kStatuses},
    {"marriageDate", u"تاريخ الزواج أو الطلاق", FieldKind::date},
    {"childrenCurrent", u"عدد الأولاد من الزواج الحالي", FieldKind::number},
    {"prevMarriages", u"عدد مرات الزواج السابق", FieldKind::number},
    {"divorces", u"عدد مرات الطلاق", FieldKind::number},
    {"childrenPrev", u"عدد الأولاد من زواج سابق", FieldKind::number},
    {"contact", u"رقم الهاتف", FieldKind::phone},
};

constexpr FieldSpec kDisputeFields[] = {
    {"type", u"نوع النزاع", FieldKind::text},
    {"reasons", u"أسباب النزاع", FieldKind::multiline},
    {"purpose", u"الغرض من طلب التسوية", FieldKind::multiline},
    {"suggestions", u"مقترحات مقدم الطلب للتسوية", FieldKind::multiline},
    {"evidence", u"ما يركن إليه مقدم الطلب في الإثبات", FieldKind::multiline},
    {"documents", u"بيان المستندات المرفقة", FieldKind::multiline},
};

// Takes the length from the key itself, so the key need not end in a null character.
QString keyOf(const FieldSpec& field) { return QString::fromUtf8(field.key.data(), qsizetype(field.key.size())); }

QLabel* formLabel(const QString& text, const char* textStyle) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  label->setProperty("textStyle", textStyle);
  return label;
}

// The message of a failed host call: the sentence of a refused action, else the error's own text.
QString failureText(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined, so that case leaves first.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const WorkspaceActionException& e) {
    // The narrower handler has to come first: were this type derived from std::exception, the
    // general handler would otherwise take it and the host's sentence would be lost.
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  // Reached when something other than these two types was thrown. Callers show no note for an
  // empty text.
  return {};
}

// Whole numbers in ASCII digits only: the file prints them as typed, and Arabic-Indic digits
// would not read back as a count.
bool countInRange(const QString& text) {
  // toInt() alone would also take a sign, such as "+5"; the pattern refuses it.
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!digits.match(text).hasMatch()) return false;
  bool ok = false;
  const int value = text.toInt(&ok);
  // ok is false when the digits overflow an int, as in "99999999999". "0", "007" and "100" pass,
  // "101" does not.
  return ok && value >= 0 && value <= 100;
}

// One frame of the turning arc shown in place of the load button's icon.
QIcon spinnerFrame(int angle, const QColor& color, int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The stroke grows with the icon but stays at least 2 wide: a side of 18 gives 2.25, a side of
  // 16 or less gives 2.
  QPen pen(color, qMax(2.0, side / 8.0));
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // Half the pen lies outside the arc's rectangle, so insetting by a full pen width keeps the
  // stroke and its round caps inside the pixmap.
  const qreal inset = pen.widthF();
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negated start makes a
  // growing angle turn clockwise: 30 starts the arc at -480, and the span of 270 * 16 leaves a
  // quarter open.
  painter.drawArc(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), -angle * 16, 270 * 16);
  return QIcon(pixmap);
}

// Painting and measuring share this one shadow: the sheet rectangles are the widget less its
// margins, so a larger shadow shrinks the paper instead of being cut off.
SoftShadow sheetShadow(const Metrics& m) {
  return SoftShadow{withOpacity(tokens::navy, 0.12), QPointF(0, m.px(4)), qreal(m.px(14))};
}

// The shadow goes down first so that the white sheet covers the part beneath it.
void paintSheet(QPainter& painter, const QRectF& sheet, const Metrics& m) {
  painter.setRenderHint(QPainter::Antialiasing);
  paintSoftShadow(painter, sheet, m.px(6), sheetShadow(m));
  painter.setPen(Qt::NoPen);
  painter.setBrush(rgba(tokens::white));
  painter.drawRoundedRect(sheet, m.px(6), m.px(6));
}

// The paper drawn from the typed texts: the title and the shown step's section, every field as
// its label and text. It listens to the fields itself, so a keystroke repaints this sheet only.
class LivePaper : public QWidget {
 public:
  struct Section {
    QString name;
    QList<std::pair<QString, QString>> lines;  // label, text
  };

  // The section is asked for anew each time a document is built, so no text is stored here. The
  // owner must call refresh() when a text or the step changes.
  LivePaper(std::function<Section()> section, const Metrics& metrics)
      : section_(std::move(section)), metrics_(metrics) {
    setObjectName(QStringLiteral("settlement-paper-live"));
    setMinimumHeight(metrics_.px(420));
  }

  void refresh() {
    // Settles the height before the repaint, since the new text may need a taller sheet.
    fit();
    // Painted text is invisible to screen readers; the sheet tells them what it shows.
    setAccessibleDescription(document(1000)->toPlainText());
    update();
  }
  // Follows the minimum height, which fit() raises and lowers with the text.
  QSize sizeHint() const override { return {metrics_.px(360), minimumHeight()}; }

  // The sheet's text for the current texts, at the given width of the sheet's writing.
  std::unique_ptr<QTextDocument> document(qreal textWidth) const {
    // Painting, measuring and the accessible description all use this one builder, so the height
    // that fit() reserves belongs to the same text that gets painted. For the description the
    // width does not matter, as wrapping adds nothing to the plain text.
    const Metrics& m = metrics_;
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // Breaks inside a word when it is wider than the sheet, so a long unbroken entry does not run
    // off the paper.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setTextWidth(textWidth);
    // A new document already holds one empty block, so the title formats that block and the lines
    // after it insert their own.
    QTextCursor cursor(doc.get());

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLayoutDirection(Qt::RightToLeft);
    centred.setBottomMargin(m.px(16));
    QTextCharFormat title;
    title.setFont(textFont(m.fontPixels(18), QFont::Black));
    title.setFontUnderline(true);
    title.setForeground(rgba(tokens::navy));
    cursor.setBlockFormat(centred);
    cursor.insertText(kTitle, title);

    const Section shown = section_();
    QTextBlockFormat line;
    // In a right-to-left paragraph Qt mirrors AlignRight to the left edge; AlignAbsolute turns the
    // mirroring off.
    line.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    line.setLayoutDirection(Qt::RightToLeft);
    line.setBottomMargin(m.px(8));
    QTextCharFormat heading;
    heading.setFont(textFont(m.fontPixels(15), QFont::Bold));
    heading.setForeground(rgba(tokens::gold));
    cursor.insertBlock(line);
    cursor.insertText(shown.name, heading);
    QTextCharFormat label;
    label.setFont(textFont(m.fontPixels(13), QFont::DemiBold));
    label.setForeground(rgba(tokens::navy));
    QTextCharFormat value;
    value.setFont(textFont(m.fontPixels(13)));
    value.setForeground(QColor(0x33, 0x33, 0x33));
    QTextCharFormat blank = value;
    blank.setForeground(QColor(0xB8, 0xB8, 0xB8));
    for (const auto& [name, text] : shown.lines) {
      cursor.insertBlock(line);
      cursor.insertText(name + QStringLiteral(": "), label);
      // A field holding only spaces counts as empty and gets the grey dots.
      const QString trimmed = text.trimmed();
      cursor.insertText(trimmed.isEmpty() ? kBlank : trimmed, trimmed.isEmpty() ? blank : value);
    }
    return doc;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRectF sheet = sheetRect();
    paintSheet(painter, sheet, metrics_);
    const int inset = metrics_.px(24);
    // The icon's 40 and the gap of 12 below it are the 52 that fit() adds to the text height;
    // change them together.
    const int iconSide = metrics_.px(40);
    paintIcon(painter, QRectF(sheet.center().x() - iconSide / 2.0, sheet.top() + inset, iconSide, iconSide),
              icons::balance, rgba(tokens::gold));
    const auto doc = document(sheet.width() - 2 * inset);
    painter.translate(sheet.left() + inset, sheet.top() + inset + iconSide + metrics_.px(12));
    doc->drawContents(&painter);
  }
  // A new width wraps the lines differently, so the needed height has to be worked out again.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    fit();
  }

 private:
  QRectF sheetRect() const { return QRectF(rect().marginsRemoved(sheetShadow(metrics_).margins())); }
  // Grows the sheet when the texts outrun it.
  void fit() {
    const QRectF sheet = sheetRect();
    const int inset = metrics_.px(24);
    // A sheet narrower than its insets would give a negative width, and QTextDocument takes -1 as
    // "do not wrap"; the floor of 1 avoids that.
    const qreal textHeight = document(qMax(1.0, sheet.width() - 2 * inset))->size().height();
    const QMargins shadow = sheetShadow(metrics_).margins();
    // At a scale of 1, a text 500 high needs 500 + 48 for the insets + 52 for the icon and its gap
    // = 600, plus the shadow's margins.
    const int needed = qCeil(textHeight) + 2 * inset + metrics_.px(52) + shadow.top() + shadow.bottom();
    const int height = qMax(metrics_.px(420), needed);
    // Works both ways: the sheet shrinks again when text is removed, down to the 420 floor.
    if (height != minimumHeight()) setMinimumHeight(height);
  }

  std::function<Section()> section_;
  Metrics metrics_;
};

// The sheet showing the page the host drew, in the proportions of A4; a spinner until the first.
class FileSheet : public QWidget {
 public:
  // Keeps only a pointer to the owner's image. The owner replaces the image in place and must call
  // refresh() afterwards, or the old page stays on screen.
  FileSheet(const QImage* image, const Metrics& metrics) : image_(image), metrics_(metrics) {
    setObjectName(QStringLiteral("settlement-paper-file"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    spinner_ = new Spinner(rgba(tokens::gold), 28, metrics_, this);
    spinner_->setObjectName(QStringLiteral("settlement-paper-spinner"));
  }

  void refresh() {
    spinner_->setVisible(image_->isNull());
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const QMargins shadow = sheetShadow(metrics_).margins();
    // The proportions apply to the white sheet alone, so the shadow's margins come off the width
    // first and are added back to the height. An inner width of 210 gives an inner height of 297.
    const int inner = qMax(0, width - shadow.left() - shadow.right());
    return qRound(inner * 297.0 / 210.0) + shadow.top() + shadow.bottom();
  }
  QSize sizeHint() const override { return {metrics_.px(360), heightForWidth(metrics_.px(360))}; }
  QRectF sheetRect() const { return QRectF(rect().marginsRemoved(sheetShadow(metrics_).margins())); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRectF sheet = sheetRect();
    paintSheet(painter, sheet, metrics_);
    if (image_->isNull()) return;
    // Scales the page as large as the sheet allows without distorting it; a page of other
    // proportions is centred with white on two sides.
    QSizeF fitted = QSizeF(image_->size()).scaled(sheet.size(), Qt::KeepAspectRatio);
    const QRectF target(sheet.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *image_);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The spinner sits in no layout, so it has to be centred by hand at each resize.
    const QSize side = spinner_->sizeHint();
    spinner_->setGeometry(QRect(rect().center() - QPoint(side.width() / 2, side.height() / 2), side));
  }

 private:
  const QImage* image_;
  Metrics metrics_;
  Spinner* spinner_;
};

// A step's page. The stacked layout takes the tallest page's height for a width; a hidden step
// answers none, so a short step does not keep the dispute step's empty space under it.
class StepPageWidget : public QWidget {
 public:
  int heightForWidth(int width) const override { return isHidden() ? 0 : QWidget::heightForWidth(width); }
};

}  // namespace

std::span<const FieldSpec> SettlementDesign::partyFields() { return kPartyFields; }
std::span<const FieldSpec> SettlementDesign::disputeFields() { return kDisputeFields; }

// The chips, page headings, live sheet and review take their names from here. Any step outside 0
// to 2 reads as the review.
QString SettlementDesign::stepHeading(int step) {
  switch (step) {
    case 0:
      return QStringLiteral("بيانات المدعي");
    case 1:
      return QStringLiteral("بيانات المدعى عليه");
    case 2:
      return QStringLiteral("بيانات النزاع");
    default:
      return QStringLiteral("مراجعة");
  }
}

SettlementDesign::SettlementDesign(Generate generate, LoadParty loadParty, Preview preview, const Metrics& metrics,
                                   QWidget* parent, std::chrono::milliseconds previewDelay)
    : QWidget(parent),
      generate_(std::move(generate)),
      loadParty_(std::move(loadParty)),
      preview_(std::move(preview)),
      metrics_(metrics) {
  setObjectName(QStringLiteral("settlement-design"));
  const Metrics& m = metrics_;
  // Starting a running timer begins its wait again, so a burst of keystrokes ends in one render,
  // previewDelay after the last of them.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(previewDelay);
  connect(&previewTimer_, &QTimer::timeout, this, &SettlementDesign::renderPreview);
  // 30 degrees every 80 ms makes twelve frames and a full turn in just under a second.
  loadingTick_.setInterval(80);
  connect(&loadingTick_, &QTimer::timeout, this, [this] {
    loadingAngle_ = (loadingAngle_ + 30) % 360;
    for (QPushButton* button : loadButtons_)
      button->setIcon(spinnerFrame(loadingAngle_, rgba(tokens::gold), metrics_.px(18)));
  });

  // The list must be complete before the pages are built and must keep its order afterwards: the
  // handlers connected in buildFields() find their field by its index.
  for (int section = 0; section < 3; ++section) {
    for (const FieldSpec& spec : section < 2 ? partyFields() : disputeFields()) {
      Field field;
      field.section = section;
      field.spec = &spec;
      // The section number keeps the two parties apart, as in "0-name" and "1-name".
      field.key = QString::number(section) + QLatin1Char('-') + keyOf(spec);
      fields_.append(field);
    }
  }

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));
  auto* chipRow = new QWidget;
  auto* chipFlow = new FlowLayout(m.px(8), m.px(8), chipRow);
  for (int step = 0; step < kSteps; ++step) {
    auto* chip = new QPushButton(QString::number(step + 1) + QStringLiteral(". ") + stepHeading(step));
    chip->setObjectName(QStringLiteral("settlement-step-") + QString::number(step));
    chip->setProperty("variant", "chip");
    chip->setCheckable(true);
    connect(chip, &QPushButton::clicked, this, [this, step] { setStep(step); });
    chipFlow->addWidget(chip);
    chips_ << chip;
  }
  column->addWidget(chipRow);
  stack_ = new QStackedWidget;
  // All pages are built at once and stay alive, so the fields keep their texts while the user
  // moves between steps.
  for (int step = 0; step < kSteps; ++step) stack_->addWidget(buildStep(step));
  column->addWidget(stack_);
  form_ = new Surface(content, std::nullopt, std::nullopt, m);
  form_->setObjectName(QStringLiteral("settlement-form"));
  paper_ = buildPaper();

  frame_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  frame_->setContentsMargins(0, 0, 0, 0);
  frame_->setSpacing(m.px(20));
  // arrangeFrame() addresses these items by position: 0 is the form, 1 the paper, 2 the closing
  // stretch.
  frame_->addWidget(form_, 0, Qt::AlignTop);
  frame_->addWidget(paper_, 0, Qt::AlignTop);
  frame_->addStretch(0);

  // setStep() returns early when the step is unchanged, so starting from -1 makes the first call
  // do its work. It needs the pages, chips, paper and frame built above, and through followStep()
  // it also asks for the first host preview.
  step_ = -1;
  setStep(0);
  // The load buttons were made without text or icon; this call supplies both.
  setLoading(false);
}

SettlementDesign::~SettlementDesign() = default;

QWidget* SettlementDesign::buildStep(int step) {
  const Metrics& m = metrics_;
  auto* page = new StepPageWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));
  column->addWidget(new SectionHeading(stepHeading(step), {}, nullptr, m));
  // Pages are built in order, so loadButtons_ holds the first party's button at 0 and the second's
  // at 1, and setLoading() names them by that position.
  if (step < 2 && loadParty_) {
    auto* load = new QPushButton;
    load->setObjectName(QStringLiteral("settlement-load-") + QString::number(step));
    load->setProperty("variant", "outlined");
    load->setIconSize(QSize(m.px(18), m.px(18)));
    connect(load, &QPushButton::clicked, this, &SettlementDesign::load);
    column->addWidget(load, 0, Qt::AlignLeading);
    loadButtons_ << load;
  }
  if (step < 3) {
    column->addWidget(buildFields(step));
  } else {
    review_ = new QWidget;
    review_->setObjectName(QStringLiteral("settlement-review"));
    auto* lines = new QVBoxLayout(review_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(m.px(8));
    column->addWidget(review_);
  }
  column->addWidget(buildButtons(step));
  column->addStretch(1);
  pages_[step].page = page;
  return page;
}

QWidget* SettlementDesign::buildFields(int step) {
  const Metrics& m = metrics_;
  StepPage& page = pages_[step];
  page.fieldsArea = new QWidget;
  page.fieldsArea->setObjectName(QStringLiteral("settlement-fields-") + QString::number(step));
  page.grid = new QGridLayout(page.fieldsArea);
  page.grid->setContentsMargins(0, 0, 0, 0);
  page.grid->setHorizontalSpacing(m.px(18));
  page.grid->setVerticalSpacing(m.px(18));
  // Runs over the whole list so that index stays valid for the handlers; fields of other sections
  // are skipped.
  for (qsizetype index = 0; index < fields_.size(); ++index) {
    Field& field = fields_[index];
    if (field.section != step) continue;
    const FieldSpec& spec = *field.spec;
    const QString name = QStringLiteral("settlement-") + QString::number(step) + QLatin1Char('-') + keyOf(spec);
    field.box = new QWidget(page.fieldsArea);
    auto* box = new QVBoxLayout(field.box);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(m.px(6));
    if (spec.kind == FieldKind::choice) {
      box->addWidget(formLabel(spec.label.toString(), "fieldLabel"));
      field.choice = new QComboBox;
      field.choice->setObjectName(name);
      for (QStringView option : spec.options) field.choice->addItem(option.toString());
      field.choice->setPlaceholderText(spec.label.toString());
      // A combo box may select its first entry as entries are added. Index -1 leaves it
      // unselected, so the placeholder shows and no status is implied.
      field.choice->setCurrentIndex(-1);
      // activated comes only from the user, not from setCurrentIndex(), which is why setText()
      // calls fieldChanged() itself.
      connect(field.choice, &QComboBox::activated, this, [this, index](int chosen) {
        Field& target = fields_[index];
        target.choiceText = target.choice->itemText(chosen);
        fieldChanged();
      });
      box->addWidget(field.choice);
    } else {
      box->addWidget(formLabel(spec.label.toString() + (spec.required ? QStringLiteral(" *") : QString()), "fieldLabel"));
      if (spec.kind == FieldKind::multiline) {
        field.multiline = new QPlainTextEdit;
        field.multiline->setObjectName(name);
        // Tab moves on to the next field instead of typing a tab character.
        field.multiline->setTabChangesFocus(true);
        field.multiline->setFixedHeight(QFontMetrics(field.multiline->font()).lineSpacing() * 3 + m.px(24));
        connect(field.multiline, &QPlainTextEdit::textChanged, this, &SettlementDesign::fieldChanged);
        box->addWidget(field.multiline);
      } else {
        field.line = new QLineEdit;
        field.line->setObjectName(name);
        // The hints only suggest a keyboard and refuse no input; checkStep() is what tests the
        // number fields.
        if (spec.kind == FieldKind::number) field.line->setInputMethodHints(Qt::ImhDigitsOnly);
        if (spec.kind == FieldKind::phone) field.line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        if (spec.kind == FieldKind::date) {
          // Dates cannot be typed: the text comes from the dialog or from a loaded party.
          field.line->setReadOnly(true);
          field.line->setCursor(Qt::PointingHandCursor);
          QAction* calendar =
              field.line->addAction(iconOf(icons::calendarToday, rgba(tokens::gold), m.px(18)), QLineEdit::TrailingPosition);
          // The icon is a button of its own inside the line, so its clicks do not reach the event
          // filter installed on the line.
          connect(calendar, &QAction::triggered, this, [this, index] { pickDate(fields_[index]); });
          field.line->installEventFilter(this);
        }
        // Also fires when setText() changes the text, so a loaded value takes the same path as a
        // typed one.
        connect(field.line, &QLineEdit::textChanged, this, &SettlementDesign::fieldChanged);
        box->addWidget(field.line);
      }
    }
    field.message = formLabel(QString(), "smallBody");
    field.message->setProperty("role", QStringLiteral("errorText"));
    field.message->setObjectName(name + QStringLiteral("-message"));
    field.message->hide();
    box->addWidget(field.message);
  }
  // Lets eventFilter() see this area's width change and choose one or two columns.
  page.fieldsArea->installEventFilter(this);
  // Puts the boxes into the grid for the first time, in one column until a resize tells the real
  // width.
  arrangeFields(step, false);
  return page.fieldsArea;
}

QWidget* SettlementDesign::buildButtons(int step) {
  const Metrics& m = metrics_;
  auto* row = new QWidget;
  auto* flow = new FlowLayout(m.px(12), m.px(12), row);
  if (step < 3) {
    auto* next = new QPushButton(step < 2 ? QStringLiteral("التالي") : QStringLiteral("مراجعة المدخلات"));
    next->setObjectName(QStringLiteral("settlement-next-") + QString::number(step));
    // Next moves on only from a step that passes its check; the chips and Back call setStep()
    // directly.
    connect(next, &QPushButton::clicked, this, [this, step] {
      if (checkStep(step)) setStep(step + 1);
    });
    flow->addWidget(next);
  }
  if (step > 0) {
    auto* back = new QPushButton(QStringLiteral("السابق"));
    back->setObjectName(QStringLiteral("settlement-back-") + QString::number(step));
    back->setProperty("variant", "outlined");
    connect(back, &QPushButton::clicked, this, [this, step] { setStep(step - 1); });
    flow->addWidget(back);
  }
  if (step == 3) {
    if (generate_) {
      generateButton_ = new QPushButton(QStringLiteral("توليد ملف التسوية"));
      generateButton_->setObjectName(QStringLiteral("settlement-generate"));
      generateButton_->setIcon(iconOf(icons::pictureAsPdf, rgba(tokens::white), m.px(18)));
      generateButton_->setProperty("busy", true);
      connect(generateButton_, &QPushButton::clicked, this, &SettlementDesign::generateFile);
    } else {
      // Without a generate callback the button stays as a disabled placeholder under another
      // object name, and setGenerating() does not enable it.
      generateButton_ = new QPushButton(QStringLiteral("توليد الملف — يُفعّل عند الدمج"));
      generateButton_->setObjectName(QStringLiteral("settlement-generate-off"));
      generateButton_->setProperty("variant", "outlined");
      generateButton_->setEnabled(false);
    }
    flow->addWidget(generateButton_);
  }
  return row;
}

QWidget* SettlementDesign::buildPaper() {
  const Metrics& m = metrics_;
  auto* paper = new QWidget;
  paper->setObjectName(QStringLiteral("settlement-paper"));
  auto* column = new QVBoxLayout(paper);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(10));
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(m.px(8));
  auto* eye = plainTextLabel();
  eye->setPixmap(iconPixmap(icons::visibility, rgba(tokens::gold), m.px(20), devicePixelRatioF()));
  titleRow->addWidget(eye);
  titleRow->addWidget(formLabel(QStringLiteral("معاينة الورقة"), "strong"));
  titleRow->addStretch(1);
  auto* note = formLabel(preview_ ? QStringLiteral("نفس صفحة الملف") : QStringLiteral("تتحدث مع كل حرف"), "smallBody");
  note->setWordWrap(false);
  note->setObjectName(QStringLiteral("settlement-paper-note"));
  titleRow->addWidget(note);
  column->addLayout(titleRow);
  // sheet_ holds one of two kinds of sheet. Later code tells them apart with dynamic_cast, and the
  // cast that does not fit gives null and is skipped.
  if (preview_) {
    sheet_ = new FileSheet(&previewImage_, m);
  } else {
    sheet_ = new LivePaper(
        [this] {
          LivePaper::Section section;
          // Brings the step into the range of the sections that have fields: the review, step 3,
          // maps to the dispute, 2.
          const int shown = std::clamp(step_, 0, 2);
          section.name = stepHeading(shown);
          for (const Field& field : fields_)
            if (field.section == shown) section.lines.append({field.spec->label.toString(), textOf(field)});
          return section;
        },
        m);
  }
  column->addWidget(sheet_);
  return paper;
}

void SettlementDesign::arrangeFields(int step, bool twoColumns) {
  StepPage& page = pages_[step];
  // The review page has no grid. An unchanged column count also leaves early, so a plain resize
  // does not rebuild the grid; arranged lets the very first call through.
  if (!page.grid || (page.arranged && page.twoColumns == twoColumns)) return;
  page.arranged = true;
  page.twoColumns = twoColumns;
  // removeWidget() only takes the box out of the grid. The box keeps its parent and its text, and
  // is added again below.
  for (const Field& field : fields_)
    if (field.section == step) page.grid->removeWidget(field.box);
  int line = 0;
  int column = 0;
  for (const Field& field : fields_) {
    if (field.section != step) continue;
    const bool whole = !twoColumns || field.spec->kind == FieldKind::multiline;
    if (whole) {
      // A whole-width box closes a half-filled row first. In the dispute step with two columns,
      // the type takes row 0, column 0; the reasons then move to row 1 across both columns, and
      // the purpose to row 2.
      if (column != 0) ++line;
      page.grid->addWidget(field.box, line++, 0, 1, 2, Qt::AlignTop);
      column = 0;
    } else {
      page.grid->addWidget(field.box, line, column, Qt::AlignTop);
      if (++column == 2) {
        column = 0;
        ++line;
      }
    }
  }
  // With one column the second gets no stretch, so it claims no share of the spare width.
  page.grid->setColumnStretch(0, 1);
  page.grid->setColumnStretch(1, twoColumns ? 1 : 0);
}

bool SettlementDesign::twoColumns(int step) const {
  return step >= 0 && step < kSteps && pages_[step].twoColumns;
}

void SettlementDesign::arrangeFrame() {
  // Stands before the early return because a change of step alters the paper's visibility without
  // altering the width.
  paper_->setVisible(step_ != 3);
  const bool wide = metrics_.designWidth(width()) >= kSideBySideFrom;
  if (frameArranged_ && wide == sideBySide_) return;
  frameArranged_ = true;
  sideBySide_ = wide;
  frame_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // 11 to 9 gives the form 55 percent of the shared width and the paper 45, as far as their
  // minimum widths allow.
  frame_->setStretch(0, wide ? 11 : 0);
  frame_->setStretch(1, wide ? 9 : 0);
  // Side by side, the stretch at the end would take a share of the width.
  frame_->setStretch(2, wide ? 0 : 1);
}

void SettlementDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeFrame();
}

bool SettlementDesign::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (int step = 0; step < 3; ++step) {
      // The area's own width decides, not the window's: side by side, the form gets only part of
      // the window.
      if (pages_[step].fieldsArea == watched)
        arrangeFields(step, metrics_.designWidth(pages_[step].fieldsArea->width()) >= kTwoColumnsFrom);
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // A click anywhere in a date line opens the dialog, and the release is consumed here. Other
    // events go on to the base class.
    for (Field& field : fields_) {
      if (field.line == watched && field.spec->kind == FieldKind::date) {
        pickDate(field);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SettlementDesign::setStep(int step) {
  // Out-of-range steps are brought back to 0 or 3, so the loops and indexes below can rely on
  // step_.
  step = std::clamp(step, 0, kSteps - 1);
  if (step == step_) return;
  step_ = step;
  // Hidden steps give up their height, so a short step does not keep the tallest one's.
  for (int i = 0; i < kSteps; ++i) {
    pages_[i].page->setSizePolicy(i == step ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                  i == step ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    chips_[i]->setChecked(i == step);
  }
  stack_->setCurrentIndex(step);
  stack_->updateGeometry();
  // The review is built from the current texts on entry; while it stays open, fieldChanged()
  // rebuilds it.
  if (step == 3) refreshReview();
  arrangeFrame();
  if (auto* live = dynamic_cast<LivePaper*>(sheet_)) live->refresh();
  // The new step may belong to the other page of the host's preview.
  followStep();
}

// Holds an entry for every field, trimmed, with "" for an empty one.
SettlementFields SettlementDesign::values() const {
  SettlementFields values;
  for (const Field& field : fields_) values.insert(field.key, textOf(field).trimmed());
  return values;
}

// Unlike values(), returns the text untrimmed; an unknown key gives an empty string.
QString SettlementDesign::text(const QString& key) const {
  for (const Field& field : fields_)
    if (field.key == key) return textOf(field);
  return {};
}

// buildFields() gives each field exactly one editor, and a field with neither kind of text editor
// is a choice.
QString SettlementDesign::textOf(const Field& field) const {
  if (field.line) return field.line->text();
  if (field.multiline) return field.multiline->toPlainText();
  return field.choiceText;
}

void SettlementDesign::setText(Field& field, const QString& text) {
  if (field.line) {
    field.line->setText(text);
  } else if (field.multiline) {
    field.multiline->setPlainText(text);
  } else if (field.choice) {
    field.choiceText = text;
    // A text outside the list gives index -1, so the box shows no selection while choiceText still
    // holds the loaded text, and textOf() returns that.
    field.choice->setCurrentIndex(field.choice->findText(text, Qt::MatchExactly));
    fieldChanged();
  }
}

// Called once per changed field, so loading a party calls it many times in a row; the preview
// timer folds those calls into one render.
void SettlementDesign::fieldChanged() {
  if (auto* live = dynamic_cast<LivePaper*>(sheet_)) live->refresh();
  // A load may end while the review is shown; it shows what the fields hold now.
  if (step_ == 3) refreshReview();
  schedulePreview();
}

// Goes through all the step's fields instead of stopping at the first problem, so every message
// appears at once and those of corrected fields disappear.
bool SettlementDesign::checkStep(int step) {
  bool valid = true;
  for (Field& field : fields_) {
    if (field.section != step) continue;
    const QString value = textOf(field).trimmed();
    QString problem;
    if (field.spec->required && value.isEmpty())
      problem = QStringLiteral("هذا الحقل مطلوب");
    else if (field.spec->kind == FieldKind::number && !value.isEmpty() && !countInRange(value))
      problem = QStringLiteral("أدخل عددًا من 0 إلى 100");
    field.message->setText(problem);
    field.message->setVisible(!problem.isEmpty());
    if (!problem.isEmpty()) valid = false;
  }
  return valid;
}

void SettlementDesign::pickDate(Field& field) {
  if (!field.line) return;
  QDate initial = QDate::fromString(field.line->text().trimmed(), Qt::ISODate);
  // An empty or unreadable date opens the dialog on today. The clamp then keeps the opening day
  // within the limits: 1850-05-01 opens on 1900-01-01.
  if (!initial.isValid()) initial = uiToday();
  initial = std::clamp(initial, kFirstDate, kLastDate);
  // The line may be gone by the time the dialog answers; QPointer turns null then and the day is
  // dropped.
  const QPointer<QLineEdit> target(field.line);
  dateDialogs().pickDate(field.line, kFirstDate, initial, kLastDate, [target](std::optional<QDate> day) {
    // Without a chosen day the line keeps its text.
    if (day && target) target->setText(dateKey(*day));
  });
}

void SettlementDesign::refreshReview() {
  if (!review_) return;
  const Metrics& m = metrics_;
  QLayout* lines = review_->layout();
  // takeAt() hands the item over to the caller, and deleting a layout item does not delete its
  // widget, so both are deleted here.
  while (QLayoutItem* item = lines->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (!generate_) {
    auto* tag = new Tag(QStringLiteral("معاينة بيانات فقط — ليست وثيقة قانونية نهائية"), rgba(tokens::gold),
                        std::nullopt, m);
    tag->setObjectName(QStringLiteral("settlement-review-tag"));
    lines->addWidget(tag);
    static_cast<QBoxLayout*>(lines)->setAlignment(tag, Qt::AlignLeading);
  }
  for (int section = 0; section < 3; ++section) {
    auto* name = formLabel(stepHeading(section), "mediumTitle");
    name->setObjectName(QStringLiteral("settlement-review-section"));
    lines->addWidget(name);
    for (const Field& field : fields_) {
      if (field.section != section) continue;
      const QString value = textOf(field);
      // Empty fields are left out, but each section keeps its heading even when none of its fields
      // is filled.
      if (value.trimmed().isEmpty()) continue;
      auto* line = formLabel(field.spec->label.toString() + QStringLiteral(": ") + value, "body");
      line->setObjectName(QStringLiteral("settlement-review-line"));
      line->setTextInteractionFlags(Qt::TextSelectableByMouse);
      lines->addWidget(line);
    }
    auto* divider = ruleLine();
    lines->addWidget(divider);
  }
}

void SettlementDesign::load() {
  // One load at a time, and only on a party step; steps 2 and 3 have no party to fill.
  if (loading_ || !loadParty_ || step_ > 1) return;
  const int tab = step_;
  // Set before the host is called, so the answer's setLoading(false) comes after it however
  // quickly the host replies.
  setLoading(true);
  const QFuture<std::optional<QMap<QString, QString>>> answer =
      futureOf<std::optional<QMap<QString, QString>>>([this, tab] { return loadParty_(tab); });
  whenAnswered(
      this, answer,
      [this, tab](std::optional<QMap<QString, QString>> party) {
        if (party) {
          // The step noted at the start, even when the user has moved on since.
          for (Field& field : fields_) {
            if (field.section != tab) continue;
            // The host's map uses the bare keys, such as "name", without the section number.
            const QString value = party->value(keyOf(*field.spec)).trimmed();
            // Missing, blank and "null" values are skipped, so a sparse record does not wipe what
            // the user typed.
            if (!value.isEmpty() && value != QLatin1String("null")) setText(field, value);
          }
        }
        setLoading(false);
      },
      [this](std::exception_ptr error) {
        const QString message = failureText(error);
        if (!message.isEmpty()) showTransientError(this, message, kNoteTime);
        // Success and failure both have to end the loading state, or the buttons would stay
        // disabled and the icon would keep turning.
        setLoading(false);
      });
}

void SettlementDesign::setLoading(bool loading) {
  loading_ = loading;
  // Both buttons share one state: a load for either party disables the pair.
  for (qsizetype i = 0; i < loadButtons_.size(); ++i) {
    QPushButton* button = loadButtons_[i];
    button->setEnabled(!loading);
    if (loading) {
      button->setText(QStringLiteral("جارٍ التحميل…"));
      // Shows the arc at once, without waiting 80 ms for the first tick.
      button->setIcon(spinnerFrame(loadingAngle_, rgba(tokens::gold), metrics_.px(18)));
    } else {
      button->setText(i == 0 ? QStringLiteral("تحميل بيانات موكل") : QStringLiteral("تحميل بيانات خصم"));
      button->setIcon(iconOf(kPersonSearch, rgba(tokens::gold), metrics_.px(18)));
    }
  }
  if (loading)
    loadingTick_.start();
  else
    loadingTick_.stop();
  followStep();
}

void SettlementDesign::generateFile() {
  if (generating_ || !generate_) return;
  setGenerating(true);
  const SettlementFields fields = values();
  const QFuture<std::optional<QString>> answer =
      futureOf<std::optional<QString>>([this, &fields] { return generate_(fields); });
  whenAnswered(
      this, answer,
      [this](std::optional<QString> text) {
        // An absent or empty answer ends the run without a note.
        if (text && !text->isEmpty()) showTransientNote(this, *text, kNoteTime);
        setGenerating(false);
      },
      [this](std::exception_ptr error) {
        const QString message = failureText(error);
        if (!message.isEmpty()) showTransientError(this, message, kNoteTime);
        setGenerating(false);
      });
}

void SettlementDesign::setGenerating(bool generating) {
  generating_ = generating;
  // Only the working button is switched; the placeholder shown without a callback stays disabled.
  if (generateButton_ && generate_) generateButton_->setEnabled(!generating);
  followStep();
}

void SettlementDesign::schedulePreview() {
  if (!preview_) return;
  previewTimer_.start();
}

void SettlementDesign::renderPreview() {
  // Numbers this render. If render 2 starts while 1 is still running, the answer to 1 finds the
  // counter at 2 and is dropped, whichever arrives first.
  const int generation = ++previewGeneration_;
  // The host draws one of two pages: the parties' for steps 0 and 1, the dispute's from step 2 on.
  const bool dispute = step_ >= 2;
  const SettlementFields fields = values();
  const QFuture<std::optional<QByteArray>> answer =
      futureOf<std::optional<QByteArray>>([this, &fields, dispute] { return preview_(fields, dispute); });
  whenAnswered(
      this, answer,
      [this, generation, dispute](std::optional<QByteArray> bytes) {
        // A newer render started meanwhile: its page, not this one, is the one to show.
        if (generation != previewGeneration_ || !bytes) return;
        const QImage image = QImage::fromData(*bytes);
        // Bytes that are not a readable image leave the last page standing.
        if (image.isNull()) return;
        previewImage_ = image;
        // Records which page is on screen, for followStep() to compare with the current step.
        previewDispute_ = dispute;
        if (auto* sheet = dynamic_cast<FileSheet*>(sheet_)) sheet->refresh();
        // The user may have changed step during the render; if the page no longer fits, this asks
        // for the other one.
        followStep();
      },
      // The last page stays: a failed render is not worth interrupting the typing for.
      [](std::exception_ptr) {});
}

void SettlementDesign::followStep() {
  // The review shows no paper, and a waiting timer needs no second start because renderPreview()
  // reads the step when it fires.
  if (!preview_ || step_ >= 3 || previewTimer_.isActive()) return;
  // With no page yet, or the wrong one, a render is due. Moving from step 0 to 1 keeps the
  // parties' page and renders nothing; moving from 1 to 2 asks for the dispute page.
  if (!previewDispute_ || *previewDispute_ != (step_ >= 2)) schedulePreview();
}

}  // namespace desktop_workspace
