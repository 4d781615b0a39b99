// A record made without a connection whose create the server refuses on replay keeps its row, and
// every board that lists such rows shows it as not saved: its card and its details carry the mark
// and the server's reason, nothing that needs the record on the server is offered, and deleting it
// takes the create back here. A create that only waits is listed as before. Each kind's page is
// shown offscreen over the real account file and outbox, against a server on 127.0.0.1.

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/core/database/models/administrative_work_collection.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/client_collection.h"
#include "corvel/core/database/models/corporate_client_collection.h"
#include "corvel/core/database/models/court_officer_report_collection.h"
#include "corvel/core/database/models/opponent_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "corvel/features/opponents/presentation/pages/opponents_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "tests/sync/pages_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

const QString kReason = QStringLiteral("الرقم القومي مسجل لموكل آخر");
const QString kMark = QString::fromUtf16(dw::outcome_texts::notSaved);

// One kind of record a page lists: its outbox entity, its table and the row the application writes
// there for a create made offline, named by `title` under the column the board titles it by.
struct Kind {
  const char* entityType;
  const char* table;
  std::function<Json(const QString& tempId, const QString& title)> optimisticRow;
  std::function<std::unique_ptr<RecordsBoardPage>()> page;
  // Leaves the account only asking the owner for deletes, where the page knows that mode.
  std::function<void(RecordsBoardPage&)> onlyRequestDeletes;
};

template <typename Page>
void onlyRequestDeletes(RecordsBoardPage& shown) {
  auto& page = static_cast<Page&>(shown);
  waitUntil([&] { return !page.starting(); });
  ResourcePermissions rights;
  rights.canView = rights.canAdd = rights.canEdit = true;
  rights.deleteMode = ResourcePermissions::kRequest;
  page.setPermissions(rights);
}

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.entityType; }

template <typename Collection>
Json stored(Collection row) {
  Json map = row.toMap();
  map["sync_status"] = "pending";
  return map;
}

const Kind kKinds[] = {
    {"client", "clients",
     [](const QString& id, const QString& title) {
       ClientCollection row;
       row.serverId = id;
       row.name = title;
       return stored(row);
     },
     [] { return std::make_unique<ClientsPage>(std::nullopt, std::nullopt); },
     onlyRequestDeletes<ClientsPage>},
    {"corporate_client", "corporate_clients",
     [](const QString& id, const QString& title) {
       CorporateClientCollection row;
       row.serverId = id;
       row.name = title;
       return stored(row);
     },
     [] { return std::make_unique<ClientsPage>(std::nullopt, std::nullopt); },
     onlyRequestDeletes<ClientsPage>},
    {"case", "cases",
     [](const QString& id, const QString& title) {
       CaseCollection row;
       row.serverId = id;
       row.caseTitle = title;
       return stored(row);
     },
     [] { return std::make_unique<CasesPage>(false, std::nullopt); },
     onlyRequestDeletes<CasesPage>},
    {"session", "sessions",
     [](const QString& id, const QString& title) {
       SessionCollection row;
       row.serverId = id;
       row.sessionTitle = title;
       return stored(row);
     },
     [] { return std::make_unique<SessionsPage>(std::nullopt); }},
    {"administrative_work", "administrative_works",
     [](const QString& id, const QString& title) {
       AdministrativeWorkCollection row;
       row.serverId = id;
       row.administrativeWorkName = title;
       row.workType = QString();
       row.notes = QString();
       return stored(row);
     },
     [] { return std::make_unique<TasksPage>(std::nullopt, false); }},
    {"court_officer_report", "court_officer_reports",
     [](const QString& id, const QString& title) {
       CourtOfficerReportCollection row;
       row.serverId = id;
       row.noticeType = title;
       return stored(row);
     },
     [] { return std::make_unique<ReportsPage>(std::nullopt, false); }},
    {"opponent", "opponents",
     [](const QString& id, const QString& title) {
       OpponentCollection row;
       row.serverId = id;
       row.name = title;
       return stored(row);
     },
     [] { return std::make_unique<OpponentsPage>(false, std::nullopt); },
     onlyRequestDeletes<OpponentsPage>},
};

