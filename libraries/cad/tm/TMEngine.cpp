/*
 * Holds one survey project as an SQLite database in memory and answers the engine's calls with TM_
 * status codes. A file is read whole, handed to SQLite as an image and checked before it replaces
 * the open project; edits then run through cached statements, and saving writes the image back in
 * one piece under a lock file. Marks, the current layer, polysegs and attribute definitions live
 * in the context, outside the database, so they are not part of a saved image unless a call stores
 * them. DTMs, drawing and undo are forwarded to their own parts.
 */
#include "libraries/cad/tm/TMEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

namespace Rux::tm
{
namespace
{

// The tables of a project. CheckSchema compares a stored project's tables with
// these texts, so a change here is a new schema version.
constexpr const char* kTables[][2] = {
    {"settings", "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID"},
    {"layers", "CREATE TABLE layers(idx INTEGER PRIMARY KEY, name TEXT NOT NULL, d1 REAL NOT NULL, d2 REAL NOT NULL, "
               "colour INTEGER NOT NULL, colour2 INTEGER NOT NULL, v5 INTEGER NOT NULL, linked INTEGER NOT NULL, "
               "displayed INTEGER NOT NULL, locked INTEGER NOT NULL, v9 INTEGER NOT NULL, v10 INTEGER NOT NULL, "
               "v11 INTEGER NOT NULL)"},
    // One row per record; the columns a type does not use stay NULL. POINT:
    // point, x, y, z. SET: data = int32 member numbers, station. PLINE: data
    // = x, y doubles, x = first, station = start chainage, z = elevation.
    // TEXT: data = text settings, text. BLOCK: data = flags and placement, text = block name.
    {"records", "CREATE TABLE records(rec INTEGER PRIMARY KEY, type INTEGER NOT NULL, layer INTEGER NOT NULL, "
                "colour INTEGER NOT NULL, v5 INTEGER NOT NULL, link INTEGER NOT NULL, v7 INTEGER NOT NULL, "
                "v8 INTEGER NOT NULL, status INTEGER NOT NULL, view INTEGER NOT NULL, name TEXT NOT NULL, "
                "point INTEGER UNIQUE, x REAL, y REAL, z REAL, station REAL NOT NULL DEFAULT 0, data BLOB, text TEXT)"},
    {"attributes", "CREATE TABLE attributes(rec INTEGER NOT NULL, def TEXT NOT NULL, name TEXT NOT NULL, value, "
                   "PRIMARY KEY(rec, def, name)) WITHOUT ROWID"},
    {"images", "CREATE TABLE images(idx INTEGER PRIMARY KEY, name TEXT NOT NULL, a REAL NOT NULL, b REAL NOT NULL, "
               "c REAL NOT NULL, d REAL NOT NULL, view INTEGER NOT NULL)"},
};

// Stored layouts of the typed record data.
struct StoredText
{
    int32_t ints[4];
    double reals[7];
};
// Four 4-byte integers and seven 8-byte doubles make 16 + 56 = 72 bytes with no padding. The
// struct is copied byte for byte into the data column, and TM_GetTextRec refuses a blob of another
// size, so a changed layout makes the stored texts unreadable.
static_assert(sizeof(StoredText) == 72 && offsetof(StoredText, reals) == 16);
struct StoredBlock
{
    int32_t kind;
    int32_t scaled;
    double values[6];
};
// Two integers and six doubles: 8 + 48 = 56 bytes, again stored as raw bytes, so the order and
// size of the fields are part of the file format.
static_assert(sizeof(StoredBlock) == 56 && offsetof(StoredBlock, values) == 8);

// Lock files held by the contexts of this process, with the process that
// took them (a child made by fork does not hold its parent's locks).
std::map<std::string, pid_t> g_locks;
// Guards g_locks, which all the contexts of the process share; the other state belongs to one
// context and has no lock of its own.
std::mutex g_locksMutex;

// Resets a cached statement when the caller is done with it.
class Query
{
public:
    // Borrows a statement from Prepare's cache. A null one is accepted: Row then gives no row and
    // Run gives TM_ERR_STORE, so callers can go on without testing what Prepare returned.
    explicit Query(sqlite3_stmt* s) : m_s(s) {}
    ~Query()
    {
        if (m_s)
        {
            // The statement goes back to the cache for the next caller. Without the reset that
            // caller would continue this one's row walk, and without clearing, a parameter it
            // forgot to bind would keep the old value. Two live Query objects on the same SQL
            // share one statement, so nested loops need different texts.
            sqlite3_reset(m_s);
            sqlite3_clear_bindings(m_s);
        }
    }
    explicit operator bool() const { return m_s != nullptr; }
    Query& Bind(int i, int v)
    {
        sqlite3_bind_int(m_s, i, v);
        return *this;
    }
    Query& Bind(int i, double v)
    {
        sqlite3_bind_double(m_s, i, v);
        return *this;
    }
    Query& Bind(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy at once, so a temporary string may be
        // passed and can be gone by the time the statement is stepped.
        sqlite3_bind_text(m_s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& BindBlob(int i, const void* p, size_t n)
    {
        // The data pointer of an empty vector may be null, and SQLite binds a null pointer as
        // NULL. With n = 0 a non-null pointer is passed instead, which stores a blob of length
        // zero.
        sqlite3_bind_blob(m_s, i, n ? p : "", static_cast<int>(n), SQLITE_TRANSIENT);
        return *this;
    }
    Query& BindNull(int i)
    {
        sqlite3_bind_null(m_s, i);
        return *this;
    }
    // Steps once. False means either that the rows are used up or that the step failed; a caller
    // that must tell these apart has to look at the SQLite result itself, as TM_ContentDigest
    // does.
    bool Row() { return m_s && sqlite3_step(m_s) == SQLITE_ROW; }
    // Runs a statement that returns no rows.
    int Run()
    {
        if (!m_s)
            return TM_ERR_STORE;
        // One step is enough for a statement that writes. A row coming back also counts as
        // success, but any further rows are left unread.
        const int rc = sqlite3_step(m_s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? TM_OK : TM_ERR_STORE;
    }
    // Columns count from 0, whereas the Bind calls count parameters from 1. A NULL column reads as
    // 0 here, so callers for whom the difference matters ask IsNull, and values that may not fit
    // 32 bits are read with Int64.
    int Int(int c) const { return sqlite3_column_int(m_s, c); }
    int64_t Int64(int c) const { return sqlite3_column_int64(m_s, c); }
    double Real(int c) const { return sqlite3_column_double(m_s, c); }
    bool IsNull(int c) const { return sqlite3_column_type(m_s, c) == SQLITE_NULL; }
    std::string Text(int c) const
    {
        // The text is fetched before its length, because the fetch may convert the value and the
        // byte count must be that of the converted form. Using the count keeps embedded NUL bytes,
        // which the link settings need: they are a raw struct kept in a text column.
        const auto* p = sqlite3_column_text(m_s, c);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(m_s, c)))
                 : std::string();
    }
    std::string Blob(int c) const
    {
        // SQLite gives a null pointer for a NULL column and for an empty blob, and both come back
        // as an empty string.
        const void* p = sqlite3_column_blob(m_s, c);
        const int n = sqlite3_column_bytes(m_s, c);
        return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

private:
    // Not owned: CloseDatabase and TM_CompressProject finalize the cached statements, so a Query
    // must not outlive either call.
    sqlite3_stmt* m_s;
};

// Copies text into a caller's buffer of size bytes, cut to fit and terminated.
void CopyOut(const std::string& text, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    // One byte is kept for the terminator: with size 5, the text abcdef leaves as abcd and a NUL.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A caller's text of at most length bytes (stops at a NUL).
std::string TextIn(const char* text, int length)
{
    // Null text or a length of zero or less gives an empty string, which the callers that need a
    // name or a text treat as a bad argument.
    if (!text || length <= 0)
        return {};
    // The search stops at length bytes, so a full fixed-size field without a terminator is read no
    // further than its end. A 17-byte slot holding 12 and a NUL gives the two characters 12.
    const void* end = std::memchr(text, '\0', static_cast<size_t>(length));
    return std::string(text, end ? static_cast<const char*>(end) - text : length);
}

// Swaps the extension for .plk, or adds it when there is none. A dot before the last slash belongs
// to a folder: dir/job.x gives dir/job.plk, while a.b/job gives a.b/job.plk.
std::string LockPathOf(const std::string& project)
{
    const size_t slash = project.find_last_of("/\\");
    const size_t dot = project.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return project + ".plk";
    return project.substr(0, dot) + ".plk";
}

// Uses the effective user, and falls back to its number when the system has no entry for it, so
// the first word of a lock file is filled in either way.
std::string UserName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return pw->pw_name;
    return std::to_string(::geteuid());
}

// A file that cannot be read gives an empty line, which AcquireLock then counts as a lock of
// another user.
std::string FirstLine(const std::string& path)
{
    Rux::InFile in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    // Bounded: SQLite's own limit for a database held in memory.
    constexpr std::streamoff kMaxBytes = std::streamoff(1) << 31;
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    // The position at the end of the file is its size, and a failed call gives -1, hence the test
    // for a negative value. An empty file passes here and is refused by LoadFile, which needs at
    // least 100 bytes.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxBytes)
        return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(out.data(), size));
}

} // namespace

// Tests a lock without waiting and without keeping it. A missing or unreadable lock file counts as
// not held.
bool IsLockFileHeld(const std::string& lockPath)
{
    const int fd = Rux::OpenFile(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared request is refused while another open file holds the exclusive lock. The flock
    // belongs to the open file and not to the process, so a lock taken by this process also shows
    // up here; closing the descriptor gives back a lock that was granted.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool IsLockFileHeldHere(const std::string& lockPath)
{
    std::lock_guard<std::mutex> guard(g_locksMutex);
    const auto it = g_locks.find(lockPath);
    // The process number is compared because a forked child inherits a copy of the map with its
    // parent's entries; for those the child gets false.
    return it != g_locks.end() && it->second == ::getpid();
}

CTMEngine::CTMEngine() = default;

CTMEngine::~CTMEngine()
{
    // Closing here frees the statements and the database and gives up the lock file, so the
    // temporary engines used for reading a file or its header need no clean-up of their own.
    TM_CloseProject();
}

// Returns the cached statement for this SQL, or prepares and keeps it. The engine owns the result
// and callers must not finalize it. With no project open it returns null, which a Query turns into
// no rows or an error.
sqlite3_stmt* CTMEngine::Prepare(const char* sql) const
{
    if (!m_db)
        return nullptr;
    for (auto& [text, stmt] : m_statements)
        if (text == sql)
            return stmt;
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and used many times.
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    {
        // Finalizing null does nothing, so this is right whether or not the failed call left a
        // statement behind.
        sqlite3_finalize(stmt);
        return nullptr;
    }
    m_statements.emplace_back(sql, stmt);
    return stmt;
}

int CTMEngine::Exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? TM_OK : TM_ERR_STORE;
}

// Also used to back out of a half-finished open, so it has to work with no database and with no
// statements.
void CTMEngine::CloseDatabase()
{
    // Statements go before the connection: sqlite3_close refuses to close while any of them is
    // still alive.
    for (auto& entry : m_statements)
        sqlite3_finalize(entry.second);
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    // Marks are record numbers and the DTMs were linked from this project's points, so neither may
    // survive into the next project.
    m_marks.clear();
    m_dtms.Clear();
    m_undo.Forget();
}

int CTMEngine::OpenMemory()
{
    // A database held in one block of memory, so that saving hands that block
    // to the file as it is.
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    {
        // A failed open can still leave a connection behind, and it has to be closed as well.
        CloseDatabase();
        return TM_ERR_STORE;
    }
    // Defensive mode switches off the SQL features that could damage the database image itself,
    // such as writing to the schema table.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return TM_OK;
}

int CTMEngine::CreateSchema()
{
    // A null image of size zero starts an empty database held in a single growing block.
    // TM_WriteProject depends on that form to get the block from SQLite without a copy.
    if (sqlite3_deserialize(m_db, "main", nullptr, 0, 0,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
        return TM_ERR_STORE;
    std::string sql = "PRAGMA application_id=" + std::to_string(TM_APPLICATION_ID) +
                      ";PRAGMA user_version=" + std::to_string(TM_SCHEMA_VERSION) + ";";
    for (const auto& table : kTables)
        sql += std::string(table[1]) + ";";
    // A new project starts with layer 0, named 0, with both colours 7 and displayed on.
    // TM_DeleteLayer refuses layer 0, so a project keeps at least one layer.
    sql += "INSERT INTO layers VALUES(0,'0',0,0,7,7,0,0,1,0,0,0,0);";
    return Exec(sql.c_str());
}

// Goes from identity to content. A wrong application number, version or table text is a foreign
// file, a failed integrity or numbering test is a damaged store, and too high a record number is a
// limit error. Each query has its own block so that its statement is reset before the next one
// runs.
int CTMEngine::CheckSchema()
{
    {
        Query q(Prepare("PRAGMA application_id"));
        if (!q.Row() || q.Int(0) != TM_APPLICATION_ID)
            return TM_ERR_FOREIGN;
    }
    {
        Query q(Prepare("PRAGMA user_version"));
        if (!q.Row() || q.Int(0) != TM_SCHEMA_VERSION)
            return TM_ERR_FOREIGN;
    }
    for (const auto& table : kTables)
    {
        // SQLite keeps the text a table was created with, and it is compared character by
        // character, so even a changed space makes a project foreign. Tables beyond those listed
        // are not looked at.
        Query q(Prepare("SELECT sql FROM sqlite_schema WHERE type='table' AND name=?"));
        q.Bind(1, std::string(table[0]));
        if (!q.Row() || q.Text(0) != table[1])
            return TM_ERR_FOREIGN;
    }
    {
        // quick_check answers with the single row ok when it finds nothing wrong; otherwise the
        // first row describes a problem.
        Query q(Prepare("PRAGMA quick_check"));
        if (!q.Row() || q.Text(0) != "ok")
            return TM_ERR_STORE;
    }
    // Counts and references a damaged file may get wrong: layers numbered
    // 0 to n - 1, records on existing layers with positive numbers, points
    // with positive numbers.
    const int layers = LayerCount();
    {
        Query q(Prepare("SELECT count(*), coalesce(max(idx),-1), coalesce(min(idx),0) FROM layers"));
        // The indices are distinct, so a lowest of 0 and a highest of n - 1 leave no room for a
        // gap. Layers 0, 1, 2 pass with 3 - 1 = 2, while 0, 1, 3 fail. The highest is read as 64
        // bits so that a huge number is not cut down to one that fits.
        if (!q.Row() || q.Int(0) < 1 || q.Int64(1) != q.Int(0) - 1 || q.Int(2) != 0 || q.Int(0) > m_maxLayers)
            return TM_ERR_STORE;
    }
    {
        // Counts the rows that break a rule, so zero is the good answer. The test for a point
        // number below 1 is not true for NULL, which lets other record types go without a number;
        // type 1 needs the separate NULL test.
        Query q(Prepare("SELECT count(*) FROM records WHERE rec<1 OR layer<0 OR layer>=? OR point<1 OR "
                        "(type=1 AND point IS NULL) OR typeof(name)<>'text'"));
        q.Bind(1, layers);
        if (!q.Row() || q.Int(0) != 0)
            return TM_ERR_STORE;
    }
    {
        // The limit applies to the highest record number and not to the number of rows, in line
        // with RecordCount and NewRecord.
        Query q(Prepare("SELECT coalesce(max(rec),0) FROM records"));
        if (!q.Row() || q.Int64(0) > m_maxRecords)
            return TM_ERR_LIMIT;
    }
    return TM_OK;
}

// Fills an engine that has nothing open. Each failure leaves it without a database, and the status
// tells an unreadable file, a foreign one, a damaged one and one over the limits apart.
int CTMEngine::LoadFile(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return TM_ERR_IO;
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    // An SQLite file starts with a header of 100 bytes whose first 16 are this text with its
    // closing NUL, so shorter or other files are turned away before a database is opened.
    if (bytes.size() < 100 || std::memcmp(bytes.data(), kMagic, 16) != 0)
        return TM_ERR_FOREIGN;
    if (int status = OpenMemory(); status != TM_OK)
        return status;
    // The block must come from SQLite's allocator, because the flags below let SQLite resize it
    // and free it when the database closes.
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!image)
    {
        CloseDatabase();
        return TM_ERR_STORE;
    }
    std::memcpy(image, bytes.data(), bytes.size());
    // Ownership of the block passes to SQLite here, even on failure: with the free-on-close flag
    // it frees the block before returning an error, so the error path must not free it again.
    if (sqlite3_deserialize(m_db, "main", image, static_cast<sqlite3_int64>(bytes.size()),
                            static_cast<sqlite3_int64>(bytes.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
    {
        CloseDatabase();
        return TM_ERR_STORE;
    }
    // A file that is a database but not a whole one (a WAL file beside it is
    // not read) must not be trusted further than the checks below allow.
    Exec("PRAGMA cell_size_check=ON");
    if (int status = CheckSchema(); status != TM_OK)
    {
        CloseDatabase();
        return status;
    }
    return TM_OK;
}

// Takes the lock file of a project path and gives the outcome in lockStatus. TM_ERR_LOCKED means
// another process holds it. TM_OK does not by itself mean that this context has a lock: it also
// covers a lock held elsewhere in this process and a lock file that cannot be created.
int CTMEngine::AcquireLock(const std::string& projectPath, int* lockStatus)
{
    const std::string lockPath = LockPathOf(projectPath);
    // Saving again under the same name keeps the lock already held.
    if (m_lock && m_lock->IsHeld() && lockPath == m_lockPath)
    {
        *lockStatus = TM_LOCK_NONE;
        return TM_OK;
    }
    // The lock held now is given up only when the new one is taken, so that a
    // refused save under another name leaves the open project locked.
    if (IsLockFileHeldHere(lockPath))
    {
        // Another context of this process has the target locked. This context gives up its own
        // lock and goes on without one, so m_lock is empty after a local result.
        ReleaseLock();
        *lockStatus = TM_LOCK_LOCAL;
        return TM_OK;
    }
    // Makes sure the lock file exists before the lock is requested, which also shows whether the
    // folder can be written at all.
    const int fd = Rux::OpenFile(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        *lockStatus = TM_LOCK_UNAVAILABLE;
        return TM_OK;
    }
    ::close(fd);
    auto fresh = std::make_unique<Rux::ShareLock>();
    // The first line of a lock file is user, host and process number. The holder is the same user
    // when that line starts with the user name and a space; the space keeps user1 from matching a
    // file written by user12.
    if (!fresh->AcquireForWriting(lockPath))
    {
        // Another process holds it; a lock file of a process that has ended
        // holds no lock and is simply taken over.
        const std::string holder = FirstLine(lockPath);
        *lockStatus = holder.rfind(UserName() + " ", 0) == 0 ? TM_LOCK_OTHER_WRITING : TM_LOCK_OTHER_USER;
        return TM_ERR_LOCKED;
    }
    ReleaseLock();
    m_lock = std::move(fresh);
    // The buffer is zeroed and one byte is held back from the call, so a host name that is cut
    // short still ends in a NUL.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // Written after the lock is won, so the text belongs to the current holder. The first line is
    // what AcquireLock in another process reads to tell the same user from a different one.
    Rux::OutFile(lockPath, std::ios::trunc) << UserName() << " " << host << " " << ::getpid() << "\n"
                                            << TM_LOCK_TEXT_WRITE << "\n";
    m_lockPath = lockPath;
    {
        // Entered in the shared table after the lock is taken, so that another context of this
        // process asking for the same path gets TM_LOCK_LOCAL.
        std::lock_guard<std::mutex> guard(g_locksMutex);
        g_locks[lockPath] = ::getpid();
    }
    *lockStatus = TM_LOCK_NONE;
    return TM_OK;
}

void CTMEngine::ReleaseLock()
{
    // With no lock held nothing is deleted, which matters after a local or unavailable result: the
    // lock file may then belong to somebody else.
    if (!m_lock || !m_lock->IsHeld())
        return;
    ::unlink(m_lockPath.c_str());
    // The lock is dropped after the file name is removed. In the other order a process could take
    // the lock in between and then have its lock file deleted.
    m_lock.reset();
    std::lock_guard<std::mutex> guard(g_locksMutex);
    // The path is the key of the table entry, so it is cleared last.
    g_locks.erase(m_lockPath);
    m_lockPath.clear();
}

// ---- context settings -----------------------------------------------------

int CTMEngine::TM_GetMaxObjects(int* records, int* points, int* layers) const
{
    // Each output is optional, and a null pointer skips it.
    if (records)
        *records = m_maxRecords;
    if (points)
        *points = m_maxPoints;
    if (layers)
        *layers = m_maxLayers;
    return TM_OK;
}

int CTMEngine::TM_SetMaxObjects(int mode, int records, int points, int layers)
{
    (void)mode;
    // The three limits must be positive. New values act on later loads and new objects; what is
    // already in the open project is not checked against them.
    if (records < 1 || points < 1 || layers < 1)
        return TM_ERR_ARGUMENT;
    m_maxRecords = records;
    m_maxPoints = points;
    m_maxLayers = layers;
    return TM_OK;
}

int CTMEngine::TM_SetUserSettings(int which, int value)
{
    // Setting number 1 is the one that is accepted.
    if (which != 1)
        return TM_ERR_ARGUMENT;
    m_userSetting1 = value;
    return TM_OK;
}

int CTMEngine::TM_SetAppVersion(int major, int minor)
{
    m_appMajor = major;
    m_appMinor = minor;
    // The version is kept in the context even with no project open, and TM_WriteProject stores it
    // at each save. With a project open it goes into the settings at once as well.
    if (!IsOpen())
        return TM_OK;
    if (int s = PutSetting("app_major", std::to_string(major)); s != TM_OK)
        return s;
    return PutSetting("app_minor", std::to_string(minor));
}

int CTMEngine::TM_GetEngineVersion(int* version) const
{
    *version = TM_ENGINE_VERSION;
    return TM_OK;
}

int CTMEngine::TM_GetDbaseVersion(int* version) const
{
    *version = TM_DBASE_VERSION;
    return TM_OK;
}

// The fallback stands in for a missing key or a closed project. A key stored with an empty value
// returns that empty value.
std::string CTMEngine::Setting(const char* key, const std::string& fallback) const
{
    Query q(Prepare("SELECT value FROM settings WHERE key=?"));
    q.Bind(1, std::string(key));
    return q.Row() ? q.Text(0) : fallback;
}

// Adds the key or replaces its value. Calling Touch is left to the callers, since some of them
// store values that are part of saving and not an edit.
int CTMEngine::PutSetting(const char* key, const std::string& value)
{
    Query q(Prepare("INSERT OR REPLACE INTO settings VALUES(?,?)"));
    q.Bind(1, std::string(key)).Bind(2, value);
    return q.Run();
}

// ---- project files -----------------------------------------------------------

int CTMEngine::TM_NewProject(const char* path, int* lockStatus)
{
    int dummy = 0;
    // Lets callers pass null for the lock status while the code below writes to it without
    // testing.
    lockStatus = lockStatus ? lockStatus : &dummy;
    if (!path || !*path)
        return TM_ERR_ARGUMENT;
    // The open project goes first, together with its unsaved changes, so a failure after this line
    // leaves nothing open.
    TM_CloseProject();
    if (int status = OpenMemory(); status != TM_OK)
        return status;
    if (int status = CreateSchema(); status != TM_OK)
    {
        CloseDatabase();
        return status;
    }
    m_path = path;
    // A lock held by another process or one that cannot be made does not stop the project from
    // opening. It is marked read-only, and lockStatus tells the caller why.
    m_readOnly = AcquireLock(m_path, lockStatus) != TM_OK || *lockStatus == TM_LOCK_UNAVAILABLE;
    m_currentLayer = "0";
    // Starts as changed because nothing has been written under this path yet.
    m_dirty = true;
    return TM_OK;
}

// A project without a path takes no lock file and starts unchanged. To save it, TM_WriteProject
// has to be given a path, since the stored one is empty.
int CTMEngine::TM_NewMemoryProject()
{
    TM_CloseProject();
    if (int status = OpenMemory(); status != TM_OK)
        return status;
    if (int status = CreateSchema(); status != TM_OK)
    {
        CloseDatabase();
        return status;
    }
    m_path.clear();
    m_readOnly = false;
    m_currentLayer = "0";
    m_dirty = false;
    return TM_OK;
}

int CTMEngine::TM_ReadProject(const char* path, int* lockStatus)
{
    int dummy = 0;
    lockStatus = lockStatus ? lockStatus : &dummy;
    if (!path || !*path)
        return TM_ERR_ARGUMENT;
    // Loaded beside the open project and swapped in on success.
    CTMEngine loaded;
    // The limits are copied before loading because the checks in LoadFile compare the layers and
    // records with them.
    loaded.m_maxRecords = m_maxRecords;
    loaded.m_maxPoints = m_maxPoints;
    loaded.m_maxLayers = m_maxLayers;
    if (int status = loaded.LoadFile(path); status != TM_OK)
        return status;
    // Reached when the new file has passed its checks, so a bad file leaves the open project as it
    // was. Closing also gives up the old lock, and reading the same path again takes it afresh
    // below.
    TM_CloseProject();
    // The connection and its statements have to move together, since a statement works with the
    // connection it was prepared on. The temporary engine is left with nothing open and closes
    // without effect.
    std::swap(m_db, loaded.m_db);
    std::swap(m_statements, loaded.m_statements);
    m_path = path;
    m_readOnly = AcquireLock(m_path, lockStatus) != TM_OK || *lockStatus == TM_LOCK_UNAVAILABLE;
    {
        Query q(Prepare("SELECT name FROM layers WHERE idx=?"));
        // The file stores the layer as an index, and it is brought into the existing range: index
        // 7 in a project of 3 layers gives 2. In memory the current layer is kept by name, so it
        // survives a renumbering.
        q.Bind(1, std::clamp(std::atoi(Setting("current_layer", "0").c_str()), 0, LayerCount() - 1));
        m_currentLayer = q.Row() ? q.Text(0) : "0";
    }
    m_dirty = false;
    return TM_OK;
}

// Saves to the given path, or to the project's own path when none is given. After success the
// project belongs to the path it was saved to; after a failed write the old path and the changed
// flag stay.
int CTMEngine::TM_WriteProject(int mode, const char* path, int* lockStatus)
{
    (void)mode;
    int dummy = 0;
    lockStatus = lockStatus ? lockStatus : &dummy;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string target = path && *path ? path : m_path;
    if (target.empty())
        return TM_ERR_ARGUMENT;
    // The lock on the target comes before anything is stored or written, so a refused save leaves
    // both the project and its present lock alone.
    if (int status = AcquireLock(target, lockStatus); status != TM_OK)
        return status;
    if (*lockStatus == TM_LOCK_UNAVAILABLE)
        return TM_ERR_IO;
    // Stays 0 if the current layer's name is not found, so the stored index names a layer in
    // either case. These settings must be stored before the image is taken, or the file would
    // carry the previous ones.
    int layer = 0;
    TM_GetLayerIndex(m_currentLayer.c_str(), &layer);
    if (PutSetting("current_layer", std::to_string(layer)) != TM_OK ||
        PutSetting("app_major", std::to_string(m_appMajor)) != TM_OK ||
        PutSetting("app_minor", std::to_string(m_appMinor)) != TM_OK)
        return TM_ERR_STORE;
    sqlite3_int64 size = 0;
    // Asks for SQLite's own block, which must not be freed here. If the database is not in one
    // block the answer is null, and a copy is asked for instead; that copy is ours to free.
    unsigned char* image = sqlite3_serialize(m_db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    unsigned char* copy = nullptr;
    if (!image)
        image = copy = sqlite3_serialize(m_db, "main", &size, 0);
    if (!image)
        return TM_ERR_STORE;
    // The file is replaced as a whole, and size comes from SQLite in either case. The block is
    // read while no statement is changing the database.
    const bool written = Rux::WriteFileAtomically(
        target, std::string_view(reinterpret_cast<const char*>(image), static_cast<size_t>(size)));
    // Null when SQLite's own block was used, and freeing null does nothing.
    sqlite3_free(copy);
    if (!written)
        return TM_ERR_IO;
    m_path = target;
    m_readOnly = false;
    m_dirty = false;
    return TM_OK;
}

// Drops unsaved changes without asking and may be called with nothing open. Limits, attribute
// definitions and polysegs belong to the context and stay.
int CTMEngine::TM_CloseProject()
{
    CloseDatabase();
    ReleaseLock();
    m_path.clear();
    m_readOnly = false;
    m_dirty = false;
    return TM_OK;
}

int CTMEngine::TM_CompressProject()
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // Statements hold the schema; they are made again after the rebuild.
    for (auto& entry : m_statements)
        sqlite3_finalize(entry.second);
    // The cache is emptied with the statements, so Prepare makes new ones on demand and does not
    // hand out freed pointers.
    m_statements.clear();
    // Record, layer and image numbers are integer primary keys, which the rebuild keeps, so
    // numbers held by callers still fit afterwards.
    if (Exec("VACUUM") != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return TM_OK;
}

int CTMEngine::TM_ReadProjectHeader(const char* path, int values[10]) const
{
    if (!path || !values)
        return TM_ERR_ARGUMENT;
    // The file is loaded and checked in full in an engine of its own. The open project is not
    // touched and no lock file is taken.
    CTMEngine probe;
    if (int status = probe.LoadFile(path); status != TM_OK)
        return status;
    std::fill(values, values + 10, 0);
    values[0] = TM_APPLICATION_ID;
    values[1] = TM_DBASE_VERSION;
    values[2] = std::atoi(probe.Setting("app_major", "0").c_str());
    values[3] = std::atoi(probe.Setting("app_minor", "0").c_str());
    values[4] = probe.LayerCount();
    {
        // One pass gives four numbers: rows, highest record number, highest point number and the
        // count of points. The first and second differ once records have been deleted, and so can
        // the last two for points.
        Query q(probe.Prepare("SELECT count(*), coalesce(max(rec),0), coalesce(max(point),0), "
                              "(SELECT count(*) FROM records WHERE type=1) FROM records"));
        if (!q.Row())
            return TM_ERR_STORE;
        values[5] = q.Int(0);
        values[6] = q.Int(3);
        values[8] = q.Int(1);
        values[9] = q.Int(2);
    }
    // This is the record limit of the calling context, not something read from the file.
    values[7] = m_maxRecords;
    return TM_OK;
}

int CTMEngine::TM_GetProjectNote(const char* key, std::string* value) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!key || !value)
        return TM_ERR_ARGUMENT;
    Query q(Prepare("SELECT value FROM settings WHERE key=?"));
    // Notes share the settings table with the engine's own keys, and the prefix keeps them apart:
    // a note called units is stored as note:units and leaves the unit settings alone.
    q.Bind(1, "note:" + std::string(key));
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *value = q.Text(0);
    return TM_OK;
}

int CTMEngine::TM_PutProjectNote(const char* key, const std::string& value)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // An empty key is refused when writing, so no note is stored under the bare prefix.
    if (!key || !*key)
        return TM_ERR_ARGUMENT;
    if (PutSetting(("note:" + std::string(key)).c_str(), value) != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return TM_OK;
}

// Two projects with the same layers, records, attributes and images give the same digest. The
// settings table is left out, so notes, units and the current layer do not count.
int CTMEngine::TM_ContentDigest(uint64_t* digest) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // FNV-1a over every value with its type, table by table in key order.
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
        {
            // FNV-1a mixes in the byte first and multiplies afterwards; swapping the two steps
            // gives a different hash.
            h ^= static_cast<const unsigned char*>(p)[i];
            h *= 1099511628211ull;
        }
    };
    for (const char* sql : {"SELECT * FROM layers ORDER BY idx", "SELECT * FROM records ORDER BY rec",
                            "SELECT * FROM attributes ORDER BY rec, def, name", "SELECT * FROM images ORDER BY idx"})
    {
        sqlite3_stmt* s = Prepare(sql);
        if (!s)
            return TM_ERR_STORE;
        int rc = 0;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
            {
                const int type = sqlite3_column_type(s, c);
                // The type goes in ahead of the value, so the integer 1 and the real 1.0 differ,
                // and a NULL still leaves a trace although it has no bytes. Values are added as
                // they lie in memory, so the result depends on the byte order of the machine.
                add(&type, sizeof type);
                if (type == SQLITE_INTEGER)
                {
                    const sqlite3_int64 v = sqlite3_column_int64(s, c);
                    add(&v, sizeof v);
                }
                else if (type == SQLITE_FLOAT)
                {
                    const double v = sqlite3_column_double(s, c);
                    add(&v, sizeof v);
                }
                else if (type != SQLITE_NULL)
                {
                    const void* p = sqlite3_column_blob(s, c);
                    const int bytes = sqlite3_column_bytes(s, c);
                    // The length goes in before the bytes; otherwise the neighbouring values ab
                    // and c would hash like a and bc.
                    add(&bytes, sizeof bytes);
                    if (p)
                        add(p, static_cast<size_t>(bytes));
                }
            }
        // This loop steps the cached statement without a Query, so it has to reset it itself, and
        // before the error return, or the next digest would start in the middle of the table.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            return TM_ERR_STORE;
        // The query text closes each table, so even an empty table changes the hash and rows of
        // one table do not run into the next.
        add(sql, std::strlen(sql));
    }
    *digest = h;
    return TM_OK;
}

int CTMEngine::TM_IsProjectDirty(int* dirty) const
{
    *dirty = m_dirty ? 1 : 0;
    return IsOpen() ? TM_OK : TM_ERR_NO_PROJECT;
}

int CTMEngine::TM_SetDirtyFlag(int dirty)
{
    // The flag is set even with no project open; the status then tells the caller that there was
    // none.
    m_dirty = dirty != 0;
    return IsOpen() ? TM_OK : TM_ERR_NO_PROJECT;
}

int CTMEngine::TM_GetUnitSettings(TMUnitSettings* settings) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // The units are one line of text, read in the order TM_SetUnitSettings writes it. A project
    // without one gets the defaults of TMUnitSettings.
    const std::string text = Setting("units", "");
    TMUnitSettings read;
    if (!text.empty())
    {
        std::istringstream in(text);
        // The classic locale fixes the decimal point, so a project written under one language
        // setting reads the same under another.
        in.imbue(std::locale::classic());
        in >> read.factor >> read.value2 >> read.value3 >> read.letter >> read.value5 >> read.value6;
        for (int& v : read.passed)
            in >> v;
        // One test after all the reads is enough, because a stream that has failed stays failed. A
        // short or garbled line is a store error and leaves the caller's struct alone.
        if (!in || !std::isfinite(read.factor) || read.factor <= 0)
            return TM_ERR_STORE;
    }
    *settings = read;
    return TM_OK;
}

int CTMEngine::TM_SetUnitSettings(const TMUnitSettings& s)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!std::isfinite(s.factor) || s.factor <= 0)
        return TM_ERR_ARGUMENT;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Seventeen significant digits bring any double back exactly: 0.1 is written as
    // 0.10000000000000001 and reads as the same value.
    out.precision(17);
    out << s.factor << ' ' << s.value2 << ' ' << s.value3 << ' ' << s.letter << ' ' << s.value5 << ' ' << s.value6;
    for (int v : s.passed)
        out << ' ' << v;
    Touch();
    return PutSetting("units", out.str());
}

// Gives the highest record number, not the number of rows: after record 2 of 3 is deleted the
// result is still 3. NewRecord builds on this, so a gap in the middle is not filled again.
int CTMEngine::RecordCount() const
{
    Query q(Prepare("SELECT coalesce(max(rec),0) FROM records"));
    return q.Row() ? q.Int(0) : 0;
}

// Since deleted records leave gaps, a caller that walks from 1 to this count must expect numbers
// without a record; TM_ValidRec tells them apart.
int CTMEngine::TM_GetObjectCount(int* count) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    *count = RecordCount();
    return TM_OK;
}

