#pragma once
// The programs the worker starts for the Options and Calibrations menus: the
// socket server, the time-sync display and the log editor (display processes
// outside any display set), the tide manager (a plain program that runs on by
// itself) and the calibration tools. The worker starts them because it keeps
// the process lists and speaks the module handshake. Each operation copies
// what it needs from the document under the document mutex and does nothing
// when the mutex cannot be had; the main frame is told when a program starts
// and when it ends.
//
// CUtilityPrograms reaches the document through IWorkerContext, starts
// processes through the module chain and display processes through the
// display manager (IUtilityHost). CWorker owns it.
#include "Core/worker/ModuleChain.h"
#include "Core/worker/WorkerContext.h"

#include <list>
#include <map>
#include <memory>

namespace Rux::Worker
{
// The display manager as the utility programs use it: its running
// displays, and a display taken out of that list.
class IUtilityHost
{
public:
    // Starts a display process of the display manager with its settings.
    virtual bool StartUtilityDisplay(std::unique_ptr<sDspEntry> record) = 0;
    virtual const std::list<std::unique_ptr<sDspEntry>>& UtilityDisplays() const = 0;
    // Takes a display out of the running list; its process object is dropped.
    virtual std::unique_ptr<sDspEntry> ForgetDisplay(const sDspEntry* record) = 0;

protected:
    ~IUtilityHost() = default;
};

class CUtilityPrograms
{
public:
    CUtilityPrograms(IWorkerContext& context, IUtilityHost& host, CModuleChain& chain, const sModuleConfig& config)
        : m_context(context), m_host(host), m_chain(chain), m_config(config)
    {}
    CUtilityPrograms(const CUtilityPrograms&) = delete;
    CUtilityPrograms& operator=(const CUtilityPrograms&) = delete;

    void OnOptionsCalibrations();
    void OnOptionsSocketServer();
    void OnOptionsDspTimeSync();
    void OnOptionsDspLogEditor();
    void OnOptionsTideManager();
    // Once per loop pass: the utilities that ended or asked to close are
    // forgotten and the main frame is told; so is a tide manager that is gone.
    void SuperviseUtilities();

    // The utility programs that run as display processes.
    enum class eUtility
    {
        SocketServer,
        TimeSyncDisplay,
        LogEditor,
    };

private:
    IWorkerContext& m_context;
    IUtilityHost& m_host;
    CModuleChain& m_chain;
    const sModuleConfig& m_config;
    // The utility programs running as display processes, by process id.
    std::map<DWORD, eUtility> m_utilities;
    // The tide manager runs on by itself; its process is kept only so that
    // its end can be seen.
    std::unique_ptr<CChildProcess> m_tideManager;
};
} // namespace Rux::Worker
