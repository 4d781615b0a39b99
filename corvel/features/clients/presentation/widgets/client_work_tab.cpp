/*
 * Keeps one content widget at a time in a single column. Each show method clears the old content,
 * builds the new one and records it in content_, where the next clear() finds it. Old content is
 * deleted later instead of at once, because the redraw may have been started by a button inside
 * it.
 */
#include "corvel/features/clients/presentation/widgets/client_work_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/outlined_group.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

ClientWorkTab::ClientWorkTab(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
}

void ClientWorkTab::clear() {
  if (content_) {
    // Hiding takes the old content out of the layout's sizing straight away, so the two do not
    // share the column until the deletion happens.
    content_->hide();
    content_->deleteLater();
  }
}

void ClientWorkTab::showProgress() {
  clear();
  auto* holder = new QWidget(this);
  auto* layout = new QVBoxLayout(holder);
  auto* progress = new desktop_workspace::Spinner(32, {}, holder);
  progress->setObjectName(QStringLiteral("client-tab-progress"));
  layout->addStretch();
  layout->addWidget(progress, 0, Qt::AlignCenter);
  layout->addStretch();
  content_ = holder;
  column_->addWidget(holder);
}

void ClientWorkTab::showPanel(const Panel& panel) {
  clear();
  // Stays empty when no retry is wanted; otherwise it leads to the subclass's retry().
  std::function<void()> again;
  if (panel.retry) {
    const QPointer<ClientWorkTab> self(this);
    again = [self] {
      if (self) self->retry();
    };
  }
  auto* state = new dw::StatePanel(panel.title, panel.message, again, panel.icon, {}, this);
  state->setObjectName(QStringLiteral("client-tab-panel"));
  content_ = state;
  column_->addWidget(state);
}

void ClientWorkTab::showRows(const QList<QWidget*>& rows) {
  clear();
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* layout = new QVBoxLayout(body);
  // Adding a row to the layout makes body its parent, so the rows are freed together with the
  // scroll area. The stretch after them keeps a short list at the top.
  for (QWidget* row : rows) layout->addWidget(row);
  layout->addStretch();
  scroll->setWidget(body);
  content_ = scroll;
  column_->addWidget(scroll);
}

QWidget* ClientWorkTab::rowWidget(const QString& key, dw::MaterialIcon icon, const QString& title,
                                  const QString& subtitle, const QList<QWidget*>& trailing) {
  // The row has no parent yet; the caller must place it, as showRows does.
  auto* row = new dw::OutlinedGroup();
  row->setObjectName(key);
  auto* line = new QHBoxLayout(row);
  line->addWidget(new dw::Glyph(icon, row->palette().color(QPalette::Highlight), 22, {}, row));
  auto* texts = new QVBoxLayout;
  auto* titleLabel = desktop_workspace::plainTextLabel(title, row);
  titleLabel->setObjectName(QStringLiteral("client-tab-row-title"));
  QFont bold = titleLabel->font();
  bold.setBold(true);
  titleLabel->setFont(bold);
  texts->addWidget(titleLabel);
  if (!subtitle.isEmpty()) {
    auto* sub = desktop_workspace::plainTextLabel(subtitle, row);
    sub->setObjectName(QStringLiteral("client-tab-row-subtitle"));
    texts->addWidget(sub);
  }
  // The texts take the spare width, which pushes the trailing widgets to the end of the line.
  line->addLayout(texts, 1);
  for (QWidget* widget : trailing) line->addWidget(widget);
  return row;
}

}  // namespace corvel
