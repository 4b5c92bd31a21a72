/*
 * Opens a set of processed-data files, keeps one entry for each file taken in, and answers
 * questions about one member or all of them. AddFile and AddEntry append an entry and hand its
 * container to the pool; SortByStartTime reorders the entries and refills the pool to match. An
 * index therefore addresses the same file in m_entries and m_pool, which UseFile depends on. The
 * Load methods reach a file through UseFile and store what they read in its entry. The rectangle
 * and the totals are worked out from what is already in memory.
 */
#include "libraries/kvt2/KVTFileCollection.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "libraries/core/QLog.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/FileFormat.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"

namespace Rux::KVT2
{

namespace
{
// A record that does not decode is a read that failed.
template <class F> bool Reads(F&& read)
{
    try
    {
        return read();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Whether a file opened only to be read is read through a mapping: a regular
// file on a file system of this machine. A mapping of a file that another
// machine may change under it sees those changes late or not at all (network
// file systems, user-space ones that may be remote), so those keep the stream.
bool MapsForReading(const std::string& path)
{
    // Any failure here answers false, so a missing path goes on to the stream back end and AddFile
    // logs it when the open fails.
    struct stat st = {};
    struct statfs fs = {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::statfs(path.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type))
    {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case V9FS_MAGIC:
    case FUSE_SUPER_MAGIC: return false;
    default: return true;
    }
}
} // namespace

CollectionUse::CollectionUse([[maybe_unused]] const KVTFileCollection& collection)
#ifndef NDEBUG
    : m_collection(collection)
#endif
{
#ifndef NDEBUG
    // A failed exchange writes the thread found in m_user into idle. If that is this thread, an
    // outer walk already holds the collection and m_outer stays false; any other id means a second
    // thread.
    std::thread::id idle{};
    const std::thread::id self = std::this_thread::get_id();
    if (m_collection.m_user.compare_exchange_strong(idle, self))
        m_outer = true;
    else if (idle != self)
    {
        QLog::Log(QLog::Error, "A collection of processed-data files is walked by two threads at once");
        std::abort();
    }
#endif
}

CollectionUse::~CollectionUse()
{
#ifndef NDEBUG
    // Only the outermost holder clears the mark. If a nested one did, another thread could enter
    // while the outer walk was still running.
    if (m_outer)
        m_collection.m_user.store(std::thread::id{});
#endif
}

// Copies of an entry hold the same File pointer, so just one holder may call this. A second call
// on the same entry does nothing, as File is null by then.
void KVTFileEntry::ReleaseOwned()
{
    delete File;
    File = nullptr;
    Coverage.reset();
}

KVTFileCollection::KVTFileCollection(int32_t openFileLimit)
{
    m_pool.SetLimit(openFileLimit);
}

KVTFileCollection::KVTFileCollection(const std::string& fileName, bool readOnly, int32_t openFileLimit)
    : KVTFileCollection(openFileLimit)
{
    Open({fileName}, readOnly, true);
}

KVTFileCollection::KVTFileCollection(const std::vector<std::string>& fileNames, bool readOnly, bool loadExtents,
                                     int32_t openFileLimit)
    : KVTFileCollection(openFileLimit)
{
    Open(fileNames, readOnly, loadExtents);
}

KVTFileCollection::~KVTFileCollection()
{
    Close();
}

int32_t KVTFileCollection::Open(const std::vector<std::string>& fileNames, bool readOnly, bool loadExtents)
{
    Close();
    int32_t opened = 0;
    for (const std::string& name : fileNames)
    {
        // Files opened only to be read are read through their mapping where
        // they map: the same records, without a system read per buffer.
        // The stream back end stays for the rest.
        const bool mapped = readOnly && MapsForReading(name);
        if (AddFile(name, readOnly ? KVTFile::kOpenRead : KVTFile::kOpenAppend, loadExtents, false, mapped))
            ++opened;
    }
    // AddFile appends in the order given, so the sort comes once all start times are known.
    // Extents loaded on the way lie in the entries and move with them.
    SortByStartTime();
    return opened;
}

bool KVTFileCollection::OpenSingle(const std::string& fileName, bool loadExtents)
{
    Close();
    if (!AddFile(fileName, KVTFile::kOpenRead, loadExtents, false, true))
        return false;
    SortByStartTime();
    return true;
}

// Appends without sorting, so a caller that adds files one by one and needs the time order calls
// SortByStartTime afterwards. Until release() the unique_ptr owns the file, so both failure
// returns destroy it.
bool KVTFileCollection::AddFile(const std::string& fileName, int32_t openMode, bool loadExtents, bool loadSpatialIndex,
                                bool memoryMapped)
{
    auto file = std::make_unique<KVTFile>(memoryMapped);
    bool opened = file->open(fileName, openMode);
    if (!opened && memoryMapped && openMode == KVTFile::kOpenRead)
    {
        // A file the system refuses to map is still read, through the stream.
        file = std::make_unique<KVTFile>(false);
        opened = file->open(fileName, openMode);
    }
    if (!opened)
    {
        QLog::Log(QLog::Warning, "%s cannot be opened; it is left out of the collection", fileName.c_str());
        return false;
    }
    CHistoryItem first;
    if (!Reads([&] { return file->read_first_history_item(first); }))
    {
        QLog::Log(QLog::Warning, "%s has no processing history; it is left out of the collection", fileName.c_str());
        return false;
    }
    KVTFileEntry entry;
    entry.FileName = fileName;
    entry.File = file.release();
    entry.StartTime = first.start;
    m_entries.push_back(std::move(entry));
    const size_t index = m_entries.size() - 1;
    // Added right after the entry, so that the new file has the same index in both lists. It also
    // has to precede the loads below, which reach the file through the pool.
    m_pool.Add(&m_entries[index].File->container());
    if (loadExtents)
        LoadExtents(index);
    if (loadSpatialIndex)
        LoadSpatialIndex(index);
    return true;
}

// The copy keeps extents, coverage and spatial index, so the Load methods return early for
// whatever was loaded before. File is replaced because the old pointer belongs to another holder.
// No history is read, so StartTime has to be set in the entry already. The new member goes at the
// end, unsorted.
bool KVTFileCollection::AddEntry(const KVTFileEntry& entry, bool readOnly)
{
    auto file = std::make_unique<KVTFile>(false);
    if (!file->open(entry.FileName, readOnly ? KVTFile::kOpenRead : KVTFile::kOpenAppend))
        return false;
    KVTFileEntry copy = entry;
    copy.File = file.release();
    m_entries.push_back(std::move(copy));
    m_pool.Add(&m_entries.back().File->container());
    return true;
}

void KVTFileCollection::SortByStartTime()
{
    // When neither start time is less than the other, the path decides.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const KVTFileEntry& a, const KVTFileEntry& b) {
        if (a.StartTime < b.StartTime)
            return true;
        if (b.StartTime < a.StartTime)
            return false;
        return a.FileName < b.FileName;
    });
    // The pool still has the old order here, so it is emptied and filled again from the sorted
    // entries. The container addresses stay valid, because sorting moves the entries and not the
    // files they point to.
    m_pool.Clear(false);
    if (m_entries.empty())
        return;
    std::vector<GenBin2::File*> files;
    files.reserve(m_entries.size());
    for (KVTFileEntry& entry : m_entries)
        files.push_back(&entry.File->container());
    m_pool.AddRange(files);
}

bool KVTFileCollection::Close()
{
    // The pool goes first because it holds pointers to containers of the files deleted next.
    m_pool.Clear(false);
    for (KVTFileEntry& entry : m_entries)
        entry.ReleaseOwned();
    m_entries.clear();
    return true;
}

KVTFile* KVTFileCollection::UseFile(size_t index)
{
    if (index >= m_entries.size())
        return nullptr;
    m_pool.Use(index);
    return m_entries[index].File;
}

bool KVTFileCollection::LoadExtents(size_t index)
{
    if (index >= m_entries.size())
        return false;
    KVTFileEntry& entry = m_entries[index];
    if (entry.ExtentsValid)
        return true;
    KVTFile* file = UseFile(index);
    SystemExtentsContainer extents;
    // The entry is changed only after the whole read succeeded, so a failed one leaves
    // ExtentsValid false and a later call tries again.
    if (!file || !Reads([&] { return file->read_system_extents(extents); }))
        return false;
    entry.ExtentsValid = true;
    entry.RawBox = extents.GetRawBounds();
    entry.ValidatedBox = extents.GetValidatedBounds();
    entry.SelectionBox = extents.version == 2 ? extents.GetSelectionBounds() : extents.GetRawBounds();
    // Totals from the file: held at the largest count rather than cut to a
    // negative one.
    entry.RawFootprintCount = int32_t(std::min<uint64_t>(extents.GetRawFootprintTotal(), INT32_MAX));
    entry.ValidatedFootprintCount = int32_t(std::min<uint64_t>(extents.GetValidatedFootprintTotal(), INT32_MAX));
    return true;
}

bool KVTFileCollection::LoadCoverage(size_t index)
{
    if (index >= m_entries.size())
        return false;
    KVTFileEntry& entry = m_entries[index];
    if (entry.Coverage)
        return true;
    KVTFile* file = UseFile(index);
    CKVTCoverageContainer coverage;
    if (!file || !Reads([&] { return file->read_coverage(coverage); }))
        return false;
    // One ring is made even when the file has no vertices. Coverage is then set with an empty
    // outline, and the file is not read again for it.
    auto rings = std::make_shared<RingList>(1);
    // The first transducer of the first system outlines the file.
    if (!coverage.systems.empty() && !coverage.systems.begin()->second.empty())
        for (const CoverageVertex& v : coverage.systems.begin()->second.begin()->second)
            rings->front().Add(v.x, v.y);
    entry.Coverage = std::move(rings);
    return true;
}

bool KVTFileCollection::LoadSpatialIndex(size_t index)
{
    if (index >= m_entries.size())
        return false;
    KVTFileEntry& entry = m_entries[index];
    if (entry.SpatialIndex)
        return true;
    KVTFile* file = UseFile(index);
    if (!file || !file->has_spatial_index())
        return false;
    auto tree = std::make_shared<::Rux::KVT2::SpatialIndex>();
    if (Reads([&] { return file->read_spatial_index(*tree); }))
        entry.SpatialIndex = std::move(tree);
    return entry.SpatialIndex != nullptr;
}

bool KVTFileCollection::LoadAllExtents()
{
    bool ok = true;
    // The load stands before "&& ok" so that short-circuiting cannot skip a file after an earlier
    // failure. If the first of three files fails, the other two are still loaded and the result is
    // false. An empty collection gives true.
    for (size_t i = 0; i < m_entries.size(); ++i)
        ok = LoadExtents(i) && ok;
    return ok;
}

bool KVTFileCollection::LoadAllCoverage()
{
    bool ok = true;
    for (size_t i = 0; i < m_entries.size(); ++i)
        ok = LoadCoverage(i) && ok;
    return ok;
}

bool KVTFileCollection::LoadAllSpatialIndexes()
{
    bool ok = !m_entries.empty();
    for (size_t i = 0; i < m_entries.size(); ++i)
        ok = LoadSpatialIndex(i) && ok;
    return ok;
}

int32_t KVTFileCollection::CountSpatialIndexes() const
{
    return int32_t(std::count_if(m_entries.begin(), m_entries.end(),
                                 [](const KVTFileEntry& e) { return e.SpatialIndex != nullptr; }));
}

void KVTFileCollection::ReleaseSpatialIndexes()
{
    for (KVTFileEntry& entry : m_entries)
        entry.SpatialIndex.reset();
}

KVTFileCollection::Rect KVTFileCollection::GetExtentsRectangle(BoxKind which) const
{
    Rect rect{0, 0, 0, 0};
    bool set = false;
    for (const KVTFileEntry& entry : m_entries)
    {
        if (!entry.ExtentsValid)
            continue;
        const Box& box = which == kRawBox         ? entry.RawBox
                         : which == kValidatedBox ? entry.ValidatedBox
                                                  : entry.SelectionBox;
        // The minimum x and y lie at 0 and 1 of a box, the maximum x and y at 3 and 4. Four zeros
        // count as no box at all.
        const Rect r{box[0], box[1], box[3], box[4]};
        if (r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0)
            continue;
        // The first box is taken whole, since merging it with the initial zeros would stretch the
        // result to the origin: {3, 4, 8, 9} would become {0, 0, 8, 9}. A second box {1, 6, 5, 12}
        // then gives {1, 4, 8, 12}.
        if (!set)
        {
            rect = r;
            set = true;
            continue;
        }
        rect = {std::min(rect[0], r[0]), std::min(rect[1], r[1]), std::max(rect[2], r[2]), std::max(rect[3], r[3])};
    }
    return rect;
}

// Summed wide and held at the largest count, as the ping count is: totals
// from many files (or from one hostile file) may not fit.
int32_t KVTFileCollection::GetRawFootprintCount() const
{
    int64_t n = 0;
    // A negative count is taken as 0 so that it cannot lower the total. An entry whose extents
    // were never loaded adds its initial 0.
    for (const KVTFileEntry& entry : m_entries)
        n += std::max(entry.RawFootprintCount, 0);
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

int32_t KVTFileCollection::GetValidatedFootprintCount() const
{
    int64_t n = 0;
    for (const KVTFileEntry& entry : m_entries)
        n += std::max(entry.ValidatedFootprintCount, 0);
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

int32_t KVTFileCollection::GetPingCount(size_t index) const
{
    // The stream index stays in memory while the pool has a file closed.
    if (index >= m_entries.size())
        return 0;
    int64_t n = 0;
    for (const GenBin2::StreamEntry& stream : m_entries[index].File->container().GetStreamsOfType(kValidatedPingStream))
        n += stream.recordCount;
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

int32_t KVTFileCollection::GetPingCount() const
{
    int64_t n = 0;
    // Each count is already held at INT32_MAX, so the wide sum has room: two files of
    // 2,000,000,000 pings add up to 4,000,000,000 and 2,147,483,647 is returned.
    for (size_t i = 0; i < m_entries.size(); ++i)
        n += GetPingCount(i);
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

} // namespace Rux::KVT2
