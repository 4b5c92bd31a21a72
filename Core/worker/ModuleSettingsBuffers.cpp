// The block layouts of the modules' settings buffers. The modules are other
// programs that find their settings by block number: the order, types, record
// sizes and counts below are their interface and never change by accident.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Rux::Worker
{
namespace
{
// Record sizes of the shared blocks.
constexpr uint32_t kSystemRecord = sizeof(sSysDef);      // 776
constexpr uint32_t kObjectRecord = sizeof(sObjDef);      // 384
constexpr uint32_t kNodeRecord = sizeof(sNodeDef);       // 128
constexpr uint32_t kObservationRecord = sizeof(sObsDef); // 240
constexpr uint32_t kEsDtmRecord = sizeof(sEsDtmDef);     // 768
constexpr uint32_t kGeodeticRecord = 3080;
constexpr uint32_t kAnchorRecord = sizeof(sAnchorDef); // 284
constexpr uint32_t kAnchorCount = 20;
constexpr uint32_t kSnippetRecord = 616;
constexpr uint32_t kSteeredRecord = sizeof(App::sSteeredLine); // 464
constexpr uint32_t kHeaderRecord138 = 100;
constexpr uint32_t kFixRecord = sizeof(sFixRecord); // 28
constexpr uint32_t kPathText = 260;
constexpr uint32_t kLongPathText = 261;
constexpr uint32_t kHeightRecord = sizeof(sHeightDef); // 16
// Records whose owners do not yet live in the document: appended at their
// size with zero content, so that every later block keeps its number.
constexpr uint32_t kDredgingSetupRecord = 4;
constexpr uint32_t kSoundingGridRecord = 32;
constexpr uint32_t kStorageRecord24 = 24;
constexpr uint32_t kStorageSetupRecord = 1024;
constexpr uint32_t kObsFilterRecord = sizeof(sObsFiltDef); // 72
constexpr uint32_t kFilterRecord = sizeof(sFiltDef);       // 264

static_assert(kSystemRecord == 776 && kObjectRecord == 384 && kNodeRecord == 128 && kObservationRecord == 240);
static_assert(kEsDtmRecord == 768 && kAnchorRecord == 284 && kSteeredRecord == 464 && kFixRecord == 28);
static_assert(kHeightRecord == 16 && kObsFilterRecord == 72 && kFilterRecord == 264);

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

template <class List> int AppendList(CSettingsWriter& w, uint32_t type, const List& list, uint32_t size)
{
    const std::vector<uint8_t> bytes = RecordsOf(list, size);
    return w.AppendRecords(type, size, bytes.data(), static_cast<uint32_t>(list.GetCount()));
}
} // namespace

int CWorker::AppendSystems(CSettingsWriter& w)
{
    return AppendList(w, 12, m_doc.m_systems, kSystemRecord);
}

int CWorker::AppendObjects(CSettingsWriter& w)
{
    return AppendList(w, 13, m_doc.m_objects, kObjectRecord);
}

int CWorker::AppendNodes(CSettingsWriter& w)
{
    return AppendList(w, 14, m_doc.m_nodes, kNodeRecord);
}

int CWorker::AppendObservations(CSettingsWriter& w, const CObsDefList& list)
{
    // The per-record mark byte is the document's own bookkeeping: modules get
    // it cleared.
    std::vector<uint8_t> bytes = RecordsOf(list, kObservationRecord);
    for (size_t i = 0; i < size_t(list.GetCount()); ++i)
        bytes[i * kObservationRecord + offsetof(sObsDef, mark)] = 0;
    return w.AppendRecords(15, kObservationRecord, bytes.data(), static_cast<uint32_t>(list.GetCount()));
}

int CWorker::AppendHeaderList(CSettingsWriter& w)
{
    // The block grows to what the header list needs.
    const int block = w.Append(85, 1, 1, 0);
    if (block != 0)
        m_doc.m_header.WriteToIpc(w.Buffer(), block);
    return block;
}

int CWorker::AppendEchosounders(CSettingsWriter& w, uint32_t type)
{
    return AppendList(w, type, m_doc.m_esDtm, kEsDtmRecord);
}

int CWorker::AppendZeroRecord(CSettingsWriter& w, uint32_t type, uint32_t size, uint32_t records)
{
    return w.Append(type, size, records, records);
}

int CWorker::AppendFixDefinition(CSettingsWriter& w)
{
    sFixRecord fix{};
    m_doc.m_session.FixDef.ToFixRecord(fix);
    return w.AppendRecord(31, &fix, sizeof fix);
}

int CWorker::AppendRunState(CSettingsWriter& w)
{
    const int32_t state[2] = {m_doc.m_playing ? 1 : 0, 0};
    return w.AppendRecord(96, state, sizeof state);
}

std::string CWorker::GetSoundingFileName(int index) const
{
    // Sounding grids come with the storage settings; until they are set up
    // no grid is enabled.
    (void)index;
    return std::string();
}

int CWorker::AppendSoundingNames(CSettingsWriter& w)
{
    const int block = w.Append(3, kLongPathText, 4, 4);
    for (int i = 0; i < 4; ++i)
        w.WriteText(block, i + 1, GetSoundingFileName(i));
    return block;
}

int CWorker::WriteModuleBufferNames(CSettingsWriter& w, bool includeRegistered)
{
    std::vector<std::string> names = {
        ModuleName(Slot(eModuleRole::Adjustment)),
        ModuleName(Slot(eModuleRole::PositionFilter)),
        ModuleName(Slot(eModuleRole::PositionSkewer)),
        SteeredBufferName(),
        ModuleName(Slot(eModuleRole::FixGenerator)),
        m_doc.m_multibeamVariant != 0
            ? ModuleName(Slot(m_doc.m_multibeamVariant == 1 ? eModuleRole::Multibeam : eModuleRole::MultibeamOld))
            : std::string("Invalid"),
        App::CControllerDoc::kHeightAidingResults,
    };
    if (includeRegistered)
        names.insert(names.end(), m_registeredNames.begin(), m_registeredNames.end());
    return w.AppendNames(names);
}

void CWorker::WritePreProcessorBlocks(CSettingsWriter& w)
{
    AppendRunState(w);                                    // 2
    AppendZeroRecord(w, 28, kGeodeticRecord);             // 3
    AppendObjects(w);                                     // 4
    AppendNodes(w);                                       // 5
    AppendSystems(w);                                     // 6
    AppendObservations(w, m_doc.m_observations);          // 7
    w.Append(4, kNameRecordSize, 1, 0);                   // 8
    AppendHeaderList(w);                                  // 9
    AppendZeroRecord(w, 80, kAnchorRecord, kAnchorCount); // 10
    w.Append(119, 1, 1, 0);                               // 11 anchor handling, serialised
    w.Append(121, 1, 1, 0);                               // 12 barge track, serialised
}

int CWorker::InitDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process, const std::string& name)
{
    if (!entry || !process)
        return 0;
    CSettingsLock lock(process->GetSettingsBuffer());
    if (!lock.Locked())
        return 0;
    CSettingsWriter w(*process->GetSettingsBuffer(), "CWorker::InitDriverSettingsBuffer");
    WriteDriverBlocks(w, *entry, name, name == App::CControllerDoc::kHeightAidingResults);
    return 1;
}

