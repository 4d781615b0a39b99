/*
 * Checks a list of entries before use and words the first problem found. Untouched entries are
 * passed over, so an empty list or one of blank rows has no problem.
 */
#include "corvel/core/forms/entry_values.h"

#include <QStringList>

namespace corvel {
namespace {
bool blank(const QString& text) { return text.trimmed().isEmpty(); }
}  // namespace

const QList<QString>& poa_attribute::all() {
  static const QList<QString> attributes{kInPerson, kInPersonAndCapacity, kInCapacity};
  return attributes;
}

bool PoaEntry::started() const {
  // The attribute fields do not count: choosing an attribute alone leaves the entry untouched.
  return !blank(type) || !blank(number) || !blank(letter) || !blank(year) || !blank(authentication);
}

std::optional<QString> entry_values::poaProblem(const QList<PoaEntry>& entries) {
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const PoaEntry& entry = entries.at(i);
    if (!entry.started()) continue;
    QStringList missing;
    if (blank(entry.type)) missing << QStringLiteral("نوع التوكيل");
    if (blank(entry.number)) missing << QStringLiteral("الرقم");
    if (blank(entry.letter)) missing << QStringLiteral("الحرف");
    if (blank(entry.year)) missing << QStringLiteral("السنة");
    if (blank(entry.authentication)) missing << QStringLiteral("مكتب التوثيق");
    // Every attribute but kInPerson needs its custom text as well.
    if (entry.poaAttribute != poa_attribute::kInPerson && blank(entry.customAttribute)) missing << QStringLiteral("الصفة");
    if (!missing.isEmpty()) {
      // Numbered by place in the whole list, skipped entries included: a blank first entry and a
      // second without its number report entry 2.
      return QStringLiteral("يرجى إكمال بيانات التوكيل رقم %1: %2").arg(i + 1).arg(missing.join(QStringLiteral("، ")));
    }
  }
  return std::nullopt;
}

}  // namespace corvel
