/*
 * Builds the activity tab of a record and reads its log page by page. The tab builder turns a row
 * into either a plain panel or a view, and the view asks for page 1 as soon as it is built.
 * loadMore starts a detached read, readPage awaits it and hands the answer to received, which
 * updates the counters and rows, and redraw then picks the visible page from that state. One read
 * runs at a time, held back by loading_.
 */
#include "corvel/features/activity_logs/presentation/entity_activity_tab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "desktop_workspace/src/catalog_page/activity_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace activity_tab {

QWidget* panel(const QString& title, const QString& text, std::function<void()> retry, dw::MaterialIcon icon) {
  return new dw::StatePanel(title, text, std::move(retry), icon);
}

// A free coroutine with its parameters by value, so type, id and the callback stay valid in its
// frame after the tab is gone. The guard has to be made before the await to notice that the tab
// went while the answer was on its way.
QCoro::Task<void> readPage(QPointer<EntityActivityTab> tab, QString type, qint64 id, int page,
                           std::function<void(const ApiResult<ActivityPage>&)> done) {
  const OwnerGuard owner(tab.data());
  const std::shared_ptr<ActivityUseCases> activity = di::Registry::instance().get<ActivityUseCases>();
  QCoro::Task<ApiResult<ActivityPage>> asked = activity->entityPage(type, id, page);
  const ApiResult<ActivityPage> result = co_await std::move(asked);
  if (!owner) co_return;  // the tab went with its record, or its session ended: the answer is dropped
  done(result);
}

}  // namespace activity_tab

dw::RecordTab entityActivityTab(std::function<QString(const Json& row)> entityTypeOf) {
  dw::RecordTab tab;
  tab.title = QStringLiteral("سجل النشاط");
  tab.icon = QStringLiteral("history");
  tab.builder = [entityTypeOf = std::move(entityTypeOf)](const Json& row) -> QWidget* {
    // A missing or null id becomes the text "null", which is no decimal number, so it ends in the
    // same panel as a temporary id. An id of 57 or "57" goes on to the view.
    const Json* id = json::find(row, "id");
    const std::optional<qint64> entityId =
        json::parseDecimal(id && !id->is_null() ? json::textForm(*id) : QStringLiteral("null"));
    if (!entityId) {
      // Still waiting in the outbox under a temporary id: the server has no log for it yet.
      return activity_tab::panel(QStringLiteral("لا يوجد نشاط بعد"), QStringLiteral("يظهر سجل النشاط بعد رفع السجل إلى الخادم."),
                                 {}, dw::icons::history);
    }
    // Without an entityTypeOf function the type is empty, and the server is then asked with an
    // empty type.
    const QString type = entityTypeOf ? entityTypeOf(row) : QString();
    auto* view = new EntityActivityTab(type, *entityId);
    view->setObjectName(QStringLiteral("activity-%1-%2").arg(type).arg(*entityId));
    return view;
  };
  return tab;
}

EntityActivityTab::EntityActivityTab(QString entityType, qint64 entityId, QWidget* parent)
    : QWidget(parent), entityType_(std::move(entityType)), entityId_(entityId) {
  stack_ = new QStackedLayout(this);
  spinnerPage_ = new QWidget;
  auto* spinnerLayout = new QVBoxLayout(spinnerPage_);
  spinnerLayout->addWidget(new dw::Spinner(QColor(dw::tokens::gold), 28), 0, Qt::AlignCenter);
  statePage_ = new QWidget;
  new QVBoxLayout(statePage_);
  rowsPage_ = new QWidget;
  auto* rowsLayout = new QVBoxLayout(rowsPage_);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  entries_ = new dw::ActivityEntries({}, rowsPage_);
  rowsLayout->addWidget(entries_, 1);
  auto* moreRow = new QHBoxLayout;
  more_ = new QPushButton(QStringLiteral("تحميل المزيد"));
  more_->setObjectName(QStringLiteral("activity-more"));
  more_->setProperty("variant", QStringLiteral("text"));
  more_->setIcon(dw::iconOf(dw::icons::expandMore, QColor(dw::tokens::gold), 18));
  moreSpinner_ = new dw::Spinner(QColor(dw::tokens::gold), 16);
  moreSpinner_->hide();
  moreRow->addStretch();
  moreRow->addWidget(moreSpinner_);
  moreRow->addWidget(more_);
  moreRow->addStretch();
  rowsLayout->addLayout(moreRow);
  connect(more_, &QPushButton::clicked, this, &EntityActivityTab::loadMore);
  stack_->addWidget(spinnerPage_);
  stack_->addWidget(statePage_);
  stack_->addWidget(rowsPage_);
  // Comes last because loadMore calls redraw, which touches the widgets created above. With no
  // rows yet, the spinner page is what shows first.
  loadMore();
}

