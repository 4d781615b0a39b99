#pragma once
// The cooperation page and its forms on their own registry, against the test server through the
// platform host, with scripted file dialogs and a recording browser.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/app/di/delegation_injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_lists.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_page.h"
#include "tests/network/network_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace cooperation_test {

using testing::CannedAnswer;
using testing::LoopbackManager;
using testing::NetworkTest;
using testing::RecordedRequest;
using testing::waitUntil;

// Answers the file dialogs in place of a person: each open-files call takes the next list.
class ScriptedDialogs final : public EntryDialogs {
 public:
  QList<QStringList> files;
  QStringList filters;
  QCoro::Task<std::optional<QDate>> pickDate(QPointer<QWidget>, QDate, QDate, QDate, DayTest) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QTime>> pickTime(QPointer<QWidget>, QTime) override { co_return std::nullopt; }
  QCoro::Task<QStringList> openFiles(QPointer<QWidget>, QString nameFilter, bool) override {
    filters << nameFilter;
    co_return files.isEmpty() ? QStringList() : files.takeFirst();
  }
  QCoro::Task<std::optional<QString>> saveFile(QPointer<QWidget>, QString, QString) override { co_return std::nullopt; }
  QCoro::Task<bool> confirmReplace(QPointer<QWidget>, QString) override { co_return false; }
};

class RecordingBrowser final : public PlatformServices {
 public:
  QList<QUrl> opened;
  bool openUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString&) override { return false; }
};

inline Json ok(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }

inline Json sessionService(Json extra) {
  Json service{{"type", "session"}, {"label", "حضور جلسة"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) service[it.key()] = it.value();
  return service;
}

inline Json dashboard(Json services) { return Json{{"active", 3}, {"completed", 4}, {"services", std::move(services)}}; }

inline Json requestRow(qint64 id, Json extra = Json::object()) {
  Json row{{"id", id},
           {"reference_number", "REF-" + std::to_string(id)},
           {"service_label", "حضور جلسة"},
           {"status", "pending"},
           {"client_status_key", "pending"},
           {"client_status_label", "قيد المراجعة"},
           {"client_status_color", "warning"},
           {"created_at", "2024-05-01T10:00:00"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
  return row;
}

// The cooperation page on its own registry, against the test server through the platform host.
class CooperationPageTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    setEntryDialogs(dialogs_);
    setPlatformServices(browser_);
    ApiHelper::setNetworkManagerForTesting(&manager_);
    signIn(QStringLiteral("tok"));
    setupDelegationDependencies(registry_);
  }

  void TearDown() override {
    page_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setEntryDialogs(nullptr);
    setPlatformServices(nullptr);
    NetworkTest::TearDown();
  }

  CooperationPage* open(CooperationView view = CooperationView::services,
                        std::optional<CooperationForm> form = std::nullopt, int width = 1200) {
    // The server answers in turn: a test's own answers, registered first, go first.
    server_.onJson("GET", "/api/delegation/dashboard", 200, ok(dashboard(Json::array({sessionService({{"price", 350}})}))));
    server_.onJson("GET", "/api/delegation/requests", 200, ok(Json{{"items", Json::array({requestRow(12)})}}));
    server_.onJson("GET", "/api/delegation/notifications", 200, ok(Json{{"items", Json::array()}}));
    page_ = std::make_unique<CooperationPage>(view, form, registry_);
    page_->resize(width, 900);
    page_->show();
    return page_.get();
  }

  template <typename W = QWidget>
  W* find(const QString& name) const {
    QCoreApplication::processEvents();  // a widget added to a shown page shows on the next turn
    for (W* widget : page_->findChildren<W*>(name)) {
      if (widget->isVisibleTo(page_.get())) return widget;
    }
    return nullptr;
  }
  template <typename W = QWidget>
  // The widget the wait saw: looking again would let events run, and a reload arriving then can
  // replace it.
  W* waitFor(const QString& name) {
    W* found = nullptr;
    waitUntil([&] {
      found = find<W>(name);
      return found != nullptr;
    });
    return found;
  }

  int requestsTo(const QString& method, const QString& path) const {
    int n = 0;
    for (const RecordedRequest& r : server_.requests()) n += r.method == method && r.path == path;
    return n;
  }

  static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  static void clickRow(QListView* list, int row) {
    if (list == nullptr) {
      ADD_FAILURE() << "no list to tap";
      return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, static_cast<CooperationListView*>(list)->rowRect(row).center());
  }

  std::shared_ptr<ScriptedDialogs> dialogs_ = std::make_shared<ScriptedDialogs>();
  std::shared_ptr<RecordingBrowser> browser_ = std::make_shared<RecordingBrowser>();
  LoopbackManager manager_{server_.port()};
  di::Registry registry_;
  std::unique_ptr<CooperationPage> page_;
};

}  // namespace cooperation_test
}  // namespace corvel
