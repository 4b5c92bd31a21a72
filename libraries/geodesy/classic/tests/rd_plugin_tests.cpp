// The RD grid's correction plugin: loaded from the installation's plugin
// folder only, applied both ways, ignored when it lacks the entry points.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeoPoint.h"
#include "libraries/geodesy/classic/ProjAzimuthal.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "platform/suite/PluginLibrary.h"

namespace
{

namespace fs = std::filesystem;
// Builds projections of type 14 and type 10 from the same parameters and compares their
// coordinates, so that a difference between them can only come from the plugin. The fixture points
// RUX_INSTALL_DIR at a fresh temporary folder. A test first copies a library with Install and then
// calls Make, because the plugin has to be in place before the projection looks for it. The last
// two tests drive CPluginLibrary directly, without a projection.
constexpr double kRdDeg = 0.017453292519943295;

class RdPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/rux_rd_plugin_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_root = pattern;
        m_install = m_root / "install";
        fs::create_directories(m_install / "plugins");
        // Copied into a string before setenv, which may invalidate the pointer from getenv. An
        // empty m_oldInstall makes TearDown unset the variable.
        if (const char* old = std::getenv("RUX_INSTALL_DIR"))
            m_oldInstall = old;
        setenv("RUX_INSTALL_DIR", m_install.c_str(), 1);
        m_oldCwd = fs::current_path();
    }
    void TearDown() override
    {
        // Leaves the temporary tree before it is deleted; WorkingFolderIsNotSearched ends inside
        // it, and later tests would otherwise start in a folder that no longer exists.
        fs::current_path(m_oldCwd);
        if (m_oldInstall.empty())
            unsetenv("RUX_INSTALL_DIR");
        else
            setenv("RUX_INSTALL_DIR", m_oldInstall.c_str(), 1);
        // With an error code, a failed clean-up does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Whichever library was built, the copy gets the one file name the loader looks for. A failed
    // copy throws and so fails the test.
    void Install(const char* built, const fs::path& folder)
    {
        fs::create_directories(folder);
        fs::copy_file(built, folder / "libRDNAPTRANS2004.so", fs::copy_options::overwrite_existing);
    }
    // Angles go in as radians. m_bessel is passed by address and, as a fixture member, outlives
    // the projections held by the test body.
    std::unique_ptr<CProjection> Make(int type) const
    {
        const ProjectionParameters p{
            52.1561605555556 * kRdDeg, 5.38763888888889 * kRdDeg, 155000.0, 463000.0, 0.9999079, 0.0, 0.0};
        return std::unique_ptr<CProjection>(CreateProjection(type, 0, 0, 0, p, LocalGridPoints{}, &m_bessel));
    }
    // Takes degrees. The cast is there because CGridPoint wants a non-const projection; the height
    // of 2.0 is what the round trip checks later.
    static CGridPoint Forward(const CProjection& p, double lat, double lon)
    {
        CGridPoint g(const_cast<CProjection*>(&p));
        p.Forward(CGeographicPoint(lat * kRdDeg, lon * kRdDeg, 2.0), g);
        return g;
    }

    CEllipsoid m_bessel{"Bessel 1841", 6377397.155, 0.0, 299.1528128, 1.0, 1.0};
    fs::path m_root, m_install, m_oldCwd;
    std::string m_oldInstall;
};

TEST_F(RdPlugin, CorrectionIsAppliedBothWays)
{
    Install(RUX_TEST_RD_SHIFT_PLUGIN, m_install / "plugins");
    auto rd = Make(14);
    auto stereo = Make(10);
    // The reference cast throws if type 14 yields another class, so the class is checked too.
    ASSERT_TRUE(dynamic_cast<ProjRDNAPTRANS&>(*rd).HasCorrection());
    for (const auto& [lat, lon] : {std::pair{52.0, 5.0}, {53.2, 6.5}, {51.0, 4.0}})
    {
        const CGridPoint pseudo = Forward(*stereo, lat, lon), corrected = Forward(*rd, lat, lon);
        // The stand-in plugin shifts pseudo-RD by (+0.25, -0.125) m.
        EXPECT_DOUBLE_EQ(pseudo.Easting + 0.25, corrected.Easting);
        EXPECT_DOUBLE_EQ(pseudo.Northing - 0.125, corrected.Northing);
        EXPECT_EQ(rd.get(), corrected.GetProjection());
        CGeographicPoint back;
        rd->Inverse(corrected, back);
        // 1e-12 rad is about 6 micrometres on the ground, while a 0.125 m shift left in by Inverse
        // would be about 2e-8 rad and fail.
        EXPECT_NEAR(lat * kRdDeg, back.Latitude, 1e-12);
        EXPECT_NEAR(lon * kRdDeg, back.Longitude, 1e-12);
        EXPECT_EQ(2.0, back.Height);
    }
}

