/*
 * Fetches days, months, news, the library and document details through the supplied GET, checks
 * each answer's shape and turns it into snapshot types. Answers must first be accepted by
 * acceptedAnswer, reached through request or acceptedIn, before their "data" is read. Outside the
 * library, a wrong shape fails the returned future with a ContentFormatError. The library instead
 * runs three requests that share one LibraryLoad and records failures per section, so one failed
 * request leaves the others' sections usable.
 */
#include "desktop_workspace/src/repository/contract_desktop_repository.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"

namespace desktop_workspace {
namespace {

// Only the boolean true counts: a 1 or a "true" is a refusal.
bool acceptedAnswer(const Json& answer) {
  // Either key is enough: an answer with "success" false and "status" true is accepted.
  return member(answer, "success") == Json(true) || member(answer, "status") == Json(true);
}

// Being noreturn lets a continuation end in this call without returning a value, as the one in day
// does.
[[noreturn]] void formatError(const char* message) { throw ContentFormatError(QString::fromUtf8(message)); }

// The accepted answer a finished future holds, read where it is: a continuation given the value
// gets a copy, and a day's agenda copied on the window's thread was a stretch of its own.
const Json& acceptedIn(QFuture<Json>& done) {
  // A failed or cancelled future holds no result, so this test must come before the dereference
  // below. Waiting does not throw for a plain cancel, which then ends in the format error.
  if (done.resultCount() == 0) {
    done.waitForFinished();  // rethrows the failure
    formatError("Missing answer");
  }
  // The reference points into the future's own storage, so it is good only while the caller keeps
  // that future alive.
  const Json& answer = *done.constBegin();
  if (!acceptedAnswer(answer)) formatError("Unsuccessful API response");
  return answer;
}

// Keeps the list's order and leaves out rows for which the reader gives no entry.
template <typename Read>
std::vector<LibraryEntry> entriesOf(const Json& list, Read read) {
  std::vector<LibraryEntry> entries;
  for (const Json& row : objects(list))
    if (auto entry = read(row)) entries.push_back(std::move(*entry));
  return entries;
}

struct LibraryLoad {
  LibrarySnapshot snapshot;
  // Must equal the number of run calls in library(): with a higher number the future would never
  // finish, with a lower one it would finish before the last sections arrive.
  int pending = 3;
  QPromise<LibrarySnapshot> promise;
};

}  // namespace

ContractDesktopRepository::ContractDesktopRepository(ContentGet get, ContentGet savedGet, RefusalTest refused)
    : get_(std::move(get)), savedGet_(std::move(savedGet)), refused_(std::move(refused)) {}

QString ContractDesktopRepository::sectionFailedText() { return QStringLiteral("تعذّر تحميل هذا القسم"); }

// The continuation takes the answer by value and is skipped when the GET fails. The day and month
// reads use acceptedIn instead, to avoid that copy.
QFuture<Json> ContractDesktopRepository::request(const QString& path, const Json& query) const {
  return futureOf<Json>([&] { return get_(path, query); }).then([](Json answer) {
    if (!acceptedAnswer(answer)) formatError("Unsuccessful API response");
    return answer;
  });
}

QFuture<DaySnapshot> ContractDesktopRepository::day(const QDate& date) {
  // Built before the request and captured by value, since the date reference may be gone when the
  // answer arrives.
  const QString key = dateKey(date);
  return futureOf<Json>([&] { return get_(QStringLiteral("/events-by-date/") + key, Json::object()); })
      .then([key](QFuture<Json> done) {
    const Json& answer = acceptedIn(done);
    const Json& data = member(answer, "data");
    // Separates two failures: no day object in the answer at all, or day objects of which none
    // carries the requested date.
    bool anyDay = false;
    if (data.is_array()) {
      for (const Json& item : data) {
        if (!item.is_object()) continue;
        anyDay = true;
        if (textValue(member(item, "date")) == key) return DaySnapshot::fromJson(item);
      }
    }
    if (!anyDay) formatError("Missing day response");
    formatError("Day response mismatch");
  });
}

QFuture<MonthSnapshot> ContractDesktopRepository::month(const QDate& date) {
  // The month is not zero-padded: May 2024 asks for /home/2024/5.
  const QString path = QStringLiteral("/home/%1/%2").arg(date.year()).arg(date.month());
  return futureOf<Json>([&] { return get_(path, Json::object()); }).then([](QFuture<Json> done) {
    const Json& answer = acceptedIn(done);
    const Json& data = member(answer, "data");
    if (!data.is_object()) formatError("Missing month data");
    return MonthSnapshot::fromJson(data);
  });
}

QFuture<std::vector<LegalNewsEntry>> ContractDesktopRepository::news() {
  return request(QStringLiteral("/news"), Json::object()).then([](Json answer) {
    const Json& data = member(answer, "data");
    // An absent list is an error, while an empty one is a valid answer with no news.
    if (!data.is_array()) formatError("Missing news list");
    std::vector<LegalNewsEntry> entries;
    for (const Json& row : objects(data))
      if (auto entry = LegalNewsEntry::fromJson(row)) entries.push_back(std::move(*entry));
    return entries;
  });
}

// The returned future completes even when all three requests fail; the errors are then found in
// the sections.
QFuture<LibrarySnapshot> ContractDesktopRepository::library() {
  auto load = std::make_shared<LibraryLoad>();
  load->promise.start();
  QFuture<LibrarySnapshot> result = load->promise.future();

  // Each load writes only its own sections, as it finishes; the last one to finish completes the
  // snapshot. Whatever fails marks that load's sections and nothing else.
  auto finishOne = [load] {
    // Counts 3, 2, 1, 0, and the call that reaches 0 publishes. The counter is a plain int, so
    // these calls must not overlap.
    if (--load->pending > 0) return;
    load->promise.addResult(load->snapshot);
    load->promise.finish();
  };
  auto run = [this, load, finishOne](const QString& path, std::initializer_list<LibraryKind> kinds,
                                     std::function<void(const Json&, LibrarySnapshot&)> read) {
    // The array behind an initializer_list ends with the call, so the kinds are copied for the
    // later continuation.
    const std::vector<LibraryKind> ownKinds(kinds);
    // The refusal test is captured as a copy, so the continuation does not reach back into the
    // repository for it.
    whenFinished(request(path, Json::object()), [load, finishOne, ownKinds, read, refused = refused_](QFuture<Json> done) {
      try {
        if (done.resultCount() == 0) {
          done.waitForFinished();  // rethrows the error; a plain cancel falls through
          throw ContentFormatError(QStringLiteral("cancelled"));
        }
        // Reading into a separate snapshot keeps a reader that throws halfway from leaving some of
        // its sections in the shared one.
        LibrarySnapshot sections;
        read(done.result(), sections);
        for (const auto& [kind, section] : sections.sections()) load->snapshot.set(kind, section);
      } catch (...) {
        // The current exception exists only inside the handler. Without a refusal test each
        // failure gets the plain failure text.
        const bool refusal = refused && refused(std::current_exception());
        for (LibraryKind kind : ownKinds) {
          LibrarySection failed;
          failed.error = refusal ? sectionRefusedText() : sectionFailedText();
          failed.refused = refusal;
          load->snapshot.set(kind, std::move(failed));
        }
      }
      // Stands after the handler so that success and failure both count down; a skipped call would
      // leave the library future waiting forever.
      finishOne();
    });
  };

  run(QStringLiteral("/laws/list"),
      {LibraryKind::laws, LibraryKind::cassation, LibraryKind::constitutional, LibraryKind::administrative},
      [](const Json& answer, LibrarySnapshot& into) {
        const Json& laws = member(answer, "data");
        const Json& judgments = member(answer, "supreme_court_judgments");
        // One answer feeds four sections, so if either list is missing all four are marked as
        // failed.
        if (!laws.is_array() || !judgments.is_array()) formatError("Missing library lists");
        into.set(LibraryKind::laws, LibrarySection{entriesOf(laws, &LibraryEntry::law), std::nullopt});
        const std::vector<LibraryEntry> all = entriesOf(judgments, &LibraryEntry::judgment);
        for (LibraryKind kind : {LibraryKind::cassation, LibraryKind::constitutional, LibraryKind::administrative}) {
          LibrarySection section;
          // The judgments are read once and then split by kind. With cassation, administrative,
          // cassation the sections get 2, 0 and 1 entries, and the empty constitutional one is
          // still set, without an error.
          for (const LibraryEntry& entry : all)
            if (entry.kind == kind) section.entries.push_back(entry);
          into.set(kind, std::move(section));
        }
      });
  run(QStringLiteral("/lawyer-pdfs"), {LibraryKind::pdfs}, [](const Json& answer, LibrarySnapshot& into) {
    const Json& data = member(answer, "data");
    if (!data.is_array()) formatError("Missing list");
    into.set(LibraryKind::pdfs, LibrarySection{entriesOf(data, &LibraryEntry::pdf), std::nullopt});
  });
  run(QStringLiteral("/deadlines"), {LibraryKind::deadlines}, [](const Json& answer, LibrarySnapshot& into) {
    const Json& data = member(answer, "data");
    if (!data.is_array()) formatError("Missing list");
    into.set(LibraryKind::deadlines, LibrarySection{entriesOf(data, &LibraryEntry::deadline), std::nullopt});
  });
  return result;
}

QFuture<DocumentDetails> ContractDesktopRepository::details(const LibraryEntry& entry) {
  // Copied because the continuations run later, when the entry reference may no longer be valid.
  const qint64 id = entry.id;
  switch (entry.kind) {
    case LibraryKind::laws:
      return request(QStringLiteral("/laws/full"), Json{{"id", std::to_string(id)}}).then([id](Json answer) {
        const Json& data = member(answer, "data");
        if (!data.is_object()) formatError("Missing law");
        // An answer about another law is rejected rather than shown under this entry; judgments
        // get the same check.
        if (intValue(member(data, "id")) != id) formatError("Law id mismatch");
        return DocumentDetails{lawOutline(data)};
      });
    case LibraryKind::cassation:
    case LibraryKind::constitutional:
    case LibraryKind::administrative:
      return request(QStringLiteral("/laws/judgment-full"), Json{{"id", std::to_string(id)}}).then([id](Json answer) {
        const Json& data = member(answer, "data");
        if (!data.is_object()) formatError("Missing judgment");
        if (intValue(member(data, "id")) != id) formatError("Judgment id mismatch");
        return DocumentDetails{judgmentParts(data)};
      });
    // These kinds need no request: their details are built from the entry itself in an already
    // finished future.
    case LibraryKind::deadlines:
    case LibraryKind::pdfs:
      break;
  }
  return readyFuture(DocumentDetails{entryParts(entry)});
}

std::shared_ptr<DesktopRepository> ContractDesktopRepository::saved() {
  // Callers must expect null here. The saved repository is built without a saved GET of its own,
  // so its saved() gives null, and without a refusal test, so its failed sections carry the plain
  // failure text.
  if (!savedGet_) return nullptr;
  return std::make_shared<ContractDesktopRepository>(savedGet_);
}

}  // namespace desktop_workspace
