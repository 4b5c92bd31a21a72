/*
 * Gives the planning pages their messages, menus and send procedure through the hooks of the page
 * host. Where the host has a box service or a menu tracker, that one answers; otherwise the
 * default answer or a real popup menu is used.
 */
#include "Core/setup/session/ui/PlanningPageKit.h"

#include "Core/session/Session.h"
#include "Core/setup/session/PlanningOrder.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/ImageListIcons.h"
#include "platform/win32/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <map>

namespace Rux::SessionSetup
{
int PageMessage(CSetupPageHost& dialog, const std::string& text, UINT style)
{
    dialog.NotifyMessageShown(QString::fromStdString(text));
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Session Setup";
    request.style = style;
    return dialog.m_boxes ? dialog.m_boxes->Show(request) : DefaultMessageBoxAnswer(style);
}

unsigned TrackPageMenu(CSetupPageHost& dialog, QMenu& menu)
{
    if (dialog.m_trackPopup)
        return dialog.m_trackPopup(menu);
    // A dismissed menu returns 0, so 0 can't serve as a command id.
    const QAction* chosen = menu.exec(QCursor::pos() - QPoint(0, 8));
    return chosen ? chosen->data().toUInt() : 0;
}

QAction* AddCommand(QMenu& menu, const char* text, unsigned id, bool enabled, int checked)
{
    QAction* a = menu.addAction(QString::fromUtf8(text));
    a->setData(id);
    a->setEnabled(enabled);
    // The default of -1 leaves the item without a check mark; 0 makes it checkable but clear, and
    // 1 ticks it.
    if (checked >= 0)
    {
        a->setCheckable(true);
        a->setChecked(checked != 0);
    }
    return a;
}

const std::vector<QIcon>& StateIcons(CSetupPageHost& dialog)
{
    // One list per dialog, made on first use; the dialog outlives its pages.
    static std::map<const CSetupPageHost*, std::vector<QIcon>> icons;
    auto it = icons.find(&dialog);
    if (it == icons.end())
    {
        it =
            icons
                .emplace(&dialog, dialog.StateImages() ? ImageListToIcons(*dialog.StateImages()) : std::vector<QIcon>())
                .first;
        // The map is keyed by address. Without this erase, a later dialog created at the same
        // address would be given the icons of the old one.
        QObject::connect(&dialog.HostWindow(), &QObject::destroyed, [key = &dialog]() { icons.erase(key); });
    }
    return it->second;
}

CWaitCursor::CWaitCursor(bool on) : m_on(on)
{
    // Qt stacks override cursors, so the destructor must restore exactly when this constructor has
    // pushed one.
    if (m_on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    if (m_on)
        QApplication::restoreOverrideCursor();
}

std::vector<std::string>& WaypointDriverExecutables()
{
    static std::vector<std::string> names{"WaypointOutput", "EcdisOutput"};
    return names;
}

bool IsSendOffered(const CSetupPageHost& dialog)
{
    if (dialog.Values().runMode != 2 || !dialog.Links().systems || !dialog.Links().doc)
        return false;
    for (const sSysDef* system : *dialog.Links().systems)
    {
        if (system->type != 15)
            continue;
        const std::string exe = dialog.Links().doc->DriverExecutable(system->driverCode);
        // An empty name is skipped because find would match it at position 0 of any executable.
        for (const std::string& name : WaypointDriverExecutables())
            if (!name.empty() && exe.find(name) != std::string::npos)
                return true;
    }
    return false;
}

bool SendSelectedLines(CSetupPageHost& dialog, bool askOkFirst)
{
    CSession* session = dialog.Links().session;
    if (!session || session->GetSelectionCount() == 0)
        return false;
    // With askOkFirst the operator confirms this text first and sees a second question only if the
    // line order raises a warning. Without it there is one question, either the order warning or
    // this text. Just IDOK or IDYES goes on to the file.
    const CString okText = CSession::GetOrderWarningText(0);
    if (askOkFirst && PageMessage(dialog, okText.str(), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return false;
    const int warning = session->CheckSelectedLineOrder();
    if (warning != 0)
    {
        if (PageMessage(dialog, CSession::GetOrderWarningText(warning).str(), MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    else if (!askOkFirst && PageMessage(dialog, okText.str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    CWaitCursor wait;
    return SendLineCoordinates(*session);
}
} // namespace Rux::SessionSetup