int CTMEngine::TM_NumImages(int* count) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT count(*) FROM images"));
    *count = q.Row() ? q.Int(0) : 0;
    return TM_OK;
}

int CTMEngine::TM_GetImageInfo(int index, TMImageInfo* info) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT a, b, c, d, view, name FROM images ORDER BY idx LIMIT 1 OFFSET ?"));
    q.Bind(1, index);
    // The index is a position from 0 in idx order. SQLite treats a negative OFFSET as 0, so
    // without the first test index -1 would return the first image.
    if (index < 0 || !q.Row())
        return TM_ERR_NOT_FOUND;
    *info = TMImageInfo{q.Real(0), q.Real(1), q.Real(2), q.Real(3), q.Int(4), {}};
    CopyOut(q.Text(5), info->name, sizeof info->name);
    return TM_OK;
}

int CTMEngine::TM_NewImage(double a, double c, double d, double b, int mode, int view, const char* name, int* image)
{
    (void)mode;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!name || !*name || view < 0 || view >= TM_VIEWS)
        return TM_ERR_ARGUMENT;
    Query q(Prepare("INSERT INTO images(name, a, b, c, d, view) VALUES(?,?,?,?,?,?)"));
    // The arguments arrive in the order a, c, d, b, whereas the columns run a, b, c, d, so the
    // binding order here matters.
    q.Bind(1, TextIn(name, 255)).Bind(2, a).Bind(3, b).Bind(4, c).Bind(5, d).Bind(6, view);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    int n = 0;
    TM_NumImages(&n);
    if (image)
        *image = n - 1;
    Touch();
    return TM_OK;
}

