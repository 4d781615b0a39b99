/*
 * Creates and upgrades the tables of one account's database: office records, their details, chats
 * and the outbox of changes waiting to be sent. A new file is made in its newest form, while an
 * older one goes through the steps above its stored version in rising order; both paths share the
 * helpers for the outbox, sync_status and AI conversations. A column added to a CREATE statement
 * needs an upgrade step too, since IF NOT EXISTS leaves an existing table as it is. SQLite appends
 * added columns, so their order can differ between new and upgraded files: read them by name.
 */
#include <QSqlQuery>
#include <exception>
#include <functional>

#include "corvel/core/database/schema.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/upgrade_step.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel::schema {
namespace {

// --- Office records.

const QString kCases = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS cases ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "case_number TEXT NOT NULL, "
    "case_title TEXT NOT NULL, "
    "session_status TEXT, "
    "last_session_id TEXT, "
    "year TEXT NOT NULL, "
    "chamber TEXT, "
    "opponent TEXT, "
    "client_subject TEXT, "
    "opponent_subject TEXT, "
    "client TEXT, "
    "prev_date TEXT, "
    "next_date TEXT, "
    "judge TEXT, "
    "court TEXT, "
    "outcome TEXT, "
    "updated_at TEXT, "
    "client_type TEXT, "
    "client_id TEXT, "
    "opponent_id TEXT, "
    "court_degree_type TEXT, "
    "parent_degree_id TEXT, "
    "status TEXT, "
    "lawyer TEXT, "
    "cached_at TEXT NOT NULL)");

// server_id is TEXT, so a record made on this device can stand under a temporary id until the
// server gives its own. session_nature, case_specialty and expert_report_status are added by steps
// 9, 10 and 13 and have to stay nullable TEXT, as they are there. can_update_status has no
// default, which keeps NULL apart from 0.
const QString kSessions = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sessions ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "session_title TEXT NOT NULL, "
    "case_title TEXT NOT NULL, "
    "case_number TEXT NOT NULL, "
    "judge TEXT NOT NULL, "
    "client TEXT NOT NULL, "
    "client_subject TEXT NOT NULL, "
    "opponent_subject TEXT NOT NULL, "
    "opponent TEXT NOT NULL, "
    "date_late TEXT NOT NULL, "
    "date_next TEXT NOT NULL, "
    "court TEXT NOT NULL, "
    "chamber TEXT NOT NULL, "
    "case_id TEXT, "
    "client_id TEXT, "
    "opponent_id TEXT, "
    "client_type TEXT, "
    "session_date TEXT, "
    "session_time TEXT, "
    "requirements TEXT, "
    "outcome TEXT, "
    "updated_at TEXT, "
    "archive TEXT, "
    "case_year TEXT, "
    "session_number INTEGER, "
    "details TEXT, "
    "case_type TEXT, "
    "session_nature TEXT, "
    "case_specialty TEXT, "
    "expert_report_status TEXT, "
    "judicial_department TEXT, "
    "floor TEXT, "
    "type TEXT, "
    "secretary_name TEXT, "
    "secretary_place TEXT, "
    "decision TEXT, "
    "notes TEXT, "
    "clients_json TEXT, "
    "opponents_json TEXT, "
    "sessions_count INTEGER, "
    "can_update_status INTEGER, "
    "cached_at TEXT NOT NULL)");

const QString kClients = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS clients ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "name TEXT NOT NULL, "
    "phone TEXT NOT NULL, "
    "national_id TEXT NOT NULL, "
    "total_cases INTEGER NOT NULL DEFAULT 0, "
    "active_cases INTEGER NOT NULL DEFAULT 0, "
    "user_id TEXT, "
    "can_add_case INTEGER NOT NULL DEFAULT 0, "
    "can_contact INTEGER NOT NULL DEFAULT 0, "
    "cached_at TEXT NOT NULL)");