void CWorker::WriteDriverBlocks(CSettingsWriter& w, sDriverEntry& entry, const std::string& name, bool heightAiding)
{
    // 2: the first system; nothing in use for the height-aiding driver.
    sSysDef first{};
    if (!entry.systems.empty())
        first = entry.systems.front();
    const int b2 = w.Append(2, kSystemRecord, 1, heightAiding ? 0 : 1);
    if (!heightAiding)
        w.WriteRecord(b2, 1, &first, sizeof first);
    w.AppendNames({name}); // 3
    m_registeredNames.push_back(name);

    CObsDefList observations; // 4
    if (heightAiding)
    {
        for (const sSysDef* s : m_doc.m_systems)
            if (m_doc.CopySystemHeightAidingObservations(s->id, observations, name.c_str()))
                entry.systems.push_back(*s);
    }
    else
    {
        for (const sSysDef& s : entry.systems)
            m_doc.CopySystemObservations(s.id, observations, name.c_str());
    }
    AppendObservations(w, observations);
    AppendNodes(w);                           // 5
    w.Append(4, kNameRecordSize, 1, 0);       // 6
    w.Append(4, kNameRecordSize, 1, 0);       // 7
    w.Append(36, 4, 2, 0);                    // 8
    AppendZeroRecord(w, 28, kGeodeticRecord); // 9
    const void* h138 = m_doc.m_header.FindRecord(138, 1);
    const int b10 = w.Append(38, kHeaderRecord138, 1, h138 ? 1 : 0); // 10
    if (h138)
    {
        const sHdrEntry* e = m_doc.m_header.FindEntry(138, 1);
        w.WriteRecord(b10, 1, h138, std::min<size_t>(e->Size, kHeaderRecord138));
    }
    w.Append(4, kNameRecordSize, 1, 0);                          // 11
    w.AppendRecord(34, &m_doc.m_lineRecords[0], kSteeredRecord); // 12
    AppendObservations(w, m_doc.m_observations);                 // 13
    for (int i = 0; i < 4; ++i)
        w.Append(4, kNameRecordSize, 1, 0); // 14 to 17
    const int32_t navigationValue = -1;
    w.AppendValue(36, navigationValue);                   // 18
    AppendSystems(w);                                     // 19
    AppendObjects(w);                                     // 20
    w.Append(4, kNameRecordSize, 1, 0);                   // 21
    AppendZeroRecord(w, 80, kAnchorRecord, kAnchorCount); // 22
    AppendHeaderList(w);                                  // 23
    w.Append(3, kPathText, 1, 0);                         // 24
    AppendEchosounders(w, 88);                            // 25
    AppendZeroRecord(w, 90, kSnippetRecord);              // 26
    AppendZeroRecord(w, 92, kDredgingSetupRecord);        // 27
    w.AppendText(3, m_doc.GetStoragePath(), kPathText);   // 28
    w.Append(4, kNameRecordSize, 1, 0);                   // 29
    w.Append(97, entry.deviceControl ? 8192 : 56, 1, 0);  // 30
    w.Append(3, kPathText, 1, 0);                         // 31
    AppendFixDefinition(w);                               // 32
    w.Append(120, 1, 1, 0);                               // 33
    w.Append(128, 1, 1, 0);                               // 34
}

