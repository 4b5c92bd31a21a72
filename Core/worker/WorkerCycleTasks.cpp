// The work of every pass of the worker's loop besides its state machine:
// display-manager upkeep, supervision of the started processes, hot keys and
// remote commands, device notices, the redundancy switch, and the readers of
// the module results the user interface shows. Each reader is cheap when
// nothing is new and limits itself to a rate of its own, which bounds the
// traffic on the document mutex.
#include "Core/worker/Worker.h"
#include "Core/worker/CycleReads.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/marine/AnchorResults.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Rux::Worker
{
namespace
{
constexpr double kWingLineInterval = 2.5;
constexpr double kResultInterval = 1.0;
constexpr uint32_t kHeightAidingBlockType = 95;

// A reader whose last read lies at least `interval` seconds back (or never was).
bool IsDue(const CRUXTime& last, const CRUXTime& now, double interval)
{
    return !last.IsValid() || now - last >= interval;
}

std::string CycleTimeText(const CRUXTime& t)
{
    if (!t.IsValid())
        return "00:00:00";
    const SYSTEMTIME s = CRUXTimeToSystemTime(t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", int(s.wHour), int(s.wMinute), int(s.wSecond),
                  int(s.wMilliseconds));
    return text;
}
} // namespace

void CWorker::HandleCycleTasks()
{
    const CRUXTime now = GetCurrentUtcTime();
    DMUpdate();
    SuperviseCalibrationTools();
    SuperviseUtilities();
    RefreshDisplayProcesses();
    SuperviseEssentialProcesses();
    HandleGlobalKeys();
    HandleRemoteCommands();
    if (m_doc.GetRunMode() == App::RunModeOnline)
        HandleDeviceControl(now);
    HandleRedundancy();
    HandleObsReaderWingLines(now);
    HandleAnchorAndCatenaryResults(now);
    HandleHeightAidingResults(now);
}

void CWorker::HandleRedundancy()
{
    static const char* const kFunction = "CWorker::HandleRedundancy";
    const bool before = m_redundancy;
    if (m_redundancyReader.GetObservationId() == 0)
    {
        m_redundancy = true;
    }
    else if (m_redundancyReader.Read())
    {
        if (!LockDocument(kFunction, __LINE__, true))
            return;
        App::sRedundancyState state = m_doc.WorkerResults().redundancy;
        m_redundancy = RedundancyFromRecord(m_redundancyReader.m_latest, state);
        m_doc.SetRedundancy(state);
        UnlockDocument(kFunction, __LINE__, true);
    }
    if (m_redundancy != before)
        SendDrvIOSettings();
}

void CWorker::HandleObsReaderWingLines(const CRUXTime& now)
{
    static const char* const kFunction = "CWorker::HandleObsReaderWingLines";
    if (!(m_doc.Session().OptionFlags & CSession::OptionObservationOffset))
        return;
    if (!IsDue(m_lastWingLineRead, now, kWingLineInterval))
        return;
    m_lastWingLineRead = now;
    if (!LockDocument(kFunction, __LINE__, true))
        return;
    bool changed = false;
    for (int i = 0; i < 10; ++i)
    {
        CSession::sAddMainLine line = m_doc.Session().GetAdditionalMainLine(i);
        QObsReader* reader = m_wingLineReaders[size_t(i)].get();
        // A line is followed when it is enabled (has a line record) and names
        // an observation.
        if (line.Record == 0 || line.OffsetSource <= 0 || !reader || !reader->Read())
            continue;
        if (reader->GetObservationId() != line.OffsetSource)
            break;
        sNavBufEntry record{};
        reader->m_latest.CopyAs(&record, int(sizeof record));
        if (std::fabs(record.value - double(line.Offset)) >= 1.0)
        {
            line.Offset = float(record.value);
            m_doc.SetAdditionalMainLine(i, line);
            changed = true;
        }
    }
    if (changed)
        m_doc.UpdateCurrentRouteInfo();
    UnlockDocument(kFunction, __LINE__, true);
    if (changed)
        PostMessageToFrame(NotifyWingLines, 0);
}

void CWorker::HandleAnchorAndCatenaryResults(const CRUXTime& now)
{
    static const char* const kFunction = "CWorker::HandleAnchorAndCatenaryResults";
    if (m_doc.GetRunMode() != App::RunModeOnline || !IsDue(m_lastAnchorRead, now, kResultInterval))
        return;
    m_lastAnchorRead = now;
    if (!m_anchorResults || m_anchorResults->GetState() != CIpcObjectBuffer::OpenForReading)
    {
        if (!m_anchorResults)
            m_anchorResults = std::make_unique<CAnchorResultBuffer>();
        m_anchorResults->OpenReader();
        if (LockDocument(kFunction, __LINE__, true))
        {
            m_doc.AddAnchorHandlingText("[I] " + CycleTimeText(now) +
                                        " : Initializing anchor and catenary calculator reader");
            UnlockDocument(kFunction, __LINE__, true);
        }
        return;
    }
    Anchor::AnchorHandlingResults results;
    bool changed = false;
    if (!m_anchorResults->Read(results, &changed) || !changed)
        return;
    if (!LockDocument(kFunction, __LINE__, true))
        return;
    m_doc.SetAnchorResults(results);
    for (const Anchor::AnchorResult& anchor : results.anchors)
    {
        const Anchor::CatenaryCalculatorStatus& status = anchor.first_catenary.status;
        if (status.code == 0)
            continue;
        const sAnchorDef* def = m_doc.AnchorDefinitions().FindById(anchor.anchor_id);
        std::string name = def ? std::string(def->name, strnlen(def->name, sizeof def->name)) : std::string();
        char text[512];
        std::snprintf(text, sizeof text, "[E] %s : [ID%d] [%s] - Code %d: %s", CycleTimeText(results.time).c_str(),
                      int(anchor.anchor_id), name.c_str(), int(status.code), status.message.c_str());
        m_doc.AddAnchorHandlingText(text);
    }
    UnlockDocument(kFunction, __LINE__, true);
    PostMessageToFrame(NotifyAnchorResults, 0);
}

void CWorker::HandleHeightAidingResults(const CRUXTime& now)
{
    static const char* const kFunction = "CWorker::HandleHeightAidingResults";
    if (!m_doc.WorkerResults().heightAidingOption || !IsDue(m_lastHeightAidingRead, now, kResultInterval))
        return;
    m_lastHeightAidingRead = now;
    if (!m_heightAidingResults)
        m_heightAidingResults = std::make_unique<CIpcBuffer>(CString(App::kHeightAidingResults), 0);
    const sObjDef* object = Plan().objects.FindObjectOfNode(m_doc.SteeredNode(), &Plan().nodes);
    if (!object || !m_heightAidingResults->IsAvailable() || !m_heightAidingResults->Lock())
        return;
    bool found = false;
    int32_t status = 0;
    Rux::MultiIPCBuffer& b = m_heightAidingResults->GetBuffer();
    for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
    {
        if (b.GetBlockType(i) != kHeightAidingBlockType || b.GetRecordSize(i) != sizeof(Results::sHeightAidingResult))
            continue;
        // The count comes from the module: records beyond the block are not read.
        const uint32_t count = std::min(b.GetRecordCount(i), b.GetCapacity(i));
        for (uint32_t r = 0; r < count; ++r)
        {
            Results::sHeightAidingResult record;
            std::memcpy(&record, b.GetRecordData(i, r), sizeof record);
            if (record.objectId == object->id)
            {
                status = record.status;
                found = true;
                break;
            }
        }
    }
    m_heightAidingResults->Unlock();
    if (found && LockDocument(kFunction, __LINE__, true))
    {
        m_doc.SetHeightAidingStatus(status);
        UnlockDocument(kFunction, __LINE__, true);
    }
}
} // namespace Rux::Worker
