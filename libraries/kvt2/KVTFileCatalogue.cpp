/*
 * Loads summary records of processed-data files into an in-memory list and answers area and path
 * queries from that list. A path is normalised, its file read with no lock held, and the result
 * published under the exclusive lock; queries take the shared lock, pick entries and hand them to
 * one collection builder. Private helpers that search, sort or test entries take no lock
 * themselves and rely on the caller holding it. A file that fails to load still gets an entry, so
 * its path stays known until a refresh succeeds.
 */
#include "libraries/kvt2/KVTFileCatalogue.h"

#include <algorithm>
#include <mutex>
#include <sys/stat.h>

#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"

namespace Rux::KVT2
{

namespace
{
// Leaves seconds untouched on failure, so the caller must supply its own fallback. Fractions of a
// second are dropped: two writes within the same second give equal values.
bool LastWriteTime(const std::string& path, int64_t& seconds)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    seconds = int64_t(st.st_mtim.tv_sec);
    return true;
}

// The stored box has six values, with x and y at 0, 1 (low) and 3, 4 (high); the query box has
// four. Comparisons are strict, so touching edges do not count: a file ending at x = 10 misses a
// query starting at x = 10, because 10 > 10 is false.
bool Overlaps(const Box& b, const KVTFileCatalogue::Box2& box)
{
    return b[0] < box[2] && b[3] > box[0] && b[1] < box[3] && b[4] > box[1];
}
} // namespace

// The result of the load is dropped here; a path that failed shows up only as an entry without
// valid extents.
KVTFileCatalogue::KVTFileCatalogue(const std::vector<std::string>& paths)
{
    if (!paths.empty())
        add_files(paths);
}

