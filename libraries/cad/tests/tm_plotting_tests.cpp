// Plotting line-database projects through a recording device, the view
// window, the colour table of "tmodwin.ini", display settings and undo.
// Pixels and colours are worked by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::tm;

namespace tm_plotting_tests
{

class Recorder : public ITMPlotDevice
{
public:
    TMRect PaintRect() const override { return {0, 0, 200, 100}; }
    void SetPen(uint32_t colour) override
    {
        char b[32];
        std::snprintf(b, sizeof b, "pen %06x", colour);
        calls.push_back(b);
    }
    void MoveTo(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void LineTo(int x, int y) override { calls.push_back("line " + std::to_string(x) + " " + std::to_string(y)); }
    std::vector<std::string> calls;
};

class TMPlotting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("tm_plotting_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", m_dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        project = std::make_unique<CTMProjectFile>((m_dir / "plot.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project->m_nStatus, 0);
        layer = project->FindOrCreateLayer("PLOT");
        ASSERT_GE(layer, 0);
    }
    void TearDown() override
    {
        project.reset();
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        fs::remove_all(m_dir);
    }
    int Set(std::vector<double> x, std::vector<double> y)
    {
        const std::vector<double> z(x.size(), 0.0);
        return project->NewSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), "S", layer, -1);
    }

    fs::path m_dir;
    std::unique_ptr<CTMProjectFile> project;
    int layer = -1;
};

// The new layer's colour 14 is EGA yellow (255, 255, 85), 0x0055ffff as a
// COLORREF; black starts every plot.
TEST_F(TMPlotting, SetAndPolylineGiveTheirPixels)
{
    ASSERT_GT(Set({10, 90, 90}, {10, 10, 90}), 0);
    const double xy[] = {20, 80, 40, 80};
    ASSERT_GT(project->NewPline(xy, 2, "P", layer), 0);
    // World 0..100 either way onto 200 x 100 pixels: x = 2e, y = 100 - n.
    project->m_viewPort = {0, 0, 100, 100, 1.0, 200, 100, 1, 0, 0};
    Recorder device;
    project->Plot(device, nullptr, FALSE);
    EXPECT_EQ(project->m_nStatus, 0);
    const std::vector<std::string> expected = {"pen 000000",
                                               // The set's three points, dots of one pixel.
                                               "pen 55ffff", "move 20 90", "line 21 90", "pen 55ffff", "move 180 90",
                                               "line 181 90", "pen 55ffff", "move 180 10", "line 181 10",
                                               // The set, then the polyline.
                                               "pen 55ffff", "move 20 90", "line 180 90", "line 180 10", "pen 55ffff",
                                               "move 40 20", "line 80 20"};
    EXPECT_EQ(device.calls, expected);

    // The window 0..50 east by 50..100 north onto 200 x 100: x = 4e,
    // y = 2 (100 - n). The set's points lie outside; its box meets the
    // window, so it takes its pen, but every segment is clipped away.
    project->Plotting().SetViewWindow(50, 100, 0, 50);
    device.calls.clear();
    project->Plot(device, nullptr, FALSE);
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"pen 000000", "pen 55ffff", "pen 55ffff", "move 80 40", "line 160 40"}));
}

TEST_F(TMPlotting, KeepingTheAspectShortensTheViewport)
{
    const double xy[] = {0, 0, 100, 50};
    ASSERT_GT(project->NewPline(xy, 2, "P", layer), 0);
    project->m_viewPort = {0, 0, 100, 50, 1.0, 1, 1, 1, 0, 0};
    Recorder device;
    const TMRect square{0, 0, 200, 200};
    project->Plot(device, &square, TRUE);
    // 200 x 200 pixels for a 2:1 window keep 200 x 100.
    EXPECT_EQ(project->m_viewPort.width, 200);
    EXPECT_EQ(project->m_viewPort.height, 100);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"pen 000000", "pen 55ffff", "move 0 100", "line 200 0"}));
}

TEST_F(TMPlotting, ZoomPanAndTheViewPortStack)
{
    ASSERT_TRUE(project->NewPoint(0, 0, 0, "A", 0, FALSE, layer));
    ASSERT_TRUE(project->NewPoint(2, 2, 0, "B", 0, FALSE, layer));
    EXPECT_FALSE(project->Plotting().PopViewPort());
    // Extents 0 to 2: the side 2 is raised to 5 and scaled by 1.2.
    project->ZoomExtents(0);
    const TMViewPort& v = project->m_viewPort;
    EXPECT_DOUBLE_EQ(v.west, -2);
    EXPECT_DOUBLE_EQ(v.east, 4);
    EXPECT_DOUBLE_EQ(v.south, -2);
    EXPECT_DOUBLE_EQ(v.north, 4);
    EXPECT_EQ(v.extents, 1);
    project->Plotting().PushViewPort();
    project->Plotting().Pan(0, 0.5); // north by half the height
    EXPECT_DOUBLE_EQ(v.south, 1);
    EXPECT_DOUBLE_EQ(v.north, 7);
    project->Plotting().Pan(2, 1.0); // west by the width
    EXPECT_DOUBLE_EQ(v.west, -8);
    project->Plotting().CentreView(100, 200);
    EXPECT_DOUBLE_EQ(v.west, 97);
    EXPECT_DOUBLE_EQ(v.north, 203);
    EXPECT_DOUBLE_EQ(project->Plotting().GetViewAspect(), 1.0);
    ASSERT_TRUE(project->Plotting().PopViewPort());
    EXPECT_DOUBLE_EQ(v.west, -2);
    EXPECT_DOUBLE_EQ(v.north, 4);
    EXPECT_FALSE(project->Plotting().PopViewPort());

    // Pixels of a 60 x 30 viewport on the window -2..4: 10 pixels a unit across, 5 down.
    int x = -1, y = -1;
    double e = -1, n = -1;
    project->Plotting().WorldToPixel(1, 1, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0); // an empty viewport gives 0
    project->m_viewPort.width = 60;
    project->m_viewPort.height = 30;
    project->Plotting().WorldToPixel(1.05, 0.9, &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 15);
    project->Plotting().PixelToWorld(15, 10, &e, &n);
    EXPECT_DOUBLE_EQ(e, -0.5);
    EXPECT_DOUBLE_EQ(n, 2);
}

