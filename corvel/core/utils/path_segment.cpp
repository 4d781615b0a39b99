/*
 * Turns record ids and other server values into path segments and joins them into request paths.
 * The segment functions return the checked text or nothing, and ApiPath passes that result to
 * append(), which adds it or marks the whole path as refused. The mark is never cleared, so one
 * refused value in a chain is enough for text() to return nothing and orRefuse() to throw.
 */
#include "corvel/core/utils/path_segment.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "corvel/core/network/api_exception.h"

namespace corvel {

bool isServerId(QStringView id) {
  if (id.isEmpty()) return false;
  // QChar::isDigit() would also accept digits of other scripts; this range keeps to ASCII.
  if (!std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return false;
  // One digit other than 0 is enough: "007" passes and keeps its zeros, "000" does not.
  return std::any_of(id.begin(), id.end(), [](QChar c) { return c != u'0'; });
}

std::optional<QString> serverIdSegment(const QString& id) {
  if (!isServerId(id)) return std::nullopt;
  return id;
}

std::optional<QString> serverIdSegment(qint64 id) {
  if (id <= 0) return std::nullopt;
  return QString::number(id);
}

std::optional<QString> serverPathSegment(const QString& value) {
  // Percent-encoding leaves dots as they are, so these two have to be refused before it.
  if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..")) return std::nullopt;
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

ApiPath::ApiPath(QStringView start) : path_(start.toString()) {}

ApiPath& ApiPath::append(const std::optional<QString>& segment) {
  if (!segment) {
    refused_ = true;
    return *this;
  }
  // A start of "/clients" and one of "/clients/" both give "/clients/12".
  if (!path_.endsWith(u'/')) path_ += u'/';
  path_ += *segment;
  return *this;
}

ApiPath& ApiPath::id(const QString& id) { return append(serverIdSegment(id)); }

ApiPath& ApiPath::id(qint64 id) { return append(serverIdSegment(id)); }

ApiPath& ApiPath::queuedId(const QString& id) {
  // A temporary id is the outbox's own ("tmp_" and two numbers); any one that could be more than a
  // segment ("tmp_1/..", "tmp_1\n") is refused all the same.
  static const QRegularExpression temporary(QStringLiteral("\\Atmp_[A-Za-z0-9_]+\\z"));
  if (id.startsWith(QLatin1String("tmp_")) && temporary.match(id).hasMatch()) return append(id);
  return append(serverIdSegment(id));
}

ApiPath& ApiPath::segment(const QString& value) { return append(serverPathSegment(value)); }

ApiPath& ApiPath::then(QStringView fixed) { return append(fixed.toString()); }

std::optional<QString> ApiPath::text() const {
  if (refused_) return std::nullopt;
  return path_;
}

QString ApiPath::orRefuse(const QString& refusal) const {
  if (refused_) throw ApiException(refusal, 422);
  return path_;
}

}  // namespace corvel
