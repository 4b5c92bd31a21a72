// The readers of the module results the user interface shows (see
// ResultReaders.h).
#include "Core/worker/ResultReaders.h"
#include "Core/worker/CycleReads.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/marine/AnchorResults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Rux::Worker
{
namespace
{
constexpr int kRedundancyObservationType = 61;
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

bool CResultReaders::HandleRedundancy()
{
    const bool before = m_redundancy;
    if (m_redundancyReader.GetObservationId() == 0)
    {
        m_redundancy = true;
    }
    else if (m_redundancyReader.Read())
    {
        m_redundancy = RedundancyFromRecord(m_redundancyReader.m_latest, m_context.Results().redundancy);
    }
    return m_redundancy != before;
}

void CResultReaders::HandleObsReaderWingLines(const CRUXTime& now)
{
    const sWorkerDocument& doc = m_context.Document();
    static const char* const kFunction = "CResultReaders::HandleObsReaderWingLines";
    if (!IsDue(m_lastWingLineRead, now, kWingLineInterval))
        return;
    m_lastWingLineRead = now;
    if (!m_context.LockDocument(kFunction, __LINE__, true))
        return;
    // The session's options are the window's to change (an applied session
    // setup replaces the whole session): they are read under the lock, once
    // per interval, whether or not the lines follow their observations.
    if (!(doc.lines.Session().OptionFlags & CSession::OptionObservationOffset))
    {
        m_context.UnlockDocument(kFunction, __LINE__, true);
        return;
    }
    bool changed = false;
    for (int i = 0; i < 10; ++i)
    {
        CSession::sAddMainLine line = doc.lines.Session().GetAdditionalMainLine(i);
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
            doc.lines.SetAdditionalMainLine(i, line);
            changed = true;
        }
    }
    if (changed)
        doc.lines.UpdateCurrentRouteInfo();
    m_context.UnlockDocument(kFunction, __LINE__, true);
    if (changed)
        m_context.PostMessageToFrame(eFrameNotification::WingLines, 0);
}

void CResultReaders::HandleAnchorAndCatenaryResults(const CRUXTime& now)
{
    const sWorkerDocument& doc = m_context.Document();
    static const char* const kFunction = "CResultReaders::HandleAnchorAndCatenaryResults";
    if (doc.runState.GetRunMode() != App::RunModeOnline || !IsDue(m_lastAnchorRead, now, kResultInterval))
        return;
    m_lastAnchorRead = now;
    if (!m_anchorResults || m_anchorResults->GetState() != CIpcObjectBuffer::OpenForReading)
    {
        if (!m_anchorResults)
            m_anchorResults = std::make_unique<CAnchorResultBuffer>();
        m_anchorResults->OpenReader();
        m_context.Results().anchorHandlingTexts.push_back("[I] " + CycleTimeText(now) +
                                                          " : Initializing anchor and catenary calculator reader");
        return;
    }
    Anchor::AnchorHandlingResults results;
    bool changed = false;
    if (!m_anchorResults->Read(results, &changed) || !changed)
        return;
    if (!m_context.LockDocument(kFunction, __LINE__, true))
        return;
    App::sWorkerResults& shown = m_context.Results();
    for (const Anchor::AnchorResult& anchor : results.anchors)
    {
        const Anchor::CatenaryCalculatorStatus& status = anchor.first_catenary.status;
        if (status.code == 0)
            continue;
        const sAnchorDef* def = doc.setup.AnchorDefinitions().FindById(anchor.anchor_id);
        std::string name = def ? std::string(def->name, strnlen(def->name, sizeof def->name)) : std::string();
        char text[512];
        std::snprintf(text, sizeof text, "[E] %s : [ID%d] [%s] - Code %d: %s", CycleTimeText(results.time).c_str(),
                      int(anchor.anchor_id), name.c_str(), int(status.code), status.message.c_str());
        shown.anchorHandlingTexts.push_back(text);
    }
    shown.anchorResults = std::move(results);
    m_context.UnlockDocument(kFunction, __LINE__, true);
    m_context.PostMessageToFrame(eFrameNotification::AnchorResults, 0);
}

void CResultReaders::HandleHeightAidingResults(const CRUXTime& now)
{
    const sWorkerDocument& doc = m_context.Document();
    if (!doc.results.ReaderSettings().heightAidingOption || !IsDue(m_lastHeightAidingRead, now, kResultInterval))
        return;
    m_lastHeightAidingRead = now;
    if (!m_heightAidingResults)
    {
        try
        {
            m_heightAidingResults = std::make_unique<CIpcBuffer>(CString(App::kHeightAidingResults), 0);
        }
        catch (const std::exception&)
        {
            // Its lock could not be made (the folder of the named objects is
            // full, say): read at a later pass, as before the module wrote.
            return;
        }
    }
    const sObjDef* object = m_context.Plan().objects.FindObjectOfNode(doc.lines.SteeredNode(), &m_context.Plan().nodes);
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
    if (found)
        m_context.Results().heightAidingStatus = status;
}
void CResultReaders::RefreshWingLineReaders()
{
    const sWorkerDocument& doc = m_context.Document();
    for (int i = 0; i < int(m_wingLineReaders.size()); ++i)
    {
        CSession::sAddMainLine line = doc.lines.Session().GetAdditionalMainLine(i);
        auto& reader = m_wingLineReaders[size_t(i)];
        if (!reader)
            reader = std::make_unique<QObsReader>();
        if (reader->GetObservationId() != 0 && reader->GetObservationId() == line.OffsetSource)
            continue;
        reader->Reset();
        if (line.Type == 0 || line.OffsetSource <= 0)
            continue;
        const sObsDef* def = m_context.Plan().observations.FindById(line.OffsetSource);
        if (!def)
        {
            // The observation has gone: the line no longer takes its offset
            // from it.
            line.OffsetSource = 0;
            doc.lines.SetAdditionalMainLine(i, line);
            continue;
        }
        try
        {
            reader->Attach(*def);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "CWorker::RefreshWingLineReaders: observation %d: %s", def->id, e.what());
            reader->Reset();
        }
    }
}

void CResultReaders::AttachRedundancyReader()
{
    for (const sObsDef* o : m_context.Plan().observations)
    {
        if (o->type != kRedundancyObservationType || std::strcmp(o->name, "Redundancy") != 0)
            continue;
        try
        {
            m_redundancyReader.Attach(*o);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "CWorker::AttachRedundancyReader: %s", e.what());
            m_redundancyReader.Reset();
        }
        return;
    }
}

void CResultReaders::AttachRedundancyReader(const sObsDef& observation)
{
    m_redundancyReader.Attach(observation);
}

void CResultReaders::AttachWingLineReader(int line, const sObsDef& observation)
{
    auto& reader = m_wingLineReaders[size_t(line)];
    reader = std::make_unique<QObsReader>();
    reader->Attach(observation);
}
} // namespace Rux::Worker
