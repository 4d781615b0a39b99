#pragma once
// The root view and the frames shown before sign-in or when start-up fails.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/features/auth/presentation/auth_state.h"
#include "corvel/features/auth/presentation/signed_in_page.h"

namespace corvel {

// The pages the root view shows for each session state. A page that is not given shows the
// waiting page inside the signed-out frame.
struct RootPages {
  std::function<QWidget*(const AuthSignedOut&)> signIn;
  std::function<QWidget*(const AuthSignedIn&)> workspace;
  std::function<QWidget*(const AuthSignedIn&)> clientPortal;
};

// A plain page with a spinner in its centre, shown while the session is restored.
class WaitingPage : public QWidget {
  Q_OBJECT
 public:
  explicit WaitingPage(QWidget* parent = nullptr);
};

// The application frame used before sign-in: the office colours, right to left.
class SignedOutShell : public QWidget {
  Q_OBJECT
 public:
  explicit SignedOutShell(QWidget* page, QWidget* parent = nullptr);
  QWidget* page() const { return page_; }

 private:
  QWidget* page_;
};

// Shown instead of the application when a required start-up stage failed.
class StartupFailedView : public QWidget {
  Q_OBJECT
 public:
  explicit StartupFailedView(const std::optional<QString>& logPath, QWidget* parent = nullptr);
};

// Follows the session state holder (which it does not own) and shows the matching content.
class CorvelApp : public QWidget {
  Q_OBJECT
 public:
  CorvelApp(AuthStateHolder* session, RootPages pages, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }

 private:
  void onStateChanged();
  void rebuild();
  // The shown page took the new state's user; false when the page must be built again.
  bool handOver(const AuthState& next);
  QWidget* build(const AuthState& state);

  QPointer<AuthStateHolder> session_;
  RootPages pages_;
  AuthState shown_;
  QWidget* content_ = nullptr;
};

}  // namespace corvel
