#pragma once
// The document's dialogs that the frame runs for it: the man-overboard dialog
// and the settings printout's section chooser. Each is shown modally by a
// runner (exec() by default; tests answer it). Without a display nobody can
// answer, so the dialog is taken as it opens, with its initial choices, as
// the message boxes answer their default there; only a recording is never
// stopped that way.
#include <functional>

#include "Core/app/DocumentTools.h"

class CDiaManOverBoard;
class QWidget;
namespace Rux::Dialogs
{
class CDiaPrintSettings;
}

namespace Rux::Shell
{
using Rux::Dialogs::CDiaPrintSettings;
using ManOverBoardRunner = std::function<int(CDiaManOverBoard&)>;
using PrintSectionsRunner = std::function<int(CDiaPrintSettings&)>;
void SetManOverBoardRunner(ManOverBoardRunner runner);
void SetPrintSectionsRunner(PrintSectionsRunner runner);

// The dialog on the document's values; true for OK with the choices copied back.
bool RunManOverBoardDialog(QWidget* parent, App::sManOverBoardDialog& dialog);
bool RunPrintSectionsDialog(QWidget* parent, const std::vector<std::string>& names, std::vector<int32_t>& selected);
} // namespace Rux::Shell
