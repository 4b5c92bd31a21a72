// Grid model files: every binary layout opened in place gives python's
// bilinear heights; saved as the prepared file (whole or an area) and reopened
// it gives them again; damaged headers fail with their messages; a failed save
// keeps the old model file; the text listing, the extra value arrays, the
// Surfer grid sampled from a model library and values given from memory.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "libraries/core/Progress.h"
#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidGridFiles.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"
#include "platform/win32/AtomicFile.h"

namespace grid_files_test
{

namespace sfs = std::filesystem;

// Ends in a slash, so the tests append a bare file name to it.
const std::string kFiles = std::string(RUX_TESTDATA_DIR) + "/geoid/files/";

// x is the first coordinate given to GetHeight: the latitude for the geographic files, the easting
// for p20.bin. y is the second, the longitude or northing.
struct GridReference
{
    double x, y, height;
};

// reference.txt of tools/make_grid_file_fixtures.py, by file.
std::map<std::string, std::vector<GridReference>> LoadReference()
{
    // A missing reference.txt gives an empty map rather than an error here; the tests then fail at
    // reference.at(), which throws for an absent name.
    std::map<std::string, std::vector<GridReference>> out;
    std::ifstream in(kFiles + "reference.txt");
    std::string name;
    GridReference r;
    // Fields are split at white space, and the loop stops at the first entry that does not parse,
    // so a malformed line also hides those after it.
    while (in >> name >> r.x >> r.y >> r.height)
        out[name].push_back(r);
    return out;
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as stored, which the size and header comparisons need. A file
    // that cannot be opened comes back as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the reported fractions in call order, so a test can compare the whole sequence or just its
// two ends.
class RecordingProgress : public Rux::IProgress
{
public:
    bool OnProgress(Rux::ProgressInfo info) override
    {
        fractions.push_back(info.fraction);
        return true;
    }
    std::vector<double> fractions;
};

// Error lines of the program log while a test runs.
class LogLines
{
public:
    // The setters return the previous level and flags, which are kept here for the destructor to
    // put back. The handler captures this, so the object has to stay where it was built while it
    // is connected.
    LogLines() : m_level(QLog::SetLevel(2)), m_flags(QLog::SetFlags(QLog::FlagSignal))
    {
        m_connection = QLog::EntrySignal.connect([this](const CRUXTime&, QLog::eSeverity s, const std::string& text) {
            if (s == QLog::Error)
                lines.push_back(text);
        });
    }
    ~LogLines()
    {
        // Disconnected first, so that no entry reaches the handler once lines is about to go; the
        // log settings are then put back in the reverse order of the constructor.
        m_connection.disconnect();
        QLog::SetFlags(m_flags);
        QLog::SetLevel(m_level);
    }
    std::vector<std::string> lines;

private:
    int m_level, m_flags;
    QLog::EntrySignalType::Connection m_connection;
};

// Gives each test a folder of its own and the two helpers the tests share: OpenModel fills in a
// model and opens it, ExpectHeights compares it with the python heights.
class GridFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs going on at the same time out of each
        // other's folders.
        dir = sfs::temp_directory_path() / ("rux-gridfiles-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        sfs::create_directories(dir);
    }
    void TearDown() override
    {
        Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Create, 0);
        // Removing the folder's entries needs write permission on the folder itself, which one
        // test takes away, so it is given back before remove_all.
        sfs::permissions(dir, sfs::perms::owner_all, sfs::perm_options::add);
        sfs::remove_all(dir);
    }
    // A grid model of kind 10 for the file, opened in place as format.
    static bool OpenModel(CGeoidModel& m, const std::string& path, int format)
    {
        // These assignments replace whatever the caller put in the same members. A test that needs
        // another value, such as m_report = 0, sets it afterwards and calls OpenGrid itself.
        m.m_id = 5;
        m.m_class = 0;
        m.m_kind = 10;
        m.m_report = 1;
        m.m_factor = 1.0;
        m.m_offset = 0.0;
        m.m_fileName = path;
        return m.OpenGrid(format);
    }
    static void ExpectHeights(CGeoidModel& m, const std::vector<GridReference>& refs, double tolerance,
                              const std::string& what)
    {
        // Without this check an empty list would pass with nothing compared. The assertion leaves
        // this helper only; the calling test goes on.
        ASSERT_FALSE(refs.empty()) << what;
        for (const GridReference& r : refs)
            EXPECT_NEAR(m.GetHeight(r.x, r.y, 0.0), r.height, tolerance) << what << " at " << r.x << ", " << r.y;
    }
    sfs::path dir;
};