const QString kCorporateClients = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS corporate_clients ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "name TEXT NOT NULL, "
    "email TEXT, "
    "phone TEXT, "
    "commercial_registration_number TEXT, "
    "tax_card_number TEXT, "
    "commissioner_name TEXT, "
    "company_activity TEXT, "
    "address TEXT, "
    "user_id TEXT, "
    "total_cases INTEGER NOT NULL DEFAULT 0, "
    "can_add_case INTEGER NOT NULL DEFAULT 0, "
    "can_contact INTEGER NOT NULL DEFAULT 0, "
    "cached_at TEXT NOT NULL)");

const QString kOpponents = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS opponents ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "name TEXT NOT NULL, "
    "type TEXT, "
    "national_id TEXT, "
    "data TEXT, "
    "cached_at TEXT NOT NULL)");

const QString kCourtDistricts = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS court_districts ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "court TEXT NOT NULL, "
    "chamber TEXT NOT NULL, "
    "judge TEXT, "
    "flower TEXT, "
    "description TEXT, "
    "type TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

const QString kAdministrativeWorks = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS administrative_works ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "case_id TEXT, "
    "client_id TEXT NOT NULL, "
    "administrative_work_name TEXT NOT NULL, "
    "execution_place TEXT NOT NULL, "
    "work_type TEXT NOT NULL, "
    "client_type TEXT, "
    "previous_id TEXT, "
    "follow_up_kind TEXT, "
    "client_national_id TEXT, "
    "requirements TEXT NOT NULL, "
    "work_date TEXT NOT NULL, "
    "notes TEXT NOT NULL, "
    "client_name TEXT, "
    "case_title TEXT, "
    "case_number TEXT, "
    "case_year TEXT, "
    "is_dane INTEGER NOT NULL DEFAULT 0, "
    "done_details TEXT, "
    "can_update_status INTEGER, "
    "created_at TEXT, "
    "updated_at TEXT, "
    "cached_at TEXT NOT NULL)");

const QString kCourtOfficerReports = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS court_officer_reports ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "notice_type TEXT NOT NULL, "
    "notice_number TEXT NOT NULL, "
    "court_department TEXT NOT NULL, "
    "officer_pen TEXT NOT NULL, "
    "delivery_date TEXT NOT NULL, "
    "session_date TEXT NOT NULL, "
    "receiving_date TEXT NOT NULL, "
    "notes TEXT NOT NULL, "
    "case_title TEXT NOT NULL, "
    "case_number TEXT NOT NULL, "
    "case_year TEXT, "
    "case_id TEXT, "
    "client_id TEXT NOT NULL, "
    "worker_id TEXT NOT NULL, "
    "client_name TEXT, "
    "client_type TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "is_dane INTEGER NOT NULL DEFAULT 0, "
    "can_update_status INTEGER, "
    "cached_at TEXT NOT NULL)");

const QString kEmployees = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS employees ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "user_id INTEGER, "
    "name TEXT NOT NULL DEFAULT '', "
    "phone TEXT NOT NULL DEFAULT '', "
    "national_id TEXT NOT NULL DEFAULT '', "
    "user_type TEXT NOT NULL DEFAULT 'AdminEmployee', "
    "updated_at TEXT NOT NULL, "
    "details_json TEXT, "
    "cached_at TEXT NOT NULL)");

const QString kJobs = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jobs ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "office_id INTEGER NOT NULL DEFAULT 0, "
    "category TEXT NOT NULL DEFAULT '', "
    "office_name TEXT NOT NULL DEFAULT '', "
    "location TEXT NOT NULL DEFAULT '', "
    "phone TEXT NOT NULL DEFAULT '', "
    "email TEXT NOT NULL DEFAULT '', "
    "job_title TEXT NOT NULL DEFAULT '', "
    "experience TEXT NOT NULL DEFAULT '', "
    "job_type TEXT NOT NULL DEFAULT '', "
    "description TEXT NOT NULL DEFAULT '', "
    "requirements TEXT NOT NULL DEFAULT '', "
    "salary TEXT, "
    "status TEXT, "
    "created_at TEXT NOT NULL DEFAULT '', "
    "updated_at TEXT NOT NULL DEFAULT '', "
    "applications_count INTEGER NOT NULL DEFAULT 0, "
    "is_my_offer INTEGER, "
    "details_json TEXT, "
    "cached_at TEXT NOT NULL)");

