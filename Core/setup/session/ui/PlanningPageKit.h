#pragma once
// What the planning pages share beside the dialog's services: the
// operator's messages through the dialog's message service, popup menus of
// command ids tracked through the dialog (tests choose the command), the
// wait cursor of long fills, the line-type icons, and whether "Send" is
// offered (an online run with a waypoint output driver configured).
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

#include <QIcon>

#include <string>
#include <vector>

class QMenu;
class QAction;

namespace Rux::SessionSetup
{
class CSetupPageHost;

int PageMessage(CSetupPageHost& dialog, const std::string& text, UINT style);
unsigned TrackPageMenu(CSetupPageHost& dialog, QMenu& menu);
// Adds a command item; checked and enabled as given.
QAction* AddCommand(QMenu& menu, const char* text, unsigned id, bool enabled = true, int checked = -1);
// The dialog's line state images as grid and list icons (0 point, 1 line,
// 2 route, 3 status, ...).
const std::vector<QIcon>& StateIcons(CSetupPageHost& dialog);

class CWaitCursor
{
public:
    explicit CWaitCursor(bool on = true);
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_on;
};

// The executable names of the waypoint output drivers that read the
// waypoint file; configuration of the installation (tests set their own).
std::vector<std::string>& WaypointDriverExecutables();
// Online, and an output system (type 15) whose driver's executable
// contains one of those names.
bool IsSendOffered(const CSetupPageHost& dialog);

// "Send": the questions, then the file. False when the operator declined
// or the file could not be written.
bool SendSelectedLines(CSetupPageHost& dialog, bool askOkFirst);
} // namespace Rux::SessionSetup