// Each source goes through two models: m reads the layout in place and saves it, then reopened
// reads the saved file. The second has no state from the first, so its heights can come only from
// what was written.
TEST_F(GridFiles, EveryLayoutOpenedInPlaceSavedAndReopened)
{
    const auto reference = LoadReference();
    struct Case
    {
        const char* file;
        int format;
        // The format given to Save and used again to reopen: the geographic layouts all become 10,
        // while the metric p20.bin stays 20.
        int savedFormat;
    };
    const Case cases[] = {
        {"p10.bin", 10, 10}, {"p10deg.bin", 10, 10}, {"g.ngs", 13, 10},    {"g.nrcan", 17, 10},
        {"g.dsbb", 19, 10},  {"g_le.gtx", 28, 10},   {"g_be.gtx", 28, 10}, {"p20.bin", 20, 20},
    };
    for (const Case& c : cases)
    {
        // float32 nodes: a few micrometres of rounding at most.
        CGeoidModel m;
        ASSERT_TRUE(OpenModel(m, kFiles + c.file, c.format)) << c.file;
        ExpectHeights(m, reference.at(c.file), 2e-5, std::string("in place ") + c.file);

        const std::string saved = (dir / (std::string(c.file) + ".model")).string();
        RecordingProgress progress;
        // The null area stands for the whole grid.
        const int64_t bytes = m.Save(saved.c_str(), nullptr, c.savedFormat, &progress);
        // The result is the file's size in bytes: a header of 24 and one 4-byte float per node.
        // The 9 x 7 nodes of p10.bin make 24 + 4 * 63 = 276.
        EXPECT_EQ(bytes, 24 + 4 * int64_t(m.m_grid->m_nodeCount)) << c.file;
        EXPECT_EQ(int64_t(sfs::file_size(saved)), bytes) << c.file;
        // The vectors are compared whole, so a save has to report exactly twice, at the start and
        // at the end.
        EXPECT_EQ(progress.fractions, (std::vector<double>{0.0, 1.0})) << c.file;

        CGeoidModel reopened;
        ASSERT_TRUE(OpenModel(reopened, saved, c.savedFormat)) << c.file;
        ExpectHeights(reopened, reference.at(c.file), 2e-5, std::string("saved ") + c.file);
    }
}

