/*
 * Checks that a fix definition survives its three storage forms, the archive, the binary record
 * and the registry, and that its mode names, descriptions and dump read as expected. Sample
 * supplies the definition that is stored, and Compare tells whether the one read back equals it.
 * The binary and registry tests also pin down which flag bits get through. Tests built on the
 * fixture run with HKEY_CURRENT_USER redirected to a temporary file, while the others work in
 * memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "libraries/core/RUXRegistry.h"
#include "libraries/database/FixDef.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/Registry.h"

namespace
{

// Mode, m_nSOLFix, interval and timeout all differ from the defaults checked below, so a load that
// changes nothing cannot compare equal to it.
CFixDef Sample()
{
    CFixDef def;
    def.m_nMode = FIX_MODE_DISTANCE_ALONG;
    def.m_nSOLFix = 2000;
    def.m_nIncrement = 5;
    def.m_nPortNumber = 3;
    // 25.5, 12.25 and 7.5 are exact in binary even in single precision, so the tests can compare
    // them with EXPECT_EQ after a trip through float.
    def.m_dInterval = 25.5;
    def.m_dPreloadTime = 12.25;
    def.m_dTriggerTimeout = 7.5;
    def.m_nFlags = FIX_FLAG_GENERATE_ON_RECORD | FIX_FLAG_BEEP;
    return def;
}

TEST(FixDef, DefaultsAndCompare)
{
    CFixDef def;
    EXPECT_EQ(1, def.m_nVersion);
    EXPECT_EQ(FIX_MODE_TIME, def.m_nMode);
    EXPECT_EQ(100, def.m_nSOLFix);
    EXPECT_EQ(10.0, def.m_dInterval);
    EXPECT_EQ(5.0, def.m_dTriggerTimeout);

    const CFixDef a = Sample();
    CFixDef b;
    b.Copy(a);
    EXPECT_EQ(0, a.Compare(b));
    EXPECT_EQ(0, a.Compare(a));
    // Compare yields 0 for equal and 1 for different, and a shift as small as 7.5 to 7.501 counts
    // as different.
    b.m_dTriggerTimeout += 0.001;
    EXPECT_EQ(1, a.Compare(b));
    b.Copy(b); // self copy leaves it alone
    EXPECT_EQ(1, a.Compare(b));
}

TEST(FixDef, ArchiveRoundTripAndBadVersion)
{
    CMemFile file;
    {
        // The block closes the archive before the length is taken, because an MFC archive buffers
        // its output and flushes it on close.
        CArchive ar(&file, CArchive::store);
        CFixDef def = Sample();
        def.Serialize(ar);
    }
    // Five 4-byte integers, three doubles and the 4-byte flags make 20 + 24 + 4 = 48 bytes.
    EXPECT_EQ(5u * 4 + 3 * 8 + 4, file.GetLength());
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        CFixDef back;
        back.Serialize(ar);
        EXPECT_EQ(0, back.Compare(Sample()));
    }

    // Version 2 is refused with the class's schema error.
    file.SeekToBegin();
    // The version is the first field, so these four bytes replace it and leave the rest of the
    // stored definition intact.
    const int version = 2;
    file.Write(&version, 4);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CFixDef back;
    try
    {
        back.Serialize(ar);
        FAIL() << "no exception";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(CArchiveException::badSchema, e.m_cause);
        EXPECT_NE(std::string(e.what()).find("(CFixDef class)"), std::string::npos);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(std::string(e.what()).rfind("File ", 0), 0u);
    }
}

TEST(FixDef, BinaryRecordLayout)
{
    CFixDef def = Sample();
    // 300 is 256 + 44, so 44 is what the record holds and what comes back.
    def.m_nPortNumber = 300; // only the low byte is stored
    def.m_nFlags = 0xFF;
    CMemFile file;
    EXPECT_EQ(1, def.WriteBinary(file));
    // One layout byte is followed by the 28-byte record.
    ASSERT_EQ(29u, file.GetLength());

    file.SeekToBegin();
    BYTE raw[29];
    ASSERT_EQ(29u, file.Read(raw, 29));
    EXPECT_EQ(1, raw[0]);
    sFixRecord record;
    std::memcpy(&record, raw + 1, sizeof record);
    EXPECT_EQ(FIX_MODE_DISTANCE_ALONG, record.mode);
    EXPECT_EQ(12.25f, record.preloadTime);
    EXPECT_EQ(25.5f, record.interval);
    EXPECT_EQ(7.5f, record.triggerTimeout);
    EXPECT_EQ(2000, record.solFix);
    EXPECT_EQ(5, record.increment);
    EXPECT_EQ(44, record.portNumber);
    // Writing keeps the low five bits: 0xFF becomes 16 + 8 + 4 + 2 + 1 = 31.
    EXPECT_EQ(31, record.flags);
    EXPECT_EQ(0, record.reserved[0]);
    EXPECT_EQ(0, record.reserved[1]);

    // Read back: bit 2 dropped, bit 1 cleared since bit 8 is set.
    file.SeekToBegin();
    CFixDef back;
    // The binary form does not set m_nVersion, so a value put here beforehand must still be there
    // after the read.
    back.m_nVersion = 9;
    EXPECT_EQ(1, back.ReadBinary(file, true));
    EXPECT_EQ(44, back.m_nPortNumber);
    EXPECT_EQ(FIX_FLAG_GENERATE_ON_RECORD | FIX_FLAG_GENERATE_UNIQUE | FIX_FLAG_BEEP, back.m_nFlags);
    EXPECT_EQ(9, back.m_nVersion);
    EXPECT_EQ(25.5, back.m_dInterval);

    // Without the layout byte the record starts at once.
    file.Seek(1, CFile::begin);
    CFixDef second;
    second.ReadBinary(file, false);
    EXPECT_EQ(2000, second.m_nSOLFix);

    // A truncated record is an error, not half a definition.
    CMemFile shortFile;
    // Ten bytes hold the layout byte and only 9 of the record's 28.
    shortFile.Write(raw, 10);
    shortFile.SeekToBegin();
    CFixDef damaged;
    EXPECT_THROW(damaged.ReadBinary(shortFile, true), CFileException);
}

class FixDefRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's registry file.
        dir = std::filesystem::temp_directory_path() / ("fixdef_reg_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(FixDefRegistry, RoundTripAndFlagRules)
{
    {
        CRUXRegistry reg("FixTest", 2, 1);
        reg.WriteInt("Stale", 1);
        HKEY sub = nullptr;
        // Only the existence of the subkey matters, so its handle is closed at once. It shows that
        // WriteRegistry removes nested keys as well as values.
        RegCreateKeyEx(reg.GetKey(), "Below", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
        RegCloseKey(sub);
        CFixDef def = Sample();
        EXPECT_EQ(1, def.WriteRegistry(reg));
    }
    {
        // A second object on the same key reads what the first one stored, not state left in
        // memory.
        CRUXRegistry reg("FixTest", 2, 1);
        int stale = 0;
        EXPECT_FALSE(reg.ReadInt("Stale", stale)); // the key tree was cleared first
        HKEY sub = nullptr;
        EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(reg.GetKey(), "Below", 0, KEY_READ, &sub));
        CFixDef back;
        EXPECT_EQ(1, back.ReadRegistry(reg));
        EXPECT_EQ(0, back.Compare(Sample()));
    }

    const struct
    {
        int stored;
        // Reading drops bit 2, and drops bit 1 when bit 8 is set. So 9 gives 8, a lone 1 stays,
        // and 31 loses 2 and 1 to give 28.
        int read;
    } cases[] = {{9, 8}, {2, 0}, {1, 1}, {31, 28}};
    for (const auto& c : cases)
    {
        CRUXRegistry reg("FixFlags", 2, 1);
        reg.WriteInt("Flags", c.stored);
        CFixDef def;
        def.ReadRegistry(reg);
        EXPECT_EQ(c.read, def.m_nFlags) << "stored " << c.stored;
        EXPECT_EQ(100, def.m_nSOLFix); // missing values keep their defaults
    }
}

TEST(FixDef, ModeNamesDescriptionAndDump)
{
    EXPECT_EQ(CString("Unknown"), CFixDef::GetModeName(7));
    EXPECT_EQ(CString("Unknown"), CFixDef::GetModeName(-3));
    EXPECT_EQ(CString("Distance Preload"), CFixDef::GetModeName(6));
    CStringArray names;
    CDWordArray values;
    // GetModeList must replace what the arrays hold. Appending would leave eight names and put
    // this one at index 0.
    names.push_back("left over");
    EXPECT_EQ(7, CFixDef::GetModeList(names, values));
    ASSERT_EQ(7u, names.size());
    EXPECT_EQ(CString("Manual (F9)"), names[0]);
    EXPECT_EQ(6u, values[6]);

    SetUnit("Meter", 1.0, 0);
    // The abbreviation is asked for, not spelled out, so the expected text follows the unit just
    // set.
    const char* abbr = GetUnitAbbr();
    CFixDef def;
    def.m_dInterval = 12.5;
    EXPECT_EQ(CString("Every 12.500 seconds"), def.GetDescription());
    def.m_dInterval = 10;
    def.m_nMode = FIX_MODE_DISTANCE_SAILED;
    EXPECT_EQ(CString((std::string("Every 10.000 ") + abbr).c_str()), def.GetDescription());
    def.m_dInterval = 0.123456;
    // A mode passed in overrides the object's own, which is a distance mode here. Three decimals
    // are padded for 10 and 12.5, while 0.123456 keeps all six.
    EXPECT_EQ(CString("Every 0.123456 seconds"), def.GetDescription(FIX_MODE_TIME));
    def.m_nFlags = FIX_FLAG_GENERATE_ON_RECORD;
    EXPECT_EQ(CString("Every incoming trigger (When recording)"), def.GetDescription(FIX_MODE_TRIGGER));
    // An unknown mode adds no text of its own, leaving just the recording suffix, whereas
    // GetModeName answers Unknown.
    EXPECT_EQ(CString(" (When recording)"), def.GetDescription(9));
    EXPECT_EQ(CString("Manual (When recording)"), def.GetDescription(0));

    // Mode 8 has no name, so the dump must show both Unknown and the raw number. The interval is
    // still 0.123456 and is cut to 0.12 there.
    def.m_nMode = 8;
    def.m_nFlags = FIX_FLAG_BEEP;
    const CString dump = def.GetDump("Session");
    EXPECT_NE(dump.Find("Location  :         Session\n"), -1);
    EXPECT_NE(dump.Find("Fix mode  :         Unknown\n"), -1);
    EXPECT_NE(dump.Find("Fix mode  :         8\n"), -1);
    EXPECT_NE(dump.Find("Interval  :         0.12\n"), -1);
    EXPECT_NE(dump.Find("Timeout ms:         5.000\n"), -1);
    EXPECT_NE(dump.Find("Beep on fix:        Yes\n"), -1);
    EXPECT_NE(dump.Find("Reset on record:    No\n"), -1);
}

} // namespace
