/*
 * Builds an entry form from one EntryFormInputs value: header, section cards, section bodies and
 * status panel stacked in a column. The constructors and update() all end in build(), which keeps
 * the section bodies whose widgets are unchanged and makes the rest anew. open_ holds the indexes
 * of the open sections and outlives a rebuild; a card click goes through toggleSection(), which
 * changes that set, then the card's look, then which bodies show. Resizes choose the column counts
 * again, from widths converted by designWidth(). Widgets handed in belong to the form from then on
 * and must be handed in again to survive an update.
 */
#include "desktop_workspace/src/entry_form/entry_form_layout.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPropertyAnimation>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVariantAnimation>

#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace desktop_workspace {
namespace {

constexpr QRgb kAccent = 0xFFA77D3B;
constexpr QRgb kClosedArrow = 0xFF677587;
// Not painted at full strength: it is blended over the surface at 0.08 for an open card and at
// 0.06 for the status panel.
constexpr QRgb kOpenTint = 0xFF344D70;
constexpr MaterialIcon kMic{0xe029};
constexpr MaterialIcon kStop{0xe047};
constexpr MaterialIcon kDocumentScanner{0xe5fa};

// The text wraps, so a long title makes the label taller instead of forcing the form wider. The
// name becomes the object name, by which a widget can be found or styled.
QLabel* textLabel(const QString& text, const char* name, QWidget* parent, int pixelSize, bool bold = false) {
  auto* label = plainTextLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setFont(textFont(pixelSize, bold ? QFont::Bold : QFont::Normal));
  return label;
}

// A name that materialIconNamed() does not know gives the fallback, so a misspelt icon still
// leaves a picture in the tile.
MaterialIcon iconNamed(const QString& name, MaterialIcon fallback = icons::description) {
  return materialIconNamed(name).value_or(fallback);
}

void paintCard(QWidget* widget, const QColor& fill, const QColor& border, int radius) {
  QPainter painter(widget);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 1 pixel pen is centred on its path; the half pixel inset puts the line on whole pixels and
  // keeps its outer half inside the widget.
  const QRectF area = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(border, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(area, radius, radius);
}

// The header box: the hero picture at the left under the page banner's wash.
class EntryHeader : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    const DesignTokens& theme = tokensFor(this);
    const qreal r = entryMetricsOf(this).px(16);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(area, r, r);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    // The scaled picture is kept between paints and made again only when its size differs from the
    // header's, since scaling on every repaint would be costly.
    if (cover_.size() != size()) {
      const QPixmap picture = coverPixmap(assetPixmap(kHeroAsset), size());
      // Cut from the top left corner, so a picture wider than the box keeps its left part. The
      // copy has the header's size, which is what the test above compares.
      cover_ = picture.isNull() ? QPixmap() : picture.copy(QRect(QPoint(0, 0), size()));
    }
    painter.fillRect(rect(), rgba(theme.surface));
    if (!cover_.isNull()) painter.drawPixmap(0, 0, cover_);
    // The wash runs from the right edge to the left one: a stop at 0 colours the right side, where
    // it covers the picture there, and a stop at 1 the left side.
    QLinearGradient wash(QPointF(width(), 0), QPointF(0, 0));
    for (std::size_t i = 0; i < theme.heroOverlay.size(); ++i)
      wash.setColorAt(tokens::heroOverlayStops[i], rgba(theme.heroOverlay[i]));
    painter.fillRect(rect(), wash);
    // The border follows the clip's own edge, so with clipping still on the outer half of the line
    // would be cut away.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgba(theme.divider), 1));
    painter.drawPath(clip);
  }

 private:
  QPixmap cover_;
};

// A light ground under the count tag, which stands over the picture's dark side.
class TagGround : public QWidget {
 public:
  // The layout makes the tag a child of this widget; the 3 pixel margin is the part of the ground
  // that stays visible around it.
  TagGround(QWidget* tag, QWidget* parent) : QWidget(parent) {
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(3, 3, 3, 3);
    box->addWidget(tag);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const DesignTokens& theme = tokensFor(this);
    // A radius of half the height makes the ends round, whatever height the tag gives.
    paintCard(this, rgba(theme.surface), rgba(theme.divider), height() / 2);
  }
};

}  // namespace