// What the selected record's detail header shows.
// What the selected record's detail header shows.
struct Header {
  QStringList tags;
  std::optional<QString> refusal;
  QStringList buttons;
};

class RefusedCreates : public PagesTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // A create named "مرفوض" is refused; the server is too busy for anything else, so that the
    // lists show what this device holds and any other create waits.
    server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method == QLatin1String("POST") && request.body.contains(QStringLiteral("مرفوض").toUtf8()))
        return CannedAnswer::json(422, Json{{"message", kReason.toStdString()}});
      return CannedAnswer::json(503, Json{{"message", "busy"}});
    };
  }

  // A create of the kind made offline, as the application keeps it: queued, with its row.
  QString createOffline(const QString& title) {
    const QString entityType = QString::fromLatin1(GetParam().entityType);
    const QString tempId =
        OutboxService::enqueue(QStringLiteral("/records"), entityType, Json{{"name", title.toStdString()}});
    sql::insert(db(), QLatin1String(GetParam().table), GetParam().optimisticRow(tempId, title));
    return tempId;
  }

  static QList<Json> rowsOf(RecordsBoardPage& page) {
    const QFuture<dw::RowList> rows = page.currentRows();
    if (!rows.isFinished() || rows.isCanceled()) return {};
    try {
      const dw::RowList list = rows.result();
      return list ? *list : QList<Json>();
    } catch (...) {
      return {};
    }
  }
  static std::optional<Json> rowTitled(RecordsBoardPage& page, const QString& title) {
    for (const Json& row : rowsOf(page))
      for (const char* key : {"name", "case_title", "session_title", "administrative_work_name", "notice_type"})
        if (const Json* value = json::find(row, key); value && value->is_string() && json::textForm(*value) == title)
          return row;
    return std::nullopt;
  }
  static int cardOf(dw::OfficeRecordsDesign& board, const QString& title) {
    const dw::RecordListModel* cards = board.listModel();
    for (int row = 0; row < cards->rowCount(); ++row)
      if (cards->index(row).data(Qt::DisplayRole).toString() == title) return row;
    return -1;
  }
  static QVariant markOf(dw::OfficeRecordsDesign& board, const QString& title) {
    const int card = cardOf(board, title);
    if (card < 0) return QStringLiteral("no card");
    return board.listModel()->index(card).data(dw::RecordListModel::MarkRole);
  }

  // Taps the record's card and reads the detail header built for it.
  static Header openRecord(dw::OfficeRecordsDesign& board, const QString& title) {
    QListView* view = board.listView();
    const QModelIndex card = board.listModel()->index(cardOf(board, title));
    view->scrollTo(card);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(card).center());
    QCoreApplication::processEvents();
    dw::RecordDetailPanel* panel = board.detailPanel();
    auto titled = [&] {
      QWidget* shown = panel->current();
      auto* label = shown ? shown->findChild<QLabel*>(QStringLiteral("office-detail-title")) : nullptr;
      return label && label->property("value").toString() == title;
    };
    waitUntil(titled);
    QWidget* shown = panel->current()->findChild<QWidget*>(QStringLiteral("office-detail-header"));
    Header header;
    for (auto* tag : shown->findChildren<dw::Tag*>(QStringLiteral("office-detail-tag"))) header.tags << tag->text();
    if (auto* refusal = shown->findChild<QLabel*>(QStringLiteral("office-detail-refusal")))
      header.refusal = refusal->property("value").toString();
    for (auto* button : shown->findChildren<QPushButton*>()) header.buttons << button->objectName();
    return header;
  }
};

