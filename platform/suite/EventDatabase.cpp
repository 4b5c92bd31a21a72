/*
 * Stores a list of events in a one-table SQLite file and loads it back. Loading passes through a
 * series of gates, from file type through header numbers and table kind to each row, and collects
 * rows in a local vector that reaches the caller only after the last one. Saving replaces all rows
 * inside one transaction. Each call opens its own connection, and owning pointers close it and its
 * statements on every return path.
 */
#include "platform/suite/EventDatabase.h"

#include <sqlite3.h>

#include <memory>
#include "platform/win32/FileOpen.h"

namespace Rux::Suite
{
namespace
{
// sqlite3_close refuses to close while a statement is unfinalized, so a Stmt has to be declared
// after its Db and is then destroyed first.
struct DbClose
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalize
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

Stmt Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    // On an error SQLite leaves the statement pointer null, so there is nothing to finalize and
    // callers need only test for null.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return nullptr;
    return Stmt(s);
}

bool PragmaInt(sqlite3* db, const char* sql, std::int64_t& value)
{
    Stmt s = Prepare(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW)
        return false;
    value = sqlite3_column_int64(s.get(), 0);
    return true;
}

// A text column within its bound; a null reads as empty.
bool TextColumn(sqlite3_stmt* s, int col, std::string& out)
{
    const int type = sqlite3_column_type(s, col);
    if (type == SQLITE_NULL)
    {
        out.clear();
        return true;
    }
    if (type != SQLITE_TEXT)
        return false;
    // The type is tested first because this call may convert the value. The count is in UTF-8
    // bytes without the terminator: 255 passes, 256 is refused.
    const int bytes = sqlite3_column_bytes(s, col);
    if (bytes < 0 || static_cast<std::size_t>(bytes) > kMaxEventText)
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    out.assign(text ? text : "", static_cast<std::size_t>(bytes));
    return true;
}

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

bool ReadEventDatabase(const std::string& path, std::vector<sEventRecord>& events, std::string& error)
{
    events.clear();
    // The engine opens the name itself: what is not a regular file is refused first, without blocking.
    if (Rux::FileOpenError refusal; !Rux::CheckRegularFile(path, false, &refusal))
    {
        error = "The event database cannot be opened: " + refusal.Text(path) + ".";
        return false;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Ownership is taken before the result is checked, since a failed open usually still returns a
    // handle that must be closed.
    Db db(raw);
    if (rc != SQLITE_OK)
    {
        error = "The event database cannot be opened.";
        return false;
    }
    // Bounds on what a hostile file can make the reader do: no value over
    // 1 MiB, no schema functions run, and a query given up after a fixed
    // number of steps.
    sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, 1 << 20);
    Exec(db.get(), "PRAGMA trusted_schema=OFF");
    // The handler runs about every 1000 virtual machine instructions and interrupts on its 20001st
    // call, near 20 million. The count is not reset between statements, so they share one budget.
    int steps = 0;
    sqlite3_progress_handler(
        db.get(), 1000, [](void* count) { return ++*static_cast<int*>(count) > 20000 ? 1 : 0; }, &steps);
    std::int64_t application = 0, version = 0;
    // SQLite opens files lazily, so a file that is no database can pass the open and fail here. An
    // ordinary database that never set these numbers reads 0 for both and is refused too.
    if (!PragmaInt(db.get(), "PRAGMA application_id", application) || application != kEventDatabaseApplicationId ||
        !PragmaInt(db.get(), "PRAGMA user_version", version) || version != kEventDatabaseVersion)
    {
        error = "The file is not an event database.";
        return false;
    }
    // "events" must be the table itself, not a view that computes rows.
    Stmt kind = Prepare(db.get(), "SELECT type FROM sqlite_master WHERE name = 'events'");
    const bool table = kind && sqlite3_step(kind.get()) == SQLITE_ROW &&
                       sqlite3_column_type(kind.get(), 0) == SQLITE_TEXT &&
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(kind.get(), 0))) == "table";
    kind.reset();
    // Preparing also fails when one of the five columns is missing. The ordering is what lets the
    // loop detect a repeated id by comparing neighbours.
    Stmt s = table ? Prepare(db.get(), "SELECT id, time, code, description, line FROM events ORDER BY id") : nullptr;
    if (!s)
    {
        error = "The event database has no event table.";
        return false;
    }
    std::vector<sEventRecord> read;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW)
    {
        // Tested before the row is added, so exactly kMaxEvents rows are accepted and one more
        // refuses the file instead of shortening the list.
        if (read.size() >= kMaxEvents || sqlite3_column_type(s.get(), 0) != SQLITE_INTEGER)
        {
            error = "The event database holds too many or malformed events.";
            return false;
        }
        sEventRecord r;
        r.id = sqlite3_column_int64(s.get(), 0);
        // A damaged file can give one id twice; the ids of a sound one rise.
        if (!read.empty() && r.id <= read.back().id)
        {
            error = "The event database is damaged.";
            return false;
        }
        if (!TextColumn(s.get(), 1, r.time) || !TextColumn(s.get(), 2, r.code) ||
            !TextColumn(s.get(), 3, r.description) || !TextColumn(s.get(), 4, r.line))
        {
            error = "The event database holds a malformed text.";
            return false;
        }
        read.push_back(std::move(r));
    }
    // An interrupt from the step budget, a lock or a read error also ends the loop; only
    // SQLITE_DONE proves that all rows were seen.
    if (step != SQLITE_DONE)
    {
        error = "The event database cannot be read.";
        return false;
    }
    events = std::move(read);
    return true;
}

