/*
 * Keeps one SQLite connection on the file shared with Kamailio, with the friend-list file attached
 * to it under the schema name friends. The constructor creates the tables, version rows and calls
 * view, attaches the second file, creates the friend table there and inserts the demo subscribers;
 * any step may throw, and the connection is closed before the exception leaves. Every public query
 * takes m_mutex for its whole run and uses a Statement, which prepares, binds, steps and finalises
 * one SQL statement.
 */
#include "OperatorDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include "DemoSubscribers.h"

namespace {

// Kamailio checks the versions of the tables it uses. The acc table carries
// three extra columns (seconds for time_mode 2, caller and callee user
// parts) and takes NULLs: a call refused before any dialog has no to-tag.
// The calls view pairs each call's INVITE row with its first BYE row.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS version (
  id INTEGER PRIMARY KEY NOT NULL,
  table_name VARCHAR(32) NOT NULL,
  table_version INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT version_table_name_idx UNIQUE (table_name));
INSERT OR IGNORE INTO version (table_name, table_version)
  VALUES ('version', 1), ('subscriber', 7), ('acc', 5);
CREATE TABLE IF NOT EXISTS subscriber (
  id INTEGER PRIMARY KEY NOT NULL,
  username VARCHAR(64) DEFAULT '' NOT NULL,
  domain VARCHAR(64) DEFAULT '' NOT NULL,
  password VARCHAR(64) DEFAULT '' NOT NULL,
  ha1 VARCHAR(128) DEFAULT '' NOT NULL,
  ha1b VARCHAR(128) DEFAULT '' NOT NULL,
  CONSTRAINT subscriber_account_idx UNIQUE (username, domain));
CREATE TABLE IF NOT EXISTS acc (
  id INTEGER PRIMARY KEY NOT NULL,
  method VARCHAR(16) DEFAULT '',
  from_tag VARCHAR(128) DEFAULT '',
  to_tag VARCHAR(128) DEFAULT '',
  callid VARCHAR(255) DEFAULT '',
  sip_code VARCHAR(3) DEFAULT '',
  sip_reason VARCHAR(128) DEFAULT '',
  time TIMESTAMP WITHOUT TIME ZONE,
  seconds REAL DEFAULT 0,
  caller VARCHAR(64) DEFAULT '',
  callee VARCHAR(64) DEFAULT '');
CREATE INDEX IF NOT EXISTS acc_callid_idx ON acc (callid);
CREATE VIEW IF NOT EXISTS calls AS
  SELECT i.id AS id, i.caller AS caller, i.callee AS callee, i.seconds AS start_seconds,
         i.sip_code LIKE '2%' AS answered, b.end_seconds AS end_seconds,
         b.end_seconds - i.seconds AS duration_seconds
  FROM acc i
  LEFT JOIN (SELECT callid, MIN(seconds) AS end_seconds FROM acc WHERE method = 'BYE'
             GROUP BY callid) b ON b.callid = i.callid
  WHERE i.method = 'INVITE';
)sql";

// Only the operator service writes friend lists; they live in a file of their
// own so that its writes never hold the lock Kamailio needs for call rows.
constexpr const char* kFriendSchema = R"sql(
PRAGMA friends.journal_mode = WAL;
CREATE TABLE IF NOT EXISTS friends.friend (
  seqno INTEGER PRIMARY KEY AUTOINCREMENT,
  subscriber VARCHAR(64) NOT NULL,
  name TEXT NOT NULL,
  nickname TEXT NOT NULL,
  pcphone TEXT NOT NULL,
  fax TEXT NOT NULL,
  speeddial TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS friends.friend_subscriber_idx ON friend (subscriber);
)sql";

// A prepared statement that finalises itself; binds are 1-based.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // The length -1 has SQLite read sql up to its terminating NUL; a prepare failure, such as an
    // unknown table, throws with SQLite's message.
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("operator database: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT has SQLite copy the text at bind time, so a temporary string passed in a
    // chained call may be destroyed before step runs.
    sqlite3_bind_text(m_statement, index, text.c_str(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, long long number) {
    sqlite3_bind_int64(m_statement, index, number);
    return *this;
  }
  // Returns true while rows remain and false once the statement is done; any other result, such as
  // SQLITE_BUSY after the busy timeout, throws.
  bool step() {
    int result = sqlite3_step(m_statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
      throw std::runtime_error(std::string("operator database: ") +
                               sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    }
    return result == SQLITE_ROW;
  }
  std::string text(int column) const {
    auto* value = sqlite3_column_text(m_statement, column);
    // A NULL column comes back as an empty string.
    return value ? reinterpret_cast<const char*>(value) : "";
  }
  long long number(int column) const { return sqlite3_column_int64(m_statement, column); }
  double real(int column) const { return sqlite3_column_double(m_statement, column); }
  bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

 private:
  sqlite3_stmt* m_statement = nullptr;
};

// The column order must match the SELECT in friendsOf: five text fields, then seqno.
StoredFriend readFriend(const Statement& row) {
  return {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.number(5)};
}

}  // namespace

OperatorDatabase::OperatorDatabase(const std::string& sipPath, const std::string& friendsPath) {
  // sqlite3_open may allocate a handle even when it fails, so that handle is closed before
  // throwing; a null handle means allocation failed, and closing a null pointer does nothing.
  if (sqlite3_open(sipPath.c_str(), &m_db) != SQLITE_OK) {
    std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    throw std::runtime_error("operator database: cannot open " + sipPath + ": " + message);
  }
  // Kamailio writes call rows into the same file at any moment.
  sqlite3_busy_timeout(m_db, 2000);
  // A constructor that throws gets no destructor call, so the catch closes the handle itself.
  try {
    execute(kSchema);
    // The ATTACH must come before kFriendSchema, whose statements name the friends schema.
    Statement(m_db, "ATTACH DATABASE ?1 AS friends").bind(1, friendsPath).step();
    execute(kFriendSchema);
    // OR IGNORE rests on the UNIQUE username and domain pair; domain keeps its default, so a
    // restart neither duplicates a demo account nor changes a password already stored.
    for (const auto& demo : kDemoSubscribers) {
      Statement(m_db, "INSERT OR IGNORE INTO subscriber (username, password) VALUES (?1, ?2)")
          .bind(1, demo.userName)
          .bind(2, demo.password)
          .step();
    }
  } catch (...) {
    sqlite3_close(m_db);
    throw;
  }
}

OperatorDatabase::~OperatorDatabase() { sqlite3_close(m_db); }

// sqlite3_exec runs each statement of the string in turn, as the schema scripts need; its message
// buffer is freed with sqlite3_free before throwing.
void OperatorDatabase::execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("operator database: " + message);
  }
}

