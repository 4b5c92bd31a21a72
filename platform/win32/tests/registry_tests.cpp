/*
 * Tests the registry calls against real store files on disk. The fixture gives a test its own
 * directory and points HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE at two files in it, so a test
 * starts without keys left by another. Those root files are state of the whole process: a test may
 * point a root at a different file, or at the same one read-only, and the next SetUp sets both
 * again. The tests go from values, rights, enumeration, deletion and copying to read-only files,
 * then to concurrent writers and batches watched from forked processes, and end with files that
 * are damaged or cannot serve as a store.
 */
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs of the test program apart, and the test name keeps
        // tests of one run apart. current_test_info() is valid here because SetUp runs as part of
        // the test.
        dir = fs::temp_directory_path() / ("registry_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so an earlier run that ended before TearDown may have
        // left a directory of this name. Its store files would bring old keys into the test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "");
        fs::remove_all(dir);
    }

    // Creates the key, or opens it if it exists, with full access; the caller closes the handle.
    // It uses EXPECT because ASSERT needs a function returning void, so after a failure the test
    // goes on with whatever handle the call left.
    HKEY Create(const char* path, HKEY root = HKEY_CURRENT_USER)
    {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                                nullptr, &key, nullptr));
        return key;
    }

    // Asks twice: first without a buffer, for the type and size, then with a buffer of that size.
    // A value that cannot be read gives an empty vector, just as a value of zero bytes does, so a
    // caller that must tell them apart has to look at type as well.
    static std::vector<BYTE> Query(HKEY key, const char* name, DWORD& type)
    {
        DWORD size = 0;
        if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return {};
        std::vector<BYTE> out(size);
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, name, nullptr, &type, out.data(), &size));
        // The second call writes the number of bytes it delivered into size, and the result is cut
        // to that.
        out.resize(size);
        return out;
    }

    // Tests build paths of their own from it, so the names user.db and machine.db in SetUp must
    // match the ones they use.
    fs::path dir;
};

// Writes the values through one handle, closes it and reads them back through another, comparing
// bytes and type.
TEST_F(RegistryTest, EveryValueTypeRoundTrips)
{
    HKEY key = Create("Software\\RUX\\Test");
    // With its terminator the text is 100001 bytes, far above what a small fixed buffer would
    // hold.
    std::string longText(100000, 'x');
    longText += '\0';
    // 2 MiB filled with a pattern: as 7 is odd, i * 7 cut to a byte runs through the 256 byte
    // values before it repeats, so zero bytes and high bytes occur too.
    std::vector<BYTE> big(2 * 1024 * 1024);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    // The literal has 9 written characters and the compiler's own terminator, 10 in sizeof. The
    // case takes sizeof multi - 1, so the stored value ends with exactly the two zeros that close
    // a multi-string.
    const char multi[] = "one\0two\0\0";
    DWORD dw = 0xDEADBEEF;
    QWORD qw = 0x0123456789ABCDEFull;

    struct Case
    {
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"dword", REG_DWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&dw), reinterpret_cast<BYTE*>(&dw) + 4)},
        {"qword", REG_QWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&qw), reinterpret_cast<BYTE*>(&qw) + 8)},
        {"string", REG_SZ, std::vector<BYTE>{'a', 'b', 0}},
        {"long string", REG_SZ, std::vector<BYTE>(longText.begin(), longText.end())},
        {"empty string", REG_SZ, std::vector<BYTE>{0}},
        {"multi", REG_MULTI_SZ, std::vector<BYTE>(multi, multi + sizeof multi - 1)},
        {"empty binary", REG_BINARY, {}},
        {"big binary", REG_BINARY, big},
        {"", REG_SZ, std::vector<BYTE>{'d', 0}}, // the default value
    };
    for (const Case& c : cases)
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueEx(key, c.name, 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())))
            << c.name;
    RegCloseKey(key);

    HKEY again = nullptr;
    // The key was created as Software\RUX\Test; opening it in other letter case shows that key
    // names are matched without regard to case.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\rux\\test", 0, KEY_READ, &again));
    for (const Case& c : cases)
    {
        DWORD type = 0;
        EXPECT_EQ(c.bytes, Query(again, c.name, type)) << c.name;
        // This check also catches a lost "empty binary": Query would return an empty vector that
        // equals the expected bytes, but type would not be REG_BINARY.
        EXPECT_EQ(c.type, type) << c.name;
    }
    RegCloseKey(again);
}

