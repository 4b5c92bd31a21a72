#pragma once
// The connection to the EPSG dataset file, a part of the dataset (epsg_dataset.h) and the one
// part that runs queries. It opens the file read-only, keeps statements prepared between
// lookups (a lookup binds its codes instead of writing them into the text, so the text repeats
// and SQLite parses it once), and records the text of the last SQLite failure.
//
// Threads: the connection, the kept statements and the last error are read and written under
// the store's own recursive mutex. A sequence of queries that must not interleave with another
// thread's (a row callback that runs further queries, a read transaction, a cache filled from
// several statements) holds the store with `hold()`; the mutex itself is the store's alone.
//
// Below the store, the statement loops the dataset's parts share: prepare (or take a kept
// statement), step while a row comes, finalise (or give it back), with a failure recorded in the
// store's last error.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Rux::geo2
{

// The name of a SQLite result code ("SQLITE_CANTOPEN"); "FILE_ERROR" for 1000,
// "UNKNOWN_ERROR" for codes without a name here.
std::string result_code_name(int result);

class epsg_store
{
public:
  using code_t = int64_t;

  // Result code recorded when an output file cannot be opened.
  static constexpr int file_error = 1000;

  explicit epsg_store(std::string path);
  ~epsg_store();
  epsg_store(const epsg_store&) = delete;
  epsg_store& operator=(const epsg_store&) = delete;

  const std::string& path() const { return path_; }

  // Opens the file read-only (true when it is open already); false, with the failure recorded,
  // when it cannot be opened or no path was given.
  bool open();
  // Finalises the kept statements and closes the connection.
  void close();
  bool is_open() const;
  sqlite3* connection() const;
  // Takes a connection opened elsewhere (a dataset made in memory); the store closes it.
  void adopt(sqlite3* connection);

  // Queries. Callers pass fixed identifiers and conditions, never typed text. A lookup by
  // `key_column` binds the code to the text's one parameter, so the text repeats for every code
  // and its statement is kept. select_code and select_text answer only a single row, else 0 or
  // empty; select_codes is empty when a read fails.
  code_t select_code(const std::string& key_column, code_t code, const std::string& column, const std::string& table,
                     const std::string& condition);
  std::string select_text(const std::string& key_column, code_t code, const std::string& column,
                          const std::string& table, const std::string& condition);
  std::vector<code_t> select_codes(const std::string& key_column, code_t code, const std::string& column,
                                   const std::string& table, const std::string& condition);
  std::string crs_kind(code_t code);
  code_t compound_crs_code(code_t horizontal, code_t vertical);

  // Holds the store for a sequence of queries; recursive, so a holder may run further queries.
  std::unique_lock<std::recursive_mutex> hold() const { return std::unique_lock(mutex_); }

  // sqlite3_prepare_v2 and sqlite3_exec on the connection, under the store's mutex; the result
  // code is returned and nothing is recorded.
  int prepare(std::string_view sql, sqlite3_stmt** statement) const;
  int execute(const char* sql) const;

  // Records a failure; frees `message` with sqlite3_free.
  void set_last_error(int result, char* message, const std::string& context);
  // Puts back a failure text read before (the dataset keeps it across its own clean-up).
  void restore_last_error(std::string text);
  std::string last_error() const;

  // The kept statements: `take` hands out an idle statement of the text or prepares one (null,
  // with the failure recorded, when the text does not prepare); `give_back` resets it, clears its
  // bindings and keeps it for the next lookup of that text.
  sqlite3_stmt* take(std::string_view sql);
  void give_back(std::string sql, sqlite3_stmt* statement);

  // The text of a result column; empty for NULL.
  static std::string column_text(sqlite3_stmt* statement, int column);

  enum class query_status
  {
    done,
    not_prepared, // the text did not prepare (a table or column the file lacks)
    read_failed,  // a step ended on an error: the rows seen are not the answer
  };
  // Runs `sql` (with `text` bound to its first parameter when given) and calls `row` for each
  // result row, the store held throughout so that a row callback may run further queries. A
  // step that ends on an error (an I/O error, a damaged page) is a failed read, not the end of
  // the rows; the failure is recorded.
  template <typename Row> query_status run(std::string_view sql, const std::string* text, Row&& row);

private:
  void finalize_idle_statements();
  std::string key_query(const std::string& key_column, const std::string& column, const std::string& table,
                        const std::string& condition) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  std::string last_error_;
  // Several statements of one text are kept when queries nest; finalised before the connection
  // closes.
  std::multimap<std::string, sqlite3_stmt*, std::less<>> idle_statements_;
  mutable std::recursive_mutex mutex_;
};

template <typename Row>
epsg_store::query_status epsg_store::run(std::string_view sql, const std::string* text, Row&& row)
{
  std::lock_guard guard(mutex_);
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr);
  if (rc != SQLITE_OK)
  {
    set_last_error(rc, nullptr, std::string());
    sqlite3_finalize(st);
    return query_status::not_prepared;
  }
  if (text)
    sqlite3_bind_text(st, 1, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st)) == SQLITE_ROW)
    row(st);
  sqlite3_finalize(st);
  if (step != SQLITE_DONE)
  {
    set_last_error(step, nullptr, std::string());
    return query_status::read_failed;
  }
  return query_status::done;
}

