/*
 * Reads the optional permission flags and turns a host callback's answer into a short note on the
 * board. reportOutcome waits on the future and passes a message to showActionSuccess, or an
 * exception through actionErrorText to showActionFailure.
 */
#include "desktop_workspace/src/office_pages/office_records_contract.h"

#include <QWidget>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

constexpr std::chrono::seconds kOutcomeDuration{4};

// The member pointer picks the flag to read, so a refusal takes a bundle whose flag is explicitly
// false.
bool flagOf(const std::optional<OfficeRecordActions>& actions, std::optional<bool> OfficeRecordActions::*flag) {
  return !actions || ((*actions).*flag).value_or(true);
}

}  // namespace

bool canAdd(const std::optional<OfficeRecordActions>& actions) { return flagOf(actions, &OfficeRecordActions::canAdd); }
bool canEdit(const std::optional<OfficeRecordActions>& actions) { return flagOf(actions, &OfficeRecordActions::canEdit); }
bool canDelete(const std::optional<OfficeRecordActions>& actions) {
  return flagOf(actions, &OfficeRecordActions::canDelete);
}

QString actionErrorText(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined, so it is answered before the try.
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const WorkspaceActionException& exception) {
    return exception.message();
  } catch (const std::exception& exception) {
    return QString::fromUtf8(exception.what());
  } catch (...) {
  }
  return QString();
}

void showActionSuccess(QWidget* board, const std::optional<QString>& message, const QString& defaultText, bool green) {
  // The default replaces a missing message; a message that is present but empty is shown as it is.
  const QString text = message.value_or(defaultText);
  if (green)
    showTransientNote(board, text, kOutcomeDuration, QColor::fromRgba(kSuccessGround));
  else
    showTransientNote(board, text, kOutcomeDuration);
}

void showActionFailure(QWidget* board, const QString& prefix, const QString& errorText) {
  showTransientNote(board, prefix + errorText, kOutcomeDuration, QColor::fromRgba(kFailureGround));
}

void previewAction(QWidget* board, const QString& action) {
  showTransientNote(board, action + QString::fromUtf16(outcome_texts::previewNotice), kOutcomeDuration);
}

void reportOutcome(QWidget* board, const MessageFuture& future, const ActionOutcome& outcome,
                   std::function<void()> afterSuccess) {
  // Both callbacks hold copies of the outcome, since the answer may come after this function has
  // returned.
  whenAnswered(
      board, future,
      [board, outcome, afterSuccess](const std::optional<QString>& message) {
        showActionSuccess(board, message, outcome.successDefault, outcome.greenSuccess);
        // Calling an empty std::function throws, and afterSuccess is empty by default.
        if (afterSuccess) afterSuccess();
      },
      [board, outcome](std::exception_ptr error) {
        showActionFailure(board, outcome.failurePrefix, actionErrorText(error));
      });
}

}  // namespace desktop_workspace
