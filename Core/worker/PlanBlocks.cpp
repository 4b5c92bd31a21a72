// The settings blocks made from the run plan alone (see PlanBlocks.h). The
// modules find them by block number: the types, record sizes and counts are
// their interface and never change by accident.
#include "Core/worker/PlanBlocks.h"

#include "Core/worker/ArchiveBlocks.h"
#include "Core/worker/SettingsWriter.h"

#include "libraries/core/QLog.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/ObjectRecords.h"
#include "libraries/marine/DredgingSetup.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// The database's records are the protocol's.
static_assert(sizeof(sSysDef) == kSystemRecordSize && sizeof(sObjDef) == kObjectRecordSize);
// Records are copied below as raw bytes with the protocol's sizes. If a structure and its constant
// drifted apart, the copy would cut records or read past them, so the build stops instead.
static_assert(sizeof(sNodeDef) == kNodeRecordSize && sizeof(sObsDef) == kObservationRecordSize);
static_assert(sizeof(sEsDtmDef) == kEchosounderRecordSize && sizeof(sAnchorDef) == kAnchorRecordSize);
static_assert(sizeof(App::sSteeredLine) == kSteeredLineRecordSize && sizeof(sFixRecord) == kFixRecordSize);
static_assert(sizeof(sHeightDef) == kHeightRecordSize && sizeof(sObsFiltDef) == kObsFilterRecordSize);
static_assert(sizeof(sFiltDef) == kFilterRecordSize);
static_assert(sizeof(sSnippetRecord) == kSnippetRecordSize);
static_assert(sizeof(sClosureSettings) == sizeof(sClosureSummary));
// The id offsets are checked separately, because a field could move inside a structure without
// changing its size.
static_assert(offsetof(sObjDef, id) == kObjectIdOffset && offsetof(sNodeDef, id) == kNodeIdOffset);
static_assert(offsetof(sAdjustDef, id) == kComputationIdOffset);

// Lays the list's records end to end: 3 records of 100 bytes give 300 bytes. Exactly size bytes
// are read from each element, so size must not exceed the element's real size. An empty list gives
// an empty vector.
template <class List> std::vector<uint8_t> RecordsOf(const List& list, size_t size)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size * size_t(list.GetCount()));
    for (const auto* r : list)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(r);
        bytes.insert(bytes.end(), b, b + size);
    }
    return bytes;
}

// The record count passed on is the list's current length, so the block is made for the list as it
// is now.
template <class List> int AppendList(CSettingsWriter& w, uint32_t type, const List& list, uint32_t size)
{
    const std::vector<uint8_t> bytes = RecordsOf(list, size);
    return w.AppendRecords(type, size, bytes.data(), static_cast<uint32_t>(list.GetCount()));
}

// Does for the anchor list what RecordsOf does for the others, reaching the records by index.
std::vector<uint8_t> AnchorRecords(const CAnchorDefList& anchors)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < anchors.GetCount(); ++i)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(anchors.GetAt(i));
        bytes.insert(bytes.end(), b, b + kAnchorRecordSize);
    }
    return bytes;
}

// Rewrites a list block in place: as many records as it holds, that many in
// use. A list that grew beyond the block since it was laid out is cut and
// logged; the module keeps finding every later block at its number.
void WriteRecordsInPlace(CSettingsWriter& w, int block, const std::vector<uint8_t>& bytes, uint32_t recordSize,
                         const char* what)
{
    // Block numbers start at 1, so the 0 of an append that failed is turned away here together
    // with numbers beyond the last block.
    if (block < 1 || block > w.GetBlockCount())
        return;
    const uint32_t capacity = w.Buffer().GetBuffer().GetCapacity(Index(block));
    // With records for 7 and a capacity of 5, count is 7 and n is 5: records 1 to 5 are written,
    // "5 of 7" is logged and the count becomes 5.
    const uint32_t count = uint32_t(bytes.size() / recordSize);
    const uint32_t n = std::min(count, capacity);
    uint32_t written = 0;
    // Stops at the first write that fails, so the records written are always an unbroken run from
    // the first.
    while (written < n &&
           w.WriteRecord(block, int(written) + 1, bytes.data() + size_t(written) * recordSize, recordSize))
        ++written;
    // Comparing with count rather than n reports both a list that was cut and a write that failed.
    if (written < count)
        QLog::Log(QLog::Warning, "CWorker: %u of %u %s fit block %d", written, count, what, block);
    // Set last, and also when nothing was written: an empty list brings the count to 0, so old
    // records are no longer in use.
    w.SetCount(block, written);
}
} // namespace

int CPlanBlocks::AppendObservationFilters(CSettingsWriter& w)
{
    return AppendList(w, kTypeFilters, Plan().observationFilters, kObsFilterRecordSize);
}

void CPlanBlocks::WriteObservationFilters(CSettingsWriter& w, int block)
{
    WriteRecordsInPlace(w, block, RecordsOf(Plan().observationFilters, kObsFilterRecordSize), kObsFilterRecordSize,
                        "observation filters");
}