TEST_F(RegistryTest, QueryReportsSizesAndMissingValues)
{
    HKEY key = Create("A");
    DWORD v = 7;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
    BYTE small[2];
    // Two bytes are offered for a four-byte DWORD. The call must fail with ERROR_MORE_DATA and
    // still report 4, so that a caller can allocate and ask again.
    DWORD size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "v", nullptr, nullptr, small, &size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "missing", nullptr, nullptr, nullptr, &size));
    // Deleting "V" removes the value set as "v", since value names ignore case too; the second
    // delete then finds nothing.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(key, "V"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(key, "v"));
    HKEY none = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "A\\B", 0, KEY_READ, &none));
    EXPECT_EQ(nullptr, none);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfAHandleAreEnforced)
{
    RegCloseKey(Create("A"));
    HKEY readOnly = nullptr;
    // KEY_QUERY_VALUE covers neither setting values nor listing subkeys, so both calls below must
    // be refused although the user could write the store itself.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_QUERY_VALUE, &readOnly));
    DWORD v = 1;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueEx(readOnly, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
    char name[16];
    DWORD len = sizeof name;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegEnumKeyEx(readOnly, 0, name, &len, nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, EnumeratesSubkeysByNameAndValuesInOrderSet)
{
    HKEY key = Create("E");
    // Created out of order and in mixed case. Sorting without regard to case gives a, b, C; a
    // plain byte comparison would put C first.
    for (const char* sub : {"b", "C", "a"})
        RegCloseKey(Create((std::string("E\\") + sub).c_str()));
    // Two bytes are the letter and its terminator.
    for (const char* v : {"z", "y", "x"})
        RegSetValueEx(key, v, 0, REG_SZ, reinterpret_cast<const BYTE*>(v), 2);
    RegSetValueEx(key, "z", 0, REG_SZ, reinterpret_cast<const BYTE*>("Z"), 2); // replacing keeps the place

    std::vector<std::string> keys, values;
    char name[256];
    for (DWORD i = 0;; ++i)
    {
        // The length is both input and output: it goes in as the buffer size and comes back as the
        // name length without the terminator. It has to be set anew in each round, or the next
        // name would be offered just the last one's length.
        DWORD len = sizeof name;
        LONG rc = RegEnumKeyEx(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(ERROR_SUCCESS, rc);
        keys.emplace_back(name, len);
    }
    for (DWORD i = 0;; ++i)
    {
        DWORD len = sizeof name, type = 0;
        BYTE data[8];
        DWORD dataLen = sizeof data;
        LONG rc = RegEnumValue(key, i, name, &len, nullptr, &type, data, &dataLen);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(ERROR_SUCCESS, rc);
        values.emplace_back(name, len);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "C"}), keys);
    EXPECT_EQ((std::vector<std::string>{"z", "y", "x"}), values);

    // Even the one-letter name "a" needs two characters of room, because the terminator counts
    // towards the buffer size.
    DWORD tiny = 1;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyEx(key, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelowAndStaleHandlesFail)
{
    // One call creates the missing parents T, T\A and T\A\B along with the last key. The handle
    // stays open on purpose, to be used after its key is gone.
    HKEY deep = Create("T\\A\\B\\C");
    DWORD v = 1;
    RegSetValueEx(deep, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CURRENT_USER, "T\\A")); // has subkeys
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(HKEY_CURRENT_USER, "T\\A"));
    HKEY none = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "T\\A", 0, KEY_READ, &none));
    // The handle outlives its key. A write through it must fail with ERROR_KEY_DELETED and not
    // bring the key back; the handle itself is still closed afterwards.
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueEx(deep, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
    RegCloseKey(deep);
    // The parent T survives: the tree delete takes the named key and what lies below it, nothing
    // above.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "T", 0, KEY_READ, &none));
    RegCloseKey(none);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTree(HKEY_CURRENT_USER, "Missing"));
    EXPECT_EQ(ERROR_BADKEY, RegDeleteKey(HKEY_CURRENT_USER, ""));
}

// The destination lies inside the source, so a copy that walked into its own output would nest
// without end.
TEST_F(RegistryTest, CopyIntoOwnSubkeyCopiesTheTreeOnce)
{
    HKEY src = Create("S");
    HKEY child = Create("S\\child");
    DWORD v = 42;
    RegSetValueEx(src, "top", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    RegSetValueEx(child, "inner", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    RegCloseKey(child);

    ASSERT_EQ(ERROR_SUCCESS, RegCopyKeyInto(src, src, "copy"));
    ASSERT_EQ(ERROR_SUCCESS, RegCopyKeyInto(src, src, "copy")); // again: "copy" itself is skipped

    HKEY copied = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "S\\copy\\child", 0, KEY_READ, &copied));
    DWORD type = 0;
    EXPECT_EQ(4u, Query(copied, "inner", type).size());
    RegCloseKey(copied);
    HKEY nested = nullptr;
    // After the second run S holds child and copy. If copy were treated as an ordinary subkey,
    // S\copy\copy would now exist.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "S\\copy\\copy", 0, KEY_READ, &nested));

    // Across roots.
    HKEY dest = Create("Dest", HKEY_LOCAL_MACHINE);
    // The contents of S go straight into dest: "top" is found in Dest itself, not in a key Dest\S.
    EXPECT_EQ(ERROR_SUCCESS, RegCopyTree(HKEY_CURRENT_USER, "S", dest));
    EXPECT_EQ(4u, Query(dest, "top", type).size());
    RegCloseKey(dest);
    RegCloseKey(src);
}

