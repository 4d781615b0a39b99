/*
 * Shows the studio jobs of one client or company as rows that open the job when clicked. The first
 * show starts load(), whose answers land in latest_, and draw() turns that into the progress,
 * panel or rows of the base tab. loads_ marks the newest run so that an older one stops being
 * wanted. Answers and clicks reach the tab through a QPointer, since it may be gone by then.
 */
#include "corvel/features/clients/presentation/widgets/client_studio_tab.h"

#include <QLabel>
#include <QMouseEvent>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

using JobsResult = ApiResult<QList<StudioJob>>;

// Opens its route when clicked.
class TapFilter : public QObject {
 public:
  // The parent owns the filter. Passing the watched row as parent makes the two go together.
  TapFilter(std::function<void()> onTap, QObject* parent) : QObject(parent), onTap_(std::move(onTap)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on the release of the left button and consumes that event; the rest pass on to the
    // default handling.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      onTap_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

ClientStudioTab::ClientStudioTab(qint64 clientId, bool company, std::shared_ptr<ClientWorkSources> sources, QWidget* parent)
    : ClientWorkTab(parent),
      clientId_(clientId),
      company_(company),
      sources_(sources ? std::move(sources) : di::Registry::instance().get<ClientWorkSources>()) {
  showProgress();
}

QString ClientStudioTab::subtitleOf(const StudioJob& job) {
  QString text = studioLaneName(job.lane);
  // A missing or invalid time leaves the lane's name alone. Otherwise 5 March 2025 adds " •
  // 5/3/2025".
  if (job.createdAt && job.createdAt->isValid()) {
    const QDate day = job.createdAt->date();
    // Western digits, no leading zeros.
    text += QStringLiteral(" • ") + QString::number(day.day()) + u'/' + QString::number(day.month()) + u'/' +
            QString::number(day.year());
  }
  return text;
}

void ClientStudioTab::showEvent(QShowEvent* event) {
  ClientWorkTab::showEvent(event);
  if (started_) return;
  started_ = true;
  load();
}

void ClientStudioTab::load() {
  const quint64 number = ++loads_;
  latest_.reset();
  // An id of zero or less is answered here with an empty success, so the empty panel appears
  // without a request.
  if (clientId_ <= 0) {
    latest_ = JobsResult(Success<QList<StudioJob>>{QList<StudioJob>()});
    draw();
    return;
  }
  draw();
  const QPointer<ClientStudioTab> self(this);
  // Exactly one of the two ids is set. With clientId_ 7 and company_ true, clientId is empty and
  // companyId is 7.
  const std::optional<qint64> clientId = company_ ? std::nullopt : std::optional<qint64>(clientId_);
  const std::optional<qint64> companyId = company_ ? std::optional<qint64>(clientId_) : std::nullopt;
  auto loader = [sources = sources_, clientId, companyId](ApiMode mode) {
    return sources->jobs(clientId, companyId, mode);
  };
  std::function<bool()> wanted = [self, number] { return self && self->loads_ == number; };
  auto take = [self](const JobsResult& result) {
    if (!self) return;
    self->latest_ = result;
    self->draw();
  };
  async::runDetached(delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take)));
}

void ClientStudioTab::draw() {
  if (!latest_) {
    showProgress();
    return;
  }
  if (latest_->isFailure()) {
    showPanel({QStringLiteral("تعذّر تحميل أعمال التحليل والصياغة"), workspaceMessageFor(latest_->failure()), true,
               dw::icons::cloudOff});
    return;
  }
  const QList<StudioJob>& jobs = latest_->data();
  if (jobs.isEmpty()) {
    showPanel({QStringLiteral("لا توجد أعمال"),
               QStringLiteral("التحليلات والعقود التي تربطها بهذا الموكل من «الذكاء القانوني» تظهر هنا."), false,
               dw::icons::inbox});
    return;
  }
  const QPointer<ClientStudioTab> self(this);
  QList<QWidget*> rows;
  for (const StudioJob& job : jobs) {
    auto* chevron = desktop_workspace::plainTextLabel(QStringLiteral("‹"));
    // A job without a title is headed by its lane's name, which the subtitle then repeats.
    const QString title = job.title.isEmpty() ? studioLaneName(job.lane) : job.title;
    QWidget* row = rowWidget(QStringLiteral("client-studio-") + QString::number(job.id), dw::icons::psychologyAlt, title,
                             subtitleOf(job), {chevron});
    row->setCursor(Qt::PointingHandCursor);
    // The job's id follows the lane's screen after a hash, so job 42 gives a route ending in
    // "#42".
    const QString route = studioLaneScreen(job.lane) + u'#' + QString::number(job.id);
    row->installEventFilter(new TapFilter(
        [self, route] {
          // The navigation is looked up from the tab at the click, not when the row is built.
          if (self) WorkspaceNavigation::of(self.data())(route);
        },
        row));
    rows << row;
  }
  showRows(rows);
}

}  // namespace corvel