// The same server_id may stand in several rows as long as type or category differs: client 12 can
// be listed under two categories. SQLite counts NULLs as different in a UNIQUE constraint, so rows
// without a category do not collide with each other.
const QString kClientsWithCases = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS clients_with_cases ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT NOT NULL, "
    "name TEXT NOT NULL, "
    "type TEXT NOT NULL, "
    "national_id TEXT, "
    "national_id_alt TEXT, "
    "cases_json TEXT, "
    "category TEXT, "
    "cached_at TEXT NOT NULL, "
    "UNIQUE(server_id, type, category))");

// --- Detail tables.

const QString kClientDetails = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS client_details ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "client_id TEXT UNIQUE NOT NULL, "
    "user_id TEXT NOT NULL, "
    "details_json TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

// Keyed by case_id, with no server_id of its own: a case has at most one row here, with its
// details in one JSON text. client_details is built the same way around client_id.
const QString kCaseDetails = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS case_details ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "case_id TEXT UNIQUE NOT NULL, "
    "user_id TEXT NOT NULL, "
    "details_json TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

// client_id is no foreign key, here as in client_payments and client_poas: SQLite does not remove
// these rows with their client, nor change them when the client's temporary id is replaced. Code
// that does either has to go through these tables too.
const QString kClientDocuments = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS client_documents ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "client_id TEXT NOT NULL, "
    "user_id TEXT NOT NULL, "
    "file_name TEXT NOT NULL, "
    "file_url TEXT NOT NULL, "
    "file_type TEXT NOT NULL, "
    "notes TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

// amount is TEXT, so SQLite keeps it exactly as given, without rounding it through a float.
// Sorting or comparing by it in SQL goes by characters, where '1000' comes before '200'.
const QString kClientPayments = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS client_payments ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "client_id TEXT NOT NULL, "
    "user_id TEXT NOT NULL, "
    "amount TEXT NOT NULL, "
    "payment_date TEXT NOT NULL, "
    "payment_type TEXT NOT NULL, "
    "notes TEXT, "
    "receipt_url TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

const QString kClientPoas = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS client_poas ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id TEXT UNIQUE NOT NULL, "
    "client_id TEXT NOT NULL, "
    "user_id TEXT NOT NULL, "
    "poa_number TEXT NOT NULL, "
    "poa_type TEXT NOT NULL, "
    "poa_date TEXT NOT NULL, "
    "notary_office TEXT, "
    "file_reference_letter TEXT, "
    "notes TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

const QString kNotifications = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS notifications ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "user_id TEXT NOT NULL, "
    "title TEXT NOT NULL, "
    "body TEXT NOT NULL, "
    "data_json TEXT NOT NULL, "
    "is_read INTEGER NOT NULL DEFAULT 0, "
    "is_sent INTEGER NOT NULL DEFAULT 1, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

// --- AI chat.

const QString kAiChatMessages = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS ai_chat_messages ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "user_id INTEGER NOT NULL, "
    "conversation_id INTEGER, "
    "role TEXT NOT NULL, "
    "content TEXT NOT NULL, "
    "timestamp TEXT NOT NULL, "
    "type TEXT, "
    "attachments_json TEXT)");

// Step 6 runs this too, so a column added here later needs a step that checks for it first: a file
// coming from version 5 would already have it by then. ai_chat_messages.conversation_id holds the
// id of this table, with no foreign key between them.
const QString kAiConversations = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS ai_chat_conversations ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "user_id INTEGER NOT NULL, "
    "title TEXT NOT NULL, "
    "mode TEXT NOT NULL DEFAULT 'office', "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL)");

