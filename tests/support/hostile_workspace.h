#pragma once
// The workspace frame over a host whose every answer is hostile: records whose texts are
// 3,000-character words, Arabic and Latin mixed over lines with emoji, and names written as markup
// whose picture is a FIFO; the same in the day, the news and the library. walk() opens every page of
// the frame and every screen of the catalog, and on the records boards every record and every tab of
// its detail panel, so that a test can check each view and a benchmark can time it.

#include <QAbstractButton>
#include <QList>
#include <QListView>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/repository/desktop_repository.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "tests/support/hostile_text.h"
#include "tests/support/screen_checks.h"

namespace corvel::testing::hostile {

namespace dw = desktop_workspace;
using dw::Json;

inline std::string utf8(const QString& text) { return text.toStdString(); }

// The hostile texts a row's text keys take in turn.
struct Texts {
  QString word = longWord();
  QString mixed = mixedText();
  QString markup;
};

inline bool isDateKey(const std::string& key) {
  return key.ends_with("_date") || key.ends_with("Date") || key == "date" || key == "deadline" ||
         key.ends_with("_at") || key == "createdAt";
}

// A value for a key of a row: ids, dates, kinds and counts stay readable, so that the record is
// shown; every other text is hostile.
inline Json valueFor(const std::string& key, dw::FieldKind kind, const QString& text, int id) {
  if (key == "id" || key.ends_with("_id")) return std::to_string(id);
  if (isDateKey(key) || kind == dw::FieldKind::date) return "2026-12-1" + std::to_string(id % 10);
  if (key == "session_time" || key == "time") return "10:30";
  if (kind == dw::FieldKind::number) return 7;
  if (key == "record_type" || key == "client_type") return id % 2 ? "individual" : "company";
  if (key == "court_degree_type") return "first";
  if (key == "is_dane") return "0";
  return utf8(text);
}

// The row of a screen: every field of the screen, and the keys the board and its cards read.
inline Json hostileRow(const dw::ScreenSpec& screen, const QString& name, const QString& other, int id) {
  Json row = Json::object();
  for (const dw::FieldSpec& field : screen.fields) row[std::string(field.key)] = valueFor(std::string(field.key), field.kind, other, id);
  for (const char* key : {"name", "title", "case_title", "client_name", "client", "opponent", "session_title",
                          "administrative_work_name", "notice_type", "description", "performer_name", "body"})
    row[key] = utf8(name);
  for (const char* key : {"notes", "requirements", "subject", "decision", "agenda", "court", "judge", "address",
                          "execution_place", "court_department", "phone", "email", "job", "nationality", "outcome"})
    row[key] = utf8(other);
  for (const char* key : {"id", "case_id", "client_id", "opponent_id", "session_date", "work_date", "delivery_date",
                          "next_date", "prev_date", "created_at", "record_type", "client_type", "court_degree_type",
                          "session_time", "is_dane"})
    row[key] = valueFor(key, dw::FieldKind::text, other, id);
  row["case_number"] = "12";
  row["year"] = "2026";
  // Active cases and open sessions: what the boards list before any filter is touched.
  row["status"] = "نشطة";
  if (screen.id == u"sessions") {
    row.erase("decision");
    row.erase("outcome");
  }
  return row;
}

// The details a host composes for a record: its row with related records of every kind.
inline Json hostileDetails(const Json& row, const Texts& texts) {
  Json detail = row;
  const std::string word = utf8(texts.word);
  const std::string mixed = utf8(texts.mixed);
  const std::string markup = utf8(texts.markup);
  Json session = {{"id", 101},  {"date", "2026-12-10"}, {"time", "10:30"},  {"type", word},    {"agenda", mixed},
                  {"decision", markup}, {"requirements", word}, {"notes", mixed}, {"status", word}, {"session_title", word},
                  {"session_date", "2026-12-10"}};
  detail["sessions"] = Json::array({session, session});
  detail["sessions"][1]["id"] = 102;
  detail["expertSessions"] = Json::array({Json{{"id", 7}, {"date", "2026-11-01"}, {"expert_name", word},
                                               {"expert_place", mixed}, {"expert_work_days", word}, {"Mission", markup},
                                               {"outcome", word}, {"outgoing_number", word}}});
  detail["clients"] = Json::array({Json{{"id", 12}, {"name", word}, {"type", markup}, {"role", mixed}, {"phone", word}}});
  detail["opponents"] = Json::array({Json{{"id", 31}, {"name", markup}, {"role", word}, {"address", mixed}}});
  detail["tasks"] = Json::array({Json{{"id", 41}, {"administrative_work_name", word}, {"work_date", "2026-12-09"},
                                      {"execution_place", mixed}, {"client_name", markup}, {"is_dane", word},
                                      {"requirements", word}, {"notes", mixed}}});
  detail["court_officer_reports"] = Json::array({Json{{"id", 51}, {"notice_type", word}, {"notice_number", word},
                                                      {"court_department", markup}, {"delivery_date", "2026-12-01"},
                                                      {"is_dane", "0"}, {"notes", mixed}}});
  detail["cases"] = Json::array({Json{{"id", 61}, {"case_title", word}, {"court", mixed}, {"status", markup},
                                      {"case_number", "3"}, {"year", "2025"}}});
  detail["phones"] = Json::array({Json{{"id", 1}, {"number", word}, {"type", markup}}});
  detail["addresses"] = Json::array({Json{{"id", 1}, {"address", mixed}, {"type", word}}});
  detail["documents"] = Json::array({Json{{"id", 1}, {"document_name", word}, {"file_name", markup}, {"type", mixed},
                                          {"created_at", "2026-12-01"}}});
  detail["poa"] = Json::array({Json{{"id", 1}, {"number", word}, {"year", "2024"}, {"office", mixed}, {"letter", markup}}});
  detail["finance"] = Json{{"totalBilled", 15000}, {"totalPaid", 9500}, {"pendingAmount", 5500},
                           {"payments", Json::array({Json{{"amount", 70}, {"date", "2026-10-01"}, {"method", word}}})},
                           {"clientsBreakdown", Json::array({Json{{"client_name", markup}, {"paid", 1}, {"fees", 2}}})}};
  detail["judicial_distribution"] = Json{{"court_name", word}, {"circuit", mixed}, {"meeting_place", markup},
                                         {"meeting_days", word}, {"judge_name", word}};
  detail["_live_details"] = true;
  return detail;
}

class HostileContent : public dw::DesktopRepository {
 public:
  explicit HostileContent(const Texts& texts) : texts_(texts) {}