// ---- layers --------------------------------------------------------------------

int CTMEngine::LayerCount() const
{
    Query q(Prepare("SELECT count(*) FROM layers"));
    return q.Row() ? q.Int(0) : 0;
}

int CTMEngine::TM_NumLayers(int* count) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    *count = LayerCount();
    return TM_OK;
}

int CTMEngine::TM_GetLayerName(int layer, char name[TM_LAYER_NAME_MAX + 1]) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT name FROM layers WHERE idx=?"));
    q.Bind(1, layer);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    CopyOut(q.Text(0), name, TM_LAYER_NAME_MAX + 1);
    return TM_OK;
}

int CTMEngine::TM_SetLayerName(int layer, const char* name)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string text = TextIn(name, TM_LAYER_NAME_MAX);
    if (text.empty() || !ValidLayer(layer))
        return TM_ERR_ARGUMENT;
    int other = -1;
    // Names are compared without regard to case. A layer may change the case of its own name,
    // because the match is then the layer itself.
    if (TM_GetLayerIndex(text.c_str(), &other) == TM_OK && other != layer)
        return TM_ERR_ARGUMENT;
    char old[TM_LAYER_NAME_MAX + 1] = {};
    TM_GetLayerName(layer, old);
    Query q(Prepare("UPDATE layers SET name=? WHERE idx=?"));
    q.Bind(1, text).Bind(2, layer);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    // The current layer is held by name, so renaming it has to carry the new name over, or it
    // would point at a layer that no longer exists.
    if (m_currentLayer == old)
        m_currentLayer = text;
    Touch();
    return TM_OK;
}

int CTMEngine::TM_NewLayer(int colour, int colour2, int value5, int displayed, int locked, int value9, int value10,
                           const char* name, int* layer)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string text = TextIn(name, TM_LAYER_NAME_MAX);
    int existing = -1;
    // A name that is already in use, in any case, is refused with the same status as an empty one.
    if (text.empty() || TM_GetLayerIndex(text.c_str(), &existing) == TM_OK)
        return TM_ERR_ARGUMENT;
    const int index = LayerCount();
    if (index >= m_maxLayers)
        return TM_ERR_LIMIT;
    // The fixed zeros are d1, d2, linked and v11. The new layer goes to the end, which keeps the
    // numbering without gaps.
    Query q(Prepare("INSERT INTO layers VALUES(?,?,0,0,?,?,?,0,?,?,?,?,0)"));
    q.Bind(1, index).Bind(2, text).Bind(3, colour).Bind(4, colour2).Bind(5, value5);
    q.Bind(6, displayed ? 1 : 0).Bind(7, locked ? 1 : 0).Bind(8, value9).Bind(9, value10);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    if (layer)
        *layer = index;
    Touch();
    return TM_OK;
}

int CTMEngine::TM_SetCurrentLayer(const char* name)
{
    int layer = -1;
    if (int status = TM_GetLayerIndex(name, &layer); status != TM_OK)
        return status;
    // The stored spelling is taken, not the caller's, because other calls compare m_currentLayer
    // with stored names exactly. The choice reaches the database when the project is written.
    char stored[TM_LAYER_NAME_MAX + 1] = {};
    TM_GetLayerName(layer, stored);
    m_currentLayer = stored;
    return TM_OK;
}

int CTMEngine::TM_GetLayerIndex(const char* name, int* layer) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!name)
        return TM_ERR_ARGUMENT;
    // Finds a name without regard to case and takes the lowest index if there are several. On
    // failure the caller's value is left alone, and callers rely on that: a layer preset to 0 or
    // to a negative number keeps it.
    Query q(Prepare("SELECT idx FROM layers WHERE name=? COLLATE NOCASE ORDER BY idx"));
    q.Bind(1, std::string(name));
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *layer = q.Int(0);
    return TM_OK;
}