// Entries are matched by exact string comparison, so every path must pass through here before it
// is stored or looked up. Only separators change: "a\b" becomes "a/b", while letter case and ".."
// stay as given.
std::string KVTFileCatalogue::NormalisePath(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool KVTFileCatalogue::PolygonBox(const RingList& polygon, Box2& box)
{
    bool any = false;
    for (const CRealPolygon& ring : polygon)
        for (const CRealPolygon::sRealPoint& p : ring.GetPoints())
        {
            // The first vertex seeds the box. Growing it from zeros instead would stretch every
            // box to the origin.
            if (!any)
                box = {p.x, p.y, p.x, p.y};
            else
                box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
            any = true;
        }
    return any;
}

bool KVTFileCatalogue::Load(entry& e, bool withIndex) const
{
    // A record that does not decode is a read that failed.
    try
    {
        return LoadRecords(e, withIndex);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Each read that can fail comes before the first assignment to e, so a failed load leaves the
// entry as it was passed in.
bool KVTFileCatalogue::LoadRecords(entry& e, bool withIndex) const
{
    KVTFile file;
    if (!file.open(e.FileName, KVTFile::kOpenRead))
        return false;
    CHistoryItem first;
    if (!file.read_first_history_item(first))
        return false;
    SystemExtentsContainer extents;
    if (!file.read_system_extents(extents))
        return false;
    std::shared_ptr<::Rux::KVT2::SpatialIndex> index;
    if (withIndex)
    {
        index = std::make_shared<::Rux::KVT2::SpatialIndex>();
        if (!file.has_spatial_index() || !file.read_spatial_index(*index))
            return false;
    }
    int64_t written = 0;
    if (!LastWriteTime(e.FileName, written))
        return false;
    e.StartTime = first.start;
    e.ExtentsValid = true;
    e.RawBox = extents.GetRawBounds();
    e.ValidatedBox = extents.GetValidatedBounds();
    // Only version 2 extents supply selection bounds; for other versions the raw bounds serve as
    // the area that queries test.
    e.SelectionBox = extents.version == 2 ? extents.GetSelectionBounds() : extents.GetRawBounds();
    // Held at the largest count rather than cut to a negative one.
    e.RawFootprintCount = int32_t(std::min<uint64_t>(extents.GetRawFootprintTotal(), INT32_MAX));
    // For example, a total of 3,000,000,000 is kept as 2,147,483,647, where a plain cast would
    // give -1,294,967,296.
    e.ValidatedFootprintCount = int32_t(std::min<uint64_t>(extents.GetValidatedFootprintTotal(), INT32_MAX));
    // Null when the catalogue is not using spatial indexes.
    e.SpatialIndex = std::move(index);
    e.LastWriteTime = written;
    return true;
}

// The caller must hold the lock and pass a normalised name. The pointer leads into the entry
// vector, so it must not be used after the lock is released or the entries change.
const KVTFileCatalogue::entry* KVTFileCatalogue::Find(const std::string& normalised) const
{
    for (const entry& e : m_entries)
        if (e.FileName == normalised)
            return &e;
    return nullptr;
}

// Adding a path that is already listed returns true without reading the file, even if its earlier
// load failed; only a refresh reads it again. Refreshing an unlisted path adds it.
bool KVTFileCatalogue::AddPath(const std::string& path, Mode mode)
{
    if (path.empty())
        return false;
    const std::string name = NormalisePath(path);
    bool withIndex = false;
    {
        // This lock covers just the early check and the index setting; it ends with the block,
        // before the slow file read.
        std::shared_lock lock(m_lock);
        if (mode == Mode::Add && Find(name))
            return true;
        withIndex = m_useSpatialIndex;
    }
    // Read without holding the catalogue.
    entry loaded;
    loaded.FileName = name;
    const bool ok = Load(loaded, withIndex);

    std::unique_lock lock(m_lock);
    // Searched again because other callers may have added or removed the entry while no lock was
    // held.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const entry& e) { return e.FileName == name; });
    if (it != m_entries.end())
    {
        // Another caller added it meanwhile, or a refresh: a failed read keeps what was there.
        if (mode == Mode::Refresh && ok)
            *it = std::move(loaded);
        return mode == Mode::Add || ok;
    }
    if (!ok)
    {
        // A path that cannot be read keeps a place that meets no area.
        entry placeholder;
        placeholder.FileName = name;
        m_entries.push_back(std::move(placeholder));
        return false;
    }
    m_entries.push_back(std::move(loaded));
    return true;
}

// Needs the exclusive lock. Equal start times fall back to the file name, so the order does not
// depend on the order of loading.
void KVTFileCatalogue::Sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const entry& a, const entry& b) {
        if (a.StartTime < b.StartTime)
            return true;
        if (b.StartTime < a.StartTime)
            return false;
        return a.FileName < b.FileName;
    });
}

bool KVTFileCatalogue::add_files(const std::vector<std::string>& paths)
{
    bool ok = true;
    // The call stands before the && so that a failure does not stop the remaining paths from being
    // loaded.
    for (const std::string& p : paths)
        ok = AddPath(p, Mode::Add) && ok;
    if (!paths.empty())
    {
        // Taken only after the loop, since each AddPath call locks the same non-recursive mutex.
        std::unique_lock lock(m_lock);
        Sort();
    }
    return ok;
}

bool KVTFileCatalogue::refresh_files(const std::vector<std::string>& paths)
{
    bool ok = true;
    for (const std::string& p : paths)
        ok = AddPath(p, Mode::Refresh) && ok;
    if (!paths.empty())
    {
        std::unique_lock lock(m_lock);
        Sort();
    }
    return ok;
}

bool KVTFileCatalogue::refresh_file(const std::string& path)
{
    return !path.empty() && AddPath(path, Mode::Refresh);
}

