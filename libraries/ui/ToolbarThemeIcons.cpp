#include "libraries/ui/ToolbarThemeIcons.h"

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
};

// The resource images of the toolbar commands that have a standard meaning.
constexpr sThemeIconName kThemeIconNames[] = {
    {8007, "media-record"},           // Record
    {8005, "media-playback-start"},   // Play
    {8011, "media-playback-stop"},    // Stop
    {8003, "media-playback-pause"},   // Pause
    {7026, "document-properties"},    // Session Setup
    {10100, "preferences-system"},    // computation setup and manager
    {4005, "preferences-desktop"},    // global settings
    {10124, "view-refresh"},          // reset of the I/O drivers
    {7027, "help-about"},             // About
    {6000, "help-contents"},          // Help
    {5000, "document-print"},         // print the settings
    {5003, "document-print-preview"}, // print preview
    {7033, "dialog-warning"},         // man over board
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
} // namespace

const char* ToolbarThemeIconName(int resourceId)
{
    for (const sThemeIconName& entry : kThemeIconNames)
        if (entry.resourceId == resourceId)
            return entry.name;
    return nullptr;
}

QIcon ToolbarThemeIcon(int resourceId)
{
    const char* name = ToolbarThemeIconName(resourceId);
    if (!name)
        return {};
    static std::once_flag chosen;
    std::call_once(chosen, ChooseIconTheme);
    const QString text = QString::fromLatin1(name);
    return QIcon::hasThemeIcon(text) ? QIcon::fromTheme(text) : QIcon();
}
} // namespace Rux::UI
