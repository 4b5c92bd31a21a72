// Provider grids imported in every layout: python's bilinear heights from
// memory, and again from the prepared file saved and reopened; the header
// faults with their messages; the shift grids of the OSTN lists; values
// beyond a million and masked ones; the progress an import reports.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <vector>

#include "libraries/core/Progress.h"
#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/MessageBox.h"

namespace grid_import_test
{

namespace sfs = std::filesystem;

const std::string kImport = std::string(RUX_TESTDATA_DIR) + "/geoid/import/";

// Same order as GetHeight's arguments: latitude and longitude for the layouts in degrees, easting
// and northing for those in metres.
struct ImportReference
{
    double x, y, height;
};

// Groups the python points by fixture name. An unreadable list gives an empty map, and at() then
// throws in the test that asks for it.
std::map<std::string, std::vector<ImportReference>> LoadImportReference()
{
    std::map<std::string, std::vector<ImportReference>> out;
    std::ifstream in(kImport + "reference.txt");
    std::string name;
    ImportReference r;
    while (in >> name >> r.x >> r.y >> r.height)
        out[name].push_back(r);
    return out;
}

class ImportProgress : public Rux::IProgress
{
public:
    // The fractions are kept unrounded and in order, because the tests look at the first, the last
    // and whether they ever go back.
    bool OnProgress(Rux::ProgressInfo info) override
    {
        fractions.push_back(info.fraction);
        return true;
    }
    std::vector<double> fractions;
};

class ImportLog
{
public:
    // Error lines are collected from construction to destruction, so a recorder is created just
    // before the import it watches and its count covers nothing earlier.
    ImportLog() : m_level(QLog::SetLevel(2)), m_flags(QLog::SetFlags(QLog::FlagSignal))
    {
        m_connection = QLog::EntrySignal.connect([this](const CRUXTime&, QLog::eSeverity s, const std::string& text) {
            if (s == QLog::Error)
                lines.push_back(text);
        });
    }
    ~ImportLog()
    {
        // The handler writes into lines, so it is cut off before the members are destroyed.
        m_connection.disconnect();
        QLog::SetFlags(m_flags);
        QLog::SetLevel(m_level);
    }
    std::vector<std::string> lines;

private:
    int m_level, m_flags;
    QLog::EntrySignalType::Connection m_connection;
};

// Every test imports into a model filled in by Prepare, with the prepared file and other output in
// a temporary folder, so the fixtures are only read.
class GridImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = sfs::temp_directory_path() / ("rux-gridimport-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        sfs::create_directories(dir);
    }
    void TearDown() override { sfs::remove_all(dir); }
    // A grid model whose definition names the data file in the layout.
    void Prepare(CGeoidModel& m, const std::string& data, int layout, double factor = 1.0)
    {
        // Fills in both the model and its definition without opening anything; the test then
        // chooses ImportGrid for provider data or OpenGrid for a prepared file.
        m.m_id = 5;
        m.m_class = 0;
        m.m_kind = 10;
        m.m_report = 1;
        m.m_factor = factor;
        m.m_offset = 0.0;
        // The data to read is named here and the prepared file in m_definition.GeoidFile below.
        // Keeping the two apart is what stops a save from landing on the data.
        m.m_fileName = data;
        m.m_definition.DataOption = layout;
        // Layouts 20 to 26 are in metres, the others used here in degrees: 23 gives metres, 28
        // gives degrees.
        m.m_definition.DataUnit = layout >= 20 && layout <= 26 ? kGeoidUnitMeters : kGeoidUnitDegrees;
        m.m_definition.DataType = 0;
        m.m_definition.DataField = 0;
        // The default mask equals the value for no height. A test with another mask has to set it
        // after this call.
        m.m_definition.Mask = -999.0;
        m.m_definition.GeoidFile = (dir / "model.bin").string();
    }
    sfs::path dir;
};

