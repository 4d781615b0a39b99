/*
 * Keeps a fixed table pairing each request key with its Arabic label, and finds labels by scanning
 * that table in order.
 */
#include "corvel/core/delegation/prosecution_subtype.h"

namespace corvel {

const QList<ProsecutionSubtype>& ProsecutionSubtype::values() {
  // Built once, on the first call, and shared afterwards, so the returned reference stays valid
  // for callers until static destruction at exit.
  static const QList<ProsecutionSubtype> list{
      {QStringLiteral("session_minutes_copy"), QStringLiteral("صورة من محضر جلسة")},
      {QStringLiteral("refund_request"), QStringLiteral("طلب استرداد مبلغ مالي")},
      {QStringLiteral("case_copy"), QStringLiteral("صورة من قضية")},
      {QStringLiteral("roll_certificate"), QStringLiteral("استخراج شهادة من واقع جدول")},
      {QStringLiteral("judgment_copy"), QStringLiteral("صورة من الحكم")},
      {QStringLiteral("case_status_inquiry"), QStringLiteral("طلب استعلام عن حالة قضية")},
  };
  return list;
}

QString ProsecutionSubtype::labelFor(const QString& key) {
  for (const ProsecutionSubtype& subtype : values()) {
    if (subtype.key == key) return subtype.label;
  }
  return key;
}

}  // namespace corvel
