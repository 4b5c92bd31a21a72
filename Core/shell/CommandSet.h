#pragma once
// The commands that may appear on the main window's toolbars: tooltip, icon of
// the resource library, button type and whether the operator may move it.
// The status-bar prompt of a command and its tooltip come from one string
// ("prompt\ntooltip"); the menu shows the prompt, the button the tooltip.
#include "libraries/ui/base/CommandSet.h"

#include <cstdint>
#include <string>

namespace Rux::Shell
{
class CCommandSet : public Rux::UI::Customizable::CCommandSetBase
{
public:
    CCommandSet();
    ~CCommandSet() override = default;

    // The string of a command ("prompt\ntooltip"); empty for an id without one.
    static std::string CommandString(std::uint32_t stringId);
    // The part after the first newline of the command's string (the whole
    // string when it has none); empty when there is no string.
    static std::string GetTooltipText(std::string& text, std::uint32_t stringId);
    // The part before the first newline.
    static std::string GetPromptText(std::uint32_t stringId);
};
} // namespace Rux::Shell