TEST_F(GridFiles, AnAreaIsCutFromTheSourceOrTheSaveFailsLeavingTheOldFile)
{
    const auto reference = LoadReference();
    CGeoidModel m;
    ASSERT_TRUE(OpenModel(m, kFiles + "p20.bin", 20));
    const std::string target = (dir / "area.bin").string();
    // The unnamed stream is destroyed at the end of the statement, so the old text is flushed and
    // closed before Save meets the file.
    std::ofstream(target) << "old model";

    // 1 cm beyond the grid's eastern edge: refused before the file is touched.
    const double beyond[6] = {100000.0, 104000.01, 500.0, 400000.0, 403000.0, 1000.0};
    // An area is given as minimum, maximum and step of the first axis, then the same three for the
    // second. A refused save returns 0 bytes.
    EXPECT_EQ(m.Save(target.c_str(), beyond, 20, nullptr), 0);
    EXPECT_EQ(ReadAll(target), "old model");

    // A write that cannot finish (read-only folder; a failure before the rename) keeps the old file too.
    const double inner[6] = {100500.0, 103500.0, 500.0, 401000.0, 403000.0, 1000.0};
    // The permission is taken from the folder, not from the file. Writing straight into the
    // existing file would still work, so a failure here shows that the save needs a new entry in
    // the folder.
    sfs::permissions(dir, sfs::perms::owner_write | sfs::perms::group_write | sfs::perms::others_write,
                     sfs::perm_options::remove);
    if (::geteuid() != 0) // root writes anywhere
    {
        EXPECT_EQ(m.Save(target.c_str(), inner, 20, nullptr), 0);
        EXPECT_EQ(ReadAll(target), "old model");
    }
    sfs::permissions(dir, sfs::perms::owner_all, sfs::perm_options::add);
    // The forced error reaches the step after the new content is written, and it works for root
    // too, where the read-only folder proves nothing.
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, EIO);
    EXPECT_EQ(m.Save(target.c_str(), inner, 20, nullptr), 0);
    EXPECT_EQ(ReadAll(target), "old model");
    // Disarmed here because the next save has to succeed.
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, 0);

    // Inside: 7 x 3 nodes, the heights of the source where the area covers them.
    EXPECT_EQ(m.Save(target.c_str(), inner, 20, nullptr), 24 + 4 * 7 * 3);
    // The area has (103500 - 100500) / 500 + 1 = 7 by (403000 - 401000) / 1000 + 1 = 3 nodes, 108
    // bytes with the header. The cut file is opened by itself, so heights outside the area cannot
    // come from the source.
    CGeoidModel cut;
    ASSERT_TRUE(OpenModel(cut, target, 20));
    for (const GridReference& r : reference.at("p20.bin"))
    {
        // The comparisons are strict: a point exactly on the area's edge still has to give a
        // height, and one outside it gives -999, the value for no height.
        if (r.x < inner[0] || r.x > inner[1] || r.y < inner[3] || r.y > inner[4])
            EXPECT_EQ(cut.GetHeight(r.x, r.y, 0.0), -999.0);
        else
            EXPECT_NEAR(cut.GetHeight(r.x, r.y, 0.0), r.height, 2e-5);
    }
}

TEST_F(GridFiles, DamagedHeadersFailWithTheirMessages)
{
    // Writes the bytes into the test's folder and returns the full path. The stream is closed
    // before the return, so the file is complete when a model opens it.
    auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::string ngs = ReadAll(kFiles + "g.ngs"), nrcan = ReadAll(kFiles + "g.nrcan"),
                      dsbb = ReadAll(kFiles + "g.dsbb"), gtx = ReadAll(kFiles + "g_le.gtx");
    // Each string is a good file with one header field changed, so the message that follows can be
    // put down to that field.
    std::string badKind = ngs, badSize = nrcan, oneColumn = dsbb, hugeGtx = gtx;
    badKind[40] = 2;
    badSize[32] = 2;
    // Bytes 4 and 5, after the four-letter tag, hold the 16-bit column count with the low byte
    // first. It becomes 1, which leaves no cell to interpolate in.
    oneColumn[4] = 1;
    oneColumn[5] = 0;
    hugeGtx[36] = '\xff';
    hugeGtx[37] = '\x7f'; // 32767 columns: far more values than the file holds
    struct Case
    {
        std::string file;
        int format;
        std::string message; // empty: only with the report flag
    };
    const Case cases[] = {
        {put("bad.ngs", badKind), 13, "Binary format not little-endian bad.ngs"},
        {put("bad.nrcan", badSize), 17, "Binary data size not 4 bytes bad.nrcan"},
        {put("bad.dsbb", oneColumn), 19, "Number of grid lines invalid bad.dsbb"},
        {put("huge.gtx", hugeGtx), 28, "Number of grid lines invalid huge.gtx"},
        {put("short.bin", "12345"), 10, "Unable to read from file: short.bin"},
        {(dir / "missing.bin").string(), 10, "Unable to open file: missing.bin"},
    };
    for (const Case& c : cases)
    {
        // A fresh recorder for each case, so the count of one line below belongs to this file
        // alone.
        LogLines log;
        CGeoidModel m;
        EXPECT_FALSE(OpenModel(m, c.file, c.format)) << c.file;
        // A failed open leaves the model with no grid object at all, unlike a failed header in
        // ImportGrid, which keeps a closed one.
        EXPECT_FALSE(m.m_grid) << c.file;
        EXPECT_FALSE(m.IsValid()) << c.file;
        // ShortenPath keeps a path without backslashes whole: compare the file's name.
        ASSERT_EQ(log.lines.size(), 1u) << c.file;
        // The expected text is cut at its last space: "Unable to read from file: short.bin" is
        // searched for as "Unable to read from file:". The file's name is looked for separately,
        // because the log holds the whole path.
        EXPECT_NE(log.lines[0].find(c.message.substr(0, c.message.rfind(' '))), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(sfs::path(c.file).filename().string()), std::string::npos) << log.lines[0];
    }
    // Header faults are logged whatever the report flag says; a missing file only with it.
    LogLines log;
    // Three opens leave two lines: the missing file with the flag on, nothing for the same file
    // with it off, then the fault in bad.dsbb, which was written for the table above.
    CGeoidModel quiet;
    EXPECT_FALSE(OpenModel(quiet, (dir / "missing.bin").string(), 10));
    quiet.m_report = 0;
    EXPECT_FALSE(quiet.OpenGrid(10));
    quiet.m_fileName = (dir / "bad.dsbb").string();
    EXPECT_FALSE(quiet.OpenGrid(19));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("Number of grid lines invalid"), std::string::npos);
}

