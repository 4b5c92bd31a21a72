// Height-model definitions: the built-ins, definitions from catalogue entries,
// the data files' headers per file option (against python-written fixtures and
// the extents python reads from them), node counts and the usability test.
#include "libraries/geodesy/geoid/GeoidInfo.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/epsg/model_entries.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"
#include "platform/win32/MessageBox.h"

namespace
{

using geoid_test::GeoidInstallation;
using geoid_test::ModelWkt;
// The trailing slash is part of the value, so the tests append a bare file name to it.
const std::string kHeaderData = std::string(RUX_TESTDATA_DIR) + "/geoid/";

TEST(GeoidInfo, BuiltinDefinitions)
{
    struct Case
    {
        // The number passed to the constructor and the id that comes back are kept apart because
        // they can differ: -5 gives Id 0, the same definition as number 0.
        int number;
        int id;
        const char* datumName;
        const char* shortName;
        double stDev;
        int calc, fileOption;
    };
    const Case cases[] = {
        {-5, 0, "Undefined or Horizontal Datum", "Horizontal Datum", 0.0, 0, 0},
        {0, 0, "Undefined or Horizontal Datum", "Horizontal Datum", 0.0, 0, 0},
        {1, 1, "Manual Height Offset", "Manual Offset", 0.1, 0, 0},
        {900, 900, "Geoid Height - YLM Vertical Offset Model", "YLM Vertical Offset Model", 0.05, 32, 42},
        {1000, 1000, "No Height Level Correction Applied", "No Level Correction", 0.0, 0, 0},
        {1900, 1900, "Height Level - YLM Vertical Offset Model", "YLM Vertical Offset Model", 0.05, 32, 42},
    };
    for (const Case& c : cases)
    {
        CGeoidInfo d(c.number);
        EXPECT_EQ(d.Id, c.id) << c.number;
        EXPECT_EQ(d.DatumName, c.datumName) << c.number;
        EXPECT_EQ(d.ShortName, c.shortName) << c.number;
        EXPECT_DOUBLE_EQ(d.StDev, c.stDev) << c.number;
        EXPECT_EQ(d.CalcOption, c.calc) << c.number;
        EXPECT_EQ(d.FileOption, c.fileOption) << c.number;
        EXPECT_EQ(d.Status, 0) << c.number;
        // No grid extents belong to these definitions, so the count holds the -999 marker instead
        // of a product of rows and columns.
        EXPECT_EQ(d.NodeCount, -999) << c.number;
    }
    EXPECT_EQ(CGeoidInfo(1000).GeoidName, "Vertical Datum");
    EXPECT_EQ(CGeoidInfo(-5).GeoidName, "Datum Ellipsoid");
    EXPECT_TRUE(IsBuiltinHeightModel(1900));
    EXPECT_FALSE(IsBuiltinHeightModel(999));
    // A number that is not a built-in model falls back to the default definition with Id 0 instead
    // of failing.
    EXPECT_EQ(MakeBuiltinHeightModel(7).Id, 0);
}

TEST(GeoidInfo, NodeCountsAndCopies)
{
    CGeoidInfo d;
    d.FirstMin = 50;
    d.FirstMax = 54;
    d.FirstStep = 0.25;
    d.SecondMin = 2;
    d.SecondMax = 8;
    d.SecondStep = 0.5;
    // Both ends of a range count as nodes: (54 - 50) / 0.25 + 1 = 17 and (8 - 2) / 0.5 + 1 = 13,
    // which gives 17 * 13 = 221 in all.
    d.UpdateNodeCounts();
    EXPECT_EQ(d.FirstCount, 17);
    EXPECT_EQ(d.SecondCount, 13);
    EXPECT_EQ(d.NodeCount, 221);
    d.GeoidFile = "x.gtx";
    d.NodeCount = 5; // a copy recomputes the derived counts
    CGeoidInfo copy(d);
    EXPECT_EQ(copy.NodeCount, 221);
    EXPECT_EQ(copy.GeoidFile, "x.gtx");
    // One unusable step invalidates the counts of both directions: FirstCount drops to -999 too,
    // although its own extents are still good.
    d.SecondStep = 0;
    d.UpdateNodeCounts();
    EXPECT_EQ(d.FirstCount, -999);
    EXPECT_EQ(d.NodeCount, -999);
    // Extents from a hostile header do not overflow the counts.
    d.SecondStep = 1e-12;
    // A span of 6 at this step would need about 6e12 nodes, more than a 32-bit int holds, so the
    // result is the marker and not a wrapped number.
    d.UpdateNodeCounts();
    EXPECT_EQ(d.NodeCount, -999);
}

TEST(GeoidInfo, ReadFileHeaderPerOption)
{
    std::ifstream in(kHeaderData + "headers.txt");
    std::string line;
    int count = 0;
    // Each fixture line holds a file name, the file option, the expected result as 1 or 0, six
    // extents, factor, mask and byte order. Fields are split at white space, so a file name there
    // cannot contain a space.
    while (std::getline(in, line))
    {
        std::istringstream s(line);
        std::string file;
        int option, ok, byteOrder;
        double e[6], factor, mask;
        s >> file >> option >> ok >> e[0] >> e[1] >> e[2] >> e[3] >> e[4] >> e[5] >> factor >> mask >> byteOrder;
        CGeoidInfo d;
        d.FileOption = option;
        d.GeoidFile = kHeaderData + file;
        // This check does not end the pass, so the values below are compared for rows expected to
        // fail as well; such rows list what the definition holds after the failed read.
        EXPECT_EQ(d.ReadFileHeader(), ok == 1) << file;
        // The order must match the columns of the fixture: minimum, maximum and step of the first
        // direction, then of the second.
        const double got[6] = {d.FirstMin, d.FirstMax, d.FirstStep, d.SecondMin, d.SecondMax, d.SecondStep};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], e[i], 1e-9) << file << " extent " << i;
        EXPECT_NEAR(d.Factor, factor, 1e-15) << file;
        EXPECT_NEAR(d.Mask, mask, 1e-12) << file;
        EXPECT_EQ(d.ByteOrder, byteOrder) << file;
        ++count;
    }
    // Without this the test would pass with nothing checked if headers.txt could not be opened,
    // because the loop would then not run at all.
    EXPECT_GE(count, 15);

    // Codes per layout, and the VERTCON factor applied once only.
    CGeoidInfo v;
    v.FileOption = 28;
    v.GeoidFile = kHeaderData + "VERTCON_w.gtx";
    ASSERT_TRUE(v.ReadFileHeader());
    // Reading again on the same object is deliberate: a factor multiplied in twice would end as
    // -0.001 * -0.001 = 1e-6.
    ASSERT_TRUE(v.ReadFileHeader());
    EXPECT_DOUBLE_EQ(v.Factor, -0.001);
    EXPECT_EQ(v.StorageOrder, 1);
    CGeoidInfo m;
    m.FileOption = 26;
    m.GeoidFile = kHeaderData + "a.xxyydd";
    ASSERT_TRUE(m.ReadFileHeader());
    EXPECT_EQ(m.EastFirst, 1);
    CGeoidInfo ife;
    ife.FileOption = 12;
    ife.GeoidFile = kHeaderData + "a.ife";
    ASSERT_TRUE(ife.ReadFileHeader());
    EXPECT_EQ(ife.ValueType, 2);
}

