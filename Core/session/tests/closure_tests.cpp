/*
 * Checks how a closure definition keeps its mode and options in one flag word, and how that word
 * leaves the object as a settings record, an archive and registry values. The mode lies in bits
 * 0x01 and 0x02, of which one at most stays set after a setter, while 0x04 and 0x08 are options
 * beside it. The archive and registry tests write one definition and read it into another, so that
 * defaults, refusal of a foreign version and changes made on reading show up.
 */
#include <gtest/gtest.h>

#include "Core/session/ClosureDef.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/core/RUXRegistry.h"

using session_test::TempFolder;

TEST(ClosureDef, ModesAndFlagsAreExclusive)
{
    CClosureDef def;
    def.Flags = 0x05;
    // Setting mode 2 swaps bit 0x01 for 0x02 and leaves 0x04 alone: 0x05 becomes 0x06.
    def.SetMode(2);
    EXPECT_EQ(0x06, def.Flags);
    EXPECT_EQ(CString("Use fixnumber criteria"), def.GetModeName());
    def.SetAlwaysActive(true);
    EXPECT_EQ(0x05, def.Flags);
    EXPECT_EQ(1, def.GetMode());
    def.SetMode(0);
    EXPECT_EQ(0x04, def.Flags);
    EXPECT_EQ(CString("Disabled"), def.GetModeName());
    def.SetUseFixCriteria(true);
    def.SetUseFixCriteria(false);
    EXPECT_EQ(0x04, def.Flags);
}

// Options 0x04 and 0x08 reach the record only together with 0x02. Flags 0x0C carry both without
// it, and both fields come out 0; 0x06 sets the second field. The 100 and 250 are the default
// start and stop.
TEST(ClosureDef, SettingsRecordNeedsTheCriteriaFlag)
{
    struct Case
    {
        int32_t flags;
        sClosureSettings expected;
    } const cases[] = {
        {0x0A, {0, 0, 100, 1, 250}},
        {0x0C, {0, 0, 100, 0, 250}},
        {0x0F, {1, 1, 100, 1, 250}},
        {0x06, {0, 1, 100, 0, 250}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        CClosureDef def;
        def.Flags = c.flags;
        sClosureSettings s{};
        def.GetSettings(s);
        EXPECT_EQ(0, std::memcmp(&c.expected, &s, sizeof s));
    }
}

TEST(ClosureDef, BinaryFormRoundTripsAndRejectsOtherVersions)
{
    TempFolder folder;
    const std::string path = folder / "cls.bin";
    CClosureDef def;
    def.StartClsFix = 7;
    def.StopClsFix = 9;
    def.Flags = 0x0A;
    std::string bytes = session_test::Store(path, [&](CArchive& ar) { def.Serialize(ar); });
    // Four little-endian 32-bit values in order: version 1, start 7, stop 9, flags 0x0A.
    EXPECT_EQ(std::string("\1\0\0\0\7\0\0\0\x09\0\0\0\x0A\0\0\0", 16), bytes);
    CClosureDef loaded;
    session_test::Load(path, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_FALSE(loaded.Differs(def));

    bytes[0] = 2;
    session_test::WriteAll(path, bytes);
    session_test::Load(path, [&](CArchive& ar) {
        try
        {
            loaded.Serialize(ar);
            ADD_FAILURE() << "version 2 was accepted";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(CArchiveException::badSchema, e.m_cause);
            EXPECT_NE(std::string::npos, std::string(e.what()).find(path + ": (CClosureDef class)"));
        }
    });
    // The refused load does not keep the 7 and 0x0A read before; the object falls back to its
    // defaults.
    EXPECT_EQ(100, loaded.StartClsFix);
    EXPECT_EQ(0, loaded.Flags);
}

TEST(ClosureDef, RegistryFormStartsDisabled)
{
    CRUXRegistry settings("Projects\\ClosureTest", 0, 0);
    CClosureDef def;
    def.StartClsFix = -5;
    def.Flags = 0x0D;
    ASSERT_TRUE(def.WriteRegistry(settings));
    CClosureDef read;
    ASSERT_TRUE(read.ReadRegistry(settings));
    // Reading drops the 0x01 bit, 0x0D to 0x0C, while the stored value checked below still holds
    // 0x0D.
    EXPECT_EQ(0x0C, read.Flags);
    EXPECT_EQ(-5, read.StartClsFix);
    EXPECT_EQ(250, read.StopClsFix);
    // The values live in their own sub-section.
    CRUXRegistry sub("Projects\\ClosureTest", "ClsDef", 0, 0);
    DWORD flags = 0;
    EXPECT_TRUE(sub.ReadDWord("Flags", flags));
    EXPECT_EQ(0x0Du, flags);
}
