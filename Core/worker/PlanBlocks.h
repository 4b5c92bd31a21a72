#pragma once
// The settings blocks made from the run plan alone: the survey's lists
// (systems, objects, nodes, observations, the header list, echosounders), the
// fix definition, the run state, the sounding files and grid record, and the
// lists that travel in blocks of their own (observation filters, heights, anchors,
// snippet settings, the closure, the dredging setup, the XTF storage setup).
// The senders lay them into the modules' buffers in each module's order; the
// record layouts are the protocol's (libraries/ipc/ModuleProtocol.h).
#include "Core/worker/WorkerContext.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ipc/ModuleProtocol.h"

#include <array>
#include <cstdint>
#include <string>

namespace Rux::Worker
{
class CSettingsWriter;

class CPlanBlocks
{
public:
    explicit CPlanBlocks(IWorkerContext& context) : m_context(context) {}
    CPlanBlocks(const CPlanBlocks&) = delete;
    CPlanBlocks& operator=(const CPlanBlocks&) = delete;

    // Common list blocks; each returns the number of the block it appended.
    int AppendSystems(CSettingsWriter& w);
    int AppendObjects(CSettingsWriter& w);
    int AppendNodes(CSettingsWriter& w);
    int AppendObservations(CSettingsWriter& w, const CObsDefList& list);
    int AppendHeaderList(CSettingsWriter& w);
    int AppendEchosounders(CSettingsWriter& w, uint32_t type);
    static int AppendZeroRecord(CSettingsWriter& w, uint32_t type, uint32_t size, uint32_t records = 1);
    int AppendFixDefinition(CSettingsWriter& w);
    int AppendRunState(CSettingsWriter& w);
    int AppendSoundingNames(CSettingsWriter& w);
    std::string GetSoundingFileName(int index);
    // The sounding-grid storage record of the run plan, and its block.
    std::array<uint8_t, Protocol::kSoundingGridRecordSize> SoundingGridRecord();
    int AppendSoundingGridRecord(CSettingsWriter& w);
    // The document's lists that travel in blocks of their own: appended with
    // room for the list (the anchor block always for 20), rewritten in place
    // by the senders as far as the block holds them.
    int AppendObservationFilters(CSettingsWriter& w);
    int AppendHeights(CSettingsWriter& w);
    int AppendAnchors(CSettingsWriter& w);
    int AppendSnippets(CSettingsWriter& w);
    int AppendClosure(CSettingsWriter& w);
    int AppendDredgingSetup(CSettingsWriter& w);
    void WriteObservationFilters(CSettingsWriter& w, int block);
    void WriteHeights(CSettingsWriter& w, int block);
    void WriteAnchors(CSettingsWriter& w, int block);
    void WriteSnippets(CSettingsWriter& w, int block);
    void WriteClosure(CSettingsWriter& w, int block);
    // The dredging setup record, rewritten whenever a module's settings are:
    // the session setup changes it without a request of its own.
    void WriteDredgingSetup(CSettingsWriter& w, int block);
    // The document's XTF storage setup, serialised into the storage-setup
    // block of the raw-database output module (grown when it needs more).
    bool WriteXtfSetup(CSettingsWriter& w, int block);

private:
    const sRunPlan& Plan() { return m_context.Plan(); }
    std::array<uint8_t, Protocol::kDredgingSetupRecordSize> DredgingSetupRecord();

    IWorkerContext& m_context;
};
} // namespace Rux::Worker
