#pragma once
// Record ids placed in request paths.

#include <QString>
#include <optional>

namespace corvel {

// The id as one percent-encoded path segment (only A–Z a–z 0–9 - . _ ~ kept), so "/", "?", "#" or "%"
// in a row's id can never address another resource. No segment for an id that names no server
// record: empty, "." or "..", or a "tmp_" id of a create still waiting in the outbox. Callers refuse
// those with their own sentence and send nothing.
std::optional<QString> serverPathSegment(const QString& id);

}  // namespace corvel