bool OperatorDatabase::subscriberExists(const std::string& userName) {
  std::lock_guard lock(m_mutex);
  return Statement(m_db, "SELECT 1 FROM subscriber WHERE username = ?1").bind(1, userName).step();
}

bool OperatorDatabase::passwordMatches(const std::string& userName, const std::string& password) {
  std::lock_guard lock(m_mutex);
  // Matches only when both values equal the stored username and password columns exactly.
  return Statement(m_db, "SELECT 1 FROM subscriber WHERE username = ?1 AND password = ?2")
      .bind(1, userName)
      .bind(2, password)
      .step();
}

std::vector<CallRecord> OperatorDatabase::callsPlacedBy(const std::string& caller, int limit) {
  std::lock_guard lock(m_mutex);
  // Equal start times are ordered by id, newest row first. A negative limit, such as the -1
  // ProvisioningService passes, makes SQLite return every row.
  Statement rows(m_db,
                 "SELECT caller, callee, start_seconds, answered, end_seconds FROM calls"
                 " WHERE caller = ?1 ORDER BY start_seconds DESC, id DESC LIMIT ?2");
  rows.bind(1, caller).bind(2, static_cast<long long>(limit));
  std::vector<CallRecord> calls;
  while (rows.step()) {
    // answered comes from the view's LIKE '2%' test: a sip_code of "200" gives 1, "486" gives 0.
    CallRecord call{rows.text(0), rows.text(1), rows.real(2), rows.number(3) != 0, std::nullopt};
    // A call without a BYE row gets a NULL end_seconds from the LEFT JOIN and keeps endSeconds
    // empty.
    if (!rows.isNull(4)) call.endSeconds = rows.real(4);
    calls.push_back(call);
  }
  return calls;
}

std::vector<StoredFriend> OperatorDatabase::friendsOf(const std::string& subscriber) {
  std::lock_guard lock(m_mutex);
  // friend is unqualified: SQLite looks in main first, finds no such table there, and uses
  // friends.friend.
  Statement rows(m_db,
                 "SELECT name, nickname, pcphone, fax, speeddial, seqno FROM friend"
                 " WHERE subscriber = ?1 ORDER BY seqno");
  rows.bind(1, subscriber);
  std::vector<StoredFriend> friends;
  while (rows.step()) friends.push_back(readFriend(rows));
  return friends;
}

long long OperatorDatabase::addFriend(const std::string& subscriber, const StoredFriend& record) {
  std::lock_guard lock(m_mutex);
  Statement(m_db,
            "INSERT INTO friend (subscriber, name, nickname, pcphone, fax, speeddial)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, subscriber)
      .bind(2, record.name)
      .bind(3, record.nickname)
      .bind(4, record.pcphone)
      .bind(5, record.fax)
      .bind(6, record.speeddial)
      .step();
  // seqno is the INTEGER PRIMARY KEY, so the last rowid is the new friend's seqno; reading it
  // under the same lock keeps another thread's insert from coming between. AUTOINCREMENT keeps the
  // seqno of a deleted friend from being handed out again.
  return sqlite3_last_insert_rowid(m_db);
}

bool OperatorDatabase::updateFriend(const std::string& subscriber, const StoredFriend& record) {
  std::lock_guard lock(m_mutex);
  // The subscriber condition limits the change to that subscriber's rows, even when the seqno
  // names another subscriber's friend.
  Statement(m_db,
            "UPDATE friend SET name = ?3, nickname = ?4, pcphone = ?5, fax = ?6, speeddial = ?7"
            " WHERE subscriber = ?1 AND seqno = ?2")
      .bind(1, subscriber)
      .bind(2, record.seqno)
      .bind(3, record.name)
      .bind(4, record.nickname)
      .bind(5, record.pcphone)
      .bind(6, record.fax)
      .bind(7, record.speeddial)
      .step();
  // sqlite3_changes counts the rows changed by the last statement on this connection, read while
  // the lock is still held.
  return sqlite3_changes(m_db) == 1;
}

bool OperatorDatabase::deleteFriend(const std::string& subscriber, long long seqno) {
  std::lock_guard lock(m_mutex);
  Statement(m_db, "DELETE FROM friend WHERE subscriber = ?1 AND seqno = ?2")
      .bind(1, subscriber)
      .bind(2, seqno)
      .step();
  return sqlite3_changes(m_db) == 1;
}