// --- Kept for the file format only.

const QString kSessionAttendances = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS session_attendances ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "user_id TEXT NOT NULL, "
    "session_id INTEGER, "
    "type TEXT NOT NULL, "
    "details_json TEXT NOT NULL, "
    "cached_at TEXT NOT NULL)");

const QString kChatSessions = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS chat_sessions ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "user_id TEXT NOT NULL, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "type TEXT NOT NULL, "
    "name TEXT, "
    "members INTEGER, "
    "last_message TEXT, "
    "last_message_time TEXT, "
    "unread INTEGER NOT NULL DEFAULT 0, "
    "user_json TEXT, "
    "cached_at TEXT NOT NULL)");

const QString kChatMessages = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS chat_messages ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "user_id TEXT NOT NULL, "
    "server_id INTEGER UNIQUE NOT NULL, "
    "session_id INTEGER NOT NULL, "
    "sender_id INTEGER NOT NULL, "
    "sender_name TEXT NOT NULL, "
    "sender_avatar TEXT, "
    "content TEXT NOT NULL, "
    "message_type TEXT NOT NULL, "
    "timestamp TEXT NOT NULL, "
    "is_read INTEGER NOT NULL DEFAULT 0, "
    "metadata_json TEXT, "
    "status TEXT NOT NULL DEFAULT 'sent', "
    "cached_at TEXT NOT NULL)");

// --- Outbox.

const QString kPendingMutations = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS pending_mutations ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "local_uuid TEXT UNIQUE NOT NULL, "
    "entity_type TEXT NOT NULL, "
    "op TEXT NOT NULL DEFAULT 'create', "
    "endpoint TEXT NOT NULL, "
    "http_method TEXT NOT NULL DEFAULT 'POST', "
    "temp_server_id TEXT, "
    "payload_json TEXT NOT NULL, "
    "files_json TEXT, "
    "parent_refs_json TEXT, "
    "depends_on TEXT, "
    "status TEXT NOT NULL DEFAULT 'pending', "
    "attempts INTEGER NOT NULL DEFAULT 0, "
    "last_error TEXT, "
    "next_attempt_at TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL)");

// Within an entity type a temporary id has one server id; a second plain INSERT for the same pair
// fails. The unique index starts with entity_type, so lookups by temp_id alone rely on
// idx_idmap_temp.
const QString kIdMappings = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS id_mappings ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "entity_type TEXT NOT NULL, "
    "temp_id TEXT NOT NULL, "
    "server_id TEXT NOT NULL, "
    "created_at TEXT NOT NULL, "
    "UNIQUE(entity_type, temp_id))");

// index("idx_cases_client_id", "cases", "client_id") gives CREATE INDEX IF NOT EXISTS
// idx_cases_client_id ON cases(client_id). The columns go in as written, so they may be a list and
// carry DESC; nothing is escaped, so pass literals only. SQLite compares just the name: other
// columns under an old name change nothing in existing files.
QString index(const char* name, const char* table, const char* columns) {
  return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
      .arg(QLatin1String(name), QLatin1String(table), QLatin1String(columns));
}

// Runs the statements in the order given, so an index has to come after its table. An SqlError
// ends the list where it stands.
void execAll(const QSqlDatabase& db, std::initializer_list<QString> statements) {
  for (const QString& statement : statements) sql::exec(db, statement);
}

// The second index lies on ai_chat_messages, so that table must exist and have conversation_id by
// now, or CREATE INDEX fails. createUserTables makes the table just before the call, and step 6
// adds the column first. The index with updated_at DESC serves a user's conversations newest
// first.
void createAiConversationsTable(const QSqlDatabase& db) {
  execAll(db, {kAiConversations, index("idx_ai_conv_user", "ai_chat_conversations", "user_id, updated_at DESC"),
               index("idx_ai_chat_conv", "ai_chat_messages", "conversation_id, timestamp")});
}