int CTMEngine::TM_GetLayerInfo(int layer, double* d1, double* d2, int* colour, int* colour2, int* value5, int* linked,
                               int* displayed, int* locked, int* value9, int* value10, int* value11) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT d1, d2, colour, colour2, v5, linked, displayed, locked, v9, v10, v11 FROM layers "
                    "WHERE idx=?"));
    q.Bind(1, layer);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *d1 = q.Real(0);
    *d2 = q.Real(1);
    // The pointers stand in the order of the selected columns, with the first one at column 2
    // after the two reals. A column added to the query has to be added here at the same place.
    // None of the outputs may be null.
    int* ints[] = {colour, colour2, value5, linked, displayed, locked, value9, value10, value11};
    for (int i = 0; i < 9; ++i)
        *ints[i] = q.Int(2 + i);
    return TM_OK;
}

int CTMEngine::TM_SetLayerInfo(double d1, double d2, int layer, int colour, int colour2, int value5, int linked,
                               int displayed, int locked, int value9, int value10, int value11)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!ValidLayer(layer))
        return TM_ERR_NOT_FOUND;
    Query q(Prepare("UPDATE layers SET d1=?, d2=?, colour=?, colour2=?, v5=?, linked=?, displayed=?, locked=?, "
                    "v9=?, v10=?, v11=? WHERE idx=?"));
    // Writes the whole row, so a caller that wants to change one value reads the others with
    // TM_GetLayerInfo first. The values go in as given, without the reduction to 0 or 1 that
    // TM_NewLayer does.
    q.Bind(1, d1).Bind(2, d2).Bind(3, colour).Bind(4, colour2).Bind(5, value5).Bind(6, linked).Bind(7, displayed);
    q.Bind(8, locked).Bind(9, value9).Bind(10, value10).Bind(11, value11).Bind(12, layer);
    Touch();
    return q.Run();
}

// A project that has not stored the setting reads as off with layer -1.
int CTMEngine::TM_GetLayerIsolate(int* on, int* layer) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    *on = std::atoi(Setting("isolate_on", "0").c_str()) == 1 ? 1 : 0;
    *layer = std::atoi(Setting("isolate_layer", "-1").c_str());
    return TM_OK;
}

int CTMEngine::TM_SetLayerIsolate(int on, int layer)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // The layer is checked when isolation is switched on; switching it off accepts any number and
    // stores it.
    if (on && !ValidLayer(layer))
        return TM_ERR_NOT_FOUND;
    Touch();
    if (PutSetting("isolate_on", on ? "1" : "0") != TM_OK)
        return TM_ERR_STORE;
    return PutSetting("isolate_layer", std::to_string(layer));
}

int CTMEngine::TM_GetLinkSettings(TMLinkSettings* settings) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string blob = Setting("link_settings", "");
    *settings = TMLinkSettings{};
    // The settings are the raw bytes of the struct. A missing value or one of another size leaves
    // the defaults in place, so a changed struct falls back to them and is not misread.
    if (blob.size() == sizeof(TMLinkSettings))
        std::memcpy(static_cast<void*>(settings), blob.data(), blob.size());
    // Stored bytes might fill a text to its last place, so each one is closed here before callers
    // treat it as a string.
    for (auto& text : settings->texts)
        text[255] = '\0';
    return TM_OK;
}

int CTMEngine::TM_SetLinkSettings(const TMLinkSettings& settings)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Touch();
    // The length is given explicitly, since the bytes of the struct contain NULs at which a plain
    // text would end.
    return PutSetting("link_settings", std::string(reinterpret_cast<const char*>(&settings), sizeof(TMLinkSettings)));
}

int CTMEngine::TM_DeleteObjectsOnLayer(int kind, int layer)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!ValidLayer(layer) || kind < 0 || kind > 4)
        return TM_ERR_ARGUMENT;
    // Kinds 0 to 3 stand for points, polylines, texts and sets in this order, and kind 4 removes
    // what is left. That is why its query lists the four type numbers as excluded.
    static constexpr int kTypes[] = {TM_POINT, TM_PLINE, TM_TEXT, TM_SET};
    const char* sql = kind < 4 ? "DELETE FROM records WHERE layer=? AND type=?"
                               : "DELETE FROM records WHERE layer=? AND type NOT IN (1,3,4,5)";
    Query q(Prepare(sql));
    q.Bind(1, layer);
    if (kind < 4)
        q.Bind(2, kTypes[kind]);
    const int status = q.Run();
    // Attributes are tied to records by number alone, so the rows of deleted records have to be
    // removed here or a later record with the same number would inherit them.
    Exec("DELETE FROM attributes WHERE rec NOT IN (SELECT rec FROM records)");
    Touch();
    return status;
}

// Removes an empty layer and moves the ones above it down by one, so layer numbers held by callers
// are out of date afterwards. Layer 0 and layers with records are refused.
int CTMEngine::TM_DeleteLayer(int layer)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (layer <= 0 || !ValidLayer(layer))
        return TM_ERR_ARGUMENT;
    {
        Query q(Prepare("SELECT count(*) FROM records WHERE layer=?"));
        q.Bind(1, layer);
        if (!q.Row() || q.Int(0) != 0)
            return TM_ERR_ARGUMENT;
    }
    char name[TM_LAYER_NAME_MAX + 1] = {};
    TM_GetLayerName(layer, name);
    m_dtms.Clear(); // the layers above move down
    // Three updates have to succeed or fail together; a layer removed without its neighbours
    // moving would leave a gap that CheckSchema refuses when the file is read.
    Exec("SAVEPOINT del");
    Query del(Prepare("DELETE FROM layers WHERE idx=?"));
    Query down(Prepare("UPDATE layers SET idx=idx-1 WHERE idx>?"));
    // Records follow their layers: when layer 2 of 0 to 4 goes, layers 3 and 4 become 2 and 3, and
    // so do the layer numbers in their records.
    Query move(Prepare("UPDATE records SET layer=layer-1 WHERE layer>?"));
    del.Bind(1, layer);
    down.Bind(1, layer);
    move.Bind(1, layer);
    if (del.Run() != TM_OK || down.Run() != TM_OK || move.Run() != TM_OK)
    {
        // Rolling back to a savepoint undoes the work but leaves the savepoint open, so it still
        // has to be released.
        Exec("ROLLBACK TO del");
        Exec("RELEASE del");
        return TM_ERR_STORE;
    }
    Exec("RELEASE del");
    if (m_currentLayer == name)
        m_currentLayer = "0";
    Touch();
    return TM_OK;
}

// ---- selection -------------------------------------------------------------------

int CTMEngine::SelectWhere(const char* sql, int bind, const std::string& text, int mask, int mode)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // Runs a query that gives record and type, filters it by type and combines the result with the
    // marks. The hits are gathered in full first, so a query that cannot be prepared leaves the
    // marks as they were.
    std::set<int32_t> hits;
    Query q(Prepare(sql));
    if (!q)
        return TM_ERR_STORE;
    // The query has one parameter: a non-empty text fills it, otherwise the integer does.
    if (text.empty())
        q.Bind(1, bind);
    else
        q.Bind(1, text);
    while (q.Row())
    {
        const int type = q.Int(1);
        // Bit number type of the mask lets a type through: mask 10 has bits 1 and 3 and keeps
        // points and polylines. Types outside 0 to 30 are dropped before the shift, which would be
        // undefined for them.
        if (type >= 0 && type < 31 && (mask >> type & 1))
            hits.insert(q.Int(0));
    }
    // Mode 0 narrows the selection to records that were marked already; any other mode replaces
    // it. The intersection needs sorted input, which std::set gives.
    if (mode == 0)
    {
        std::set<int32_t> kept;
        std::set_intersection(m_marks.begin(), m_marks.end(), hits.begin(), hits.end(),
                              std::inserter(kept, kept.end()));
        m_marks.swap(kept);
    }
    else
        m_marks.swap(hits);
    return TM_OK;
}

int CTMEngine::TM_SelectByType(int type, int, int mode, int)
{
    if (type < 0 || type > 30)
        return TM_ERR_ARGUMENT;
    // The bit of the wanted type is added to the mask, so the filter in SelectWhere cannot drop
    // what the query finds.
    return SelectWhere("SELECT rec, type FROM records WHERE type=?", type, {}, TM_MASK_ALL | (1 << type), mode);
}

int CTMEngine::TM_SelectByLayer(const char* layerName, int mask, int, int mode, int)
{
    if (!layerName)
        return SelectWhere("SELECT rec, type FROM records WHERE ?=0", 0, {}, mask, mode);
    int layer = -1;
    if (int status = TM_GetLayerIndex(layerName, &layer); status != TM_OK)
        return status;
    return SelectWhere("SELECT rec, type FROM records WHERE layer=?", layer, {}, mask, mode);
}

int CTMEngine::TM_SelectByView(int view, int mask, int, int mode, int)
{
    if (view < 0 || view >= TM_VIEWS)
        return TM_ERR_ARGUMENT;
    return SelectWhere("SELECT rec, type FROM records WHERE view=?", view, {}, mask, mode);
}

int CTMEngine::TM_SelectFlagCount(int, int, int* count) const
{
    *count = static_cast<int>(m_marks.size());
    return IsOpen() ? TM_OK : TM_ERR_NO_PROJECT;
}

// Finds the nearest marked record at or beyond start. With marks 2, 5 and 9, start 6 gives 9 going
// up and 5 going down, and start 5 gives 5 both ways, so a caller walking the marks has to step
// past the last hit.
int CTMEngine::TM_Search4SelectRec(int, int, int start, int direction, int* record) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (direction >= 0)
    {
        const auto it = m_marks.lower_bound(start);
        if (it == m_marks.end())
            return TM_ERR_NOT_FOUND;
        *record = *it;
        return TM_OK;
    }
    // upper_bound is the first mark above start, so the one before it is the greatest mark not
    // above start. At the beginning of the set there is none.
    auto it = m_marks.upper_bound(start);
    if (it == m_marks.begin())
        return TM_ERR_NOT_FOUND;
    *record = *--it;
    return TM_OK;
}

int CTMEngine::TM_ChangeRecStatus(int code, int, int)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // Code 3 clears the marks. Code 7 is accepted and changes nothing.
    if (code == 3)
        m_marks.clear();
    else if (code != 7)
        return TM_ERR_ARGUMENT;
    return TM_OK;
}

// Makes a set from a polyline: one new point per control point and a set that lists them. The
// polyline itself stays, and the new records are added to the marks without dropping the old ones.
int CTMEngine::TM_ConvertRec(int record, int type, double value, int, int layer)
{
    (void)value;
    if (type != TM_SET)
        return TM_ERR_ARGUMENT;
    bool ok = false;
    const std::vector<double> xy = ReadCps(record, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    if (xy.empty())
        return TM_ERR_ARGUMENT;
    int first = 0;
    double chainage = 0, elevation = 0;
    TM_PlineGetHeader(record, &first, &chainage, &elevation);
    // The header's marker for no elevation must not become a height of the new points, so they get
    // 0.
    if (elevation == TM_NO_ELEVATION)
        elevation = 0;
    std::vector<int> numbers;
    std::set<int32_t> made;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
    {
        int number = 0, rec = 0;
        if (int s = TM_NewPtRec(xy[i], xy[i + 1], elevation, layer, 0, 0, &number, &rec); s != TM_OK)
            return s;
        numbers.push_back(number);
        made.insert(rec);
    }
    int set = 0;
    if (int s = TM_NewSetRec(layer, 0, static_cast<int>(numbers.size()), numbers.data(), &set); s != TM_OK)
        return s;
    made.insert(set);
    m_marks.insert(made.begin(), made.end());
    return TM_OK;
}

// Finds the record nearest to a position within dx and dy to each side of it. Nothing in reach is
// not an error: the status is TM_OK and found is 0.
int CTMEngine::TM_SearchObject(double e, double n, double, double dx, double dy, int view, int* found) const
{
    *found = 0;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    double best = INFINITY;
    auto consider = [&](int record, double x, double y) {
        if (std::fabs(x - e) > dx || std::fabs(y - n) > dy)
            return;
        const double d = std::hypot(x - e, y - n);
        // With equal distances the record met first stays.
        if (d < best)
        {
            best = d;
            *found = record;
        }
    };
    Query q(Prepare("SELECT rec, type, x, y, data FROM records WHERE view=? AND type IN (1,3)"));
    q.Bind(1, view);
    while (q.Row())
    {
        if (q.Int(1) == TM_POINT)
            consider(q.Int(0), q.Real(2), q.Real(3));
        else
        {
            const std::string blob = q.Blob(4);
            // Only the control points of a polyline are tested, not the lines between them. Each
            // is a pair of doubles, 16 bytes, copied out because the bytes of a string need not be
            // aligned for a double.
            for (size_t i = 0; i + 16 <= blob.size(); i += 16)
            {
                double p[2];
                std::memcpy(p, blob.data() + i, 16);
                consider(q.Int(0), p[0], p[1]);
            }
        }
    }
    return TM_OK;
}

// ---- records ---------------------------------------------------------------------

bool CTMEngine::ReadRecord(int record, Record& out) const
{
    Query q(Prepare("SELECT type, layer, colour, v5, link, v7, v8, status, view, name FROM records WHERE rec=?"));
    q.Bind(1, record);
    if (!q.Row())
        return false;
    // The values follow the order of the fields of Record, so the query, this line and the struct
    // have to change together.
    out = Record{q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4), q.Int(5), q.Int(6), q.Int(7), q.Int(8), q.Text(9)};
    return true;
}

