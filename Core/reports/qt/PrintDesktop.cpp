/*
 * Composes the program's visible windows into one picture and prints it with caption lines on a
 * single page. PrintDesktop obtains the printer, sets orientation and document name, then captures
 * the windows and passes the image to PrintImage. The order matters because PrintImage starts the
 * job when its painter begins on the device. PrintImage knows only a paged device, so it needs
 * neither the printer settings nor real windows.
 */
#include "Core/reports/qt/PrintDesktop.h"

#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/ProgramPrinter.h"
#include "libraries/core/QLog.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Rux::Reports
{
std::vector<std::string> DesktopCaptionLines()
{
    return {"Dorvu Screen Capture", "UTC Date/Time: " + CurrentUtcDateTimeText()};
}

int CPrintDesktop::TextHeight(int deviceHeight, int deviceHeightMm)
{
    // Multiplying before dividing keeps the precision: 2480 units over 210 mm give 9920 / 210 = 47
    // units.
    return deviceHeightMm > 0 ? deviceHeight * 4 / deviceHeightMm : 30;
}

QImage CPrintDesktop::CaptureDesktop()
{
    QRect desktop;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        desktop = screen->virtualGeometry();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows)
        if (window->isVisible())
            desktop |= window->frameGeometry();
    if (desktop.isEmpty())
        return {};
    QImage image(desktop.size(), QImage::Format_RGB32);
    // A new QImage has undefined content, so the fill also decides what shows between the windows.
    image.fill(Qt::black);
    QPainter painter(&image);
    // Bottom to top as the window system stacks them: the active window last.
    const QWidget* active = QApplication::activeWindow();
    // Pass 0 draws each visible window except the active one, pass 1 only that one. Subtracting
    // the desktop's corner handles screens left of the primary: with the corner at x = -1920, a
    // window at 100 lands at 2020.
    for (int pass = 0; pass < 2; ++pass)
        for (QWidget* window : windows)
            if (window->isVisible() && (window == active) == (pass == 1))
                painter.drawPixmap(window->geometry().topLeft() - desktop.topLeft(), window->grab());
    return image;
}

bool CPrintDesktop::PrintImage(QPagedPaintDevice& device, const QImage& desktop, const std::vector<std::string>& lines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int textHeight = TextHeight(device.height(), device.heightMM());
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, textHeight));
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);

    const int count = int(lines.size());
    double width = 0;
    double height = 0;
    if (!desktop.isNull())
    {
        // The reserve is one blank row plus a row per caption. With 2 captions of 47 units on a
        // 3508 x 2480 page, 2339 units remain; a 1920 x 1080 image then scales by min(1.827,
        // 2.166), limited by the width.
        const double scale = std::min(double(device.width()) / desktop.width(),
                                      double(device.height() - (count + 1) * textHeight) / desktop.height());
        // Captions taller than the page make the scale negative; the clamp turns that into an
        // empty rectangle.
        width = std::max(0.0, desktop.width() * scale);
        height = std::max(0.0, desktop.height() * scale);
        painter.drawImage(QRectF(0, 0, width, height), desktop);
    }
    QRectF cell(0, height + textHeight, width, textHeight);
    for (const std::string& line : lines)
    {
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(line));
        cell.translate(0, textHeight);
    }
    painter.end();
    return true;
}

bool CPrintDesktop::PrintDesktop(const std::vector<std::string>& lines)
{
    CProgramPrinter& defaults = CProgramPrinter::Instance();
    defaults.LoadSetting();
    std::unique_ptr<QPrinter> printer = defaults.MakePrinter();
    if (!printer)
    {
        QLog::Log(QLog::Warning, "Print Desktop: no printer");
        CProgramPrinter::TellNoPrinter();
        return false;
    }
    // Landscape for this job only: the defaults keep their orientation.
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setDocName(QString::fromLatin1(kDesktopPrintJob));
    const QImage desktop = CaptureDesktop();
    if (!PrintImage(*printer, desktop, lines))
    {
        QLog::Log(QLog::Warning, "Print Desktop: the print job could not be started");
        return false;
    }
    return true;
}
} // namespace Rux::Reports
