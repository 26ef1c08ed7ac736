#include "bench/SqliteContacts.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace {

void Check(sqlite3* db, int result, const char* what) {
  // DONE and ROW are normal outcomes of a step, so they pass as well as OK; without a handle the
  // message reads "no database".
  if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
  }
}

void Execute(sqlite3* db, const std::string& sql) {
  Check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

sqlite3* OpenDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  const int result = sqlite3_open(path.c_str(), &db);
  // sqlite3_open can hand back a handle even when it fails, so that handle is closed before the
  // throw.
  if (result != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path);
  }
  return db;
}

void BindText(sqlite3_stmt* statement, int slot, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be gone before the step; the
  // explicit length keeps the whole string.
  sqlite3_bind_text(statement, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Slots 1 to 6 follow the column order in kInsert; birth is bound as a number, the others as text.
void BindContact(sqlite3_stmt* statement, const TContact& contact) {
  BindText(statement, 1, contact.name);
  BindText(statement, 2, contact.house);
  BindText(statement, 3, contact.work);
  BindText(statement, 4, contact.mobile);
  sqlite3_bind_double(statement, 5, contact.birth);
  BindText(statement, 6, contact.note);
}

constexpr const char* kInsert =
    "INSERT INTO contacts(name, house, work, mobile, birth, note) VALUES(?, ?, ?, ?, ?, ?)";

}  // namespace

namespace {

void RemoveDatabase(const std::string& path) {
  // Removes the database together with its rollback journal, WAL and shared-memory files, so a new
  // build cannot pick up what an earlier run left behind.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// The table with its name index and every contact, in one transaction of the open database. An
// import keeps the index up to date as it goes, as a book's import does; building it afterwards
// is quicker when only the finished database counts.
enum class TIndexAt { First, Last };

// bindNext binds the next row's values to the insert statement; false when there is none.
void InsertAll(sqlite3* db, const std::function<bool(sqlite3_stmt*)>& bindNext, TIndexAt indexAt) {
  // id INTEGER PRIMARY KEY is the row id, so rows in a new table get 1, 2, 3 and so on in
  // insertion order.
  Execute(db,
          "CREATE TABLE contacts(id INTEGER PRIMARY KEY, name TEXT, house TEXT, work TEXT, "
          "mobile TEXT, birth REAL, note TEXT)");
  const char* const index = "CREATE INDEX contacts_name ON contacts(name)";
  // First keeps the index current on every insert; Last builds it once after all rows are in,
  // still inside the transaction.
  if (indexAt == TIndexAt::First) Execute(db, index);
  Execute(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  Check(db, sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr), kInsert);
  while (bindNext(insert)) {
    const int result = sqlite3_step(insert);
    // The reset comes before the check, so the statement can run again; on a failed step it is
    // finalized here, because Check's throw skips the finalize below. The transaction is left open
    // and is discarded when BuildWith closes the connection.
    sqlite3_reset(insert);
    if (result != SQLITE_DONE) sqlite3_finalize(insert);
    Check(db, result, "insert");
  }
  sqlite3_finalize(insert);
  if (indexAt == TIndexAt::Last) Execute(db, index);
  Execute(db, "COMMIT");
}

// Opens a new database at path with the pragmas given, runs InsertAll and closes it.
void BuildWith(const std::string& path, const char* pragmas,
               const std::function<bool(sqlite3_stmt*)>& bindNext, TIndexAt indexAt) {
  // The old files go first, so CREATE TABLE always meets an empty database.
  RemoveDatabase(path);
  sqlite3* db = OpenDatabase(path);
  // On any failure the connection is closed and the error is rethrown, so the handle does not
  // outlive the build.
  try {
    Execute(db, pragmas);
    InsertAll(db, bindNext, indexAt);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

}  // namespace

void TSqliteContacts::Build(const std::string& path, const std::vector<TContact>& contacts) {
  std::size_t next = 0;
  // next counts the rows bound so far; once it reaches contacts.size() the callback returns false,
  // so an empty list gives the table and its index with no rows.
  const auto bindNext = [&](sqlite3_stmt* insert) {
    if (next == contacts.size()) return false;
    BindContact(insert, contacts[next++]);
    return true;
  };
  // With no journal and no flushes the build writes as fast as it can; only the finished file is
  // used.
  BuildWith(path, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", bindNext, TIndexAt::Last);
}

void TSqliteContacts::ImportInOneTransaction(const std::string& path,
                                             const std::function<bool(TTextRow& row)>& next) {
  TTextRow row;
  // One row object is reused for every call; next overwrites it, and all six fields are bound as
  // text, birthday included.
  const auto bindNext = [&](sqlite3_stmt* insert) {
    if (!next(row)) return false;
    for (std::size_t i = 0; i < row.size(); ++i) BindText(insert, static_cast<int>(i + 1), row[i]);
    return true;
  };
  // Only synchronous is set, so the default rollback journal stays; the index exists from the
  // start, as in a book's import.
  BuildWith(path, "PRAGMA synchronous=FULL", bindNext, TIndexAt::First);
}

TSqliteContacts::TSqliteContacts(const std::string& path, const std::string& journalMode)
    : db_(OpenDatabase(path)) {
  // The destructor does not run when a constructor throws, so Release frees whatever was prepared;
  // statements not yet prepared are still null, and finalizing null does nothing.
  try {
    Execute(db_, "PRAGMA journal_mode=" + journalMode);
    Execute(db_, "PRAGMA synchronous=FULL");
    insert_ = Prepare(kInsert);
    rename_ = Prepare("UPDATE contacts SET name = ? WHERE id = ?");
    remove_ = Prepare("DELETE FROM contacts WHERE id = ?");
    firstByName_ = Prepare("SELECT id FROM contacts ORDER BY name LIMIT 1");
  } catch (...) {
    Release();
    throw;
  }
}

TSqliteContacts::~TSqliteContacts() { Release(); }

void TSqliteContacts::Release() {
  // Statements are finalized before the connection is closed; sqlite3_close refuses to close while
  // statements remain unfinalized.
  for (sqlite3_stmt* statement : {insert_, rename_, remove_, firstByName_}) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

sqlite3_stmt* TSqliteContacts::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  Check(db_, sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), sql);
  return statement;
}

namespace {

// Runs a prepared statement to its end and makes it ready for the next run.
void Run(sqlite3* db, sqlite3_stmt* statement, const char* what) {
  // The reset comes before the check, so the statement is ready again even when the step failed
  // and Check throws.
  const int result = sqlite3_step(statement);
  sqlite3_reset(statement);
  Check(db, result, what);
}

}  // namespace

std::int64_t TSqliteContacts::Insert(const TContact& contact) {
  BindContact(insert_, contact);
  Run(db_, insert_, "insert");
  return sqlite3_last_insert_rowid(db_);
}

void TSqliteContacts::Rename(std::int64_t id, const std::string& name) {
  BindText(rename_, 1, name);
  sqlite3_bind_int64(rename_, 2, id);
  Run(db_, rename_, "update");
}

void TSqliteContacts::Remove(std::int64_t id) {
  sqlite3_bind_int64(remove_, 1, id);
  Run(db_, remove_, "delete");
}

std::int64_t TSqliteContacts::FirstByName() {
  // An empty table yields no row: the statement is reset so the next call starts fresh, and the
  // call throws.
  if (sqlite3_step(firstByName_) != SQLITE_ROW) {
    sqlite3_reset(firstByName_);
    throw std::runtime_error("no rows");
  }
  // The id is read before the reset, because a reset discards the current row; only the first row
  // of the ordered query is ever stepped.
  const std::int64_t id = sqlite3_column_int64(firstByName_, 0);
  sqlite3_reset(firstByName_);
  return id;
}