TEST_F(RegistryTest, ReadOnlyMachineFileAllowsQueriesOnly)
{
    HKEY key = Create("Software\\RUX\\M", HKEY_LOCAL_MACHINE);
    // Five bytes: four characters and the terminator, which the string comparison at the end of
    // the test relies on.
    RegSetValueEx(key, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>("/opt"), 5);
    RegCloseKey(key);

    // A second name for the same file, opened as a user without write rights.
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string(), true);
    HKEY writable = nullptr;
    // The key exists, yet asking for write access to it is refused at the open, before a value is
    // ever set.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\RUX\\M", 0, nullptr, 0,
                                                  KEY_READ | KEY_WRITE, nullptr, &writable, nullptr));
    HKEY reading = nullptr; // creating for reading opens what exists
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\RUX\\M", 0, nullptr, 0, KEY_READ, nullptr,
                                            &reading, nullptr));
    RegCloseKey(reading);
    // KEY_READ does not help here: the key is absent, so the call would have to write the store to
    // create it.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\RUX\\New", 0, nullptr, 0, KEY_READ,
                                                  nullptr, &reading, nullptr));
    DWORD v = 1;
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegSetValueEx(HKEY_LOCAL_MACHINE, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
    // The key exists, so the answer has to be a refusal and not ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteTree(HKEY_LOCAL_MACHINE, "Software"));
    HKEY query = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\RUX\\M", 0, KEY_QUERY_VALUE, &query));
    DWORD type = 0;
    auto bytes = Query(query, "InstallDir", type);
    EXPECT_STREQ("/opt", reinterpret_cast<const char*>(bytes.data()));
    RegCloseKey(query);
}

TEST_F(RegistryTest, FileWithoutWriteBitsIsReadOnly)
{
    HKEY key = Create("K", HKEY_LOCAL_MACHINE);
    RegCloseKey(key);
    fs::path copy = dir / "sealed.db";
    // Checkpointed copy of the machine file, then sealed.
    HKEY k2 = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "K", 0, KEY_READ, &k2));
    RegCloseKey(k2);
    fs::copy_file(dir / "machine.db", copy);
    // In write-ahead mode SQLite may hold committed changes in the -wal file alone. Copying the
    // database without it could lose the key.
    if (fs::exists(dir / "machine.db-wal"))
        fs::copy_file(dir / "machine.db-wal", dir / "sealed.db-wal");
    ::chmod(copy.c_str(), 0444);
    // No read-only argument is passed, unlike in the test before: the refusal has to come from the
    // file's own mode.
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, copy.string());
    HKEY w = nullptr;
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegCreateKeyEx(HKEY_LOCAL_MACHINE, "K", 0, nullptr, 0, KEY_WRITE, nullptr, &w, nullptr));
}

TEST_F(RegistryTest, MissingMachineFileInUnwritableFolderReadsNothing)
{
    // Folders cannot be created under /proc, not even by root, so the store can neither be found
    // nor made.
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "/proc/no-such-folder/registry.db");
    HKEY key = nullptr;
    // A store that cannot exist reads as one without keys: the open reports a missing key, and
    // only the create below reports a refusal.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_QUERY_VALUE, &key));
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
}

