/*
 * Checks the database's meta information: the operating system version, administrator state,
 * release version, the separate reset groups and the recorded duration. The system is replaced
 * through process-wide hooks, namely the version queries, the registry root files and the
 * administrator group, so each test that changes one has to put it back, in TearDown or at its
 * end. Registry tests build on the MetaInfo fixture and add a temporary directory for the two root
 * files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "libraries/core/VersionInfo.h"
#include "libraries/database/DbMetaInfo.h"
#include "platform/win32/Privileges.h"

#include <grp.h>
#include <unistd.h>
#include "libraries/database/HdrList.h"
#include "platform/win32/Registry.h"

namespace
{

// A system that answers as the given version, with no service pack.
struct FakeSystem
{
    DWORD reportedMajor;
    DWORD reportedMinor;
    DWORD realMajor;
    DWORD realMinor;
    bool admin;

    Rux::db::OsVersionQueries Queries() const
    {
        Rux::db::OsVersionQueries q;
        // Each query captures a copy of the struct, because the queries are also taken from a
        // temporary FakeSystem that is gone by the time they are called.
        q.getVersion = [*this](OSVERSIONINFOEXA& info) {
            info.dwMajorVersion = reportedMajor;
            info.dwMinorVersion = reportedMinor;
            return true;
        };
        q.verifyVersion = [*this](DWORD major, DWORD minor, WORD sp) {
            // Only the exact real version without a service pack matches, so the version can be
            // found only by trying candidates one after another.
            return major == realMajor && minor == realMinor && sp == 0;
        };
        q.isAdministrator = [*this] { return admin; };
        return q;
    }
};

class MetaInfo : public ::testing::Test
{
protected:
    // The queries are global, so leaving the fake ones installed would carry a test's system over
    // into later tests.
    void TearDown() override { Rux::db::SetOsVersionQueries({}); }
};

TEST_F(MetaInfo, OsVersionFromTheSystem)
{
    const struct
    {
        FakeSystem system;
        DWORD major;
        DWORD minor;
    } cases[] = {
        {{6, 2, 6, 3, false}, 6, 3}, // reports 6.2 but is 6.3
        {{6, 2, 6, 2, false}, 6, 2},
        {{10, 0, 10, 0, false}, 10, 0},
    };
    for (const auto& c : cases)
    {
        Rux::db::SetOsVersionQueries(c.system.Queries());
        CDbMetaInformation meta;
        EXPECT_TRUE(meta.ReadOsVersion(true));
        // 156 is the size of OSVERSIONINFOEXA, which has to be filled in along with the version
        // numbers.
        EXPECT_EQ(156u, meta.m_osVersion.dwOSVersionInfoSize);
        EXPECT_EQ(c.major, meta.m_osVersion.dwMajorVersion);
        EXPECT_EQ(c.minor, meta.m_osVersion.dwMinorVersion);
        OSVERSIONINFOEXA out{};
        EXPECT_TRUE(meta.GetOsVersion(out));
        EXPECT_EQ(c.minor, out.dwMinorVersion);
    }
}

TEST_F(MetaInfo, OsVersionProbedWhenNoneStored)
{
    // The system reports 0.0 here, and ReadOsVersion is not called, so 6.1 can only come from
    // probing with verifyVersion.
    Rux::db::SetOsVersionQueries(FakeSystem{0, 0, 6, 1, true}.Queries());
    CDbMetaInformation meta;
    EXPECT_FALSE(meta.IsNotAdministrator());
    OSVERSIONINFOEXA out{};
    EXPECT_TRUE(meta.GetOsVersion(out));
    EXPECT_EQ(6u, out.dwMajorVersion);
    EXPECT_EQ(1u, out.dwMinorVersion);

    // The same object now fails for 4.0, which shows that the probed 6.1 was not stored and that
    // probing does not reach down to 4.0.
    Rux::db::SetOsVersionQueries(FakeSystem{0, 0, 4, 0, false}.Queries());
    OSVERSIONINFOEXA none{};
    EXPECT_FALSE(meta.GetOsVersion(none));
    EXPECT_TRUE(meta.Reset()); // not an administrator now
}

TEST_F(MetaInfo, ResetsKeepTheirOwnGroups)
{
    CDbMetaInformation meta;
    EXPECT_FALSE(meta.GetTime1().IsValid());
    meta.m_nNumber1 = 5;
    meta.m_time1 = CRUXTime(sMjdTime{60000, 10.0});
    meta.m_time3 = CRUXTime(sMjdTime{60000, 20.0});
    meta.m_strText1 = "one";
    meta.m_strReleaseVersion = "8.0.1";
    // Each reset is followed by a check of a value it clears and, up to the texts, one it must
    // keep: the last times go while the first time stays, then the texts go while the release
    // version stays.
    meta.ResetLastTimes();
    EXPECT_TRUE(meta.GetTime1().IsValid());
    EXPECT_FALSE(meta.m_time3.IsValid());
    meta.ResetTexts();
    EXPECT_TRUE(meta.GetText1().IsEmpty());
    EXPECT_EQ(CString("8.0.1"), meta.GetReleaseVersion());
    meta.ResetNumbersAndFirstTimes();
    EXPECT_EQ(0u, meta.m_nNumber1);
    EXPECT_FALSE(meta.GetTime1().IsValid());
    meta.ResetVersions();
    EXPECT_TRUE(meta.GetReleaseVersion().IsEmpty());
}

class MetaInfoRegistry : public MetaInfo
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // registry files.
        dir = std::filesystem::temp_directory_path() / ("metainfo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string());
    }
    void TearDown() override
    {
        // The roots are detached before the directory is removed, so that the registry no longer
        // refers to files being deleted. The base TearDown has to be called by hand, since this
        // override replaces it.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "");
        std::filesystem::remove_all(dir);
        MetaInfo::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(MetaInfoRegistry, ReleaseVersionAndItsFallbacks)
{
    CString product, file;
    CVersionStrings strings;
    ASSERT_TRUE(strings.Load(""));
    strings.GetString("ProductVersion", product);
    strings.GetString("FileVersion", file);
    ASSERT_FALSE(product.IsEmpty());

    CDbMetaInformation meta;
    CString text;
    // Nothing has been read into the object yet, so the text is built from the program's own
    // version strings, as "product (file)".
    EXPECT_TRUE(meta.GetReleaseVersionText(text));
    CString expected;
    expected.Format("%s (%s)", product.GetString(), file.GetString());
    EXPECT_EQ(expected, text);

    // No registry value: product and file version joined by a dot.
    EXPECT_TRUE(meta.ReadReleaseVersion(true));
    expected.Format("%s.%s", product.GetString(), file.IsEmpty() ? "0000.00.00.0" : file.GetString());
    EXPECT_EQ(expected, meta.GetReleaseVersion());
    // Once a release version is stored, it is returned as it stands instead of the form with
    // brackets.
    EXPECT_TRUE(meta.GetReleaseVersionText(text));
    EXPECT_EQ(expected, text);

    // The machine-wide value wins.
    CString keyPath;
    // The key is named after the product version, so the path has to be built from the string
    // loaded above.
    keyPath.Format("Software\\RUX\\DORVu\\%s", product.GetString());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const char release[] = "8.0.3 Build 77";
    // A REG_SZ size includes the terminating zero, which sizeof counts: 14 characters give 15
    // bytes.
    RegSetValueEx(key, "Release Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(release), sizeof release);
    RegCloseKey(key);
    EXPECT_TRUE(meta.ReadReleaseVersion(true));
    EXPECT_EQ(CString(release), meta.GetReleaseVersion());
}

std::vector<BYTE> MetaRecord(int32_t day1, double s1, int32_t day2, double s2)
{
    // A start and an end time, each a day number with seconds into the day, lie at 16 and 24 and
    // at 56 and 64. The rest stays zero.
    std::vector<BYTE> record(1280, 0);
    std::memcpy(record.data() + 16, &day1, 4);
    std::memcpy(record.data() + 24, &s1, 8);
    std::memcpy(record.data() + 56, &day2, 4);
    std::memcpy(record.data() + 64, &s2, 8);
    return record;
}

TEST_F(MetaInfo, RecordedDuration)
{
    CHdrList empty;
    EXPECT_EQ(0.0, CDbMetaInformation::GetRecordedDuration(empty));

    const struct
    {
        int32_t d1;
        double s1;
        int32_t d2;
        double s2;
        double expected;
    } cases[] = {
        {60000, 3600.0, 60001, 1800.0, 84600.0},
        {60000, 100.0, 60000, 160.5, 60.5},
        {0, 100.0, 60000, 160.0, 0.0},
        {60000, 100.0, 0, 160.0, 0.0},
    };
    for (const auto& c : cases)
    {
        CHdrList headers;
        const auto record = MetaRecord(c.d1, c.s1, c.d2, c.s2);
        ASSERT_NE(nullptr, headers.AddRecord(kHdrRecMetaData, 1280, record.data(), -1));
        EXPECT_DOUBLE_EQ(c.expected, CDbMetaInformation::GetRecordedDuration(headers));
        headers.RemoveAll();
    }

    // A damaged, short record gives no duration rather than reading past it.
    CHdrList headers;
    const auto record = MetaRecord(60000, 0.0, 60001, 0.0);
    // 60 bytes end just behind the second day, before its seconds at 64. The full record would
    // give 86400, so 0 shows that the length is respected. The list may also refuse the record,
    // which leaves nothing to check.
    if (headers.AddRecord(kHdrRecMetaData, 60, record.data(), -1))
    {
        EXPECT_EQ(0.0, CDbMetaInformation::GetRecordedDuration(headers));
    }
    headers.RemoveAll();
}

} // namespace

// The system's own answer: a member of the configured administrators' group
// counts as an administrator, not only root.
TEST(DbMetaInformation, AdministratorByConfiguredGroup)
{
    Rux::db::SetOsVersionQueries({});
    const std::string saved = Rux::GetAdministratorGroup();
    const group* own = ::getgrgid(::getegid());
    // This check comes before the group is changed, so stopping here leaves nothing to restore.
    ASSERT_NE(own, nullptr);
    Rux::SetAdministratorGroup(own->gr_name);
    {
        CDbMetaInformation meta;
        EXPECT_FALSE(meta.IsNotAdministrator());
    }
    Rux::SetAdministratorGroup("rux-no-such-group");
    {
        CDbMetaInformation meta;
        // With a group that does not exist, only root is left as an administrator, so the result
        // follows the effective user id.
        EXPECT_EQ(meta.IsNotAdministrator(), ::geteuid() != 0);
    }
    Rux::SetAdministratorGroup(saved);
}