TEST_F(RdPlugin, LibraryWithoutEntryPointsChangesNothing)
{
    Install(RUX_TEST_RD_EMPTY_PLUGIN, m_install / "plugins");
    auto rd = Make(14);
    auto stereo = Make(10);
    EXPECT_FALSE(dynamic_cast<ProjRDNAPTRANS&>(*rd).HasCorrection());
    // Compared exactly below: without a correction both types must give identical doubles.
    const CGridPoint a = Forward(*stereo, 52.0, 5.0), b = Forward(*rd, 52.0, 5.0);
    EXPECT_EQ(a.Easting, b.Easting);
    EXPECT_EQ(a.Northing, b.Northing);
}

// A library of the plugin's name beside the working folder (a project folder) is never loaded.
TEST_F(RdPlugin, WorkingFolderIsNotSearched)
{
    const fs::path project = m_root / "project";
    Install(RUX_TEST_RD_SHIFT_PLUGIN, project);
    // A second copy, so that both the working folder and a plugins folder under it are covered,
    // while the installation's own plugins folder stays empty.
    Install(RUX_TEST_RD_SHIFT_PLUGIN, project / "plugins");
    fs::current_path(project);
    auto rd = Make(14);
    EXPECT_FALSE(dynamic_cast<ProjRDNAPTRANS&>(*rd).HasCorrection());
    auto stereo = Make(10);
    EXPECT_EQ(Forward(*stereo, 52.0, 5.0).Easting, Forward(*rd, 52.0, 5.0).Easting);
}

// The first load of a plugin file gives one line to log; later loads of the same file give none.
TEST_F(RdPlugin, FirstLoadIsReportedOnce)
{
    Install(RUX_TEST_RD_SHIFT_PLUGIN, m_install / "plugins");
    Rux::suite::CPluginLibrary first, second;
    // Starts non-empty to show that Load replaces the text; the second load has to clear it.
    std::string report = "stale";
    ASSERT_TRUE(first.Load(ProjRDNAPTRANS::kPluginName, &report));
    EXPECT_EQ("Loaded plugin RDNAPTRANS2004 from " + (m_install / "plugins" / "libRDNAPTRANS2004.so").string(), report);
    EXPECT_NE(nullptr, first.Symbol("TransformPSEUDORD2RD"));
    EXPECT_EQ(nullptr, first.Symbol("NoSuchEntry"));
    ASSERT_TRUE(second.Load(ProjRDNAPTRANS::kPluginName, &report));
    EXPECT_TRUE(report.empty());
    second.Unload();
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_TRUE(second.Path().empty());
}

TEST(PluginLibrary, OnlyBareNamesInThePluginFolder)
{
    // A single dot inside a name is accepted, as in "geoid_model-2.v1", but two in a row are
    // refused even without a separator, as in "a..b".
    const struct
    {
        const char* name;
        bool bare;
    } cases[] = {{"RDNAPTRANS2004", true},
                 {"geoid_model-2.v1", true},
                 {"", false},
                 {"../RDNAPTRANS2004", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {"..", false},
                 {"a..b", false},
                 {"name with space", false},
                 {"/abs", false},
                 {"x\n", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bare, Rux::suite::CPluginLibrary::IsBareName(c.name)) << c.name;
    // A refused name leaves the object unloaded, with null symbols and a reason in Error.
    Rux::suite::CPluginLibrary library;
    EXPECT_FALSE(library.Load("../../lib/evil"));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(nullptr, library.Symbol("TransformPSEUDORD2RD"));
    EXPECT_FALSE(library.Error().empty());
}

} // namespace