TEST_F(GridFiles, VertconGridsAreMillimetresWithTheOppositeSign)
{
    const std::string path = (dir / "vertconw.gtx").string();
    // The bytes are those of g_le.gtx, which opens elsewhere with its heights unscaled. Only the
    // file name differs, so the name is what brings in the factor.
    sfs::copy_file(kFiles + "g_le.gtx", path);
    // The vector is copied out of the temporary map, which is gone after this statement.
    const auto reference = LoadReference().at("g_le.gtx");
    for (double factor : {1.0, -0.001})
    {
        CGeoidModel m;
        m.m_factor = factor;
        ASSERT_TRUE(OpenModel(m, path, 28));
        EXPECT_DOUBLE_EQ(m.m_grid->m_factor, -0.001) << factor;
        // A stored 2000 comes out as -2. The tolerance is tighter than in the other tests because
        // the heights are a thousand times smaller.
        EXPECT_NEAR(m.GetHeight(reference[0].x, reference[0].y, 0.0), -0.001 * reference[0].height, 1e-7);
    }
}

TEST_F(GridFiles, TextListingAndExtraValueArrays)
{
    // ExportText puts its listing beside the model file, so the model is copied first and the test
    // data folder is left alone.
    const std::string model = (dir / "geoid.bin").string();
    sfs::copy_file(kFiles + "p10.bin", model);
    CGeoidModel m;
    ASSERT_TRUE(OpenModel(m, model, 10));
    RecordingProgress progress;
    const int nodes = m.m_grid->m_nodeCount;
    ASSERT_EQ(nodes, 9 * 7);
    EXPECT_EQ(m.ExportText(&progress), nodes);
    std::ifstream listing(model + ".txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(listing, line);)
        lines.push_back(line);
    // Six lines with the area's limits and steps come before the nodes: 6 + 63 = 69 lines.
    ASSERT_EQ(lines.size(), 6u + nodes);
    EXPECT_EQ(lines[0], "000000000001    50.000000000000");
    EXPECT_EQ(lines[5], "000000000006     0.500000000000");
    // Node 1 is the north-west corner of the file's rows from the north.
    float first;
    // The node values start right after the 24-byte header. Printing the stored float through a
    // double gives the digits the listing should have.
    std::ifstream(model, std::ios::binary).seekg(24).read(reinterpret_cast<char*>(&first), 4);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%012d %12.6lf", 1, double(first));
    EXPECT_EQ(lines[6], expected);
    // -10..100: 0 is a tenth of the way; every node then, and 100 at the end.
    ASSERT_GE(progress.fractions.size(), 3u);
    EXPECT_NEAR(progress.fractions.front(), 10.0 / 110.0, 1e-12);
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);

    // Halves up to 0.5 * 62 = 31 are exact in a float, so the heights below can be compared
    // without a tolerance.
    std::vector<float> shifts(static_cast<std::size_t>(nodes));
    for (int k = 0; k < nodes; ++k)
        shifts[k] = 0.5f * k;
    const std::string east = (dir / "OSTN02E.BIN").string();
    // The result counts the values only, 4 * 63 = 252, while the file also holds the 24-byte
    // header, which is the open model's own.
    EXPECT_EQ(m.WriteGridArray(east.c_str(), shifts.data()), 4 * nodes);
    const std::string bytes = ReadAll(east);
    ASSERT_EQ(bytes.size(), 24u + 4u * nodes);
    EXPECT_EQ(bytes.substr(0, 24), ReadAll(model).substr(0, 24));
    CGeoidModel shiftGrid;
    ASSERT_TRUE(OpenModel(shiftGrid, east, 10));
    EXPECT_DOUBLE_EQ(shiftGrid.GetHeight(52.0, 2.0, 0.0), 0.0); // node 0: north-west
    // The south-east corner is the last node, number 62, so it reads 31. Together with node 0 this
    // fixes the order: rows from the north, each from west to east.
    EXPECT_DOUBLE_EQ(shiftGrid.GetHeight(50.0, 5.0, 0.0), 0.5 * (nodes - 1));
}

