#include "corvel/core/network/application_network_manager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <utility>
#include <vector>

namespace corvel {
namespace {

std::vector<QPointer<QNetworkAccessManager>>& applicationManagers() {
  static std::vector<QPointer<QNetworkAccessManager>> managers;
  return managers;
}

// Runs at the start of the application object's destruction; a manager's destructor stops its
// thread and waits for it.
void deleteApplicationManagers() {
  const auto managers = std::exchange(applicationManagers(), {});
  for (const auto& manager : managers) delete manager.data();
}

}  // namespace

QNetworkAccessManager* createApplicationNetworkManager() {
  // Qt forgets its clean-up routines once it has run them, so each application object gets its own.
  if (applicationManagers().empty()) qAddPostRoutine(&deleteApplicationManagers);
  auto* manager = new QNetworkAccessManager;
  applicationManagers().emplace_back(manager);
  return manager;
}

void abortApplicationRequests() {
  for (const auto& manager : applicationManagers()) {
    if (!manager) continue;
    // A reply is its manager's child until someone takes it; aborting resumes whoever awaits it,
    // which may free other replies: each one is asked for again through a guard.
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) replies << reply;
    for (const QPointer<QNetworkReply>& reply : replies)
      if (reply && reply->isRunning()) reply->abort();
  }
}

}  // namespace corvel
