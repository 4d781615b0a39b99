// The detail panel's buttons and what they do: the host's callbacks with their confirmations,
// dialogs and messages. A button stays disabled while its callback runs for the record, so a
// second press sends nothing; every answer is checked against the board still being there.

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/case_file_rules.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/detail_parts.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

// How long the notes stay that this file shows directly, after adding a party and after a
// detention appeal. The other flows go through showActionSuccess and showActionFailure, which are
// not given this value.
constexpr std::chrono::seconds kNoteDuration{4};

// Turns the UTF-16 texts of outcome_texts into a QString. The result owns its characters.
QString actionStr(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// --- Buttons ---------------------------------------------------------------------------------------

QAbstractButton* RecordDetailPanel::button(const ActionButton& spec, std::function<void()> onPress,
                                           const QString& busyKey) {
  // Makes a button from its description: the key becomes the object name, the style picks the
  // look, and the press runs the given function. It has no parent yet, so the caller must put it
  // into a layout or widget that takes it over.
  const DesignTokens& theme = tokensFor(board_);
  auto* button = new QPushButton(spec.text);
  button->setObjectName(spec.key);
  button->setCursor(Qt::PointingHandCursor);
  // This is the colour for the filled style, which needs no variant property. The other styles
  // replace it so that the icon matches their text.
  QColor iconColor = rgba(theme.onPrimary);
  switch (spec.style) {
    case ButtonStyle::filled:
      break;
    case ButtonStyle::outlined:
      button->setProperty("variant", QStringLiteral("outlined"));
      iconColor = rgba(theme.outlinedButtonText);
      break;
    case ButtonStyle::text:
      button->setProperty("variant", QStringLiteral("text"));
      iconColor = rgba(theme.outlinedButtonText);
      break;
    case ButtonStyle::danger: {
      button->setProperty("variant", QStringLiteral("outlined"));
      const QColor red = rgba(kFailureGround);
      iconColor = red;
      // The danger look is the outlined variant with its own red. The sheet names a disabled
      // colour as well, because its first rule would otherwise keep the text fully red while the
      // button is busy; 0.4 of the opacity makes it fade.
      button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }"
                                           "QPushButton:disabled { color: %2; border: 1px solid %2; }")
                                .arg(detail_parts::css(red), detail_parts::css(withOpacity(red, 0.4))));
      break;
    }
  }
  const int side = metrics_.px(18);
  button->setIcon(iconOf(spec.icon, iconColor, side));
  button->setIconSize(QSize(side, side));
  // A button can be built while its callback is still running, for instance when the board
  // refreshes in between. Reading busy_ here makes the new button start disabled, which applyBusy
  // alone could not do for a button that did not exist yet.
  if (!busyKey.isEmpty()) {
    button->setProperty("busyKey", busyKey);
    button->setEnabled(!busy_.contains(busyKey));
  }
  // An empty function leaves the button unconnected, since calling it would throw. The lambda also
  // drops the checked flag that clicked() sends.
  if (onPress) connect(button, &QPushButton::clicked, this, [onPress = std::move(onPress)] { onPress(); });
  return button;
}

QString RecordDetailPanel::busyKeyFor(const QString& action) const {
  // Joins the action and the open record, so the same action on another record has its own busy
  // state: "office-edit" on a record with the key 7 gives "office-edit@7". Flows keep the finished
  // string, so an answer frees the right key even if another record is shown by then.
  return action + QLatin1Char('@') + (shown_ ? shown_->recordKey : QString());
}

void RecordDetailPanel::setBusy(const QString& key, bool busy) {
  // Marks a key as busy or free and updates the buttons on screen. The keys form a set and are not
  // counted, so a single release frees a key however often it was marked. An empty key is ignored.
  if (key.isEmpty()) return;
  if (busy)
    busy_.insert(key);
  else
    busy_.remove(key);
  applyBusy();
}