void EntityActivityTab::loadMore() {
  // A second click while a page is on its way is dropped; otherwise both would ask for the same
  // page and its rows would be added twice.
  if (loading_ || !hasMore_) return;
  loading_ = true;
  // The old error is cleared before redraw, and loading_ is already true, so a retry with no rows
  // shows the spinner instead of the error panel.
  error_.reset();
  redraw();
  // Pages count from 1, and pagesRead_ moves only on success. After two pages read, a failed page
  // 3 leaves it at 2, so the next click asks for 3 again.
  const int page = pagesRead_ + 1;
  const QPointer<EntityActivityTab> self(this);
  // self is used without a check because readPage calls this only after its guard has found the
  // tab still there.
  std::function<void(const ApiResult<ActivityPage>&)> done = [self, page](const ApiResult<ActivityPage>& result) {
    if (result.isSuccess()) {
      self->received(page, result.data().rows, result.data().hasMore, QString());
    } else {
      const FailureRef failure = result.failure();
      self->received(page, std::nullopt, true, userMessageFor(failure).value_or(failure ? failure->message() : QString()));
    }
  };
  async::runDetached(activity_tab::readPage(self, entityType_, entityId_, page, std::move(done)));
}

void EntityActivityTab::received(int page, const std::optional<QList<Json>>& rows, bool hasMore, const QString& error) {
  loading_ = false;
  // An empty list is still a successful read: the page counts as read and hasMore is taken from
  // it. On failure hasMore_ keeps its old value and the hasMore argument is not used.
  if (rows) {
    pagesRead_ = page;
    rows_ << *rows;
    // The list widget gets just the new rows, while rows_ holds all of them; both must grow
    // together, since redraw decides by rows_ alone.
    entries_->append(*rows);
    hasMore_ = hasMore;
  } else {
    error_ = error;
  }
  redraw();
}

void EntityActivityTab::redraw() {
  more_->setVisible(hasMore_);
  more_->setEnabled(!loading_);
  moreSpinner_->setVisible(hasMore_ && loading_);
  more_->setIcon(loading_ ? QIcon() : dw::iconOf(dw::icons::expandMore, QColor(dw::tokens::gold), 18));
  // Rows already read win over loading and error: a failed later page leaves them on screen, with
  // the button enabled again to ask for that page.
  if (!rows_.isEmpty()) {
    stack_->setCurrentWidget(rowsPage_);
    return;
  }
  if (loading_) {
    stack_->setCurrentWidget(spinnerPage_);
    return;
  }
  QLayout* layout = statePage_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    // The retry button of the old panel may be the one being clicked.
    if (QWidget* old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    // takeAt hands the layout item to the caller, and deleting it does not delete its widget,
    // which deleteLater takes care of.
    delete item;
  }
  if (error_) {
    // The panel may outlive this call, so its retry holds a QPointer and does nothing once the tab
    // is gone.
    const QPointer<EntityActivityTab> self(this);
    layout->addWidget(activity_tab::panel(QStringLiteral("تعذّر تحميل سجل النشاط"), *error_,
                                          [self] {
                                            if (self) self->loadMore();
                                          },
                                          dw::icons::cloudOff));
  } else {
    layout->addWidget(activity_tab::panel(QStringLiteral("لا يوجد نشاط بعد"), QStringLiteral("كل إضافة أو تعديل على هذا السجل تظهر هنا."),
                                          {}, dw::icons::history));
  }
  stack_->setCurrentWidget(statePage_);
}

}  // namespace corvel
