/*
 * Runs the man-overboard dialog and the print section chooser on the caller's values and copies
 * the choices back only on OK. Both go through RunDialog, which uses a set runner, the unattended
 * path or exec(), in that order.
 */
#include "Core/shell/ui/FrameDialogs.h"

#include "Core/dialogs/ui/DiaManOverBoard.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>
#include <QGuiApplication>

namespace Rux::Shell
{
namespace
{
// A function-local static is built on first use, so a runner can be set at any time. An empty one
// means the normal run.
ManOverBoardRunner& MobRunner()
{
    static ManOverBoardRunner runner;
    return runner;
}

PrintSectionsRunner& SectionsRunner()
{
    static PrintSectionsRunner runner;
    return runner;
}

// Shows the dialog, or without a display takes it with its initial choices
// as `unattended` leaves them.
template <class Dialog>
int RunDialog(Dialog& dialog, const std::function<int(Dialog&)>& runner, const char* name,
              const std::function<void(Dialog&)>& unattended = {})
{
    if (runner)
        return runner(dialog);
    if (QGuiApplication::platformName() == "offscreen")
    {
        // exec() is not called here, so the steps are made by hand. The unattended change comes
        // after the initial choices are set and before OnOK takes them.
        dialog.OnInitDialog();
        if (unattended)
            unattended(dialog);
        dialog.OnOK();
        QLog::Log(QLog::Info, "%s: no display, the dialog was taken with its initial choices", name);
        return IDOK;
    }
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
} // namespace

void SetManOverBoardRunner(ManOverBoardRunner runner)
{
    MobRunner() = std::move(runner);
}

void SetPrintSectionsRunner(PrintSectionsRunner runner)
{
    SectionsRunner() = std::move(runner);
}

// Position, time and the two permissions only go in; the four choices only come out. On cancel the
// caller's values stay unchanged.
bool RunManOverBoardDialog(QWidget* parent, App::sManOverBoardDialog& values)
{
    CDiaManOverBoard dialog(parent);
    dialog.m_position = values.position;
    dialog.m_time = values.time;
    dialog.m_bRecording = values.recording ? 1 : 0;
    dialog.m_bCanSetMainLine = values.canSetMainLine ? 1 : 0;
    // Nobody there to answer: the recording goes on, since stopping it is
    // the operator's decision alone.
    const auto unattended = [](CDiaManOverBoard& d) {
        d.Check(CDiaManOverBoard::IDC_ABORT_RECORDING)->setChecked(false);
    };
    if (RunDialog<CDiaManOverBoard>(dialog, MobRunner(), "Man Over Board", unattended) != IDOK)
        return false;
    values.abortRecording = dialog.m_bAbortRecording != 0;
    values.setAsMainLine = dialog.m_bSetAsMainLine != 0;
    values.saveToFile = dialog.m_bSaveToFile != 0;
    values.print = dialog.m_bPrint != 0;
    return true;
}

bool RunPrintSectionsDialog(QWidget* parent, const std::vector<std::string>& names, std::vector<int32_t>& selected)
{
    CDiaPrintSettings dialog(parent);
    // The dialog edits this copy through a pointer, so a cancel leaves the caller's selection as
    // it was.
    std::vector<int> states(selected.begin(), selected.end());
    dialog.m_pNames = &names;
    dialog.m_pStates = &states;
    if (RunDialog<CDiaPrintSettings>(dialog, SectionsRunner(), "Print Database Settings") != IDOK)
        return false;
    selected.assign(states.begin(), states.end());
    return true;
}
} // namespace Rux::Shell
