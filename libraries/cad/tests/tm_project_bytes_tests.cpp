// What a project worked through every kind of operation writes: the saved
// project's bytes, the exported DXF, the plot's device calls and the record
// lists, held to hashes taken from a run that was checked by the other tests
// of this folder. Any change in what the project stores, draws or lists,
// however small, shows here; a deliberate one updates the hashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::tm;

namespace tm_project_bytes_tests
{

// FNV-1a, 64 bits, as hexadecimal text.
std::string Hash(const std::string& bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ull;
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Recorder : public ITMPlotDevice
{
public:
    TMRect PaintRect() const override { return {0, 0, 320, 200}; }
    void SetPen(uint32_t colour) override { calls += "pen " + std::to_string(colour) + "\n"; }
    void MoveTo(int x, int y) override { calls += "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
    void LineTo(int x, int y) override { calls += "line " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
    std::string calls;
};

struct Pins
{
    std::string project, dxf, plot, lists;
};

// Builds the project step by step: planned lines with an arc, KPs, a
// parallel copy and a cross line, a DTM with its contours, a DXF drawing
// read in, then the plot, the lists, the export and the save.
Pins Work(const fs::path& dir)
{
    Pins pins;
    const std::string path = (dir / "Work.pro").string();
    CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
    EXPECT_EQ(project.m_nStatus, 0);

    const double x[] = {0, 100, 200, 300}, y[] = {0, 0, 100, 100}, z[] = {-1, -2, -3, -4};
    const int route = project.NewSet(x, y, z, 4, "Route", -1, -1);
    EXPECT_GT(route, 0);
    sTMPoint p{};
    EXPECT_TRUE(project.GetSetPoint(route, p, 2));
    p.attr.radius1 = 150.0;
    EXPECT_TRUE(project.PutSetPoint(route, p, 2));
    EXPECT_TRUE(project.UpdateRadiusPoints(route));
    EXPECT_TRUE(project.SetGeometry().RecomputeKp(route, 1.5, -1, -1, FALSE));
    EXPECT_GT(project.OffsetSet(route, 25.0, "Off", -1, -1), 0);
    EXPECT_GT(project.SetGeometry().CreateLineAtKp(route, 1550.0, 40.0, 60.0, "X", TRUE, 90.0, 1), 0);
    const double lx[] = {0, 50}, ly[] = {50, 60}, lz[] = {0, 0};
    const int line = project.NewSet(lx, ly, lz, 2, "Line", -1, -1);
    EXPECT_TRUE(project.SetGeometry().ReverseSet(line, TRUE));
    EXPECT_TRUE(project.NewPoint(10.5, 20.25, 3.125, "Buoy"));

    const int terrain = project.FindOrCreateLayer("TERRAIN");
    const double grid[][3] = {{0, 0, 5},   {40, 2, 7},    {80, -3, 9},  {5, 45, 6},    {42, 40, 8.5}, {85, 44, 10},
                              {-2, 90, 7}, {38, 88, 9.5}, {82, 91, 12}, {20, 20, 6.5}, {60, 65, 9.8}};
    for (const auto& g : grid)
    {
        int point = 0, record = 0;
        EXPECT_EQ(project.Engine().TM_NewPtRec(g[0], g[1], g[2], terrain, 0, 0, &point, &record), 0);
    }
    int handle = -1;
    EXPECT_TRUE(project.LinkDtm(terrain, &handle));
    EXPECT_TRUE(project.Dtm().GenerateContours(terrain, 0, 0, 1.0, 0.5));

    const fs::path drawing = dir / "Routes.dxf";
    fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "dxf/routes_r12.dxf", drawing);
    EXPECT_TRUE(project.Exchange().ImportDwg(1, drawing.c_str())) << project.m_strMessage.str();

    Recorder device;
    project.ZoomExtents(1.1);
    project.Plot(device, nullptr, TRUE);
    pins.plot = Hash(device.calls);

    std::string lists;
    for (int kind : {0, 1, 2, -1, -3, 9})
    {
        std::vector<CString> columns;
        std::vector<CTMProjectFile::ListCtrlRow> rows;
        project.RecordLists().FillRecordListCtrl(columns, rows, kind, TRUE, &project);
        for (const CString& c : columns)
            lists += c.str() + "|";
        for (const auto& r : rows)
            lists += r.text.str() + "/" + r.layer.str() + "/" + std::to_string(r.data) + "\n";
    }
    pins.lists = Hash(lists);

    const std::string exported = (dir / "Out.dxf").string();
    EXPECT_TRUE(project.Exchange().ExportDwg(1, exported.c_str(), 0, TRUE)) << project.m_strMessage.str();
    pins.dxf = Hash(Bytes(exported));

    EXPECT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    pins.project = Hash(Bytes(path));
    return pins;
}

TEST(TMProjectBytes, WorkedProjectWritesDrawsAndListsAsBefore)
{
    const fs::path dir = fs::temp_directory_path() / ("tm_project_bytes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "install");
    fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", dir / "install/Varnoskel.adf");
    ::setenv("RUX_INSTALL_DIR", (dir / "install").c_str(), 1);
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));

    const Pins pins = Work(dir);
    EXPECT_EQ(pins.project, "0d37019343911e0f");
    EXPECT_EQ(pins.dxf, "8198f933c1585582");
    EXPECT_EQ(pins.plot, "0f970c8f836fa7ba");
    EXPECT_EQ(pins.lists, "8f86be916312e57f");

    // The same work again writes the same bytes, so the hashes pin the work
    // and not the moment.
    fs::remove_all(dir / "run2");
    fs::create_directories(dir / "run2");
    const Pins again = Work(dir / "run2");
    EXPECT_EQ(again.project, pins.project);
    EXPECT_EQ(again.dxf, pins.dxf);

    Rux::SetMessageBoxService(nullptr);
    ::unsetenv("RUX_INSTALL_DIR");
    fs::remove_all(dir);
}

} // namespace tm_project_bytes_tests