// Walks up from the widget, itself included, to the nearest entry form. Metrics given to that form
// win; a form without its own, or a widget outside any form, gets those of the workspace. A widget
// must therefore already have its parent when it asks, or be asked for through that parent, as the
// constructors here do.
Metrics entryMetricsOf(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* form = qobject_cast<const EntryFormLayout*>(at)) {
      if (form->givenMetrics()) return *form->givenMetrics();
      break;
    }
  }
  return DesktopWorkspace::metricsOf(widget);
}

// The type itself is the mark: EntrySectionBody::arrange() recognises it by its class and gives it
// a whole row. With no margins of its own, the child lines up with the fields around it.
EntryFullWidth::EntryFullWidth(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("entry-full-width"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child_ != nullptr) layout->addWidget(child_);
}

// ---- section body ----

EntrySectionBody::EntrySectionBody(int index, const EntryFormSection& section, QWidget* parent)
    : QFrame(parent), fields_(section.fields), actions_(section.actions) {
  setObjectName(QStringLiteral("entry-section-body-%1").arg(index));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  const Metrics m = entryMetricsOf(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(m.px(20), m.px(18), m.px(20), m.px(18));
  column->setSpacing(m.px(entry_metrics::kFieldGap));

  auto* heading = new QVBoxLayout();
  heading->setSpacing(2);
  title_ = textLabel(section.title, "entry-section-title", this, m.mediumTitle(), true);
  hint_ = textLabel(section.hint, "entry-section-hint", this, m.smallBody());
  hint_->setVisible(!section.hint.isEmpty());
  heading->addWidget(title_);
  heading->addWidget(hint_);
  column->addLayout(heading);

  grid_ = new QGridLayout();
  grid_->setHorizontalSpacing(m.px(entry_metrics::kFieldGap));
  grid_->setVerticalSpacing(m.px(entry_metrics::kFieldGap));
  column->addLayout(grid_);
  // From here the body owns its fields and deletes them with itself, which is why build() moves
  // the ones still wanted out of a body before deleting it.
  for (QWidget* field : fields_) field->setParent(this);
  arrange(1);

  if (!actions_.isEmpty()) {
    auto* actions = new FlowLayout(m.px(8), m.px(8));
    for (QWidget* action : actions_) actions->addWidget(action);
    column->addLayout(actions);
  }
}

// Lets build() change the texts of a body it keeps, so that the fields stay untouched along with
// what was typed in them. An empty hint is hidden and takes no line.
void EntrySectionBody::setHeading(const QString& title, const QString& hint) {
  title_->setText(title);
  hint_->setText(hint);
  hint_->setVisible(!hint.isEmpty());
}

void EntrySectionBody::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The new size is taken from the event and converted by designWidth(), so the breakpoint is
  // compared in design units and not in raw pixels.
  const double width = entryMetricsOf(this).designWidth(event->size().width());
  arrange(width >= entry_metrics::kTwoColumnsFrom ? 2 : 1);
}

void EntrySectionBody::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  paintCard(this, rgba(theme.surface), rgba(theme.divider), entryMetricsOf(this).surfaceRadius());
}

// Places the fields in order, row by row. A full width field first ends a row that is begun: with
// two columns and the fields A, wide B, C, A goes to row 0, B to row 1 across both columns, and C
// to row 2, leaving the cell beside A empty.
void EntrySectionBody::arrange(int columns) {
  if (columns == columns_) return;
  // Taking the items out deletes only the grid's bookkeeping; the field widgets stay children of
  // the body and are added again below.
  columns_ = columns;
  while (grid_->count() > 0) delete grid_->takeAt(0);
  int row = 0;
  int col = 0;
  for (QWidget* field : fields_) {
    if (qobject_cast<EntryFullWidth*>(field) != nullptr) {
      if (col != 0) ++row;
      grid_->addWidget(field, row++, 0, 1, columns, Qt::AlignTop);
      col = 0;
      continue;
    }
    grid_->addWidget(field, row, col, Qt::AlignTop);
    if (++col == columns) {
      col = 0;
      ++row;
    }
  }
  // Stretch values stay in the grid after its items are gone, so the second column is set back to
  // 0 when a single column is used; otherwise it would go on claiming half the spare width.
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, columns == 2 ? 1 : 0);
  updateGeometry();
}