TEST(GeoidInfo, ReadFileHeaderFailures)
{
    std::vector<std::string> shown;
    // The callback keeps a reference to the local vector, so the service must not stay installed
    // after this test.
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
        [&](const Rux::MessageBoxRequest& r) { shown.push_back(r.text); }));
    CGeoidInfo d;
    d.FileOption = 28;
    d.GeoidFile = kHeaderData + "missing.gtx";
    EXPECT_FALSE(d.ReadFileHeader()); // cannot be opened: nothing changes, nothing shown
    EXPECT_TRUE(shown.empty());
    d.GeoidFile = kHeaderData + "a.nga"; // too short for a gtx header: a file error, shown with its path
    EXPECT_FALSE(d.ReadFileHeader());
    // Exactly one text proves that the missing file added none. The assertion is fatal because
    // shown[0] is read next.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("a.nga"), std::string::npos);
    EXPECT_DOUBLE_EQ(d.FirstMin, -90.0);
    d.FileOption = 14; // a layout without a header
    EXPECT_FALSE(d.ReadFileHeader());
    // Option 0 succeeds although GeoidFile still names the short file, whereas option 14 above
    // reports failure.
    d.FileOption = 0;
    EXPECT_TRUE(d.ReadFileHeader());
    Rux::SetMessageBoxService(nullptr);
}

TEST(GeoidInfo, UsableOnlyWithItsFile)
{
    CGeoidInfo d;
    d.Status = 1;
    d.Id = 999;
    d.GeoidFile = "/nonexistent/x.gtx";
    EXPECT_FALSE(d.IsUsable());
    EXPECT_EQ(d.Status, 1); // rejected by number before the file is looked at
    // An ordinary number gets past the first test, so the file is now looked for; its absence is
    // recorded by changing Status from 1 to 3.
    d.Id = 5;
    EXPECT_FALSE(d.IsUsable());
    EXPECT_EQ(d.Status, 3);
    // The failed call left Status at 3, so it has to go back to 1 before the next case.
    d.Status = 1;
    d.GeoidFile = kHeaderData + "a_le.gtx";
    EXPECT_TRUE(d.IsUsable());
    // The file is still present here, so the refusal comes from Status alone.
    d.Status = 2;
    EXPECT_FALSE(d.IsUsable());
    d.Status = 1;
    // With no file named there is nothing to look for, and the definition counts as usable.
    d.GeoidFile.clear();
    EXPECT_TRUE(d.IsUsable());
}

