/*
 * Draws a right-to-left wizard for entering a court case, one step at a time, with an ending view
 * once the case is saved or the preview confirmed. The widget holds little data: field texts,
 * chosen parties and documents live in the model, and each view is thrown away and built anew from
 * it. Navigation clicks go to the model, whose stepChanged signal leads to rebuild, and rebuild
 * picks the wizard or the saved view. Saving, file picking and printing go through the host's
 * callbacks. Without onSubmit the wizard runs as a preview that submits nothing.
 */
#include "desktop_workspace/src/case_wizard/case_creation_design.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <chrono>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/documents_panel/document_type_badge.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

constexpr QRgb kAccent = 0xFFA77D3B;
constexpr QRgb kSavedGreen = 0xFF22A55B;
// A design size, which px scales before the grid uses it.
constexpr int kFieldGap = 14;
// Compared with the design width of the field area, not with raw pixels: 640 gives two columns and
// 639 gives one.
constexpr int kTwoColumnsFrom = 640;
// The window reads right to left, so this glyph goes on the button that moves on, while the button
// that moves back uses arrowForward.
constexpr MaterialIcon kArrowBack{0xe5c4};
constexpr MaterialIcon kArrowUpward{0xe5d8};
constexpr MaterialIcon kCheckCircle{0xe86c};
constexpr MaterialIcon kUpload{0xf09b};
constexpr MaterialIcon kPrint{0xe8ad};
constexpr MaterialIcon kClock{0xe192};
constexpr MaterialIcon kReview{0xf0c5};
// The icon font draws its chevrons mirrored in a right-to-left window: this one points at the next chip.
constexpr MaterialIcon kChevronTowardsNext{0xe5cc};

// Returns a new QColor on each call, so a caller can lower the alpha of its own copy for a tint
// without changing the gold used elsewhere.
QColor accent() { return rgba(kAccent); }

// Turns the exception of a failed future into text for the user. A null pointer, or an exception
// of a type not named below, yields an empty string, which print takes as nothing to show.
QString failureText(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined behaviour, so that case is answered before the
  // try.
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const WorkspaceActionException& exception) {
    // message() is used as a QString as it stands, while the bytes of what() in the next handler
    // are read as UTF-8.
    return exception.message();
  } catch (const std::exception& exception) {
    return QString::fromUtf8(exception.what());
  } catch (...) {
  }
  return QString();
}

// A read-only field that opens a picker when clicked.
class PickerLineEdit : public QLineEdit {
 public:
  // The callback receives the field itself, so that it can hand the date or time dialog the widget
  // it was opened from. The field is read-only to the user; its text changes from code, through
  // the bound controller.
  explicit PickerLineEdit(std::function<void(QLineEdit* self)> onPick) : onPick_(std::move(onPick)) { setReadOnly(true); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The base runs first, so the click keeps its usual handling by the line edit. Only the left
    // button opens the picker, which leaves the right one to the context menu.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onPick_) onPick_(this);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Return, Enter and Space open the picker for keyboard users. Leaving without the base call
    // keeps the key from being handled a second time by the line edit; other keys, such as those
    // for copying, still reach it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onPick_) {
      onPick_(this);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  std::function<void(QLineEdit* self)> onPick_;
};

// The label wraps, so its height depends on the width it is given. A layout that holds one has to
// settle the width first, which is why savedView centres its column with stretches.
QLabel* label(const QString& text, int pixels, int weight = QFont::Normal, QWidget* parent = nullptr) {
  auto* shown = plainTextLabel(text, parent);
  shown->setFont(textFont(pixels, weight));
  shown->setWordWrap(true);
  return shown;
}

// The header's background: the legal picture held to the left edge under a wash of the theme.
class WizardHeader : public QFrame {
 public:
  explicit WizardHeader(const Metrics& metrics) : metrics_(metrics) { setObjectName(QStringLiteral("case-header")); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = metrics_.px(14);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), r, r);
    // Picture and wash are both cut to the rounded corners. The order of painting matters:
    // picture, then wash, then the border with the clip lifted.
    painter.setClipPath(clip);
    const QPixmap scaled = coverPixmap(assetPixmap(kHeroAsset), size());
    // Drawn from x = 0 and centred vertically: in a header 120 high, a scaled picture 300 high
    // gets y = -90 and loses 90 pixels at the top and 90 at the bottom. Without a picture the wash
    // stands alone.
    if (!scaled.isNull()) painter.drawPixmap(0, (height() - scaled.height()) / 2, scaled);
    // The wash covers about 80 percent in the dark theme (205 of 255) and 84 percent in the light
    // one (215 of 255), so the picture stays faint behind the header's text.
    const bool dark = tokensFor(this).isDark();
    painter.fillRect(rect(), dark ? QColor(12, 20, 34, 205) : QColor(255, 255, 255, 215));
    // Under the clip the outline would be trimmed at the corners. The half-pixel inset below keeps
    // the one-pixel line inside the widget.
    painter.setClipping(false);
    painter.setPen(QPen(rgba(tokensFor(this).divider), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }

 private:
  Metrics metrics_;
};

// A bordered box with a light accent ground, as the review sections and the cards draw it.
class BorderedBox : public QFrame {
 public:
  // The ground is the theme's surface colour, read at each paint so that a theme change needs no
  // extra step. The accent strip of a review section comes from its own head widget, not from
  // here.
  explicit BorderedBox(const Metrics& metrics) : metrics_(metrics) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgba(tokensFor(this).divider), 1));
    painter.setBrush(rgba(tokensFor(this).surface));
    const qreal r = metrics_.px(12);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }

 private:
  Metrics metrics_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

