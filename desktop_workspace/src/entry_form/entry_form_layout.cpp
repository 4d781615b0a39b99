#include "desktop_workspace/src/entry_form/entry_form_layout.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

#include "desktop_workspace/src/icons/icons.h"

namespace desktop_workspace {
namespace {

QLabel* textLabel(const QString& text, const char* name, QWidget* parent, qreal scale = 1.0, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  if (scale != 1.0 || bold) {
    QFont font = label->font();
    if (scale != 1.0) font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
  }
  return label;
}

}  // namespace

EntryFullWidth::EntryFullWidth(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("entry-full-width"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child_ != nullptr) layout->addWidget(child_);
}

EntrySectionBody::EntrySectionBody(int index, const EntryFormSection& section, QWidget* parent)
    : QFrame(parent), fields_(section.fields) {
  setObjectName(QStringLiteral("entry-section-body-%1").arg(index));
  setFrameShape(QFrame::StyledPanel);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(entry_metrics::kFieldGap);

  auto* heading = new QVBoxLayout();
  heading->setSpacing(2);
  heading->addWidget(textLabel(section.title, "entry-section-title", this, 1.15, true));
  if (!section.hint.isEmpty()) heading->addWidget(textLabel(section.hint, "entry-section-hint", this, 0.9));
  column->addLayout(heading);

  grid_ = new QGridLayout();
  grid_->setHorizontalSpacing(entry_metrics::kFieldGap);
  grid_->setVerticalSpacing(entry_metrics::kFieldGap);
  column->addLayout(grid_);
  for (QWidget* field : fields_) field->setParent(this);
  arrange(1);

  if (!section.actions.isEmpty()) {
    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    for (QWidget* action : section.actions) actions->addWidget(action);
    actions->addStretch();
    column->addLayout(actions);
  }
}

void EntrySectionBody::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  arrange(event->size().width() >= entry_metrics::kTwoColumnsFrom ? 2 : 1);
}

void EntrySectionBody::arrange(int columns) {
  if (columns == columns_) return;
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
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, columns == 2 ? 1 : 0);
  updateGeometry();
}

EntryStatusPanel::EntryStatusPanel(const QString& title, const QString& note, QWidget* view, QWidget* action,
                                   QWidget* parent)
    : QFrame(parent), action_(action) {
  setObjectName(QStringLiteral("entry-form-status"));
  setFrameShape(QFrame::StyledPanel);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::AlternateBase);
  row_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  row_->setSpacing(entry_metrics::kFieldGap);

  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  texts->addWidget(textLabel(title, "entry-form-status-title", this, 1.1, true));
  if (view != nullptr) {
    view->setParent(this);
    texts->addWidget(view);
  } else {
    texts->addWidget(textLabel(note, "entry-form-status-note", this, 0.9));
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
  arrange(event->size().width() >= entry_metrics::kStatusRowFrom);
}

void EntryStatusPanel::arrange(bool beside) {
  if (beside == beside_ && row_->direction() == (beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  beside_ = beside;
  row_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (action_ == nullptr) return;
  // Beside the texts the button keeps its own width at the row's end; under them it takes
  // the whole width.
  row_->setAlignment(action_, beside ? Qt::AlignVCenter : Qt::Alignment());
  action_->setSizePolicy(beside ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  updateGeometry();
}

EntryFormLayout::EntryFormLayout(EntryFormInputs inputs, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("entry-form"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(16);

  if (inputs.backAction != nullptr) {
    auto* backRow = new QHBoxLayout();
    backRow->addWidget(inputs.backAction);
    backRow->addStretch();
    column->addLayout(backRow);
  }
  column->addWidget(buildHeader(inputs));
  if (inputs.assistance != nullptr) column->addWidget(inputs.assistance);
  for (int i = 0; i < inputs.sections.size(); ++i) {
    auto* body = new EntrySectionBody(i, inputs.sections.at(i), this);
    bodies_.append(body);
    column->addWidget(body);
  }
  status_ = new EntryStatusPanel(inputs.statusTitle, inputs.statusNote, inputs.statusView, inputs.primaryAction, this);
  column->addWidget(status_);
  column->addStretch();
}

QWidget* EntryFormLayout::buildHeader(const EntryFormInputs& inputs) {
  auto* header = new QFrame(this);
  header->setObjectName(QStringLiteral("entry-form-header"));
  header->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(header);
  row->setSpacing(12);

  const QIcon icon = namedIcon(inputs.icon);
  if (!icon.isNull()) {
    auto* tile = new QLabel(header);
    tile->setObjectName(QStringLiteral("entry-form-icon"));
    tile->setPixmap(icon.pixmap(32, 32));
    row->addWidget(tile);
  }
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addWidget(textLabel(inputs.title, "entry-form-title", header, 1.5, true));
  if (!inputs.subtitle.isEmpty()) texts->addWidget(textLabel(inputs.subtitle, "entry-form-subtitle", header, 0.9));
  row->addLayout(texts, 1);

  auto* tag = new QLabel(QString::number(inputs.requiredCount) + QStringLiteral(" إلزامي"), header);
  tag->setObjectName(QStringLiteral("entry-form-required"));
  tag->setFrameShape(QFrame::StyledPanel);
  tag->setMargin(4);
  row->addWidget(tag, 0, Qt::AlignTop);
  return header;
}

}  // namespace desktop_workspace
