#pragma once
// Server values placed in request paths. Every id or other server value that goes into a path of
// the office API or of the cooperation service is checked and encoded here, and nowhere else.

#include <QString>
#include <QStringView>
#include <optional>

namespace corvel {

// Whether a text names a record on the server: a decimal integer above 0 in digits only (no sign,
// blank, newline or other character). A "tmp_" id of a create still waiting in the outbox does not.
bool isServerId(QStringView id);

// The id as a path segment, or nothing when it names no server record (see isServerId).
std::optional<QString> serverIdSegment(const QString& id);
std::optional<QString> serverIdSegment(qint64 id);

// Any other server value (a token, a key, a text id) as one percent-encoded path segment (only
// A–Z a–z 0–9 - . _ ~ kept), so "/", "?", "#" or "%" can never address another resource. Nothing
// for the empty text, "." or "..", which would name the segment's parent or itself.
std::optional<QString> serverPathSegment(const QString& value);

// The sentence of a refused record id where the caller has none of its own.
inline constexpr char16_t kRecordNotOnServer[] = u"السجل لم يُرفع إلى الخادم بعد";

// A request path built from fixed parts and inserted values:
//   ApiPath(u"/clients").id(id).then(u"deletion-impact").text()
// gives "/clients/12/deletion-impact", or nothing when a value was refused. Callers refuse a
// request without a path with their own sentence ("… لم يُرفع إلى الخادم بعد") and send nothing.
class ApiPath {
 public:
  explicit ApiPath(QStringView start);

  // A record id of the server (isServerId).
  ApiPath& id(const QString& id);
  ApiPath& id(qint64 id);
  // A record id as a queued write names it: a server id, or the temporary id of a create still
  // in the outbox, which the replay replaces with the server's.
  ApiPath& queuedId(const QString& id);
  // Any other server value (serverPathSegment).
  ApiPath& segment(const QString& value);
  // A fixed part written by the code.
  ApiPath& then(QStringView fixed);

  std::optional<QString> text() const;
  // The path, or an ApiException with the refusal and status 422 (a refusal, never queued).
  QString orRefuse(const QString& refusal = QString::fromUtf16(kRecordNotOnServer)) const;

 private:
  ApiPath& append(const std::optional<QString>& segment);

  QString path_;
  bool refused_ = false;
};

}  // namespace corvel