WizardFieldsWrap::WizardFieldsWrap(QList<QWidget*> fields, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), metrics_(metrics) {
  setObjectName(QStringLiteral("case-fields-wrap"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(metrics_.px(kFieldGap));
  grid_->setVerticalSpacing(metrics_.px(kFieldGap));
  // The fields become children here, before the grid places them, so this widget owns them even
  // while arrange has them out of the layout.
  for (QWidget* field : fields_) field->setParent(this);
  // Gives the fields a place before a first resize has told the width; resizeEvent then corrects
  // the number of columns if the area is narrow.
  arrange(2);
}

void WizardFieldsWrap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(metrics_.designWidth(width()) >= kTwoColumnsFrom ? 2 : 1);
}

// Moves the same widgets to other cells and makes no new ones, so typed text and bindings survive
// a change of columns. The early return spares the grid any work while a resize stays on one side
// of the limit.
void WizardFieldsWrap::arrange(int columns) {
  if (columns == columns_) return;
  columns_ = columns;
  for (QWidget* field : fields_) grid_->removeWidget(field);
  // Filled row by row: of four fields, the one at index 3 stands at row 1, column 1 with two
  // columns, and at row 3, column 0 with one.
  for (int i = 0; i < fields_.size(); ++i) grid_->addWidget(fields_.at(i), i / columns, i % columns);
  // Runs over both columns even when one is used, because a stretch of 1 left on the empty second
  // column would go on claiming half the width.
  for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------

WizardChoiceCard::WizardChoiceCard(MaterialIcon icon, const QString& title, bool selected, const QString& subtitle,
                                   bool dense, const Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), selected_(selected), dense_(dense), metrics_(metrics), look_(0) {
  setCursor(Qt::PointingHandCursor);
  // paintEvent does not draw this text, as the labels show it. It still gives the button a name,
  // for instance for accessibility tools.
  setText(title);
  setCheckable(false);
  const QColor gold = accent();
  // The dense form puts icon, title, subtitle and check mark in a row. The other form stacks the
  // icon over the title and uses neither the subtitle nor a check mark.
  if (dense_) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(metrics_.px(14), metrics_.px(12), metrics_.px(14), metrics_.px(12));
    row->setSpacing(metrics_.px(12));
    auto* glyph = new Glyph(icon, gold, 40, metrics_, this);
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(metrics_.px(2));
    texts->addWidget(label(title, metrics_.body(), QFont::Bold, this));
    if (!subtitle.isEmpty()) {
      auto* sub = label(subtitle, metrics_.smallBody(), QFont::Normal, this);
      sub->setObjectName(QStringLiteral("case-choice-subtitle"));
      texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (selected_) {
      auto* check = plainTextLabel(QString(), this);
      check->setObjectName(QStringLiteral("case-choice-check"));
      check->setPixmap(iconPixmap(kCheckCircle, gold, metrics_.px(22), devicePixelRatioF()));
      row->addWidget(check);
    }
  } else {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(metrics_.px(14), metrics_.px(18), metrics_.px(14), metrics_.px(18));
    column->setSpacing(metrics_.px(8));
    auto* image = plainTextLabel(QString(), this);
    image->setPixmap(iconPixmap(icon, gold, metrics_.px(34), devicePixelRatioF()));
    image->setAlignment(Qt::AlignCenter);
    column->addWidget(image);
    auto* name = label(title, metrics_.body(), QFont::Bold, this);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
  }
  // The labels cover much of the card. Letting mouse events pass through them makes a press land
  // on the button, so clicked fires wherever the card is hit. The loop must stay after the last
  // child is made.
  for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  fade_ = new QVariantAnimation(this);
  fade_->setDuration(200);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  // look_ runs from 0 to 1 and steers the painting: 0 is the plain card and 1 the selected one.
  // Each step asks for a repaint, so the change is seen as a fade of 200 milliseconds.
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    look_ = value.toReal();
    update();
  });
  // A card built unselected keeps look_ at 0. As the views are built anew, the fade plays again
  // whenever a step with a chosen card is shown.
  if (selected_) fade_->start();
}

// The labels in the layout make up the card's content, so the layout decides the size.
QSize WizardChoiceCard::sizeHint() const { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

void WizardChoiceCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const DesignTokens& theme = tokensFor(this);
  QColor fill = rgba(theme.surface);
  QColor tint = accent();
  // Tint, border colour and pen width follow look_ together. At 0.5 the tint has an alpha of 0.05,
  // the border lies halfway between divider and gold, and the pen is 1.3 wide; at 1 they reach
  // 0.10, full gold and 1.6.
  tint.setAlphaF(0.10 * look_);
  QColor border = rgba(theme.divider);
  const QColor gold = accent();
  border = QColor::fromRgbF(border.redF() + (gold.redF() - border.redF()) * look_,
                            border.greenF() + (gold.greenF() - border.greenF()) * look_,
                            border.blueF() + (gold.blueF() - border.blueF()) * look_);
  const qreal width = 1.0 + 0.6 * look_;
  const qreal r = metrics_.px(14);
  // A stroke is centred on its path, so the box is set in by half the pen width and the border
  // stays inside the widget while it grows.
  const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  painter.setPen(QPen(border, width));
  painter.setBrush(fill);
  painter.drawRoundedRect(box, r, r);
  // The tint is translucent and needs the surface fill of the first pass under it; painted alone
  // it would blend with whatever lies behind the card.
  painter.setBrush(tint);
  painter.drawRoundedRect(box, r, r);
}

// ---------------------------------------------------------------------------------------------