TEST_F(GridImport, EveryLayoutGivesPythonsHeightsFromMemoryAndFromTheSavedModel)
{
    const auto reference = LoadImportReference();
    struct Case
    {
        const char* file;
        int layout;
        double factor;
        // The layout for the reopened file: 10 for the sources in degrees, 20 for layouts 20 to 24
        // and 25 for layouts 25 and 26.
        int savedFormat;
    };
    // g.ife has a factor of 0.001 because its stored numbers are a thousand times the reference
    // heights; the other files need no scaling.
    const Case cases[] = {
        {"g.lldlld", 10, 1.0, 10}, {"g.lllldd", 11, 1.0, 10}, {"g.ife", 12, 0.001, 10},    {"g.ngs", 13, 1.0, 10},
        {"g.llh", 14, 1.0, 10},    {"swap.llh", 14, 1.0, 10}, {"g.ausgeoid", 15, 1.0, 10}, {"g.nrcan", 17, 1.0, 10},
        {"g.ign", 18, 1.0, 10},    {"g.dsbb", 19, 1.0, 10},   {"g.eednnd", 20, 1.0, 20},   {"g.eenndd", 21, 1.0, 20},
        {"g.enh", 22, 1.0, 20},    {"g.ostn02", 23, 1.0, 20}, {"g.osgm02", 24, 1.0, 20},   {"g.xxdyyd", 25, 1.0, 25},
        {"g.xxyydd", 26, 1.0, 25}, {"g_le.gtx", 28, 1.0, 10}, {"g_be.gtx", 28, 1.0, 10},
    };
    for (const Case& c : cases)
    {
        const auto& refs = reference.at(c.file);
        CGeoidModel m;
        Prepare(m, kImport + c.file, c.layout, c.factor);
        ImportProgress progress;
        ASSERT_TRUE(m.ImportGrid(&progress)) << c.file;
        // Import reads the values into memory and leaves no file open, unlike OpenGrid, so the
        // heights below do not come from the provider file.
        EXPECT_FALSE(m.m_grid->IsOpen()) << c.file;
        ASSERT_TRUE(m.IsValid()) << c.file;
        for (const ImportReference& r : refs)
            EXPECT_NEAR(m.GetHeight(r.x, r.y, 0.0), r.height, 2e-5) << c.file << " at " << r.x << ", " << r.y;
        // -10..100: 0 is a tenth of the way (before and after the header), 100 at the end.
        ASSERT_GE(progress.fractions.size(), 3u) << c.file;
        EXPECT_NEAR(progress.fractions[0], 10.0 / 110.0, 1e-12) << c.file;
        EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0) << c.file;

        const std::string saved = (dir / (std::string(c.file) + ".model")).string();
        // Anything above 24 bytes means that nodes were written after the header.
        ASSERT_GT(m.Save(saved.c_str(), nullptr, c.savedFormat, nullptr), 24) << c.file;
        CGeoidModel reopened;
        // The factor is left at 1 here even for g.ife, so its heights match only if the saved file
        // holds the values already scaled.
        Prepare(reopened, saved, c.savedFormat);
        ASSERT_TRUE(reopened.OpenGrid(c.savedFormat)) << c.file;
        for (const ImportReference& r : refs)
            EXPECT_NEAR(reopened.GetHeight(r.x, r.y, 0.0), r.height, 2e-5) << "saved " << c.file;
    }
}

