#include "platform/suite/WindowDocking.h"

#include <mutex>

namespace Rux::Suite
{

namespace
{

struct DockingState
{
    std::mutex lock;
    std::map<std::string, int> options;
    unsigned long processId = 0;
    bool installed = false;
};

DockingState& Docking()
{
    static DockingState state;
    return state;
}

} // namespace

void SetPlinx(const std::map<std::string, int>& options, unsigned long processId)
{
    DockingState& d = Docking();
    std::lock_guard<std::mutex> g(d.lock);
    d.options = options;
    d.processId = processId;
}

int InstallPlinx()
{
    DockingState& d = Docking();
    std::lock_guard<std::mutex> g(d.lock);
    d.installed = true;
    return 1;
}

int RemovePlinx()
{
    DockingState& d = Docking();
    std::lock_guard<std::mutex> g(d.lock);
    const bool was = d.installed;
    d.installed = false;
    d.options.clear();
    return was ? 1 : 0;
}

std::map<std::string, int> GetPlinxOptions()
{
    DockingState& d = Docking();
    std::lock_guard<std::mutex> g(d.lock);
    return d.options;
}

unsigned long GetPlinxProcessId()
{
    DockingState& d = Docking();
    std::lock_guard<std::mutex> g(d.lock);
    return d.processId;
}

bool IsPlinxInstalled()
{
    DockingState& d = Docking();
    std::lock_guard<std::mutex> g(d.lock);
    return d.installed;
}

} // namespace Rux::Suite
