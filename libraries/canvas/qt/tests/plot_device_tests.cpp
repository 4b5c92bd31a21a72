// A line-database project plotted through the painter's plot device onto an
// image: the pixels are worked by hand from the view window (world 0..100
// either way onto 200 x 100 pixels: x = 2e, y = 100 - n) and the layer's
// colour 14, EGA yellow (255, 255, 85). Lines leave out their last pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/canvas/qt/plot_device.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;

namespace plot_device_tests
{

TEST(PainterPlotDevice, ProjectPlotHitsTheWorkedPixels)
{
    const fs::path dir = fs::temp_directory_path() / ("plot_device_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "install");
    fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../../../cad/tm/share/Varnoskel.adf", dir / "install/Varnoskel.adf");
    ::setenv("RUX_INSTALL_DIR", (dir / "install").c_str(), 1);
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
    {
        CTMProjectFile project((dir / "plot.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0);
        const int layer = project.FindOrCreateLayer("PLOT");
        ASSERT_GE(layer, 0);
        // A set of three points with its polyline, a level polyline and a slanting one.
        std::vector<double> x{10, 90, 90}, y{10, 10, 90}, z(3, 0.0);
        ASSERT_GT(project.NewSet(x.data(), y.data(), z.data(), 3, "S", layer, -1), 0);
        const double level[] = {20, 80, 40, 80};
        ASSERT_GT(project.NewPline(level, 2, "P", layer), 0);
        const double slant[] = {10, 50, 20, 45};
        ASSERT_GT(project.NewPline(slant, 2, "Q", layer), 0);
        project.m_viewPort = {0, 0, 100, 100, 1.0, 200, 100, 1, 0, 0};

        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QPen before(Qt::red, 3);
        painter.setPen(before);
        {
            Rux::canvas::painter_plot_device device(painter);
            const Rux::tm::TMRect r = device.PaintRect();
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 200, 100}));
            project.Plot(device, nullptr, FALSE);
            EXPECT_EQ(project.m_nStatus, 0);
        }
        EXPECT_EQ(painter.pen(), before);
        painter.end();

        const QRgb yellow = qRgb(255, 255, 85), white = qRgb(255, 255, 255);
        struct Probe
        {
            int x, y;
            QRgb colour;
            const char* why;
        } probes[] = {
            {20, 90, yellow, "the set's first point"},
            {19, 90, white, "left of the set"},
            {100, 90, yellow, "the set's first segment"},
            {180, 50, yellow, "the set's second segment"},
            {180, 10, yellow, "the set's last point, drawn as a dot"},
            {181, 10, white, "a dot is one pixel"},
            {180, 9, white, "the second segment ends above its end point"},
            {40, 20, yellow, "the level polyline's start"},
            {79, 20, yellow, "the level polyline's last pixel"},
            {80, 20, white, "the level polyline's end point is left out"},
            {20, 50, yellow, "the slanting polyline's start"},
            {28, 52, yellow, "a quarter of the way down the slant: (28, 52)"},
            {28, 51, white, "above the slant"},
            {28, 53, white, "below the slant"},
            {36, 54, yellow, "four fifths along the slant: (36, 54)"},
            {40, 55, white, "the slant's end point is left out"},
            {100, 50, white, "inside the set"},
        };
        int yellowPixels = 0;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                yellowPixels += image.pixel(px, py) == yellow;
        for (const Probe& p : probes)
            EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.why;
        // The set's 160 + 80 pixels and its one-pixel dot beyond, 40 level and 20 slanting ones:
        // every pixel once, nothing else drawn.
        EXPECT_EQ(yellowPixels, 160 + 80 + 1 + 40 + 20);
    }
    Rux::SetMessageBoxService(nullptr);
    ::unsetenv("RUX_INSTALL_DIR");
    fs::remove_all(dir);
}

} // namespace plot_device_tests
