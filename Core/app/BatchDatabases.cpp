// Filling the batch list's entries from their databases.
#include "Core/app/BatchDatabases.h"

#include "Core/app/DatabaseFile.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/database/DbEventSummary.h"
#include "libraries/database/DbIterator.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace Rux::App
{
namespace
{
constexpr int kSailedLineRecord = 176;
constexpr size_t kHistoryTimeEntry = 2; // the third entry (slot of action 2)

// Fix range, heartbeats with their gaps, run events and the first data time,
// from the event chains of the open database.
void FillFromEvents(CBatchEntry& entry, CRUXDatabase& db, const CHdrList& header);
} // namespace

bool FillBatchEntry(CBatchEntry& entry, const std::string& path)
{
    entry.m_database = path;
    // Looked at before anything opens it: a FIFO in its place would hold the
    // start in its open, a folder or a device is no database. The check of
    // the list names why it cannot be played.
    if (!DatabaseFileProblem(path).empty())
        return false;
    {
        Rux::InFile file(path, std::ios::binary);
        int32_t word = 0;
        if (file.read(reinterpret_cast<char*>(&word), sizeof word))
            entry.m_leadingWord = word;
    }
    CRUXDatabase db;
    if (!db.Open(path.c_str(), true, false, 0))
        return false;
    CHdrList header;
    CHisList history;
    unsigned build = 0;
    int kind = 0;
    // The header alone: a database of a newer format still tells its
    // version, which the caller refuses.
    if (!db.ReadHeader(0, &header, &history, nullptr, nullptr, nullptr, &build, &kind, 0))
    {
        db.Close();
        return false;
    }
    (void)kind;
    entry.m_formatVersion = int32_t(build);
    entry.m_layoutKind = build < CRUXDatabase::kCurrentBuild ? 1 : 0;
    // Reading the header closed the file; the event chains are read anew.
    if (!db.Open(path.c_str(), true, false, 0))
        return false;
    try
    {
        FillFromEvents(entry, db, header);
    }
    catch (const std::exception&)
    {
        // A damaged file: what was read so far stays.
    }
    db.Close();
    if (const sHdrEntry* line = header.FindEntry(kSailedLineRecord, 1); line && line->data())
    {
        const size_t limit = std::min<size_t>(line->Size, CBatchEntry::kSailedLineChars);
        const char* text = reinterpret_cast<const char*>(line->data());
        entry.m_sailedLine.assign(text, strnlen(text, limit));
    }
    entry.m_historyTime = CRUXTime();
    if (const sHisEntry* h = history.GetEntry(int(kHistoryTimeEntry)); h && h->action != 0)
        entry.m_historyTime = CRUXTime(SystemTimeToMjdTime(h->start));
    return entry.m_start.IsValid();
}

namespace
{
void FillFromEvents(CBatchEntry& entry, CRUXDatabase& db, const CHdrList& header)
{
    int32_t firstFix = -1, lastFix = -1;
    SYSTEMTIME firstTime{}, lastTime{};
    if (ReadCycleEventRange(db, header, &firstFix, &firstTime, &lastFix, &lastTime))
    {
        entry.m_firstFix = firstFix;
        // A recording of one cycle event leaves the last one zero.
        entry.m_lastFix = lastFix != 0 ? lastFix : firstFix;
    }
    CRUXTime first, last;
    std::vector<sHeartbeatGap> gaps;
    int end = CDbIterator::StatusOk;
    if (db.GetHeartbeatGaps(header, first, last, gaps, kBatchGapSeconds, &end))
    {
        entry.m_start = first;
        entry.m_end = last;
        entry.m_heartbeatGaps = gaps;
        // A replay plays up to the last heartbeat it can read: where that is
        // not the chain's own end, the operator is told.
        if (end == CDbIterator::StatusDamaged)
            entry.m_eventsEnd = db.EventsCutShort() ? CBatchEntry::eEventsEnd::Cut : CBatchEntry::eEventsEnd::Damaged;
    }
    else if (end == CDbIterator::StatusDamaged)
    {
        // Not one heartbeat could be read (the chain's first link points
        // past the file's end): the recording is damaged, not empty.
        entry.m_eventsEnd = CBatchEntry::eEventsEnd::Damaged;
    }
    else
    {
        // No heartbeat at all: an empty chain, or only the template (a part
        // that never recorded, or a survey database): nothing to replay.
        entry.m_eventsEnd = CBatchEntry::eEventsEnd::Empty;
    }
    std::vector<std::vector<BYTE>> events;
    db.GetRunEvents(header, events);
    entry.m_runEvents.clear();
    for (auto& e : events)
        if (e.size() == CBatchEntry::kRunEventSize)
            entry.m_runEvents.push_back(std::move(e));
    entry.m_firstData = entry.m_start;
    if (!entry.m_runEvents.empty())
    {
        // A run event starts like every event record: link, padding, time.
        sMjdTime t{};
        const std::vector<uint8_t>& r = entry.m_runEvents.front();
        std::memcpy(&t.day, r.data() + 8, sizeof t.day);
        std::memcpy(&t.seconds, r.data() + 16, sizeof t.seconds);
        if (CRUXTime(t).IsValid())
            entry.m_firstData = CRUXTime(t);
    }
}
} // namespace

std::string EventsEndText(const CBatchEntry& entry)
{
    if (entry.m_eventsEnd == CBatchEntry::eEventsEnd::Whole)
        return {};
    const std::string name = std::filesystem::path(entry.m_database).filename().string();
    if (entry.m_eventsEnd == CBatchEntry::eEventsEnd::Empty)
        return name + " holds no recorded heartbeat";
    if (!entry.m_end.IsValid())
        return name + " is damaged before its first heartbeat";
    const char* what =
        entry.m_eventsEnd == CBatchEntry::eEventsEnd::Cut ? " is cut short after " : " is damaged after ";
    return name + what + std::string(FormatTimeOfDay(entry.m_end, 1).GetString()) + " UTC";
}

bool CheckBatchDatabases(CCtrlBatch& batch, const sBatchCheckHooks& hooks)
{
    bool yesToAll = false;
    for (int i = 0; i < batch.GetCount(); ++i)
    {
        CBatchEntry& e = *batch.GetEntry(i);
        const uint32_t version = uint32_t(e.m_formatVersion);
        if (version == CRUXDatabase::kCurrentBuild)
            continue;
        if (version < CRUXDatabase::kCurrentBuild)
        {
            if (e.m_layoutKind != 1)
                continue;
            if (!yesToAll)
            {
                const int answer = hooks.askUpgrade ? hooks.askUpgrade(e.m_database) : IDNO;
                if (answer == IDYESTOALL)
                    yesToAll = true;
                else if (answer != IDYES)
                    e.m_flags &= ~CBatchEntry::kSelected;
            }
            if (e.m_flags & CBatchEntry::kSelected)
            {
                // A database left in the old format is never replayed.
                if (hooks.upgrade && hooks.upgrade(e.m_database))
                {
                    e.m_formatVersion = int32_t(CRUXDatabase::kCurrentBuild);
                    e.m_layoutKind = 0;
                }
                else
                {
                    e.m_flags &= ~CBatchEntry::kSelected;
                }
            }
            continue;
        }
        // A database that could not be read (-1) is not one of a newer
        // format: the others are replayed without it.
        if (e.m_formatVersion == -1)
        {
            if (hooks.unreadable)
                hooks.unreadable(e.m_database);
            e.m_flags &= ~CBatchEntry::kSelected;
            continue;
        }
        if (hooks.refuse)
            hooks.refuse(e.m_database);
        e.m_flags &= ~CBatchEntry::kSelected;
        return false;
    }
    for (int i = batch.GetCount() - 1; i >= 0; --i)
        if (!(batch.GetEntry(i)->m_flags & CBatchEntry::kSelected))
            batch.Remove(i);
    return batch.GetCount() > 0;
}

void BuildBatchList(CCtrlBatch& batch, const std::vector<std::string>& paths)
{
    batch.Clear();
    for (const std::string& path : paths)
    {
        auto entry = std::make_unique<CBatchEntry>();
        FillBatchEntry(*entry, path);
        batch.Add(std::move(entry));
    }
    batch.Link(kBatchGapSeconds);
}
} // namespace Rux::App
