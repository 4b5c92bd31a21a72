/*
 * Keeps the list of recorded databases in playing order and works out chains and replay times from
 * it. Entries are added in any order; Link then sorts them and sets chain numbers and bits, which
 * Add and Remove do not refresh. SetWindow stores the replay window and sums the recorded time
 * inside it, and UpdatePlayed measures progress against that same window through the shared
 * ClipToWindow.
 */
#include "Core/session/CtrlBatch.h"

#include <algorithm>
#include <cmath>

void CBatchEntry::Reset()
{
    m_flags = kSelected;
    m_chainNumber = -1;
    m_formatVersion = m_layoutKind = m_leadingWord = -1;
    m_firstFix = m_lastFix = -1;
    m_database.clear();
    m_dtmStorageName.clear();
    m_sailedLine.clear();
    m_start = m_firstData = m_end = m_historyTime = CRUXTime();
    m_eventsEnd = eEventsEnd::Whole;
    m_runEvents.clear();
    m_heartbeatGaps.clear();
}

bool CBatchEntry::IsInHeartbeatGap(const CRUXTime& t, double margin) const
{
    // With a gap from 100 to 110 and a margin of 2, the time 98.5 counts as inside while 98 does
    // not.
    for (const sHeartbeatGap& gap : m_heartbeatGaps)
        if (t - gap.start > -margin && t - gap.end < margin)
            return true;
    return false;
}

void CCtrlBatch::Clear()
{
    m_entries.clear();
    m_windowFrom = m_windowTo = CRUXTime();
    m_totalSeconds = m_playedSeconds = 0.0;
}

void CCtrlBatch::Add(CBatchEntry* entry)
{
    Add(std::unique_ptr<CBatchEntry>(entry));
}

void CCtrlBatch::Add(std::unique_ptr<CBatchEntry> entry)
{
    if (entry)
        m_entries.push_back(std::move(entry));
}

void CCtrlBatch::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_entries.erase(m_entries.begin() + index);
}

CBatchEntry* CCtrlBatch::GetEntry(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[size_t(index)].get() : nullptr;
}

namespace
{
// Same day and same second of day: databases of one recording session.
bool SameHistoryTime(const CRUXTime& a, const CRUXTime& b)
{
    return a.m_day == b.m_day && a.m_seconds == b.m_seconds;
}
} // namespace

void CCtrlBatch::Link(double maxGap)
{
    if (m_entries.empty())
        return;
    // Chaining compares neighbours only, so the sort must come first; being stable, it keeps
    // entries with equal starts in the order they were added.
    if (m_entries.size() > 1)
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const auto& a, const auto& b) { return a->m_start < b->m_start; });
    m_entries.front()->m_chainNumber = 0;
    for (size_t i = 1; i < m_entries.size(); ++i)
    {
        CBatchEntry& e = *m_entries[i];
        const CBatchEntry& previous = *m_entries[i - 1];
        // The difference is negative when the databases overlap, hence the absolute value below:
        // an end at 100 and first data at 97 or 103 both chain with a maxGap of 5.
        const double d = e.m_firstData - previous.m_end;
        const bool continues = std::fabs(d) < maxGap && SameHistoryTime(e.m_historyTime, previous.m_historyTime);
        e.m_chainNumber = continues ? previous.m_chainNumber + 1 : 0;
    }
    // A second pass is needed because an entry's bits depend on the number of the one after it. A
    // chain of three gets numbers 0, 1, 2 and marks first, middle, last; an entry on its own gets
    // no chain bits.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        CBatchEntry& e = *m_entries[i];
        const int32_t next = i + 1 < m_entries.size() ? m_entries[i + 1]->m_chainNumber : 0;
        uint32_t bits = 0;
        if (e.m_chainNumber == 0 && next > 0)
            bits = CBatchEntry::kChained | CBatchEntry::kChainFirst;
        else if (e.m_chainNumber > 0 && next > 0)
            bits = CBatchEntry::kChained;
        else if (e.m_chainNumber > 0)
            bits = CBatchEntry::kChained | CBatchEntry::kChainLast;
        // Only the chain bits are replaced, so the selection survives and marks from an earlier
        // Link disappear.
        e.m_flags = (e.m_flags & ~uint32_t(CBatchEntry::kChainBits)) | bits;
    }
}

int32_t CCtrlBatch::GetFirstFix() const
{
    // This is the first entry in list order, not the smallest fix of all; an empty list gives 0.
    return m_entries.empty() ? 0 : m_entries.front()->m_firstFix;
}

int32_t CCtrlBatch::GetLastFix() const
{
    return m_entries.empty() ? 0 : m_entries.back()->m_lastFix;
}

CRUXTime CCtrlBatch::GetStartTime() const
{
    return m_entries.empty() ? CRUXTime() : m_entries.front()->m_start;
}

CRUXTime CCtrlBatch::GetEndTime() const
{
    return m_entries.empty() ? CRUXTime() : m_entries.back()->m_end;
}

bool CCtrlBatch::ClipToWindow(const CBatchEntry& entry, CRUXTime& start, CRUXTime& end) const
{
    start = entry.m_start;
    end = entry.m_end;
    // A span that merely touches the window is accepted and clips to zero length. On false, start
    // and end hold the unclipped span.
    if (m_windowFrom > end || m_windowTo < start)
        return false;
    if (start < m_windowFrom)
        start = m_windowFrom;
    if (end > m_windowTo)
        end = m_windowTo;
    return true;
}

void CCtrlBatch::SetWindow(const CRUXTime& from, const CRUXTime& to)
{
    m_windowFrom = from;
    m_windowTo = to;
    // The total is rebuilt from the present entries, so later additions or removals do not show
    // until the window is set again.
    m_totalSeconds = 0.0;
    CRUXTime s, e;
    for (const auto& entry : m_entries)
        if (ClipToWindow(*entry, s, e))
            m_totalSeconds += e - s;
}

void CCtrlBatch::UpdatePlayed(const CRUXTime& now)
{
    // Summing afresh on each call lets the replay time jump backwards. With clipped spans 100 to
    // 110 and 115 to 130, a now of 120 gives 10 + 5 = 15 seconds; the pause between them is not
    // counted.
    m_playedSeconds = 0.0;
    CRUXTime s, e;
    for (const auto& entry : m_entries)
    {
        if (!ClipToWindow(*entry, s, e))
            continue;
        if (now > e)
            m_playedSeconds += e - s;
        else if (now > s)
            m_playedSeconds += now - s;
    }
}