void RecordDetailPanel::applyBusy() {
  // Brings the buttons of the panel on screen in line with busy_. Buttons without a busy key are
  // skipped, so a button disabled for another reason keeps its state. With no panel shown there is
  // nothing to do.
  if (!current_) return;
  for (QAbstractButton* button : current_->findChildren<QAbstractButton*>()) {
    const QString key = button->property("busyKey").toString();
    if (!key.isEmpty()) button->setEnabled(!busy_.contains(key));
  }
}

// --- Small helpers ---------------------------------------------------------------------------------

void RecordDetailPanel::reload() {
  // Asks the host for fresh data. A board without a reload callback simply keeps what it has.
  if (board_->config_.reload) board_->config_.reload();
}

void RecordDetailPanel::preview(const QString& action) { previewAction(board_, action); }

namespace {

// Reports a message future as the board always does, and ends the button's busy time.
void reportAndRelease(RecordDetailPanel* panel, QWidget* board, const MessageFuture& future, ActionOutcome outcome,
                      std::function<void()> afterSuccess, std::function<void()> release) {
  // The panel is the context of the answer, the board the place where the message appears. On
  // success the key is freed before afterSuccess runs, so a reload that rebuilds the buttons finds
  // them enabled. A failure shows its text and frees the key, but skips afterSuccess.
  whenAnswered(
      panel, future,
      [board, outcome, afterSuccess, release](const std::optional<QString>& message) {
        showActionSuccess(board, message, outcome.successDefault, outcome.greenSuccess);
        release();
        if (afterSuccess) afterSuccess();
      },
      [board, outcome, release](std::exception_ptr error) {
        showActionFailure(board, outcome.failurePrefix, actionErrorText(error));
        release();
      });
}

}  // namespace

// --- The header's actions --------------------------------------------------------------------------

void RecordDetailPanel::runDetailAction(const QString& key, const Json& row) {
  // Sends a header button's press to its flow by key; a key not listed here does nothing. Showing
  // the outcome form and editing take no busy key, while the flows that wait for an answer get the
  // one worked out here.
  const QString busyKey = busyKeyFor(key);
  if (key == u"office-session-decision") {
    revealSessionOutcome();
  } else if (key == u"office-edit") {
    editRecord(row);
  } else if (key == u"office-delete") {
    confirmDelete(row, busyKey);
  } else if (key == u"office-archive") {
    confirmArchive(row, busyKey);
  } else if (key == u"office-task-update-status") {
    updateTaskStatus(row, busyKey);
  } else if (key == u"office-mark-received") {
    if (actions() && actions()->reportReceived) {
      markReportReceived(row, busyKey);
    } else {
      // Without the host the receipt lives in the board only, and can be taken back.
      board_->model_.markLocallyDone(rowId(row).value_or(QStringLiteral("null")));
      board_->refresh();
      preview(QStringLiteral("تم الاستلام"));
    }
  } else if (key == u"office-undo-received") {
    // Takes back just the board's own mark. The id must be formed exactly as when it was set, with
    // the same "null" for a row without one, or the mark would not be found.
    board_->model_.unmarkLocallyDone(rowId(row).value_or(QStringLiteral("null")));
    board_->refresh();
  }
}

void RecordDetailPanel::editRecord(const Json& row) {
  // Tries the ways to edit in order: the host's editor, then the page of the screen's primary
  // action, and last a preview message.
  const auto& bundle = actions();
  if (bundle && bundle->openEdit) {
    bundle->openEdit(row);
    return;
  }
  const BoardScreen screen = board_->model_.screen();
  // Without a host editor the cases and sessions screens stop here, with neither navigation nor
  // message. This check has to come before the one for the primary action, or they would go to
  // that page.
  if (screen == BoardScreen::cases || screen == BoardScreen::sessions) return;
  const ScreenSpec& spec = board_->config_.spec;
  if (spec.primaryAction && board_->config_.navigate)
    board_->config_.navigate(spec.primaryAction->toString());
  else
    preview(QStringLiteral("تعديل ") + spec.title.toString());
}

