#pragma once
// The resets of the Reset menu and of a new run: the selected computations,
// Kalman filters and systems (or all of them) are written into the module's
// settings buffer under the document mutex, then the module is told
// CMD_RESET. Ids are written no further than the block the layouts laid out
// holds, and only modules that run are commanded.
//
// CModuleResets reads the selections through IWorkerContext, the block
// layouts' computation and filter ids through CModuleLayouts and commands the
// modules of CModuleChain. CWorker holds it.
#include "Core/worker/ModuleChain.h"
#include "Core/worker/ModuleLayouts.h"
#include "Core/worker/WorkerContext.h"

namespace Rux::Worker
{
class CModuleResets
{
public:
    CModuleResets(IWorkerContext& context, CModuleChain& chain, CModuleLayouts& layouts)
        : m_context(context), m_chain(chain), m_layouts(layouts)
    {}
    CModuleResets(const CModuleResets&) = delete;
    CModuleResets& operator=(const CModuleResets&) = delete;

    // The operator's selections from the document's requests.
    void OnResetAdjustments();
    void OnResetKalmanFilters();
    // The I/O drivers that own a selected system; the selection is cleared.
    void OnResetSystemIO();
    // Every active computation, every filtered object.
    void ResetAllAdjustments();
    void ResetAllKalmanFilters();
    // CMD_RESET to the drivers, pre-processor, adjustments, filters,
    // multibeam and post-processor, in that order.
    void ResetAll();

private:
    IWorkerContext& m_context;
    CModuleChain& m_chain;
    CModuleLayouts& m_layouts;
};
} // namespace Rux::Worker
