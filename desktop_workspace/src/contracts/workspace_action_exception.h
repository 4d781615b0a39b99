#pragma once
// The error a host callback raises towards the workspace when an action is refused or fails.
// Its message is the Arabic sentence the workspace shows as it stands; the workspace catches it
// wherever it awaits a host callback.

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

namespace desktop_workspace {

class WorkspaceActionException : public std::exception {
 public:
  explicit WorkspaceActionException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

}  // namespace desktop_workspace
