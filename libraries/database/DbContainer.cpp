/*
 * Ties a database to the lists it fills, and keeps several such containers sorted by recording
 * time. The lists are attached to the database before a load or save, which then works on them
 * directly. The collection loads each path into its own container, judges it by its history
 * entries, and inserts it in time order or records the path as failed.
 */
#include "libraries/database/DbContainer.h"

#include "libraries/core/TimeConversion.h"

namespace
{

// A history time as a time value; invalid for an all-zero date.
CRUXTime HistoryTime(const SYSTEMTIME& st)
{
    if (st.wYear == 0 && st.wMonth == 0 && st.wDay == 0)
        return CRUXTime();
    return CRUXTime(SystemTimeToMjdTime(st));
}

// An entry counts as filled in only when its action equals the number it was asked for; otherwise
// null.
const sHisEntry* UsedEntry(const CHisList& history, int action)
{
    const sHisEntry* e = history.GetEntry(action);
    return e && e->action == action ? e : nullptr;
}

} // namespace

void CRUXContainer::Clear()
{
    header.RemoveAll();
    history.Reset();
    systems.RemoveAll();
    objects.RemoveAll();
    observations.RemoveAll();
    nodes.RemoveAll();
    settings.RemoveAll();
}

void CRUXContainer::ResetOptions()
{
    readOnly = true;
    exclusive = true;
    m_report = 0;
    Clear();
}

// Opens the file only if the database is closed, and then read only whatever `readOnly` says.
// Without FlagMainLists no list is filled.
bool CRUXContainer::ReadHeader(const std::string& path, unsigned flags)
{
    const bool opened = database.IsClosed();
    if (opened && !database.Open(path.c_str(), true, exclusive, m_report))
        return false;
    const bool lists = (flags & FlagMainLists) != 0;
    // ReadHeader closes the file.
    return database.ReadHeader(m_report, lists ? &header : nullptr, lists ? &history : nullptr,
                               lists ? &systems : nullptr, nullptr, nullptr, nullptr, nullptr, flags);
}

// Passing null for an unrequested list also detaches one left from an earlier load. The lists are
// not cleared here.
bool CRUXContainer::Load(const std::string& path, unsigned flags)
{
    database.Attach(&header, &history, &systems);
    const bool definitions = (flags & FlagDefinitions) != 0;
    database.AttachDefinitions(&objects, definitions ? &observations : nullptr, definitions ? &nodes : nullptr);
    database.AttachSettings((flags & FlagSettings) ? &settings : nullptr);
    return database.LoadFile(path.c_str(), exclusive, m_report, flags);
}

bool CRUXContainer::Open(const std::string& path)
{
    return database.Open(path.c_str(), readOnly, exclusive, m_report);
}

bool CRUXContainer::LoadAll(const std::string& path, bool clearFirst)
{
    if (clearFirst)
        Clear();
    database.Attach(&header, &history, &systems);
    database.AttachSettings(&settings);
    return database.LoadFile(path.c_str(), true, m_report, 0);
}

bool CRUXContainer::SaveAll(const std::string& path, bool clearAfter)
{
    database.Attach(&header, &history, &systems);
    database.AttachSettings(&settings);
    const bool ok = database.SaveFile(path.c_str(), true, m_report);
    // The lists are emptied after a failed save as well.
    if (clearAfter)
        Clear();
    return ok;
}

bool CRUXContainerCollection::Load(const std::vector<std::string>& paths, bool keepOpen, bool sameTemplate,
                                   unsigned flags)
{
    Clear();
    if (paths.empty())
        return false;
    CRUXTime templateTime;
    for (const std::string& path : paths)
    {
        auto c = std::make_unique<CRUXContainer>();
        // The main lists are always requested, because the checks below need the history.
        bool keep = c->Load(path, flags | CRUXContainer::FlagMainLists);
        CRUXTime reference;
        if (keep)
        {
            const sHisEntry* recorded = UsedEntry(c->history, 3);
            reference = recorded ? HistoryTime(recorded->end) : CRUXTime();
            keep = reference.IsValid();
        }
        if (keep && sameTemplate)
        {
            const sHisEntry* made = UsedEntry(c->history, 2);
            const CRUXTime start = made ? HistoryTime(made->start) : CRUXTime();
            // The first database with a valid template time sets the one that the later paths must
            // match.
            if (!templateTime.IsValid())
                templateTime = start;
            keep = made != nullptr && start.IsValid() && start == templateTime;
        }
        if (!keep)
        {
            m_failed.push_back(path);
            continue;
        }
        // In front of the first later one: equal times keep the load order.
        size_t at = 0;
        // With 10:00 and 12:00 already kept, another 10:00 goes to index 1.
        while (at < m_times.size() && !(m_times[at] > reference))
            ++at;
        if (keepOpen)
            c->database.Open(path.c_str(), false, true, 1);
        m_containers.insert(m_containers.begin() + long(at), std::move(c));
        // m_times runs parallel to m_containers, so both insertions must use the same index.
        m_times.insert(m_times.begin() + long(at), reference);
    }
    return m_failed.empty();
}

void CRUXContainerCollection::Clear()
{
    for (auto& c : m_containers)
        c->database.Close();
    m_containers.clear();
    m_times.clear();
    m_failed.clear();
}

CRUXTime CRUXContainerCollection::GetStartTime() const
{
    if (m_containers.empty())
        return CRUXTime();
    const sHisEntry* e = UsedEntry(m_containers.front()->history, 3);
    if (e == nullptr)
        return CRUXTime();
    const CRUXTime start = HistoryTime(e->start);
    return start.IsValid() ? start : HistoryTime(e->end);
}

// The sources point into the containers, so they hold only until the next Clear or Load.
std::vector<CDbIterator::Source> CRUXContainerCollection::Sources()
{
    std::vector<CDbIterator::Source> sources;
    for (auto& c : m_containers)
        sources.push_back({&c->database, &c->header});
    return sources;
}