CaseCreationDesign::CaseCreationDesign(CaseCreationInputs inputs, std::optional<Metrics> metrics, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), metrics_(metrics.value_or(Metrics{})) {
  setObjectName(QStringLiteral("case-creation-design"));
  setLayoutDirection(Qt::RightToLeft);
  // Taking empties the process-wide slot, so the client goes to this wizard alone, and one opened
  // later starts without it unless another row is stored.
  std::optional<Json> pending = case_creation::takePendingClient();
  // The model is told whether onSubmit is set but does not get the callback; save makes the same
  // test at the end. As a child of this widget the model outlives each single view.
  model_ = new CaseWizardModel(bool(inputs_.onSubmit), inputs_.appealFrom, std::move(pending), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("case-wizard-scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_);
  // Connected once the model exists, so nothing has asked for a view yet and the first one is
  // built by the direct call below.
  connect(model_, &CaseWizardModel::stepChanged, this, [this] { rebuild(); });
  rebuild();
}

void CaseCreationDesign::rebuild() {
  // The old content may hold the button whose click led here: take it out now, free it later.
  if (content_) {
    // takeWidget hands the ownership back, so the view has to be deleted here. Left in place, it
    // would be deleted at once by setWidget, in the middle of its own button's click.
    QWidget* old = scroll_->takeWidget();
    old->hide();
    old->deleteLater();
  }
  // Nothing typed is lost by the swap, because the editors are bound to controllers that belong to
  // the model.
  QWidget* next = model_->saved() ? savedView() : wizardView();
  content_ = next;
  scroll_->setWidget(next);
  // The scroll area outlives its content and could keep the old offset, while a new step has to
  // start at its top.
  scroll_->verticalScrollBar()->setValue(0);
}

QWidget* CaseCreationDesign::wizardView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("case-wizard"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(metrics_.px(4), metrics_.px(4), metrics_.px(4), metrics_.px(4));
  column->setSpacing(metrics_.px(14));
  column->addWidget(header());
  if (model_->appealSource()) {
    auto* banner = new QWidget;
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(metrics_.px(10));
    auto* arrow = plainTextLabel();
    arrow->setPixmap(iconPixmap(kArrowUpward, accent(), metrics_.px(22), devicePixelRatioF()));
    row->addWidget(arrow, 0, Qt::AlignTop);
    auto* text = label(model_->appealBannerText(), metrics_.body(), QFont::Bold);
    text->setObjectName(QStringLiteral("case-appeal-banner-text"));
    row->addWidget(text, 1);
    QColor tint = accent();
    tint.setAlphaF(0.12);
    auto* surface = new Surface(banner, QMargins(16, 12, 16, 12), tint, metrics_);
    surface->setObjectName(QStringLiteral("case-appeal-banner"));
    column->addWidget(surface);
  }
  column->addWidget(stepPanel());
  // Takes up the spare height, so that the header and the step stay at the top when the window is
  // taller than they are.
  column->addStretch();
  return view;
}

QWidget* CaseCreationDesign::header() {
  auto* panel = new WizardHeader(metrics_);
  // Maximum lets the header shrink but not grow past its size hint, so spare height goes to the
  // stretch at the end of the column.
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(metrics_.px(22), metrics_.px(18), metrics_.px(22), metrics_.px(16));
  column->setSpacing(metrics_.px(8));
  auto* title = label(QStringLiteral("إضافة قضية"), metrics_.largeTitle(), QFont::Bold);
  title->setObjectName(QStringLiteral("case-header-title"));
  column->addWidget(title);
  auto* line = label(model_->headerLine(), metrics_.smallBody());
  line->setObjectName(QStringLiteral("case-header-line"));
  column->addWidget(line);

  auto* chipsRow = new QWidget;
  auto* chips = new QHBoxLayout(chipsRow);
  chips->setContentsMargins(0, metrics_.px(4), 0, 0);
  chips->setSpacing(metrics_.px(6));
  // The steps come from the model and are read again on each rebuild, so the chips follow a flow
  // that has changed with the user's choices.
  const QList<WizardStep> flow = model_->flow();
  const int current = model_->stepIndex();
  for (int i = 0; i < flow.size(); ++i) {
    if (i > 0) {
      auto* arrow = plainTextLabel();
      arrow->setObjectName(QStringLiteral("case-step-arrow"));
      arrow->setPixmap(iconPixmap(kChevronTowardsNext, rgba(tokensFor(this).smallText), metrics_.px(18), devicePixelRatioF()));
      chips->addWidget(arrow);
    }
    // The reader counts steps from 1 and the model from 0: the chip that reads "3. " calls
    // jumpTo(2).
    auto* chip = new QPushButton(iconOf(wizardStepIcon(flow.at(i)), accent(), metrics_.px(16)),
                                 QString::number(i + 1) + QStringLiteral(". ") + wizardStepTitle(flow.at(i)));
    chip->setObjectName(QStringLiteral("case-step-") + wizardStepName(flow.at(i)));
    chip->setProperty("variant", QStringLiteral("chip"));
    chip->setCheckable(true);
    // Index and step must both agree. If the model's current step is not the one the flow has at
    // that index, no chip is marked.
    chip->setChecked(i == current && model_->step() == flow.at(i));
    chip->setEnabled(model_->chipUsable(i));
    connect(chip, &QPushButton::clicked, this, [this, i] { model_->jumpTo(i); });
    chips->addWidget(chip);
  }
  chips->addStretch();
  // Chips that do not fit are reached by scrolling sideways. The vertical bar is off, so the fixed
  // height has to hold a whole chip, and the extra px(14) leaves room for the horizontal bar.
  auto* scroller = new QScrollArea;
  scroller->setObjectName(QStringLiteral("case-step-chips"));
  scroller->setWidget(chipsRow);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  scroller->setFixedHeight(chipsRow->sizeHint().height() + metrics_.px(14));
  column->addWidget(scroller);
  return panel;
}

// Stacks the heading, the body and the navigation row of the current step on one surface. The
// subtitle is chosen here and the title comes from wizardStepTitle, so a new step needs a case
// both here and in stepBody.
QWidget* CaseCreationDesign::stepPanel() {
  const WizardStep step = model_->step();
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(18));
  QString subtitle;
  switch (step) {
    case WizardStep::caseType: subtitle = QStringLiteral("اختر نوع القضية؛ يظهر أيضًا كفلتر في قائمة القضايا."); break;
    case WizardStep::degree: subtitle = QStringLiteral("الدرجات تختلف بحسب النوع المختار."); break;
    case WizardStep::mandatory: subtitle = QStringLiteral("لا يمكن حفظ القضية بدون هذه البيانات."); break;
    case WizardStep::optional: subtitle = QStringLiteral("يمكنك تركها فارغة وإكمالها لاحقًا."); break;
    case WizardStep::session:
      // The session step serves two forms, so its subtitle follows the same test by which stepBody
      // picks the form.
      subtitle = model_->investigation() ? QStringLiteral("أضف جلسة التحقيق أو اتركها فارغة.")
                                         : QStringLiteral("بيانات جلسة القضية القادمة.");
      break;
    case WizardStep::settlementAction: subtitle = QStringLiteral("حدّد الإجراء المناسب في ملف التسوية."); break;
    case WizardStep::settlementFile:
      subtitle = QStringLiteral("بيانات الطرفين من الموكل والخصم — راجعها وأكمل الاستمارة.");
      break;
    case WizardStep::settlementSession: subtitle = QStringLiteral("بيانات الجلسة المحدّدة في مكتب التسوية."); break;
    case WizardStep::documents: subtitle = QStringLiteral("أرفق مستندات القضية (اختياري)."); break;
    case WizardStep::review: subtitle = QStringLiteral("راجع كل ما أُدخل قبل الحفظ."); break;
  }
  auto* heading = new SectionHeading(wizardStepTitle(step), subtitle, nullptr, metrics_);
  heading->setObjectName(QStringLiteral("case-step-heading"));
  column->addWidget(heading);
  QWidget* body = stepBody(step);
  body->setObjectName(QStringLiteral("case-step-body-") + wizardStepName(step));
  column->addWidget(body);
  column->addWidget(navRow());
  auto* surface = new Surface(inner, std::nullopt, std::nullopt, metrics_);
  surface->setObjectName(QStringLiteral("case-step-panel"));
  return surface;
}

QWidget* CaseCreationDesign::navRow() {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, metrics_.px(6), 0, 0);
  auto* back = new QPushButton(iconOf(icons::arrowForward, rgba(tokensFor(this).outlinedButtonText), metrics_.px(18)),
                               QStringLiteral("السابق"));
  back->setObjectName(QStringLiteral("case-back"));
  back->setProperty("variant", QStringLiteral("outlined"));
  // The first step has nothing before it; the button stays in its place but is disabled.
  back->setEnabled(model_->stepIndex() > 0);
  connect(back, &QPushButton::clicked, this, [this] { model_->back(); });
  line->addWidget(back);
  line->addStretch();
  // What stands at the end of the row depends on the step: the review step saves, a step that
  // moves on when a card is chosen gets no button, and any other gets the button for the next
  // step.
  const WizardStep step = model_->step();
  if (step == WizardStep::review) {
    auto* save = new QPushButton(iconOf(icons::save, Qt::white, metrics_.px(18)), QStringLiteral("حفظ القضية"));
    save->setObjectName(QStringLiteral("case-wizard-save"));
    save->setDefault(true);
    // The local button has the same name as the method, so the call needs this-> to reach the
    // method.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    // Kept for submit, which puts the button into its busy state and back. Each new review step
    // stores its own button here.
    saveButton_ = save;
    line->addWidget(save);
  } else if (!model_->advancesBySelection()) {
    auto* next = new QPushButton(iconOf(kArrowBack, Qt::white, metrics_.px(18)), QStringLiteral("التالي"));
    next->setObjectName(QStringLiteral("case-next"));
    next->setDefault(true);
    next->setLayoutDirection(Qt::LeftToRight);  // the arrow after the word in reading order
    connect(next, &QPushButton::clicked, this, [this] { model_->next(); });
    line->addWidget(next);
  }
  return row;
}

// Each branch returns a new widget without a parent, which stepPanel names and puts in its column.
// The return after the switch covers a value outside the enum, so stepPanel gets a widget in any
// case.
QWidget* CaseCreationDesign::stepBody(WizardStep step) {
  switch (step) {
    case WizardStep::caseType: return caseTypeStep();
    case WizardStep::degree: return degreeStep();
    case WizardStep::mandatory: return mandatoryStep();
    case WizardStep::optional: return optionalStep();
    case WizardStep::session: return model_->investigation() ? timedSessionFields(false) : sessionStep();
    case WizardStep::settlementAction: return settlementActionStep();
    case WizardStep::settlementFile: return settlementFileStep();
    case WizardStep::settlementSession: return timedSessionFields(true);
    case WizardStep::documents: return documentsStep();
    case WizardStep::review: return reviewStep();
  }
  return new QWidget;
}

