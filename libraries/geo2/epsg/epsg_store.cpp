/*
 * Looks codes up in an SQLite database and manages the connection and statements this takes. A
 * lookup by key column builds its text in key_query and hands it to query_kept_rows, which borrows
 * a statement through take and returns it through give_back. crs_kind and compound_crs_code write
 * their codes into the text and go through run, which prepares a new statement for each call.
 * Methods lock the mutex and then call others that lock it again, so it has to stay recursive.
 * Idle statements belong to the current connection and are finalised before it closes.
 */
#include "libraries/geo2/epsg/epsg_store.h"

#include <iterator>
#include "platform/win32/FileOpen.h"

namespace Rux::geo2
{

std::string result_code_name(int result)
{
  // The position in the table is the result code, so the order must not change: 14 gives
  // SQLITE_CANTOPEN. Codes past the last entry, 25, are matched one by one below.
  static const char* const names[] = {
      "SQLITE_OK",       "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT", "SQLITE_BUSY",
      "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR", "SQLITE_CORRUPT",
      "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_EMPTY", "SQLITE_SCHEMA",
      "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS", "SQLITE_AUTH",
      "SQLITE_FORMAT",   "SQLITE_RANGE",
  };
  if (result >= 0 && result < static_cast<int>(std::size(names)))
    return names[result];
  if (result == SQLITE_ROW)
    return "SQLITE_ROW";
  if (result == SQLITE_DONE)
    return "SQLITE_DONE";
  if (result == epsg_store::file_error)
    return "FILE_ERROR";
  return "UNKNOWN_ERROR";
}

namespace
{

// Idle statements beyond this many are finalised when given back: the texts are the library's
// own, a few dozen, but a text that embeds a value must not grow the pool without end.
constexpr std::size_t idle_statement_limit = 128;

} // namespace

epsg_store::epsg_store(std::string path) : path_(std::move(path))
{}

epsg_store::~epsg_store()
{
  // Idle statements go first: sqlite3_close_v2 keeps a connection alive for as long as one of its
  // statements is not finalised.
  finalize_idle_statements();
  if (db_)
    sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool epsg_store::open()
{
  std::lock_guard guard(mutex_);
  if (db_)
    return true;
  // SQLite takes an empty name as a request for a private temporary database, so it must not reach
  // sqlite3_open_v2.
  if (path_.empty())
    return false;
  // The engine opens the name itself: a FIFO or a folder there is refused first, without blocking.
  if (Rux::FileOpenError refusal; !Rux::CheckRegularFile(path_, true, &refusal) && refusal.RefusedKind())
  {
    // Only a refused kind of file ends here. When the check fails for another reason, the open
    // below is still tried and its own result code is recorded.
    set_last_error(SQLITE_CANTOPEN, nullptr, refusal.Text(path_));
    return false;
  }
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK)
  {
    set_last_error(rc, nullptr, std::string());
    // SQLite usually hands out a handle even when the open fails, and it has to be closed. Setting
    // db_ back to null lets is_open answer false and a later open try again.
    if (db_)
      sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  // The dataset does not change while it is open (it is only ever replaced whole, by a rename):
  // the shared lock is taken at the first read and kept, instead of taken and dropped, with the
  // file's header read again, around every statement.
  sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
  return true;
}

void epsg_store::close()
{
  std::lock_guard guard(mutex_);
  finalize_idle_statements();
  if (db_)
    sqlite3_close_v2(db_);
  // With db_ null the store can be opened again, and a second close does nothing.
  db_ = nullptr;
}

bool epsg_store::is_open() const
{
  std::lock_guard guard(mutex_);
  return db_ != nullptr;
}

// The lock covers only the reading of the pointer. A caller that works on the connection while
// other threads use the store keeps it with hold().
sqlite3* epsg_store::connection() const
{
  std::lock_guard guard(mutex_);
  return db_;
}

void epsg_store::adopt(sqlite3* connection)
{
  std::lock_guard guard(mutex_);
  // The old connection and its idle statements go before the new one is stored, so the pool never
  // mixes two connections. The argument must not be the connection already held, as it would be
  // closed here.
  close();
  db_ = connection;
}

int epsg_store::prepare(std::string_view sql, sqlite3_stmt** statement) const
{
  std::lock_guard guard(mutex_);
  // The length is passed because a string_view need not end in a zero. The statement stays outside
  // the pool, and the caller finalises it.
  return sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), statement, nullptr);
}