// Adds a record with the columns all types share; the caller fills in the rest. A point has no
// number until its second statement has run.
int CTMEngine::NewRecord(int type, int layer, int colour, int view, int* record)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // A negative layer means the current one. If its name is not found the number stays negative
    // and the next test refuses it.
    if (layer < 0)
        TM_GetLayerIndex(m_currentLayer.c_str(), &layer);
    if (!ValidLayer(layer) || view < 0 || view >= TM_VIEWS)
        return TM_ERR_ARGUMENT;
    if (colour == -1)
    {
        // A new record takes its layer's colour.
        Query c(Prepare("SELECT colour FROM layers WHERE idx=?"));
        c.Bind(1, layer);
        colour = c.Row() ? c.Int(0) : 0;
    }
    // The number after the highest one is used, so the number of a deleted record comes back when
    // it was the last.
    const int next = RecordCount() + 1;
    if (next > m_maxRecords)
        return TM_ERR_LIMIT;
    Query q(Prepare("INSERT INTO records(rec, type, layer, colour, v5, link, v7, v8, status, view, name) "
                    "VALUES(?,?,?,?,0,0,0,0,0,?,'')"));
    q.Bind(1, next).Bind(2, type).Bind(3, layer).Bind(4, colour).Bind(5, view);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    *record = next;
    Touch();
    return TM_OK;
}

int CTMEngine::TM_ValidRec(int record, int) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT 1 FROM records WHERE rec=?"));
    q.Bind(1, record);
    return q.Row() ? TM_OK : TM_ERR_NOT_FOUND;
}

// PointRecord gives 0 when no record has this number, which also covers a closed project.
int CTMEngine::TM_ValidPoint(int point) const
{
    return PointRecord(point) > 0 ? TM_OK : TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_GetRecName(int record, int size, char* name) const
{
    Record r;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!ReadRecord(record, r))
        return TM_ERR_NOT_FOUND;
    CopyOut(r.name, name, static_cast<size_t>(std::max(size, 0)));
    return TM_OK;
}

int CTMEngine::TM_PutRecName(int record, int length, const char* name)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("UPDATE records SET name=? WHERE rec=?"));
    // The name is cut to the record limit even when the caller gives a greater length, and a null
    // or empty one clears the stored name.
    q.Bind(1, TextIn(name, std::min(length, TM_RECORD_NAME_MAX))).Bind(2, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    // sqlite3_changes counts the rows of the latest write on the connection, so 0 means that there
    // was no such record. No other write may come between the update and this call.
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_GetRecInfo(int record, int* type, int* layer, int* colour, int* value5, int* link, int* value7,
                             int* value8, int* status, int* count) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT type, layer, colour, v5, link, v7, v8, status, length(data), length(text) FROM records "
                    "WHERE rec=?"));
    q.Bind(1, record);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    // The outputs stand in the order of the first eight columns, and the switch below reads the
    // type back from the first of them.
    int* outs[] = {type, layer, colour, value5, link, value7, value8, status};
    for (int i = 0; i < 8; ++i)
        *outs[i] = q.Int(i);
    switch (*type)
    {
    // The count comes from the size of the list: a member takes 4 bytes and a control point 16, so
    // 20 bytes are 5 members and 48 bytes are 3 control points. For a text it is the length in
    // characters.
    case TM_SET: *count = q.Int(8) / 4; break;
    case TM_PLINE: *count = q.Int(8) / 16; break;
    case TM_TEXT: *count = q.Int(9); break;
    default: *count = *type == TM_POINT ? 1 : 0;
    }
    return TM_OK;
}

int CTMEngine::TM_SetRecInfo(int record, int item, int value)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const char* sql = nullptr;
    switch (item)
    {
    case 1: sql = "UPDATE records SET colour=? WHERE rec=?"; break;
    case 8: sql = "UPDATE records SET link=? WHERE rec=?"; break;
    case 32: sql = "UPDATE records SET v7=? WHERE rec=?"; break;
    // Changes bit 128 and keeps the others: status 129 becomes 1 with value 0 and stays 129 with
    // value 128. MarkMade sets the bit this way.
    case 128: sql = "UPDATE records SET status=(status & ~128) | (? & 128) WHERE rec=?"; break;
    // A new layer is checked first, since a record on a layer that does not exist would make the
    // project fail CheckSchema when it is read again.
    case 1024:
        if (!ValidLayer(value))
            return TM_ERR_ARGUMENT;
        sql = "UPDATE records SET layer=? WHERE rec=?";
        break;
    default: return TM_ERR_ARGUMENT;
    }
    Query q(Prepare(sql));
    q.Bind(1, value).Bind(2, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_DeleteRecs(int record)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("DELETE FROM records WHERE rec=?"));
    q.Bind(1, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    if (sqlite3_changes(m_db) != 1)
        return TM_ERR_NOT_FOUND;
    // The attributes and the mark go with the record, because its number can be given out again.
    Query a(Prepare("DELETE FROM attributes WHERE rec=?"));
    a.Bind(1, record);
    a.Run();
    m_marks.erase(record);
    Touch();
    return TM_OK;
}

// Builds the copy by type, then gives it the shared columns and the attributes of the original.
// The copy has its own record number, and a copied point its own point number.
int CTMEngine::TM_CopyRec(int record, int* copy)
{
    Record r;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (!ReadRecord(record, r))
        return TM_ERR_NOT_FOUND;
    if (r.type == TM_POINT)
    {
        double x = 0, y = 0, z = 0;
        int num = 0, number = 0;
        TM_PtRec2PtNum(record, &num);
        TM_GetPtXyz(num, &x, &y, &z);
        if (int s = TM_NewPtRec(x, y, z, r.layer, r.view, 0, &number, copy); s != TM_OK)
            return s;
    }
    else if (r.type == TM_SET)
    {
        // A point belongs to one set: the copy gets copies of the points.
        bool ok = false;
        std::vector<int32_t> members = ReadMembers(record, &ok);
        if (!ok)
            return TM_ERR_STORE;
        for (int32_t& m : members)
        {
            // Each member is copied by a call to this method. Members are points, so the calls go
            // one level deep.
            int rec = 0, copied = 0, number = 0;
            if (TM_PtNum2PtRec(std::abs(m), &rec) != TM_OK || TM_CopyRec(rec, &copied) != TM_OK ||
                TM_PtRec2PtNum(copied, &number) != TM_OK)
                return TM_ERR_NOT_FOUND;
            // A negative member marks an arc centre, and the sign has to pass to the new number:
            // -12 copied as point 40 becomes -40.
            m = m < 0 ? -number : number;
        }
        if (int s = NewRecord(TM_SET, r.layer, r.colour, r.view, copy); s != TM_OK)
            return s;
        if (int s = WriteMembers(*copy, members); s != TM_OK)
            return s;
    }
    else
    {
        if (int s = NewRecord(r.type, r.layer, r.colour, r.view, copy); s != TM_OK)
            return s;
        // The parameters are numbered because the source record is used six times. The columns are
        // copied inside the database, so lists and texts do not pass through memory here. The
        // point column is left out, as its values must be unique.
        Query q(Prepare("UPDATE records SET x=(SELECT x FROM records WHERE rec=?1), y=(SELECT y FROM records WHERE "
                        "rec=?1), z=(SELECT z FROM records WHERE rec=?1), station=(SELECT station FROM records WHERE "
                        "rec=?1), data=(SELECT data FROM records WHERE rec=?1), text=(SELECT text FROM records WHERE "
                        "rec=?1) WHERE rec=?2"));
        q.Bind(1, record).Bind(2, *copy);
        if (q.Run() != TM_OK)
            return TM_ERR_STORE;
    }
    // Done for all types after the copy exists, because NewRecord starts these columns at zero and
    // an empty name, and a copied point or set would otherwise lose them.
    Query q(Prepare("UPDATE records SET name=?, v5=?, link=?, v7=?, v8=?, status=?, colour=? WHERE rec=?"));
    q.Bind(1, r.name).Bind(2, r.value5).Bind(3, r.link).Bind(4, r.value7).Bind(5, r.value8).Bind(6, r.status);
    q.Bind(7, r.colour).Bind(8, *copy);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Query a(Prepare("INSERT INTO attributes SELECT ?, def, name, value FROM attributes WHERE rec=?"));
    a.Bind(1, *copy).Bind(2, record);
    return a.Run();
}

// ---- points --------------------------------------------------------------------------

int CTMEngine::PointRecord(int point) const
{
    Query q(Prepare("SELECT rec FROM records WHERE point=?"));
    q.Bind(1, point);
    return q.Row() ? q.Int(0) : 0;
}

int CTMEngine::TM_NewPtRec(double x, double y, double z, int layer, int view, int flag, int* point, int* record)
{
    (void)flag;
    int first = 0;
    if (int s = TM_FirstAvailablePt(&first); s != TM_OK)
        return s;
    // The limit applies to the point number and not to how many points there are.
    if (first > m_maxPoints)
        return TM_ERR_LIMIT;
    int rec = 0;
    if (int s = NewRecord(TM_POINT, layer, -1, view, &rec); s != TM_OK)
        return s;
    // The number and coordinates go in together in a second step, after NewRecord has checked the
    // layer, the view and the record limit.
    Query q(Prepare("UPDATE records SET point=?, x=?, y=?, z=? WHERE rec=?"));
    q.Bind(1, first).Bind(2, x).Bind(3, y).Bind(4, z).Bind(5, rec);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    *point = first;
    *record = rec;
    return TM_OK;
}

int CTMEngine::TM_PtNum2PtRec(int point, int* record) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const int rec = point > 0 ? PointRecord(point) : 0;
    if (rec <= 0)
        return TM_ERR_NOT_FOUND;
    *record = rec;
    return TM_OK;
}

int CTMEngine::TM_PtRec2PtNum(int record, int* point) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT point FROM records WHERE rec=? AND type=1"));
    q.Bind(1, record);
    // A record of another type gives no row, and a point row without a number counts as not found
    // as well.
    if (!q.Row() || q.IsNull(0))
        return TM_ERR_NOT_FOUND;
    *point = q.Int(0);
    return TM_OK;
}

int CTMEngine::TM_GetPtXyz(int point, double* x, double* y, double* z) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT x, y, z FROM records WHERE point=?"));
    q.Bind(1, point);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *x = q.Real(0);
    *y = q.Real(1);
    *z = q.Real(2);
    return TM_OK;
}

int CTMEngine::TM_PutPtXyz(int point, double x, double y, double z)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("UPDATE records SET x=?, y=?, z=? WHERE point=?"));
    q.Bind(1, x).Bind(2, y).Bind(3, z).Bind(4, point);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_FirstAvailablePt(int* point) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // One more than the highest number in use: with points 1, 2 and 7 the result is 8, so gaps are
    // not filled.
    Query q(Prepare("SELECT coalesce(max(point),0) FROM records"));
    *point = q.Row() ? q.Int(0) + 1 : 1;
    return TM_OK;
}

int CTMEngine::TM_PutPtArray(const double* x, const double* y, const double* z, const char names[][17], int k,
                             int layer, int view, int, int, int flag, int, int, const char texts[][81], int* stored,
                             int* numbers, int* records)
{
    (void)flag;
    (void)texts;
    *stored = 0;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // A batch holds 1 to 10 points. The caller must read stored even after TM_OK, since the batch
    // may have ended early; numbers and records are filled for that many entries.
    if (k < 1 || k > 10 || !x || !y || !z || !names)
        return TM_ERR_ARGUMENT;
    for (int i = 0; i < k; ++i)
    {
        // The name slot gives the point's number; one that is not a free
        // number ends the batch short.
        const int wanted = std::atoi(TextIn(names[i], 17).c_str());
        // Text that is not a number reads as 0 and ends the batch here, as does a number that is
        // too high or already taken.
        if (wanted < 1 || wanted > m_maxPoints || PointRecord(wanted) > 0)
            return TM_OK;
        int rec = 0;
        // If some points are already stored, a failure here is reported as success with a smaller
        // count, so the caller knows what went in.
        if (int s = NewRecord(TM_POINT, layer, -1, view, &rec); s != TM_OK)
            return *stored > 0 ? TM_OK : s;
        Query q(Prepare("UPDATE records SET point=?, x=?, y=?, z=? WHERE rec=?"));
        q.Bind(1, wanted).Bind(2, x[i]).Bind(3, y[i]).Bind(4, z[i]).Bind(5, rec);
        if (q.Run() != TM_OK)
            return TM_ERR_STORE;
        numbers[i] = wanted;
        records[i] = rec;
        ++*stored;
    }
    return TM_OK;
}

// ---- sets ------------------------------------------------------------------------------

// Member and coordinate lists are stored as one blob of fixed-size items per
// record; a blob that does not divide into whole groups is damage, not data.
template <typename T>
std::vector<T> CTMEngine::ReadItems(const char* sql, int record, size_t groupBytes, bool* ok) const
{
    // The query names the record type, so a record of another type gives no row and leaves ok
    // false, just like a missing one.
    Query q(Prepare(sql));
    q.Bind(1, record);
    std::vector<T> items;
    *ok = false;
    if (!q.Row())
        return items;
    const std::string blob = q.Blob(0);
    // A group is one member, 4 bytes, or one coordinate pair, 16 bytes. A polyline list of 24
    // bytes would be one and a half pairs and is refused, while 32 bytes give 4 doubles. An empty
    // list is valid and sets ok to true.
    if (blob.size() % groupBytes != 0)
        return items;
    items.resize(blob.size() / sizeof(T));
    if (!blob.empty())
        std::memcpy(items.data(), blob.data(), blob.size());
    *ok = true;
    return items;
}

