#pragma once
// Progress of long operations: the worker reports how far it got and learns
// whether to go on. Library code reports only through this interface; a dialog
// or a batch runner answers it.
#include <string>

namespace Rux
{

// One report, built anew for every call.
struct ProgressInfo
{
    double fraction = 0.0; // share of the work done, 0 to 1
    std::string message;   // the line shown above the bar
    std::string caption;   // the window title
};

class IProgress
{
public:
    virtual ~IProgress() = default;
    // False asks the operation to stop.
    virtual bool OnProgress(ProgressInfo info)
    {
        (void)info;
        return true;
    }
};

} // namespace Rux