// Shared by new files and step 3; with IF NOT EXISTS throughout, a repeated run changes nothing.
// AUTOINCREMENT does not give an id twice, even after a delete, so the id of an outbox entry that
// is gone cannot come to name a later one.
void createOutboxTables(const QSqlDatabase& db) {
  execAll(db, {kPendingMutations, index("idx_pm_status", "pending_mutations", "status"),
               index("idx_pm_entity", "pending_mutations", "entity_type"),
               index("idx_pm_created", "pending_mutations", "created_at"), kIdMappings,
               index("idx_idmap_temp", "id_mappings", "temp_id")});
}

// sync_status stands in none of the CREATE statements: new and upgraded files both get it here, as
// nullable TEXT. The tables must exist already, because a missing table ends in the same catch as
// a column that is already there.
void addSyncStatusColumns(const QSqlDatabase& db) {
  for (const char* table : {"clients", "corporate_clients", "cases", "sessions", "opponents", "administrative_works",
                            "court_officer_reports"}) {
    // The try stands inside the loop so that a table that has the column does not keep those after
    // it from getting theirs.
    try {
      sql::exec(db,
                QStringLiteral("ALTER TABLE ") + QLatin1String(table) + QStringLiteral(" ADD COLUMN sync_status TEXT"));
    } catch (const SqlError&) {
      // The column is already there.
    }
  }
}

// Arabic for "Earlier conversation", the title when the first message gives no text.
const QString kUntitledConversation = QStringLiteral("محادثة سابقة");
constexpr int kTitleLimit = 60;

// Trims first, so spaces at the ends use up none of the limit, and blank text gives the fallback
// title. The limit counts UTF-16 units without the ellipsis: a text of 60 stays whole, while one
// of 75 becomes its first 60 and "…", 61 in all.
QString conversationTitle(const QString& firstMessage) {
  QString title = firstMessage.trimmed();
  if (title.isEmpty()) return kUntitledConversation;
  if (title.size() > kTitleLimit) title = title.left(kTitleLimit) + QStringLiteral("…");
  return title;
}

// Messages stored before conversations existed: one conversation per user, titled after the
// user's first own message.
void adoptOrphanAiMessages(const QSqlDatabase& db) {
  // The users are collected first and the query closed with its block, as the UPDATE further down
  // changes the very rows this SELECT looks for. With no orphans the list is empty and nothing is
  // written, so running it again adds no conversations.
  QVariantList userIds;
  {
    QSqlQuery query =
        sql::run(db, QStringLiteral("SELECT DISTINCT user_id FROM ai_chat_messages WHERE conversation_id IS NULL"));
    while (query.next())
      if (!query.value(0).isNull()) userIds << query.value(0);
  }

  for (const QVariant& userId : userIds) {
    QString content;
    // Stays unset when the orphans of this user hold no message of the role "user", only replies,
    // say; the conversation then gets the current time and the fallback title.
    std::optional<QString> timestamp;
    {
      QSqlQuery query = sql::run(db,
                                 QStringLiteral("SELECT content, timestamp FROM ai_chat_messages "
                                                "WHERE user_id = ? AND conversation_id IS NULL AND role = ? "
                                                "ORDER BY timestamp ASC LIMIT 1"),
                                 {userId, QStringLiteral("user")});
      if (query.next()) {
        if (!query.value(0).isNull()) content = query.value(0).toString();
        if (!query.value(1).isNull()) timestamp = query.value(1).toString();
      }
    }
    const QString now = iso::local(appClock().now());

    // created_at goes back to the user's first message while updated_at is now: messages from
    // March give a conversation created in March and updated today, which a list ordered by
    // updated_at shows near the top.
    QSqlQuery insert =
        sql::run(db,
                 QStringLiteral("INSERT INTO ai_chat_conversations (user_id, title, mode, created_at, "
                                "updated_at) VALUES (?, ?, ?, ?, ?)"),
                 {userId, conversationTitle(content), QStringLiteral("office"), timestamp.value_or(now), now});
    // The id has to be read before finish(), as Qt's SQLite driver gives it only while the query
    // is active. finish() then ends the INSERT before the UPDATE starts.
    const QVariant conversationId = insert.lastInsertId();
    insert.finish();

    // There is no role filter here, so the replies move along with the user's own messages. The IS
    // NULL test leaves messages that already have a conversation where they are.
    sql::exec(db,
              QStringLiteral("UPDATE ai_chat_messages SET conversation_id = ? "
                             "WHERE user_id = ? AND conversation_id IS NULL"),
              {conversationId, userId});
  }
}