// A statement of the store's pool, taken for its text and given back when it goes. In between
// the statement is used as a freshly prepared one would be.
class kept_statement
{
public:
  kept_statement(epsg_store& store, std::string_view sql) : store_(store), sql_(sql), statement_(store.take(sql)) {}
  ~kept_statement() { give_back(); }
  kept_statement(const kept_statement&) = delete;
  kept_statement& operator=(const kept_statement&) = delete;

  sqlite3_stmt* get() const { return statement_; }
  explicit operator bool() const { return statement_ != nullptr; }
  // Binds the codes to the parameters 1, 2, ... in order.
  void bind_codes(std::initializer_list<epsg_store::code_t> codes) const
  {
    int parameter = 1;
    for (const epsg_store::code_t code : codes)
      sqlite3_bind_int64(statement_, parameter++, code);
  }
  // Gives the statement back now; get() is null afterwards.
  void give_back()
  {
    if (statement_)
      store_.give_back(std::move(sql_), statement_);
    statement_ = nullptr;
  }

private:
  epsg_store& store_;
  std::string sql_;
  sqlite3_stmt* statement_ = nullptr;
};

// The record of a code through a kept statement of `sql` (one parameter, the code), stepped once
// and standing on the row; empty when there is no row.
class kept_record
{
public:
  kept_record(epsg_store& store, std::string_view sql, epsg_store::code_t code)
  {
    const auto guard = store.hold();
    auto st = std::make_unique<kept_statement>(store, sql);
    if (!*st)
      return;
    st->bind_codes({code});
    if (sqlite3_step(st->get()) == SQLITE_ROW)
      statement_ = std::move(st);
  }

  explicit operator bool() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_ ? statement_->get() : nullptr; }

private:
  std::unique_ptr<kept_statement> statement_;
};

inline constexpr std::string_view crs_record_sql =
    "SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;";
inline constexpr std::string_view datum_record_sql = "SELECT * FROM epsg_datum WHERE datum_code=?;";

// `query_rows` over a kept statement whose parameters take `codes` in order.
template <typename Row>
bool query_kept_rows(epsg_store& store, std::string_view sql, std::initializer_list<epsg_store::code_t> codes,
                     Row&& row)
{
  const auto guard = store.hold();
  const kept_statement st(store, sql);
  if (!st)
    return false;
  st.bind_codes(codes);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(st.get())) == SQLITE_ROW)
    row(st.get());
  if (step != SQLITE_DONE)
  {
    store.set_last_error(step, nullptr, std::string());
    return false;
  }
  return true;
}

// Runs `sql` (with `text` bound to its first parameter when given) and calls `row` for
// each result row; false, with the failure recorded, when the prepare fails or a step
// ends on an error (an I/O error, a damaged page): the rows seen then are not the answer,
// and the caller drops them. The store is held throughout, so a row callback may run
// further queries.
template <typename Row> bool query_rows(epsg_store& store, const std::string& sql, const std::string* text, Row&& row)
{
  return store.run(sql, text, std::forward<Row>(row)) == epsg_store::query_status::done;
}

} // namespace Rux::geo2
