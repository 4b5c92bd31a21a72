#pragma once
// How the status view calls its layout editor, apart from both: the view
// runs the editor and the editor's header needs nothing of the view.
#include <functional>
#include <string>

#include "Core/shell/ui/StatusLayoutTemplate.h"

class QWidget;

namespace Rux::Shell
{
// The call the layout editor gets: template kind 4, the template file, two
// selections of -1 and the option bits of the layout (LayoutEditorOptions).
struct sLayoutEditorCall
{
    int templateKind = kStatusLayoutKind;
    std::string path; // at most 260 characters
    int selection[2] = {-1, -1};
    unsigned options = 4;
};
// Runs the editor modally; the view reloads the template when it returns.
using LayoutEditorFunction = std::function<void(const sLayoutEditorCall&, QWidget* owner)>;
} // namespace Rux::Shell
