#pragma once
// Toolbar pictures from the desktop's freedesktop icon theme. A resource
// image whose meaning has a standard icon name (Record is "media-record",
// Play "media-playback-start", a setup "document-properties") is shown with
// that icon of the theme, so that the commands are told apart at a glance;
// the resource ids stay what the toolbars, menus and stored layouts use, and
// an image without a name, or one the installed themes lack, keeps the
// resource library's own drawing.
#include <QIcon>

namespace Rux::UI
{
// The standard icon name of a resource image; null when it has none.
const char* ToolbarThemeIconName(int resourceId);

// The theme's icon of a resource image; a null icon when the image has no
// name or no installed theme has the icon. When the desktop's own theme
// lacks the standard icons (no desktop, or a minimal one), the first of the
// common full themes that is installed is used in its place.
QIcon ToolbarThemeIcon(int resourceId);
} // namespace Rux::UI