// Two children write 150 values each under names of their own, and both keep overwriting "last".
// The parent opens no key before the forks, because an SQLite connection must not be carried into
// a child process.
TEST_F(RegistryTest, TwoProcessesWritingTheSameKeyLoseNothing)
{
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int p = 0; p < 2; ++p)
    {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0)
        {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i)
            {
                HKEY key = nullptr;
                if (RegCreateKeyEx(HKEY_CURRENT_USER, "Shared\\Key", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                   nullptr) != ERROR_SUCCESS)
                {
                    ++failures;
                    continue;
                }
                std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                DWORD v = static_cast<DWORD>(i);
                // The comparison yields 0 or 1, so failures counts the calls that went wrong, and
                // the exit code passes on whether there were any.
                failures +=
                    RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS;
                // Both children fight over this one value. Which number wins depends on timing, so
                // the parent does not check it.
                failures += RegSetValueEx(key, "last", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS;
                RegCloseKey(key);
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Shared\\Key", 0, KEY_READ, &key));
    // Looks for 300 values, p0_0 to p1_149, each holding its own index. A missing one means that
    // one process's write undid the other's.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWrites; ++i)
        {
            std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
            DWORD v = 0, size = 4;
            ASSERT_EQ(ERROR_SUCCESS,
                      RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size))
                << name;
            EXPECT_EQ(static_cast<DWORD>(i), v);
        }
    RegCloseKey(key);
}
// The DWORD value name of HKCU\Batch as another process sees it (its own,
// read-only connection to the same file), or 255 when it has none.
int ReadInOtherProcess(const fs::path& file, const char* name)
{
    // The answer travels back as the exit status, which carries 8 bits: a stored 3 returns 3, but
    // 256 would return 0, so test values must stay below 255. If the fork fails or the child does
    // not exit normally, the result is -1, which no stored value can produce.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Setting the root again gives the child a connection of its own; through the parent's it
        // could not stand for an outsider.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, file.string(), true);
        HKEY key = nullptr;
        DWORD v = 255, size = 4;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Batch", 0, KEY_READ, &key) != ERROR_SUCCESS ||
            RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS)
            v = 255;
        ::_exit(static_cast<int>(v & 0xFF));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Reads through this process's handle, so it sees an uncommitted batch, and uses the same 255 for
// a missing value as the reader in the other process.
DWORD ReadHere(HKEY key, const char* name)
{
    DWORD v = 255, size = 4;
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS)
        return 255;
    return v;
}

void SetHere(HKEY key, const char* name, DWORD v)
{
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
}

