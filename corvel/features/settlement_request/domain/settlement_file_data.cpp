/*
 * Finds which required texts a request still lacks. A text of nothing but white space counts as
 * missing, yet the stored text is not altered.
 */
#include "corvel/features/settlement_request/domain/settlement_file_data.h"

namespace corvel {

QStringList SettlementFileData::missingRequiredFields() const {
  QStringList missing;
  // Points at the members instead of copying them; the order of the entries is the order of the
  // labels returned.
  const std::pair<const QString*, const char*> required[] = {{&first.name, "اسم المدعي"},
                                                             {&first.address, "عنوان المدعي"},
                                                             {&second.name, "اسم المدعى عليه"},
                                                             {&second.address, "عنوان المدعى عليه"}};
  for (const auto& [text, label] : required)
    if (text->trimmed().isEmpty()) missing << QString::fromUtf8(label);
  return missing;
}

}  // namespace corvel
