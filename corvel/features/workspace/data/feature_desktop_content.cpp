/*
 * Answers the workspace's reads as futures over coroutines. A call copies the object's settings
 * into a ContentSource, and a free coroutine looks up the use cases in the registry, picks the
 * live or the stored variant by one flag, and unwraps the result so that a failure reaches the
 * future as an exception. Day and month reads then take a second step: the device's reminders are
 * read and merged into the finished snapshot. The registry is held by pointer, so it has to
 * outlive the reads still running.
 */
#include "corvel/features/workspace/data/feature_desktop_content.h"

#include <QSet>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/home/domain/agenda_use_cases.h"
#include "corvel/features/laws/domain/library_use_cases.h"
#include "corvel/features/news/domain/news_use_cases.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

namespace dw = desktop_workspace;

// Works in two passes: reminders due on the date are first turned into agenda entries, then those
// whose id the server did not list are appended after its entries. The day is taken by value and
// handed back, so the early returns give it back untouched.
dw::DaySnapshot withDeviceReminders(dw::DaySnapshot day, const QDate& date, bool withReminders,
                                    const std::optional<std::vector<ReminderModel>>& reminders) {
  if (!withReminders || !reminders) return day;
  const QString key = dw::dateKey(date);
  std::vector<dw::AgendaEntry> kept;
  for (const ReminderModel& reminder : *reminders) {
    if (dw::dateKey(reminder.deadline) != key) continue;
    // The reminder is written out as a row with the field names the agenda parser reads, so device
    // reminders pass through the same parsing as server rows. A row the parser does not accept is
    // dropped and not counted.
    Json row = Json::object();
    row["id"] = reminder.id.toStdString();
    row["title"] = reminder.title.toStdString();
    row["description"] = reminder.description.toStdString();
    row["deadline"] = reminder.deadline.toString(Qt::ISODateWithMs).toStdString();
    row["location"] = reminder.location ? Json(reminder.location->toStdString()) : Json();
    row["status"] = reminder.status == ReminderStatus::completed ? "completed" : "pending";
    if (auto entry = dw::AgendaEntry::parse(row, dw::TaskKind::reminder, date.startOfDay()))
      kept.push_back(std::move(*entry));
  }
  // Leaving here keeps an absent reminder count absent; going on would turn it into 0.
  if (kept.empty()) return day;
  // Ids are compared among reminders alone: a session or task with the same id must not hide a
  // reminder. The set is filled before anything is appended, so it holds the server's ids.
  QSet<QString> listed;
  for (const dw::AgendaEntry& entry : day.entries)
    if (entry.kind == dw::TaskKind::reminder) listed.insert(entry.id);
  qint64 appended = 0;
  for (dw::AgendaEntry& entry : kept) {
    if (listed.contains(entry.id)) continue;
    day.entries.push_back(std::move(entry));
    ++appended;
  }
  // The count grows by what was really appended, not by what was due. With 3 on the server, four
  // due here and two of them already listed, it becomes 3 + 2 = 5; an absent count starts from 0
  // and becomes 2.
  day.counts[dw::TaskKind::reminder] = day.counts[dw::TaskKind::reminder].value_or(0) + appended;
  return day;
}

// Unlike the day, the month holds bare counts without ids, so a reminder cannot be matched against
// what the server counted and is simply added.
dw::MonthSnapshot withDeviceReminders(dw::MonthSnapshot month, const QDate& dateInMonth, bool withReminders,
                                      const std::optional<std::vector<ReminderModel>>& reminders) {
  if (!withReminders || !reminders) return month;
  for (const ReminderModel& reminder : *reminders) {
    // The month is decided by the local calendar date, and the year is compared too, so January
    // 2025 does not take in January 2026.
    const QDate due = reminder.deadline.toLocalTime().date();
    if (due.year() != dateInMonth.year() || due.month() != dateInMonth.month()) continue;
    const QString key = dw::dateKey(reminder.deadline);
    // A day the server counts as 2 becomes 3 with one reminder due; a day without a key starts
    // from 0 and is created with 1.
    month.counts.insert(key, month.counts.value(key, 0) + 1);
  }
  return month;
}

FeatureDesktopContent::FeatureDesktopContent(bool withReminders, DeviceReminderReader reader, di::Registry& registry)
    : FeatureDesktopContent(withReminders, std::move(reader), registry, false) {}

// Private, since the stored-copy variant is meant to be reached through saved(); the public
// constructor passes false.
FeatureDesktopContent::FeatureDesktopContent(bool withReminders, DeviceReminderReader reader, di::Registry& registry,
                                             bool stored)
    : withReminders_(withReminders), reader_(std::move(reader)), registry_(&registry), stored_(stored) {}