TEST(GeoidInfo, PluginNames)
{
    EXPECT_EQ(GeoidPluginName("mygeoid"), "mygeoid");
    // The folder, the lib prefix and the .so ending are stripped, leaving the same name as the
    // bare form above.
    EXPECT_EQ(GeoidPluginName("/opt/x/libmygeoid.so"), "mygeoid");
    EXPECT_EQ(GeoidPluginName("C:\\Models\\geoid.dll"), "");
    EXPECT_EQ(GeoidPluginName("GEOID.DLL"), "");
    EXPECT_EQ(GeoidPluginName("a b"), "");
}

TEST_F(GeoidInstallation, DefinitionsFromCatalogueEntries)
{
    // Passed as the last argument of ModelWkt, this spheroid is what the third case relies on to
    // get FileDatum -3 where the others get -2.
    const std::string grs80 = "SPHEROID[\"GRS 1980\",6378137,298.257222101,AUTHORITY[\"EPSG\",\"7019\"]]";
    struct Case
    {
        std::string wkt;
        int calc, fileOption, datum;
        const char* shortName;
        double mask, stDev;
    };
    // The format word decides the file option, not the extension: abc.gtx gives 28 with GTX but 10
    // with NTV2. The short name is the file name without folder and extension, plus any bracketed
    // part of the model name, so "Model (North)" with D:\x\abc.gtx becomes "abc (North)".
    const Case cases[] = {
        {ModelWkt(5, "Model (North)", "D:\\x\\abc.gtx", "GTX"), 10, 28, -2, "abc (North)", -999.0, 0.0},
        {ModelWkt(6, "Other", "abc.gtx", "NTV2", ",PARAMETER[\"interpolation_method\",\"tin\"]"), 32, 10, -2, "abc",
         -999.0, 0.0},
        {ModelWkt(7, "Grs", "g.bin", "nga",
                  ",PARAMETER[\"interpolation_method\",\"spline\"],PARAMETER[\"transformation_accuracy\",0.03]", grs80),
         11, 16, -3, "g", -999.0, 0.03},
        {ModelWkt(8, "NoFile", "", "", ""), 10, 10, -2, "NoFile", -999.0, 0.0},
    };
    for (const Case& c : cases)
    {
        const Rux::geo2::wkt::geoid_model_info entry(c.wkt);
        CGeoidInfo d(entry);
        EXPECT_EQ(d.Status, 1) << c.wkt;
        EXPECT_EQ(d.CalcOption, c.calc) << c.wkt;
        EXPECT_EQ(d.FileOption, c.fileOption) << c.wkt;
        EXPECT_EQ(d.FileDatum, c.datum) << c.wkt;
        EXPECT_EQ(d.ShortName, c.shortName) << c.wkt;
        EXPECT_DOUBLE_EQ(d.StDev, c.stDev) << c.wkt;
        EXPECT_EQ(d.FileType, 0x8000);
        EXPECT_EQ(d.FirstStep, 0.0); // the header is not read
    }
    // The data file is resolved in the shared geoid folders, or stays a bare name.
    const std::string found = PutGeoidFile("abc.gtx");
    // The file has to be in place before the definition is built, since the constructor does the
    // lookup; g.bin was never put there and keeps its bare name.
    EXPECT_EQ(CGeoidInfo(Rux::geo2::wkt::geoid_model_info(cases[1].wkt)).GeoidFile, found);
    EXPECT_EQ(CGeoidInfo(Rux::geo2::wkt::geoid_model_info(cases[2].wkt)).GeoidFile, "g.bin");
    // An entry numbered as a built-in model gives the built-in definition.
    EXPECT_EQ(CGeoidInfo(Rux::geo2::wkt::geoid_model_info(ModelWkt(900, "Local", "l.gtx", "GTX"))).ShortName,
              "YLM Vertical Offset Model");
}

TEST_F(GeoidInstallation, LoadFromIdReadsCatalogueAndHeader)
{
    // Binary mode keeps the bytes unchanged, so the copy has the same header as the fixture.
    std::ifstream src(kHeaderData + "a_le.gtx", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(src)), {});
    PutGeoidFile("model5.gtx", bytes);
    AddModel(ModelWkt(5, "Five (World)", "model5.gtx", "GTX", ",PARAMETER[\"transformation_accuracy\",0.03]"));
    // The grid file and the entry are both put in place before the catalogue starts and the model
    // is looked up.
    StartCatalogue();
    // Unlike construction from an entry, construction from a number also reads the data file's
    // header, which supplies the extents, counts and mask checked below.
    CGeoidInfo d(5);
    EXPECT_EQ(d.Id, 5);
    EXPECT_EQ(d.GeoidName, "Five (World)");
    EXPECT_DOUBLE_EQ(d.FirstMax, 42.0);
    EXPECT_EQ(d.FirstCount, 9);
    EXPECT_EQ(d.SecondCount, 13);
    // The mask comes from the grid header and replaces the -999 that a definition has from its
    // entry alone.
    EXPECT_DOUBLE_EQ(d.Mask, -88.8888);
    EXPECT_TRUE(d.IsUsable());
    // Not in the catalogue: the default definition, Id 0.
    CGeoidInfo missing(6);
    EXPECT_EQ(missing.Id, 0);
    EXPECT_EQ(missing.ShortName, "Horizontal Datum");
}

} // namespace