QString userUpgradePrefix(int version) {
  return QStringLiteral("⚠️ Error during User DB v%1 upgrade: ").arg(version);
}

// Adds the column unless the table already has it.
void ensureColumn(const QSqlDatabase& db, const char* table, const char* column) {
  if (sql::hasColumn(db, QLatin1String(table), QLatin1String(column))) return;
  // Adds nullable TEXT only, so rows already stored read NULL. A column of another type or with a
  // default needs its own ALTER TABLE, as in step 4.
  sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(QLatin1String(table), QLatin1String(column)));
}

}  // namespace

void createUserTables(const QSqlDatabase& db) {
  execAll(db, {kCases, index("idx_cases_case_number", "cases", "case_number"),
               index("idx_cases_client_id", "cases", "client_id")});
  execAll(db, {kSessions, index("idx_sessions_case_number", "sessions", "case_number"),
               index("idx_sessions_case_id", "sessions", "case_id"),
               index("idx_sessions_client_id", "sessions", "client_id")});
  execAll(db, {kClients, kCorporateClients, kOpponents, kCourtDistricts, kAdministrativeWorks});
  execAll(db, {kCourtOfficerReports, index("idx_cor_case_number", "court_officer_reports", "case_number"),
               index("idx_cor_case_id", "court_officer_reports", "case_id")});
  execAll(db, {kEmployees, kJobs, kClientsWithCases, kClientDetails});
  execAll(db, {kAiChatMessages, index("idx_ai_chat_user", "ai_chat_messages", "user_id")});
  createAiConversationsTable(db);
  execAll(db, {kSessionAttendances, index("idx_sa_user", "session_attendances", "user_id"),
               index("idx_sa_session", "session_attendances", "session_id")});
  execAll(db, {kClientDocuments, kClientPayments, kClientPoas, kCaseDetails, kNotifications});
  execAll(db,
          {kChatSessions, index("idx_cs_user", "chat_sessions", "user_id"), kChatMessages,
           index("idx_cm_user", "chat_messages", "user_id"), index("idx_cm_session", "chat_messages", "session_id")});
  createOutboxTables(db);
  // Has to come after the lists that make its seven tables: a table missing at this point would be
  // passed over without an error and stay without sync_status.
  addSyncStatusColumns(db);
}

