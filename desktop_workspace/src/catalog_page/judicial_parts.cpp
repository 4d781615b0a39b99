#include "desktop_workspace/src/catalog_page/judicial_parts.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

JudicialScreen::JudicialScreen(JudicialScreenState* state, JudicialScreenHost host, const Metrics& metrics,
                               QWidget* parent)
    : QWidget(parent), state_(state), host_(std::move(host)), metrics_(metrics) {}

void JudicialScreen::update(JudicialScreenHost host) {
  const bool rowsReplaced = host.rowsGeneration != host_.rowsGeneration;
  host_ = std::move(host);
  if (!rowsReplaced) return;
  watchRows();
  refresh();
}

void JudicialScreen::watchRows() {
  rowsWatch_.follow(
      this, host_.rows, [this](RowList rows) { takeRows(std::move(rows)); }, [this] { refresh(); });
}

namespace judicial_parts {

QLabel* label(const QString& text, const char* style, const QString& name) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

QWidget* loadingBlock(int height, const QString& name, const Metrics& m) {
  auto* block = new QWidget;
  block->setObjectName(name);
  auto* layout = new QVBoxLayout(block);
  auto* progress = new QProgressBar;
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedWidth(m.px(220));
  layout->addStretch();
  layout->addWidget(progress, 0, Qt::AlignCenter);
  layout->addStretch();
  block->setFixedHeight(m.px(height));
  return block;
}

StatePanel* failedPanel(const QString& title, const QString& name, std::function<void()> retry, const Metrics& m) {
  auto* panel = new StatePanel(title, QStringLiteral("لم يصل محتوى صالح للعرض."), std::move(retry),
                               judicial_icons::searchOff, m);
  panel->setObjectName(name);
  return panel;
}

QStackedWidget* pagesOf(QWidget* screen) {
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* pages = new QStackedWidget;
  outer->addWidget(pages);
  outer->addStretch();
  return pages;
}

}  // namespace judicial_parts

}  // namespace desktop_workspace
