#include "libraries/geodesy/classic/SpheroidList.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "libraries/geodesy/classic/tests/ReferenceTable.h"

namespace
{

using classic_tests::ReadReferenceTable;
using classic_tests::TestDataPath;

// A list file written for one test and removed after it.
class SpheroidFile
{
public:
    explicit SpheroidFile(const std::string& text)
        : m_path("/tmp/rux_spheroid_test_" + std::to_string(getpid()) + "_" + std::to_string(++s_count) + ".dat")
    {
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~SpheroidFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    static inline int s_count = 0;
    std::string m_path;
};

TEST(SpheroidList, LineParsing)
{
    const struct
    {
        const char* line;
        int version, position;
        int id;
        const char* name;
        double a, rf, b;
        int alias;
    } cases[] = {
        {"7*International 1924*6378388*297", 1, 3, 7, "International 1924", 6378388, 297, 6378388 * (1 - 1 / 297.0),
         -1},
        {"Sphere*6371000*0", 0, 4, 4, "Sphere", 6371000, 0, 6371000, -1},
        {"Odd*6371000*5000", 0, 1, 1, "Odd", 6371000, 0, 6371000, -1}, // above 1000: a sphere
        {"23*WGS 84*6378137*298.257223563*7030", 1, 9, 23, "WGS 84", 6378137, 298.257223563,
         6378137 * (1 - 1 / 298.257223563), 7030},
        {"x*Name*abc*", 1, 2, 0, "Name", 0, 0, 0, -1}, // fields that are no numbers read as 0
        {"5", 1, 1, 5, "", 0, 0, 0, -1},
        {"Only a name", -1, 6, 6, "", 0, 0, 0, -1}, // a negative version reads only the position
    };
    for (const auto& c : cases)
    {
        CSpheroidInfo info;
        EXPECT_TRUE(info.ParseLine(c.line, c.version, c.position));
        EXPECT_EQ(c.id, info.m_id) << c.line;
        EXPECT_EQ(c.name, info.m_name) << c.line;
        EXPECT_EQ(c.a, info.m_semiMajorAxis) << c.line;
        EXPECT_EQ(c.rf, info.m_inverseFlattening) << c.line;
        EXPECT_DOUBLE_EQ(c.b, info.m_semiMinorAxis) << c.line;
        EXPECT_EQ(c.alias, info.m_aliasId) << c.line;
        EXPECT_EQ(1.0, info.m_unitFactor);
    }
}

TEST(SpheroidList, FirstLineAndComments)
{
    // Without a version line the first line is lost and the next entry is number 1.
    SpheroidFile plain("Airy 1830*6377563.396*299.3249646\r\nBessel 1841*6377397.155*299.1528128\r\n\r\n"
                       "# comment\r\nClarke 1866*6378206.4*294.9786982139");
    CSpheroidList list;
    ASSERT_TRUE(list.Load(plain.Path()));
    ASSERT_EQ(2u, list.GetCount());
    EXPECT_EQ(1, list.GetAt(0).m_id);
    EXPECT_EQ("Bessel 1841", list.GetAt(0).m_name);
    EXPECT_EQ(2, list.GetAt(1).m_id);
    EXPECT_EQ(294.9786982139, list.GetAt(1).m_inverseFlattening);

    // A second load starts afresh; a missing file leaves the list empty.
    SpheroidFile versioned("V1\n30*Airy Modified 1849*6377340.189*299.3249646\n");
    ASSERT_TRUE(list.Load(versioned.Path()));
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ(30, list.GetAt(0).m_id);
    EXPECT_FALSE(list.Load("/nonexistent/SPHEROID.DAT"));
    EXPECT_EQ(0u, list.GetCount());
}

// A file cut inside its last entry loses that entry and says so; one whose
// last entry is whole without a line end, or that ends with its line end,
// reads whole.
TEST(SpheroidList, AFileCutInsideItsLastEntryLeavesItOutAndSaysSo)
{
    const std::string head = "V1\n7*International 1924*6378388*297\n";
    const struct
    {
        const char* name;
        std::string text;
        size_t entries;
        bool damaged;
    } cases[] = {
        {"whole", head + "30*Airy Modified 1849*6377340.189*299.3249646\n", 2, false},
        {"whole without its line end", head + "30*Airy Modified 1849*6377340.189*299.3249646", 2, false},
        {"cut in the name", head + "30*Airy Mod", 1, true},
        {"cut after the name", head + "30*Airy Modified 1849*", 1, true},
        {"cut after the axis", head + "30*Airy Modified 1849*6377340.189*", 1, true},
        {"cut at a line end", head, 1, false},
        {"version 0, cut after the axis", "Version line\nSphere*6371000*", 0, true},
        {"version 0, whole", "Version line\nClarke 1866*6378206.4*294.9786982139", 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpheroidFile file(c.text);
        CSpheroidList list;
        EXPECT_TRUE(list.Load(file.Path()));
        EXPECT_EQ(list.GetCount(), c.entries);
        for (size_t i = 0; i < list.GetCount(); ++i)
            EXPECT_GT(list.GetAt(i).m_semiMajorAxis, 6e6) << i;
        EXPECT_EQ(!list.Damage().empty(), c.damaged) << list.Damage();
        if (c.damaged)
        {
            EXPECT_EQ(list.Damage().rfind(file.Path() + " is damaged or cut short: its last line \"", 0), 0u)
                << list.Damage();
        }
    }
}

TEST(SpheroidList, LongLinesAreCut)
{
    const std::string longName(CSpheroidList::kMaxLineLength * 3, 'n');
    SpheroidFile file("V1\n9*" + longName + "*6378137*298\n10*Next*6378000*300\n");
    CSpheroidList list;
    ASSERT_TRUE(list.Load(file.Path()));
    ASSERT_EQ(2u, list.GetCount());
    EXPECT_EQ(CSpheroidList::kMaxLineLength - 2, list.GetAt(0).m_name.size());
    EXPECT_EQ(0.0, list.GetAt(0).m_semiMajorAxis); // the axis lay beyond the cut
    EXPECT_EQ("Next", list.GetAt(1).m_name);
}

TEST(SpheroidList, LookUps)
{
    CSpheroidList list;
    ASSERT_TRUE(list.Load(TestDataPath("spheroid_small.dat")));
    ASSERT_TRUE(list.FindById(23));
    EXPECT_EQ("WGS 84", list.FindById(23)->m_name);
    EXPECT_EQ("WGS 84", list.FindById(7030)->m_name); // through the alias id
    EXPECT_EQ(nullptr, list.FindById(0));             // never through an alias of -1 or 0
    EXPECT_EQ(nullptr, list.FindById(-1));
    EXPECT_EQ(nullptr, list.FindById(99));

    ASSERT_TRUE(list.FindByName("bessel 1841"));
    EXPECT_EQ(2, list.FindByName("  BESSEL 1841\t")->m_id);
    EXPECT_EQ(nullptr, list.FindByName("Bessel"));

    const struct
    {
        double a, rf;
        int id;
    } axes[] = {
        {6378137.0, 298.257223563, 23},
        {6378137.0001, 298.257223563 + 5e-7, 23}, // relative differences below 1e-10 and 3e-9
        {6378137.0, 298.257223563 + 1e-4, -1},
        {6378137.0, 298.257222101, 24},
        {6378388.0, 297.0, 7},
        {6371000.0, 0.0, -1}, // a sphere entry has no inverse flattening to compare
    };
    for (const auto& c : axes)
    {
        const CSpheroidInfo* found = list.FindByAxes(c.a, c.rf);
        EXPECT_EQ(c.id, found ? found->m_id : -1) << c.a << " " << c.rf;
    }
    EXPECT_DOUBLE_EQ(6356752.314245179, SpheroidSemiMinorAxis(6378137.0, 298.257223563));
    EXPECT_EQ(6371000.0, SpheroidSemiMinorAxis(6371000.0, 0.0));
    EXPECT_EQ(0.0, SpheroidInverseFlattening(5.0, 5.0));
}

// The installation's list made at build time from proj.db: the six fixed numbers with the database's axes.
TEST(SpheroidList, GeneratedFileKeepsTheFixedNumbers)
{
    CSpheroidList list;
    ASSERT_TRUE(list.Load(RUX_SPHEROID_DAT));
    EXPECT_GT(list.GetCount(), 40u);
    for (const auto& row : ReadReferenceTable("spheroid_fixed.csv"))
    {
        const CSpheroidInfo* e = list.FindById(static_cast<int>(row["id"]));
        ASSERT_TRUE(e) << row.Text("name");
        EXPECT_EQ(row.Text("name"), e->m_name);
        EXPECT_EQ(row["a_m"], e->m_semiMajorAxis);
        EXPECT_EQ(row["rf"], e->m_inverseFlattening);
        EXPECT_EQ(static_cast<int>(row["epsg"]), e->m_aliasId);
    }
    // Numbers are unique.
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(&list.GetAt(i), list.FindById(list.GetAt(i).m_id));
}

} // namespace