// ---- shared elements ------------------------------------------------------------------------

QWidget* CaseCreationDesign::textField(const QString& key, const QString& labelText, const QString& hint,
                                       bool multiline, bool required, bool numeric) {
  // The key does two jobs: it names the editor and picks the controller in the model that holds
  // its text. Steps that use the same key, as both session forms do with "sessionTitle", therefore
  // share one text, and what was typed is there again after a rebuild.
  QWidget* input = nullptr;
  if (multiline) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(QStringLiteral("case-field-") + key);
    edit->setLayoutDirection(Qt::RightToLeft);
    // Four lines of text and some room around them: with a line spacing of 18 and px(20) equal to
    // 20, the editor is 92 high.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + metrics_.px(20));
    bindText(edit, model_->field(key));
    input = edit;
  } else {
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("case-field-") + key);
    edit->setLayoutDirection(Qt::RightToLeft);
    // A hint by which an input method picks its keyboard; it does not filter what is typed.
    if (numeric) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    bindText(edit, model_->field(key));
    input = edit;
  }
  // The required mark belongs to the caption, so a field without one is not marked here. The
  // subject is such a field and has the star in its section title.
  auto* field = new DecoratedField(entryFieldDecoration(labelText, QString(), hint, required && !labelText.isEmpty()), input);
  field->caption()->setVisible(!labelText.isEmpty());
  return field;
}

QWidget* CaseCreationDesign::dateField(const QString& key, const QString& hint, const QString& labelText) {
  TextController* controller = model_->field(key);
  // The dialog answers later, when the wizard or the controller may be gone, so both are held by
  // guarded pointers and tested again before use.
  QPointer<CaseCreationDesign> self(this);
  auto* edit = new PickerLineEdit([self, controller](QLineEdit* field) {
    if (!self) return;
    const QDate today = uiToday();
    QPointer<TextController> target(controller);
    // The dates passed run from 1 January of last year to 1 January three years ahead: on any day
    // of 2026, from 2025-01-01 to 2029-01-01. Registration and session dates share this range.
    dateDialogs().pickDate(field, QDate(today.year() - 1, 1, 1), today, QDate(today.year() + 3, 1, 1),
                           [self, target](std::optional<QDate> day) {
                             // No day means that nothing was chosen, and the field keeps the text
                             // it had.
                             if (!self || !target || !day) return;
                             // The text goes to the controller and not to the editor: the binding
                             // shows it in the field, and the model holds it at the same moment.
                             target->setText(wizardDateText(*day));
                           });
  });
  edit->setObjectName(QStringLiteral("case-field-") + key);
  edit->addAction(iconOf(icons::calendarToday, rgba(tokensFor(this).smallText), metrics_.px(18)),
                  QLineEdit::TrailingPosition);
  bindText(edit, controller);
  auto* field = new DecoratedField(entryFieldDecoration(labelText, QString(), hint), edit);
  field->caption()->setVisible(!labelText.isEmpty());
  return field;
}

QWidget* CaseCreationDesign::timeField() {
  // Follows the same path as dateField, with a fixed key: the picker opens on a click, and its
  // answer is written to the controller if wizard and controller still exist. The dialog is handed
  // 10:00 at each opening.
  TextController* controller = model_->field(QStringLiteral("sessionTime"));
  QPointer<CaseCreationDesign> self(this);
  auto* edit = new PickerLineEdit([self, controller](QLineEdit* field) {
    if (!self) return;
    QPointer<TextController> target(controller);
    dateDialogs().pickTime(field, QTime(10, 0), [self, target](std::optional<QTime> time) {
      if (!self || !target || !time) return;
      target->setText(wizardTimeText(*time));
    });
  });
  edit->setObjectName(QStringLiteral("case-field-sessionTime"));
  edit->addAction(iconOf(kClock, rgba(tokensFor(this).smallText), metrics_.px(18)), QLineEdit::TrailingPosition);
  bindText(edit, controller);
  return new DecoratedField(entryFieldDecoration(QStringLiteral("الوقت"), QString(), QStringLiteral("اختر ساعة الجلسة")),
                            edit);
}

QWidget* CaseCreationDesign::choiceChips(const QStringList& choices, const QString& keyPrefix,
                                         std::function<bool(const QString&)> isOn,
                                         std::function<void(const QString&)> choose) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(metrics_.px(10));
  // The click handlers are made while this list is still being filled, so they share it by pointer
  // and see all the buttons when they run. It holds guarded pointers and no handler, so it neither
  // keeps a button alive nor closes a cycle.
  auto buttons = std::make_shared<QList<QPointer<QPushButton>>>();
  // After a click each button asks isOn again. A checkable button toggles itself, so a second
  // click on the chosen chip would otherwise leave it unchecked. The button at index i must belong
  // to the choice at index i, which the loop below ensures.
  auto refresh = [buttons, choices, isOn] {
    for (int i = 0; i < buttons->size(); ++i)
      if (QPushButton* button = buttons->at(i)) button->setChecked(isOn(choices.at(i)));
  };
  for (const QString& choice : choices) {
    auto* button = new QPushButton(choice);
    button->setObjectName(keyPrefix + choice);
    button->setProperty("variant", QStringLiteral("chip"));
    button->setCheckable(true);
    button->setChecked(isOn(choice));
    // choose has to run before refresh, because refresh reads back what choose has stored. With
    // the row as context, the connection ends when the row is destroyed.
    connect(button, &QPushButton::clicked, row, [choose, choice, refresh] {
      choose(choice);
      refresh();
    });
    buttons->append(button);
    line->addWidget(button, 1);
  }
  return row;
}

// The star in the title is a sign for the reader and enforces nothing by itself.
QWidget* CaseCreationDesign::sectionTitle(int number, const QString& title, bool required) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, metrics_.px(4), 0, 0);
  line->setSpacing(metrics_.px(10));
  auto* circle = plainTextLabel(QString::number(number));
  const int side = metrics_.px(24);
  circle->setFixedSize(side, side);
  circle->setAlignment(Qt::AlignCenter);
  circle->setFont(textFont(metrics_.smallBody(), QFont::Bold));
  // Half the side as radius turns the square into a circle: a side of 24 gets a radius of 12.
  circle->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: %2px;").arg(accent().name()).arg(side / 2));
  line->addWidget(circle);
  auto* text = label(title + (required ? QStringLiteral(" *") : QString()), metrics_.body(), QFont::Bold);
  text->setObjectName(QStringLiteral("case-section-title"));
  line->addWidget(text, 1);
  return row;
}

// ---- steps ----------------------------------------------------------------------------------

QWidget* CaseCreationDesign::caseTypeStep() {
  auto* body = new QWidget;
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(metrics_.px(12));
  const QList<CaseTypeOption>& options = caseTypeOptions();
  for (int i = 0; i < options.size(); ++i) {
    const QString name = options.at(i).label;
    auto* card = new WizardChoiceCard(options.at(i).icon, name, model_->caseType() == name, QString(), false, metrics_);
    card->setObjectName(QStringLiteral("case-type-") + name);
    // The model knows a type by its label, so the label is what the handler passes on. It is
    // captured by value, since the handler runs long after the loop has ended.
    connect(card, &QAbstractButton::clicked, this, [this, name] { model_->pickType(name); });
    // Three cards to a row: index 4 stands at row 1, column 1.
    grid->addWidget(card, i / 3, i % 3);
  }
  return body;
}