// The nga layout is a global 2.5' grid (150 MB), too large to keep: written
// here, sparse, with tools/make_grid_import_fixtures.py's field on the rows
// between 52.5 and 49.5 north and zeros elsewhere. The heights are python's,
// by the west edge and between the last column and the closing one at 360.
TEST_F(GridImport, NgaGlobalGridGivesPythonsHeights)
{
    // With 24 nodes to a degree, 360 * 24 = 8640 columns and 180 * 24 + 1 = 4321 rows, both poles
    // included. Row 900 lies at 90 - 900 / 24 = 52.5 and row 972 at 49.5.
    constexpr int kColumns = 8640, kRows = 4321, kFirstRow = 900, kLastRow = 972;
    const std::string data = (dir / "g.nga").string();
    {
        std::ofstream out(data, std::ios::binary);
        // One record is a row of floats with its byte length, 34560, in front and behind; the two
        // extra slots hold those lengths.
        std::vector<float> record(kColumns + 2);
        const int32_t length = kColumns * 4;
        // The integer's bits are copied into a float slot. Assigning it would store the number as
        // a float, with other bytes.
        std::memcpy(&record[0], &length, 4);
        std::memcpy(&record[kColumns + 1], &length, 4);
        // The rows above 900 are never written, so the length at the very start of the file is put
        // in by itself.
        out.write(reinterpret_cast<const char*>(&length), 4);
        for (int r = kFirstRow; r <= kLastRow; ++r)
        {
            const double lat = 90.0 - r / 24.0;
            for (int c = 0; c < kColumns; ++c)
            {
                const double lon = c / 24.0;
                record[1 + c] =
                    static_cast<float>(30.0 + 3.0 * std::sin(lat * 1.3) + 2.0 * std::cos(lon * 0.9) + 0.05 * lat * lon);
            }
            // A record takes 8642 * 4 = 34568 bytes, so row 900 starts at byte 31111200. The
            // skipped stretch reads as zeros.
            out.seekp(std::streamoff(r) * (kColumns + 2) * 4);
            out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size() * 4));
        }
        // Writing the last four bytes brings the file to its full 4321 * 34568 = 149368328 bytes
        // and closes the last record.
        out.seekp(std::streamoff(kRows) * (kColumns + 2) * 4 - 4);
        out.write(reinterpret_cast<const char*>(&length), 4);
    }
    const auto refs = LoadImportReference().at("g.nga");
    CGeoidModel m;
    Prepare(m, data, 16);
    ImportProgress progress;
    ASSERT_TRUE(m.ImportGrid(&progress));
    EXPECT_EQ(m.m_grid->m_rows, kRows);
    // The import adds one column to the 8640 in the file, so a point between the last stored
    // meridian and 360 has a node on either side.
    EXPECT_EQ(m.m_grid->m_columns, kColumns + 1);
    // Near 360 the field passes 900, where neighbouring floats are about 6e-5 apart, so the 2e-5
    // of the other layouts would be too strict.
    for (const ImportReference& r : refs)
        EXPECT_NEAR(m.GetHeight(r.x, r.y, 0.0), r.height, 1e-4) << r.x << ", " << r.y;
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
    // Repeated fractions are allowed; a step backwards is not.
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));

    // An area of it saved as the prepared model and reopened.
    const double area[6] = {50.0, 52.0, 1.0 / 24.0, 0.0, 10.0, 1.0 / 24.0};
    // The area has 2 * 24 + 1 = 49 rows and 10 * 24 + 1 = 241 columns.
    const std::string saved = (dir / "nga.model").string();
    ASSERT_GT(m.Save(saved.c_str(), area, 10, nullptr), 24);
    CGeoidModel reopened;
    Prepare(reopened, saved, 10);
    ASSERT_TRUE(reopened.OpenGrid(10));
    // The points near 360 lie outside the saved area, so only those by the west edge are compared.
    for (const ImportReference& r : refs)
        if (r.y < 10.0)
        {
            EXPECT_NEAR(reopened.GetHeight(r.x, r.y, 0.0), r.height, 1e-4) << "saved " << r.x << ", " << r.y;
        }
}

TEST_F(GridImport, ASaveWithoutANameWritesTheModelNotOverTheData)
{
    const std::string data = (dir / "g.ngs").string();
    // The import works on a copy, because a save to the wrong name would destroy its own input.
    sfs::copy_file(kImport + "g.ngs", data);
    const auto before = sfs::file_size(data);
    CGeoidModel m;
    Prepare(m, data, 13);
    // The definition names the data as well, so Save has three names at hand and has to pick
    // GeoidFile.
    m.m_definition.GeoidData = data;
    ASSERT_TRUE(m.ImportGrid(nullptr));
    // With neither a name nor an area, the whole grid goes to the file the definition gives.
    EXPECT_GT(m.Save(nullptr, nullptr, 10, nullptr), 24);
    EXPECT_EQ(sfs::file_size(data), before);
    EXPECT_TRUE(sfs::exists(dir / "model.bin"));
}