  QFuture<dw::DaySnapshot> day(const QDate& date) override {
    const std::string day = utf8(date.toString(Qt::ISODate));
    Json entries = Json::object();
    const std::string word = utf8(texts_.word), mixed = utf8(texts_.mixed), markup = utf8(texts_.markup);
    entries["date"] = day;
    entries["session"] = Json::array({Json{{"id", 5}, {"session_title", word}, {"session_date", day}, {"client_name", markup},
                                           {"requirements", mixed}, {"court", word}, {"case_title", mixed}}});
    entries["administrative"] = Json::array({Json{{"id", 6}, {"administrative_work_name", markup}, {"work_date", day},
                                                  {"execution_place", word}, {"requirements", mixed}}});
    entries["report"] = Json::array({Json{{"id", 7}, {"notice_type", word}, {"delivery_date", day}, {"notes", markup}}});
    entries["reminder"] = Json::array({Json{{"id", 8}, {"title", mixed}, {"deadline", day + " 09:00:00"}, {"notes", word}}});
    return dw::readyFuture(dw::DaySnapshot::fromJson(Json::array({entries})));
  }
  QFuture<dw::MonthSnapshot> month(const QDate&) override { return dw::readyFuture(dw::MonthSnapshot{}); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override {
    std::vector<dw::LegalNewsEntry> all;
    for (const QString& title : {texts_.word, texts_.markup, texts_.mixed}) {
      const Json row = {{"id", int(all.size()) + 1}, {"title", utf8(title)}, {"subtitle", utf8(texts_.mixed)},
                        {"content", utf8(texts_.mixed + u'\n' + texts_.word)}, {"category", utf8(texts_.markup)},
                        {"date", "2026-12-01"}};
      if (auto entry = dw::LegalNewsEntry::fromJson(row)) all.push_back(*entry);
    }
    return dw::readyFuture(all);
  }
  QFuture<dw::LibrarySnapshot> library() override {
    dw::LibrarySnapshot snapshot;
    std::vector<dw::LibraryEntry> laws;
    for (const QString& title : {texts_.word, texts_.markup, texts_.mixed}) {
      const Json row = {{"id", int(laws.size()) + 1}, {"title", utf8(title)}, {"law_name", utf8(texts_.word)},
                        {"description", utf8(texts_.mixed)}, {"number", "5"}, {"year", "2020"}};
      if (auto entry = dw::LibraryEntry::law(row)) laws.push_back(*entry);
    }
    dw::LibrarySection section;
    section.entries = laws;
    snapshot.set(dw::LibraryKind::laws, section);
    return dw::readyFuture(snapshot);
  }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry& entry) override {
    return dw::readyFuture(dw::DocumentDetails{dw::entryParts(entry)});
  }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }

 private:
  Texts texts_;
};

// A view to check or time: where it is, and how to bring it up.
using ViewVisit = std::function<void(const QString& where, const std::function<void()>& open)>;
using BoardDone = std::function<void(const QString& screenId, dw::OfficeRecordsDesign* board)>;

// Calls visit(where, open) for every view: each screen (brought up by navigate), and on a records
// board each record and each further tab of its detail panel. After the views of a records board,
// boardDone(screen id, the board) is called.
inline void walkScreens(QWidget* root, const QStringList& ids, const std::function<void(const QString&)>& navigate,
                        const ViewVisit& visit, const BoardDone& boardDone = {}) {
  for (const QString& id : ids) {
    visit(id, [&] { navigate(id); });
    dw::OfficeRecordsDesign* board = nullptr;
    for (auto* candidate : root->findChildren<dw::OfficeRecordsDesign*>())
      if (candidate->isVisible()) board = candidate;
    if (!board) continue;
    for (int row = 0; row < board->listModel()->rowCount(); ++row) {
      const QString record = id + QStringLiteral(" record ") + QString::number(row);
      visit(record, [&] {
        QListView* view = board->listView();
        view->scrollTo(board->listModel()->index(row));
        settleScreen();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(board->listModel()->index(row)).center());
      });
      const QString screen = board->config().spec.id.toString();
      for (int tab = 1;; ++tab) {
        auto* chip = root->findChild<QAbstractButton*>(QStringLiteral("office-tab-") + screen + u'-' + QString::number(tab));
        if (!chip || !chip->isVisible()) break;
        visit(record + QStringLiteral(" tab ") + QString::number(tab), [chip] { chip->click(); });
      }
    }
    if (boardDone) boardDone(id, board);
  }
}

// The frame of an account that may open every screen, fed by the hostile host, at 1440 by 900.
class HostileWorkspace {
 public:
  explicit HostileWorkspace(const QString& picturePath) {
    texts_.markup = markupName(picturePath);
    // The second record is named by the markup, the others by the long word and the mixed lines.
    names_ = {texts_.word, texts_.markup, texts_.mixed};
    dw::WorkspaceAppConfig config;
    config.content = std::make_shared<HostileContent>(texts_);
    config.identity.displayName = texts_.markup;
    config.identity.teamName = texts_.word;
    for (const QString& id : screenIds()) config.connection.allowedScreens.insert(id);
    config.connection.logout = [] { return dw::readyFuture(); };
    config.wrapHome = [](QWidget* frame) { return frame; };
    const auto rows = [this](const QString& id) {
      QList<Json> list;
      if (const dw::ScreenSpec* screen = dw::screenById(id))
        for (int i = 0; i < names_.size(); ++i) list << hostileRow(*screen, names_[i], names_[(i + 1) % names_.size()], i + 1);
      return list;
    };
    config.screenRows = [rows](const QString& id) { return dw::readyFuture(rows(id)); };
    config.connection.savedScreenRows = [rows](const QString& id) { return dw::readyFuture(rows(id)); };
    config.connection.details = [this](const QString&, const Json& row) { return dw::readyFuture(hostileDetails(row, texts_)); };
    root_ = std::make_unique<dw::DesktopWorkspaceApp>(config);
    root_->resize(1440, 900);
    root_->show();
    settleScreen();
  }

  dw::DesktopWorkspaceApp* root() const { return root_.get(); }
  // How many records each records board lists.
  int recordCount() const { return int(names_.size()); }

  // The frame's own pages, then every screen of the catalog.
  static QStringList screenIds() {
    QStringList ids = {QStringLiteral("home"), QStringLiteral("agenda"), QStringLiteral("library"), QStringLiteral("news"),
                       QStringLiteral("worksheetSetup"), QStringLiteral("worksheet")};
    for (const dw::ScreenSpec& screen : dw::screenCatalog()) ids << screen.id.toString();
    return ids;
  }

  // Every view of screenIds() (see walkScreens).
  void walk(const ViewVisit& visit, const BoardDone& boardDone = {}) { walk(screenIds(), visit, boardDone); }
  // Every view of the given screens, in their order.
  void walk(const QStringList& ids, const ViewVisit& visit, const BoardDone& boardDone = {}) {
    walkScreens(root_.get(), ids, [this](const QString& id) { root_->frame()->navigate(id); }, visit, boardDone);
  }

 private:
  Texts texts_;
  QStringList names_;
  std::unique_ptr<dw::DesktopWorkspaceApp> root_;
};

}  // namespace corvel::testing::hostile