TEST_F(RegistryTest, BatchIsSeenByOthersWholeOrNotAtAll)
{
    const fs::path file = dir / "user.db";
    HKEY key = Create("Batch");
    SetHere(key, "a", 1);
    {
        Rux::Registry::Batch batch(key);
        ASSERT_TRUE(batch.IsOpen());
        SetHere(key, "a", 2);
        SetHere(key, "b", 3);
        // The writer reads its own batch; nobody else sees any of it yet.
        EXPECT_EQ(2u, ReadHere(key, "a"));
        // The outsider still gets the old 1 for "a" and nothing for "b". Getting 2 with 255, or 1
        // with 3, would mean half a batch was visible.
        EXPECT_EQ(1, ReadInOtherProcess(file, "a"));
        EXPECT_EQ(255, ReadInOtherProcess(file, "b"));
        // A nested batch joins the open one.
        Rux::Registry::Batch inner(key);
        // The inner object owns no transaction of its own. It is destroyed before the outer one,
        // and the reads after the block show that its end does not undo what was committed.
        EXPECT_FALSE(inner.IsOpen());
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(2, ReadInOtherProcess(file, "a"));
    EXPECT_EQ(3, ReadInOtherProcess(file, "b"));

    {
        // Left without Commit: dropped, here as well.
        Rux::Registry::Batch batch(HKEY_CURRENT_USER);
        ASSERT_TRUE(batch.IsOpen());
        SetHere(key, "a", 7);
    }
    // The handle was opened before the dropped batch and still works: it reads the committed 2,
    // not the 7.
    EXPECT_EQ(2u, ReadHere(key, "a"));

    {
        // A call that fails inside a batch leaves the batch's other changes.
        Rux::Registry::Batch batch(key);
        SetHere(key, "c", 4);
        // The delete fails for want of such a value. Only that call may be undone: "c", set before
        // it, must still reach the file.
        EXPECT_NE(ERROR_SUCCESS, RegDeleteValue(key, "no such value"));
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(4, ReadInOtherProcess(file, "c"));
    RegCloseKey(key);
}

TEST_F(RegistryTest, BatchOnAReadOnlyStoreIsNotOpen)
{
    // Creates the store while the root is still writable, so the batch below meets an existing
    // file that is merely read-only.
    RegCloseKey(Create("Seed", HKEY_LOCAL_MACHINE));
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string(), true);
    Rux::Registry::Batch batch(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(batch.IsOpen());
    EXPECT_FALSE(batch.Commit());
}

// A store that reads (one not made yet, an empty one, one in use) has no
// damage; a file that is not a store, or one whose pages were overwritten,
// is told as damaged.
TEST_F(RegistryTest, AStoreThatCannotBeReadIsToldDamaged)
{
    EXPECT_EQ(Rux::Registry::StoreDamage(HKEY_LOCAL_MACHINE), "") << "no file yet";
    RegCloseKey(Create("Seed"));
    EXPECT_EQ(Rux::Registry::StoreDamage(HKEY_CURRENT_USER), "");

    struct
    {
        const char* what;
        std::function<void(const fs::path&)> damage;
    } const cases[] = {
        {"not a store", [](const fs::path& file) { std::ofstream(file) << std::string(8192, 'x'); }},
        {"its pages overwritten",
         [](const fs::path& file) {
             // Opening for input and output keeps the existing contents, where a plain output
             // stream would empty the file.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // The first 16 bytes, SQLite's header string, stay intact, so the file still passes
             // for a database. Bytes 16 to 215 are overwritten, which includes the rest of its
             // header.
             f.seekp(16);
             f << std::string(200, '\xff');
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first letter of the label picks the name: "not a store" gives damaged-a.db, the
        // other damaged-b.db, so the cases never share a file.
        const fs::path file = dir / (std::string("damaged-") + (c.what[0] == 'n' ? "a" : "b") + ".db");
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, file.string());
        RegCloseKey(Create("Seed"));
        c.damage(file);
        // A copy, which no connection of this process has open yet, as at a
        // program's start.
        const fs::path copy = dir / ("copy-" + file.filename().string());
        // The database file is copied alone. With a -wal file beside it, SQLite could read intact
        // pages from there in place of the damaged ones.
        fs::copy_file(file, copy);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, copy.string());
        EXPECT_NE(Rux::Registry::StoreDamage(HKEY_CURRENT_USER), "");
    }
}
// A store whose file the program cannot keep settings in: something other
// than a file in its place (refused without waiting on it, and never opened
// by the database engine), or a file without a write right. Each is told as
// a store that cannot keep settings, with the opener's words for what stands
// there, and a batch on it is refused, so that the close counts its keep as
// refused. What stands there is left as it is.
TEST_F(RegistryTest, AStoreThatCannotKeepSettingsIsToldAndRefusesItsBatch)
{
    struct
    {
        const char* what;
        // Returns void so that ASSERT can be used inside; a failing ASSERT leaves just this
        // function, not the test.
        std::function<void(const fs::path&)> plant;
        // A function and not a fixed text, because some of the messages contain the path, which is
        // known only when the loop builds it.
        std::function<std::string(const fs::path&)> told;
        bool readable;
    } const cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return p.string() + " is not a regular file (a FIFO)"; }, false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         [](const fs::path& p) { return p.string() + " is a folder"; }, false},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         [](const fs::path& p) { return p.string() + " is not a regular file (a character device)"; }, false},
        {"a file without a write right",
         [this](const fs::path& p) {
             // A copy, which no connection of this process has open yet, as at a program's start.
             const fs::path seed = p.string() + ".seed";
             Rux::Registry::SetRootFile(HKEY_CURRENT_USER, seed.string());
             RegCloseKey(Create("Seed"));
             fs::copy_file(seed, p);
             // The journal is copied without asking whether it exists: copy_file throws if it is
             // missing, so the seed store must still have one at this point.
             fs::copy_file(seed.string() + "-wal", p.string() + "-wal");
             // Closed as a run's end closes it: what the journal held goes into the file.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
             sqlite3_close_v2(db);
             ::chmod(p.c_str(), 0444);
         },
         [](const fs::path&) { return std::string("it has no write right"); }, true},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / ("kept-" + std::to_string(++n) + ".db");
        c.plant(file);
        // symlink_status does not follow links, so the link to /dev/zero counts as a link.
        // Following it would hide that the link had been replaced by a device or the reverse.
        const fs::file_type before = fs::symlink_status(file).type();
        // Opening a FIFO for reading can block until a writer comes, and /dev/zero never ends. The
        // time limit covers both setting the root and asking about it.
        const auto start = std::chrono::steady_clock::now();
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, file.string());
        EXPECT_EQ(Rux::Registry::StoreKeepProblem(HKEY_CURRENT_USER), c.told(file));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(Rux::Registry::StoreReadable(HKEY_CURRENT_USER), c.readable);
        EXPECT_EQ(Rux::Registry::StoreDamage(HKEY_CURRENT_USER), "") << "not taken for a damaged store";
        Rux::Registry::Batch batch(HKEY_CURRENT_USER);
        // IsOpen() is also false for a nested batch, which is no failure; Refused() is what marks
        // a store that cannot take the changes.
        EXPECT_TRUE(batch.Refused());
        EXPECT_FALSE(batch.Commit());
        EXPECT_EQ(fs::symlink_status(file).type(), before);
    }
}
} // namespace
