#pragma once
// The registry: a hierarchical store of keys and typed values with the Windows
// call shapes the settings code is written against.
//
// Each predefined root (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE) is one SQLite
// file, shared safely by several processes (WAL, busy time-out):
//   HKEY_CURRENT_USER  -> $XDG_CONFIG_HOME/rux/registry.db (default ~/.config)
//   HKEY_LOCAL_MACHINE -> <first folder of $XDG_CONFIG_DIRS>/rux/registry.db
//                         (default /etc/xdg); $RUX_MACHINE_CONFIG_DIR overrides
// Rux::Registry::SetRootFile points a root elsewhere (tests).
//
// Key and value names compare without regard to ASCII case; "\" separates the
// parts of a key path. Subkeys enumerate in name order, values in the order
// they were first set. Every write, and every tree delete or copy, is one
// transaction: a crash leaves the old or the new state.
//
// The machine root is read-only when its file is (no write permission, or no
// write bit at all): opening with write access then fails with
// ERROR_ACCESS_DENIED, so callers fall back to query access.
// There is one view of each root: KEY_WOW64_32KEY and KEY_WOW64_64KEY are
// accepted and ignored.
#include <memory>
#include <string>

#include "platform/win32/Types.h"

struct RegKeyObject;
using HKEY = RegKeyObject*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;

// Value types
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Options and dispositions of RegCreateKeyEx
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options, REGSAM access,
                       const void* security, PHKEY result, DWORD* disposition);
LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCloseKey(HKEY key);

// With data null and size given, reports the size. A buffer too small gives
// ERROR_MORE_DATA and the size needed.
LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValue(HKEY key, const char* valueName);

// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKey(HKEY key, const char* subKey);
// Deletes the subkey with everything below it; with subKey null or empty,
// deletes the values and subkeys of the key itself.
LSTATUS RegDeleteTree(HKEY key, const char* subKey);

// nameLength: in the buffer size in characters with the terminator, out the
// name length without it.
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved, char* keyClass,
                     DWORD* classLength, void* lastWriteTime);
LSTATUS RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataLength);

// Copies the values and subkeys of key\subKey (or of key itself) into dest.
LSTATUS RegCopyTree(HKEY key, const char* subKey, HKEY dest);
// Creates dest\newSubKey and copies the values and subkeys of source into it.
// When source and dest are the same key, the subkey named newSubKey itself is
// not copied, so a key can be copied into a subkey of its own. The source is
// read as a whole first, so copying into its own subtree always ends.
LSTATUS RegCopyKeyInto(HKEY source, HKEY dest, const char* newSubKey);

LSTATUS RegFlushKey(HKEY key);

namespace Rux::Registry
{
// Points a predefined root at a file (an empty path restores the default
// search). readOnly forces the read-only state whatever the file's rights.
void SetRootFile(HKEY root, const std::string& path, bool readOnly = false);
// The file the root currently resolves to.
std::string RootFile(HKEY root);
// The value of XDG_CONFIG_HOME when the user's store passed it over: set, but
// not an absolute folder (the XDG rule takes only absolute ones), while the
// store follows its default search. Empty otherwise.
std::string IgnoredConfigHome();
// Why the root's store cannot be read as a settings store (its file is not
// one, or is damaged), as the store's own check says; empty when it reads,
// and while there is no file yet. Nothing of a damaged store can be read or
// kept.
std::string StoreDamage(HKEY root);
// Why the root's store cannot keep any setting though the program did not ask
// for a read-only store: "<file> is a folder", "<file> is not a regular file
// (a FIFO)" (the store is then not opened at all), "it has no write right",
// "it cannot be written: Operation not permitted". Empty when it can keep
// settings. A Batch on such a store is Refused.
std::string StoreKeepProblem(HKEY root);
// True when the root's store was opened and its settings can be read.
bool StoreReadable(HKEY root);

// Groups the calls of this thread on one store (the store of key: a root or
// any key opened below it) into one transaction: other processes see all of
// the batch's changes or none, and other threads of this process wait until
// it ends. Until Commit, nothing is published; a batch destroyed without
// Commit drops its changes. A batch on a read-only store, or one opened while
// another batch of the store is open, is not open: the calls then commit one
// by one as usual and Commit returns false. One on a writable store whose
// transaction could not begin (its disk full before the journal could be
// made, the store locked past the busy time-out) is not open either, and is
// Refused: the calls that follow are refused or kept one by one, so that a
// caller that needs the whole keep counts it as refused.
class Batch
{
public:
    explicit Batch(HKEY key);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    bool IsOpen() const { return m_state != nullptr; }
    bool Refused() const { return m_refused; }
    bool Commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_refused = false;
};
} // namespace Rux::Registry
