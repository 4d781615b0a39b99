/*
 * Implements the shared base of the judicial screens: a stack whose first pages are the loading
 * block and the failure panel, and the following of the host's rows. Rows reach a subclass through
 * takeRows, and refresh then redraws; showWaiting tells the subclass whether a waiting page has
 * taken over or its own content is due.
 */
#include "desktop_workspace/src/catalog_page/judicial_parts.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/judicial_icons.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

QWidget* loadingBlock(int height, const QString& name, const Metrics& m) {
  QWidget* block = waitingBox(height, m);
  block->setObjectName(name);
  return block;
}

}  // namespace

// Only builds the waiting pages. Following the rows is left to a later watchRows call, because
// takeRows and refresh are pure virtual and a subclass's versions cannot be reached while the base
// is being constructed.
JudicialScreen::JudicialScreen(JudicialScreenState* state, JudicialScreenHost host, const Metrics& metrics,
                               WaitingPages waiting, QWidget* parent)
    : QWidget(parent), state_(state), host_(std::move(host)), metrics_(metrics) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget;
  outer->addWidget(pages_);
  outer->addStretch();

  loadingPage_ = loadingBlock(waiting.loadingHeight, waiting.loadingName, metrics_);
  pages_->addWidget(loadingPage_);
  failedPage_ = new StatePanel(waiting.failedTitle, QStringLiteral("لم يصل محتوى صالح للعرض."),
                               [this] {
                                 // Reads host_ at the moment of the press, so the button uses the
                                 // callback of the latest update, and does nothing if the host
                                 // gave none.
                                 if (host_.reload) host_.reload();
                               },
                               judicial_icons::searchOff, metrics_);
  failedPage_->setObjectName(waiting.failedName);
  pages_->addWidget(failedPage_);
}

void JudicialScreen::update(JudicialScreenHost host) {
  // Compared before the move below overwrites host_. The new host is kept even when the generation
  // is unchanged, so its callbacks take effect without the rows being followed again.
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

// When the rows are there it leaves the current page alone, so the caller must then select a
// content page itself.
std::optional<JudicialScreen::Waiting> JudicialScreen::showWaiting() {
  if (rowsWatch_.awaiting()) {
    pages_->setCurrentWidget(loadingPage_);
    return Waiting::loading;
  }
  if (rowsWatch_.failed()) {
    failedPage_->setRefused(rowsWatch_.refused());
    pages_->setCurrentWidget(failedPage_);
    return Waiting::failed;
  }
  return std::nullopt;
}

namespace judicial_parts {

QLabel* label(const QString& text, const char* style, const QString& name) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

}  // namespace judicial_parts

}  // namespace desktop_workspace