int epsg_store::execute(const char* sql) const
{
  std::lock_guard guard(mutex_);
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void epsg_store::set_last_error(int result, char* message, const std::string& context)
{
  // The parts are joined by " : ", and absent ones are left out: result 14 with no message and the
  // context "x" gives "SQLITE_CANTOPEN : x".
  std::string text = result_code_name(result);
  if (message)
  {
    text += " : ";
    text += message;
    sqlite3_free(message);
  }
  if (!context.empty())
    text += " : " + context;
  std::lock_guard guard(mutex_);
  last_error_ = std::move(text);
}

void epsg_store::restore_last_error(std::string text)
{
  std::lock_guard guard(mutex_);
  last_error_ = std::move(text);
}

std::string epsg_store::last_error() const
{
  // The text is returned as a copy, so a failure recorded later by another thread does not change
  // it.
  std::lock_guard guard(mutex_);
  return last_error_;
}

sqlite3_stmt* epsg_store::take(std::string_view sql)
{
  std::lock_guard guard(mutex_);
  if (const auto idle = idle_statements_.find(sql); idle != idle_statements_.end())
  {
    sqlite3_stmt* statement = idle->second;
    // A statement in use leaves the pool, so a nested query with the same text gets another one
    // and does not disturb the rows of the outer query.
    idle_statements_.erase(idle);
    return statement;
  }
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK)
  {
    set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

void epsg_store::give_back(std::string sql, sqlite3_stmt* statement)
{
  std::lock_guard guard(mutex_);
  // The reset ends the read that an unfinished statement keeps open. It leaves bound values in
  // place, so they are cleared separately.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // A statement of a connection closed meanwhile was finalised with it; none is handed out then.
  if (db_ && sqlite3_db_handle(statement) == db_ && idle_statements_.size() < idle_statement_limit)
    idle_statements_.emplace(std::move(sql), statement);
  else
    sqlite3_finalize(statement);
}

std::string epsg_store::column_text(sqlite3_stmt* statement, int column)
{
  // The text is asked for before its length, so that the byte count is that of the UTF-8 form. The
  // copy is needed because SQLite's pointer ends with the next step or reset.
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text)
    return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

void epsg_store::finalize_idle_statements()
{
  std::lock_guard guard(mutex_);
  for (auto& [sql, statement] : idle_statements_)
    sqlite3_finalize(statement);
  idle_statements_.clear();
}

std::string epsg_store::key_query(const std::string& key_column, const std::string& column, const std::string& table,
                                  const std::string& condition) const
{
  // The key "coord_ref_sys_code" with the condition "deprecated=0" ends the text in "WHERE
  // coord_ref_sys_code=? AND deprecated=0;". Equal arguments must give equal text, since the text
  // is the key of the statement pool.
  std::string sql = "SELECT " + column + " FROM " + table + " WHERE " + key_column + "=?";
  if (!condition.empty())
    sql += " AND " + condition;
  return sql + ";";
}

epsg_store::code_t epsg_store::select_code(const std::string& key_column, code_t code, const std::string& column,
                                           const std::string& table, const std::string& condition)
{
  if (code == 0)
    return 0;
  code_t value = 0;
  int count = 0;
  query_kept_rows(*this, key_query(key_column, column, table, condition), {code}, [&](sqlite3_stmt* st) {
    value = sqlite3_column_int(st, 0);
    ++count;
  });
  // Two matching rows give 0, the same as none: an ambiguous answer is not guessed at.
  return count == 1 ? value : 0;
}

std::string epsg_store::select_text(const std::string& key_column, code_t code, const std::string& column,
                                    const std::string& table, const std::string& condition)
{
  if (code == 0)
    return {};
  std::string value;
  int count = 0;
  query_kept_rows(*this, key_query(key_column, column, table, condition), {code}, [&](sqlite3_stmt* st) {
    value = column_text(st, 0);
    ++count;
  });
  return count == 1 ? value : std::string();
}

std::vector<epsg_store::code_t> epsg_store::select_codes(const std::string& key_column, code_t code,
                                                         const std::string& column, const std::string& table,
                                                         const std::string& condition)
{
  std::vector<code_t> codes;
  // Rows come without a fixed order, and repeated values are kept.
  if (!query_kept_rows(*this, key_query(key_column, column, table, condition), {code},
                       [&](sqlite3_stmt* st) { codes.push_back(sqlite3_column_int(st, 0)); }))
    return {}; // the rows before a read error are not the list
  return codes;
}

std::string epsg_store::crs_kind(code_t code)
{
  std::string kind;
  if (run("SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=" +
              std::to_string(code) + ";",
          nullptr, [&](sqlite3_stmt* st) { kind = column_text(st, 0); }) != query_status::done)
    return {};
  return kind;
}

epsg_store::code_t epsg_store::compound_crs_code(code_t horizontal, code_t vertical)
{
  code_t code = 0;
  if (run("SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='compound' "
          "AND cmpd_horizcrs_code=" +
              std::to_string(horizontal) + " AND cmpd_vertcrs_code=" + std::to_string(vertical) + ";",
          nullptr, [&](sqlite3_stmt* st) { code = sqlite3_column_int(st, 0); }) != query_status::done)
    return 0;
  return code;
}

} // namespace Rux::geo2