int CPlanBlocks::AppendHeights(CSettingsWriter& w)
{
    return AppendList(w, kTypeHeights, Plan().heights, kHeightRecordSize);
}

void CPlanBlocks::WriteHeights(CSettingsWriter& w, int block)
{
    WriteRecordsInPlace(w, block, RecordsOf(Plan().heights, kHeightRecordSize), kHeightRecordSize,
                        "height definitions");
}

int CPlanBlocks::AppendAnchors(CSettingsWriter& w)
{
    // The capacity is a fixed number of anchors rather than the current list's length, so the list
    // can grow up to it without a new layout. WriteAnchors then fills the block just as a later
    // update does.
    const int block = w.Append(kTypeAnchors, kAnchorRecordSize, kAnchorRecordCount, 0);
    WriteAnchors(w, block);
    return block;
}

void CPlanBlocks::WriteAnchors(CSettingsWriter& w, int block)
{
    const CAnchorDefList& anchors = Plan().anchors;
    if (block < 1 || block > w.GetBlockCount())
        return;
    // A list that fits, including one exactly as long as the capacity, writes itself. A longer one
    // goes through the raw copy, which cuts it and logs the loss.
    if (uint32_t(anchors.GetCount()) <= w.Buffer().GetBuffer().GetCapacity(Index(block)))
        anchors.WriteToIpc(w.Buffer(), block);
    else
        WriteRecordsInPlace(w, block, AnchorRecords(anchors), kAnchorRecordSize, "anchor definitions");
}

int CPlanBlocks::AppendSnippets(CSettingsWriter& w)
{
    const std::vector<uint8_t> bytes = Plan().snippetRecords;
    // The plan holds the snippets already flattened to bytes, with their count beside them. The
    // two must agree, as this call trusts snippetCount while WriteSnippets works the number out
    // from the byte length.
    return w.AppendRecords(kTypeSnippets, kSnippetRecordSize, bytes.data(), uint32_t(Plan().snippetCount));
}

void CPlanBlocks::WriteSnippets(CSettingsWriter& w, int block)
{
    WriteRecordsInPlace(w, block, Plan().snippetRecords, kSnippetRecordSize, "snippet settings");
}

int CPlanBlocks::AppendClosure(CSettingsWriter& w)
{
    sClosureSettings closure{};
    closure = Plan().closure;
    return w.AppendRecord(kTypeClosure, &closure, sizeof closure);
}

void CPlanBlocks::WriteClosure(CSettingsWriter& w, int block)
{
    sClosureSettings closure{};
    closure = Plan().closure;
    // The count is raised only after a successful write, so a failed one leaves the block's old
    // count.
    if (w.WriteRecord(block, kFirstRecord, &closure, sizeof closure))
        w.SetCount(block, 1);
}

std::array<uint8_t, kDredgingSetupRecordSize> CPlanBlocks::DredgingSetupRecord()
{
    // The document's setup; a plan without one sends a default setup.
    std::array<uint8_t, kDredgingSetupRecordSize> record = Plan().dredgingSetup;
    // Four leading zero bytes stand for "no setup". A record starting 0, 0, 0, 0 is replaced by
    // the default, while one starting 1, 0, 0, 0 is kept. Both the append and the rewrite use
    // this, so they send the same record.
    if (record[0] == 0 && record[1] == 0 && record[2] == 0 && record[3] == 0)
        Rux::Dredging::CDredgingSetup().GetRecord(record.data());
    return record;
}

int CPlanBlocks::AppendDredgingSetup(CSettingsWriter& w)
{
    const std::array<uint8_t, kDredgingSetupRecordSize> record = DredgingSetupRecord();
    return w.AppendRecord(kTypeDredgingSetup, record.data(), kDredgingSetupRecordSize);
}

void CPlanBlocks::WriteDredgingSetup(CSettingsWriter& w, int block)
{
    const std::array<uint8_t, kDredgingSetupRecordSize> record = DredgingSetupRecord();
    if (w.WriteRecord(block, kFirstRecord, record.data(), kDredgingSetupRecordSize))
        w.SetCount(block, 1);
}

int CPlanBlocks::AppendSystems(CSettingsWriter& w)
{
    return AppendList(w, kTypeSystems, Plan().systems, kSystemRecordSize);
}

int CPlanBlocks::AppendObjects(CSettingsWriter& w)
{
    return AppendList(w, kTypeObjects, Plan().objects, kObjectRecordSize);
}

int CPlanBlocks::AppendNodes(CSettingsWriter& w)
{
    return AppendList(w, kTypeNodes, Plan().nodes, kNodeRecordSize);
}