// ---- section card ----

EntrySectionCard::EntrySectionCard(int index, const EntryFormSection& section, bool open, QWidget* parent)
    : QAbstractButton(parent), open_(open), openness_(open ? 1.0 : 0.0) {
  setObjectName(QStringLiteral("entry-section-%1").arg(index));
  // Whether the card is open is kept in open_ and not in the button's checked state. A click
  // changes nothing by itself; the form answers it with setOpen().
  setCheckable(false);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(section.title);
  const Metrics m = entryMetricsOf(parent);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(m.px(14), m.px(12), m.px(14), m.px(12));
  row->setSpacing(m.px(12));
  auto* tile = new Glyph(iconNamed(section.icon), section.accent.isValid() ? section.accent : rgba(kAccent), 40, m, this);
  row->addWidget(tile, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* title = textLabel(section.title, "entry-section-card-title", this, m.mediumTitle(), true);
  auto* subtitle = new ClampedLabel(section.subtitle, 2, this);
  subtitle->setObjectName(QStringLiteral("entry-section-card-subtitle"));
  subtitle->setFont(textFont(m.smallBody()));
  texts->addWidget(title);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  arrow_ = plainTextLabel(QString(), this);
  arrow_->setObjectName(QStringLiteral("entry-section-card-arrow"));
  row->addWidget(arrow_, 0, Qt::AlignVCenter);
  restyleArrow();
}

bool EntrySectionCard::animating() const { return animation_ != nullptr; }

// Switches the state and the arrow at once and lets fill and border follow through openness_,
// which runs from 0 (closed) to 1 (open). Setting the state it already has does nothing, so a
// running animation goes on undisturbed.
void EntrySectionCard::setOpen(bool open, bool animate) {
  if (open == open_) return;
  open_ = open;
  restyleArrow();
  if (animation_) animation_->stop();  // deletes itself
  if (!animate) {
    openness_ = open ? 1.0 : 0.0;
    QWidget::update();
    return;
  }
  // Only the look moves; the open set and what is shown changed already.
  auto* animation = new QVariantAnimation(this);
  // Starts from the present look, so turning back halfway does not jump: a card stopped at 0.4
  // while opening runs from 0.4 down to 0.
  animation->setStartValue(openness_);
  animation->setEndValue(open ? 1.0 : 0.0);
  animation->setDuration(entry_metrics::kAnimationMs);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    openness_ = value.toReal();
    QWidget::update();
  });
  // Reached only when the animation runs to its end. One cut short by stop() does not emit
  // finished, so it cannot overwrite the openness of the run that replaces it.
  connect(animation, &QVariantAnimation::finished, this, [this, open] {
    openness_ = open ? 1.0 : 0.0;
    QWidget::update();
  });
  animation_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The colour and the pixel ratio are baked into the pixmap, so this has to run again after each
// change of open_. The "open" property makes the state readable from outside the class.
void EntrySectionCard::restyleArrow() {
  const int size = entryMetricsOf(this).px(22);
  arrow_->setPixmap(iconPixmap(open_ ? icons::keyboardArrowUp : icons::keyboardArrowDown,
                               rgba(open_ ? kAccent : kClosedArrow), size, devicePixelRatioF()));
  arrow_->setProperty("open", open_);
}