TEST_F(TMPlotting, ColourTableFromTheSettingsFile)
{
    // The EGA colours to begin with; indexes past the table use its last entry.
    EXPECT_EQ(project->GetColour(3), 0xaaaa00u);
    EXPECT_EQ(project->GetColour(19), 0xaaaa00u);
    EXPECT_EQ(project->GetColour(70), 0xffffffu);
    EXPECT_EQ(CTMPlotting::GetDefaultColour(-1), 0u);
    EXPECT_EQ(CTMPlotting::GetDefaultColour(20), 0x0000aau); // 20 mod 16 = 4, red (170, 0, 0)

    std::ofstream(m_dir / "install/tmodwin.ini") << "[colormaps]\r\nCurrentColormap=Test\r\n"
                                                    "[Colormap.Test]\r\nColormapSize=2\r\n0=1\r\n1=0\r\n"
                                                    "[PALETTES]\r\ncurrentpalette=Pal\r\n"
                                                    "[Palette.Pal]\r\nPaletteSize=3\r\n0=0 0 0\r\n1=255 128 7\r\n"
                                                    "2=10   20 30\r\n";
    CString value;
    EXPECT_TRUE(CTMPlotting::ReadIniValue("COLORMAPS", "currentcolormap", value, ""));
    EXPECT_EQ(value.str(), "Test");
    EXPECT_FALSE(CTMPlotting::ReadIniValue("Colormaps", "Missing", value, "x"));
    EXPECT_EQ(value.str(), "x");
    project->Plotting().LoadColourMap();
    // Entry j is palette entry map[j mod 2] for j below the palette's 3 entries.
    EXPECT_EQ(project->GetColour(0), 0x0780ffu);
    EXPECT_EQ(project->GetColour(1), 0xffffffu); // three zeros show white
    EXPECT_EQ(project->GetColour(2), 0x0780ffu);
    EXPECT_EQ(project->GetColour(3), 0xaaaa00u); // beyond the palette: unchanged
}

TEST_F(TMPlotting, PointStyleAndGridSettings)
{
    EXPECT_EQ(project->Plotting().GetPointStyle(), 1);
    project->Plotting().SetPointStyle(7);
    EXPECT_EQ(project->Plotting().GetPointStyle(), 3);
    ASSERT_TRUE(project->NewPoint(50, 50, 0, "A", 0, FALSE, layer));
    project->m_viewPort = {0, 0, 100, 100, 1.0, 200, 100, 1, 0, 0};
    Recorder device;
    project->Plot(device, nullptr, FALSE);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"pen 000000", "pen 55ffff", "move 99 50", "line 102 50",
                                                      "move 100 49", "line 100 52"}));
    project->Plotting().SetPointStyle(0);
    EXPECT_EQ(project->Plotting().GetPointStyle(), 1);

    EXPECT_EQ(project->Plotting().SetGridSettings(TRUE, 50, 25, 2, 3), 0);
    BOOL shown = FALSE;
    double s1 = 0, s2 = 0;
    int v1 = 0, v2 = 0;
    project->Plotting().GetGridSettings(&shown, &s1, &s2, &v1, &v2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(s1, 50);
    EXPECT_EQ(s2, 25);
    EXPECT_EQ(v1, 2);
    EXPECT_EQ(v2, 3);
}

TEST_F(TMPlotting, UndoTakesBackOneCommandAtATime)
{
    const int set = Set({10, 90}, {10, 10});
    ASSERT_GT(set, 0);
    EXPECT_FALSE(project->Plotting().Undo()); // no journal yet
    ASSERT_EQ(project->Plotting().InitUndo(10), 0);
    ASSERT_EQ(project->Plotting().SetUndoPoint(), 0);
    ASSERT_TRUE(project->SetGeometry().MoveSet(set, 5, 7));
    ASSERT_EQ(project->Plotting().SetUndoPoint(), 0);
    const int records = project->GetObjectCount();
    const int other = Set({0, 1, 2}, {0, 1, 0});
    ASSERT_GT(other, 0);
    ASSERT_TRUE(project->DeleteRecord(set));

    // The second command: the new set goes, the deleted one comes back.
    EXPECT_TRUE(project->Plotting().Undo());
    EXPECT_EQ(project->GetObjectCount(), records);
    sTMPoint p{};
    ASSERT_TRUE(project->GetSetPoint(set, p, 2));
    EXPECT_EQ(p.easting, 95);
    EXPECT_EQ(p.northing, 17);
    // The first: the set where it was.
    EXPECT_FALSE(project->Plotting().Undo());
    ASSERT_TRUE(project->GetSetPoint(set, p, 1));
    EXPECT_EQ(p.easting, 10);
    EXPECT_EQ(p.northing, 10);
    ASSERT_TRUE(project->GetSetPoint(set, p, 2));
    EXPECT_EQ(p.easting, 90);
    EXPECT_EQ(p.northing, 10);
    EXPECT_FALSE(project->m_bUndoAvailable);
}

} // namespace tm_plotting_tests
