// The XTF storage setup against archives written by an independent encoder
// (tools/xtf_setup_reference.py), its storage modes, and its registry form.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "libraries/core/RUXRegistry.h"
#include "libraries/drivers/XtfStorageSetup.h"
#include "libraries/ipc/ObjectRecords.h"
#include "platform/win32/Registry.h"

using namespace Rux::Xtf;

namespace
{
// Runs the reference encoder as a child process and turns the hex it prints into bytes. When the
// process cannot be started or prints nothing, the result is an empty array and not an error, so
// the size or the bytes have to be checked by the caller.
CByteArray Reference(const std::string& which)
{
    const std::string cmd = std::string(RUX_PYTHON3) + " " + RUX_DRIVERS_TOOLS + "/xtf_setup_reference.py " + which;
    std::string hex;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        while (fgets(buf, sizeof buf, p))
            hex += buf;
        pclose(p);
    }
    // A closing CR LF would be taken as a pair of digits in the loop below and make stoi throw.
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
        hex.pop_back();
    CByteArray bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.Add(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<BYTE> Bytes(const CByteArray& a)
{
    return std::vector<BYTE>(a.GetData(), a.GetData() + a.GetSize());
}

// The setup is taken by value, so saving cannot change the one the caller goes on to compare.
CByteArray Save(CStorageSetup setup)
{
    CByteArray bytes;
    EXPECT_EQ(Rux::SaveToByteArray(bytes, setup, 1024), 1);
    return bytes;
}

// Loads through the archive and reports the exception text, empty on success.
std::string Load(CStorageSetup& setup, const CByteArray& bytes)
{
    // The file is attached to a writable array, so it gets a copy. The copy is declared first and
    // therefore outlives the file and the archive that use it.
    CByteArray copy(bytes);
    CByteArrayFile file;
    file.Attach(&copy, FALSE);
    try
    {
        CArchive ar(&file, CArchive::load);
        setup.Serialize(ar);
        ar.Close();
    }
    catch (const CArchiveException& e)
    {
        // Cause number and text in one string, such as 7:Rux::Xtf::CBasicSetup class, let a single
        // comparison check both the reason and the class that refused.
        return std::to_string(e.m_cause) + ":" + e.what();
    }
    return {};
}
} // namespace

TEST(XtfStorageSetup, ReferenceArchivesLoadAndSaveByteIdentical)
{
    const CByteArray full = Reference("full");
    // If the encoder did not run, the array is empty; the test stops here instead of loading it.
    ASSERT_GT(full.GetSize(), 100);
    CStorageSetup setup;
    ASSERT_EQ(Load(setup, full), "");
    EXPECT_EQ(setup.GetStorageMode(), 2);
    const CBasicSetup& first = *setup.GetBasicSetup(0);
    EXPECT_EQ(first.GetFileNameSuffix(), "Port");
    EXPECT_EQ(first.GetSonarType(), 38);
    EXPECT_EQ(first.GetPositioningSystem(), 102);
    EXPECT_EQ(first.GetSecondarySidescanSystem(), 110);
    EXPECT_EQ(first.GetSecondaryMbeHead(), 114);
    EXPECT_EQ(first.GetSingleBeamEchosounders(), (std::vector<int32_t>{31, 32, 31}));
    EXPECT_TRUE(first.IsMultiTransducerSystem(40));
    EXPECT_FALSE(first.IsMultiTransducerSystem(0));
    // The suffix ends in an accented e as its two UTF-8 bytes, so text outside ASCII has to
    // survive the load here and the save below.
    EXPECT_EQ(setup.GetBasicSetup(1)->GetFileNameSuffix(), "Stbd \xC3\xA9");
    EXPECT_FALSE(setup.IsEnabled(2));
    EXPECT_EQ(setup.GetBasicSetup(3)->GetSecondarySidescanSystem(), 5);
    EXPECT_EQ(Bytes(Save(setup)), Bytes(full));

    // Older basic setups: the fields their version lacks read as 0, and the
    // setup is written back in the current version.
    for (const char* version : {"v1", "v2"})
    {
        SCOPED_TRACE(version);
        CStorageSetup old;
        ASSERT_EQ(Load(old, Reference(std::string("basic-") + version)), "");
        // The saved form differs from the loaded one by design, so the encoder supplies the
        // expected bytes as well: as-read-v1 is what basic-v1 must become.
        EXPECT_EQ(Bytes(Save(old)), Bytes(Reference(std::string("as-read-") + version)));
    }
    CStorageSetup v1;
    Load(v1, Reference("basic-v1"));
    EXPECT_EQ(v1.GetBasicSetup(0)->GetAltitudeSensor(), 0);
    EXPECT_EQ(v1.GetBasicSetup(0)->GetSecondarySnippetsHead(), 0);
    EXPECT_EQ(v1.GetBasicSetup(0)->GetSidescanSystem(), 109);
}

// Damages one int32 at a time in an archive that otherwise loads. The offsets follow the layout:
// the storage version at 0, the number of basic setups at 8 and the first basic setup from 12 on,
// beginning with its own version.
TEST(XtfStorageSetup, BadArchivesAreRefused)
{
    const CByteArray full = Reference("full");
    struct Case
    {
        const char* name;
        size_t offset; // byte to overwrite with `value` as int32
        int32_t value;
        std::string expected;
    };
    const Case cases[] = {
        {"storage version", 0, 2, "7:Rux::Xtf::CStorageSetup class"},
        {"basic version", 12, 4, "7:Rux::Xtf::CBasicSetup class"},
        {"basic version 0", 12, 0, "7:Rux::Xtf::CBasicSetup class"},
        {"five basic setups", 8, 5, "7:Rux::Xtf::CStorageSetup class"},
        {"negative count", 8, -1, "7:Rux::Xtf::CStorageSetup class"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps a single field wrong, so the expected text names the
        // class that checks that field.
        CByteArray bad(full);
        std::memcpy(bad.GetData() + c.offset, &c.value, 4);
        CStorageSetup setup;
        EXPECT_EQ(Load(setup, bad), c.expected);
    }
    // A huge list count in a short archive ends at the end of the bytes.
    CByteArray huge(full);
    // The largest int32 goes to byte 78, which is 12 + 4 + 1 + 5 + 56; the suffix counts as 5 for
    // a length byte and four letters. The loader has to run out of input, cause 3, whatever the
    // count claims.
    const int32_t big = 0x7fffffff;
    // first basic setup: version(4) enabled(1) "Port"(5) 14 ints(56) -> the list count
    std::memcpy(huge.GetData() + 12 + 4 + 1 + 5 + 56, &big, 4);
    CStorageSetup setup;
    EXPECT_EQ(Load(setup, huge).substr(0, 2), "3:");
    // Fewer than four setups: those beyond the count keep their defaults.
    const int32_t one = 1;
    CStorageSetup first;
    ASSERT_EQ(Load(first, Reference("full")), "");
    // Builds an archive with one basic setup by hand: the 12 bytes ahead of the setups are kept,
    // the count in them becomes 1, and the first setup is saved alone and appended. Storage mode 2
    // is still in those 12 bytes.
    CByteArray firstOnly = Save(first);
    firstOnly.SetSize(12);
    std::memcpy(firstOnly.GetData() + 8, &one, 4);
    CByteArray basic;
    CBasicSetup b0 = *first.GetBasicSetup(0);
    Rux::SaveToByteArray(basic, b0, 64);
    firstOnly.Append(basic);
    CStorageSetup partial;
    ASSERT_EQ(Load(partial, firstOnly), "");
    EXPECT_EQ(*partial.GetBasicSetup(0), b0);
    EXPECT_EQ(partial.GetBasicSetup(3)->GetFileNameSuffix(), "XTF4"); // named by SetMode(2)
    EXPECT_FALSE(partial.GetBasicSetup(3)->IsEnabled());
}

// Each row sets a mode on a fresh setup. Modes 0 and 1 enable at most one file and leave the
// suffixes blank; the higher modes name blank suffixes XTF1 to XTF4 by position and keep one that
// is already set, as the row with Mine shows.
TEST(XtfStorageSetup, ModesNameAndEnableTheFiles)
{
    struct Case
    {
        int mode;
        const char* presetThird; // suffix given to the third setup before
        const char* suffixes[4];
        bool enabled[4];
    };
    const Case cases[] = {
        {0, "", {"", "", "", ""}, {false, false, false, false}},
        {1, "", {"", "", "", ""}, {true, false, false, false}},
        {3, "", {"XTF1", "XTF2", "XTF3", "XTF4"}, {true, true, true, false}},
        {2, "Mine", {"XTF1", "XTF2", "Mine", "XTF4"}, {true, true, true, false}},
        {4, "", {"XTF1", "XTF2", "XTF3", "XTF4"}, {true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CStorageSetup setup;
        setup.GetBasicSetup(2)->SetFileNameSuffix(c.presetThird);
        setup.SetMode(c.mode);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(setup.GetBasicSetup(i)->GetFileNameSuffix(), c.suffixes[i]) << i;
            EXPECT_EQ(setup.GetBasicSetup(i)->IsEnabled(), c.enabled[i]) << i;
        }
    }
    // The rows for modes 0 and 1 start from blank suffixes. Here one is set beforehand, and
    // GetSuffix must still give none in either mode.
    CStorageSetup setup;
    setup.GetBasicSetup(0)->SetFileNameSuffix("A");
    setup.SetMode(1);
    EXPECT_EQ(setup.GetSuffix(0), "");
    setup.GetBasicSetup(0)->SetFileNameSuffix("A");
    setup.SetMode(0);
    EXPECT_EQ(setup.GetSuffix(0), ""); // mode 0 has no files
    // The setups are numbered 0 to 3. An index on either side gives a null pointer, and IsEnabled
    // answers false for one out of range.
    EXPECT_EQ(setup.GetBasicSetup(4), nullptr);
    EXPECT_EQ(setup.GetBasicSetup(-1), nullptr);
    EXPECT_FALSE(setup.IsEnabled(7));
}

TEST(XtfStorageSetup, RemovedObservationsAreDropped)
{
    CStorageSetup setup;
    Load(setup, Reference("full"));
    // Keep 102 (positioning), 31 and 41; everything else leaves the database.
    setup.ClearMissingObservations({102, 31, 41});
    const CBasicSetup& first = *setup.GetBasicSetup(0);
    EXPECT_EQ(first.GetPositioningSystem(), 102);
    EXPECT_EQ(first.GetGyroCompass(), 0);
    EXPECT_EQ(first.GetSecondaryMbeHead(), 0);
    EXPECT_EQ(first.GetSonarType(), 38); // not an observation
    // A single id that is gone becomes 0, while a list loses the entry: {31, 32, 31} drops 32 and
    // keeps both 31s in their order.
    EXPECT_EQ(first.GetSingleBeamEchosounders(), (std::vector<int32_t>{31, 31}));
    EXPECT_TRUE(first.GetMultiTransducerSystems().empty());
    EXPECT_EQ(setup.GetBasicSetup(1)->GetMultiTransducerSystems(), (std::vector<int32_t>{41}));
    EXPECT_EQ(setup.GetBasicSetup(3)->GetSecondarySidescanSystem(), 0);
}

TEST(XtfStorageSetup, SonarTypesFollowTheFormatTable)
{
    std::vector<CString> texts;
    std::vector<int32_t> values;
    GetSonarTypeList(texts, values);
    // The 34 values from 0 to 33 and the eight later ones make 42; texts and values run in
    // parallel.
    ASSERT_EQ(values.size(), 42u);
    ASSERT_EQ(texts.size(), 42u);
    // The published format's sonar type values: 0 to 33, then the later ones.
    std::vector<int32_t> expected;
    for (int v = 0; v <= 33; ++v)
        expected.push_back(v);
    for (int v : {38, 46, 48, 49, 50, 51, 52, 53})
        expected.push_back(v);
    EXPECT_EQ(values, expected);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The text begins with the value in at least two digits: 7 gives "07 - ", the five
        // characters that Left(5) takes.
        CString prefix;
        prefix.Format("%02d - ", values[i]);
        EXPECT_EQ(texts[i].Left(5), prefix);
    }
    EXPECT_EQ(texts[7], "07 - EG&G DF1000 digital interface");
}

// The user root of the registry becomes a file in a new temporary directory, so a test starts with
// nothing stored and leaves the settings of the user running it alone.
class XtfRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-xtf-XXXXXX").string();
        // mkdtemp replaces the X letters inside the string, so pattern holds the real name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(XtfRegistry, SetupRoundTripsThroughTheStore)
{
    CRUXRegistry store("Session", 1, 1);
    CRegistryIO io(store);
    CStorageSetup loaded;
    EXPECT_FALSE(io.Load(loaded)); // nothing stored yet
    EXPECT_EQ(loaded, CStorageSetup());

    CStorageSetup setup;
    Load(setup, Reference("full"));
    ASSERT_TRUE(io.Save(setup));
    // Read straight from the store, past CRegistryIO, to show that the stored value is the plain
    // archive, byte for byte.
    CByteArray stored;
    ASSERT_TRUE(store.ReadByteArray("XTF Setup", stored));
    EXPECT_EQ(Bytes(stored), Bytes(Reference("full")));
    EXPECT_TRUE(io.Load(loaded));
    EXPECT_EQ(loaded, setup);

    // Damages the first byte of the storage version. Since loaded still holds the full setup, the
    // last check shows that a failed load resets it to the defaults and does not leave the old
    // values.
    CByteArray bad(stored);
    bad[0] = 9;
    store.WriteByteArray("XTF Setup", bad);
    EXPECT_FALSE(io.Load(loaded));
    EXPECT_EQ(loaded, CStorageSetup());
}