QWidget* CaseCreationDesign::degreeStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(10));
  // The list depends on the chosen type, so this step has to follow the type step. The handler
  // passes the enum value; the key serves only for the card's object name.
  for (const CourtDegree degree : degreesFor(model_->caseType())) {
    auto* card = new WizardChoiceCard(courtDegreeIcon(degree), courtDegreeLabel(degree), model_->degree() == degree,
                                      courtDegreeDescription(degree), true, metrics_);
    card->setObjectName(QStringLiteral("case-degree-") + courtDegreeKey(degree));
    connect(card, &QAbstractButton::clicked, this, [this, degree] { model_->pickDegree(degree); });
    column->addWidget(card);
  }
  return body;
}

QWidget* CaseCreationDesign::mandatoryStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  column->addWidget(sectionTitle(1, QStringLiteral("الأطراف"), true));
  const bool connected = model_->connected();

  // One recipe for both pickers. The lambda captures by reference, which holds because it is
  // called only inside this method. The callbacks it puts into the config live longer, so they
  // capture values and a guarded pointer to the model.
  const auto picker = [&](bool clients) {
    PartyPickerConfig config;
    config.title = clients ? QStringLiteral("الموكلون") : QStringLiteral("الخصوم");
    config.label = clients ? QStringLiteral("إضافة موكل") : QStringLiteral("إضافة خصم");
    config.icon = clients ? icons::person : icons::personOff;
    config.selected = clients ? model_->clients() : model_->opponents();
    // A fixed row exists for clients alone, so the opponents' picker keeps the default of its
    // config.
    if (clients) config.fixedId = model_->fixedClientId();
    // onChanged has to reach the picker, but the picker is built from the config and does not
    // exist yet. The shared slot stays empty until it is filled after construction.
    auto slot = std::make_shared<QPointer<PartyPicker>>();
    QPointer<CaseWizardModel> model(model_);
    // The rows go to the model first and then back to the picker as its selection, so both hold
    // the same list. The last use moves rows, so it must stay behind the calls to the model.
    config.onChanged = [model, slot, clients](QList<PartyRow> rows) {
      if (!model) return;
      if (clients)
        model->setClients(rows);
      else
        model->setOpponents(rows);
      if (*slot) (*slot)->setSelected(std::move(rows));
    };
    // Roles are offered only when the model is connected. Fees need two things more: the clients'
    // picker and the host's showFees. In the other cases the callbacks stay unset.
    if (connected) config.roleFor = [model](const PartyRow& row) { return model ? model->roleFor(row) : nullptr; };
    if (connected && clients && inputs_.showFees)
      config.feeFor = [model](const PartyRow& row) { return model ? model->feeFor(row) : nullptr; };
    auto* shown = new PartyPicker(std::move(config),
                                  model_->options(clients ? QStringLiteral("clients") : QStringLiteral("opponents"),
                                                  inputs_.loadRows),
                                  body);
    shown->setObjectName(clients ? QStringLiteral("case-clients-picker") : QStringLiteral("case-opponents-picker"));
    *slot = shown;
    return shown;
  };
  column->addWidget(picker(true));
  column->addWidget(picker(false));

  // The captions follow the degree but the keys do not: whatever the court's number is called on
  // screen, its text is kept under courtNumber.
  const CourtLabels labels = courtLabelsFor(model_->degree());
  column->addWidget(sectionTitle(2, labels.section, true));
  column->addWidget(new WizardFieldsWrap({textField(QStringLiteral("caseNumber"), labels.caseNumber, {}, false, true),
                                          textField(QStringLiteral("year"), QStringLiteral("السنة"), {}, false, true, true),
                                          textField(QStringLiteral("courtName"), labels.courtName, {}, false, true),
                                          textField(QStringLiteral("courtNumber"), labels.courtNumber, {}, false, true)},
                                         metrics_));
  // The report type is asked for in an investigation alone. The chips hand their own label to the
  // model, so the stored value is the label text, and a chip is on when the two are equal.
  if (model_->investigation()) {
    auto* heading = label(QStringLiteral("نوع المحضر *"), metrics_.body(), QFont::Bold);
    column->addWidget(heading);
    QPointer<CaseWizardModel> model(model_);
    column->addWidget(choiceChips(
        {QStringLiteral("إداري"), QStringLiteral("جنح")}, QStringLiteral("case-report-type-"),
        [model](const QString& type) { return model && model->reportType() == type; },
        [model](const QString& type) {
          if (model) model->setReportType(type);
        }));
  }
  column->addWidget(sectionTitle(3, QStringLiteral("موضوع القضية"), true));
  // Drawn without a caption, as the numbered title above names it and carries the star.
  column->addWidget(textField(QStringLiteral("subject"), QString(), QStringLiteral("مثال: مطالبة مالية، نفقة زوجية...")));
  return body;
}

QWidget* CaseCreationDesign::optionalStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  // The titles of this step have no star, and each names a field that is drawn without a caption
  // of its own.
  column->addWidget(sectionTitle(1, QStringLiteral("تاريخ القيد"), false));
  column->addWidget(dateField(QStringLiteral("registrationDate"), QStringLiteral("اختر تاريخ قيد القضية")));
  column->addWidget(sectionTitle(2, QStringLiteral("تفاصيل القضية"), false));
  column->addWidget(textField(QStringLiteral("details"), QString(), QStringLiteral("أدخل تفاصيل شاملة عن القضية..."), true));
  column->addWidget(sectionTitle(3, QStringLiteral("ملاحظات إضافية"), false));
  column->addWidget(textField(QStringLiteral("notes"), QString(), QStringLiteral("أضف أي ملاحظات مهمة هنا..."), true));
  return body;
}

QWidget* CaseCreationDesign::sessionStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  column->addWidget(textField(QStringLiteral("sessionTitle"), QStringLiteral("عنوان الجلسة")));
  column->addWidget(dateField(QStringLiteral("sessionDate"), QStringLiteral("اختر تاريخ الجلسة"), QStringLiteral("تاريخ الجلسة")));
  // The period has no editor: the label of the chosen chip is stored as plain text in a
  // controller, like a typed field. A chip is on when that text equals its label, so with an empty
  // text neither is on.
  TextController* period = model_->field(QStringLiteral("sessionPeriod"));
  QPointer<TextController> target(period);
  QWidget* chips = choiceChips(
      {QStringLiteral("صباحي"), QStringLiteral("مسائي")}, QStringLiteral("case-period-"),
      [target](const QString& choice) { return target && target->text() == choice; },
      [target](const QString& choice) {
        if (target) target->setText(choice);
      });
  column->addWidget(chips);
  column->addWidget(textField(QStringLiteral("sessionRequirements"), QStringLiteral("المطلوب في الجلسة"), {}, true));
  column->addWidget(textField(QStringLiteral("sessionNotes"), QStringLiteral("ملاحظات الجلسة"), {}, true));
  return body;
}