int CPlanBlocks::AppendObservations(CSettingsWriter& w, const CObsDefList& list)
{
    // The per-record mark byte is the document's own bookkeeping: modules get
    // it cleared.
    std::vector<uint8_t> bytes = RecordsOf(list, kObservationRecordSize);
    // Clears the byte in the copy only, so the marks in the list passed in survive. For the third
    // record, i is 2 and the byte lies at two record sizes plus the field's offset.
    for (size_t i = 0; i < size_t(list.GetCount()); ++i)
        bytes[i * kObservationRecordSize + offsetof(sObsDef, mark)] = 0;
    return w.AppendRecords(kTypeObservations, kObservationRecordSize, bytes.data(),
                           static_cast<uint32_t>(list.GetCount()));
}

int CPlanBlocks::AppendHeaderList(CSettingsWriter& w)
{
    // The block grows to what the header list needs.
    const int block = w.Append(kTypeHeaderList, kSlotSize, 1, 0);
    // An append that failed gives 0, which is returned to the caller without a write being tried.
    if (block != 0)
        WriteCopyToIpc(Plan().header, w.Buffer(), block);
    return block;
}

int CPlanBlocks::AppendEchosounders(CSettingsWriter& w, uint32_t type)
{
    return AppendList(w, type, Plan().echosounders, kEchosounderRecordSize);
}

// The number of records serves as both capacity and count, so unlike a reserved block this one is
// in use from the start.
int CPlanBlocks::AppendZeroRecord(CSettingsWriter& w, uint32_t type, uint32_t size, uint32_t records)
{
    return w.Append(type, size, records, records);
}

// Copies the serialised setup over the block's start. It returns false for a missing block, for an
// empty setup, which leaves the block as it is, and when the block can't grow.
bool CPlanBlocks::WriteXtfSetup(CSettingsWriter& w, int block)
{
    if (block < 1)
        return false;
    const std::vector<uint8_t>& bytes = Plan().xtfSetup;
    if (bytes.empty())
        return false;
    // The module reads the archive from the block's start; a shorter setup
    // than the last one must not leave the old one's tail behind it.
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    // Growing comes before the data address is asked for, since the block has to be large enough
    // for the copy and its data may move when it grows.
    if (!w.GrowTo(block, uint32_t(bytes.size())))
        return false;
    std::memset(shared.GetBlockData(index), 0, shared.GetBlockSize(index));
    std::memcpy(shared.GetBlockData(index), bytes.data(), bytes.size());
    return w.SetCount(block, 1);
}

int CPlanBlocks::AppendFixDefinition(CSettingsWriter& w)
{
    sFixRecord fix{};
    fix = Plan().fix;
    return w.AppendRecord(kTypeFixDefinition, &fix, sizeof fix);
}

// The run state comes from the context at the time of the call, so the block is a snapshot that
// does not follow later changes.
int CPlanBlocks::AppendRunState(CSettingsWriter& w)
{
    const sRunStateRecord state = m_context.RunStateRecord();
    return w.AppendRecord(kTypeRunState, &state, sizeof state);
}

std::string CPlanBlocks::GetSoundingFileName(int index)
{
    const auto& files = Plan().soundingFiles;
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // With two files, indexes 0 and 1 give names, while 2 or -1 gives an empty string.
    return index >= 0 && size_t(index) < files.size() ? files[size_t(index)] : std::string();
}

int CPlanBlocks::AppendSoundingGridRecord(CSettingsWriter& w)
{
    // The array is a temporary that lives until the end of the full expression, so its pointer is
    // valid only during this call.
    return w.AppendRecord(kTypeSoundingGrid, SoundingGridRecord().data(), kSoundingGridRecordSize);
}

std::array<uint8_t, kSoundingGridRecordSize> CPlanBlocks::SoundingGridRecord()
{
    const sRunPlan& plan = Plan();
    sSoundingGridStorageRecord grid;
    grid.mainFormat = plan.soundingGridOption;
    grid.dtmType = plan.soundingDtmType;
    grid.sensitivityCorridor = plan.soundingCorridor;
    // The length is that of the record's own array, so the plan's soundingGridKinds must hold at
    // least that many bytes.
    std::memcpy(grid.gridFormats, plan.soundingGridKinds.data(), sizeof grid.gridFormats);
    // The output starts zeroed, so bytes beyond the grid structure go out as 0. The structure must
    // not be larger than the record.
    std::array<uint8_t, kSoundingGridRecordSize> record{};
    std::memcpy(record.data(), &grid, sizeof grid);
    return record;
}

int CPlanBlocks::AppendSoundingNames(CSettingsWriter& w)
{
    // All records are in use from the start, and a file the plan lacks is sent as an empty text.
    // Records count from 1 and files from 0, so file 0 goes to record 1.
    const int block = w.Append(kTypeText, kLongPathTextSize, kSoundingFileCount, kSoundingFileCount);
    for (int i = 0; i < int(kSoundingFileCount); ++i)
        w.WriteText(block, i + 1, GetSoundingFileName(i));
    return block;
}

} // namespace Rux::Worker