TEST_F(GridImport, OstnListsWriteTheirShiftGridsBesideTheModel)
{
    CGeoidModel m;
    Prepare(m, kImport + "g.ostn02", 23);
    // The import itself writes the two shift grids; no Save is called. They go to the folder of
    // GeoidFile, not to that of the list.
    ASSERT_TRUE(m.ImportGrid(nullptr));
    for (const char* name : {"OSTN02E.BIN", "OSTN02N.BIN"})
    {
        CGeoidModel shift;
        // The shift grids have the format of a prepared metric model, so they open as layout 20
        // and GetHeight returns the shift.
        Prepare(shift, (dir / name).string(), 20);
        ASSERT_TRUE(shift.OpenGrid(20)) << name;
        // The shifts python wrote: 80 + e / 1e5 and -60 - n / 1e6.
        const double expected = name[6] == 'E' ? 80 + 101500 / 1e5 : -60 - 402000 / 1e6;
        // The seventh letter of the name tells the grids apart: E expects 80 + 1.015 = 81.015 and
        // N expects -60 - 0.402 = -60.402 at this point.
        EXPECT_NEAR(shift.GetHeight(101500, 402000, 0.0), expected, 1e-5) << name;
    }
}

TEST_F(GridImport, HeaderFaultsFailWithTheirMessages)
{
    // Returns the full path of the finished file; the table below calls it while it is being
    // built, so the files exist before the first import.
    auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    std::string oneColumn = read(kImport + "g.dsbb"), badKind = read(kImport + "g.ngs"),
                badSize = read(kImport + "g.nrcan"), hugeGtx = read(kImport + "g_le.gtx");
    oneColumn[4] = 1;
    oneColumn[5] = 0;
    badKind[40] = 0;
    badSize[32] = 8;
    // The low bytes of the count in front of the columns, the rows, become 0x7fff = 32767, far
    // more than the file holds.
    hugeGtx[32] = '\xff';
    hugeGtx[33] = '\x7f';
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    // They read as a record length of 16, where a row of this layout has 34560.
    const std::string badNga("\x10\x00\x00\x00", 4);
    struct Case
    {
        std::string file;
        int layout;
        std::string message;
    };
    // wide.lldlld is plain text with a tiny step: 10 / 0.000001 + 1 is about ten million lines on
    // each axis, some 1e14 nodes, so it has to be refused on its header.
    const Case cases[] = {
        {put("one.dsbb", oneColumn), 19, "Number of grid lines invalid one.dsbb"},
        {put("kind.ngs", badKind), 13, "Binary format not little-endian kind.ngs"},
        {put("size.nrcan", badSize), 17, "Binary data size not 4 bytes size.nrcan"},
        {put("bad.nga", badNga + std::string(64, '\0')), 16, "Binary format not little-endian bad.nga"},
        {put("huge.gtx", hugeGtx), 28, "Number of grid lines invalid huge.gtx"},
        {put("g.nvt2", std::string(64, '\0')), 27, "Grid file format not yet supported g.nvt2"},
        {put("wide.lldlld", "0 10 0.000001 0 10 0.000001\n1 2 3\n"), 10, "Number of grid lines invalid wide.lldlld"},
    };
    for (const Case& c : cases)
    {
        ImportLog log;
        CGeoidModel m;
        Prepare(m, c.file, c.layout);
        m.m_report = 0; // header faults are logged whatever the flag says
        EXPECT_FALSE(m.ImportGrid(nullptr)) << c.file;
        // Asserted because the next lines go through the pointer.
        ASSERT_TRUE(m.m_grid) << c.file; // kept, closed, with no values
        EXPECT_FALSE(m.m_grid->IsOpen()) << c.file;
        EXPECT_FALSE(m.m_grid->HasValues()) << c.file;
        ASSERT_EQ(log.lines.size(), 1u) << c.file;
        // The message up to its last space is joined to the full path, and the logged line has to
        // equal the result exactly.
        EXPECT_EQ(log.lines[0], c.message.substr(0, c.message.rfind(' ') + 1) + c.file) << c.file;
    }
}