// Serves both the investigation session and the settlement session. Title, date and time use the
// same keys in both, and so share their texts, while requirements and notes are kept under
// separate keys for the settlement session.
QWidget* CaseCreationDesign::timedSessionFields(bool settlementSession) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  column->addWidget(textField(QStringLiteral("sessionTitle"), QStringLiteral("عنوان الجلسة")));
  column->addWidget(dateField(QStringLiteral("sessionDate"), QStringLiteral("اختر تاريخ الجلسة"), QStringLiteral("تاريخ الجلسة")));
  column->addWidget(timeField());
  column->addWidget(textField(settlementSession ? QStringLiteral("settlementSessionRequirements") : QStringLiteral("sessionRequirements"),
                              QStringLiteral("المطلوب"), {}, true));
  column->addWidget(textField(settlementSession ? QStringLiteral("settlementSessionNotes") : QStringLiteral("sessionNotes"),
                              QStringLiteral("ملاحظات"), {}, true));
  return body;
}

QWidget* CaseCreationDesign::settlementActionStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(10));
  struct Choice {
    SettlementAction action;
    MaterialIcon icon;
    QString title;
    QString subtitle;
  };
  const Choice choices[] = {
      {SettlementAction::writeFile, icons::description, QStringLiteral("كتابة ملف تسوية"),
       QStringLiteral("املأ بيانات طلب التسوية لإعداد الملف وطباعته")},
      {SettlementAction::session, icons::eventAvailable, QStringLiteral("تحديد جلسة تسوية"),
       QStringLiteral("في حال كان طلب التسوية مقدّمًا وحُدّدت له جلسة")},
  };
  for (const Choice& choice : choices) {
    auto* card = new WizardChoiceCard(choice.icon, choice.title, model_->settlementAction() == choice.action,
                                      choice.subtitle, true, metrics_);
    card->setObjectName(QStringLiteral("case-settlement-") + settlementActionKey(choice.action));
    // The array is local to this method, so the handler captures a copy of the action and no
    // reference to the loop variable.
    const SettlementAction action = choice.action;
    connect(card, &QAbstractButton::clicked, this, [this, action] { model_->chooseSettlementAction(action); });
    column->addWidget(card);
  }
  return body;
}

QWidget* CaseCreationDesign::settlementFileStep() {
  // Each suffix is joined to "first" or "second" to make a key, so "BirthDate" gives
  // firstBirthDate and secondBirthDate. The key names the model's controller, so a changed suffix
  // must also be changed wherever the text is read.
  static const std::pair<const char*, const char*> kPartyFields[] = {
      {"Name", "الاسم"},
      {"BirthDate", "تاريخ الميلاد"},
      {"Job", "المهنة"},
      {"Qualification", "المؤهل"},
      {"Address", "العنوان"},
      {"MaritalStatus", "الحالة الاجتماعية"},
      {"MarriageOrDivorceDate", "تاريخ الزواج أو الطلاق"},
      {"ChildrenCurrent", "عدد الأبناء من هذا الزواج"},
      {"PreviousMarriages", "عدد الزيجات السابقة"},
      {"Divorces", "عدد حالات الطلاق"},
      {"ChildrenPrevious", "عدد الأبناء من زواج سابق"},
      {"Contact", "وسيلة التواصل"},
  };
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  const auto partyCard = [&](const QString& title, const QString& prefix) {
    auto* box = new BorderedBox(metrics_);
    box->setObjectName(QStringLiteral("case-settlement-party-") + prefix);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(metrics_.px(14), metrics_.px(12), metrics_.px(14), metrics_.px(14));
    inner->setSpacing(metrics_.px(10));
    inner->addWidget(label(title, metrics_.body(), QFont::Bold));
    QList<QWidget*> fields;
    for (const auto& [suffix, text] : kPartyFields)
      fields.append(textField(prefix + QString::fromUtf8(suffix), QString::fromUtf8(text)));
    // The twelve fields take six rows in two columns, or twelve rows when the card is narrow.
    inner->addWidget(new WizardFieldsWrap(fields, metrics_));
    return box;
  };
  column->addWidget(partyCard(QStringLiteral("الطرف الأول"), QStringLiteral("first")));
  column->addWidget(partyCard(QStringLiteral("الطرف الثاني"), QStringLiteral("second")));
  column->addWidget(sectionTitle(3, QStringLiteral("بيانات النزاع"), false));
  column->addWidget(new WizardFieldsWrap({textField(QStringLiteral("disputeType"), QStringLiteral("نوع النزاع")),
                                          textField(QStringLiteral("disputeReasons"), QStringLiteral("أسباب النزاع")),
                                          textField(QStringLiteral("settlementPurpose"), QStringLiteral("الغرض من التسوية")),
                                          textField(QStringLiteral("settlementSuggestions"), QStringLiteral("مقترحات التسوية"))},
                                         metrics_));
  column->addWidget(textField(QStringLiteral("proofEvidence"), QStringLiteral("أدلة الإثبات"), {}, true));
  column->addWidget(textField(QStringLiteral("attachedDocuments"), QStringLiteral("المستندات المرفقة"), {}, true));
  return body;
}

QWidget* CaseCreationDesign::documentsStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(10));
  auto* cards = new QWidget;
  auto* cardsColumn = new QVBoxLayout(cards);
  cardsColumn->setContentsMargins(0, 0, 0, 0);
  cardsColumn->setSpacing(metrics_.px(10));
  // Remembered so that fillDocuments can refill this column alone after a file is added or
  // removed. A full rebuild would also scroll the step back to its top.
  documentsColumn_ = cardsColumn;
  column->addWidget(cards);
  fillDocuments();
  return body;
}

void CaseCreationDesign::fillDocuments() {
  QVBoxLayout* column = documentsColumn_;
  if (!column) return;
  // Empties the whole column, including the holder with the attach button, which is made again
  // below. takeAt passes the item to the caller, who must delete it; deleting the item does not
  // delete its widget, so that is done apart.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Out of the tree at once (its remove button may be running), freed later.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
  const QList<WizardDocument>& documents = model_->documents();
  for (int i = 0; i < documents.size(); ++i) {
    const WizardDocument& document = documents.at(i);
    auto* card = new BorderedBox(metrics_);
    card->setObjectName(QStringLiteral("case-doc-") + QString::number(i));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(metrics_.px(12), metrics_.px(10), metrics_.px(12), metrics_.px(10));
    row->setSpacing(metrics_.px(12));
    row->addWidget(new DocumentTypeBadge(document.file.extension(), 40), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(metrics_.px(6));
    // The reader counts documents from 1, the object names from 0. The file name is isolated, so a
    // Latin name cannot reorder the Arabic words before it.
    const QString full =
        QStringLiteral("مستند رقم ") + QString::number(i + 1) + QStringLiteral(" — ") + isolate(document.file.name);
    // Held to one line, so a long file name does not stretch the card; the tooltip gives the full
    // text.
    auto* title = new ClampedLabel(full, 1);
    title->setObjectName(QStringLiteral("case-doc-title-") + QString::number(i));
    title->setFont(textFont(metrics_.smallBody()));
    title->setToolTip(plainToolTip(full));
    texts->addWidget(title);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("case-doc-name-") + QString::number(i));
    name->setLayoutDirection(Qt::RightToLeft);
    // The typed name belongs to the document in the model, so it is shown again when the cards are
    // refilled.
    bindText(name, document.name);
    texts->addWidget(new DecoratedField(entryFieldDecoration(QStringLiteral("اسم المستند"), QString(), QStringLiteral("أدخل اسم المستند")), name));
    row->addLayout(texts, 1);
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("case-doc-remove-") + QString::number(i));
    remove->setIcon(iconOf(icons::close, rgba(tokensFor(this).smallText), metrics_.px(18)));
    remove->setToolTip(QStringLiteral("إزالة"));
    remove->setAutoRaise(true);
    // The handler knows its document by position, so the cards must be refilled after each
    // removal: with three documents, removing index 1 moves the last from 2 to 1, and its old
    // button would then point past the end.
    connect(remove, &QToolButton::clicked, this, [this, i] {
      model_->removeDocument(i);
      fillDocuments();
    });
    row->addWidget(remove, 0, Qt::AlignTop);
    column->addWidget(card);
  }
  auto* attach = new QPushButton(iconOf(kUpload, rgba(tokensFor(this).outlinedButtonText), metrics_.px(18)),
                                 QStringLiteral("إضافة مستند"));
  attach->setObjectName(QStringLiteral("case-wizard-attach"));
  attach->setProperty("variant", QStringLiteral("outlined"));
  connect(attach, &QPushButton::clicked, this, [this] { this->attach(); });
  auto* line = new QHBoxLayout;
  line->addWidget(attach);
  line->addStretch();
  auto* holder = new QWidget;
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  holderColumn->addLayout(line);
  auto* note = label(documents.isEmpty() ? QStringLiteral("اختياري — PDF أو Word أو صور. تُرفع تلقائيًا بعد حفظ القضية.")
                                         : QStringLiteral("تُرفع تلقائيًا بعد حفظ القضية."),
                     metrics_.smallBody());
  note->setObjectName(QStringLiteral("case-wizard-attach-note"));
  holderColumn->addWidget(note);
  column->addWidget(holder);
}

