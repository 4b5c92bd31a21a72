#pragma once
// The settings senders: after start-up, changed settings reach a module by
// rewriting blocks of its settings buffer and CMD_SETTINGS. Block numbers are
// those the module was started with; the tail blocks that depend on the
// computations are removed and rebuilt.
//
// A module's sender takes a run plan under the document mutex, rewrites the
// module's blocks from it under the buffer's lock, then sends CMD_SETTINGS
// (also when the buffer could not be locked; not when the document mutex was
// refused, nor without the module).
//
// CSettingsSenders reads the document and the run plan through
// IWorkerContext, finds and commands the modules through CModuleChain, lays
// the blocks out with CModuleLayouts and CPlanBlocks and writes the buffers
// several modules share through CSharedSettingsBuffers. The taskbar flags and
// the steered-line buffer are the worker's, made after the part; it sees them
// by reference and skips them while they are not there. CWorker holds it and
// hands it out (Senders()). Calls run on the worker thread.
#include "Core/worker/DriverList.h"
#include "Core/worker/ModuleChain.h"
#include "Core/worker/ModuleLayouts.h"
#include "Core/worker/PlanBlocks.h"
#include "Core/worker/SharedSettingsBuffers.h"
#include "Core/worker/WorkerContext.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/ipc/IpcBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Rux::Worker
{
class CSettingsWriter;

class CSettingsSenders
{
public:
    // The fix generator's two parts in the settings mask: the fix definition
    // and the closure.
    static constexpr SettingsGroup::Mask kFixDefinitionBit = SettingsGroup::FixDefinition;
    static constexpr SettingsGroup::Mask kClosureDefinitionBit = SettingsGroup::ClosureDefinition;

    CSettingsSenders(IWorkerContext& context, CModuleChain& chain, CModuleLayouts& layouts, CPlanBlocks& planBlocks,
                     CSharedSettingsBuffers& sharedSettings, const std::unique_ptr<CTaskbarSettings>& taskbar,
                     const std::unique_ptr<CIpcBuffer>& steered)
        : m_context(context), m_chain(chain), m_layouts(layouts), m_planBlocks(planBlocks),
          m_sharedSettings(sharedSettings), m_taskbar(taskbar), m_steered(steered)
    {}
    CSettingsSenders(const CSettingsSenders&) = delete;
    CSettingsSenders& operator=(const CSettingsSenders&) = delete;

    void SendPreProcessorSettings();
    // The driver's buffer and the tide settings it reads.
    void SendDrvHeightAidingSettings();
    void SendAdjustmentSettings();
    void SendPositionFilterSettings();
    void SendPositionSkewerSettings();
    void SendDrvResultOutSettings();
    // Replay only: the recording's database and the trigger systems.
    void SendDrvDbInSettings();
    // Online only.
    void SendDrvDbOutSettings();
    // Every I/O driver but the replay driver is rewritten (the height-aiding
    // driver with its own blocks) and told its taskbar flag; every driver is
    // sent CMD_SETTINGS.
    void SendDrvIOSettings();
    // Then the ADCP settings beside the module's buffer.
    void SendMultiBeamerSettings();
    // Online only; mask: the parts above to rewrite.
    void SendFixGeneratorSettings(SettingsGroup::Mask mask);
    void SendPostProcessorSettings();
    // The display type settings to the proxy, then the steered-line blocks.
    void SendProxySettings();
    // The run plan's lines into the steered-line buffer (a buffer not laid
    // out yet is left alone).
    void RefreshSteeredLineBlocks();
    // Writes the monitor settings, then CMD_SETTINGS to the post-processor
    // and every display; nothing without a post-processor.
    void SendMonitorSettings();
    // The next database of a chained batch: its settings to the
    // pre-processor and the height-aiding driver.
    void SendChainedReplaySettings();

    // Writes a module's settings under its buffer's lock (skipped when the
    // lock is refused), then CMD_SPLIT; nothing when the module does not run.
    // False when the module did not answer the split in time.
    bool SplitModule(eModuleRole role, const char* owner, const std::function<void(CSettingsWriter&)>& write);

private:
    // The common frame of a sender for one module.
    // False when nothing was sent (no module, or the document mutex refused).
    // write runs only while the module's buffer is locked.
    bool SendSettings(CChildProcess* module, const char* function, const std::function<void(CSettingsWriter&)>& write);
    CChildProcess* Slot(eModuleRole role) const { return m_chain.Slot(role); }
    const sRunPlan& Plan() { return m_context.Plan(); }

    IWorkerContext& m_context;
    CModuleChain& m_chain;
    CModuleLayouts& m_layouts;
    CPlanBlocks& m_planBlocks;
    CSharedSettingsBuffers& m_sharedSettings;
    const std::unique_ptr<CTaskbarSettings>& m_taskbar;
    const std::unique_ptr<CIpcBuffer>& m_steered;
};
} // namespace Rux::Worker
