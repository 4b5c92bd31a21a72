#pragma once
// The main frame as the display manager's host sees it. The frame implements
// it; the host holds it, so that the display manager's sources need nothing
// of the frame's header (which holds the host).
#include <string>

class QWidget;

namespace Rux::Shell
{
// What the display manager asks of the main frame: the window its dialogs
// open over and the frame's display-set combo box.
class IDisplayManagerFrame
{
public:
    virtual QWidget& DialogParent() = 0;
    virtual void FillDisplaySetCombo(const std::string& displaysFolder, const std::string& activeSet) = 0;

protected:
    ~IDisplayManagerFrame() = default;
};
} // namespace Rux::Shell