// First of three steps: this one fetches a warning, askDelete puts the question, deleteConfirmed
// sends the deletion. The key is marked busy here and stays so across all three, so each way out
// of them has to free it.
void RecordDetailPanel::confirmDelete(const Json& row, const QString& busyKey) {
  if (busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  const auto& bundle = actions();
  // A host without a warning callback is no obstacle: the question is asked with no warning, and
  // askDelete uses its standard text.
  if (!bundle || !bundle->deleteWarning) {
    askDelete(row, std::nullopt, busyKey);
    return;
  }
  // A warning that cannot be read ends the flow, and says so: nothing is deleted.
  whenAnswered(
      this, bundle->deleteWarning(row),
      [this, row, busyKey](const std::optional<QString>& warning) { askDelete(row, warning, busyKey); },
      [this, busyKey](std::exception_ptr error) {
        showActionFailure(board_, actionStr(outcome_texts::deleteFailed), actionErrorText(error));
        setBusy(busyKey, false);
      });
}

void RecordDetailPanel::askDelete(const Json& row, const std::optional<QString>& warning, const QString& busyKey) {
  // The warning may have taken a while to arrive. If the board is no longer visible by then, the
  // question is dropped and the key freed, and nothing is deleted.
  if (!board_->isVisible()) {
    setBusy(busyKey, false);
    return;
  }
  const auto& bundle = actions();
  // A host with its own confirmation replaces the dialog below. It is given the board and the row
  // but not the warning text, so it has to show any warning itself.
  if (bundle && bundle->confirmDelete) {
    whenAnswered(
        this, bundle->confirmDelete(board_, row),
        [this, row, busyKey](bool yes) {
          // The board is checked again after the answer, because it can be hidden while the
          // question is open. A yes on a hidden board counts as a no.
          if (yes && board_->isVisible())
            deleteConfirmed(row, busyKey);
          else
            setBusy(busyKey, false);
        },
        [this, busyKey](std::exception_ptr error) {
          // An error with no text ends the flow silently; one with text is shown as a failed
          // deletion. The key is freed in both cases.
          const QString text = actionErrorText(error);
          if (!text.isEmpty()) showActionFailure(board_, actionStr(outcome_texts::deleteFailed), text);
          setBusy(busyKey, false);
        });
    return;
  }
  // Without a delete callback the question says that nothing will really be deleted, and
  // deleteConfirmed then shows a preview message.
  const bool designOnly = !bundle || !bundle->deleteRecord;
  ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("office-delete-dialog");
  setup.title = QStringLiteral("تأكيد الحذف");
  setup.icon = detail_icons::warning;
  setup.tone = ConfirmDialog::Tone::danger;
  // A warning from the host takes the place of the whole question, title included, so it must make
  // sense on its own.
  setup.text = warning ? *warning
                       : QStringLiteral("هل تريد حذف «") + titleOf(row) +
                             (designOnly ? QStringLiteral("»؟ لن يُنفَّذ الحذف في نسخة التصميم.") : QStringLiteral("»؟"));
  setup.confirmText = QStringLiteral("تأكيد الحذف");
  setup.confirmKey = QStringLiteral("office-delete-confirm");
  setup.confirmIcon = detail_icons::deleteIcon;
  auto* dialog = new ConfirmDialog(setup, metrics_, board_);
  // finished arrives for accepting as well as for cancelling or closing the dialog, so this one
  // handler covers each outcome and the key cannot stay busy after a cancel.
  connect(dialog, &QDialog::finished, this, [this, row, busyKey](int result) {
    if (result == QDialog::Accepted && board_->isVisible())
      deleteConfirmed(row, busyKey);
    else
      setBusy(busyKey, false);
  });
  // open() returns at once and does not wait for the answer. Whatever depends on the choice has to
  // be in the handler above.
  dialog->open();
}

void RecordDetailPanel::deleteConfirmed(const Json& row, const QString& busyKey) {
  // The bundle is read anew because time has passed since the first step. With no delete callback
  // the flow ends in a preview message and a freed key.
  const auto& bundle = actions();
  if (!bundle || !bundle->deleteRecord) {
    preview(QStringLiteral("الحذف"));
    setBusy(busyKey, false);
    return;
  }
  // The host refreshes its own list after a deletion.
  reportAndRelease(this, board_, bundle->deleteRecord(row),
                   {actionStr(outcome_texts::deleted), actionStr(outcome_texts::deleteFailed), true}, {},
                   [this, busyKey] { setBusy(busyKey, false); });
}

void RecordDetailPanel::confirmArchive(const Json& row, const QString& busyKey) {
  // Archiving needs the host: without its callback the press has no effect and no preview is
  // shown. The busy check comes before the dialog, so a second press cannot open a second one.
  const auto& bundle = actions();
  if (!bundle || !bundle->archive || busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  QStringList lines{QStringLiteral("«") + titleOf(row) + QStringLiteral("»")};
  // The warning is read directly, not through a future as for a deletion, and may be absent. The
  // question is then the title alone; with a warning that follows on the second line.
  if (bundle->archiveWarning)
    if (auto warning = bundle->archiveWarning(row)) lines << *warning;
  ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("office-archive-dialog");
  setup.title = QStringLiteral("أرشفة");
  setup.icon = detail_icons::archive;
  setup.tone = ConfirmDialog::Tone::gold;
  setup.text = lines.join(QLatin1Char('\n'));
  setup.confirmText = QStringLiteral("أرشفة");
  setup.confirmKey = QStringLiteral("office-archive-confirm");
  setup.confirmIcon = detail_icons::archive;
  auto* dialog = new ConfirmDialog(setup, metrics_, board_);
  connect(dialog, &QDialog::finished, this, [this, row, busyKey](int result) {
    // The callback is looked up again when the dialog closes instead of being kept from before. If
    // it is gone, or the board is hidden, accepting counts as cancelling.
    const auto& bundle = actions();
    if (result != QDialog::Accepted || !board_->isVisible() || !bundle || !bundle->archive) {
      setBusy(busyKey, false);
      return;
    }
    reportAndRelease(this, board_, bundle->archive(row),
                     {actionStr(outcome_texts::archived), actionStr(outcome_texts::archiveFailed), true},
                     [this] { reload(); }, [this, busyKey] { setBusy(busyKey, false); });
  });
  dialog->open();
}

// --- Works and reports -----------------------------------------------------------------------------

void RecordDetailPanel::updateTaskStatus(const Json& work, const QString& busyKey) {
  // Asks for the new status in a dialog and sends the result to the host, then reloads. Both the
  // header button and the cards of caseTasks come here, each with its own busy key.
  if (busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  auto* dialog = new TaskStatusDialog(titleOf(work), work, today(), metrics_, board_);
  connect(dialog, &QDialog::finished, this, [this, work, busyKey, dialog](int) {
    // The result map decides, not the dialog's result code: no map means that nothing was
    // confirmed. It is read in this handler, while the dialog still exists.
    const std::optional<Json> map = dialog->resultMap();
    if (!map || !board_->isVisible()) {
      setBusy(busyKey, false);
      return;
    }
    const auto& bundle = actions();
    if (!bundle || !bundle->taskStatus) {
      // Done in the board only: the card shows it at once, and nothing was saved.
      setBusy(busyKey, false);
      // The key is already free here, so the buttons that the refresh builds are not disabled. The
      // mark must be set before the refresh, as the cards read it when they are built.
      board_->model_.markLocallyDone(rowId(work).value_or(QStringLiteral("null")));
      board_->refresh();
      // A result with "next_work_date" also asks for a follow-up stage, and the preview text says
      // so.
      preview(map->contains("next_work_date") ? QStringLiteral("إتمام العمل مع مرحلة إلحاقية جديدة")
                                             : QStringLiteral("إتمام العمل"));
      return;
    }
    reportAndRelease(this, board_, bundle->taskStatus(work, *map),
                     {actionStr(outcome_texts::workUpdated), actionStr(outcome_texts::workUpdateFailed), true},
                     [this] { reload(); }, [this, busyKey] { setBusy(busyKey, false); });
  });
  dialog->open();
}

void RecordDetailPanel::markReportReceived(const Json& report, const QString& busyKey) {
  // The header checks for the callback before it calls this, but the report cards call it
  // directly, so the check is needed here too. There is no question first: the press sends the
  // receipt.
  const auto& bundle = actions();
  if (!bundle || !bundle->reportReceived || busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  reportAndRelease(this, board_, bundle->reportReceived(report),
                   {actionStr(outcome_texts::received), actionStr(outcome_texts::receiveFailed), true},
                   [this] { reload(); }, [this, busyKey] { setBusy(busyKey, false); });
}

// --- The case file's flows -------------------------------------------------------------------------

void RecordDetailPanel::addSessionFlow(const Json& caseRow, const QString& busyKey) {
  // Collects a new session in a dialog and hands it to the host along with the case it belongs to.
  // The key is busy from before the dialog opens until the host has answered or the flow ends
  // early.
  if (busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  const QString title = titleOf(caseRow);
  auto* dialog = new AddSessionDialog(title, textValue(member(caseRow, "case_number")), today(), metrics_, board_);
  connect(dialog, &QDialog::finished, this, [this, caseRow, title, busyKey, dialog](int) {
    // As with the task status, a missing map means that the dialog gave no session. The key is
    // freed and nothing is sent.
    const std::optional<Json> map = dialog->resultMap();
    if (!map || !board_->isVisible()) {
      setBusy(busyKey, false);
      return;
    }
    const auto& bundle = actions();
    // With no host callback the entered session is not kept; a preview message names the case
    // instead.
    if (!bundle || !bundle->addSession) {
      setBusy(busyKey, false);
      preview(QStringLiteral("إضافة جلسة لـ «") + title + QStringLiteral("»"));
      return;
    }
    reportAndRelease(this, board_, bundle->addSession(caseRow, *map),
                     {actionStr(outcome_texts::sessionAdded), actionStr(outcome_texts::addSessionFailed), true},
                     [this] { reload(); }, [this, busyKey] { setBusy(busyKey, false); });
  });
  dialog->open();
}

void RecordDetailPanel::reactivateFlow(const Json& caseRow, const QString& busyKey) {
  // Asks first, with a note that the decision in the last session will be removed, and then calls
  // the host. Reached from the next steps of a case.
  if (busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("office-reactivate-dialog");
  setup.title = QStringLiteral("إعادة تنشيط القضية");
  setup.icon = detail_icons::undo;
  setup.tone = ConfirmDialog::Tone::gold;
  setup.text = reactivationQuestion(titleOf(caseRow));
  setup.note = QStringLiteral("ملحوظة: سيتم حذف القرار الموجود في آخر جلسة ويمكنك تسجيل قرار جديد لاستكمال القضية.");
  setup.confirmText = QStringLiteral("إعادة تنشيط");
  setup.confirmKey = QStringLiteral("office-reactivate-confirm");
  auto* dialog = new ConfirmDialog(setup, metrics_, board_);
  connect(dialog, &QDialog::finished, this, [this, caseRow, busyKey](int result) {
    if (result != QDialog::Accepted || !board_->isVisible()) {
      setBusy(busyKey, false);
      return;
    }
    // This callback sits directly in the board's config and not in the actions bundle, so it can
    // be present without a bundle.
    const auto& reactivate = board_->config_.reactivate;
    if (!reactivate) {
      setBusy(busyKey, false);
      preview(QStringLiteral("إعادة تنشيط القضية"));
      return;
    }
    // The host's answer carries no message here, which is why reportAndRelease does not fit and
    // the success text is fixed. The order is the same, though: report, free the key, then reload.
    whenAnswered(
        this, reactivate(caseRow),
        [this, busyKey] {
          showActionSuccess(board_, QStringLiteral("تم إعادة تنشيط القضية بنجاح"), QString(), true);
          setBusy(busyKey, false);
          reload();
        },
        [this, busyKey](std::exception_ptr error) {
          showActionFailure(board_, actionStr(outcome_texts::reactivateFailed), actionErrorText(error));
          setBusy(busyKey, false);
        });
  });
  dialog->open();
}

void RecordDetailPanel::appealFlow(const Json& caseRow, const QString& busyKey) {
  // With a host the whole appeal runs there, and this method just keeps the button disabled until
  // it ends. Success brings no message and no reload from here.
  if (busy_.contains(busyKey)) return;
  const auto& bundle = actions();
  if (bundle && bundle->appeal) {
    setBusy(busyKey, true);
    whenAnswered(
        this, bundle->appeal(caseRow), [this, busyKey] { setBusy(busyKey, false); },
        [this, busyKey](std::exception_ptr error) {
          // The appeal flow names no failure text of its own: the error's text is shown as it is.
          const QString text = actionErrorText(error);
          if (!text.isEmpty()) showActionFailure(board_, QString(), text);
          setBusy(busyKey, false);
        });
    return;
  }
  // Without a host the press shows information on how to appeal. Nothing is sent, so no key is
  // marked busy, no confirm text is set and no handler waits for the dialog's result.
  ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("office-appeal-info");
  setup.title = QStringLiteral("الطعن على القضية");
  setup.icon = icons::gavel;
  setup.text = appealInformation(caseRow);
  setup.cancelText = QStringLiteral("حسنًا");
  auto* dialog = new ConfirmDialog(setup, metrics_, board_);
  dialog->open();
}

void RecordDetailPanel::editRelated(const QString& kind, const Json& row, const QString& busyKey) {
  // Opens the host's editor for a session, expert session, work or report; kind tells it which.
  // The answer is whether something was saved, and a cancelled edit therefore causes no reload.
  const auto& bundle = actions();
  if (!bundle || !bundle->editRelated || busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  whenAnswered(
      this, bundle->editRelated(board_, kind, row),
      [this, busyKey](bool saved) {
        // The key is freed before the reload, so that cards rebuilt by it start with their buttons
        // enabled.
        setBusy(busyKey, false);
        if (saved) reload();
      },
      [this, busyKey](std::exception_ptr error) {
        const QString text = actionErrorText(error);
        // The text is shown with no prefix, as kind can be any of several records. An empty text
        // means no message at all.
        if (!text.isEmpty()) showActionFailure(board_, QString(), text);
        setBusy(busyKey, false);
      });
}

void RecordDetailPanel::confirmDeleteRelated(const QString& kind, const Json& row, const QString& title,
                                             const QString& busyKey) {
  // Asks before deleting a related record, with the title its card already worked out. Unlike
  // deleteConfirmed it reloads after success, since the open case still has to drop the deleted
  // entry.
  const auto& bundle = actions();
  if (!bundle || !bundle->deleteRelated || busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  ConfirmDialog::Setup setup;
  setup.key = QStringLiteral("related-delete-dialog");
  setup.title = QStringLiteral("تأكيد الحذف");
  setup.icon = detail_icons::warning;
  setup.tone = ConfirmDialog::Tone::danger;
  setup.text = QStringLiteral("هل تريد حذف «") + title + QStringLiteral("»؟");
  setup.confirmText = QStringLiteral("حذف");
  setup.confirmKey = QStringLiteral("related-delete-confirm");
  setup.confirmIcon = detail_icons::deleteIcon;
  auto* dialog = new ConfirmDialog(setup, metrics_, board_);
  connect(dialog, &QDialog::finished, this, [this, kind, row, busyKey](int result) {
    const auto& bundle = actions();
    if (result != QDialog::Accepted || !board_->isVisible() || !bundle || !bundle->deleteRelated) {
      setBusy(busyKey, false);
      return;
    }
    // The last flag of the outcome is false here and true in the other flows of this file, so this
    // success is shown without the green style.
    reportAndRelease(this, board_, bundle->deleteRelated(kind, row),
                     {actionStr(outcome_texts::deleted), actionStr(outcome_texts::deleteFailed), false},
                     [this] { reload(); }, [this, busyKey] { setBusy(busyKey, false); });
  });
  dialog->open();
}

void RecordDetailPanel::addPartyFlow(const Json& caseRow, bool client, const QString& busyKey) {
  // The host runs the dialog for a new party, and client tells it which side the party is on.
  // Nothing happens without the callback or while the same key is busy.
  const auto& bundle = actions();
  if (!bundle || !bundle->addParty || busy_.contains(busyKey)) return;
  setBusy(busyKey, true);
  whenAnswered(
      this, bundle->addParty(board_, caseRow, client),
      [this, busyKey](const std::optional<QString>& message) {
        setBusy(busyKey, false);
        if (!message) return;  // cancelled
        showTransientNote(board_, *message, kNoteDuration);
        // The open record's details are asked for again at the next build.
        board_->model_.setDetailsKey(std::nullopt);
        // The loads are dropped together with the details key, before the reload and the refresh.
        // The refresh has to come last, because it is the build that asks again.
        loads_.reset();
        reload();
        board_->refresh();
      },
      [this, busyKey](std::exception_ptr error) {
        showTransientNote(board_, actionErrorText(error), kNoteDuration);
        setBusy(busyKey, false);
      });
}

void RecordDetailPanel::detentionAppealFlow(const Json& caseRow, const Json& session) {
  // Lets the user record a detention appeal through the normal outcome form, in a dialog of its
  // own. It needs the host's save callback. No busy key is used: the dialog is modal to the
  // window, so the button behind it cannot be pressed again.
  const auto& bundle = actions();
  if (!bundle || !bundle->saveSessionOutcome) return;
  // A small row made for this form: the id comes from the session, the case id from the case, and
  // the nature is fixed to an investigation session whatever the session itself says. The same row
  // is shown to the form and sent with the save.
  Json row = Json::object();
  row["id"] = member(session, "id");
  row["case_id"] = member(caseRow, "id");
  row["session_nature"] = "جلسة تحقيق";

  auto* dialog = new QDialog(board_);
  dialog->setObjectName(QStringLiteral("detention-appeal-dialog"));
  dialog->setWindowTitle(QStringLiteral("استئناف حبس"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowModality(Qt::WindowModal);
  // The dialog deletes itself once closed, so later code must not use the bare pointer. The
  // guarded pointer below turns null at that moment.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(detail_parts::label(QStringLiteral("استئناف حبس"), metrics_, 16, 800));
  QPointer<QDialog> open(dialog);
  // The callback is copied so that the save does not depend on the bundle, which is a reference
  // and may have changed by the time the user presses save.
  auto saveOutcome = bundle->saveSessionOutcome;
  QPointer<QWidget> board(board_);
  // The panel gets the message back; the board does not reload here.
  SessionOutcomePanel::Save save = [saveOutcome, row, open, board](const Json& data) {
    // The continuation runs in the application's thread and is tied to the application, not to the
    // dialog, so it still runs if the dialog was closed during the save. That is why both pointers
    // are checked. If the save fails it is skipped, the dialog stays open and the error passes on
    // to the form.
    return saveOutcome(row, data).then(QCoreApplication::instance(), [open, board](QString message) {
      if (open) open->accept();
      if (board) showTransientNote(board, message, kNoteDuration);
      return message;
    });
  };
  auto* panel = new SessionOutcomePanel(row, true, save, {}, metrics_);
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(panel);
  // The width is fixed and the form fills it, so a form that grows taller scrolls inside the area.
  area->setFixedWidth(metrics_.px(520));
  column->addWidget(area);
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
  cancel->setObjectName(QStringLiteral("detention-appeal-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  // Cancelling closes the dialog without sending anything. It does not stop a save that is already
  // on its way, whose note still appears on the board.
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  column->addWidget(cancel, 0, Qt::AlignLeading);
  dialog->open();
}

QFuture<std::optional<QString>> RecordDetailPanel::postponeFor(const Json& session, const QString& date,
                                                               const QString& title) {
  // The caller must make sure that a bundle with postponeReport exists, as both are used here
  // unchecked. After success the board reloads and the message is passed on as an optional, the
  // type the caller expects. A failure skips the reload and travels on in the returned future.
  return actions()->postponeReport(session, date, title).then(this, [this](QString message) {
    reload();
    return std::optional<QString>(std::move(message));
  });
}

}  // namespace desktop_workspace