bool WriteEventDatabase(const std::string& path, const std::vector<sEventRecord>& events, std::string& error)
{
    if (Rux::FileOpenError refusal; !Rux::CheckRegularFile(path, true, &refusal))
    {
        error = "The event database cannot be written: " + refusal.Text(path) + ".";
        return false;
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
    {
        error = "The event database cannot be written.";
        return false;
    }
    const std::string header = "PRAGMA application_id=" + std::to_string(kEventDatabaseApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kEventDatabaseVersion) + ";";
    // Both header numbers are set after BEGIN so that a rollback undoes them with the rows.
    // IMMEDIATE takes the write lock at once, so a competing writer is met before anything
    // changes.
    if (!Exec(db.get(), "BEGIN IMMEDIATE") || !Exec(db.get(), header.c_str()) ||
        !Exec(db.get(), "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, time TEXT, code TEXT, "
                        "description TEXT, line TEXT)") ||
        !Exec(db.get(), "DELETE FROM events"))
    {
        Exec(db.get(), "ROLLBACK");
        error = "The event database cannot be written.";
        return false;
    }
    Stmt s = Prepare(db.get(), "INSERT INTO events (id, time, code, description, line) VALUES (?, ?, ?, ?, ?)");
    bool ok = s != nullptr;
    for (const sEventRecord& r : events)
    {
        if (!ok)
            break;
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but all five are replaced for each row.
        sqlite3_reset(s.get());
        sqlite3_bind_int64(s.get(), 1, r.id);
        const std::string* texts[] = {&r.time, &r.code, &r.description, &r.line};
        for (int i = 0; i < 4; ++i)
        {
            const std::string cut = texts[i]->substr(0, kMaxEventText);
            // Parameters count from 1 and the id is the first, so the texts take 2 to 5.
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as cut is gone before the step runs.
            sqlite3_bind_text(s.get(), i + 2, cut.c_str(), static_cast<int>(cut.size()), SQLITE_TRANSIENT);
        }
        // A repeated id violates the primary key, which ends the loop and rolls everything back.
        ok = sqlite3_step(s.get()) == SQLITE_DONE;
    }
    s.reset();
    // An empty list skips the loop and commits an empty table. A failed COMMIT can leave the
    // transaction open, hence the rollback.
    if (!ok || !Exec(db.get(), "COMMIT"))
    {
        Exec(db.get(), "ROLLBACK");
        error = "The event database cannot be written.";
        return false;
    }
    return true;
}
} // namespace Rux::Suite
