/*
 * Draws the project by letting the engine walk its records and call back for pens, moves, lines
 * and points. RegisterGraphicCallbacks has to run before a plot; its callbacks pass on to
 * m_plotDevice, which is set while a plot runs and null otherwise. Panning, zooming and centring
 * change the world window in the project's view port, and the next Plot shows the result. The
 * pixel size left there by the last plot is what the pixel and world conversions work with.
 * Results of engine calls mostly go to the project's m_nStatus, where the next call overwrites
 * them.
 */
#include "libraries/cad/TMPlotting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <unistd.h>

#include "libraries/palette/Palette.h"
#include "libraries/cad/TMProjectData.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/FileStream.h"

using namespace Rux::tm;

namespace tm_plotting
{

// Files above this size are no settings file.
constexpr std::uintmax_t kMaxIniBytes = 1u << 20;

// A string of nothing but blanks and tabs gives an empty string. LoadColourMap needs this where
// several blanks stand between two colour numbers: "  128 0" becomes "128 0", so the next search
// for a blank finds the end of the number.
std::string TrimLeft(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

} // namespace tm_plotting

using namespace tm_plotting;

// The engine belongs to the project and is held here by reference, so the project has to outlive
// this object.
CTMPlotting::CTMPlotting(CTMProjectData& project) : m_project(project), m_engine(project.Engine())
{}

void CTMPlotting::RegisterGraphicCallbacks()
{
    TMDisplaySettings settings;
    const bool read = m_engine.TM_GetDisplaySettings(&settings) == 0;
    // The style is read once and captured by value below, so a changed style reaches the plots
    // after another registration. When the settings cannot be read, points are drawn as dashes.
    const bool cross = read && settings.ints[9] != 1;
    TMGraphicCallbacks callbacks;
    // The callbacks keep this pointer, so the object must stay alive and in place for as long as
    // the engine may call them.
    callbacks.pen = [this](int index) { PlotPen(index); };
    callbacks.move = [this](int x, int y) {
        if (m_plotDevice)
            m_plotDevice->MoveTo(x, y);
    };
    callbacks.line = [this](int x, int y) {
        if (m_plotDevice)
            m_plotDevice->LineTo(x, y);
    };
    callbacks.point = [this, cross](int x, int y) { PlotPoint(x, y, cross); };
    m_engine.P3RegisterCallbacksGraphic(std::move(callbacks));
}

void CTMPlotting::PlotPen(int index)
{
    if (m_plotDevice)
        m_plotDevice->SetPen(GetColour(index));
}

void CTMPlotting::PlotPoint(int x, int y, bool cross)
{
    if (!m_plotDevice)
        return;
    // Style 1 draws from x to x + 1, one pixel on a device that leaves out the end of a line, as
    // the Windows GDI does. On such a device the cross below covers x - 1 to x + 1 and y - 1 to y
    // + 1, which is why its ends are at + 2.
    if (!cross)
    {
        m_plotDevice->MoveTo(x, y);
        m_plotDevice->LineTo(x + 1, y);
        return;
    }
    m_plotDevice->MoveTo(x - 1, y);
    m_plotDevice->LineTo(x + 2, y);
    m_plotDevice->MoveTo(x, y - 1);
    m_plotDevice->LineTo(x, y + 2);
}

// Both plots draw into r: the device takes the first colour, the engine clips
// just outside r, and the view port takes r's size, shrunk on one side to the
// world's aspect when it is to be kept.
void CTMPlotting::BeginPlot(ITMPlotDevice& device, const TMRect& r, BOOL keepAspect)
{
    // Set before the engine draws anything; both callers put it back to null when the engine is
    // done.
    m_plotDevice = &device;
    device.SetPen(GetColour(0));
    m_engine.TM_SetClip(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    m_project.m_viewPort.width = r.right - r.left;
    m_project.m_viewPort.height = r.bottom - r.top;
    m_project.m_viewPort.value1 = m_project.m_viewPort.value2 = 0;
    const double dx = m_project.m_viewPort.east - m_project.m_viewPort.west,
                 dy = m_project.m_viewPort.north - m_project.m_viewPort.south;
    // The sides and the aspect are divisors below, so an empty window or an aspect of 0 keeps the
    // full rectangle.
    if (keepAspect && dx > 0 && dy > 0 && m_project.m_viewPort.aspect > 0)
    {
        // With a world of 200 by 100, aspect 1 and 400 by 400 pixels, 80000 > 40000 holds and the
        // height becomes 200. With 400 by 100 pixels, 20000 > 40000 fails and the width becomes
        // 200.
        if (m_project.m_viewPort.height * dx > dy * m_project.m_viewPort.aspect * m_project.m_viewPort.width)
            m_project.m_viewPort.height =
                static_cast<uint16_t>(std::ceil(dy / dx * m_project.m_viewPort.aspect * m_project.m_viewPort.width));
        else
            m_project.m_viewPort.width =
                static_cast<uint16_t>(std::ceil(dx / dy / m_project.m_viewPort.aspect * m_project.m_viewPort.height));
    }
}

void CTMPlotting::Plot(ITMPlotDevice& device, const TMRect* rect, BOOL keepAspect)
{
    // The view port has no pixel size until a plot has given it one, so a first plot starts from
    // the extents of the drawing.
    if (IsViewPortEmpty())
        ZoomExtents(0);
    // Leaves before BeginPlot, so neither the device nor the view port's size is touched.
    if (m_project.m_viewPort.extents == 0)
        return;
    const TMRect r = rect ? *rect : device.PaintRect();
    BeginPlot(device, r, keepAspect);
    const double dx = m_project.m_viewPort.east - m_project.m_viewPort.west,
                 dy = m_project.m_viewPort.north - m_project.m_viewPort.south;
    m_engine.TM_SetViewport(0, 0, m_project.m_viewPort.width, m_project.m_viewPort.height);
    // North goes in with the top edge and south with the bottom one, since pixel rows count
    // downwards.
    m_engine.TM_SetWorld(m_project.m_viewPort.west, m_project.m_viewPort.north, m_project.m_viewPort.east,
                         m_project.m_viewPort.south);
    if (m_project.m_viewPort.width > 0 && m_project.m_viewPort.height > 0)
    {
        // Turns the edges of r back into world coordinates. With west 1000, dx 200 and a width
        // shrunk from 400 to 200, r.right = 400 gives 1400: the plot fills the whole rectangle,
        // also beyond the kept window.
        const double x1 = m_project.m_viewPort.west + dx * r.left / m_project.m_viewPort.width;
        const double x2 = m_project.m_viewPort.west + dx * r.right / m_project.m_viewPort.width;
        const double y1 = m_project.m_viewPort.north - dy * r.bottom / m_project.m_viewPort.height;
        const double y2 = m_project.m_viewPort.north - dy * r.top / m_project.m_viewPort.height;
        m_project.m_nStatus = m_engine.TM_PlotWindow(x1, y1, x2, y2, 0, m_project.m_nView, 0, 0, -1, 4, 0, 0, 0, 1, 0);
    }
    m_plotDevice = nullptr;
}

void CTMPlotting::PlotFixedWindow(ITMPlotDevice& device, const TMRect* rect, BOOL keepAspect, int size)
{
    const TMRect r = rect ? *rect : device.PaintRect();
    BeginPlot(device, r, keepAspect);
    // Converting a double outside the range of int is undefined in C++, so the value is limited to
    // two thousand million either way first.
    auto truncated = [](double v) { return static_cast<int>(std::clamp(v, -2e9, 2e9)); };
    // Unlike in Plot, the window's edges serve as device coordinates here, west and east with
    // their signs turned, while the world is a fixed 3 by 4 times size.
    m_engine.TM_SetViewport(truncated(-m_project.m_viewPort.west), truncated(m_project.m_viewPort.south),
                            truncated(-m_project.m_viewPort.east), truncated(m_project.m_viewPort.north));
    m_engine.TM_SetWorld(3.0 * size, 4.0 * size, 0, 0);
    m_project.m_nStatus =
        m_engine.TM_PlotWindow(-99999, -99999, 99999, 99999, 0, m_project.m_nView, 0, 0, -1, 4, 0, 0, 0, 1, 0);
    m_plotDevice = nullptr;
}

// A factor of 0 takes the extents of the drawing as the new window; any other factor scales the
// present one about its centre, so 0.5 zooms in and 2 zooms out.
void CTMPlotting::ZoomExtents(double factor)
{
    TMViewPort& v = m_project.m_viewPort;
    if (factor == 0)
    {
        m_project.m_nStatus =
            m_engine.TM_GetViewExtents(m_project.m_nView, &v.west, &v.south, &v.east, &v.north, &v.aspect, &v.extents);
        // A square about the centre, with the larger side.
        const double side = std::max(v.east - v.west, v.north - v.south);
        const double ce = (v.west + v.east) / 2, cn = (v.south + v.north) / 2;
        v.west = ce - side / 2;
        v.east = ce + side / 2;
        v.south = cn - side / 2;
        v.north = cn + side / 2;
        // Falls through to the scaling below: 1.2 leaves a margin of a tenth of the side at each
        // edge.
        factor = 1.2;
    }
    auto scale = [factor](double& low, double& high) {
        double side = high - low;
        // Keeps a single point or a flat drawing from giving an empty window: 100 to 100 with
        // factor 1.2 takes a side of 5, half is 3, and the window is 97 to 103.
        if (std::fabs(side) < 5)
            side = 5;
        const double centre = (low + high) / 2, half = side * factor / 2;
        low = centre - half;
        high = centre + half;
    };
    scale(v.west, v.east);
    scale(v.south, v.north);
}

void CTMPlotting::Pan(int direction, double fraction)
{
    const double dx = fraction * (m_project.m_viewPort.east - m_project.m_viewPort.west);
    const double dy = fraction * (m_project.m_viewPort.north - m_project.m_viewPort.south);
    // Both edges move by the same amount, so the size stays. North by 0.25 turns 0 to 100 into 25
    // to 125; an unknown direction changes nothing.
    switch (direction)
    {
    case 0: m_project.m_viewPort.south += dy, m_project.m_viewPort.north += dy; break;
    case 1: m_project.m_viewPort.south -= dy, m_project.m_viewPort.north -= dy; break;
    case 2: m_project.m_viewPort.west -= dx, m_project.m_viewPort.east -= dx; break;
    case 3: m_project.m_viewPort.west += dx, m_project.m_viewPort.east += dx; break;
    default: break;
    }
}

void CTMPlotting::CentreView(double easting, double northing)
{
    const double hx = (m_project.m_viewPort.east - m_project.m_viewPort.west) / 2,
                 hy = (m_project.m_viewPort.north - m_project.m_viewPort.south) / 2;
    m_project.m_viewPort.west = easting - hx;
    m_project.m_viewPort.east = easting + hx;
    m_project.m_viewPort.south = northing - hy;
    m_project.m_viewPort.north = northing + hy;
}

// The corners may come in any order, as from a box dragged up or to the left. The pixel size is
// left for the next plot to set.
void CTMPlotting::SetViewWindow(double x1, double y1, double x2, double y2)
{
    m_project.m_viewPort.west = std::min(x1, x2);
    m_project.m_viewPort.east = std::max(x1, x2);
    m_project.m_viewPort.south = std::min(y1, y2);
    m_project.m_viewPort.north = std::max(y1, y2);
}

void CTMPlotting::PushViewPort()
{
    m_project.m_arrViewPorts.push_back(m_project.m_viewPort);
}

// An empty stack gives FALSE and leaves the present view as it is. A popped view brings its pixel
// size and extents back with the window.
BOOL CTMPlotting::PopViewPort()
{
    if (m_project.m_arrViewPorts.empty())
        return FALSE;
    m_project.m_viewPort = m_project.m_arrViewPorts.back();
    m_project.m_arrViewPorts.pop_back();
    return TRUE;
}

// Looks at the pixel size, not at the world window, which may be set long before the first plot.
BOOL CTMPlotting::IsViewPortEmpty() const
{
    return m_project.m_viewPort.width == 0 || m_project.m_viewPort.height == 0;
}

double CTMPlotting::GetViewAspect() const
{
    if (m_project.m_viewPort.north == m_project.m_viewPort.south)
        return 0;
    return (m_project.m_viewPort.east - m_project.m_viewPort.west) /
           (m_project.m_viewPort.north - m_project.m_viewPort.south);
}

// With west 1000, east 1200 and 400 pixels, x = 100 gives 1050. Rows count down from north: north
// 500, south 400 and 200 pixels make y = 50 into 475.
void CTMPlotting::PixelToWorld(int x, int y, double* easting, double* northing) const
{
    if (IsViewPortEmpty())
    {
        *easting = *northing = 0;
        return;
    }
    *easting = m_project.m_viewPort.west +
               (m_project.m_viewPort.east - m_project.m_viewPort.west) * x / m_project.m_viewPort.width;
    *northing = m_project.m_viewPort.north -
                y * (m_project.m_viewPort.north - m_project.m_viewPort.south) / m_project.m_viewPort.height;
}

void CTMPlotting::WorldToPixel(double easting, double northing, int* x, int* y) const
{
    // Here the world sides are the divisors, so they are checked besides the pixel size. Results
    // are cut towards zero and may lie outside the view.
    if (IsViewPortEmpty() || m_project.m_viewPort.east == m_project.m_viewPort.west ||
        m_project.m_viewPort.north == m_project.m_viewPort.south)
    {
        *x = *y = 0;
        return;
    }
    const double px = (easting - m_project.m_viewPort.west) * m_project.m_viewPort.width /
                      (m_project.m_viewPort.east - m_project.m_viewPort.west);
    const double py = (m_project.m_viewPort.north - northing) * m_project.m_viewPort.height /
                      (m_project.m_viewPort.north - m_project.m_viewPort.south);
    *x = static_cast<int>(std::clamp(px, -2e9, 2e9));
    *y = static_cast<int>(std::clamp(py, -2e9, 2e9));
}

void CTMPlotting::GetGridSettings(BOOL* shown, double* spacing1, double* spacing2, int* value1, int* value2)
{
    double real3 = 0, real4 = 0;
    int flag = 0;
    m_project.m_nStatus =
        m_engine.TM_GetGridSettings(m_project.m_nView, spacing1, spacing2, &real3, &real4, &flag, value1, value2);
    *shown = flag == 1;
}

int CTMPlotting::SetGridSettings(BOOL shown, double spacing1, double spacing2, int value1, int value2)
{
    double s1 = 0, s2 = 0, real3 = 0, real4 = 0;
    int flag = 0, v1 = 0, v2 = 0;
    // Read for real3 and real4, which the caller has no way to give and which go back as they
    // were.
    m_engine.TM_GetGridSettings(m_project.m_nView, &s1, &s2, &real3, &real4, &flag, &v1, &v2);
    m_project.m_nStatus =
        m_engine.TM_SetGridSettings(m_project.m_nView, spacing1, spacing2, real3, real4, shown ? 1 : 0, value1, value2);
    return m_project.m_nStatus;
}

int CTMPlotting::GetPointStyle()
{
    TMDisplaySettings settings;
    return m_engine.TM_GetDisplaySettings(&settings) == 0 ? settings.ints[9] : 1;
}

void CTMPlotting::SetPointStyle(int style)
{
    // Brings any number into 1 to 3: 0 becomes 1 and 7 becomes 3.
    style = style < 2 ? 1 : std::min(style, 3);
    TMDisplaySettings settings;
    if (m_engine.TM_GetDisplaySettings(&settings) != 0 || settings.ints[9] == style)
        return;
    settings.ints[9] = style;
    m_project.m_nStatus = m_engine.TM_SetDisplaySettings(settings);
    // The registered point callback still holds the old style, so it is replaced.
    if (m_project.m_nStatus == 0)
        RegisterGraphicCallbacks();
}

int CTMPlotting::InitUndo(int value)
{
    m_project.m_nStatus = m_engine.TM_UndoInit(value);
    return m_project.m_nStatus;
}

int CTMPlotting::SetUndoPoint()
{
    m_project.m_nStatus = m_engine.TM_SetUndoCmd(0, &m_nUndoCommand);
    m_project.m_bUndoAvailable = TRUE;
    return m_project.m_nStatus;
}

// The result tells whether a further undo is possible, not whether this one worked; that is in
// m_nStatus.
BOOL CTMPlotting::Undo()
{
    int count = 0;
    m_project.m_nStatus = m_engine.TM_SelectUndoRecs(0, &count);
    if (count > 0)
        m_project.m_nStatus = m_engine.TM_UndoCommand(0);
    // Counted again after the undo, without storing the status, so that the undo's own status
    // stays readable.
    m_engine.TM_SelectUndoRecs(0, &count);
    m_project.m_bUndoAvailable = count > 0;
    return m_project.m_bUndoAvailable;
}

uint32_t CTMPlotting::GetDefaultColour(int index)
{
    if (index < 0)
        return 0;
    const uint32_t rgb = Rux::ega_rgb(static_cast<unsigned>(index % 16));
    // Swaps red and blue, as the table keeps red in the low byte: 0xAA5500 becomes 0x0055AA.
    return ((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16);
}

// An index of -1 turns into 65535 and so, like 70, takes entry 63.
uint32_t CTMPlotting::GetColour(int index) const
{
    // Taken as unsigned 16 bits; anything past the table uses its last entry.
    const unsigned i = static_cast<uint16_t>(index);
    return m_project.m_colours[std::min(i, 63u)];
}

BOOL CTMPlotting::ReadIniValue(const char* section, const char* key, CString& value, const char* defaultValue)
{
    // Set before anything can fail, so every return of FALSE leaves the caller with the default.
    value = defaultValue ? defaultValue : "";
    const std::string path = GetProgramFolder(TRUE, TRUE).str() + "tmodwin.ini";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxIniBytes)
        return FALSE;
    Rux::InFile in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto got = Rux::platform::ProfileDocument(bytes).Get(section ? section : "", key ? key : "");
    if (!got)
        return FALSE;
    // The file is opened and parsed anew for each value, so a changed file counts from the next
    // call on. Values are cut to 259 characters.
    value = got->substr(0, 259).c_str();
    return TRUE;
}

CString CTMPlotting::GetProgramFolder(BOOL folderOnly, BOOL withSeparator)
{
    // Without folderOnly the result is the full path of the running program, and withSeparator has
    // no effect.
    if (!folderOnly)
    {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/exe", ec).string().c_str();
    }
    std::string folder = Rux::platform::GetInstallationFolder();
    if (withSeparator && (folder.empty() || folder.back() != '/'))
        folder += '/';
    return folder.c_str();
}

void CTMPlotting::LoadColourMap()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(GetProgramFolder(TRUE, TRUE).str() + "tmodwin.ini", ec))
        return;
    // A missing key gives an empty string, which atoi turns into 0; the sizes and colours below
    // rely on that.
    auto read = [](const std::string& section, const std::string& key) {
        CString value;
        ReadIniValue(section.c_str(), key.c_str(), value, "");
        return value.str();
    };
    const std::string map = read("Colormaps", "CurrentColormap");
    const int n = std::atoi(read("Colormap." + map, "ColormapSize").c_str());
    if (n <= 0)
        return;
    // Only the entries that reach the 64 table entries are read.
    std::vector<int> entries;
    for (int i = 0; i < std::min(n, 64); ++i)
        entries.push_back(std::atoi(read("Colormap." + map, std::to_string(i)).c_str()));
    const std::string palette = read("Palettes", "CurrentPalette");
    const int m = std::clamp(std::atoi(read("Palette." + palette, "PaletteSize").c_str()), 0, 64);
    std::vector<uint32_t> colours;
    for (int j = 0; j < m; ++j)
    {
        const std::string value = read("Palette." + palette, std::to_string(j));
        const size_t blank = value.find(' ');
        // Missing numbers count as 0. "255 128 0" gives 255 + 256 * 128 = 33023, which is 0x0080FF
        // with red in the low byte.
        const std::string rest = blank == std::string::npos ? std::string() : TrimLeft(value.substr(blank + 1));
        const size_t blank2 = rest.find(' ');
        const int red = std::atoi(value.substr(0, blank).c_str());
        const int green = std::atoi(rest.substr(0, blank2).c_str());
        const int blue = blank2 == std::string::npos ? 0 : std::atoi(rest.substr(blank2 + 1).c_str());
        uint32_t colour = (red & 0xff) + 256u * (green & 0xff) + 65536u * (blue & 0xff);
        if (red == 0 && green == 0 && blue == 0)
            colour = 0xffffff; // an entry of three zeros shows white
        colours.push_back(colour);
    }
    // A map entry outside the palette leaves its table entry as it was.
    for (int j = 0; j < m; ++j)
    {
        // A map shorter than the palette starts again from its beginning: with n = 16, j = 20
        // takes entry 4. As j stays below 64, the index stays within the entries read.
        const int entry = entries[static_cast<size_t>(j % n)];
        if (entry >= 0 && entry < m)
            m_project.m_colours[j] = colours[static_cast<size_t>(entry)];
    }
}