void EntrySectionCard::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  const QColor closedFill = rgba(theme.surface);
  const QColor openFill = blendOver(rgba(kOpenTint), 0.08, closedFill);
  // Both colours are mixed by the same openness_, so at 0.5 the fill and the border are each
  // halfway between their closed and open looks.
  const QColor fill = mixToward(closedFill, openFill, openness_);
  const QColor border = mixToward(rgba(theme.divider), rgba(kAccent), openness_);
  paintCard(this, fill, border, entryMetricsOf(this).surfaceRadius());
  if (hasFocus()) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rgba(kAccent), 2, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    const int r = entryMetricsOf(this).surfaceRadius();
    // Drawn 2 pixels inside the edge, so the focus ring and the card's border can both be seen.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), r, r);
  }
}

// ---- status panel ----

EntryStatusPanel::EntryStatusPanel(const QString& title, const QString& note, QWidget* view, QWidget* action,
                                   QWidget* parent)
    : QFrame(parent), action_(action) {
  setObjectName(QStringLiteral("entry-form-status"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  const Metrics m = entryMetricsOf(parent);
  row_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  row_->setContentsMargins(m.px(20), m.px(16), m.px(20), m.px(16));
  row_->setSpacing(m.px(entry_metrics::kFieldGap));

  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  texts->addWidget(textLabel(title, "entry-form-status-title", this, m.mediumTitle(), true));
  // A view takes the place of the note: when one is given, the note's text is not shown anywhere.
  if (view != nullptr) {
    view->setParent(this);
    texts->addWidget(view);
  } else {
    texts->addWidget(textLabel(note, "entry-form-status-note", this, m.smallBody()));
  }
  row_->addLayout(texts, 1);
  if (action_ != nullptr) {
    action_->setParent(this);
    row_->addWidget(action_);
  }
  arrange(false);
}

void EntryStatusPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  arrange(entryMetricsOf(this).designWidth(event->size().width()) >= entry_metrics::kStatusRowFrom);
}

void EntryStatusPanel::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  paintCard(this, blendOver(rgba(kOpenTint), 0.06, rgba(theme.surface)), rgba(theme.divider),
            entryMetricsOf(this).surfaceRadius());
}

