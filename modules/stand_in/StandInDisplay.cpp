#include "modules/stand_in/StandInDisplay.h"
#include "modules/stand_in/StandInModule.h"
#include "modules/stand_in/StandInX11Window.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "libraries/core/RUXSettings.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/DisplayPrograms.h"
#include "libraries/ipc/DisplayWindowChannel.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

namespace Rux::StandIn
{

namespace
{

// Where a display window first appears when nobody places it.
constexpr RECT kOwnPlacement{60, 60, 700, 520};

std::string ProgramBaseName(const std::string& program)
{
    std::string name = program.substr(program.find_last_of("/\\") + 1);
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The display's own files in its set folder: what it was started with, the
// commands it received and where its window stands.
class DisplayFiles
{
public:
    DisplayFiles(std::string program, std::string title, std::string folder)
        : m_program(std::move(program)), m_title(std::move(title)), m_folder(std::move(folder))
    {}

    void Note(const std::string& command)
    {
        if (!m_commands.empty())
            m_commands += ' ';
        m_commands += command;
    }

    void Write(const dm::DisplayWindowState& window)
    {
        if (m_folder.empty())
            return;
        CRUXSettings settings(m_program.c_str(), m_title.c_str(), "Window");
        settings.WriteString("Title", CString(m_title));
        settings.WriteString("SetFolder", CString(m_folder));
        settings.WriteString("Commands", CString(m_commands));
        settings.WriteInt("ShowCommand", window.showCmd);
        settings.WriteLong("Left", window.normal.left);
        settings.WriteLong("Top", window.normal.top);
        settings.WriteLong("Right", window.normal.right);
        settings.WriteLong("Bottom", window.normal.bottom);
        settings.Save(CString(m_folder), true);
        const int kind = GetDisplayKindFromProgram(CString(m_program));
        if (IsExternalDisplayKind(kind))
        {
            CRUXSettings layout("Layout", "Main", "Panes");
            layout.WriteString("Title", CString(m_title));
            const CString name = RemoveLayoutSuffix(FormatDisplayLayoutFileName(CString(m_title), kind, "Main"));
            layout.SaveAs(CString(m_folder), name, true);
        }
    }

private:
    static CString RemoveLayoutSuffix(const CString& fileName) { return fileName.Left(fileName.GetLength() - 4); }

    std::string m_program;
    std::string m_title;
    std::string m_folder;
    std::string m_commands;
};

} // namespace

bool IsDisplayInvocation(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2)
        return false;
    for (const std::string& a : args)
        if (a.rfind("--", 0) == 0)
            return false;
    return true;
}

int RunDisplay(const std::string& prefix, const std::string& program, const std::vector<std::string>& args)
{
    const std::optional<pid_t> controllerId = ControllerOfPrefix(prefix);
    if (!controllerId || args.empty())
    {
        std::fprintf(stderr, "stand-in display: prefix %s names no controller\n", prefix.c_str());
        return 2;
    }
    Rux::Process controller = Rux::Process::Open(*controllerId);
    if (!controller.Valid())
        return 0;
    Rux::Win32::FdWaitObject controllerEnd(controller.Fd(), false);

    CChildProcess module(CString(prefix.c_str()));
    DisplayFiles files(ProgramBaseName(program), args[0], args.size() > 1 ? args[1] : std::string());
    dm::CDisplayWindowPublisher window(args[0], kOwnPlacement, dm::kShowNormal);
    files.Write(window.State());
    // On an X11 desktop the window is a real one as well, which the window
    // manager places at the controller's request.
    // The window says what runs behind it: this program, which plays the
    // display's part in the module handshake and shows nothing else.
    const std::vector<std::string> behind{
        "Run by the stand-in display program (process " + std::to_string(::getpid()) + "):", program,
        "It answers the Controller's commands; nothing else runs behind this window."};
    const std::unique_ptr<CX11DisplayWindow> x11 =
        CX11DisplayWindow::Wanted() ? CX11DisplayWindow::Open(args[0], kOwnPlacement, behind) : nullptr;
    auto closeByOperator = [&]() {
        window.Publish(false, window.State().showCmd, window.State().normal);
        files.Write(window.State());
        module.SetEvent(EVT_CLOSE);
        return 0;
    };

    for (;;)
    {
        HANDLE waits[2] = {module.GetEventHandle(EVT_NEW_SETTINGS), &controllerEnd};
        const DWORD r = Rux::Win32::WaitForMultipleObjects(2, waits, FALSE, 10);
        if (r == WAIT_OBJECT_0)
        {
            module.ResetEvent(EVT_NEW_SETTINGS);
            const int code = module.ReadCommand();
            files.Note(CChildProcess::CommandName(code));
            files.Write(window.State());
            module.SetEvent(EVT_SETTINGS_READ);
            if (code == CMD_EXIT)
            {
                module.SetEvent(EVT_CLOSE);
                return 0;
            }
        }
        else if (r != WAIT_TIMEOUT)
        {
            return 0; // the controller ended: end with it
        }
        dm::sWindowRequest request;
        while (window.TakeRequest(request))
        {
            if (request.kind == dm::WREQ_OPERATOR_CLOSE)
                return closeByOperator();
            // Hidden and shown again (0 and 5) keep the window's state;
            // restored (9) is shown normal.
            if (request.showCmd == 0 || request.showCmd == 5)
            {
                window.Publish(request.showCmd == 5, window.State().showCmd, window.State().normal);
                files.Write(window.State());
                continue;
            }
            bool visible = true;
            if (request.showCmd == 9)
                request.showCmd = 1;
            else if (request.kind == dm::WREQ_PLACEMENT)
                // A placement moves the window and sets its state; a hidden
                // window stays hidden until it is shown, as a withdrawn one
                // does on a desktop: a placement asked while the window
                // still looked shown must not undo the hide before it.
                visible = window.State().visible;
            if (request.showCmd < 1 || request.showCmd > 3)
                continue;
            window.Publish(visible, request.showCmd, request.rect);
            files.Write(window.State());
        }
        if (x11 && x11->Closed())
            return closeByOperator();
    }
}

} // namespace Rux::StandIn