void CaseCreationDesign::attach() {
  // Without a picker from the host the button has no effect.
  if (!inputs_.pickFiles) return;
  const auto pick = inputs_.pickFiles;
  QFuture<QList<PickedFile>> picked =
      futureOf<QList<PickedFile>>([&] { return pick(wizardDocumentExtensions(), true); });
  // The files arrive later. With this widget as context, an answer that comes after the wizard is
  // closed is dropped and the handlers cannot run on a destroyed object.
  whenAnswered(
      this, picked,
      [this](QList<PickedFile> files) {
        // The cards are refilled only when the model reports more than zero, so an answer that
        // adds nothing leaves them as they are.
        if (model_->attach(files) > 0) fillDocuments();
      },
      [this](std::exception_ptr) {
        showTransientNote(this, QStringLiteral("تعذّر فتح اختيار الملفات."), std::chrono::seconds(4));
      });
}

QWidget* CaseCreationDesign::reviewStep() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(12));
  // The model decides which sections and rows exist; this method only draws them, so a new field
  // is brought into the review there and not here.
  const QList<ReviewSection> sections = model_->reviewSections();
  QColor strip = accent();
  strip.setAlphaF(0.10);
  for (int s = 0; s < sections.size(); ++s) {
    const ReviewSection& section = sections.at(s);
    auto* box = new BorderedBox(metrics_);
    box->setObjectName(QStringLiteral("case-review-") + QString::number(s));
    auto* inner = new QVBoxLayout(box);
    // One pixel on three sides leaves the outline painted by the box visible around the head,
    // which has a ground of its own.
    inner->setContentsMargins(1, 1, 1, metrics_.px(6));
    inner->setSpacing(0);
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("case-review-head"));
    head->setAttribute(Qt::WA_StyledBackground);
    // The second arg call fills both places marked %2, so the two top corners get the same radius,
    // equal to that of the box around them.
    head->setStyleSheet(QStringLiteral("#case-review-head { background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px; }")
                            .arg(strip.name(QColor::HexArgb))
                            .arg(metrics_.px(12)));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(metrics_.px(12), metrics_.px(6), metrics_.px(12), metrics_.px(6));
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(section.icon, accent(), metrics_.px(18), devicePixelRatioF()));
    headRow->addWidget(icon);
    auto* title = label(section.title, metrics_.body(), QFont::Bold);
    title->setObjectName(QStringLiteral("case-review-title"));
    headRow->addWidget(title, 1);
    auto* edit = new QPushButton(iconOf(icons::edit, rgba(tokensFor(this).outlinedButtonText), metrics_.px(16)),
                                 QStringLiteral("تعديل"));
    edit->setObjectName(QStringLiteral("case-review-edit-") + QString::number(s));
    edit->setProperty("variant", QStringLiteral("text"));
    // The step itself is captured, not its place in the flow, and not a reference into the local
    // list of sections, which is gone when the button is clicked.
    const WizardStep target = section.edit;
    connect(edit, &QPushButton::clicked, this, [this, target] { model_->goTo(target); });
    headRow->addWidget(edit);
    inner->addWidget(head);
    if (section.rows.isEmpty()) {
      // A section without rows still says something: its own text for that case or, if it has
      // none, a dash.
      auto* empty = label(section.emptyText.isEmpty() ? QStringLiteral("-") : section.emptyText, metrics_.smallBody());
      empty->setObjectName(QStringLiteral("case-review-empty"));
      empty->setContentsMargins(metrics_.px(12), metrics_.px(8), metrics_.px(12), metrics_.px(4));
      inner->addWidget(empty);
    }
    for (int r = 0; r < section.rows.size(); ++r) {
      // Lines stand between rows only, so three rows get two of them and none follows the head.
      if (r > 0) {
        auto* divider = ruleLine();
        inner->addWidget(divider);
      }
      auto* line = new QWidget;
      auto* lineRow = new QHBoxLayout(line);
      lineRow->setContentsMargins(metrics_.px(12), metrics_.px(6), metrics_.px(12), metrics_.px(6));
      auto* name = label(section.rows.at(r).label, metrics_.smallBody());
      // One fixed width for the names lines up the values of all rows below each other.
      name->setFixedWidth(metrics_.px(130));
      lineRow->addWidget(name);
      // Trimmed before the test, so a value of nothing but spaces shows the dash as well.
      const QString value = section.rows.at(r).value.trimmed();
      auto* shown = label(value.isEmpty() ? QStringLiteral("—") : value, metrics_.body(), QFont::DemiBold);
      shown->setObjectName(QStringLiteral("case-review-value"));
      // A value of digits alone would otherwise stand at the left edge.
      shown->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
      lineRow->addWidget(shown, 1);
      inner->addWidget(line);
    }
    column->addWidget(box);
  }
  return body;
}

// ---- save -----------------------------------------------------------------------------------

void CaseCreationDesign::save() {
  // The flag in the model, not the disabled button, is what stops a second submit, because a
  // review step built anew has a fresh, enabled button.
  if (model_->saving()) return;
  if (inputs_.onSubmit)
    submit();
  else
    showPreviewDialog();
}

