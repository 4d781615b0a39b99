#pragma once
// The error a host callback raises towards the workspace when an action is refused or fails.
// Its message is the Arabic sentence the workspace shows as it stands; the workspace catches it
// wherever it awaits a host callback.

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

namespace desktop_workspace {

// The sentence of a section the signed-in account may not see: a screen outside the account's
// screens, or a page whose data the server refuses to the account.
inline QString sectionRefusedText() { return QStringLiteral("هذا القسم غير متاح لحسابك"); }

class WorkspaceActionException : public std::exception {
 public:
  explicit WorkspaceActionException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

  // The server refuses the section's data to the signed-in account: a page says so in its place.
  static WorkspaceActionException sectionRefused() {
    WorkspaceActionException refusal(sectionRefusedText());
    refusal.refusesSection_ = true;
    return refusal;
  }

  const QString& message() const { return message_; }
  bool refusesSection() const { return refusesSection_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
  bool refusesSection_ = false;
};

// Whether a failed host future failed because the section is refused to the account.
inline bool refusesSection(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const WorkspaceActionException& failure) {
    return failure.refusesSection();
  } catch (...) {
    return false;
  }
}

}  // namespace desktop_workspace
