#pragma once
// The frame's printing commands that need no report of the document: Print
// Setup opens the page setup of the program's printer, whose paper the next
// job takes; Print Desktop prints the program's windows with the two caption
// lines on one landscape page of that printer, without a dialog.
#include "Core/reports/qt/ProgramPrinter.h"

class QWidget;

namespace Rux::Shell
{
class CCommandRouter;

void RegisterPrintCommands(CCommandRouter& router, QWidget& frame);
// Shows the page setup dialog (exec() when none is set); tests answer it.
void SetPageSetupRunner(Rux::Reports::CProgramPrinter::DialogRunner runner);
} // namespace Rux::Shell