namespace {

// The reads run as free coroutines over copies: the content object that started one may be a
// short-lived stored-copy view, gone before the answer comes.
struct ContentSource {
  bool withReminders;
  DeviceReminderReader reader;
  di::Registry* registry;
  bool stored;
};

// Takes the reader by value so that a closure's captures stay alive in this frame while its
// coroutine is suspended.
QCoro::Task<std::optional<std::vector<ReminderModel>>> readDeviceReminders(DeviceReminderReader reader) {
  // A failing read never fails the day or the month: they are shown without the device's reminders.
  std::optional<std::vector<ReminderModel>> read;
  try {
    read = co_await reader();
  } catch (...) {
    read.reset();
  }
  co_return read;
}

// The agenda is awaited first, so when it fails the exception ends the read before the device is
// asked. The use cases are held by a shared pointer in the frame, which keeps them alive across
// the awaits.
QCoro::Task<dw::DaySnapshot> readContentDay(ContentSource source, QDate date) {
  std::shared_ptr<AgendaUseCases> agenda = source.registry->get<AgendaUseCases>();
  // Tasks go into named locals first: GCC 12 destroys a temporary of a conditional inside a
  // co_await expression twice.
  QCoro::Task<ApiResult<dw::DaySnapshot>> pending = source.stored ? agenda->savedDay(date) : agenda->day(date);
  QCoro::Task<dw::DaySnapshot> unwrapped = unwrapRead(std::move(pending));
  dw::DaySnapshot day = co_await std::move(unwrapped);
  std::optional<std::vector<ReminderModel>> reminders;
  // An empty std::function throws when called, hence the test; reminders then stays absent and the
  // merge returns the day as it came.
  if (source.withReminders && source.reader) {
    QCoro::Task<std::optional<std::vector<ReminderModel>>> read = readDeviceReminders(source.reader);
    reminders = co_await std::move(read);
  }
  dw::DaySnapshot merged = withDeviceReminders(std::move(day), date, source.withReminders, reminders);
  co_return merged;
}

// Same order as the day read: the server's or stored month first, then the reminders, whose
// failure leaves the counts as they were.
QCoro::Task<dw::MonthSnapshot> readContentMonth(ContentSource source, QDate date) {
  std::shared_ptr<AgendaUseCases> agenda = source.registry->get<AgendaUseCases>();
  QCoro::Task<ApiResult<dw::MonthSnapshot>> pending = source.stored ? agenda->savedMonth(date) : agenda->month(date);
  QCoro::Task<dw::MonthSnapshot> unwrapped = unwrapRead(std::move(pending));
  dw::MonthSnapshot month = co_await std::move(unwrapped);
  std::optional<std::vector<ReminderModel>> reminders;
  if (source.withReminders && source.reader) {
    QCoro::Task<std::optional<std::vector<ReminderModel>>> read = readDeviceReminders(source.reader);
    reminders = co_await std::move(read);
  }
  dw::MonthSnapshot merged = withDeviceReminders(std::move(month), date, source.withReminders, reminders);
  co_return merged;
}

QCoro::Task<std::vector<dw::LegalNewsEntry>> readContentNews(ContentSource source) {
  std::shared_ptr<NewsUseCases> news = source.registry->get<NewsUseCases>();
  QCoro::Task<ApiResult<std::vector<dw::LegalNewsEntry>>> pending = source.stored ? news->savedNews() : news->news();
  QCoro::Task<std::vector<dw::LegalNewsEntry>> unwrapped = unwrapRead(std::move(pending));
  std::vector<dw::LegalNewsEntry> entries = co_await std::move(unwrapped);
  co_return entries;
}

QCoro::Task<dw::LibrarySnapshot> readContentLibrary(ContentSource source) {
  std::shared_ptr<LibraryUseCases> library = source.registry->get<LibraryUseCases>();
  QCoro::Task<ApiResult<dw::LibrarySnapshot>> pending = source.stored ? library->savedLibrary() : library->library();
  QCoro::Task<dw::LibrarySnapshot> unwrapped = unwrapRead(std::move(pending));
  dw::LibrarySnapshot snapshot = co_await std::move(unwrapped);
  co_return snapshot;
}

// The entry is a copy owned by this frame, because the caller's reference may be gone before the
// details arrive.
QCoro::Task<dw::DocumentDetails> readContentDetails(ContentSource source, dw::LibraryEntry entry) {
  std::shared_ptr<LibraryUseCases> library = source.registry->get<LibraryUseCases>();
  QCoro::Task<ApiResult<dw::DocumentDetails>> pending =
      source.stored ? library->savedDetails(entry) : library->details(entry);
  QCoro::Task<dw::DocumentDetails> unwrapped = unwrapRead(std::move(pending));
  dw::DocumentDetails details = co_await std::move(unwrapped);
  co_return details;
}

}  // namespace

// The settings are copied before the coroutine starts, so this object may be destroyed while the
// future is pending.
QFuture<dw::DaySnapshot> FeatureDesktopContent::day(const QDate& date) {
  const ContentSource source{withReminders_, reader_, registry_, stored_};
  return async::toFuture(readContentDay(source, date));
}

QFuture<dw::MonthSnapshot> FeatureDesktopContent::month(const QDate& date) {
  const ContentSource source{withReminders_, reader_, registry_, stored_};
  return async::toFuture(readContentMonth(source, date));
}

QFuture<std::vector<dw::LegalNewsEntry>> FeatureDesktopContent::news() {
  const ContentSource source{withReminders_, reader_, registry_, stored_};
  return async::toFuture(readContentNews(source));
}

QFuture<dw::LibrarySnapshot> FeatureDesktopContent::library() {
  const ContentSource source{withReminders_, reader_, registry_, stored_};
  return async::toFuture(readContentLibrary(source));
}

QFuture<dw::DocumentDetails> FeatureDesktopContent::details(const dw::LibraryEntry& entry) {
  const ContentSource source{withReminders_, reader_, registry_, stored_};
  return async::toFuture(readContentDetails(source, entry));
}

std::shared_ptr<dw::DesktopRepository> FeatureDesktopContent::saved() {
  if (stored_) return nullptr;
  // Uses new directly because std::make_shared cannot reach the private constructor. The view
  // keeps the same reader and flag, so device reminders are merged into stored days and months as
  // well.
  return std::shared_ptr<FeatureDesktopContent>(new FeatureDesktopContent(withReminders_, reader_, *registry_, true));
}

}  // namespace corvel
