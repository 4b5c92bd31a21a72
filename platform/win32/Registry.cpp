/*
 * Keeps a Windows-shaped registry in SQLite files, one for the user root and one for the machine
 * root, with keys linked by parent id and values stored beside them. A handle stands for a store
 * and a key id; Resolve yields both, looking a predefined root up in the current configuration and
 * taking the stored pointer for an opened key. Most calls then pass through OnKey, which checks
 * the handle, locks the store and runs the work in one transaction. Stores are opened on first use
 * and cached by path, so handles on one root share a connection and its mutex. A Batch holds that
 * mutex and an open transaction across several calls, which then run as savepoints inside it.
 */
#include "platform/win32/Registry.h"
#include "platform/win32/FileOpen.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace
{
enum class RootKind
{
    User,
    Machine
};

// Open key handles. Predefined roots are these two static objects; every
// other handle is allocated by RegOpenKeyEx/RegCreateKeyEx.
struct Store;
} // namespace

// What an HKEY points to. It holds the key's id and not its path, so a call has to check that the
// row still exists. The shared pointer ties an opened handle to the store it was opened on, even
// after SetRootFile names another file for the root.
struct RegKeyObject
{
    bool predefined = false;
    RootKind root = RootKind::User;
    std::shared_ptr<Store> store; // null for the predefined roots (resolved per call)
    sqlite3_int64 id = 0;         // 0 is the root key of the store
    // The rights as asked for at opening. They are tested for opened handles and passed over for
    // the predefined roots.
    REGSAM access = 0;
};

namespace
{
// The store stays null here because StoreFor is asked at each use; that way a later SetRootFile
// takes effect on the roots at once.
RegKeyObject g_userRoot{true, RootKind::User, nullptr, 0, KEY_ALL_ACCESS};
RegKeyObject g_machineRoot{true, RootKind::Machine, nullptr, 0, KEY_ALL_ACCESS};
} // namespace

HKEY const HKEY_CURRENT_USER = &g_userRoot;
HKEY const HKEY_LOCAL_MACHINE = &g_machineRoot;