// Each test uses the version the file had at the start: from 11, steps 12, 13 and 14 run; from 14
// none does. A new step goes at the end under the next number.
void upgradeUser(const QSqlDatabase& db, int oldVersion) {
  if (oldVersion < 2)
    upgradeStep(QStringLiteral("⚠️ Error during User DB upgrade: "),
                QStringLiteral("✅ User DB updated to version 2 (renamed client_with_cases → clients_with_cases)"),
                [&] { sql::exec(db, QStringLiteral("ALTER TABLE client_with_cases RENAME TO clients_with_cases")); });

  if (oldVersion < 3)
    upgradeStep(userUpgradePrefix(3), QStringLiteral("✅ User DB updated to version 3 (offline outbox + sync_status)"),
                [&] {
                  // Makes the outbox in today's form, not in that of version 3. A later step that
                  // adds a column to it must therefore check first, as ensureColumn does.
                  createOutboxTables(db);
                  addSyncStatusColumns(db);
                });

  if (oldVersion < 4)
    upgradeStep(
        userUpgradePrefix(4), QStringLiteral("✅ User DB updated to version 4 (added user_type to employees)"), [&] {
          // SQLite wants a non-NULL default for a NOT NULL column added to an existing table.
          // Employees stored earlier read as 'AdminEmployee'; keep the default the same as in
          // kEmployees.
          sql::exec(db,
                    QStringLiteral("ALTER TABLE employees ADD COLUMN user_type TEXT NOT NULL DEFAULT 'AdminEmployee'"));
        });

  if (oldVersion < 5)
    upgradeStep(userUpgradePrefix(5),
                QStringLiteral("✅ User DB updated to version 5 (added file_reference_letter to client_poas)"), [&] {
                  sql::exec(db, QStringLiteral("ALTER TABLE client_poas ADD COLUMN file_reference_letter TEXT"));
                });

  if (oldVersion < 6)
    upgradeStep(userUpgradePrefix(6),
                QStringLiteral("✅ User DB updated to version 6 (ai chat conversations + adopted old messages)"), [&] {
                  // The order of the three calls matters: the index on conversation_id needs the
                  // new column, and the adoption needs both that column, NULL in the messages
                  // stored so far, and the conversations table it inserts into.
                  sql::exec(db, QStringLiteral("ALTER TABLE ai_chat_messages ADD COLUMN conversation_id INTEGER"));
                  createAiConversationsTable(db);
                  adoptOrphanAiMessages(db);
                });

  if (oldVersion < 7)
    upgradeStep(
        userUpgradePrefix(7), QStringLiteral("✅ User DB updated to version 7 (ai chat message attachments)"),
        [&] { sql::exec(db, QStringLiteral("ALTER TABLE ai_chat_messages ADD COLUMN attachments_json TEXT")); });

  if (oldVersion < 8)
    upgradeStep(
        userUpgradePrefix(8), QStringLiteral("✅ User DB updated to version 8 (administrative work done details)"),
        [&] { sql::exec(db, QStringLiteral("ALTER TABLE administrative_works ADD COLUMN done_details TEXT")); });

  // From here on the steps go through ensureColumn, so a step that finds its column already there
  // changes nothing.
  if (oldVersion < 9)
    upgradeStep(userUpgradePrefix(9), QStringLiteral("✅ User DB updated to version 9 (session_nature on sessions)"),
                [&] { ensureColumn(db, "sessions", "session_nature"); });

  if (oldVersion < 10)
    upgradeStep(userUpgradePrefix(10), QStringLiteral("✅ User DB updated to version 10 (case_specialty on sessions)"),
                [&] { ensureColumn(db, "sessions", "case_specialty"); });

  if (oldVersion < 11)
    upgradeStep(userUpgradePrefix(11), QStringLiteral("✅ User DB updated to version 11 (full opponent data)"),
                [&] { ensureColumn(db, "opponents", "data"); });

  if (oldVersion < 12)
    upgradeStep(userUpgradePrefix(12), QStringLiteral("✅ User DB updated to version 12 (case type on cases)"),
                [&] { ensureColumn(db, "cases", "lawyer"); });

  if (oldVersion < 13)
    upgradeStep(userUpgradePrefix(13), QStringLiteral("✅ User DB updated to version 13 (expert report status)"),
                [&] { ensureColumn(db, "sessions", "expert_report_status"); });

  // The newest step. Its column also stands in kAdministrativeWorks, as new files do not come
  // through here; a further change follows the same pattern under number 15.
  if (oldVersion < 14)
    upgradeStep(userUpgradePrefix(14), QStringLiteral("✅ User DB updated to version 14 (follow-up work kind)"),
                [&] { ensureColumn(db, "administrative_works", "follow_up_kind"); });
}

}  // namespace corvel::schema
