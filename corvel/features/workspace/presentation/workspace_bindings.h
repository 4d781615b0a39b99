#pragma once
// The rules behind the workspace host's callbacks that depend only on their arguments: which rows
// an account may ask for, the footer line, sharing and the key that tells one account's frame
// from another's.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/auth/domain/session_user.h"
#include "corvel/features/workspace/presentation/workspace_screen_table.h"
#include "desktop_workspace/src/contracts/agenda.h"

namespace corvel {

inline const QString kWorkspaceOfflineFooter = QStringLiteral("غير متصل بالإنترنت • آخر نسخة محفوظة على الجهاز");
inline const QString kWorkspaceTestFooter = QStringLiteral("بيئة الاختبار • بيانات الخادم");
inline const QString kWorkspaceProductionFooter = QStringLiteral("بيئة الإنتاج • بيانات الخادم");
inline const QString kScreenNotAllowed = QStringLiteral("القسم غير متاح لحسابك");
inline const QString kSharingUnavailable = QStringLiteral("المشاركة غير متاحة");
inline const QString kOfficeLogoChanged = QStringLiteral("تم تغيير شعار المكتب");

// The live rows (from rows) of a screen the account may open; the assignable employees also for an account
// that may prepare worksheets. Anything else fails with kScreenNotAllowed before any request.
QCoro::Task<QList<Json>> workspaceLiveRows(QString screenId, QSet<QString> allowed, WorkspaceScreenTable::Rows rows);

// The stored rows (from rows) of a screen the account may open, and always of "worksheetEmployees" (the
// worksheet's own permission check decides there); empty for any other screen.
QCoro::Task<QList<Json>> workspaceSavedRows(QString screenId, QSet<QString> allowed, WorkspaceScreenTable::Rows rows);

// The footer's line: the offline notice, else which server the data comes from.
QString workspaceFooterText(bool offline);

// API host, user type and user id joined by ":"; another key means another account's frame.
QString workspaceRootKey(const SessionUser& user);

// Hands the text to the system's share sheet; fails with kSharingUnavailable where there is none.
QCoro::Task<void> shareWorkspaceText(QString text);

// The sidebar badge's logo change: a picked image saved as the office logo, then the logo read
// again. None when nothing was picked; a refused or failed save fails with its message.
QCoro::Task<std::optional<QString>> changeWorkspaceLogo(di::Registry* registry);

}  // namespace corvel
