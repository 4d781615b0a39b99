#pragma once
// Rows of the workspace's plain-list screens, asked for by screen id: the live rows, and the
// stored rows shown while the live ones load. Keys are the server's snake_case keys.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace corvel {

using Json = nlohmann::ordered_json;

// The live rows of a screen. Fails with a WorkspaceActionException carrying the message to show,
// "هذا القسم لم يُربط بعد" for a screen without rows of its own.
QCoro::Task<QList<Json>> featureRows(QString screenId);

// The stored rows of a screen; empty when nothing is stored or the screen has no rows.
QCoro::Task<QList<Json>> featureSavedRows(QString screenId);

}  // namespace corvel
