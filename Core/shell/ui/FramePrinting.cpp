/*
 * Hooks the two printing commands into the command router and holds the dialog runner that Print
 * Setup uses.
 */
#include "Core/shell/ui/FramePrinting.h"

#include "Core/reports/qt/PrintDesktop.h"
#include "Core/shell/CommandRouter.h"

#include <QWidget>

namespace Rux::Shell
{
namespace
{
Rux::Reports::CProgramPrinter::DialogRunner& PageSetupRunner()
{
    static Rux::Reports::CProgramPrinter::DialogRunner runner;
    return runner;
}
} // namespace

void SetPageSetupRunner(Rux::Reports::CProgramPrinter::DialogRunner runner)
{
    PageSetupRunner() = std::move(runner);
}

void RegisterPrintCommands(CCommandRouter& router, QWidget& frame)
{
    // The handler holds frame by reference, so frame must outlive the router's use of it.
    router.Add(Cmd::PrintSetup, [&frame]() {
        Rux::Reports::CProgramPrinter& printer = Rux::Reports::CProgramPrinter::Instance();
        printer.LoadSetting();
        // The runner is fetched when the command runs, so one set after registration still counts.
        printer.PageSetup(&frame, PageSetupRunner());
    });
    router.Add(Cmd::PrintDesktop,
               []() { Rux::Reports::CPrintDesktop().PrintDesktop(Rux::Reports::DesktopCaptionLines()); });
}
} // namespace Rux::Shell
