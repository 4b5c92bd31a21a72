#include "libraries/ui/ToolbarThemeIcons.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <mutex>

namespace Rux::UI
{
namespace
{
struct sThemeIconName
{
    int resourceId;
    const char* name;
    // 0xRRGGBB the icon is filled with, 0 for the theme's own colours: the
    // common themes draw the media icons in a pale grey that reads as
    // disabled beside the coloured Record.
    unsigned tint = 0;
};

// The resource images of the toolbar commands that have a standard meaning.
constexpr sThemeIconName kThemeIconNames[] = {
    {8007, "media-record"},                   // Record
    {8005, "media-playback-start", 0x1b7a2e}, // Play
    {8011, "media-playback-stop", 0x2e3440},  // Stop
    {8003, "media-playback-pause", 0x2e3440}, // Pause
    {7026, "document-properties"},            // Session Setup
    {10100, "preferences-system"},            // computation setup and manager
    {4005, "preferences-desktop"},            // global settings
    {10124, "view-refresh"},                  // reset of the I/O drivers
    {7027, "help-about"},                     // About
    {6000, "help-contents"},                  // Help
    {5000, "document-print"},                 // print the settings
    {5003, "document-print-preview"},         // print preview
    {7033, "dialog-warning"},                 // man over board
};

// The icon that shows whether a theme has the standard icons at all.
constexpr const char* kProbeIcon = "media-record";

void ChooseIconTheme()
{
    if (QIcon::hasThemeIcon(kProbeIcon))
        return;
    // No desktop, or one whose theme lacks the standard icons: the first
    // installed full theme takes its place, looked for in the data folders
    // too (without a desktop the search has none of them).
    QStringList paths = QIcon::themeSearchPaths();
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    for (const QString& dir :
         QString::fromLocal8Bit(dataDirs.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : dataDirs).split(':'))
        if (!dir.isEmpty() && !paths.contains(dir + "/icons"))
            paths.append(dir + "/icons");
    QIcon::setThemeSearchPaths(paths);
    const QString desktop = QIcon::themeName();
    for (const char* theme : {"Adwaita", "breeze", "oxygen", "Tango", "gnome"})
    {
        QIcon::setThemeName(theme);
        if (QIcon::hasThemeIcon(kProbeIcon))
            return;
    }
    QIcon::setThemeName(desktop);
}

const sThemeIconName* FindThemeIcon(int resourceId)
{
    for (const sThemeIconName& entry : kThemeIconNames)
        if (entry.resourceId == resourceId)
            return &entry;
    return nullptr;
}

// The theme's shape in one solid colour, at the sizes the toolbars use; the
// disabled look is then made from it as for every other icon.
QIcon Tinted(const QIcon& icon, unsigned rgb)
{
    QIcon tinted;
    for (const int edge : {16, 22, 24, 32, 48, 64})
    {
        QPixmap pixmap = icon.pixmap(QSize(edge, edge));
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), QColor::fromRgb(rgb));
        painter.end();
        tinted.addPixmap(pixmap, QIcon::Normal);
    }
    return tinted.isNull() ? icon : tinted;
}
} // namespace

const char* ToolbarThemeIconName(int resourceId)
{
    const sThemeIconName* entry = FindThemeIcon(resourceId);
    return entry ? entry->name : nullptr;
}

QIcon ToolbarThemeIcon(int resourceId)
{
    const char* name = ToolbarThemeIconName(resourceId);
    if (!name)
        return {};
    static std::once_flag chosen;
    std::call_once(chosen, ChooseIconTheme);
    const QString text = QString::fromLatin1(name);
    if (!QIcon::hasThemeIcon(text))
        return {};
    const unsigned tint = FindThemeIcon(resourceId)->tint;
    return tint ? Tinted(QIcon::fromTheme(text), tint) : QIcon::fromTheme(text);
}
} // namespace Rux::UI