void CaseCreationDesign::submit() {
  // Set before the host is called, and cleared in both handlers below. A path that left it set
  // would block every later save.
  model_->setSaving(true);
  if (QPushButton* button = saveButton_) {
    button->setEnabled(false);
    // The icon makes way for the spinner, which is a child of the button and is placed by hand. It
    // is centred vertically: in a button 36 high, a spinner of 16 gets y = 10.
    button->setIcon(QIcon());
    auto* spinner = new Spinner(Qt::white, 16, metrics_, button);
    spinner->setObjectName(QStringLiteral("case-wizard-save-spinner"));
    spinner->move(metrics_.px(10), (button->height() - spinner->sizeHint().height()) / 2);
    spinner->show();
  }
  const auto submitCall = inputs_.onSubmit;
  // The data is gathered at this moment from the model, so the host gets the texts as they stand
  // when the user saves.
  QFuture<CaseWizardSaved> answer = futureOf<CaseWizardSaved>([&] { return submitCall(model_->buildData()); });
  // With the wizard as context: a wizard closed meanwhile drops the answer.
  whenAnswered(
      this, answer,
      [this](CaseWizardSaved saved) {
        // The order counts: rebuild asks the model whether the case is saved, so markSaved has to
        // come first. The saved view then takes its message and the file to print from this
        // answer.
        model_->setSaving(false);
        model_->markSaved(std::move(saved));
        rebuild();
      },
      [this](std::exception_ptr error) {
        // A refusal leaves the user on the same step with the data kept. The busy state is undone
        // piece by piece: spinner, icon and enabled state, so that the save can be tried again.
        model_->setSaving(false);
        if (QPushButton* button = saveButton_) {
          for (auto* spinner : button->findChildren<Spinner*>()) spinner->deleteLater();
          button->setIcon(iconOf(icons::save, Qt::white, metrics_.px(18)));
          button->setEnabled(true);
        }
        showTransientError(this, failureText(error), std::chrono::seconds(4));
      });
}

// The ending of a wizard without onSubmit: it tells the user that nothing was sent, and then shows
// the saved view in its preview form.
void CaseCreationDesign::showPreviewDialog() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("case-preview-dialog"));
  // The dialog frees itself when closed. It is also a child of this widget, so it goes with the
  // wizard if that is destroyed first.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowTitle(QStringLiteral("تمت مراجعة البيانات"));
  auto* column = new QVBoxLayout(dialog);
  column->setSpacing(metrics_.px(12));
  auto* top = new QHBoxLayout;
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(kReview, accent(), metrics_.px(28), devicePixelRatioF()));
  top->addWidget(icon);
  auto* title = label(QStringLiteral("تمت مراجعة البيانات"), metrics_.mediumTitle(), QFont::Bold);
  title->setObjectName(QStringLiteral("case-preview-title"));
  top->addWidget(title, 1);
  column->addLayout(top);
  // Nothing was checked, so the dialog does not claim the data is complete.
  auto* text = label(QStringLiteral("معاينة فقط: لم يُتحقق من البيانات. لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة — حفظ "
                                    "القضية الفعلي يتم من التطبيق المضيف."),
                     metrics_.body());
  text->setObjectName(QStringLiteral("case-preview-text"));
  // A wrapping label can be squeezed very narrow, so this minimum gives the dialog a readable
  // width.
  text->setMinimumWidth(metrics_.px(360));
  column->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("حسنًا"));
  ok->setObjectName(QStringLiteral("case-preview-ok"));
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  column->addLayout(buttons);
  QPointer<CaseCreationDesign> self(this);
  // Only this button marks the preview as done; closing the dialog another way leaves the wizard
  // at the review step. The dialog is accepted first, then the view behind it is replaced.
  connect(ok, &QPushButton::clicked, dialog, [self, dialog] {
    dialog->accept();
    if (!self) return;
    self->model_->markSaved(std::nullopt);
    self->rebuild();
  });
  // open() returns at once and starts no event loop of its own, so what follows the dialog has to
  // stand in the button's handler.
  dialog->open();
}

QWidget* CaseCreationDesign::savedView() {
  auto* outer = new QWidget;
  outer->setObjectName(QStringLiteral("case-saved"));
  auto* outerColumn = new QVBoxLayout(outer);
  outerColumn->addStretch();
  auto* view = new QWidget;
  // Limits the length of the lines; the stretches around the column take up the rest of a wide
  // window.
  view->setMaximumWidth(metrics_.px(460));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(metrics_.px(14));
  auto* glyph = new Glyph(icons::check, rgba(kSavedGreen), 72, metrics_);
  column->addWidget(glyph, 0, Qt::AlignHCenter);
  auto* message = label(model_->savedMessage(), metrics_.mediumTitle(), QFont::Bold);
  message->setObjectName(QStringLiteral("case-saved-message"));
  message->setAlignment(Qt::AlignCenter);
  message->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(kSavedGreen).name()));
  column->addWidget(message);
  // Tells the user of a preview that this ending is not a real save; a connected wizard does not
  // show the note.
  if (!model_->connected()) {
    auto* note = label(model_->previewNote(), metrics_.smallBody());
    note->setObjectName(QStringLiteral("case-saved-note"));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
  }
  // There is a file to print only if the settlement was to be written; a user who chose a session
  // gets no such button.
  if (model_->settlement() && model_->settlementAction() == SettlementAction::writeFile) {
    auto* print = new QPushButton(iconOf(kPrint, Qt::white, metrics_.px(18)), QStringLiteral("طباعة ملف التسوية"));
    print->setObjectName(QStringLiteral("case-saved-print"));
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    column->addWidget(print);
  }
  auto* again = new QPushButton(iconOf(icons::add, rgba(tokensFor(this).outlinedButtonText), metrics_.px(18)),
                                QStringLiteral("إضافة قضية جديدة"));
  again->setObjectName(QStringLiteral("case-saved-new"));
  again->setProperty("variant", QStringLiteral("outlined"));
  // Nothing here rebuilds the view: the wizard comes back through the model's stepChanged signal,
  // so reset has to lead to it.
  connect(again, &QPushButton::clicked, this, [this] { model_->reset(); });
  column->addWidget(again);
  // Calling an empty std::function throws, so the button exists only when the host gave a
  // callback.
  if (inputs_.onClose) {
    auto* close = new QPushButton(iconOf(icons::arrowForward, rgba(tokensFor(this).outlinedButtonText), metrics_.px(18)),
                                  QStringLiteral("رجوع إلى القضايا"));
    close->setObjectName(QStringLiteral("case-saved-close"));
    close->setProperty("variant", QStringLiteral("text"));
    const auto onClose = inputs_.onClose;
    connect(close, &QPushButton::clicked, this, [onClose] { onClose(); });
    column->addWidget(close);
  }
  // Centred between stretches rather than by alignment: an aligned widget is given the height it
  // needs at the whole row's width, and a message wrapping to two lines at the view's own width
  // would then be squeezed up under the check mark.
  auto* centred = new QHBoxLayout;
  centred->addStretch();
  centred->addWidget(view);
  centred->addStretch();
  outerColumn->addLayout(centred);
  outerColumn->addStretch();
  return outer;
}

void CaseCreationDesign::print() {
  const std::optional<CaseWizardSaved>& answer = model_->answer();
  // Printing needs three things at once: an answer from the host, a file path in it, and a
  // callback to open files. If one is absent, as it is after a preview, the note at the end is
  // shown.
  if (answer && answer->settlementFilePath && inputs_.openFile) {
    const auto open = inputs_.openFile;
    // Path and callback are copied, so the call does not depend on the model's answer, which a new
    // case may replace.
    const QString path = *answer->settlementFilePath;
    whenAnswered(
        this, futureOf<void>([&] { return open(path); }), [] {},
        [this](std::exception_ptr error) {
          const QString text = failureText(error);
          // An exception without a readable text yields an empty string, and an empty message is
          // not worth showing.
          if (!text.isEmpty()) showTransientError(this, text, std::chrono::seconds(4));
        });
    return;
  }
  showTransientNote(this, QStringLiteral("الطباعة تتطلب الربط بالخادم — واجهة تجريبية فقط."), std::chrono::seconds(4));
}

}  // namespace desktop_workspace