int CWorker::UpdateDriverSettingsBuffer(sDriverEntry* entry, CChildProcess* process)
{
    const bool heightAiding = process && process == Slot(eModuleRole::HeightAidingDriver);
    if (!entry || !process || (!heightAiding && entry->systems.empty()))
        return 0;
    CSettingsLock lock(process->GetSettingsBuffer());
    if (!lock.Locked())
        return 0;
    CSettingsWriter w(*process->GetSettingsBuffer(), "CWorker::UpdateDriverSettingsBuffer");
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    const std::string prefix = process->GetPrefix().GetString();
    if (m_doc.GetRunMode() == App::RunModeOnline && !heightAiding && w.GetBlockCount() >= 4)
    {
        CObsDefList observations;
        for (const sSysDef& s : entry->systems)
            m_doc.CopySystemObservations(s.id, observations, prefix.c_str());
        if (uint32_t(observations.GetCount()) == shared.GetCapacity(3))
            observations.WriteToIpc(w.Buffer(), 4);
    }
    auto writeName = [&](int block, CChildProcess* module) {
        const std::string n = ModuleName(module);
        if (!n.empty() && w.WriteName(block, 1, n))
            w.SetCount(block, 1);
    };
    writeName(6, Slot(eModuleRole::PositionFilter));
    if (w.WriteName(21, 1, "BS_Results"))
        w.SetCount(21, 1);
    writeName(7, Slot(eModuleRole::Adjustment));
    if (w.WriteRecord(12, 1, &m_doc.m_lineRecords[0], kSteeredRecord))
        w.SetCount(12, 1);
    if (m_doc.m_objects.GetCount() <= int(w.GetBlockCount() >= 20 ? shared.GetCapacity(19) : 0))
        m_doc.m_objects.WriteToIpc(w.Buffer(), 20);
    if (m_doc.m_observations.GetCount() <= int(w.GetBlockCount() >= 13 ? shared.GetCapacity(12) : 0))
        m_doc.m_observations.WriteToIpc(w.Buffer(), 13);
    writeName(11, Slot(eModuleRole::FixGenerator));
    if (m_steered && w.WriteName(14, 1, SteeredBufferName()))
        w.SetCount(14, 1);
    writeName(15, Slot(eModuleRole::PositionSkewer));
    writeName(16, Slot(eModuleRole::Heartbeat));
    writeName(17, Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld));
    if (w.WriteText(24, 1, GetSoundingFileName(0)))
        w.SetCount(24, 1);
    if (w.WriteText(28, 1, m_doc.GetStoragePath()))
        w.SetCount(28, 1);
    if (w.WriteName(29, 1, App::CControllerDoc::kHeightAidingResults))
        w.SetCount(29, 1);
    const bool dtm = (Slot(eModuleRole::Multibeam) || Slot(eModuleRole::MultibeamOld)) && m_doc.m_dtmStorageType;
    if (w.WriteText(31, 1, dtm ? m_doc.GetDtmPath() : std::string()))
        w.SetCount(31, 1);
    sFixRecord fix{};
    m_doc.m_session.FixDef.ToFixRecord(fix);
    if (w.WriteRecord(32, 1, &fix, sizeof fix))
        w.SetCount(32, 1);
    // The header sub-lists and computations follow the fixed blocks.
    if (w.GetBlockCount() >= 34)
    {
        RemoveTail(w, 35);
        WriteHeaderSubListBlocks(w);
        WriteComputationBlocks(w, 37);
    }
    return 1;
}

