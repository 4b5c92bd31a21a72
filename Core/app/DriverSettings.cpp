// The document's driver settings: the output setting and node of each
// output system, the drivers' taskbar flags, and the DTM socket outputs.
// Each change is made under the document mutex and passed to the worker
// with its request bit.
#include "Core/app/ControllerDoc.h"

namespace Rux::App
{
namespace
{
// Stops the build if a change to the record's layout moves this field.
static_assert(offsetof(sSysDef, settingD) == 692); // the output setting
constexpr uint64_t kRequestDriverSettings = 0x20;
constexpr uint64_t kRequestDtmSockets = 0x40;
} // namespace

void CControllerDoc::SetDriverEntries(std::vector<std::unique_ptr<Worker::sDriverEntry>> outputDrivers,
                                      TaskbarMap taskbar)
{
    // Ownership of the entries passes to the document. The earlier ones are destroyed here, so
    // pointers to them must not be kept across this call.
    m_outputDrivers = std::move(outputDrivers);
    m_taskbarMap = std::move(taskbar);
}

bool CControllerDoc::CopyDriverSettings(sDriverSettingsCopies& copies)
{
    CDocumentLock lock(m_docMutex, true, CLockSite::current("CControllerDoc::OnOutputdriverSettings", __LINE__));
    if (!lock)
        return false;
    // Copied under the lock, so the caller can work on one consistent state after the mutex is
    // released. If the lock fails, the copies stay untouched.
    copies.drivers = Worker::CopyOutputDrivers(m_outputDrivers);
    copies.outputs.Copy(m_computationLists.m_outputs);
    copies.nodes.Assign(&m_nodes);
    copies.redundancyActive = m_workerResults.redundancy.active;
    copies.master = m_workerResults.redundancy.value == 1.0;
    return true;
}

// Writes each row to up to three places: the system list, a driver's own record of the system, and
// the output definition. An id missing from one of them is skipped there without an error.
void CControllerDoc::Apply(const std::vector<sOutputSetting>& settings)
{
    {
        CDocumentLock lock(m_docMutex, true, CLockSite::current("OutputDriverSettingsApplier::Apply", __LINE__));
        if (!lock)
            return;
        for (const sOutputSetting& row : settings)
        {
            if (sSysDef* system = m_systems.FindById(row.systemId))
                system->settingD = row.outputSetting;
            for (auto& entry : m_outputDrivers)
                if (sSysDef* found = Worker::FindSystem(*entry, row.systemId))
                {
                    found->settingD = row.outputSetting;
                    // Only the first driver entry holding the system is updated.
                    break;
                }
            if (COutputDef* output = m_computationLists.m_outputs.FindBySystem(row.systemId))
                output->m_nNodeId = row.outputNode;
        }
        // Both refreshes run after the last row and still under the lock, so they see all the
        // edits together.
        RefreshOutputDefinitions();
        RefreshNodeOutputMap();
    }
    // The inner block has released the mutex by now, and a failed lock returns before any request
    // is made.
    RequestWorker(kRequestDriverSettings);
}

bool CControllerDoc::SetTaskbarFlag(Worker::sDriverEntry* entry, bool show)
{
    {
        CDocumentLock lock(m_docMutex, true,
                           CLockSite::current("CDiaOutputDriverSettings::ApplyTaskbarEdits", __LINE__));
        if (!lock || !entry)
            return false;
        entry->showInTaskbar = show;
    }
    RequestWorker(kRequestDriverSettings);
    return true;
}

bool CControllerDoc::ToggleTaskbar()
{
    {
        CDocumentLock lock(m_docMutex, true, CLockSite::current("CControllerDoc::OnShowHideDrivers", __LINE__));
        if (!lock || m_taskbarMap.empty())
            return false;
        // The first entry decides for all: if it is shown and the others are hidden, every entry
        // ends up hidden.
        const bool show = !m_taskbarMap.begin()->second->showInTaskbar;
        for (auto& [name, entry] : m_taskbarMap)
            entry->showInTaskbar = show;
    }
    RequestWorker(kRequestDriverSettings);
    return true;
}

bool CControllerDoc::ApplyDtmSocketOutput(const sDtmSocketOutputSetup& setup)
{
    {
        CDocumentLock lock(m_docMutex, true, CLockSite::current("CControllerDoc::OnDtmSocketSetup", __LINE__));
        if (!lock)
            return false;
        // Replaces the whole setup; nothing is merged with the previous one.
        m_dtmSocketOutput = setup;
    }
    RequestWorker(kRequestDtmSockets);
    return true;
}
} // namespace Rux::App