void EntryStatusPanel::arrange(bool beside) {
  if (beside == beside_ && row_->direction() == (beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  beside_ = beside;
  // Left to right means from the start edge: QBoxLayout mirrors it by itself in a right-to-left
  // widget, so the action then stands at the left.
  row_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (action_ == nullptr) return;
  // Beside the texts the button keeps its own width at the row's end; under them it takes
  // the whole width.
  row_->setAlignment(action_, beside ? Qt::AlignVCenter : Qt::Alignment());
  action_->setSizePolicy(beside ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  updateGeometry();
}

// ---- assistance bar ----

EntryAssistanceBar::EntryAssistanceBar(bool documentImport, std::function<void()> onDocumentImport, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("entry-assistance"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  const Metrics m = entryMetricsOf(parent);
  row_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  row_->setContentsMargins(m.px(18), m.px(14), m.px(18), m.px(14));
  row_->setSpacing(m.px(10));

  auto* lead = new QHBoxLayout();
  lead->setSpacing(m.px(8));
  auto* sparkle = plainTextLabel(QString(), this);
  sparkle->setPixmap(iconPixmap(icons::autoAwesome, rgba(kAccent), m.px(20), devicePixelRatioF()));
  lead->addWidget(sparkle, 0, Qt::AlignTop);
  // The sentence mentions a document only when the import button below is there too, so both hang
  // on the same flag.
  lead->addWidget(textLabel(documentImport ? QStringLiteral("يمكن تجهيز البيانات يدويًا أو من مستند أو بالصوت")
                                           : QStringLiteral("يمكن تجهيز حقول النص بالصوت أو إدخالها يدويًا"),
                            "entry-assistance-lead", this, m.body(), true),
                  1);
  row_->addLayout(lead, 1);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(m.px(8));
  if (documentImport) {
    auto* import = new QPushButton(iconOf(kDocumentScanner, rgba(kAccent), m.px(18)),
                                   QStringLiteral("إضافة ذكية من مستند"), this);
    import->setObjectName(QStringLiteral("smart-document-entry"));
    import->setProperty("variant", QStringLiteral("outlined"));
    // The callback is moved into the connection and lives as long as the bar and the button do;
    // the parameter must not be used after this line.
    if (onDocumentImport) connect(import, &QPushButton::clicked, this, [call = std::move(onDocumentImport)] { call(); });
    buttons->addWidget(import);
  }
  auto* voice = new QPushButton(this);
  voice->setObjectName(QStringLiteral("voice-entry"));
  voice->setProperty("variant", QStringLiteral("light"));
  voice_ = voice;
  // Each click flips the flag, and the look is then derived from it, so the two cannot drift
  // apart.
  connect(voice, &QPushButton::clicked, this, [this] {
    listening_ = !listening_;
    showListening();
  });
  buttons->addWidget(voice);
  // The buttons keep their own width in both arrangements.
  for (int i = 0; i < buttons->count(); ++i)
    if (QWidget* button = buttons->itemAt(i)->widget()) button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  buttons->addStretch();
  row_->addLayout(buttons);
  showListening();
  arrange(false);
}

// Sets icon and text together from listening_: while it is set, the button offers to stop. It
// needs voice_, so the constructor calls it only after the button exists.
void EntryAssistanceBar::showListening() {
  const int size = entryMetricsOf(this).px(18);
  voice_->setIcon(iconOf(listening_ ? kStop : kMic, rgba(kAccent), size));
  voice_->setText(listening_ ? QStringLiteral("إيقاف الاستماع") : QStringLiteral("إدخال بالصوت"));
}

void EntryAssistanceBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  arrange(entryMetricsOf(this).designWidth(event->size().width()) >= entry_metrics::kAssistanceRowFrom);
}

void EntryAssistanceBar::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  paintCard(this, rgba(theme.surface), rgba(theme.divider), entryMetricsOf(this).surfaceRadius());
}

void EntryAssistanceBar::arrange(bool beside) {
  if (beside == beside_ && row_->direction() == (beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  beside_ = beside;
  row_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  updateGeometry();
}

// ---- form layout ----

EntryFormLayout::EntryFormLayout(EntryFormInputs inputs, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("entry-form"));
  build(std::move(inputs));
}

// The metrics are stored before build() runs, because build() and the widgets it creates ask
// entryMetricsOf(), which looks for them in this form.
EntryFormLayout::EntryFormLayout(EntryFormInputs inputs, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  setObjectName(QStringLiteral("entry-form"));
  build(std::move(inputs));
}

void EntryFormLayout::update(EntryFormInputs inputs) { build(std::move(inputs)); }

// Serves both the first build and later updates. The order matters: new bodies take over their
// fields first, then old holders give up what is still wanted and are deleted, and only then is
// the column filled again and the columns chosen.
void EntryFormLayout::build(EntryFormInputs inputs) {
  const Metrics m = entryMetricsOf(this);
  const bool first = column_ == nullptr;
  if (first) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(m.px(16));
  }
  // Widgets handed in again are kept out of the teardown below.
  QSet<QWidget*> given;
  for (const EntryFormSection& section : inputs.sections) {
    for (QWidget* w : section.fields) given.insert(w);
    for (QWidget* w : section.actions) given.insert(w);
  }
  for (QWidget* w : {inputs.primaryAction, inputs.statusView, inputs.assistance, inputs.backAction})
    if (w != nullptr) given.insert(w);
  // Moves the handed-in widgets found anywhere below a holder up to the form, since deleting the
  // holder would delete them with it. What was not handed in again stays inside and goes with the
  // holder.
  auto release = [&given, this](QWidget* holder) {
    if (holder == nullptr) return;
    for (QWidget* w : given)
      if (w->parentWidget() != nullptr && holder->isAncestorOf(w) && w->parentWidget() != sectionArea_) w->setParent(this);
  };

  // The sections: a body whose field widgets are unchanged stays where it is.
  QList<EntrySectionBody*> kept;
  if (sectionArea_ == nullptr) {
    sectionArea_ = new QWidget(this);
    sectionArea_->setObjectName(QStringLiteral("entry-form-sections"));
    sectionGrid_ = new QGridLayout(sectionArea_);
    sectionGrid_->setContentsMargins(0, 0, 0, 0);
  }
  sectionGrid_->setHorizontalSpacing(m.px(entry_metrics::kFieldGap));
  sectionGrid_->setVerticalSpacing(m.px(entry_metrics::kFieldGap));
  while (sectionGrid_->count() > 0) delete sectionGrid_->takeAt(0);
  for (int i = 0; i < inputs.sections.size(); ++i) {
    const EntryFormSection& section = inputs.sections.at(i);
    // Bodies are matched by index and by the same widgets in the same order. A section that moves
    // from place 1 to place 0 is therefore built anew, though its field widgets are reused.
    EntrySectionBody* old = i < bodies_.size() ? bodies_.at(i) : nullptr;
    if (old != nullptr && old->fields() == section.fields && old->actions() == section.actions) {
      old->setHeading(section.title, section.hint);
      kept.append(old);
    } else {
      kept.append(new EntrySectionBody(i, section, sectionArea_));
    }
  }
  // Runs after the new bodies were made, so fields that went into one of them are no longer
  // children of the old body when it is deleted.
  for (EntrySectionBody* body : bodies_) {
    if (kept.contains(body)) continue;
    release(body);
    delete body;
  }
  bodies_ = kept;
  // Kept index for index with bodies_, because arrangeSections() reads both with the same number.
  halfWidth_.clear();
  for (const EntryFormSection& section : inputs.sections) halfWidth_.append(section.halfWidth);

  // Everything else is drawn afresh.
  for (QWidget* old : {back_, header_, cardArea_, static_cast<QWidget*>(status_)}) {
    release(old);
    delete old;
  }
  // An assistance widget handed in again is kept; a replaced or dropped one is deleted, since the
  // form owns it.
  if (assistance_ && assistance_ != inputs.assistance) delete assistance_;
  // The cards were children of cardArea_ and died with it, so these pointers must go before
  // anything walks the list.
  cards_.clear();
  back_ = nullptr;
  status_ = nullptr;
  while (column_->count() > 0) delete column_->takeAt(0);

  showAll_ = inputs.showAllSections;
  if (inputs.backAction != nullptr) {
    back_ = new QWidget(this);
    auto* backRow = new QHBoxLayout(back_);
    backRow->setContentsMargins(0, 0, 0, 0);
    inputs.backAction->setParent(back_);
    backRow->addWidget(inputs.backAction);
    backRow->addStretch();
    column_->addWidget(back_);
  }
  header_ = buildHeader(inputs);
  column_->addWidget(header_);
  assistance_ = inputs.assistance;
  if (inputs.assistance != nullptr) {
    inputs.assistance->setParent(this);
    column_->addWidget(inputs.assistance);
    inputs.assistance->show();
  }
  cardArea_ = new QWidget(this);
  cardArea_->setObjectName(QStringLiteral("entry-section-cards"));
  cardGrid_ = new QGridLayout(cardArea_);
  cardGrid_->setContentsMargins(0, 0, 0, 0);
  cardGrid_->setSpacing(m.px(entry_metrics::kFieldGap));
  for (int i = 0; i < inputs.sections.size(); ++i)
    cards_.append(new EntrySectionCard(i, inputs.sections.at(i), open_.contains(i), cardArea_));
  for (int i = 0; i < cards_.size(); ++i)
    connect(cards_.at(i), &QAbstractButton::clicked, this, [this, i] { toggleSection(i); });
  // The cards are made even when all sections are shown and merely hidden, so the code that walks
  // cards_ needs no special case.
  cardArea_->setVisible(!showAll_);
  column_->addWidget(cardArea_);
  column_->addWidget(sectionArea_);
  status_ = new EntryStatusPanel(inputs.statusTitle, inputs.statusNote, inputs.statusView, inputs.primaryAction, this);
  column_->addWidget(status_);
  column_->addStretch();
  // Changing a widget's parent hides it in Qt, so the reused widgets have to be shown again
  // explicitly.
  if (inputs.backAction != nullptr) inputs.backAction->show();
  if (inputs.primaryAction != nullptr) inputs.primaryAction->show();
  if (inputs.statusView != nullptr) inputs.statusView->show();

  // Neither value can come out of the width tests, so the next arrangement counts as a change.
  // Both grids were emptied above and must be filled even when the width is the same.
  cardsPerRow_ = 0;
  pairsBeside_ = -1;
  arrangeCards(true);
  arrangeSections(true);
  showOpenBodies();
}

QWidget* EntryFormLayout::buildHeader(const EntryFormInputs& inputs) {
  const Metrics m = entryMetricsOf(this);
  auto* header = new EntryHeader(this);
  header->setObjectName(QStringLiteral("entry-form-header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(m.px(20), m.px(18), m.px(20), m.px(18));
  row->setSpacing(m.px(14));

  auto* tile = new Glyph(iconNamed(inputs.icon), rgba(kAccent), 54, m, header);
  tile->setObjectName(QStringLiteral("entry-form-icon"));
  row->addWidget(tile, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(m.px(4));
  texts->addWidget(textLabel(inputs.title, "entry-form-title", header, m.largeTitle(), true));
  // Without a subtitle no label is made, so no empty line or spacing is left under the title.
  if (!inputs.subtitle.isEmpty())
    texts->addWidget(textLabel(inputs.subtitle, "entry-form-subtitle", header, m.smallBody()));
  row->addLayout(texts, 1);

  // Western digits, whatever the locale prints.
  auto* tag = new Tag(QString::number(inputs.requiredCount) + QStringLiteral(" إلزامي"), rgba(kAccent), std::nullopt, m,
                      header);
  tag->setObjectName(QStringLiteral("entry-form-required"));
  row->addWidget(new TagGround(tag, header), 0, Qt::AlignTop);
  return header;
}

double EntryFormLayout::designWidth() const { return entryMetricsOf(this).designWidth(width()); }

void EntryFormLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeCards();
  arrangeSections();
}

// Three cards to a row when the form is wide enough, else one. With three, card 4 goes to row 1,
// column 1 (4 / 3 and 4 % 3). Without force nothing is touched while the count stays the same,
// which keeps resizing cheap.
void EntryFormLayout::arrangeCards(bool force) {
  const int perRow = designWidth() >= entry_metrics::kThreeCardsFrom ? 3 : 1;
  if (perRow == cardsPerRow_ && !force) return;
  cardsPerRow_ = perRow;
  while (cardGrid_->count() > 0) delete cardGrid_->takeAt(0);
  for (int i = 0; i < cards_.size(); ++i) cardGrid_->addWidget(cards_.at(i), i / perRow, i % perRow);
  // All three columns are set each time, because stretch left from a three card row would keep the
  // single column narrow.
  for (int c = 0; c < 3; ++c) cardGrid_->setColumnStretch(c, c < perRow ? 1 : 0);
}

// Walks the bodies in order and pairs neighbours that are both half width. With the flags yes,
// yes, yes, no, the first two form a pair and the third takes a whole row. Hidden bodies get a
// place too, so opening one needs no new arrangement.
void EntryFormLayout::arrangeSections(bool force) {
  const int beside = designWidth() >= entry_metrics::kPairBesideFrom ? 1 : 0;
  if (beside == pairsBeside_ && !force) return;
  pairsBeside_ = beside;
  while (sectionGrid_->count() > 0) delete sectionGrid_->takeAt(0);
  int row = 0;
  for (int j = 0; j < bodies_.size(); ++j) {
    // Pairs only when every section is shown; in card mode each open body has its own place.
    const bool pair = showAll_ && j + 1 < bodies_.size() && halfWidth_.at(j) && halfWidth_.at(j + 1);
    if (!pair) {
      sectionGrid_->addWidget(bodies_.at(j), row++, 0, 1, 2, Qt::AlignTop);
      continue;
    }
    if (beside == 1) {
      sectionGrid_->addWidget(bodies_.at(j), row, 0, Qt::AlignTop);
      sectionGrid_->addWidget(bodies_.at(j + 1), row++, 1, Qt::AlignTop);
    } else {
      // Too narrow for a pair: both halves take a whole row each, one under the other, in the same
      // order.
      sectionGrid_->addWidget(bodies_.at(j), row++, 0, 1, 2, Qt::AlignTop);
      sectionGrid_->addWidget(bodies_.at(j + 1), row++, 0, 1, 2, Qt::AlignTop);
    }
    // The partner has been placed already and must not be visited again as the start of another
    // pair.
    ++j;
  }
  sectionGrid_->setColumnStretch(0, 1);
  sectionGrid_->setColumnStretch(1, 1);
}

// Makes the visible bodies agree with showAll_ and open_. It can be called at any time, as a body
// that already shows is not faded in again.
void EntryFormLayout::showOpenBodies() {
  for (int i = 0; i < bodies_.size(); ++i) {
    EntrySectionBody* body = bodies_.at(i);
    const bool shown = showAll_ || open_.contains(i);
    // Must be read before setVisible() changes the hidden flag. While the form itself is not on
    // screen nothing fades, so a first build shows its bodies at once.
    const bool appears = shown && body->isHidden() && isVisible();
    body->setVisible(shown);
    if (!appears) continue;
    // The body is in place at once; only its paint fades in, and the effect goes when done.
    auto* fade = new QGraphicsOpacityEffect(body);
    fade->setOpacity(0.0);
    body->setGraphicsEffect(fade);
    auto* animation = new QPropertyAnimation(fade, "opacity", fade);
    animation->setDuration(entry_metrics::kAnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Queued: the effect owns the animation that is finishing.
    connect(
        animation, &QPropertyAnimation::finished, body,
        [body, effect = QPointer<QGraphicsOpacityEffect>(fade)] {
          // A body closed and reopened quickly may wear a newer effect by the time this runs.
          // Setting that one deleted the older, so the pointer is null and the newer fade is left
          // alone.
          if (effect && body->graphicsEffect() == effect) body->setGraphicsEffect(nullptr);
        },
        Qt::QueuedConnection);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

// Touches only this section, so several can be open together. An index without a body is ignored.
void EntryFormLayout::toggleSection(int index) {
  if (index < 0 || index >= bodies_.size()) return;
  const bool open = !open_.contains(index);
  if (open) open_.insert(index);
  else open_.remove(index);
  // The look is animated only when the form is on screen; otherwise the card takes its final look
  // directly.
  if (index < cards_.size()) cards_.at(index)->setOpen(open, isVisible());
  showOpenBodies();
}

// Checks every field without stopping at the first failure, so all messages appear, or are
// cleared, in one go. Sections with a failure are opened, and the first of them is scrolled into
// view.
bool EntryFormLayout::validate() {
  bool valid = true;
  EntrySectionBody* firstFailing = nullptr;
  for (int i = 0; i < bodies_.size(); ++i) {
    bool bodyValid = true;
    // The search goes through all levels, so a field wrapped in an EntryFullWidth is found as
    // well.
    for (DecoratedField* field : bodies_.at(i)->findChildren<DecoratedField*>())
      if (!field->validate()) bodyValid = false;
    if (bodyValid) continue;
    valid = false;
    if (firstFailing == nullptr) firstFailing = bodies_.at(i);
    // Called only for a closed section, so the toggle can only open it; without this the message
    // would sit in a hidden body.
    if (!showAll_ && !open_.contains(i)) toggleSection(i);
  }
  // Fields the caller placed elsewhere (under the header, in the status panel) are checked too.
  for (DecoratedField* field : findChildren<DecoratedField*>()) {
    // Fields under the section area were checked in the loop above; skipping them keeps each check
    // to one run.
    if (sectionArea_->isAncestorOf(field)) continue;
    if (!field->validate()) valid = false;
  }
  if (firstFailing != nullptr) {
    // Only the nearest scroll area around the form is moved, and nothing happens when there is
    // none. A failure outside the sections makes the result false but does not scroll.
    for (QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
      if (auto* scroll = qobject_cast<QScrollArea*>(at)) {
        scroll->ensureWidgetVisible(firstFailing);
        break;
      }
    }
  }
  return valid;
}

}  // namespace desktop_workspace
