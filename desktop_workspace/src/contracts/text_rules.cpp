#include "desktop_workspace/src/contracts/text_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace desktop_workspace {

QString doubleText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

  // Shortest round-trip digits, then laid out the way the server's runtime prints doubles.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, result.ptr);
  bool negative = sci.front() == '-';
  if (negative) sci.erase(0, 1);
  auto ePos = sci.find('e');
  std::string mantissa = sci.substr(0, ePos);
  int exponent = std::stoi(sci.substr(ePos + 1));
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;

  std::string out;
  double magnitude = std::fabs(value);
  if (magnitude >= 1e21 || magnitude < 1e-6) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "e";
    out += exponent >= 0 ? "+" : "-";
    out += std::to_string(std::abs(exponent));
  } else if (exponent >= 0) {
    int intDigits = exponent + 1;
    if (int(digits.size()) <= intDigits) {
      out = digits + std::string(size_t(intDigits - int(digits.size())), '0') + ".0";
    } else {
      out = digits.substr(0, size_t(intDigits)) + "." + digits.substr(size_t(intDigits));
    }
  } else {
    out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
  }
  if (negative) out.insert(out.begin(), '-');
  return QString::fromStdString(out);
}

namespace {
QString utf8Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
}  // namespace

QString textForm(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QStringLiteral("null");
    case Json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
      return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
      return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
      return doubleText(value.get<double>());
    case Json::value_t::string:
      return utf8Text(value.get_ref<const std::string&>());
    case Json::value_t::array: {
      QStringList parts;
      for (const auto& item : value) parts << textForm(item);
      return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
      QStringList parts;
      for (auto it = value.begin(); it != value.end(); ++it)
        parts << utf8Text(it.key()) + QStringLiteral(": ") + textForm(it.value());
      return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
      return QString();
  }
}

QDateTime localDateTime(const QDate& date, const QTime& time) {
  QDateTime local(date, time);
  if (local.isValid() || !date.isValid() || !time.isValid()) return local;
  // The wall time falls in a daylight-saving gap. Read it with the offset in force before the
  // gap, which lands the same distance past the jump (00:30 becomes 01:30 when 00:00 jumps to 01:00).
  const QDateTime wallAsUtc(date, time, Qt::UTC);
  const int offsetBefore = wallAsUtc.addDays(-1).toLocalTime().offsetFromUtc();
  return wallAsUtc.addSecs(-offsetBefore).toLocalTime();
}

QDateTime firstValidLocalMoment(const QDate& date, const QTime& time) {
  if (const QDateTime local(date, time); local.isValid() || !date.isValid() || !time.isValid()) return local;
  // Read past the gap, the time lies as far after the jump as it lay after the gap's start: the
  // jump is the latest transition up to it.
  const QDateTime moved = localDateTime(date, time);
  const QTimeZone::OffsetData jump = QTimeZone::systemTimeZone().previousTransition(moved.addSecs(1));
  if (!jump.atUtc.isValid() || jump.atUtc > moved) return moved;
  return jump.atUtc.toLocalTime();
}

std::optional<QDateTime> parseIsoDateTime(QStringView raw) {
  // [0-9] rather than \d: \d would also take Arabic-Indic digits, which toInt() cannot read.
  static const QRegularExpression pattern(QStringLiteral(
      R"(^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)? ?([zZ]|[+-][0-9]{2}(?::?[0-9]{2})?)?)?$)"));
  const QStringView text = raw.trimmed();
  const auto m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;

  // ISO years count a year 0 (1 BC); the Qt calendar goes from -1 straight to 1.
  int year = m.capturedView(1).toInt();
  if (year <= 0) year -= 1;
  QDate date(year, m.capturedView(2).toInt(), m.capturedView(3).toInt());
  if (!date.isValid()) return std::nullopt;
  if (m.capturedView(4).isEmpty()) return date.startOfDay();

  int h = m.capturedView(4).toInt();
  int mi = m.capturedView(5).isEmpty() ? 0 : m.capturedView(5).toInt();
  int s = m.capturedView(6).isEmpty() ? 0 : m.capturedView(6).toInt();
  int ms = 0;
  if (!m.capturedView(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
  if (h == 24 && mi == 0 && s == 0 && ms == 0) {
    date = date.addDays(1);
    h = 0;
  }
  const QTime time(h, mi, s, ms);
  if (!time.isValid()) return std::nullopt;

  const QStringView zone = m.capturedView(8);
  if (zone.isEmpty()) return localDateTime(date, time);
  int offset = 0;
  if (zone != u"Z" && zone != u"z") {
    offset = zone.mid(1, 2).toInt() * 3600;
    QStringView minutes = zone.mid(3);
    if (minutes.startsWith(u':')) minutes = minutes.mid(1);
    if (!minutes.isEmpty()) offset += minutes.toInt() * 60;
    if (zone.startsWith(u'-')) offset = -offset;
  }
  // Counted from UTC by hand: an offset Qt would refuse still names a well-defined instant.
  return QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
}

}  // namespace desktop_workspace