// Replaces the whole list of a record, so an edit is a read, a change in memory and a write. The
// type condition in the query keeps a member list from landing in another type of record.
template <typename T> int CTMEngine::WriteItems(const char* sql, int record, const std::vector<T>& items)
{
    Query q(Prepare(sql));
    q.BindBlob(1, items.data(), items.size() * sizeof(T)).Bind(2, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

std::vector<int32_t> CTMEngine::ReadMembers(int set, bool* ok) const
{
    return ReadItems<int32_t>("SELECT data FROM records WHERE rec=? AND type=5", set, sizeof(int32_t), ok);
}

int CTMEngine::WriteMembers(int set, const std::vector<int32_t>& members)
{
    return WriteItems("UPDATE records SET data=? WHERE rec=? AND type=5", set, members);
}

int CTMEngine::TM_GetPointOwner(int point, int* set) const
{
    *set = 0;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (point <= 0)
        return TM_ERR_ARGUMENT;
    // There is no index from points to sets, so each call walks the member lists until it finds
    // the point. With several owners the set with the lowest record number is returned.
    Query q(Prepare("SELECT rec, data FROM records WHERE type=5 ORDER BY rec"));
    while (q.Row())
    {
        const std::string data = q.Blob(1);
        for (size_t i = 0; i + sizeof(int32_t) <= data.size(); i += sizeof(int32_t))
        {
            int32_t member = 0;
            std::memcpy(&member, data.data() + i, sizeof member);
            // A point used as an arc centre is listed with a minus sign and belongs to the set
            // too.
            if (member == point || member == -point)
            {
                *set = q.Int(0);
                return TM_OK;
            }
        }
    }
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_NewSetRec(int layer, int view, int count, const int* points, int* record)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (count < 1 || !points)
        return TM_ERR_ARGUMENT;
    std::vector<int32_t> members(points, points + count);
    for (int32_t m : members)
        if (m == 0 || m == INT32_MIN || PointRecord(std::abs(m)) <= 0)
            return TM_ERR_NOT_FOUND;
    int rec = 0;
    if (int s = NewRecord(TM_SET, layer, -1, view, &rec); s != TM_OK)
        return s;
    if (int s = WriteMembers(rec, members); s != TM_OK)
        return s;
    *record = rec;
    return TM_OK;
}

int CTMEngine::TM_SetAddPt(int, int set, int position, int point)
{
    bool ok = false;
    std::vector<int32_t> members = ReadMembers(set, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    if (point == 0 || point == INT32_MIN || PointRecord(std::abs(point)) <= 0)
        return TM_ERR_NOT_FOUND;
    // Positions count from 1 and name the place the new member will have. In a set of 3, position
    // 2 inserts at offset 1, position 1 or less at the front, and position 9 is cut to 3 and
    // appends.
    const size_t at = position <= 1 ? 0 : std::min(static_cast<size_t>(position - 1), members.size());
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), point);
    return WriteMembers(set, members);
}

int CTMEngine::TM_SetDelPt(int, int set, int first, int last)
{
    bool ok = false;
    std::vector<int32_t> members = ReadMembers(set, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    const int count = static_cast<int>(members.size());
    if (first < 1 || last < first || last > count)
        return TM_ERR_ARGUMENT;
    // Both ends are included and count from 1, while erase leaves out its end: first 2 and last 3
    // remove offsets 1 and 2.
    members.erase(members.begin() + first - 1, members.begin() + last);
    return WriteMembers(set, members);
}

int CTMEngine::TM_SetReverseElems(int unused, int set, int first, int last)
{
    (void)unused;
    bool ok = false;
    std::vector<int32_t> members = ReadMembers(set, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    if (first < 1 || last > static_cast<int>(members.size()) || first > last)
        return TM_ERR_ARGUMENT;
    // The range is turned round in place, and each number keeps its sign, so a centre stays
    // between the same two points.
    std::reverse(members.begin() + (first - 1), members.begin() + last);
    return WriteMembers(set, members);
}

int CTMEngine::TM_GetSetPoint(int set, int index, int* point) const
{
    bool ok = false;
    const std::vector<int32_t> members = ReadMembers(set, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    if (index < 1 || index > static_cast<int>(members.size()))
        return TM_ERR_ARGUMENT;
    *point = members[static_cast<size_t>(index - 1)];
    return TM_OK;
}

int CTMEngine::TM_GetBegStation(int record, double* station) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // Polylines and sets, types 3 and 5, have a start station; for other types the record counts
    // as not found.
    Query q(Prepare("SELECT station FROM records WHERE rec=? AND type IN (3,5)"));
    q.Bind(1, record);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *station = q.Real(0);
    return TM_OK;
}

int CTMEngine::TM_SetBegStation(int record, double station)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    // Infinity and NaN are refused, since later stationing sums would carry them on.
    if (!std::isfinite(station))
        return TM_ERR_ARGUMENT;
    Query q(Prepare("UPDATE records SET station=? WHERE rec=? AND type IN (3,5)"));
    q.Bind(1, station).Bind(2, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

// ---- polylines ----------------------------------------------------------------------------

std::vector<double> CTMEngine::ReadCps(int record, bool* ok) const
{
    // Control points are (x, y) pairs.
    return ReadItems<double>("SELECT data FROM records WHERE rec=? AND type=3", record, 2 * sizeof(double), ok);
}

int CTMEngine::WriteCps(int record, const std::vector<double>& xy)
{
    return WriteItems("UPDATE records SET data=? WHERE rec=? AND type=3", record, xy);
}

int CTMEngine::TM_NewPlineRec(int layer, int view, int count, const double* xy, int* record)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    if (count < 1 || !xy)
        return TM_ERR_ARGUMENT;
    int rec = 0;
    if (int s = NewRecord(TM_PLINE, layer, -1, view, &rec); s != TM_OK)
        return s;
    // A new polyline starts with first 0, chainage 0 and the marker for no elevation;
    // TM_PlineSetHeader changes these later.
    Query q(Prepare("UPDATE records SET x=0, station=0, z=? WHERE rec=?"));
    q.Bind(1, TM_NO_ELEVATION).Bind(2, rec);
    q.Run();
    // The list takes two doubles per control point, hence 2 * count.
    if (int s = WriteCps(rec, std::vector<double>(xy, xy + 2 * count)); s != TM_OK)
        return s;
    *record = rec;
    return TM_OK;
}

int CTMEngine::TM_CreatePlineCircle(double x, double y, double radius, int view, int layer, int* record)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative radii.
    if (!(radius > 0) || !std::isfinite(radius))
        return TM_ERR_ARGUMENT;
    // A closed polygon of 72 sides.
    constexpr int kSides = 72;
    std::vector<double> xy;
    for (int i = 0; i <= kSides; ++i)
    {
        // The angle runs clockwise from north, as sine goes to x and cosine to y: i = 18 lies due
        // east. The remainder turns i = 72 into angle 0, so the last of the 73 points equals the
        // first exactly and the ring is closed.
        const double a = 2 * M_PI * (i % kSides) / kSides;
        xy.push_back(x + radius * std::sin(a));
        xy.push_back(y + radius * std::cos(a));
    }
    return TM_NewPlineRec(layer, view, kSides + 1, xy.data(), record);
}

int CTMEngine::TM_PlineGetHeader(int record, int* first, double* chainage, double* elevation) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT x, station, z FROM records WHERE rec=? AND type=3"));
    q.Bind(1, record);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *first = static_cast<int>(std::clamp(q.Real(0), -2e9, 2e9));
    *chainage = q.Real(1);
    *elevation = q.IsNull(2) ? TM_NO_ELEVATION : q.Real(2);
    return TM_OK;
}

int CTMEngine::TM_PlineSetHeader(int record, int first, double chainage, double elevation)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("UPDATE records SET x=?, station=?, z=? WHERE rec=? AND type=3"));
    q.Bind(1, static_cast<double>(first)).Bind(2, chainage).Bind(3, elevation).Bind(4, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_PlineGetCp(int record, int index, double* e, double* n) const
{
    bool ok = false;
    const std::vector<double> xy = ReadCps(record, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    // Control points count from 1, and point k has its x at offset 2 * (k - 1) and its y right
    // after: point 3 is at offsets 4 and 5.
    if (index < 1 || index > static_cast<int>(xy.size() / 2))
        return TM_ERR_ARGUMENT;
    *e = xy[static_cast<size_t>(2 * (index - 1))];
    *n = xy[static_cast<size_t>(2 * (index - 1) + 1)];
    return TM_OK;
}

int CTMEngine::TM_PlineMoveCp(double e, double n, int record, int index)
{
    bool ok = false;
    std::vector<double> xy = ReadCps(record, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    if (index < 1 || index > static_cast<int>(xy.size() / 2))
        return TM_ERR_ARGUMENT;
    xy[static_cast<size_t>(2 * (index - 1))] = e;
    xy[static_cast<size_t>(2 * (index - 1) + 1)] = n;
    return WriteCps(record, xy);
}

int CTMEngine::TM_PlineAddCp(double e, double n, int record, int index)
{
    bool ok = false;
    std::vector<double> xy = ReadCps(record, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    const int count = static_cast<int>(xy.size() / 2);
    // An index one past the last point is allowed and appends; other indices insert in front of
    // the point that has that number now.
    if (index < 1 || index > count + 1)
        return TM_ERR_ARGUMENT;
    xy.insert(xy.begin() + 2 * (index - 1), {e, n});
    return WriteCps(record, xy);
}

int CTMEngine::TM_PlineDeleteCp(int record, int index)
{
    bool ok = false;
    std::vector<double> xy = ReadCps(record, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    // Four numbers are two points, the fewest a line can have, so a polyline is not reduced any
    // further.
    if (index < 1 || index > static_cast<int>(xy.size() / 2) || xy.size() <= 4)
        return TM_ERR_ARGUMENT;
    xy.erase(xy.begin() + 2 * (index - 1), xy.begin() + 2 * index);
    return WriteCps(record, xy);
}

int CTMEngine::TM_PlineReverse(int record, int first, int last)
{
    bool ok = false;
    std::vector<double> xy = ReadCps(record, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    const int count = static_cast<int>(xy.size() / 2);
    if (first < 1 || last > count || first > last)
        return TM_ERR_ARGUMENT;
    for (int i = first - 1, j = last - 1; i < j; ++i, --j)
    {
        // x and y are swapped as a pair; reversing the flat list would turn each x into a y. With
        // points 1 to 4 and the range 2 to 4, points 2 and 4 change places.
        std::swap(xy[static_cast<size_t>(2 * i)], xy[static_cast<size_t>(2 * j)]);
        std::swap(xy[static_cast<size_t>(2 * i + 1)], xy[static_cast<size_t>(2 * j + 1)]);
    }
    return WriteCps(record, xy);
}

// Gives the direction clockwise from north in radians, from 0 up to a full circle, and the
// distance. East is a quarter turn, and west comes out of atan2 as minus a quarter and is raised
// to three quarters.
int CTMEngine::TM_Inverse(double e1, double n1, double e2, double n2, double* direction, double* length)
{
    const double de = e2 - e1, dn = n2 - n1;
    *length = std::hypot(de, dn);
    double a = std::atan2(de, dn);
    if (a < 0)
        a += 2 * M_PI;
    *direction = a;
    // Tested on the length, which is not finite when a coordinate is not, or when the difference
    // is too large for a double.
    return std::isfinite(*length) ? TM_OK : TM_ERR_ARGUMENT;
}

// ---- texts and block inserts ---------------------------------------------------------------

int CTMEngine::TM_NewTextRec(const TMTextSettings& settings, int layer, int colour, int view, int length,
                             const char* text, int* record)
{
    // The text is checked before the record is made, so an empty one leaves no unfinished record.
    // The rest of the work is done by TM_ModifyTextRec.
    const std::string body = TextIn(text, std::min(length, TM_TEXT_MAX));
    if (body.empty())
        return TM_ERR_ARGUMENT;
    int rec = 0;
    if (int s = NewRecord(TM_TEXT, layer, colour, view, &rec); s != TM_OK)
        return s;
    if (int s = TM_ModifyTextRec(rec, settings, static_cast<int>(body.size()), body.c_str()); s != TM_OK)
        return s;
    *record = rec;
    return TM_OK;
}

int CTMEngine::TM_GetTextRec(int record, int size, TMTextSettings* settings, char* text) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT data, text FROM records WHERE rec=? AND type=4"));
    q.Bind(1, record);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    const std::string blob = q.Blob(0);
    // The size is tested before the bytes are copied into the struct, so a damaged blob is
    // reported and not read past its end.
    if (blob.size() != sizeof(StoredText))
        return TM_ERR_STORE;
    StoredText stored{};
    std::memcpy(&stored, blob.data(), sizeof stored);
    // The settings may be null for a caller that wants just the text, and a null text buffer is
    // skipped by CopyOut.
    if (settings)
    {
        std::copy(std::begin(stored.ints), std::end(stored.ints), settings->ints);
        std::copy(std::begin(stored.reals), std::end(stored.reals), settings->reals);
    }
    CopyOut(q.Text(1), text, static_cast<size_t>(std::max(size, 0)));
    return TM_OK;
}

int CTMEngine::TM_ModifyTextRec(int record, const TMTextSettings& settings, int length, const char* text)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string body = TextIn(text, std::min(length, TM_TEXT_MAX));
    if (body.empty())
        return TM_ERR_ARGUMENT;
    StoredText stored{};
    std::copy(std::begin(settings.ints), std::end(settings.ints), stored.ints);
    std::copy(std::begin(settings.reals), std::end(settings.reals), stored.reals);
    Query q(Prepare("UPDATE records SET data=?, text=?, x=?, y=?, z=? WHERE rec=? AND type=4"));
    // The first three reals are also kept in the x, y and z columns. The values TM_GetTextRec
    // returns come from the blob, so both have to be written together.
    q.BindBlob(1, &stored, sizeof stored).Bind(2, body).Bind(3, stored.reals[0]).Bind(4, stored.reals[1]);
    q.Bind(5, stored.reals[2]).Bind(6, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_NewBlockInsert(const TMBlockInsert& insert, int layer, int colour, int view, int* record)
{
    // Checked ahead of NewRecord for the same reason as with texts: a nameless insert must not
    // leave an empty record.
    if (TextIn(insert.name, TM_BLOCK_NAME_MAX).empty())
        return TM_ERR_ARGUMENT;
    int rec = 0;
    if (int s = NewRecord(TM_BLOCK, layer, colour, view, &rec); s != TM_OK)
        return s;
    if (int s = TM_ModifyBlockInsert(rec, insert); s != TM_OK)
        return s;
    *record = rec;
    return TM_OK;
}

int CTMEngine::TM_GetBlockInsert(int record, TMBlockInsert* insert) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Query q(Prepare("SELECT data, text FROM records WHERE rec=? AND type=10"));
    q.Bind(1, record);
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    const std::string blob = q.Blob(0);
    // A record made but not filled, or a damaged one, has no blob of this size and is reported as
    // a store error.
    if (blob.size() != sizeof(StoredBlock))
        return TM_ERR_STORE;
    StoredBlock stored{};
    std::memcpy(&stored, blob.data(), sizeof stored);
    *insert = TMBlockInsert{};
    CopyOut(q.Text(1), insert->name, sizeof insert->name);
    insert->kind = stored.kind;
    insert->scaled = stored.scaled;
    std::copy(std::begin(stored.values), std::end(stored.values), insert->values);
    return TM_OK;
}

int CTMEngine::TM_ModifyBlockInsert(int record, const TMBlockInsert& insert)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const std::string name = TextIn(insert.name, TM_BLOCK_NAME_MAX);
    if (name.empty())
        return TM_ERR_ARGUMENT;
    StoredBlock stored{insert.kind, insert.scaled, {}};
    std::copy(std::begin(insert.values), std::end(insert.values), stored.values);
    Query q(Prepare("UPDATE records SET data=?, text=?, x=?, y=?, z=? WHERE rec=? AND type=10"));
    // As with texts, the first three values are stored twice, in the blob and in the x, y and z
    // columns, and must stay in step.
    q.BindBlob(1, &stored, sizeof stored).Bind(2, name).Bind(3, stored.values[0]).Bind(4, stored.values[1]);
    q.Bind(5, stored.values[2]).Bind(6, record);
    if (q.Run() != TM_OK)
        return TM_ERR_STORE;
    Touch();
    return sqlite3_changes(m_db) == 1 ? TM_OK : TM_ERR_NOT_FOUND;
}

// ---- attributes --------------------------------------------------------------------------------

int CTMEngine::TM_LoadAttribDefFile(const char* path)
{
    // One definition a line: "<name> raw <bytes>" or "<name> <value>:<d|i|s> ...";
    // '#' starts a comment. A file with a bad line loads nothing.
    Rux::InFile in(path ? path : "");
    if (!in)
        return TM_ERR_IO;
    // The definitions are collected aside and swapped in at the end, so a file with an error
    // leaves the loaded ones as they were.
    std::vector<Definition> defs;
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
    {
        // Bounds the work on a wrong or endless file: at most 1000 lines of 4096 bytes each.
        if (++lines > 1000 || line.size() > 4096)
            return TM_ERR_ARGUMENT;
        // The comment is cut off first, and a line with nothing left is skipped without an error
        // but still counts as a line.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        Definition def;
        if (!(words >> def.name))
            continue;
        if (def.name.size() > 63)
            return TM_ERR_ARGUMENT;
        std::string word;
        while (words >> word)
        {
            if (word == "raw")
            {
                // The word raw takes the next word as a size from 1 to 4096 bytes, and the
                // definition then has a byte buffer.
                if (!(words >> def.rawSize) || def.rawSize < 1 || def.rawSize > 4096)
                    return TM_ERR_ARGUMENT;
                continue;
            }
            const size_t colon = word.find(':');
            // Just one letter may follow the first colon: in depth:d the colon is at 5 and the
            // length is 7. An empty name before the colon is refused, which keeps the empty name
            // free for raw buffers.
            if (colon == std::string::npos || colon == 0 || colon + 2 != word.size() ||
                std::string("dis").find(word.back()) == std::string::npos)
                return TM_ERR_ARGUMENT;
            def.values.emplace_back(word.substr(0, colon), word.back());
        }
        // A definition must have a buffer or at least one value, or nothing could be stored under
        // it.
        if (def.rawSize == 0 && def.values.empty())
            return TM_ERR_ARGUMENT;
        defs.push_back(std::move(def));
    }
    // Callers name a definition by its place in this list, so loading another file can change what
    // an index means. Stored rows use the names and stay valid.
    m_definitions.swap(defs);
    return TM_OK;
}

int CTMEngine::TM_GetNumAttribDefs(int* count) const
{
    *count = static_cast<int>(m_definitions.size());
    return TM_OK;
}

int CTMEngine::TM_AttribIndexName(int index, char name[64]) const
{
    const Definition* def = FindDefinition(index);
    if (!def)
        return TM_ERR_NOT_FOUND;
    CopyOut(def->name, name, 64);
    return TM_OK;
}

const CTMEngine::Definition* CTMEngine::FindDefinition(int index) const
{
    // Indices count from 0. The pointer is valid until the next load replaces the list.
    return index >= 0 && index < static_cast<int>(m_definitions.size()) ? &m_definitions[static_cast<size_t>(index)]
                                                                        : nullptr;
}

// The common gate of the typed calls: it checks the project, the definition and the value name. A
// known name asked for with another kind gives TM_ERR_TYPE, so callers can tell it from an unknown
// one.
int CTMEngine::CheckValue(int definition, const char* name, char kind) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const Definition* def = FindDefinition(definition);
    if (!def || !name)
        return TM_ERR_NOT_FOUND;
    for (const auto& [value, type] : def->values)
        if (value == name)
            return type == kind ? TM_OK : TM_ERR_TYPE;
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_RecHasAttribute(int definition, int record, int* found) const
{
    *found = 0;
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const Definition* def = FindDefinition(definition);
    if (!def)
        return TM_ERR_NOT_FOUND;
    Query q(Prepare("SELECT 1 FROM attributes WHERE rec=? AND def=? LIMIT 1"));
    // True as soon as one row exists under the definition, whichever of its values it holds.
    q.Bind(1, record).Bind(2, def->name);
    *found = q.Row() ? 1 : 0;
    return TM_OK;
}

namespace
{
const char* kGetAttribute = "SELECT value FROM attributes WHERE rec=? AND def=? AND name=?";
// The key is record, definition and name, so writing a value again replaces the old one.
const char* kPutAttribute = "INSERT OR REPLACE INTO attributes VALUES(?,?,?,?)";
} // namespace

int CTMEngine::TM_GetDblAttrib(int definition, const char* name, int record, int, double* value) const
{
    if (int s = CheckValue(definition, name, 'd'); s != TM_OK)
        return s;
    Query q(Prepare(kGetAttribute));
    // The definition is indexed directly, which is allowed because CheckValue has just tested the
    // index.
    q.Bind(1, record).Bind(2, m_definitions[static_cast<size_t>(definition)].name).Bind(3, std::string(name));
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *value = q.Real(0);
    return TM_OK;
}

// A label is kept as an attribute row under a definition name no
// definitions file can give (names there are identifiers).
constexpr const char* kLabelDefinition = "(label)";

int CTMEngine::TM_PutPtLabel(int point, double r1, double r2, double r3, double r4, double r5, int i1, int i2, int i3,
                             int i4, int i5, int i6)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const int record = PointRecord(point);
    if (record <= 0)
        return TM_ERR_NOT_FOUND;
    TMPointLabel label;
    const double reals[5] = {r1, r2, r3, r4, r5};
    const int32_t ints[6] = {i1, i2, i3, i4, i5, i6};
    // All five reals are tested before anything is stored, so a label is written whole or not at
    // all.
    for (double v : reals)
        if (!std::isfinite(v))
            return TM_ERR_ARGUMENT;
    std::copy(std::begin(reals), std::end(reals), label.reals);
    std::copy(std::begin(ints), std::end(ints), label.ints);
    Query q(Prepare(kPutAttribute));
    q.Bind(1, record).Bind(2, std::string(kLabelDefinition)).Bind(3, std::string("label"));
    // The label is stored as the bytes of the struct; TM_GetPtLabel compares the size before it
    // copies them back.
    q.BindBlob(4, &label, sizeof label);
    Touch();
    return q.Run();
}

int CTMEngine::TM_GetPtLabel(int point, TMPointLabel* label) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const int record = PointRecord(point);
    // The two failures have different statuses: an unknown point is not found, a null output is a
    // bad argument.
    if (record <= 0 || !label)
        return record <= 0 ? TM_ERR_NOT_FOUND : TM_ERR_ARGUMENT;
    Query q(Prepare(kGetAttribute));
    q.Bind(1, record).Bind(2, std::string(kLabelDefinition)).Bind(3, std::string("label"));
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    const std::string blob = q.Blob(0);
    if (blob.size() != sizeof(TMPointLabel))
        return TM_ERR_FOREIGN;
    std::memcpy(static_cast<void*>(label), blob.data(), sizeof(TMPointLabel));
    return TM_OK;
}

int CTMEngine::TM_PutDblAttrib(int definition, const char* name, int record, int, double value)
{
    if (int s = CheckValue(definition, name, 'd'); s != TM_OK)
        return s;
    // The attributes table does not check that its record exists, so this has to be done here, or
    // values would wait for a record that may get this number later.
    if (TM_ValidRec(record, 0) != TM_OK)
        return TM_ERR_NOT_FOUND;
    Query q(Prepare(kPutAttribute));
    q.Bind(1, record).Bind(2, m_definitions[static_cast<size_t>(definition)].name).Bind(3, std::string(name));
    q.Bind(4, value);
    Touch();
    return q.Run();
}

int CTMEngine::TM_GetIntAttrib(int definition, const char* name, int record, int, int* value) const
{
    if (int s = CheckValue(definition, name, 'i'); s != TM_OK)
        return s;
    Query q(Prepare(kGetAttribute));
    q.Bind(1, record).Bind(2, m_definitions[static_cast<size_t>(definition)].name).Bind(3, std::string(name));
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    *value = static_cast<int>(std::clamp<int64_t>(q.Int64(0), INT32_MIN, INT32_MAX));
    return TM_OK;
}

int CTMEngine::TM_PutIntAttrib(int definition, const char* name, int record, int, int value)
{
    if (int s = CheckValue(definition, name, 'i'); s != TM_OK)
        return s;
    if (TM_ValidRec(record, 0) != TM_OK)
        return TM_ERR_NOT_FOUND;
    Query q(Prepare(kPutAttribute));
    q.Bind(1, record).Bind(2, m_definitions[static_cast<size_t>(definition)].name).Bind(3, std::string(name));
    q.Bind(4, value);
    Touch();
    return q.Run();
}

int CTMEngine::TM_GetStringAttrib(int definition, const char* name, int record, int, int size, char* text) const
{
    if (int s = CheckValue(definition, name, 's'); s != TM_OK)
        return s;
    Query q(Prepare(kGetAttribute));
    q.Bind(1, record).Bind(2, m_definitions[static_cast<size_t>(definition)].name).Bind(3, std::string(name));
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    CopyOut(q.Text(0), text, static_cast<size_t>(std::max(size, 0)));
    return TM_OK;
}

int CTMEngine::TM_PutStringAttrib(int definition, const char* name, int record, int, int size, const char* text)
{
    if (int s = CheckValue(definition, name, 's'); s != TM_OK)
        return s;
    if (TM_ValidRec(record, 0) != TM_OK)
        return TM_ERR_NOT_FOUND;
    Query q(Prepare(kPutAttribute));
    q.Bind(1, record).Bind(2, m_definitions[static_cast<size_t>(definition)].name).Bind(3, std::string(name));
    // At most 255 bytes are kept, whatever size the caller gives.
    q.Bind(4, TextIn(text, std::min(size, 255)));
    Touch();
    return q.Run();
}

int CTMEngine::TM_GetAttribBuffer(int definition, int record, int, int size, void* buffer) const
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const Definition* def = FindDefinition(definition);
    if (!def || def->rawSize == 0)
        return TM_ERR_NOT_FOUND;
    Query q(Prepare(kGetAttribute));
    // The raw buffer is the row with an empty value name. Values from a definitions file have a
    // non-empty name, so the two cannot meet.
    q.Bind(1, record).Bind(2, def->name).Bind(3, std::string());
    if (!q.Row())
        return TM_ERR_NOT_FOUND;
    const std::string blob = q.Blob(0);
    // The whole buffer is cleared before the stored bytes go in: with 10 bytes stored and size 16,
    // the last 6 are zero. A smaller buffer gets as much as fits.
    std::memset(buffer, 0, static_cast<size_t>(std::max(size, 0)));
    std::memcpy(buffer, blob.data(), std::min(blob.size(), static_cast<size_t>(std::max(size, 0))));
    return TM_OK;
}

int CTMEngine::TM_PutAttribBuffer(int definition, int record, int, int size, const void* buffer)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    const Definition* def = FindDefinition(definition);
    // A shorter buffer than the definition allows is accepted and stored at its own length; a
    // longer one is refused.
    if (!def || def->rawSize == 0 || size < 0 || size > def->rawSize || !buffer)
        return TM_ERR_ARGUMENT;
    if (TM_ValidRec(record, 0) != TM_OK)
        return TM_ERR_NOT_FOUND;
    Query q(Prepare(kPutAttribute));
    q.Bind(1, record).Bind(2, def->name).Bind(3, std::string()).BindBlob(4, buffer, static_cast<size_t>(size));
    Touch();
    return q.Run();
}