TEST_F(GridImport, ValuesOutOfRangeMaskedOrNotImported)
{
    // A million or more after scaling and the definition's mask are no value.
    const std::string text = (dir / "few.lldlld").string();
    // Limits and steps of 1 make 2 x 2 nodes, filled in the order of the text: 1, then a million,
    // the mask, and 7.
    std::ofstream(text) << "10 11 1 20 21 1\n1 1000000\n-5 7\n";
    CGeoidModel m;
    Prepare(m, text, 10);
    // Set after Prepare, which puts -999 there.
    m.m_definition.Mask = -5.0;
    ASSERT_TRUE(m.ImportGrid(nullptr));
    const float* v = m.m_grid->Values();
    // The pointer leads into the grid's own memory, so the four values are copied for the
    // comparison: 1 and 7 stay, the other two become -999.
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{1, -999, -999, 7}));

    // An ign header whose coordinate flag is not 0 shows its summary and imports nothing.
    const std::string ign = (dir / "flag.ign").string();
    std::ofstream(ign) << "20 21 10 11 1 1 2 1 1 1 0\n1 9 2 9 3 9 4 9\n";
    CGeoidModel flagged;
    Prepare(flagged, ign, 18);
    EXPECT_FALSE(flagged.ImportGrid(nullptr));
    // Accepts a grid without values or one whose first node is not the 1 in the file.
    EXPECT_FALSE(flagged.m_grid->HasValues() && flagged.m_grid->Values()[0] == 1.0f);

    // A point list with a damaged line fails (prompts are off: at once, with the message logged).
    const std::string llh = (dir / "bad.llh").string();
    // The third line lacks its height. Reading goes line by line, so the numbers of the fourth
    // line are not taken to fill the gap.
    std::ofstream(llh) << "10 20 1\n10 21 2\n11 20\n11 21 4\n";
    ImportLog log;
    CGeoidModel damaged;
    Prepare(damaged, llh, 14);
    EXPECT_FALSE(damaged.ImportGrid(nullptr));
    ASSERT_EQ(log.lines.size(), 1u);
    // The position in the message is that of the last complete point, 10 and 21, not that of the
    // damaged line after it.
    EXPECT_EQ(log.lines[0], "Geoid height data error at\n( 10.000000 ; 21.000000 ).\nPlease fix the geoid data file.");

    // A data file that is not there.
    CGeoidModel missing;
    Prepare(missing, (dir / "none.gtx").string(), 28);
    EXPECT_FALSE(missing.ImportGrid(nullptr));
    // When the file cannot be opened no grid is kept, whereas a header fault leaves a closed one.
    EXPECT_FALSE(missing.m_grid);
}

// With prompts on, the summary is asked about: OK imports, Cancel does not;
// a damaged point-list line answered with OK goes on scanning and still fails.
class AnsweringBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return answer;
    }
    std::vector<std::string> texts;
    int answer = IDOK;
};