TEST_F(GridFiles, ValuesGivenFromMemoryAnswerAndSave)
{
    CGeoidModel m;
    // The model starts on an open file, so the heights below also show that the given values
    // replace it.
    ASSERT_TRUE(OpenModel(m, kFiles + "p10.bin", 10));
    const double area[6] = {10.0, 11.0, 0.5, 20.0, 21.0, 1.0};
    const std::vector<float> values = {1, 2, 3, 4, 5, 6}; // rows from the north: 11, 10.5, 10
    // The counts are rows, then columns: (11 - 10) / 0.5 + 1 = 3 and (21 - 20) / 1 + 1 = 2.
    EXPECT_EQ(m.SetGridValues(area, values.data(), 3, 2, 10), 6);
    EXPECT_DOUBLE_EQ(m.GetHeight(11.0, 20.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(m.GetHeight(10.0, 21.0, 0.0), 6.0);
    // Halfway between the rows at 10.5 and 10 and between both columns, so the four nodes weigh
    // the same: 18 / 4 = 4.5.
    EXPECT_DOUBLE_EQ(m.GetHeight(10.25, 20.5, 0.0), (3 + 4 + 5 + 6) / 4.0);
    // Counts that do not match the area leave every node without value.
    EXPECT_EQ(m.SetGridValues(area, values.data(), 2, 3, 10), 6);
    // 2 x 3 also makes six values and the call still returns 6, so the return value does not show
    // the mismatch; only the heights do.
    EXPECT_EQ(m.GetHeight(11.0, 20.0, 0.0), -999.0);
    // The values are set again because the mismatched call left nothing worth saving.
    EXPECT_EQ(m.SetGridValues(area, values.data(), 3, 2, 10), 6);
    const std::string saved = (dir / "memory.bin").string();
    EXPECT_EQ(m.Save(saved.c_str(), nullptr, 10, nullptr), 24 + 4 * 6);
    CGeoidModel reopened;
    ASSERT_TRUE(OpenModel(reopened, saved, 10));
    EXPECT_DOUBLE_EQ(reopened.GetHeight(10.5, 21.0, 0.0), 4.0);
}

class GridFilesLibrary : public geoid_test::GeoidInstallation
{};

TEST_F(GridFilesLibrary, ModelLibrarySampledAsASurferGrid)
{
    // The stand-in library's plane 0.5 lat + 0.25 lon on a small grid of its own.
    sfs::copy_file(RUX_TEST_GEOID_PLUGIN, (root / "install/plugins/libtestgeoid.so").string());
    // m_fileName first names the library for OpenDll and is then changed to the output path, since
    // no argument of SaveDllGrid names a file.
    CGeoidModel m;
    m.m_id = 5;
    m.m_kind = 1;
    m.m_definition.CalcFunction = "ModelHeight";
    m.m_fileName = "testgeoid";
    ASSERT_TRUE(m.OpenDll(-1));
    const double e[6] = {10.0, 12.0, 0.5, -3.0, 1.0, 1.0};
    // The limits are replaced after the library is open, and UpdateGridSize then has to derive the
    // counts again: 2 / 0.5 + 1 = 5 latitudes and 4 / 1 + 1 = 5 longitudes.
    std::copy(e, e + 6, m.m_dll->m_extents);
    m.m_dll->UpdateGridSize();
    const std::string surfer = (root / "plane.grd").string();
    m.m_fileName = surfer;
    EXPECT_EQ(m.SaveDllGrid(nullptr, 19, nullptr), 56 + 4 * 5 * 5);
    const std::string bytes = ReadAll(surfer);
    ASSERT_EQ(bytes.size(), 56u + 100u);
    SurferGridHeader h;
    // Copied rather than cast, because a string's buffer gives no promise of the alignment the
    // header's doubles need.
    std::memcpy(&h, bytes.data(), sizeof h);
    EXPECT_EQ(std::string(h.tag, 4), "DSBB");
    EXPECT_EQ(h.columns, 5);
    EXPECT_EQ(h.rows, 5);
    // Axis 2 is the longitude, which runs along the columns; axis 1 is the latitude, which runs
    // along the rows.
    EXPECT_EQ(h.axis2Min, -3.0);
    EXPECT_EQ(h.axis1Max, 12.0);
    CGeoidModel grid;
    grid.m_id = 5;
    grid.m_kind = 10;
    grid.m_fileName = surfer;
    // Bilinear interpolation reproduces a plane, so points between the nodes can be checked as
    // well: 10.7, -1.2 gives 5.35 - 0.3 = 5.05.
    ASSERT_TRUE(grid.OpenGrid(19));
    for (double lat : {10.0, 10.7, 12.0})
        for (double lon : {-3.0, -1.2, 1.0})
            EXPECT_NEAR(grid.GetHeight(lat, lon, 0.0), 0.5 * lat + 0.25 * lon, 1e-5) << lat << ", " << lon;

    // Read back by python: the header and nodes, row r from the south at 10 + 0.5 r, column c at -3 + c.
    const std::string script = std::string(RUX_TESTDATA_DIR) + "/../../tools/read_surfer_grid.py";
    // A second reader that shares no code with the writer would notice a layout mistake that
    // SaveDllGrid and OpenGrid make alike.
    const std::string listing = (root / "surfer.txt").string();
    const std::string command = "python3 '" + script + "' '" + surfer + "' 0,0 4,4 2,3 > '" + listing + "'";
    if (std::system(command.c_str()) == 0)
    {
        std::ifstream in(listing);
        int columns = 0, rows = 0;
        double x0, x1, y0, y1, v00, v44, v23;
        in >> columns >> rows >> x0 >> x1 >> y0 >> y1 >> v00 >> v44 >> v23;
        EXPECT_EQ(columns, 5);
        EXPECT_EQ(rows, 5);
        EXPECT_EQ(x0, -3.0);
        EXPECT_EQ(y1, 12.0);
        EXPECT_FLOAT_EQ(v00, 0.5 * 10 + 0.25 * -3);
        EXPECT_FLOAT_EQ(v44, 0.5 * 12 + 0.25 * 1);
        // The pairs on the command line are row, column: 2,3 is latitude 10 + 0.5 * 2 = 11 and
        // longitude -3 + 3 = 0, so 5.5.
        EXPECT_FLOAT_EQ(v23, 0.5 * 11 + 0.25 * 0);
    }
    else
        ADD_FAILURE() << "python3 could not read the Surfer grid: " << command;

    // The Surfer counts are 16-bit: a larger grid is refused, never wrapped.
    m.m_dll->m_extents[4] = -3.0 + 40000.0 * 1.0;
    // The new eastern limit makes 40001 columns, above the 32767 a signed 16-bit count can hold.
    m.m_dll->UpdateGridSize();
    EXPECT_EQ(m.SaveDllGrid(nullptr, 19, nullptr), 0);
}

} // namespace grid_files_test