void CWorker::WriteDbInBlocks(CSettingsWriter& w, const std::string& prefix)
{
    w.AppendText(3, m_doc.GetDatabasePath(), kLongPathText); // 2
    w.AppendNames({prefix});                                 // 3
    m_registeredNames.push_back(prefix);
    AppendObservations(w, m_doc.m_observations); // 4
    AppendNodes(w);                              // 5
    AppendZeroRecord(w, 28, kGeodeticRecord);    // 6
    w.Append(36, 4, 100, 0);                     // 7
}

void CWorker::WriteDbOutBlocks(CSettingsWriter& w)
{
    w.AppendText(3, m_doc.GetDatabasePath(), kLongPathText);                 // 2
    w.AppendText(3, m_doc.GetStoragePath(), kLongPathText);                  // 3
    AppendZeroRecord(w, 117, kStorageRecord24);                              // 4
    AppendZeroRecord(w, 108, kStorageSetupRecord);                           // 5
    AppendObservations(w, m_doc.m_observations);                             // 6
    AppendNodes(w);                                                          // 7
    w.Append(4, kNameRecordSize, uint32_t(m_registeredNames.size()) + 3, 0); // 8
    w.AppendRecord(34, &m_doc.m_lineRecords[0], kSteeredRecord);             // 9
    AppendZeroRecord(w, 62, 4);                                              // 10
    const int32_t waterColumn = 0;
    w.AppendValue(66, waterColumn); // 11
    AppendFixDefinition(w);         // 12
}

void CWorker::WriteResultOutBlocks(CSettingsWriter& w)
{
    WriteModuleBufferNames(w, false);                                                            // 2
    AppendNodes(w);                                                                              // 3
    AppendObservations(w, m_doc.m_observations);                                                 // 4
    AppendObjects(w);                                                                            // 5
    AppendSystems(w);                                                                            // 6
    AppendHeaderList(w);                                                                         // 7
    w.AppendText(3, m_doc.GetStoragePath(), kLongPathText);                                      // 8
    AppendZeroRecord(w, 92, kDredgingSetupRecord);                                               // 9
    AppendZeroRecord(w, 28, kGeodeticRecord);                                                    // 10
    AppendEchosounders(w, 88);                                                                   // 11
    AppendZeroRecord(w, 90, kSnippetRecord);                                                     // 12
    AppendZeroRecord(w, 63, kSoundingGridRecord);                                                // 13
    w.AppendText(3, m_doc.m_dtmStorageType ? m_doc.GetDtmPath() : std::string(), kLongPathText); // 14
    AppendSoundingNames(w);                                                                      // 15
    AppendZeroRecord(w, 117, kStorageRecord24);                                                  // 16
    w.AppendRecord(34, &m_doc.m_lineRecords[0], kSteeredRecord);                                 // 17
}

void CWorker::WriteAdjustmentBlocks(CSettingsWriter& w)
{
    w.AppendNames(m_registeredNames, uint32_t(m_registeredNames.size()) + 1); // 2
    AppendNodes(w);                                                           // 3
    AppendObservations(w, m_doc.m_observations);                              // 4
    AppendSystems(w);                                                         // 5
    AppendZeroRecord(w, 28, kGeodeticRecord);                                 // 6
    AppendHeaderList(w);                                                      // 7
    w.Append(52, kObsFilterRecord, 1, 0);                                     // 8
    AppendObjects(w);                                                         // 9
}

void CWorker::WritePositionFilterBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::Adjustment)), ModuleName(Slot(eModuleRole::FixGenerator)),
                   App::CControllerDoc::kHeightAidingResults});            // 2
    AppendHeaderList(w);                                                   // 3
    AppendSystems(w);                                                      // 4
    AppendObjects(w);                                                      // 5
    AppendNodes(w);                                                        // 6
    AppendObservations(w, m_doc.m_observations);                           // 7
    AppendZeroRecord(w, 28, kGeodeticRecord);                              // 8
    w.Append(36, 4, uint32_t(std::max(m_doc.m_objects.GetCount(), 1)), 0); // 9
    // A Kalman-filter reset names objects of these.
    m_filterObjectIds.clear();
    for (const sObjDef* o : m_doc.m_objects)
        m_filterObjectIds.push_back(o->id);
    w.Append(52, kFilterRecord, 1, 0); // 10
}