bool KVTFileCatalogue::remove_file(const std::string& path)
{
    const std::string name = NormalisePath(path);
    std::unique_lock lock(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const entry& e) { return e.FileName == name; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

bool KVTFileCatalogue::remove_files(const std::vector<std::string>& paths)
{
    bool any = false;
    // Calling first matters here too: with the operands swapped, the first success would skip
    // every later removal.
    for (const std::string& p : paths)
        any = remove_file(p) || any;
    return any;
}

// A listed file keeps its loaded data and position; only its path and write time change, and its
// records are not read again. An unlisted old path turns the call into an add of the new one.
void KVTFileCatalogue::rename_file(const std::string& oldPath, const std::string& newPath)
{
    const std::string from = NormalisePath(oldPath);
    const std::string to = NormalisePath(newPath);
    {
        std::unique_lock lock(m_lock);
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const entry& e) { return e.FileName == from; });
        if (it != m_entries.end())
        {
            it->FileName = to;
            if (!LastWriteTime(to, it->LastWriteTime))
                it->LastWriteTime = -1;
            return;
        }
    }
    // Reached once the block above has released the lock, which AddPath needs to take itself.
    AddPath(to, Mode::Add);
}

void KVTFileCatalogue::clear()
{
    std::unique_lock lock(m_lock);
    m_entries.clear();
}

bool KVTFileCatalogue::set_use_spatial_index(bool on)
{
    std::unique_lock lock(m_lock);
    // Switching on is refused while loaded entries exist, because entries without an index would
    // then meet no area at all. Placeholders of failed loads do not block it, and switching off is
    // always accepted.
    if (on && !m_useSpatialIndex &&
        std::any_of(m_entries.begin(), m_entries.end(), [](const entry& e) { return e.ExtentsValid; }))
        return false;
    m_useSpatialIndex = on;
    return true;
}

bool KVTFileCatalogue::use_spatial_index() const
{
    std::shared_lock lock(m_lock);
    return m_useSpatialIndex;
}

// The caller holds the lock. The cheap box comparison runs first, and the index is consulted only
// for files that pass it.
bool KVTFileCatalogue::Meets(const entry& e, const Box2& box) const
{
    const Box& s = e.SelectionBox;
    if (s[0] == 0 || s[1] == 0 || s[3] == 0 || s[4] == 0)
        return false;
    if (!Overlaps(s, box))
        return false;
    if (!m_useSpatialIndex)
        return true;
    return e.SpatialIndex && e.SpatialIndex->Root().Intersects(QTBounds{box[0], box[1], box[2], box[3]});
}

// The chosen pointers lead into the entry vector, so the caller keeps its lock until this returns.
// Queries over the whole catalogue pass sort as false to keep catalogue order; those driven by a
// path list pass true, as their picks follow the caller's order.
std::unique_ptr<KVTFileCollection> KVTFileCatalogue::Collect(const std::vector<const entry*>& chosen, bool readOnly,
                                                             bool sort) const
{
    auto collection = std::make_unique<KVTFileCollection>(100);
    for (const entry* e : chosen)
        collection->AddEntry(*e, readOnly);
    if (sort)
        collection->SortByStartTime();
    return collection;
}

std::unique_ptr<KVTFileCollection> KVTFileCatalogue::collection_of_all(bool readOnly) const
{
    std::shared_lock lock(m_lock);
    std::vector<const entry*> chosen;
    for (const entry& e : m_entries)
        chosen.push_back(&e);
    return Collect(chosen, readOnly, false);
}

std::unique_ptr<KVTFileCollection> KVTFileCatalogue::collection_of_files(const std::vector<std::string>& paths,
                                                                         bool readOnly) const
{
    std::shared_lock lock(m_lock);
    std::vector<const entry*> chosen;
    // Unknown paths are skipped silently, and a path listed twice is added twice.
    for (const std::string& p : paths)
        if (const entry* e = Find(NormalisePath(p)))
            chosen.push_back(e);
    return Collect(chosen, readOnly, true);
}

std::unique_ptr<KVTFileCollection> KVTFileCatalogue::collection_in_box(const Box2& box, bool readOnly) const
{
    std::shared_lock lock(m_lock);
    std::vector<const entry*> chosen;
    for (const entry& e : m_entries)
        if (Meets(e, box))
            chosen.push_back(&e);
    return Collect(chosen, readOnly, false);
}

