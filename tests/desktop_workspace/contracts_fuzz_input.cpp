/*
 * Pushes one input through the contract readers and discards the results, since all that matters
 * is that none throws or crashes. feedContracts parses the bytes once and hands the value to the
 * scalar readers, the snapshot readers and the row factories. Where a factory accepts a row, the
 * entry's own methods run too, so they see whatever odd values got through. Bytes that are not
 * JSON take a shorter route as plain text.
 */
#include "tests/desktop_workspace/contracts_fuzz_input.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/contracts/news.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace::fuzzing {

namespace {

void feedValue(const Json& value) {
  (void)textValue(value);
  (void)intValue(value);
  if (auto date = dateValue(value)) (void)dateKey(*date);
  (void)objects(value);
}

void feedRow(const Json& row) {
  for (TaskKind kind : kTaskKinds) {
    // A fixed moment keeps a run repeatable from its bytes alone.
    if (auto entry = AgendaEntry::parse(row, kind, QDateTime(QDate(2025, 3, 7), QTime(9, 0)))) {
      (void)entry->requiresActionAsOf(QDate(2025, 3, 7));
      if (entry->date) (void)dateKey(*entry->date);
    }
  }
  for (auto factory : {&LibraryEntry::law, &LibraryEntry::judgment, &LibraryEntry::pdf, &LibraryEntry::deadline}) {
    if (auto entry = factory(row)) {
      (void)entry->citation();
      for (const auto& part : entryParts(*entry)) (void)part.searchable();
    }
  }
  if (auto news = LegalNewsEntry::fromJson(row)) (void)news->paragraphs();
  // The body expansion also sees the raw row as a news text.
  LegalNewsEntry asText;
  asText.content = textValue(row);
  (void)asText.paragraphs();
}

}  // namespace

void feedContracts(const std::uint8_t* data, std::size_t size) {
  // With exceptions switched off, malformed input gives a discarded value instead of throwing.
  const Json value = Json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) {
    // Not JSON: still a text some server field could hold.
    const Json text = std::string(reinterpret_cast<const char*>(data), size);
    feedValue(text);
    (void)parseIsoDateTime(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return;
  }
  feedValue(value);
  (void)DaySnapshot::fromJson(value);
  (void)MonthSnapshot::fromJson(value);
  (void)lawOutline(value);
  (void)judgmentParts(value);
  feedRow(value);
  // Goes one level down, so a day wrapped in an envelope is read as well.
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      feedValue(member);
      (void)DaySnapshot::fromJson(member);
    }
  }
  for (const Json& row : objects(value)) feedRow(row);
}

}  // namespace desktop_workspace::fuzzing