TEST_P(RefusedCreates, AreListedAsNotSavedWithOnlyTheirDeleteWhileAWaitingCreateIsListedAsBefore) {
  const QString refusedTitle = QStringLiteral("مرفوض");
  const QString waitingTitle = QStringLiteral("منتظر");
  goOffline();
  const QString refusedId = createOffline(refusedTitle);
  const QString waitingId = createOffline(waitingTitle);
  auto* page = shown(GetParam().page());
  // Where the page knows the mode, the account may only ask the owner to delete: a create the server
  // refused is still deleted here, as it never reached the server.
  if (GetParam().onlyRequestDeletes) GetParam().onlyRequestDeletes(*page);
  waitUntil([&] { return rowTitled(*page, refusedTitle) && rowTitled(*page, waitingTitle); });
  dw::OfficeRecordsDesign* board = page->board();
  ASSERT_NE(board, nullptr);
  waitUntil([&] { return cardOf(*board, refusedTitle) >= 0 && cardOf(*board, waitingTitle) >= 0; });
  EXPECT_FALSE(markOf(*board, refusedTitle).isValid());  // only waiting so far

  // The replay: the server refuses one create and is too busy for the other. The open page learns
  // of the refusal and lists the record again, marked.
  goOnline();
  flush();
  ASSERT_EQ(text(entry(idOfTemp(refusedId)), "status"), QStringLiteral("failed"));
  waitUntil([&] { return markOf(*board, refusedTitle) == kMark; });
  EXPECT_EQ((*rowTitled(*page, refusedTitle))[dw::kRefusedCreateKey], kReason.toStdString());
  EXPECT_FALSE(rowTitled(*page, waitingTitle)->contains(dw::kRefusedCreateKey));
  EXPECT_FALSE(markOf(*board, waitingTitle).isValid());

  const Header refused = openRecord(*board, refusedTitle);
  EXPECT_EQ(refused.tags, QStringList{kMark});
  // The cases page states a refusal in its own upload field.
  if (QLatin1String(GetParam().entityType) != QLatin1String("case"))
    EXPECT_EQ(refused.refusal, QString::fromUtf16(dw::outcome_texts::refusedBecause) + kReason);
  EXPECT_EQ(refused.buttons, QStringList{QStringLiteral("office-delete")});

  const Header waiting = openRecord(*board, waitingTitle);
  EXPECT_FALSE(waiting.tags.contains(kMark));
  EXPECT_FALSE(waiting.refusal);
  EXPECT_TRUE(waiting.buttons.contains(QStringLiteral("office-edit"))) << waiting.buttons.join(u' ').toStdString();

  // Deleting it takes the refused create back here, as the board does it (the question, then the
  // delete): the server is asked nothing, its row goes, and the waiting create stays as it was.
  const size_t sent = server_.requests().size();
  const Json row = *rowTitled(*page, refusedTitle);
  const dw::OfficeRecordActions actions = *page->boardConfig().actions;
  if (actions.deleteWarning) {
    QFuture<std::optional<QString>> question = actions.deleteWarning(row);
    waitUntil([&] { return question.isFinished(); });
    if (GetParam().onlyRequestDeletes) EXPECT_EQ(question.result(), refusedCreateDeleteQuestion(refusedTitle));
  }
  QFuture<std::optional<QString>> deleted = actions.deleteRecord(row);
  waitUntil([&] { return deleted.isFinished(); });
  EXPECT_NO_THROW(deleted.waitForFinished());
  EXPECT_EQ(idOfTemp(refusedId), 0);
  EXPECT_FALSE(serverIds(GetParam().table).contains(refusedId));
  EXPECT_NE(idOfTemp(waitingId), 0);
  waitUntil([&] { return !rowTitled(*page, refusedTitle) && rowTitled(*page, waitingTitle); });
  for (size_t i = sent; i < server_.requests().size(); ++i) {
    const RecordedRequest& request = server_.requests()[i];
    EXPECT_EQ(request.method, QStringLiteral("GET")) << request.path.toStdString();
    EXPECT_FALSE(request.path.contains(refusedId) || request.query.toString().contains(refusedId))
        << request.path.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryListedKind, RefusedCreates, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.entityType); });

}  // namespace
}  // namespace corvel::testing