void CWorker::WriteSkewerBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::PositionFilter)), ModuleName(Slot(eModuleRole::FixGenerator))}); // 2
    AppendHeaderList(w);                                                                                         // 3
    AppendZeroRecord(w, 28, kGeodeticRecord);                                                                    // 4
    w.AppendValue(29, m_doc.m_nodes.GetCount());                                                                 // 5
    w.AppendValue(30, m_doc.GetActiveComputationCount());                                                        // 6
}

void CWorker::WriteFixGeneratorBlocks(CSettingsWriter& w)
{
    w.AppendNames({SteeredBufferName()}, 2); // 2
    AppendFixDefinition(w);                  // 3
    AppendZeroRecord(w, 61, 20);             // 4
}

void CWorker::WriteMultibeamBlocks(CSettingsWriter& w)
{
    w.AppendNames({ModuleName(Slot(eModuleRole::PositionFilter)), ModuleName(Slot(eModuleRole::FixGenerator)),
                   App::CControllerDoc::kHeightAidingResults});                                  // 2
    AppendHeaderList(w);                                                                         // 3
    AppendObservations(w, m_doc.m_observations);                                                 // 4
    AppendNodes(w);                                                                              // 5
    AppendSystems(w);                                                                            // 6
    AppendEchosounders(w, 88);                                                                   // 7
    AppendZeroRecord(w, 90, kSnippetRecord);                                                     // 8
    AppendObjects(w);                                                                            // 9
    AppendZeroRecord(w, 63, kSoundingGridRecord);                                                // 10
    w.AppendText(3, m_doc.m_dtmStorageType ? m_doc.GetDtmPath() : std::string(), kLongPathText); // 11
    w.AppendText(3, GetSoundingFileName(0), kLongPathText);                                      // 12
    AppendZeroRecord(w, 117, kStorageRecord24);                                                  // 13
    w.AppendRecord(34, &m_doc.m_lineRecords[0], kSteeredRecord);                                 // 14
    AppendZeroRecord(w, 28, kGeodeticRecord);                                                    // 15
    w.AppendText(3, m_doc.GetStoragePath(), kLongPathText);                                      // 16
    w.Append(76, kHeightRecord, 1, 0);                                                           // 17
    AppendZeroRecord(w, 92, kDredgingSetupRecord);                                               // 18
    w.Append(101, 1048, 1, 0);                                                                   // 19
    w.Append(109, 1, 1, 0);                                                                      // 20
}

void CWorker::WritePostProcessorBlocks(CSettingsWriter& w)
{
    WriteModuleBufferNames(w, true);             // 2
    AppendHeaderList(w);                         // 3
    AppendObservations(w, m_doc.m_observations); // 4
    w.Append(3, kPathText, 1, 0);                // 5
}

CObsDefList CWorker::ToolObservations(const sCalEntry& tool) const
{
    CObsDefList list;
    m_doc.CopySystemObservations(tool.systemId, list, nullptr);
    return list;
}

void CWorker::WriteDisplayTypeBlocks(CSettingsWriter& w, bool proxy, const sCalEntry* tool)
{
    WriteModuleBufferNames(w, true); // 2
    AppendHeaderList(w);             // 3
    AppendSystems(w);                // 4
    AppendObjects(w);                // 5
    AppendNodes(w);                  // 6
    if (tool && tool->systemId != 0) // 7
        AppendObservations(w, ToolObservations(*tool));
    else
        AppendObservations(w, m_doc.m_observations);
    w.AppendText(3, m_doc.GetDatabasePath(), kPathText); // 8
    w.AppendText(3, std::string(), kPathText);           // 9
    w.AppendText(3, std::string(), kPathText);           // 10
    if (proxy)
        w.AppendText(3, std::string(), kPathText); // 11
    else
        AppendSoundingNames(w);
    AppendZeroRecord(w, 28, kGeodeticRecord);             // 12
    AppendZeroRecord(w, 80, kAnchorRecord, kAnchorCount); // 13
    AppendFixDefinition(w);                               // 14
    AppendEchosounders(w, tool ? 30 : 88);                // 15
    AppendZeroRecord(w, 90, kSnippetRecord);              // 16
    AppendZeroRecord(w, 92, kDredgingSetupRecord);        // 17
    AppendRunState(w);                                    // 18
}
} // namespace Rux::Worker
