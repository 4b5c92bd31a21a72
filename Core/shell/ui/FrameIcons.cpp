#include "Core/shell/ui/FrameIcons.h"

#include "libraries/util/ProgramEnvironment.h"
#include "libraries/util/S52Colours.h"

#include <QBuffer>
#include <QPainter>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace Rux::Shell
{
namespace
{
constexpr int kIconSide = 32;

// The program's emblem: a hull on the water under a survey fan, on a round
// badge of the variant's colour (the default badge is the program's red).
QImage DrawIcon(QColor badge)
{
    QImage image(kIconSide, kIconSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(badge.darker(160), 1.5));
    p.setBrush(badge);
    p.drawEllipse(QRectF(1, 1, kIconSide - 2, kIconSide - 2));
    // The fan below the hull.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPie(QRectF(6, 4, 20, 24), -60 * 16, -60 * 16);
    // The hull.
    p.setBrush(QColor(30, 30, 40));
    const QPointF hull[] = {{7, 12}, {25, 12}, {22, 17}, {10, 17}};
    p.drawPolygon(hull, 4);
    p.end();
    return image;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The S-52 colours of a colour scheme for the dimmed palette: the window
// and buttons in Light Gray, fields in White, texts in Black of the scheme.
QColor SchemeColour(std::uint32_t index, std::uint32_t scheme)
{
    const std::uint32_t rgb = GetS52ColorRGB(index, scheme);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// The colour scheme whose colours a window colour value shows; -1 none.
int SchemeOfWindowColour(int colour)
{
    switch (colour)
    {
    case 2: return 0;
    case 3: return 2;
    case 4: return 3;
    default: return -1;
    }
}

constexpr const char* kColourProperty = "ruxWindowColour";
constexpr const char* kOwnPaletteProperty = "ruxWindowOwnPalette";
} // namespace

void RegisterFrameIconResources()
{
    const std::pair<int, QColor> icons[] = {{kIconResourceDefault, QColor(200, 30, 30)},
                                            {kIconResourceYellow, QColor(240, 200, 0)},
                                            {kIconResourceBlue, QColor(20, 80, 220)},
                                            {kIconResourceGreen, QColor(20, 160, 40)}};
    for (const auto& [id, badge] : icons)
    {
        const QByteArray png = Png(DrawIcon(badge));
        Rux::RegisterResource("", kIconResourceType, WORD(id), std::vector<BYTE>(png.begin(), png.end()));
    }
}

int FrameIconResource(int iconColourChoice)
{
    switch (iconColourChoice)
    {
    case 1: return kIconResourceYellow;
    case 2: return kIconResourceBlue;
    case 3: return kIconResourceGreen;
    default: return kIconResourceDefault;
    }
}

QImage LoadIconResource(int id)
{
    std::vector<BYTE> bytes;
    if (id < 0 || id > 0xFFFF || !LoadResourceBytes(bytes, kIconResourceType, WORD(id), "") || bytes.empty())
        return QImage();
    QImage image;
    if (!image.loadFromData(bytes.data(), int(bytes.size()), "PNG"))
        return QImage();
    return image;
}

CWindowColour::CWindowColour(QWidget* window) : m_window(window)
{}

int CWindowColour::GetWinColor() const
{
    return m_window ? m_window->property(kColourProperty).toInt() : kWindowColourNormal;
}

void CWindowColour::SetWinColor(int colour)
{
    if (!m_window)
        return;
    // The window's own palette is kept the first time it is dimmed, so that
    // the normal colour gives it back.
    if (!m_window->property(kOwnPaletteProperty).isValid())
        m_window->setProperty(kOwnPaletteProperty, QVariant::fromValue(m_window->palette()));
    const int scheme = SchemeOfWindowColour(colour);
    if (scheme < 0)
    {
        m_window->setPalette(m_window->property(kOwnPaletteProperty).value<QPalette>());
        m_window->setProperty(kColourProperty, kWindowColourNormal);
        return;
    }
    QPalette palette = m_window->property(kOwnPaletteProperty).value<QPalette>();
    const QColor face = SchemeColour(18, std::uint32_t(scheme));
    const QColor field = SchemeColour(1, std::uint32_t(scheme));
    const QColor text = SchemeColour(0, std::uint32_t(scheme));
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, face);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase})
        palette.setColor(role, field);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    m_window->setPalette(palette);
    m_window->setProperty(kColourProperty, colour);
}
} // namespace Rux::Shell