TEST_F(GridImport, SummaryAndDataErrorsAskWithPromptsOn)
{
    // The test keeps its own share of the service, so it can read the texts and change the answer
    // between imports.
    auto boxes = std::make_shared<AnsweringBoxes>();
    Rux::SetMessageBoxService(boxes);
    // The earlier setting is remembered and put back at the end, since the switch is global and
    // other tests expect prompts to be off.
    const bool prompts = QLog::MessageBoxesEnabled();
    QLog::EnableMessageBoxes(true);
    CGeoidModel m;
    Prepare(m, kImport + "g.llh", 14);
    EXPECT_TRUE(m.ImportGrid(nullptr));
    ASSERT_EQ(boxes->texts.size(), 1u);
    // The whole text is compared, spaces included. Its 63 values are (52 - 50) / 0.25 + 1 = 9
    // latitudes by (5 - 2) / 0.5 + 1 = 7 longitudes.
    EXPECT_EQ(boxes->texts[0], "Minimum latitude  :    50.000000 \n"
                               "Maximum latitude  :    52.000000 \n"
                               "Spacing latitude  :     0.250000 \n"
                               "Minimum longitude :     2.000000 \n"
                               "Maximum longitude :     5.000000 \n"
                               "Spacing longitude :     0.500000 \n"
                               "Number of values  :           63   \n"
                               "[south-west to north-east]  \n");
    // The same model and file again, so the answer is the only thing that can turn the result to
    // false.
    boxes->answer = IDCANCEL;
    EXPECT_FALSE(m.ImportGrid(nullptr));

    const std::string llh = (dir / "bad.llh").string();
    std::ofstream(llh) << "10 20 1\n10 21 2\n11 20\n11 21 4\n";
    boxes->answer = IDOK;
    // Emptied so that the count below covers the damaged file alone.
    boxes->texts.clear();
    CGeoidModel damaged;
    Prepare(damaged, llh, 14);
    EXPECT_FALSE(damaged.ImportGrid(nullptr));
    ASSERT_EQ(boxes->texts.size(), 2u); // the question, then the summary of what was scanned
    EXPECT_EQ(boxes->texts[0].rfind("Geoid height data error at", 0), 0u);
    QLog::EnableMessageBoxes(prompts);
    Rux::SetMessageBoxService(nullptr);
}

// PROJ's EGM96 grid (big-endian gtx) read in place, imported, saved as the
// prepared file and reopened: PROJ's vgridshift heights every time.
TEST_F(GridImport, Egm96AgainstProjInPlaceImportedAndSaved)
{
    const std::string egm = "/usr/share/proj/egm96_15.gtx";
    // The grid belongs to a system package rather than to the test data, so its absence skips the
    // test instead of failing it.
    if (!sfs::exists(egm))
        GTEST_SKIP() << "proj-data's egm96_15.gtx is not installed";
    std::vector<ImportReference> cct;
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/geoid/grid_reference.txt");
    std::string kind;
    ImportReference r;
    // The list mixes several kinds of reference, each line starting with its kind; only those
    // marked cct are kept.
    while (in >> kind >> r.x >> r.y >> r.height)
        if (kind == "cct")
            cct.push_back(r);
    // If no line were kept, the checks below would compare nothing and pass.
    ASSERT_FALSE(cct.empty());
    // One comparison for the three stages; the label in the message tells which of them went
    // wrong.
    auto check = [&](CGeoidModel& m, const char* what) {
        for (const ImportReference& p : cct)
            EXPECT_NEAR(m.GetHeight(p.x, p.y, 0.0), p.height, 1e-3) << what << " at " << p.x << ", " << p.y;
    };
    CGeoidModel inPlace;
    Prepare(inPlace, egm, 28);
    ASSERT_TRUE(inPlace.OpenGrid(28));
    check(inPlace, "in place");
    CGeoidModel imported;
    Prepare(imported, egm, 28);
    // A separate model goes through ImportGrid, so reading in place and importing are compared
    // with the same PROJ heights independently.
    ASSERT_TRUE(imported.ImportGrid(nullptr));
    check(imported, "imported");
    const std::string saved = (dir / "egm96.bin").string();
    // The count is widened to 64 bits before it is multiplied, so the size of a large grid does
    // not overflow an int.
    EXPECT_EQ(imported.Save(saved.c_str(), nullptr, 10, nullptr), 24 + 4 * int64_t(imported.m_grid->m_nodeCount));
    CGeoidModel reopened;
    Prepare(reopened, saved, 10);
    ASSERT_TRUE(reopened.OpenGrid(10));
    check(reopened, "saved");
}

} // namespace grid_import_test