// Polysegs.

int CTMEngine::TM_ComputePolysegRec(int record, int* polyseg)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Record info;
    if (!ReadRecord(record, info))
        return TM_ERR_NOT_FOUND;
    struct Vertex
    {
        double e, n, z;
        bool centre;
    };
    std::vector<Vertex> vertices;
    if (info.type == TM_SET)
    {
        bool ok = false;
        const std::vector<int32_t> members = ReadMembers(record, &ok);
        if (!ok)
            return TM_ERR_STORE;
        for (int32_t m : members)
        {
            Vertex v{};
            if (TM_GetPtXyz(std::abs(m), &v.e, &v.n, &v.z) != TM_OK)
                return TM_ERR_NOT_FOUND;
            // A negative member is an arc centre; its coordinates are looked up with the positive
            // number.
            v.centre = m < 0;
            vertices.push_back(v);
        }
    }
    else if (info.type == TM_PLINE)
    {
        bool ok = false;
        const std::vector<double> xy = ReadCps(record, &ok);
        if (!ok)
            return TM_ERR_STORE;
        // Polyline control points have no height of their own here, so the elements lie at 0, and
        // all of them are joined by straight lines.
        for (size_t i = 0; i + 1 < xy.size(); i += 2)
            vertices.push_back({xy[i], xy[i + 1], 0.0, false});
    }
    else
        return TM_ERR_TYPE;
    Polyseg line;
    // Makes one element from each vertex to the next, taking a centre between them along. Members
    // 1, -2, 3, 4 give an arc from 1 to 3 about 2 and then a line from 3 to 4.
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        if (vertices[i].centre)
            continue;
        size_t j = i + 1;
        const Vertex* centre = nullptr;
        if (j < vertices.size() && vertices[j].centre)
            centre = &vertices[j++];
        // The last vertex has nothing to run to, and a centre left at the end is dropped with it.
        if (j >= vertices.size())
            break;
        PolysegElement x;
        x.e0 = vertices[i].e, x.n0 = vertices[i].n, x.z0 = vertices[i].z;
        x.e1 = vertices[j].e, x.n1 = vertices[j].n, x.z1 = vertices[j].z;
        if (centre)
        {
            x.ce = centre->e, x.cn = centre->n;
            // A non-zero radius marks the element as an arc for later calls such as
            // TM_PolysegToRec; a line keeps the default.
            x.radius = SignedArcRadius(x.e0, x.n0, x.e1, x.n1, x.ce, x.cn);
        }
        line.push_back(x);
    }
    // Fewer than two usable vertices give no element and use up no number.
    if (line.empty())
        return TM_ERR_ARGUMENT;
    *polyseg = m_nextPolyseg++;
    // Numbers count up and are not given out again after a deletion, so an old number does not
    // come to mean another polyseg.
    m_polysegs.emplace_back(*polyseg, std::move(line));
    return TM_OK;
}

