#pragma once
// The block layouts of the modules' settings buffers: what each module finds
// in its buffer when it is started, and the block groups the settings senders
// rewrite later (computations, filters, header sub-lists, the display
// settings). The modules are other programs that find their settings by block
// number: the order, types, record sizes and counts written here are their
// interface (named in libraries/ipc/ModuleProtocol.h).
//
// The layouts are written from the run plan alone (IWorkerContext), with the
// names of the modules the chain runs (CModuleChain), the blocks the plan
// gives (CPlanBlocks) and the redundancy switch (CResultReaders); a module's
// start also makes the shared buffers it reads (CSharedSettingsBuffers). The
// chain asks for them as it starts the modules (IModuleStartLayouts). The
// caller holds the buffer's lock. CWorker owns it.
#include "Core/worker/ModuleChain.h"
#include "Core/worker/PlanBlocks.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/IpcObjectBuffer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Rux::Worker
{
class CResultReaders;
class CSettingsWriter;
class CSharedSettingsBuffers;

class CModuleLayouts : public IModuleStartLayouts
{
public:
    // readers: the redundancy switch the drivers' blocks carry.
    CModuleLayouts(IWorkerContext& context, CModuleChain& chain, CPlanBlocks& planBlocks,
                   CSharedSettingsBuffers& sharedSettings, const CResultReaders& readers,
                   const std::unique_ptr<CIpcBuffer>& steered, std::string steeredName)
        : m_context(context), m_chain(chain), m_planBlocks(planBlocks), m_sharedSettings(sharedSettings),
          m_readers(readers), m_steered(steered), m_steeredName(std::move(steeredName))
    {}
    CModuleLayouts(const CModuleLayouts&) = delete;
    CModuleLayouts& operator=(const CModuleLayouts&) = delete;

    // What a module of a role finds in its settings buffer at its start,
    // and the shared buffers it reads at CMD_INIT made before.
    void WriteStartLayout(eModuleRole role, CSettingsWriter& w) override;
    // A display's or calibration tool's blocks with their settings.
    void WriteDisplayLayout(CSettingsWriter& w, const sCalEntry* tool) override;
    // The height-aiding driver's tide settings buffer.
    void InitHeightAidingBuffers() override;

    // Start layouts, one per module kind.
    void WritePreProcessorBlocks(CSettingsWriter& w);
    void WriteDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const std::string& name, bool heightAiding);
    void WriteDbInBlocks(CSettingsWriter& w, const std::string& prefix) override;
    void WriteDbOutBlocks(CSettingsWriter& w);
    void WriteResultOutBlocks(CSettingsWriter& w);
    void WriteAdjustmentBlocks(CSettingsWriter& w);
    void WritePositionFilterBlocks(CSettingsWriter& w);
    void WriteSkewerBlocks(CSettingsWriter& w);
    void WriteFixGeneratorBlocks(CSettingsWriter& w);
    void WriteMultibeamBlocks(CSettingsWriter& w);
    void WritePostProcessorBlocks(CSettingsWriter& w);
    // A calibration tool (tool not null) differs from a display: only its
    // system's ordinary observations when it is bound to one, and the
    // echosounder records under type 30.
    void WriteDisplayTypeBlocks(CSettingsWriter& w, bool proxy, const sCalEntry* tool = nullptr);

    // A driver's settings buffer: laid out under its name at the start (1), or
    // rewritten from the run plan later (1; 0 when it could not be, or a step
    // of it was refused, which is logged).
    int InitDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process, const std::string& name) override;
    int UpdateDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process);
    // The display-type blocks rewritten from the run plan.
    void UpdateDisplayTypeSettings(CSettingsWriter& w, bool proxy, const sCalEntry* tool = nullptr);

    // Block groups shared by the layouts and the senders; each returns the
    // number of the last block it wrote (0 when it appended none).
    int WriteComputationBlocks(CSettingsWriter& w, int firstBlock);
    int WriteFilterBlock(CSettingsWriter& w, int block);
    int WriteHeaderSubListBlocks(CSettingsWriter& w);
    int WriteModuleBufferNames(CSettingsWriter& w, bool includeRegistered);
    // Removes every block from `block` on (nothing when there are fewer).
    static void RemoveTail(CSettingsWriter& w, int block);
    // The ordinary observations of the system a calibration tool is bound to.
    CObsDefList ToolObservations(const sCalEntry& tool) const;

    // The active computations (id to status), rebuilt by every
    // computation-block write.
    const std::map<int, int>& ActiveComputations() const { return m_computationMap; }
    bool IsActiveComputation(int id) const { return m_computationMap.count(id) > 0; }
    // Replaces the active computations as a computation-block write would
    // (tests set them without writing the blocks).
    void SetActiveComputations(std::map<int, int> active) { m_computationMap = std::move(active); }
    // The object ids the position filter was started with.
    const std::vector<int>& FilterObjectIds() const { return m_filterObjectIds; }

private:
    // The rewrite of UpdateDriverSettingsBuffer, under the buffer's lock.
    void UpdateDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const CChildProcess& process, bool heightAiding);

    IWorkerContext& m_context;
    CModuleChain& m_chain;
    CPlanBlocks& m_planBlocks;
    CSharedSettingsBuffers& m_sharedSettings;
    const CResultReaders& m_readers;
    const std::unique_ptr<CIpcBuffer>& m_steered;
    std::string m_steeredName;
    // Ids of the active computations, rebuilt by every computation-block write.
    std::map<int, int> m_computationMap;
    // The object ids the position filter was started with.
    std::vector<int> m_filterObjectIds;
};
} // namespace Rux::Worker