// The polygon is reduced to its bounding box, so a file lying in a corner of that box but outside
// the rings is returned as well. Without a vertex the result is an empty collection, not null.
std::unique_ptr<KVTFileCollection> KVTFileCatalogue::collection_in_polygon(const RingList& polygon, bool readOnly) const
{
    Box2 box{};
    if (!PolygonBox(polygon, box))
        return std::make_unique<KVTFileCollection>(100);
    return collection_in_box(box, readOnly);
}

std::unique_ptr<KVTFileCollection> KVTFileCatalogue::collection_of_files_in_box(const std::vector<std::string>& paths,
                                                                                const Box2& box, bool readOnly) const
{
    std::shared_lock lock(m_lock);
    std::vector<const entry*> chosen;
    for (const std::string& p : paths)
        if (const entry* e = Find(NormalisePath(p)); e && Meets(*e, box))
            chosen.push_back(e);
    return Collect(chosen, readOnly, true);
}

std::unique_ptr<KVTFileCollection>
KVTFileCatalogue::collection_of_files_in_polygon(const std::vector<std::string>& paths, const RingList& polygon,
                                                 bool readOnly) const
{
    Box2 box{};
    if (!PolygonBox(polygon, box))
        return std::make_unique<KVTFileCollection>(100);
    return collection_of_files_in_box(paths, box, readOnly);
}

// Gives four zeros when no listed file has valid extents. Otherwise it is the union: {1, 1, 5, 5}
// and {3, 0, 9, 4} give {1, 0, 9, 5}.
KVTFileCatalogue::Box2 KVTFileCatalogue::Extents(const std::vector<std::string>& paths, bool selection) const
{
    std::shared_lock lock(m_lock);
    Box2 out{0, 0, 0, 0};
    bool any = false;
    for (const std::string& p : paths)
    {
        const entry* e = Find(NormalisePath(p));
        // An entry that could not be read has no extents to give.
        if (!e || !e->ExtentsValid)
            continue;
        const Box& b = selection ? e->SelectionBox : e->ValidatedBox;
        // Picks x and y out of the six stored values, skipping positions 2 and 5.
        const Box2 r{b[0], b[1], b[3], b[4]};
        out = any ? Box2{std::min(out[0], r[0]), std::min(out[1], r[1]), std::max(out[2], r[2]), std::max(out[3], r[3])}
                  : r;
        any = true;
    }
    return out;
}

KVTFileCatalogue::Box2 KVTFileCatalogue::valid_extents(const std::vector<std::string>& paths) const
{
    return Extents(paths, false);
}

KVTFileCatalogue::Box2 KVTFileCatalogue::selection_extents(const std::vector<std::string>& paths) const
{
    return Extents(paths, true);
}

bool KVTFileCatalogue::file_meets_box(const std::string& path, const Box2& box) const
{
    std::shared_lock lock(m_lock);
    const entry* e = Find(NormalisePath(path));
    return e && Meets(*e, box);
}

// Tests the polygon's bounding box, not its outline; a polygon without a vertex meets nothing.
bool KVTFileCatalogue::file_meets_polygon(const std::string& path, const RingList& polygon) const
{
    Box2 box{};
    return PolygonBox(polygon, box) && file_meets_box(path, box);
}

std::vector<KVTFileCatalogue::entry> KVTFileCatalogue::entries() const
{
    std::shared_lock lock(m_lock);
    // The copy is made before the lock is released. Loaded indexes are shared with it, but a
    // refresh builds a new index instead of altering the old one, so the copy stays consistent.
    return m_entries;
}

size_t KVTFileCatalogue::size() const
{
    std::shared_lock lock(m_lock);
    return m_entries.size();
}

} // namespace Rux::KVT2
