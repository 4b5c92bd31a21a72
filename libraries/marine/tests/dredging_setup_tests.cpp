// The dredging setup, its record against an independent writer and reader
// (tools/dredging_record_reference.py), its registry form, and the material
// file against python3's XML reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/DredgingMaterial.h"
#include "libraries/marine/DredgingSetup.h"
#include "platform/win32/Registry.h"

using namespace Rux::Dredging;

namespace
{
// Returns what the command writes to its standard output. The exit status is not looked at, so a
// command that fails shows up as missing text in the caller's comparison.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        // A line longer than the buffer arrives in several pieces, which the appending joins
        // again.
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// Runs the reference script for one named case and turns its hex text into bytes, two digits for
// each byte: "1f" becomes 31.
std::vector<BYTE> Reference(const std::string& which)
{
    std::string hex =
        RunCommand(std::string(RUX_PYTHON3) + " " + RUX_MARINE_TOOLS + "/dredging_record_reference.py encode " + which);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
        hex.pop_back();
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes the setup into a buffer filled with 0xCD beforehand, so a byte that GetRecord leaves
// unwritten stands out when the record is compared with the reference.
std::vector<BYTE> Record(const CDredgingSetup& setup)
{
    std::vector<BYTE> bytes(CDredgingSetup::kRecordSize, 0xCD);
    EXPECT_EQ(setup.GetRecord(bytes.data()), 1);
    return bytes;
}

// The values the reference script's full case holds.
CDredgingSetup FullSetup()
{
    // The same values are kept by hand in the script. A change on one side only makes the byte
    // comparison fail.
    CDredgingSetup s;
    s.Design.Method = 2;
    s.Design.DesignFile = "/jobs/harbour/design.ylm";
    s.Design.Layer = 3;
    s.Design.LayerName = "Berth 4";
    s.Design.Depth = -12.5;
    s.Design.UnderDredgeTolerance = 0.25;
    s.Design.OverDredgeTolerance = 0.5;
    s.Design.UseClippingDepth = 1;
    s.Production.OverruleDensitySolid = 0;
    s.Production.OverruleDensityWater = 1;
    s.Production.OverruleDensityInSitu = 0;
    s.Production.WaterDensity = 1.025;
    s.Production.VolumeMode = 1;
    s.Production.OverruleProduction = 1;
    s.Production.Production = 2.75;
    s.Production.CountPMOBelowDesign = 1;
    s.Production.PMOTolerance = 1.5;
    // Ten different values, 0 to 94.5, so that entries swapped or shifted in the record are
    // noticed.
    for (int i = 0; i < 10; ++i)
        s.Production.Volumes[size_t(i)] = i * 10.5;
    auto& p1 = s.EMHoist.GetProvider(1);
    p1.FileName = "/jobs/zones.ylm";
    p1.LayerOrObject = 7;
    p1.VerticalClearance = 4.5;
    // The first value is the warning clearance. It differs from the default of 15, which lets the
    // test of older versions see that the default was used there.
    p1.HorizontalClearances = {20.0, 12.0};
    p1.HeightMode = 1;
    // Provider 1 has only Enabled set and provider 2 only SaveToFile, so mixing up the flags or
    // the providers changes the result.
    p1.Enabled = 1;
    auto& p2 = s.EMHoist.GetProvider(2);
    p2.FileName = "/jobs/dynamic.ylm";
    p2.LayerOrObject = 42;
    p2.VerticalClearance = 3.0;
    p2.HorizontalClearances = {25.0, 8.0};
    p2.SaveToFile = 1;
    CMaterial& m = s.Dumping.Material;
    m.Code = 17;
    m.Description = "Coarse sand";
    m.DragAcrossCoefficient = 1.25;
    m.DragAlongCoefficient = 0.75;
    m.StoneDiameter = 0.002;
    m.SolidDensity = 2.65;
    m.InSituDensity = 1.95;
    s.Dumping.DischargeMode = 1;
    s.Dumping.DischargeRate = 12.5;
    s.Dumping.DischargeTime = 30.0;
    s.Dumping.CurrentMeasurement = 1;
    s.Dumping.CurrentReference = 1;
    s.Dumping.OverruleCurrentVelocity = 1;
    s.Dumping.CurrentVelocity = 0.8;
    s.Dumping.CurrentDirection = 135.0;
    s.Dumping.BayDoors = {0, 1, 2, 3, 1, 2, 3, 0, 1, 2};
    s.Various.Spill = 0.35;
    return s;
}

// Compares two setups completely. The setup's own equality passes over Enabled and SaveToFile, so
// these are compared here first.
bool SameAll(const CDredgingSetup& a, const CDredgingSetup& b)
{
    for (int n : {1, 2})
        if (a.EMHoist.GetProvider(n).Enabled != b.EMHoist.GetProvider(n).Enabled ||
            a.EMHoist.GetProvider(n).SaveToFile != b.EMHoist.GetProvider(n).SaveToFile)
            return false;
    return a == b;
}
} // namespace

TEST(DredgingSetup, DefaultsAndProviders)
{
    CDredgingSetup s;
    EXPECT_EQ(s.Design.Method, 0);
    EXPECT_EQ(s.Production.WaterDensity, 1.02);
    EXPECT_EQ(s.Production.PMOTolerance, 2.0);
    for (int n : {1, 2})
    {
        const auto& p = s.EMHoist.GetProvider(n);
        EXPECT_EQ(p.Type, n);
        EXPECT_EQ(p.HorizontalClearances, (std::vector<double>{15.0, 10.0}));
        EXPECT_EQ(p.VerticalClearance, 5.0);
    }
    EXPECT_EQ(s.Dumping.Material.Description, "Undefined");
    EXPECT_EQ(s.Dumping.BayDoors, std::vector<int>(10, 1));

    // A provider asked for by number takes that number as its type.
    CDredgingEMHoistProviderSettings one = s.EMHoist.GetProvider(1);
    s.EMHoist.SetProvider(one); // type 1 into slot 1
    CDredgingEMHoistProviderSettings wrong = one;
    wrong.Type = 2;
    // The slot follows from the Type in the settings, so this copy of provider 1 goes into slot 2.
    s.EMHoist.SetProvider(wrong);
    // The type written through the reference does not last: the next GetProvider(2) gives 2 again.
    s.EMHoist.GetProvider(2).Type = 1;
    EXPECT_EQ(s.EMHoist.GetProvider(2).Type, 2);
    // Only types 1 and 2 have a slot; both 3 and 0 must throw.
    wrong.Type = 3;
    EXPECT_THROW(s.EMHoist.SetProvider(wrong), ProviderNotAvailableException);
    EXPECT_THROW(s.EMHoist.GetProvider(0), ProviderNotAvailableException);
    // Starts longer than needed to show that GetProviders sets the list to exactly two entries and
    // does not append to it.
    std::vector<CDredgingEMHoistProviderSettings> list(5);
    s.EMHoist.GetProviders(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Type, 2);
}

TEST(DredgingSetup, EqualityLeavesOutWhetherASourceIsUsed)
{
    CDredgingSetup a, b;
    b.EMHoist.GetProvider(1).Enabled = 1;
    b.EMHoist.GetProvider(1).SaveToFile = 1;
    EXPECT_TRUE(a == b);
    // Assignment does copy the two flags that equality passes over, so equal setups are not always
    // interchangeable.
    a = b;
    EXPECT_EQ(a.EMHoist.GetProvider(1).Enabled, 1);
    EXPECT_EQ(a.EMHoist.GetProvider(1).SaveToFile, 1);

    CDredgingEMHoistProviderSettings p, q;
    // Identical settings do not count as differing only vertically; there has to be a vertical
    // difference.
    EXPECT_FALSE(p.DiffersOnlyVertically(q));
    q.HeightMode = 1;
    EXPECT_TRUE(p.DiffersOnlyVertically(q));
    // The height mode still differs, but a difference in the layer or object as well makes the
    // answer false.
    q.LayerOrObject = 2;
    EXPECT_FALSE(p.DiffersOnlyVertically(q));
    b.Dumping.BayDoors[9] = 3;
    EXPECT_FALSE(a == b);
}

TEST(DredgingRecord, DefaultAndFullRecordsEqualTheReferenceWriter)
{
    // The vectors are compared in length and in every byte, so the unused bytes behind a short
    // text have to match too.
    EXPECT_EQ(Record(CDredgingSetup()), Reference("v4-default"));
    EXPECT_EQ(Record(FullSetup()), Reference("v4"));
    EXPECT_EQ(CDredgingSetup::GetRecordSize(), 1700);
}

TEST(DredgingRecord, ReadsBackEveryFieldAndTextsAreCut)
{
    const CDredgingSetup full = FullSetup();
    CDredgingSetup read;
    // The bytes come from the script and not from GetRecord, so an error made alike in writing and
    // reading cannot cancel itself out.
    const std::vector<BYTE> bytes = Reference("v4");
    ASSERT_TRUE(read.SetRecord(bytes.data(), bytes.size()));
    EXPECT_TRUE(SameAll(read, full));

    CDredgingSetup longText = full;
    // The design file field starts at byte 8 and is 260 bytes long. Of the 400 characters 259 are
    // kept, the last at byte 266, and byte 267 holds the closing zero.
    longText.Design.DesignFile = CString('x', 400);
    const std::vector<BYTE> cut = Record(longText);
    EXPECT_EQ(cut[8 + 258], 'x');
    EXPECT_EQ(cut[8 + 259], 0);
    ASSERT_TRUE(read.SetRecord(cut.data(), cut.size()));
    EXPECT_EQ(read.Design.DesignFile, CString('x', 259));

    // A text field without its zero ends at its size.
    std::vector<BYTE> unterminated = bytes;
    // Fills the whole description field, bytes 1300 to 1559, so no zero is left in it. Reading
    // must stop after 260 characters, one more than the 259 the writer keeps of a long text.
    std::memset(unterminated.data() + 1300, 'm', 260);
    ASSERT_TRUE(read.SetRecord(unterminated.data(), unterminated.size()));
    EXPECT_EQ(read.Dumping.Material.Description, CString('m', 260));
}

TEST(DredgingRecord, OlderVersionsReadWithTheirConversions)
{
    const CDredgingSetup full = FullSetup();
    struct Case
    {
        const char* name;
        // The mode expected after reading: 1 from v3 and v2, 2 from v1 and 0 from v1-manual.
        int volumeMode;
        bool layerName;
        bool dumping;
    };
    for (const Case& c : {Case{"v3", 1, true, true}, Case{"v2", 1, false, true}, Case{"v1", 2, false, false},
                          Case{"v1-manual", 0, false, false}})
    {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bytes = Reference(c.name);
        CDredgingSetup s;
        ASSERT_TRUE(s.SetRecord(bytes.data(), bytes.size()));
        EXPECT_EQ(s.Design.DesignFile, full.Design.DesignFile);
        EXPECT_EQ(s.Design.Depth, full.Design.Depth);
        // Versions 1 and 2 give no layer name, so it must come out empty.
        EXPECT_EQ(s.Design.LayerName, c.layerName ? full.Design.LayerName : CString());
        EXPECT_EQ(s.Production.VolumeMode, c.volumeMode);
        EXPECT_EQ(s.Production.WaterDensity, full.Production.WaterDensity);
        EXPECT_EQ(s.Production.PMOTolerance, full.Production.PMOTolerance);
        EXPECT_EQ(s.Production.Volumes, full.Production.Volumes);
        EXPECT_EQ(s.Various.Spill, full.Various.Spill);
        // The one old source becomes provider 1, a line data file, with the
        // warning clearance at its default.
        const auto& p1 = s.EMHoist.GetProvider(1);
        EXPECT_EQ(p1.Type, 1);
        EXPECT_EQ(p1.FileName, "/jobs/zones.ylm");
        // Only the 12 comes from the old record. The 15 is the default, where the full setup has
        // 20.
        EXPECT_EQ(p1.HorizontalClearances, (std::vector<double>{15.0, 12.0}));
        EXPECT_EQ(p1.HeightMode, 1);
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(p1.Enabled, c.name == std::string("v3") ? 0 : 1); // v3 stored a type 2 source
        EXPECT_EQ(s.EMHoist.GetProvider(2).Enabled, 0);
        if (c.dumping)
        {
            EXPECT_EQ(s.Dumping, full.Dumping);
        }
        else
        {
            // From version 1 only the discharge time and the two densities arrive; the rest of the
            // dumping settings must stay at the defaults.
            CDredgingDumping expected;
            expected.DischargeTime = full.Dumping.DischargeTime;
            expected.Material.SolidDensity = full.Dumping.Material.SolidDensity;
            expected.Material.InSituDensity = full.Dumping.Material.InSituDensity;
            EXPECT_EQ(s.Dumping, expected);
        }
    }
}

TEST(DredgingRecord, UnknownVersionsAndShortRecordsLeaveTheDefaults)
{
    std::vector<BYTE> bytes = Reference("v4");
    const CDredgingSetup defaults;
    struct Case
    {
        int version;
        size_t size;
    };
    // Versions 5, 0 and -1 are unknown although the size is right. The other sizes are too short
    // for their version, and 3 bytes cannot even hold the four-byte version number.
    for (const Case& c : {Case{5, 1700}, Case{0, 1700}, Case{-1, 1700}, Case{4, 1699}, Case{3, 1379}, Case{2, 1119},
                          Case{1, 747}, Case{4, 3}})
    {
        SCOPED_TRACE(c.version);
        // The version is the first four bytes of the record; the bytes behind it stay those of
        // version 4.
        std::memcpy(bytes.data(), &c.version, 4);
        // Starts from a filled setup, so the check shows that a refused record resets the setup to
        // its defaults and does not keep the earlier values.
        CDredgingSetup s = FullSetup();
        EXPECT_FALSE(s.SetRecord(bytes.data(), c.size));
        EXPECT_TRUE(SameAll(s, defaults));
    }
}

// Gives each test a new temporary directory with its own user store, so that tests neither see
// values left by others nor touch the user's real settings.
class DredgingRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs the string's own buffer, and pattern
        // holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-dredging-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Has to come before a test opens its store, so that reads and writes under
        // HKEY_CURRENT_USER go to this file.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(DredgingRegistry, SetupRoundTripsThroughTheStore)
{
    CRUXRegistry store("Projects\\Harbour", 1, 1);
    CDredgingSetup read = FullSetup();
    EXPECT_FALSE(read.ReadFromSettings(store)); // nothing stored: kept as it was
    EXPECT_TRUE(SameAll(read, FullSetup()));

    ASSERT_TRUE(FullSetup().WriteToSettings(store));
    int size = 0;
    // The size is stored under its own name, and ReadFromSettings checks it before it accepts the
    // record.
    ASSERT_TRUE(store.ReadInt("Dredging Setup Size", size));
    EXPECT_EQ(size, 1700);
    CDredgingSetup loaded;
    ASSERT_TRUE(loaded.ReadFromSettings(store));
    EXPECT_TRUE(SameAll(loaded, FullSetup()));

    // A size beyond any record is refused before anything is read.
    store.WriteInt("Dredging Setup Size", 1 << 30);
    EXPECT_FALSE(loaded.ReadFromSettings(store));
}

TEST(DredgingMaterials, FileRoundTripsAndPythonReadsIt)
{
    // The process id keeps test runs at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rux-materials-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "DredgingMaterials.xml").string();
    CMaterialCollection materials;
    CMaterial sand("Sand");
    sand.Code = 9;
    // Has more decimals than the file keeps: 1.23456 is written as 1.235, and the stone diameter
    // 0.0004 below as 0.000.
    sand.DragAcrossCoefficient = 1.23456;
    sand.StoneDiameter = 0.0004;
    sand.SolidDensity = 2.65;
    materials.AddOrReplace(sand);
    // The ampersand and angle brackets have to be escaped in the file, or an XML reader would
    // refuse it.
    CMaterial clay("Clay & silt <fine>");
    clay.InSituDensity = 1.3;
    materials.AddOrReplace(clay);
    ASSERT_TRUE(CMaterialCollectionXml(&materials).Write(path));

    // python3's XML reader sees the same materials, numbers with 3 decimals.
    const std::string py = std::string(RUX_PYTHON3) +
                           " -c \"import xml.etree.ElementTree as E,sys\n"
                           "r=E.parse(sys.argv[1]).getroot()\nprint(r.tag,r.find('Version').text)\n"
                           "for m in r.find('Materials'):\n"
                           "  print('|'.join(c.tag+'='+c.text for c in m))\" " +
                           path;
    // Clay comes first although it was added last: the file follows the order of the descriptions,
    // not that of adding. The code 9 of the sand is not written.
    EXPECT_EQ(RunCommand(py),
              "Root 1\n"
              "Description=Clay & silt <fine>|Drag_Along_Coefficient=1.000|Drag_Across_Coefficient=1.000|"
              "Stone_Diameter=0.100|Solid_Density=1.500|In_Situ_Density=1.300\n"
              "Description=Sand|Drag_Along_Coefficient=1.000|Drag_Across_Coefficient=1.235|"
              "Stone_Diameter=0.000|Solid_Density=2.650|In_Situ_Density=1.500\n");

    CMaterialCollection read;
    // This entry must be gone after reading, since Read replaces the contents of the collection.
    read["stale"] = CMaterial("stale");
    ASSERT_TRUE(CMaterialCollectionXml(&read).Read(path));
    ASSERT_EQ(read.size(), 2u);
    CMaterial expected = sand;
    expected.Code = 0; // not kept in the file
    expected.DragAcrossCoefficient = 1.235;
    expected.StoneDiameter = 0.0;
    EXPECT_EQ(read["Sand"], expected);
    // The clay comes back unchanged because none of its values needs more than three decimals.
    EXPECT_EQ(read["Clay & silt <fine>"], clay);
    std::filesystem::remove_all(dir);
}

TEST(DredgingMaterials, ReaderTakesWhatItCanAndRefusesTheRest)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rux-materials-r-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "m.xml").string();
    // Replaces the whole file at each call. The temporary stream closes at the end of the
    // statement, so the text is on disk before Read opens the file.
    auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    // The values common to both materials named A; the stone diameter is deliberately not a
    // number.
    const std::string full = "<Drag_Along_Coefficient>2</Drag_Along_Coefficient>"
                             "<Drag_Across_Coefficient>3</Drag_Across_Coefficient><Stone_Diameter>x</Stone_Diameter>"
                             "<Solid_Density>4</Solid_Density><In_Situ_Density>5</In_Situ_Density>";
    // No version, children in another order, a duplicate description (the
    // later wins), a material without its stone diameter (skipped).
    write("<Root><Materials>"
          "<Material>" +
          full +
          "<Description>A</Description></Material>"
          "<Material><Description>A</Description>" +
          full +
          "<Extra/></Material>"
          "<Material><Description>B</Description><Drag_Along_Coefficient>1</Drag_Along_Coefficient>"
          "</Material></Materials></Root>");
    CMaterialCollection read;
    CMaterialCollectionXml reader(&read);
    // Read succeeds as soon as one material is usable, so success alone does not mean that the
    // file was read whole; Damage tells that.
    ASSERT_TRUE(reader.Read(path));
    // What was left out is said: such a file is not read whole.
    EXPECT_EQ(reader.Damage(), "1 material lacks a value and could not be read");
    ASSERT_EQ(read.size(), 1u);
    const CMaterial& a = read.begin()->second;
    EXPECT_EQ(a.Description, "A");
    EXPECT_EQ(a.DragAlongCoefficient, 2.0);
    EXPECT_EQ(a.StoneDiameter, 0.0); // no number: 0
    EXPECT_EQ(a.InSituDensity, 5.0);

    // A file without a material list, one cut off inside a tag and an empty one. Each must fail
    // with a reason, and the material read before must not remain in the collection.
    for (const std::string& bad :
         {std::string("<Root><Version>1</Version></Root>"), std::string("<Root><Mat"), std::string()})
    {
        SCOPED_TRACE(bad);
        write(bad);
        EXPECT_FALSE(reader.Read(path));
        EXPECT_TRUE(read.empty());
        EXPECT_FALSE(reader.Damage().empty());
    }
    // A list without materials is read whole all the same.
    write("<Root><Version>1</Version><Materials></Materials></Root>");
    // False here only means that there are no materials. The empty Damage text sets this apart
    // from a file that could not be read properly.
    EXPECT_FALSE(reader.Read(path));
    EXPECT_EQ(reader.Damage(), "");
    EXPECT_FALSE(reader.Read((dir / "missing.xml").string()));
    // A FIFO in the file's place is refused without waiting for a writer.
    const std::string fifo = (dir / "fifo.xml").string();
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(reader.Read(fifo));
    EXPECT_EQ(reader.Damage(), "it cannot be loaded");
    std::filesystem::remove_all(dir);
}
