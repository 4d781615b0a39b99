#pragma once
// The parts of a multipart request as a test server received them.

#include <QList>
#include <QString>
#include <optional>

#include "tests/support/test_server.h"

namespace corvel::testing {

struct FormPart {
  QString name;
  std::optional<QString> fileName;
  QByteArray contentType;  // empty when the part names none
  QByteArray bytes;
};

// The parts of a multipart body in the order they were sent.
inline QList<FormPart> formParts(const RecordedRequest& request) {
  const QByteArray type = request.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (at < 0) return {};
  QByteArray boundary = type.mid(at + 9);
  if (boundary.startsWith('"') && boundary.endsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "\r\n--" + boundary;
  // A leading CRLF makes the first delimiter look like the others.
  const QByteArray body = "\r\n" + request.body;
  const auto quoted = [](const QByteArray& head, const QByteArray& key) -> std::optional<QString> {
    const qsizetype from = head.indexOf(key + "=\"");
    if (from < 0) return std::nullopt;
    const qsizetype start = from + key.size() + 2;
    const qsizetype end = head.indexOf('"', start);
    if (end < 0) return std::nullopt;
    return QString::fromUtf8(head.mid(start, end - start));
  };
  QList<FormPart> parts;
  qsizetype from = body.indexOf(delimiter);
  while (from >= 0) {
    const qsizetype start = from + delimiter.size();
    if (body.mid(start, 2) != "\r\n") break;  // "--": the closing delimiter
    const qsizetype next = body.indexOf(delimiter, start);
    if (next < 0) break;
    const QByteArray chunk = body.mid(start + 2, next - start - 2);
    const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
    if (headEnd < 0) break;
    const QByteArray head = chunk.left(headEnd);
    FormPart part;
    part.name = quoted(head, "name").value_or(QString());
    part.fileName = quoted(head, "filename");
    for (const QByteArray& line : head.split('\n')) {
      const QByteArray trimmed = line.trimmed();
      if (trimmed.toLower().startsWith("content-type:")) part.contentType = trimmed.mid(13).trimmed();
    }
    part.bytes = chunk.mid(headEnd + 4);
    parts << part;
    from = next;
  }
  return parts;
}

}  // namespace corvel::testing
