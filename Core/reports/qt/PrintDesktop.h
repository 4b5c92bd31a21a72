#pragma once
// Printing a picture of the program's screen with caption lines under it, on
// one landscape page of the program's printer, without a print dialog. The
// picture is the program's own top-level windows composed at their places on
// the desktop: a grab of the whole screen is not possible offscreen or under
// Wayland.
#include <QImage>

#include <string>
#include <vector>

class QPagedPaintDevice;

namespace Rux::Reports
{
inline constexpr const char* kDesktopPrintJob = "Controller Desktop Printing";

class CPrintDesktop
{
public:
    virtual ~CPrintDesktop() = default;
    // Prints the desktop and the lines on the program's printer in landscape
    // (this job only). False when there is no printer or the job cannot start.
    bool PrintDesktop(const std::vector<std::string>& lines);

    // The page itself: the image scaled to leave room for the lines under it,
    // the lines one text height below the image, 4 mm high (30 device units
    // when the device reports no physical height). False when painting on the
    // device cannot start.
    static bool PrintImage(QPagedPaintDevice& device, const QImage& desktop, const std::vector<std::string>& lines);
    // The text height on a device: 4 mm, or 30 units without a physical height.
    static int TextHeight(int deviceHeight, int deviceHeightMm);
    // The program's visible top-level windows drawn at their places into an
    // image of the virtual desktop.
    static QImage CaptureDesktop();
};

// The two caption lines of the Print Desktop command, with the current UTC
// date (short date of the locale) and time.
std::vector<std::string> DesktopCaptionLines();
} // namespace Rux::Reports
