#pragma once
// Pages of the application shown offscreen over a server that answers each route the test set, takes
// every write, and lists nothing else: the owner signed in, the registry filled as the application's.

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {

// The visible dialog of that name, inside a window or a window of its own; nullptr when none.
inline QDialog* shownDialog(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QDialog* dialog : top->findChildren<QDialog*>(name))
      if (dialog->isVisible()) return dialog;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->objectName() == name && dialog->isVisible())
      return dialog;
  return nullptr;
}

// Public: the tables' rows are written as functions of the fixture.
class PagesTest : public SyncTest {
 public:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    startOwnerSession();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      const auto found = answers_.constFind(request.method + QLatin1Char(' ') + request.path);
      if (found != answers_.constEnd()) return CannedAnswer::json(200, *found);
      // Every write is taken, in the words each feature's server reads.
      if (request.method != QLatin1String("GET"))
        return CannedAnswer::json(200, Json{{"status", true}, {"success", true}, {"message", "ok"}});
      return CannedAnswer::json(200, Json{{"status", true}, {"success", true}, {"data", Json::array()}});
    };
  }

  void TearDown() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QDialog* dialog : top->findChildren<QDialog*>())
        if (dialog->isVisible()) dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pages_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SyncTest::TearDown();
  }

  // What the server answers to METHOD "/api" + path.
  void answer(const QString& method, const QString& path, const Json& body) {
    answers_.insert(method + QLatin1Char(' ') + QStringLiteral("/api") + path, body);
  }

  // The page shown at 1400×900, kept until the test ends.
  template <typename Page>
  Page* shown(std::unique_ptr<Page> page) {
    page->resize(1400, 900);
    page->show();
    Page* raw = page.get();
    pages_.push_back(std::move(page));
    return raw;
  }

  QHash<QString, Json> answers_;
  std::vector<std::unique_ptr<QWidget>> pages_;
};

}  // namespace corvel::testing