namespace
{
struct Value
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// A key and what lies below it, held in memory so that a copy can finish reading before it writes.
// The top node of a copy has no name: its values go into a key that the caller picked.
struct TreeNode
{
    std::string name;
    std::vector<Value> values;
    std::vector<TreeNode> children;
};

// Owns one prepared statement. When preparing fails, m_stmt stays null, binding does nothing and
// step() gives SQLITE_ERROR, so callers need to look at the result of step() alone.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_stmt != nullptr; }
    // Parameters count from 1, while the result columns read by int64, text and blob count from 0.
    Statement& bind(int i, sqlite3_int64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& s)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers pass temporaries such as
        // ValueName(...), which are gone before step() runs.
        sqlite3_bind_text(m_stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(int i, const void* p, size_t n)
    {
        // A null pointer would bind SQL NULL, which the NOT NULL data column refuses, so an empty
        // value is bound as a zero-length blob at a non-null address.
        sqlite3_bind_blob64(m_stmt, i, n ? p : "", n, SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    sqlite3_int64 int64(int c) { return sqlite3_column_int64(m_stmt, c); }
    std::string text(int c)
    {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        // The text is fetched before its length, so that the length counts the UTF-8 bytes just
        // returned.
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, c))) : std::string();
    }
    std::vector<BYTE> blob(int c)
    {
        // SQLite returns a null pointer for a zero-length blob; it comes back as an empty vector.
        auto p = static_cast<const BYTE*>(sqlite3_column_blob(m_stmt, c));
        int n = sqlite3_column_bytes(m_stmt, c);
        return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// One root file. A connection per process, used under the mutex (recursive,
// so that a batch can hold it across the calls it groups).
struct Store
{
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    bool readOnly = false;
    // Read only because its disk refused the writes a store needs to open
    // (full): a keep is refused, not dropped.
    bool diskRefused = false;
    std::string path;
    std::string refusal;    // "<path> is a folder" when the name was not opened as a store, else empty
    std::string unwritable; // why a store that was not asked to be read-only is ("it has no write right")
    bool inBatch = false;   // a Batch holds the mutex and an open transaction

    ~Store()
    {
        if (db)
            sqlite3_close_v2(db);
    }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs `body` inside one transaction (IMMEDIATE for writes, so that two
    // writers queue on the busy time-out instead of failing on upgrade).
    template <class F> LONG transaction(bool write, F&& body)
    {
        // Without a database a read behaves as on an empty store and a write is denied. Outside a
        // batch, a body must not start another transaction on the same store, because SQLite
        // refuses BEGIN inside one.
        if (!db)
            return write ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        if (write && readOnly)
            return ERROR_ACCESS_DENIED;
        if (inBatch)
        {
            // Inside a batch each call is a savepoint: a failed call leaves
            // nothing behind, and the batch's commit publishes all at once.
            if (!exec("SAVEPOINT call"))
                return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
            LONG rc = body();
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to
            // follow on both paths; otherwise savepoints would pile up inside the batch.
            if (rc != ERROR_SUCCESS)
                exec("ROLLBACK TO call");
            exec("RELEASE call");
            return rc;
        }
        if (!exec(write ? "BEGIN IMMEDIATE" : "BEGIN"))
            return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
        LONG rc = body();
        if (rc == ERROR_SUCCESS)
        {
            if (!exec("COMMIT"))
            {
                // A COMMIT that fails, for instance because the file is busy, can leave the
                // transaction open, and the next BEGIN on this connection would then fail.
                exec("ROLLBACK");
                return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
            }
        }
        else
            exec("ROLLBACK");
        return rc;
    }

    bool keyExists(sqlite3_int64 id)
    {
        // The root has no row in the keys table. Ids that SQLite assigns to new rows start at 1 in
        // an empty table, so 0 is free to mean the root.
        if (id == 0)
            return true;
        Statement s(db, "SELECT 1 FROM keys WHERE id=?");
        s.bind(1, id);
        return s.step() == SQLITE_ROW;
    }

    // The name column compares with NOCASE, so "Software" also finds "SOFTWARE". SQLite folds
    // ASCII letters only.
    std::optional<sqlite3_int64> child(sqlite3_int64 parent, const std::string& name)
    {
        Statement s(db, "SELECT id FROM keys WHERE parent=? AND name=?");
        s.bind(1, parent).bind(2, name);
        if (s.step() == SQLITE_ROW)
            return s.int64(0);
        return std::nullopt;
    }

    std::optional<sqlite3_int64> createChild(sqlite3_int64 parent, const std::string& name)
    {
        Statement s(db, "INSERT INTO keys(parent,name) VALUES(?,?)");
        s.bind(1, parent).bind(2, name);
        // A name already present under this parent breaks the UNIQUE rule and gives nullopt, which
        // is why callers try child() first.
        if (s.step() != SQLITE_DONE)
            return std::nullopt;
        // The last row id belongs to the connection, so this relies on the caller holding the
        // store's mutex.
        return sqlite3_last_insert_rowid(db);
    }

    bool hasChildren(sqlite3_int64 id)
    {
        Statement s(db, "SELECT 1 FROM keys WHERE parent=? LIMIT 1");
        s.bind(1, id);
        return s.step() == SQLITE_ROW;
    }

    // Deletes the key (unless it is the root) and all below it.
    bool deleteTree(sqlite3_int64 id, bool keepSelf)
    {
        // The ids of the whole subtree are gathered before the first delete, so the walk along
        // parent links does not run over rows that are being removed.
        Statement ids(db,
                      "WITH RECURSIVE t(id) AS (SELECT ? UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent=t.id) "
                      "SELECT id FROM t");
        ids.bind(1, id);
        std::vector<sqlite3_int64> all;
        int rc;
        while ((rc = ids.step()) == SQLITE_ROW)
            all.push_back(ids.int64(0));
        // Ending on anything but SQLITE_DONE means the list is incomplete, and deleting from it
        // would leave orphans. A failure later in the loop leaves part of the work done; the
        // caller's transaction undoes it.
        if (rc != SQLITE_DONE)
            return false;
        for (sqlite3_int64 k : all)
        {
            bool self = k == id;
            Statement dv(db, "DELETE FROM vals WHERE key=?");
            dv.bind(1, k);
            if (dv.step() != SQLITE_DONE)
                return false;
            // A kept key, and the root, lose their values and children but stay usable through
            // open handles.
            if (self && (keepSelf || id == 0))
                continue;
            Statement dk(db, "DELETE FROM keys WHERE id=?");
            dk.bind(1, k);
            if (dk.step() != SQLITE_DONE)
                return false;
        }
        return true;
    }

    // Row order is the order in which values were first written: replacing a value keeps its row
    // and so its place.
    std::vector<Value> values(sqlite3_int64 id)
    {
        std::vector<Value> out;
        Statement s(db, "SELECT name,type,data FROM vals WHERE key=? ORDER BY rowid");
        s.bind(1, id);
        while (s.step() == SQLITE_ROW)
            out.push_back(Value{s.text(0), static_cast<DWORD>(s.int64(1)), s.blob(2)});
        return out;
    }

    std::vector<std::pair<std::string, sqlite3_int64>> children(sqlite3_int64 id)
    {
        std::vector<std::pair<std::string, sqlite3_int64>> out;
        Statement s(db, "SELECT name,id FROM keys WHERE parent=? ORDER BY name");
        s.bind(1, id);
        while (s.step() == SQLITE_ROW)
            out.emplace_back(s.text(0), s.int64(1));
        return out;
    }

    // The recursive call passes an empty skip name, so skipChild leaves out a direct child of the
    // starting key and not a deeper key of the same name. strcasecmp matches the way the name
    // column compares.
    TreeNode snapshot(sqlite3_int64 id, const std::string& name, const std::string& skipChild)
    {
        TreeNode node;
        node.name = name;
        node.values = values(id);
        for (auto& [childName, childId] : children(id))
        {
            if (!skipChild.empty() && strcasecmp(childName.c_str(), skipChild.c_str()) == 0)
                continue;
            node.children.push_back(snapshot(childId, childName, {}));
        }
        return node;
    }

    // Writes a new value or replaces the type and data of one with the same name in a single
    // statement, without a lookup first.
    bool setValue(sqlite3_int64 key, const std::string& name, DWORD type, const BYTE* data, size_t size)
    {
        Statement s(db, "INSERT INTO vals(key,name,type,data) VALUES(?,?,?,?) "
                        "ON CONFLICT(key,name) DO UPDATE SET type=excluded.type, data=excluded.data");
        s.bind(1, key).bind(2, name).bind(3, static_cast<sqlite3_int64>(type)).bindBlob(4, data, size);
        return s.step() == SQLITE_DONE;
    }

    // Writes the snapshot's values and children into the key `into`.
    bool restore(sqlite3_int64 into, const TreeNode& node)
    {
        // This merges: values of the same name are replaced, and those already in the target under
        // other names stay.
        for (const Value& v : node.values)
            if (!setValue(into, v.name, v.type, v.data.data(), v.data.size()))
                return false;
        for (const TreeNode& c : node.children)
        {
            // An existing child is reused and filled, since inserting its name a second time would
            // fail.
            auto id = child(into, c.name);
            if (!id)
                id = createChild(into, c.name);
            if (!id || !restore(*id, c))
                return false;
        }
        return true;
    }
};

// What SetRootFile chose for a root. An empty path means the default location.
struct RootConfig
{
    std::string path;
    bool readOnly = false;
};

// Guards g_override and the map of stores. No code here locks a Store's mutex while holding this
// one, so a thread inside a Batch, which already holds a store's mutex, may still resolve a root.
std::mutex g_storesMutex;
// Built at first use. Entries are not removed here, so a store once opened stays open for later
// calls.
std::map<std::string, std::shared_ptr<Store>>& Stores()
{
    static std::map<std::string, std::shared_ptr<Store>> stores;
    return stores;
}
// Slot 0 is the user root, slot 1 the machine root.
RootConfig g_override[2];

std::string DefaultRootFile(RootKind kind)
{
    if (kind == RootKind::User)
    {
        // A relative XDG_CONFIG_HOME is passed over, as if unset. With HOME=/home/u and no usable
        // XDG_CONFIG_HOME the result is /home/u/.config/rux/registry.db.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        std::string base;
        if (xdg && *xdg == '/')
            base = xdg;
        else
        {
            const char* home = std::getenv("HOME");
            base = std::string(home && *home ? home : "/tmp") + "/.config";
        }
        return base + "/rux/registry.db";
    }
    // This folder is used as given, with no "rux" folder added below it, and wins over
    // XDG_CONFIG_DIRS.
    if (const char* dir = std::getenv("RUX_MACHINE_CONFIG_DIR"); dir && *dir)
        return std::string(dir) + "/registry.db";
    std::string dirs;
    if (const char* xdg = std::getenv("XDG_CONFIG_DIRS"); xdg && *xdg)
        dirs = xdg;
    // Takes the first entry of the colon-separated list: "/a:/b" gives /a/rux/registry.db. Without
    // a colon the whole string is the entry; an empty or relative one falls back to /etc/xdg.
    std::string first = dirs.substr(0, dirs.find(':'));
    if (first.empty() || first[0] != '/')
        first = "/etc/xdg";
    return first + "/rux/registry.db";
}

// Makes a folder and its missing parents, outermost first: for /a/b/c with just /a present, the
// recursion makes /a/b and then c. An empty name counts as present.
bool MakeDirs(const std::string& dir)
{
    if (dir.empty())
        return true;
    struct stat st = {};
    // Something that exists but is not a folder makes the whole call fail.
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may make the same folder between the stat
    // and the mkdir. New folders are open to their owner alone.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

void InitSchema(Store& s)
{
    // A connection that finds the file locked keeps trying for up to 15 seconds. It is set before
    // the read-only return, so read-only stores opened this way wait too.
    sqlite3_busy_timeout(s.db, 15000);
    if (s.readOnly)
        return;
    // The journal mode cannot be switched to WAL inside a transaction, so it is set before BEGIN.
    s.exec("PRAGMA journal_mode=WAL");
    s.exec("PRAGMA synchronous=NORMAL");
    // Taking the write lock up front lets two processes that open a new store together make the
    // tables one after the other. NOCASE inside both uniqueness rules makes "Run" and "run" one
    // key or one value.
    s.exec("BEGIN IMMEDIATE");
    s.exec("CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, "
           "name TEXT NOT NULL COLLATE NOCASE, UNIQUE(parent,name))");
    s.exec("CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, "
           "type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key,name))");
    s.exec("COMMIT");
}

// The store read only; null when it cannot be read.
sqlite3* OpenReadOnly(const std::string& path)
{
    // The engine opens the name itself: what stands there is looked at first.
    if (!Rux::CheckRegularFile(path, true))
        return nullptr;
    // A read-only WAL file whose -shm cannot be made is read as immutable.
    for (const char* uri : {"file:%s?mode=ro", "file:%s?immutable=1"})
    {
        std::string u = uri;
        u.replace(u.find("%s"), 2, path);
        sqlite3* db = nullptr;
        // SQLite reads little or nothing of the file on opening, so the count on keys is what
        // shows whether it can be read and holds the expected table.
        if (sqlite3_open_v2(u.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK &&
            sqlite3_exec(db, "SELECT count(*) FROM keys", nullptr, nullptr, nullptr) == SQLITE_OK)
            return db;
        // A failed open can still hand back a connection, which has to be closed before the next
        // attempt.
        sqlite3_close_v2(db);
    }
    return nullptr;
}

// Hands back a Store in every case. One that could not be opened has a null db, and its other
// fields tell why where a reason is known. The caller holds g_storesMutex, so a path is not opened
// twice at once.
std::shared_ptr<Store> OpenStore(const std::string& path, bool forceReadOnly, RootKind kind)
{
    auto store = std::make_shared<Store>();
    store->path = path;
    // The database engine opens the name itself: what stands there is looked
    // at first, without blocking, so a FIFO or a folder there is refused (and
    // told as what it is) rather than waited on or taken for a damaged store.
    if (Rux::FileOpenError refusal; !Rux::CheckRegularFile(path, true, &refusal) && refusal.RefusedKind())
    {
        store->refusal = refusal.Text(path);
        store->readOnly = true;
        return store;
    }
    struct stat st = {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    bool readOnly = forceReadOnly;
    // Both tests are needed: access() can succeed for root although the mode has no write bit, and
    // the bits alone miss an immutable file or a file system mounted read-only.
    if (exists && (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0))
    {
        // Not asked for: the file's rights (or its immutable flag) refuse
        // every keep, which the program tells.
        if (!forceReadOnly)
            store->unwritable = (st.st_mode & 0222) == 0 ? std::string("it has no write right")
                                                         : std::string("it cannot be written: ") + std::strerror(errno);
        readOnly = true;
    }
    // Folders are made just for a store that may be written; asking for a read-only store leaves
    // the disk as it was.
    if (!exists && !readOnly)
    {
        size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && !MakeDirs(path.substr(0, slash)))
            readOnly = true;
    }
    if (!readOnly)
    {
        // NOMUTEX leaves out SQLite's own locking of the connection, so use of db has to be
        // serialised by Store::mutex.
        if (sqlite3_open_v2(path.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
        {
            // A writable open that fails is not the end: the code below tries the same file read
            // only if it existed.
            sqlite3_close_v2(store->db);
            store->db = nullptr;
            readOnly = true;
        }
    }
    store->readOnly = readOnly;
    if (readOnly)
    {
        if (!exists)
            return store; // nothing to read, nothing may be written
        store->db = OpenReadOnly(path);
    }
    if (store->db)
        InitSchema(*store);
    // A store that cannot be read where it lies for writing because the disk
    // refuses (full: the -shm the journal needs cannot be sized) is no
    // damaged store: it is read as it stands, and keeps nothing.
    if (store->db && !store->readOnly && exists && st.st_size > 0 &&
        sqlite3_exec(store->db, "SELECT count(*) FROM keys", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        const int refused = sqlite3_errcode(store->db);
        // These codes mean that the disk or its folder refused, not that the content is bad. Other
        // errors keep the connection open, so that StoreDamage can run its check on it and report
        // what it finds.
        if (refused == SQLITE_IOERR || refused == SQLITE_FULL || refused == SQLITE_CANTOPEN)
        {
            sqlite3_close_v2(store->db);
            store->readOnly = store->diskRefused = true;
            store->db = OpenReadOnly(path);
        }
    }
    (void)kind;
    return store;
}

// The outcome of the first opening is kept: a store that came up read-only stays so in this
// process, even if the file's rights change later.
std::shared_ptr<Store> StoreFor(RootKind kind)
{
    std::lock_guard lock(g_storesMutex);
    const RootConfig& ov = g_override[kind == RootKind::User ? 0 : 1];
    std::string path = ov.path.empty() ? DefaultRootFile(kind) : ov.path;
    // The mode is part of the cache key, so one path asked for both ways gives two stores with
    // separate connections.
    std::string cacheKey = path + (ov.readOnly ? "|ro" : "");
    auto& stores = Stores();
    auto it = stores.find(cacheKey);
    if (it != stores.end())
        return it->second;
    auto store = OpenStore(path, ov.readOnly, kind);
    stores[cacheKey] = store;
    return store;
}

// The store and key id a handle stands for.
std::shared_ptr<Store> Resolve(HKEY key, sqlite3_int64& id)
{
    if (!key)
        return nullptr;
    id = key->id;
    // A root follows the current configuration at each call, while an opened handle keeps its
    // store.
    if (key->predefined)
        return StoreFor(key->root);
    return key->store;
}

// Empty parts are dropped, so "\A\\B\" gives A and B. A null or empty path gives no parts, which
// callers take as the key itself. A forward slash is an ordinary character.
std::vector<std::string> SplitPath(const char* subKey)
{
    std::vector<std::string> parts;
    if (!subKey)
        return parts;
    std::string cur;
    for (const char* p = subKey;; ++p)
    {
        if (*p == '\\' || *p == '\0')
        {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
            if (!*p)
                break;
        }
        else
            cur += *p;
    }
    return parts;
}

// Asking for any of these rights on a read-only store makes the opening itself fail, before a
// later write could.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;

// A null name and an empty one stand for the same value, the unnamed one of the key.
std::string ValueName(const char* name)
{
    return name ? std::string(name) : std::string();
}

// The preamble of every call on an open key: the handle resolved to its store,
// the handle's right checked (none when right is 0), then the caller's
// argument check, the store locked and body(store, id) run in one transaction
// on the key, which must still exist.
template <class Body> LONG OnKey(HKEY key, REGSAM right, LONG argumentCheck, bool write, Body body)
{
    // The order of the checks decides which error a caller sees when several apply: bad handle,
    // missing right, bad argument, then a deleted key.
    sqlite3_int64 id = 0;
    auto store = Resolve(key, id);
    if (!store)
        return ERROR_INVALID_HANDLE;
    if (right && !key->predefined && !(key->access & right))
        return ERROR_ACCESS_DENIED;
    if (argumentCheck != ERROR_SUCCESS)
        return argumentCheck;
    // The mutex is recursive, so the thread that holds a Batch on this store gets through while
    // other threads wait for the batch to end.
    std::lock_guard lock(store->mutex);
    return store->transaction(write, [&]() -> LONG {
        // Checked inside the transaction that runs the body, so another process cannot delete the
        // key between the check and the work.
        if (!store->keyExists(id))
            return ERROR_KEY_DELETED;
        return body(*store, id);
    });
}

// Walks subKey part by part from the given key, making missing parts when create is set, and
// allocates a handle for the last one. An empty path gives a second handle on the same key.
LONG OpenOrCreate(HKEY key, const char* subKey, REGSAM access, PHKEY result, DWORD* disposition, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    sqlite3_int64 base = 0;
    auto store = Resolve(key, base);
    if (!store)
        return ERROR_INVALID_HANDLE;
    std::lock_guard lock(store->mutex);
    bool wantsWrite = (access & kWriteRights) != 0;
    if (wantsWrite && store->readOnly)
        return ERROR_ACCESS_DENIED;
    // With no database, a plain read finds nothing, while creating or asking for write rights is
    // denied.
    if (!store->db)
        return wantsWrite || create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    // On a read-only root, creating for reading opens what is there.
    bool readOnlyCreate = create && store->readOnly;
    // Clearing create also makes the transaction a read. A missing part then ends in
    // ERROR_FILE_NOT_FOUND, which is turned into ERROR_ACCESS_DENIED below because the key would
    // have had to be made.
    if (readOnlyCreate)
        create = false;
    auto parts = SplitPath(subKey);
    sqlite3_int64 id = base;
    bool created = false;
    // The whole path is one transaction: if A exists and A\B\C is asked for, a failure on C also
    // takes back the B made just before.
    LONG rc = store->transaction(create, [&]() -> LONG {
        if (!store->keyExists(base))
            return ERROR_KEY_DELETED;
        for (const std::string& part : parts)
        {
            // The limit is 255 bytes per part, not characters, and applies to opening as well as
            // creating.
            if (part.size() > 255)
                return ERROR_INVALID_PARAMETER;
            auto next = store->child(id, part);
            if (!next)
            {
                if (!create)
                    return ERROR_FILE_NOT_FOUND;
                // The right to create is asked of the handle passed in, and just when a part is
                // missing; opening an existing path through the same handle does not need it.
                if (!key->predefined && !(key->access & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                next = store->createChild(id, part);
                if (!next)
                    return ERROR_CANTWRITE;
                created = true;
            }
            id = *next;
        }
        return ERROR_SUCCESS;
    });
    if (rc == ERROR_FILE_NOT_FOUND && readOnlyCreate)
        return ERROR_ACCESS_DENIED;
    if (rc != ERROR_SUCCESS)
        return rc;
    // Allocated after the transaction has succeeded, so the failure paths have nothing to free.
    // The caller owns it and gives it back with RegCloseKey.
    auto* handle = new RegKeyObject;
    handle->root = key->root;
    handle->store = store;
    handle->id = id;
    handle->access = access;
    *result = handle;
    // Reports a new key if any part of the path had to be made.
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}
} // namespace

// The unnamed parameters are accepted for the Windows signature and have no effect.
LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, const void*, PHKEY result,
                       DWORD* disposition)
{
    return OpenOrCreate(key, subKey, access, result, disposition, true);
}

LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM access, PHKEY result)
{
    return OpenOrCreate(key, subKey, access, result, nullptr, false);
}

LSTATUS RegCloseKey(HKEY key)
{
    if (!key)
        return ERROR_INVALID_HANDLE;
    // The predefined roots are static objects and must not be deleted, so closing one succeeds and
    // does nothing. Closing an opened handle also drops its share of the store.
    if (!key->predefined)
        delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    // A null data pointer asks for the type and size alone; a buffer without its size cannot be
    // checked and is refused.
    const LONG arguments = data && !size ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    return OnKey(key, KEY_QUERY_VALUE, arguments, false, [&](Store& store, sqlite3_int64 id) -> LONG {
        Statement s(store.db, "SELECT type,data FROM vals WHERE key=? AND name=?");
        s.bind(1, id).bind(2, ValueName(valueName));
        if (s.step() != SQLITE_ROW)
            return ERROR_FILE_NOT_FOUND;
        auto bytes = s.blob(1);
        if (type)
            *type = static_cast<DWORD>(s.int64(0));
        if (!size)
            return ERROR_SUCCESS;
        // The needed size is reported even when the buffer is too small. A 10-byte value read into
        // 4 bytes sets *size to 10, leaves the buffer untouched and returns ERROR_MORE_DATA.
        DWORD have = *size;
        *size = static_cast<DWORD>(bytes.size());
        if (!data)
            return ERROR_SUCCESS;
        if (have < bytes.size())
            return ERROR_MORE_DATA;
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // Null data with size 0 is allowed and stores an empty value.
    const LONG arguments = !data && size ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    return OnKey(key, KEY_SET_VALUE, arguments, true, [&](Store& store, sqlite3_int64 id) -> LONG {
        return store.setValue(id, ValueName(valueName), type, data, size) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    });
}

LSTATUS RegDeleteValue(HKEY key, const char* valueName)
{
    return OnKey(key, KEY_SET_VALUE, ERROR_SUCCESS, true, [&](Store& store, sqlite3_int64 id) -> LONG {
        Statement s(store.db, "DELETE FROM vals WHERE key=? AND name=?");
        s.bind(1, id).bind(2, ValueName(valueName));
        if (s.step() != SQLITE_DONE)
            return ERROR_CANTWRITE;
        // The DELETE succeeds even when no row matches, so the row count tells a missing value
        // apart. It belongs to the connection and is read while the store is still locked.
        return sqlite3_changes(store.db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

namespace
{
// Finds key\subKey inside a running transaction.
LONG Descend(Store& store, sqlite3_int64 base, const char* subKey, sqlite3_int64& id)
{
    // CopyInto reaches this without OnKey, so the base key has to be checked here as well.
    if (!store.keyExists(base))
        return ERROR_KEY_DELETED;
    id = base;
    for (const std::string& part : SplitPath(subKey))
    {
        auto next = store.child(id, part);
        if (!next)
            return ERROR_FILE_NOT_FOUND;
        id = *next;
    }
    return ERROR_SUCCESS;
}
} // namespace

LSTATUS RegDeleteKey(HKEY key, const char* subKey)
{
    // An empty path would mean the handle's own key, which this call refuses to delete.
    const LONG arguments = SplitPath(subKey).empty() ? ERROR_BADKEY : ERROR_SUCCESS;
    return OnKey(key, 0, arguments, true, [&](Store& store, sqlite3_int64 base) -> LONG {
        sqlite3_int64 id = 0;
        LONG rc = Descend(store, base, subKey, id);
        if (rc != ERROR_SUCCESS)
            return rc;
        // A key with subkeys is refused, as on Windows; RegDeleteTree is the call that removes
        // them too.
        if (store.hasChildren(id))
            return ERROR_ACCESS_DENIED;
        return store.deleteTree(id, false) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    });
}

LSTATUS RegDeleteTree(HKEY key, const char* subKey)
{
    // Without a path the handle's own key is emptied but kept, so the handle stays valid. With
    // one, the named key goes too.
    const bool self = SplitPath(subKey).empty();
    return OnKey(key, 0, ERROR_SUCCESS, true, [&](Store& store, sqlite3_int64 base) -> LONG {
        sqlite3_int64 id = 0;
        LONG rc = Descend(store, base, subKey, id);
        if (rc != ERROR_SUCCESS)
            return rc;
        return store.deleteTree(id, self) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    });
}

LSTATUS RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, char*, DWORD*, void*)
{
    // A missing output is refused before the handle's rights are looked at.
    if (key && (!name || !nameLength))
        return ERROR_INVALID_PARAMETER;
    return OnKey(key, KEY_ENUMERATE_SUB_KEYS, ERROR_SUCCESS, false, [&](Store& store, sqlite3_int64 id) -> LONG {
        // The index counts in name order at the moment of the call. Deleting key 0 moves key 1 to
        // index 0, so a loop that deletes while counting up would skip keys.
        Statement s(store.db, "SELECT name FROM keys WHERE parent=? ORDER BY name LIMIT 1 OFFSET ?");
        s.bind(1, id).bind(2, static_cast<sqlite3_int64>(index));
        if (s.step() != SQLITE_ROW)
            return ERROR_NO_MORE_ITEMS;
        std::string n = s.text(0);
        // *nameLength is the room including the terminating zero on entry and the length without
        // it on return: "Fonts" needs 6 and reports 5. When the room is too small, it is left
        // unchanged.
        if (*nameLength <= n.size())
            return ERROR_MORE_DATA;
        std::memcpy(name, n.c_str(), n.size() + 1);
        *nameLength = static_cast<DWORD>(n.size());
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, DWORD* type, BYTE* data,
                     DWORD* dataLength)
{
    // A missing output is refused before the handle's rights are looked at.
    if (key && (!name || !nameLength || (data && !dataLength)))
        return ERROR_INVALID_PARAMETER;
    return OnKey(key, KEY_QUERY_VALUE, ERROR_SUCCESS, false, [&](Store& store, sqlite3_int64 id) -> LONG {
        // Values come in the order they were first written, unlike subkeys, which come by name.
        Statement s(store.db, "SELECT name,type,data FROM vals WHERE key=? ORDER BY rowid LIMIT 1 OFFSET ?");
        s.bind(1, id).bind(2, static_cast<sqlite3_int64>(index));
        if (s.step() != SQLITE_ROW)
            return ERROR_NO_MORE_ITEMS;
        std::string n = s.text(0);
        auto bytes = s.blob(2);
        if (type)
            *type = static_cast<DWORD>(s.int64(1));
        // Name and data are judged separately: if one does not fit, the other is still filled in,
        // and the type and data size are reported along with ERROR_MORE_DATA.
        LONG rc = ERROR_SUCCESS;
        if (*nameLength <= n.size())
            rc = ERROR_MORE_DATA;
        else
        {
            std::memcpy(name, n.c_str(), n.size() + 1);
            *nameLength = static_cast<DWORD>(n.size());
        }
        if (dataLength)
        {
            DWORD have = *dataLength;
            *dataLength = static_cast<DWORD>(bytes.size());
            if (data)
            {
                if (have < bytes.size())
                    rc = ERROR_MORE_DATA;
                else if (!bytes.empty())
                    std::memcpy(data, bytes.data(), bytes.size());
            }
        }
        return rc;
    });
}

namespace
{
// Copies the contents of source\subKey into dest\newSubKey, making the target path as needed and
// merging with what is there. A null path on either side means the handle's own key.
LONG CopyInto(HKEY source, const char* subKey, HKEY dest, const char* newSubKey)
{
    sqlite3_int64 srcBase = 0, dstBase = 0;
    auto src = Resolve(source, srcBase);
    auto dst = Resolve(dest, dstBase);
    if (!src || !dst)
        return ERROR_INVALID_HANDLE;
    if (!source->predefined && !(source->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    // When a key is copied into a child of itself, that child is left out of the snapshot. Copying
    // K into K\Backup a second time would otherwise put the old copy at K\Backup\Backup.
    bool sameKey = src == dst && srcBase == dstBase && SplitPath(subKey).empty();
    std::string skip = sameKey && newSubKey ? newSubKey : "";

    auto writeTree = [&](const TreeNode& tree) -> LONG {
        if (!dst->keyExists(dstBase))
            return ERROR_KEY_DELETED;
        sqlite3_int64 into = dstBase;
        for (const std::string& part : SplitPath(newSubKey))
        {
            auto next = dst->child(into, part);
            if (!next)
                next = dst->createChild(into, part);
            if (!next)
                return ERROR_CANTWRITE;
            into = *next;
        }
        return dst->restore(into, tree) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    };
    auto readTree = [&](TreeNode& tree) -> LONG {
        sqlite3_int64 id = 0;
        LONG r = Descend(*src, srcBase, subKey, id);
        if (r == ERROR_SUCCESS)
            tree = src->snapshot(id, {}, skip);
        return r;
    };

    // The source is read as a whole before anything is written, so that a copy
    // into its own subtree ends; within one file both happen in one transaction.
    TreeNode tree;
    if (src == dst)
    {
        // One write transaction covers reading and writing, so no other process can change the
        // source in between and a failure leaves the target as it was.
        std::lock_guard lock(src->mutex);
        return src->transaction(true, [&]() -> LONG {
            LONG r = readTree(tree);
            return r == ERROR_SUCCESS ? writeTree(tree) : r;
        });
    }
    {
        // The source's lock is released before the target's is taken. This function thus holds one
        // of the two at a time, and copies running in opposite directions do not block each other
        // through it.
        std::lock_guard lock(src->mutex);
        LONG rc = src->transaction(false, [&]() -> LONG { return readTree(tree); });
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    std::lock_guard lock(dst->mutex);
    return dst->transaction(true, [&]() -> LONG { return writeTree(tree); });
}
} // namespace

LSTATUS RegCopyTree(HKEY key, const char* subKey, HKEY dest)
{
    return CopyInto(key, subKey, dest, nullptr);
}

LSTATUS RegCopyKeyInto(HKEY source, HKEY dest, const char* newSubKey)
{
    return CopyInto(source, nullptr, dest, newSubKey);
}

// There is nothing to push out: outside a Batch, a write call has committed by the time it
// returns.
LSTATUS RegFlushKey(HKEY key)
{
    return key ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace Rux::Registry
{
// Takes effect at the next use of the predefined root; handles opened earlier stay on their old
// file. An empty path goes back to the default location, and a root other than HKEY_CURRENT_USER
// sets the machine slot.
void SetRootFile(HKEY root, const std::string& path, bool readOnly)
{
    std::lock_guard lock(g_storesMutex);
    RootConfig& c = g_override[root == HKEY_CURRENT_USER ? 0 : 1];
    c.path = path;
    c.readOnly = readOnly;
}

// Returns the XDG_CONFIG_HOME that DefaultRootFile passes over because it is relative, so a caller
// can tell the user. It is empty when a path was set for the user root, since the variable then
// plays no part.
std::string IgnoredConfigHome()
{
    {
        std::lock_guard lock(g_storesMutex);
        if (!g_override[0].path.empty())
            return {};
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return xdg && *xdg && *xdg != '/' ? std::string(xdg) : std::string();
}

// Describes what is wrong with the content of a root's file. An empty string means that no damage
// was found or that there is no file.
std::string StoreDamage(HKEY root)
{
    const std::shared_ptr<Store> store = StoreFor(root == HKEY_CURRENT_USER ? RootKind::User : RootKind::Machine);
    std::lock_guard lock(store->mutex);
    if (!store->db)
    {
        if (!store->refusal.empty())
            return std::string(); // not a store at all: StoreKeepProblem tells it
        struct stat st = {};
        // A file that exists but gave no connection is reported; a missing one is just an empty
        // registry.
        return ::stat(store->path.c_str(), &st) == 0 ? "the file cannot be opened" : std::string();
    }
    // The quick check reads every page of the file (not the indexes'
    // agreement with the tables): a file that is not a store, or one
    // overwritten in part, fails it.
    sqlite3_stmt* check = nullptr;
    std::string result;
    int rc = sqlite3_prepare_v2(store->db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK)
    {
        // One step is enough: a sound file gives the single row "ok", and otherwise the first row
        // already names a problem.
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(check, 0))
                result = reinterpret_cast<const char*>(text);
    }
    // Covers a failure to prepare as well as one to step. The message is copied before the
    // statement is finalized, because later calls on the connection may replace it.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        result = sqlite3_errmsg(store->db);
    sqlite3_finalize(check);
    return result == "ok" ? std::string() : result;
}

// Tells why the file refuses to be written, or gives an empty string. A store that was asked to be
// read-only has no such reason, so it does not count as a problem.
std::string StoreKeepProblem(HKEY root)
{
    const std::shared_ptr<Store> store = StoreFor(root == HKEY_CURRENT_USER ? RootKind::User : RootKind::Machine);
    std::lock_guard lock(store->mutex);
    return !store->refusal.empty() ? store->refusal : store->unwritable;
}

bool StoreReadable(HKEY root)
{
    const std::shared_ptr<Store> store = StoreFor(root == HKEY_CURRENT_USER ? RootKind::User : RootKind::Machine);
    std::lock_guard lock(store->mutex);
    return store->db != nullptr;
}

// Gives the path without opening the store, so asking has no effect on the disk.
std::string RootFile(HKEY root)
{
    std::lock_guard lock(g_storesMutex);
    RootKind kind = root == HKEY_CURRENT_USER ? RootKind::User : RootKind::Machine;
    const RootConfig& c = g_override[kind == RootKind::User ? 0 : 1];
    return c.path.empty() ? DefaultRootFile(kind) : c.path;
}
} // namespace Rux::Registry

namespace Rux::Registry
{
// The order of the members matters: they are destroyed in reverse, so the lock lets go of the
// mutex before the store that contains it can go away.
struct Batch::State
{
    std::shared_ptr<Store> store;
    std::unique_lock<std::recursive_mutex> lock;
};

Batch::Batch(HKEY key)
{
    sqlite3_int64 id = 0;
    auto store = Resolve(key, id);
    // A store whose file refuses every keep refuses the batch: the caller
    // counts the keep as refused, as it would a full disk's.
    if (store && (!store->refusal.empty() || !store->unwritable.empty()))
    {
        m_refused = true;
        return;
    }
    // Nothing to hold: the batch is neither active nor refused, and Commit returns false.
    if (!store || !store->db)
        return;
    if (store->readOnly)
    {
        // A store that was asked to be read-only is not counted as refusing; one that became so
        // because the disk was full is.
        m_refused = store->diskRefused;
        return;
    }
    std::unique_lock lock(store->mutex);
    // The mutex is held for the whole life of a batch, so a set flag seen here was set by this
    // same thread. The inner batch stays without a state: its Commit returns false and its
    // destructor does nothing.
    if (store->inBatch)
        return; // nested batches join the outer one's transaction
    if (!store->exec("BEGIN IMMEDIATE"))
    {
        m_refused = true;
        return;
    }
    store->inBatch = true;
    // Moving the lock into the state keeps the mutex held after the constructor returns. The batch
    // must end on the thread that began it, because a recursive mutex can be unlocked only by its
    // owner.
    m_state = std::make_unique<State>(State{std::move(store), std::move(lock)});
}

// A batch that was not committed is undone. The flag is cleared while the mutex is still held; the
// state releases it afterwards.
Batch::~Batch()
{
    if (m_state)
    {
        m_state->store->exec("ROLLBACK");
        m_state->store->inBatch = false;
    }
}

bool Batch::Commit()
{
    if (!m_state)
        return false;
    Store& store = *m_state->store;
    const bool ok = store.exec("COMMIT");
    // A failed commit may leave the transaction open, so it is ended here and the changes of the
    // whole batch are dropped.
    if (!ok)
        store.exec("ROLLBACK");
    // Cleared before the reset, which unlocks the mutex and may end the life of what the reference
    // store points to. With the state gone, the destructor has nothing left to roll back.
    store.inBatch = false;
    m_state.reset();
    return ok;
}
} // namespace Rux::Registry