// Hands out a copy, so changing it does not change the stored polyseg.
int CTMEngine::TM_GetPolyseg(int polyseg, Polyseg* out) const
{
    for (const auto& [number, line] : m_polysegs)
        if (number == polyseg)
        {
            *out = line;
            return TM_OK;
        }
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_OffsetPolyseg(int polyseg, double offset, int* copy)
{
    Polyseg line, shifted;
    if (int s = TM_GetPolyseg(polyseg, &line); s != TM_OK)
        return s;
    // The shifted elements get a number of their own and the source stays. If the shift fails, no
    // number is used.
    if (!OffsetPolyseg(line, offset, shifted))
        return TM_ERR_ARGUMENT;
    *copy = m_nextPolyseg++;
    m_polysegs.emplace_back(*copy, std::move(shifted));
    return TM_OK;
}

// Stores the chain as new points and a set over them, the reverse of TM_ComputePolysegRec: centres
// become negative members again.
int CTMEngine::TM_PolysegToRec(int polyseg, int layer, int colour, int view, int* record)
{
    if (!IsOpen())
        return TM_ERR_NO_PROJECT;
    Polyseg line;
    if (int s = TM_GetPolyseg(polyseg, &line); s != TM_OK)
        return s;
    if (line.empty())
        return TM_ERR_ARGUMENT;
    std::vector<int> members;
    auto add = [&](double e, double n, double z, bool centre) {
        int point = 0, rec = 0;
        if (int s = TM_NewPtRec(e, n, z, layer, view, 1, &point, &rec); s != TM_OK)
            return s;
        if (centre)
            TM_SetRecInfo(rec, 32, 0);
        members.push_back(centre ? -point : point);
        return static_cast<int>(TM_OK);
    };
    // The first start point is added once, and each element then adds just its end, so two lines
    // give 3 points. The elements are taken to join on to each other.
    if (int s = add(line[0].e0, line[0].n0, line[0].z0, false); s != TM_OK)
        return s;
    for (const PolysegElement& x : line)
    {
        if (x.radius != 0.0)
            if (int s = add(x.ce, x.cn, 0.5 * (x.z0 + x.z1), true); s != TM_OK)
                return s;
        if (int s = add(x.e1, x.n1, x.z1, false); s != TM_OK)
            return s;
    }
    if (int s = TM_NewSetRec(layer, view, static_cast<int>(members.size()), members.data(), record); s != TM_OK)
        return s;
    // A negative colour leaves the set with the colour of its layer.
    if (colour >= 0)
        TM_SetRecInfo(*record, 1, colour);
    return TM_OK;
}

int CTMEngine::TM_NewPolyseg(int* polyseg)
{
    *polyseg = m_nextPolyseg++;
    // Starts empty and is filled by TM_AddLine2Polyseg. Calls that need elements, such as the area
    // and the conversion to a record, refuse it until then.
    m_polysegs.emplace_back(*polyseg, Polyseg{});
    return TM_OK;
}

int CTMEngine::TM_AddLine2Polyseg(int polyseg, double e0, double n0, double z0, double e1, double n1, double z1)
{
    if (!(std::isfinite(e0) && std::isfinite(n0) && std::isfinite(z0) && std::isfinite(e1) && std::isfinite(n1) &&
          std::isfinite(z1)))
        return TM_ERR_ARGUMENT;
    for (auto& [number, line] : m_polysegs)
        if (number == polyseg)
        {
            PolysegElement x;
            x.e0 = e0, x.n0 = n0, x.z0 = z0, x.e1 = e1, x.n1 = n1, x.z1 = z1;
            // The element goes to the end as given. Whether it starts where the last one stopped
            // is left to the caller.
            line.push_back(x);
            return TM_OK;
        }
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_LocateStationOnPolyseg(int polyseg, double station, double* e, double* n, double* z, double* dirE,
                                         double* dirN) const
{
    for (const auto& [number, line] : m_polysegs)
        if (number == polyseg)
            return LocateStation(line, station, e, n, z, dirE, dirN) ? TM_OK : TM_ERR_ARGUMENT;
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_AreaOfPolyseg(int polyseg, double* area, double* perimeter) const
{
    for (const auto& [number, line] : m_polysegs)
        if (number == polyseg)
        {
            // An empty chain has no area and is refused before the computation.
            if (line.empty())
                return TM_ERR_ARGUMENT;
            PolysegArea(line, area, perimeter);
            return TM_OK;
        }
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_DeletePolyseg(int polyseg)
{
    for (auto it = m_polysegs.begin(); it != m_polysegs.end(); ++it)
        if (it->first == polyseg)
        {
            m_polysegs.erase(it);
            return TM_OK;
        }
    return TM_ERR_NOT_FOUND;
}

int CTMEngine::TM_IsPolysegClosed(int polyseg, int* closed) const
{
    Polyseg line;
    if (int s = TM_GetPolyseg(polyseg, &line); s != TM_OK)
        return s;
    *closed = !line.empty() && line.front().e0 == line.back().e1 && line.front().n0 == line.back().n1 ? 1 : 0;
    return TM_OK;
}

int CTMEngine::TM_CloseRec(int set)
{
    bool ok = false;
    std::vector<int32_t> members = ReadMembers(set, &ok);
    if (!ok)
        return IsOpen() ? TM_ERR_NOT_FOUND : TM_ERR_NO_PROJECT;
    if (members.size() < 2)
        return TM_ERR_ARGUMENT;
    // A set that already ends on its first member is left as it is, so closing twice does not add
    // it again.
    if (members.back() == members.front())
        return TM_OK;
    members.push_back(members.front());
    return WriteMembers(set, members);
}

// ---- the project as the parts see it ----------------------------------------------

int CTMEngine::ResolveLayer(int layer) const
{
    // A negative layer means the current one. The result is not checked, and it stays negative
    // when the current name is not found.
    if (layer < 0)
        TM_GetLayerIndex(m_currentLayer.c_str(), &layer);
    return layer;
}

// Flags a record that a part has produced: bit 128 of its status goes into the database, while the
// mark lives in the context until the selection changes or the project closes.
void CTMEngine::MarkMade(int record)
{
    TM_SetRecInfo(record, 128, 0x80);
    m_marks.insert(record);
}

int CTMEngine::RecordLine(int record, Polyseg* line)
{
    // Goes through a temporary polyseg so that sets and polylines are read in the same way as for
    // callers, and deletes it again so that no numbered polyseg is left over.
    int id = 0;
    if (int status = TM_ComputePolysegRec(record, &id); status != TM_OK)
        return status;
    TM_GetPolyseg(id, line);
    TM_DeletePolyseg(id);
    return TM_OK;
}

// ---- DTMs, contours and profiles (TMDtm.h) ------------------------------------------

int CTMEngine::TM_CheckDtm(int layer, int* valid) const
{
    // The short form calls the same check and drops the other three results.
    int first = 0, handle = -1, third = 0;
    return m_dtms.Check(layer, &first, &handle, &third, valid);
}

int CTMEngine::TM_CheckDtm(int layer, int* first, int* handle, int* third, int* valid) const
{
    return m_dtms.Check(layer, first, handle, third, valid);
}

int CTMEngine::TM_DtmLink(int layer, int* handle)
{
    // The DTMs are kept by this part and not in the database. CloseDatabase and TM_DeleteLayer
    // clear them, so a handle does not outlive either.
    return m_dtms.Link(layer, handle);
}

int CTMEngine::TM_GetDtmElevation(int handle, double e, double n, int* a, int* b, int* c, int* other, int* found,
                                  double* elevation) const
{
    return m_dtms.Elevation(handle, e, n, a, b, c, other, found, elevation);
}

int CTMEngine::TM_NumLinksAtPnt(int point, int* count) const
{
    return m_dtms.NumLinksAtPoint(point, count);
}

int CTMEngine::TM_LinkPnt(int point, int k, int* linked) const
{
    return m_dtms.LinkAtPoint(point, k, linked);
}

int CTMEngine::TM_DtmEdge(int layer, int point, int* onEdge) const
{
    return m_dtms.OnEdge(layer, point, onEdge);
}

int CTMEngine::TM_QuickProfile(int, const char* layers, double e0, double n0, double e1, double n1, int* first,
                               int* count, double* length)
{
    return m_dtms.QuickProfile(layers, e0, n0, e1, n1, first, count, length);
}

int CTMEngine::TM_GetContourSettings(TMContourSettings* settings) const
{
    return m_dtms.ContourSettings(settings);
}

int CTMEngine::TM_SetContourSettings(const TMContourSettings& settings)
{
    return m_dtms.SetContourSettings(settings);
}

int CTMEngine::TM_GenerateContours(int, int layer, int target, int)
{
    return m_dtms.GenerateContours(layer, target);
}

// ---- drawing (TMPlot.h) ---------------------------------------------------------------

int CTMEngine::P3RegisterCallbacksGraphic(TMGraphicCallbacks callbacks)
{
    // The callbacks are moved, so the plotter has its own copy and the caller's may go away.
    return m_plotter.RegisterCallbacks(std::move(callbacks));
}

int CTMEngine::TM_SetClip(int left, int top, int right, int bottom)
{
    return m_plotter.SetClip(left, top, right, bottom);
}

int CTMEngine::TM_SetViewport(int x0, int y0, int x1, int y1)
{
    return m_plotter.SetViewport(x0, y0, x1, y1);
}

int CTMEngine::TM_SetWorld(double west, double north, double east, double south)
{
    return m_plotter.SetWorld(west, north, east, south);
}

int CTMEngine::TM_PlotWindow(double x1, double y1, double x2, double y2, int, int view, int, int, int layer, int, int,
                             int, int, int, int)
{
    // The window, the view and the layer are what the plotter is given; the unnamed arguments have
    // no effect.
    return m_plotter.PlotWindow(x1, y1, x2, y2, view, layer);
}

int CTMEngine::TM_GetViewExtents(int view, double* west, double* south, double* east, double* north, double* aspect,
                                 int* flag) const
{
    return m_plotter.ViewExtents(view, west, south, east, north, aspect, flag);
}

int CTMEngine::TM_GetDisplaySettings(TMDisplaySettings* settings) const
{
    return m_plotter.DisplaySettings(settings);
}

int CTMEngine::TM_SetDisplaySettings(const TMDisplaySettings& settings)
{
    return m_plotter.SetDisplaySettings(settings);
}

int CTMEngine::TM_GetGridSettings(int view, double* spacing1, double* spacing2, double* real3, double* real4,
                                  int* shown, int* value1, int* value2) const
{
    return m_plotter.GridSettings(view, spacing1, spacing2, real3, real4, shown, value1, value2);
}

int CTMEngine::TM_SetGridSettings(int view, double spacing1, double spacing2, double real3, double real4, int shown,
                                  int value1, int value2)
{
    return m_plotter.SetGridSettings(view, spacing1, spacing2, real3, real4, shown, value1, value2);
}

// ---- undo (TMUndo.h) ------------------------------------------------------------------

int CTMEngine::TM_UndoInit(int commands)
{
    // The undo steps belong to the open project: CloseDatabase makes this part forget them.
    return m_undo.Init(commands);
}

int CTMEngine::TM_SetUndoCmd(int, int* command)
{
    return m_undo.BeginCommand(command);
}

int CTMEngine::TM_SelectUndoRecs(int, int* count) const
{
    return m_undo.Count(count);
}

int CTMEngine::TM_UndoCommand(int)
{
    return m_undo.TakeBack();
}

} // namespace Rux::tm
