// The active model: construction from an id (classes, packed ids, factor and
// offset rules, file name choice), the manual kind, a model library with the
// boundary rule around its limits, kinds that never evaluate, closing and
// releasing, and the shortened paths of its messages.
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "libraries/geodesy/geoid/tests/gtx_grid.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/core/Progress.h"
#include "libraries/database/HeightModel.h"
#include "libraries/geodesy/geoid/tests/geoid_catalogue_fixture.h"

namespace
{

TEST(GeoidModel, ConstructionRules)
{
    struct Case
    {
        int id, modelClass;
        int expectedId, expectedClass;
    };
    const Case cases[] = {
        {1, 1, 1, 0},
        {999, 0, 999, 1},
        {1998, 0, 1998, 1},
        {MakeHeightModelId(5, 1005), 1, 1005, 1},
        {MakeHeightModelId(5, 1005), 0, 5, 0},
        {-3, 0, -1, -1},
        {70000, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        CGeoidModel m(c.id, c.modelClass, 0, nullptr, 0.0, 0.0, false);
        EXPECT_EQ(m.m_id, c.expectedId) << c.id;
        EXPECT_EQ(m.m_class, c.expectedClass) << c.id;
    }
    // Manual offset: offset - z everywhere; a given offset counts only with a given factor.
    CGeoidModel manual(1, 0, -1, nullptr, 1.0, 5.0, true);
    ASSERT_TRUE(manual.IsValid());
    EXPECT_EQ(manual.m_kind, 0);
    EXPECT_DOUBLE_EQ(manual.GetHeight(10, 20, 2), 3.0);
    const double point[3] = {1, 2, 7};
    EXPECT_DOUBLE_EQ(manual.GetHeightAt(point, 3), -2.0);
    EXPECT_DOUBLE_EQ(manual.GetHeightAt(point, 2), 5.0);
    CGeoidModel definitionScale(1, 0, -1, nullptr, 0.0, 5.0, true);
    EXPECT_DOUBLE_EQ(definitionScale.m_factor, 1.0);
    EXPECT_DOUBLE_EQ(definitionScale.m_offset, 0.0);

    // Kinds 12 and 13 never make a valid model and give no value, not the last height.
    CGeoidModel coef(1, 0, 12, nullptr, 1.0, 0.0, true);
    EXPECT_FALSE(coef.IsValid());
    coef.m_id = 1;
    EXPECT_EQ(coef.GetHeight(1, 2, 0), -999.0);

    // Only kinds 31 and 32 take the caller's file name; others keep the definition's.
    CGeoidModel grid(900, 0, 10, "D:\\x\\mine.bin", 1.0, 0.0, false);
    EXPECT_EQ(grid.GetFileName(), "");
    CGeoidModel tin(900, 0, -1, "D:\\x\\mine.ylmvom", 1.0, 0.0, false);
    EXPECT_EQ(tin.m_kind, 32);
    EXPECT_EQ(tin.GetFileName(), "D:\\x\\mine.ylmvom");
    EXPECT_FALSE(tin.IsValid()); // the TIN evaluator is not built

    EXPECT_EQ(CGeoidModel::ShortenPath("C:\\a\\b\\c\\model.bin"), "C:\\...\\model.bin");
    EXPECT_EQ(CGeoidModel::ShortenPath("C:\\model.bin"), "model.bin");
    EXPECT_EQ(CGeoidModel::ShortenPath("model.bin"), "model.bin");

    int parameters[5] = {7, 50, 2000, -4, 3};
    manual.SetLineParameters(parameters);
    manual.GetLineParameters(parameters);
    EXPECT_EQ(std::vector<int>(parameters, parameters + 5), (std::vector<int>{7, 100, 2000, 0, 3}));
}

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

class ActiveModelLibrary : public geoid_test::GeoidInstallation
{
protected:
    // A library model as a definition would give it: the plugin and its two functions.
    void Prepare(CGeoidModel& m)
    {
        std::filesystem::copy_file(RUX_TEST_GEOID_PLUGIN, (root / "install/plugins/libtestgeoid.so").string());
        m.m_id = 5;
        m.m_class = 0;
        m.m_definition.Id = 5;
        m.m_definition.CalcOption = 1;
        m.m_definition.GeoidFile = "testgeoid";
        m.m_definition.CalcFunction = "ModelHeight";
        m.m_definition.MinMaxFunction = "ModelLimits";
        m.m_definition.FirstMin = -80;
        m.m_definition.FirstMax = 80;
        m.m_definition.FirstStep = 0.5;
        m.m_definition.SecondMin = -170;
        m.m_definition.SecondMax = 170;
        m.m_definition.SecondStep = 1.0;
        m.m_fileName = "testgeoid";
        m.m_report = 1;
    }
};

TEST_F(ActiveModelLibrary, HeightsWithTheBoundaryRule)
{
    CGeoidModel m;
    Prepare(m);
    m.m_kind = 1;
    EXPECT_EQ(m.GetHeight(10, 20, 0), -999.0); // not open yet
    ASSERT_TRUE(m.OpenDll(-1));
    ASSERT_TRUE(m.IsValid());
    ASSERT_TRUE(m.IsOpen());
    EXPECT_DOUBLE_EQ(m.GetHeight(10, 20, 0), 10.0);
    EXPECT_DOUBLE_EQ(m.GetHeight(10, 20, 1.5), 8.5);
    struct Case
    {
        double x, y, expected;
    };
    const Case cases[] = {
        {-80.025, 20, -35.0},                         // 0.05 spacing outside: evaluated at the edge
        {-80.06, 20, -999.0},                         // 0.12 spacing outside: out of limits
        {-79.996, 20, -35.0},                         // within 0.01 spacing inside: pulled onto the edge
        {10, 170.05, 5.0 + 42.5},                     // axis 2 likewise
        {10, 170.2, -999.0},      {85.0, 20, -999.0}, // outside the limits by far
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(m.GetHeight(c.x, c.y, 0), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(m.GetFileTitle(), "testgeoid");
    m.Close(false);
    EXPECT_FALSE(m.IsOpen());
    EXPECT_TRUE(m.IsValid()); // closed, kept
    m.Close(true);
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.m_id, -1);
}

TEST_F(ActiveModelLibrary, ImportReadsTheLibrarysLimits)
{
    CGeoidModel m;
    Prepare(m);
    m.m_kind = 1;
    RecordingProgress progress;
    ASSERT_TRUE(m.ImportDll(&progress));
    ASSERT_TRUE(m.m_dll);
    EXPECT_DOUBLE_EQ(m.m_dll->m_extents[0], -80.0);
    EXPECT_DOUBLE_EQ(m.m_dll->m_extents[5], 1.0);
    EXPECT_EQ(m.m_dll->m_rows, 321);
    EXPECT_EQ(progress.fractions, (std::vector<double>{1.0}));
    // Another library file replaces the evaluator; one that cannot be loaded fails and leaves none.
    m.m_fileName = "missinggeoid";
    EXPECT_FALSE(m.OpenDll(-1));
    EXPECT_FALSE(m.m_dll);
}

// Open and Import as the model tools call them: the definition taken from the
// catalogue by id, the operation chosen by the kind, id and kind stored only
// on success. A catalogue entry names its model file and that file's layout
// but no layout of provider data, so a grid import of one fails.
class CatalogueModel : public geoid_test::GeoidInstallation
{};

TEST_F(CatalogueModel, OpenAndImportTakeTheCataloguesDefinition)
{
    const std::string fixture = std::string(RUX_TESTDATA_DIR) + "/geoid/import/g_le.gtx";
    std::ifstream src(fixture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(src)), {});
    const std::string file = PutGeoidFile("five.gtx", bytes);
    AddModel(geoid_test::ModelWkt(5, "Five", "five.gtx", "GTX"));
    StartCatalogue();

    CGeoidModel m(5, 0, -1, nullptr, 0.0, 0.0, false);
    EXPECT_EQ(m.m_kind, 10);
    EXPECT_EQ(m.GetFileName(), file);
    ASSERT_TRUE(m.Open(-1, -1, nullptr, 0.0, 0.0, -1));
    EXPECT_EQ(m.m_grid->m_format, 28);
    // tools/make_grid_import_fixtures.py's heights of this grid.
    EXPECT_NEAR(m.GetHeight(51.389997570, 4.683755369, 0.0), 38.909530143, 2e-5);

    // No data layout: the import fails, the kind is not changed and the grid is not usable.
    EXPECT_FALSE(m.Import(-1, -1, fixture.c_str(), 0.0, 0.0, nullptr));
    EXPECT_EQ(m.m_kind, 10);
    EXPECT_EQ(m.GetFileName(), fixture);
    EXPECT_EQ(m.GetHeight(51.389997570, 4.683755369, 0.0), -999.0);
    EXPECT_FALSE(m.Import(5, 12, nullptr, 0.0, 0.0, nullptr));
    EXPECT_EQ(m.m_kind, 10);

    // The manual kind imports nothing and is stored; the given factor and offset with it.
    ASSERT_TRUE(m.Import(5, 0, nullptr, 2.0, 3.0, nullptr));
    EXPECT_EQ(m.m_id, 5);
    EXPECT_EQ(m.m_kind, 0);
    EXPECT_DOUBLE_EQ(m.GetHeight(51.0, 3.0, 1.0), 2.0);
}

} // namespace

namespace
{

// A grid evaluator as the grid-file opening leaves it: the little-endian EGM96 window.
TEST(GeoidModel, GridHeightsWithBoundaryAndLongitudeRules)
{
    auto grid = geoid_test::OpenGtx(std::string(RUX_TESTDATA_DIR) + "/geoid/egm_window_le.gtx", false);
    ASSERT_TRUE(grid);
    const double south = grid->InterpolateBilinear(-40.0, -150.0, 0.0);
    const double west = grid->InterpolateBilinear(-35.0, -155.0, 0.0);
    const double inside = grid->InterpolateSpline(4, -35.1, -150.2, 0.0);

    CGeoidModel m;
    m.m_id = 5;
    m.m_kind = 10;
    m.m_grid = std::move(grid);
    EXPECT_DOUBLE_EQ(m.GetHeight(-40.0125, -150.0, 0.0), south); // 0.05 spacing south: the edge
    EXPECT_EQ(m.GetHeight(-40.03, -150.0, 0.0), -999.0);         // 0.12 spacing south: none
    EXPECT_DOUBLE_EQ(m.GetHeight(-35.0, 205.0, 0.0), west);      // 205 east is 155 west
    // The inline form over the grid held in memory gives the value GetHeight
    // gives from the file, bit for bit, on every rule's side: inside, on and
    // near a node, at the clamped edge, outside, across the longitude wrap,
    // with a subtrahend, and for no number at all.
    const double points[][3] = {{-35.1, -150.2, 0.0},    {-35.1, -150.2, 2.5},    {-35.0, -150.0, 0.0},
                                {-35.0002, -150.0, 0.0}, {-40.0125, -150.0, 0.0}, {-40.03, -150.0, 0.0},
                                {-35.0, 205.0, 0.0},     {-37.33, -152.77, 0.0},  {NAN, -150.0, 0.0}};
    std::vector<double> fromFile;
    for (const auto& p : points)
        fromFile.push_back(m.GetHeight(p[0], p[1], p[2]));
    ASSERT_TRUE(m.m_grid->LoadValues(nullptr));
    for (size_t i = 0; i < std::size(points); ++i)
    {
        const double* p = points[i];
        m.m_lastHeight = 12345.0;
        const double got = m.GetHeightInline(p[0], p[1], p[2]);
        EXPECT_EQ(std::memcmp(&got, &fromFile[i], sizeof got), 0)
            << p[0] << ", " << p[1] << ": " << got << " against " << fromFile[i];
        EXPECT_EQ(m.m_lastHeight, fromFile[i]);
    }
    m.m_kind = 11;
    EXPECT_DOUBLE_EQ(m.GetHeight(-35.1, -150.2, 0.0), inside);
    EXPECT_DOUBLE_EQ(m.m_lastHeight, inside);
    EXPECT_TRUE(m.IsValid());
    m.m_kind = 12;
    EXPECT_FALSE(m.IsValid());
}

} // namespace
