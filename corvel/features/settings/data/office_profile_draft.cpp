/*
 * Holds the fixed key lists of an office profile, the checks made on a draft before it is sent,
 * and the conversion between the assistants text and a list of names. The checks return a message
 * to show and throw nothing themselves; nullopt means that they found no problem.
 */
#include "corvel/features/settings/data/office_profile_draft.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace corvel {

const QStringList& OfficeProfileDraft::textKeys() {
  static const QStringList keys{
      QStringLiteral("name"),         QStringLiteral("subtitle"),          QStringLiteral("email"),
      QStringLiteral("phone"),        QStringLiteral("mobile"),            QStringLiteral("website"),
      QStringLiteral("address"),      QStringLiteral("assistant_lawyers"), QStringLiteral("facebook_url"),
      QStringLiteral("youtube_url"),  QStringLiteral("tiktok_url"),        QStringLiteral("whatsapp_url")};
  return keys;
}

const QStringList& OfficeProfileDraft::fileSlots() {
  static const QStringList slotNames{QStringLiteral("logo"),          QStringLiteral("tax_card"),
                                 QStringLiteral("union_card"),    QStringLiteral("national_id_front"),
                                 QStringLiteral("national_id_back"), QStringLiteral("medical_card")};
  return slotNames;
}

std::optional<QString> OfficeProfileDraft::problem() const {
  if (fields.value(QStringLiteral("name")).trimmed().isEmpty()) return QStringLiteral("اكتب اسم المكتب");
  return std::nullopt;
}

std::optional<QString> OfficeProfileDraft::missingFile() const {
  // QMap iterates in key order, so when several files are missing the slot name decides which is
  // reported: "logo" comes before "tax_card".
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    const QFileInfo info(it.value());
    // A folder is refused as well, and the message carries the file name without its path.
    if (!info.isFile()) return QStringLiteral("الملف المختار غير موجود: ") + info.fileName();
  }
  return std::nullopt;
}

QStringList OfficeProfileDraft::splitAssistants(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\r\\n،,]"));
  QStringList names;
  // "A\r\nB,," is cut into "A", "", "B", "" and "", of which "A" and "B" are kept.
  for (const QString& piece : text.split(separators)) {
    const QString name = piece.trimmed();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

QString OfficeProfileDraft::joinAssistants(const QStringList& names) {
  QStringList kept;
  for (const QString& name : names) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) kept << trimmed;
  }
  return kept.join(QLatin1Char('\n'));
}

}  // namespace corvel
