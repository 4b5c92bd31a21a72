#pragma once
// Many processed-data files read as one: every file is opened once, its
// container handed to one pool that keeps at most a limit of them open, and
// the members ordered by the time their recording started, so that the file
// index of a record means the same in the pool, the iterators and the record
// locations. Extents, coverage and the spatial index of a member are read
// only when asked for, at most once.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/genbin2/FilePool.h"
#include "libraries/geometry/RealPolygon.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/SystemExtents.h"

namespace Rux::KVT2
{

class KVTFile;

// An area outline: closed rings of (x, y) vertices.
using RingList = std::vector<CRealPolygon>;

// One member of a collection, also the element of the file catalogue. Copies
// share the file and the coverage; only the collection that opened the file
// closes it.
struct KVTFileEntry
{
    std::string FileName;
    KVTFile* File = nullptr;
    std::shared_ptr<::Rux::KVT2::SpatialIndex> SpatialIndex;
    bool ExtentsValid = false;
    Box RawBox{};
    Box ValidatedBox{};
    Box SelectionBox{};
    std::shared_ptr<const RingList> Coverage;
    int32_t RawFootprintCount = 0;
    int32_t ValidatedFootprintCount = 0;
    CRUXTime StartTime;

    // For holders that own such an entry outside a collection.
    void ReleaseOwned();
};

class KVTFileCollection;

// Iterators and the pool move the shared positions of the members' files, so
// one thread at a time may walk a collection. Debug builds check it: a walk
// holds this while it runs (nested walks of the same thread are fine) and a
// second thread entering meanwhile stops the program.
class CollectionUse
{
public:
    explicit CollectionUse(const KVTFileCollection& collection);
    ~CollectionUse();
    CollectionUse(const CollectionUse&) = delete;
    CollectionUse& operator=(const CollectionUse&) = delete;

private:
#ifndef NDEBUG
    const KVTFileCollection& m_collection;
    bool m_outer = false;
#endif
};

class KVTFileCollection
{
    friend class CollectionUse;

public:
    enum BoxKind
    {
        kRawBox,
        kValidatedBox,
        kSelectionBox
    };
    // minimum x, minimum y, maximum x, maximum y.
    using Rect = std::array<double, 4>;

    explicit KVTFileCollection(int32_t openFileLimit = 100);
    KVTFileCollection(const std::string& fileName, bool readOnly, int32_t openFileLimit = 100);
    KVTFileCollection(const std::vector<std::string>& fileNames, bool readOnly, bool loadExtents,
                      int32_t openFileLimit = 100);
    virtual ~KVTFileCollection();
    KVTFileCollection(const KVTFileCollection&) = delete;
    KVTFileCollection& operator=(const KVTFileCollection&) = delete;

    // Starts anew; the number of files opened. Files that cannot be opened
    // or have no history are left out and logged. Read-only files on a file
    // system of this machine are read through a mapping, the others through
    // the stream back end; both read the same records.
    int32_t Open(const std::vector<std::string>& fileNames, bool readOnly, bool loadExtents);
    bool OpenSingle(const std::string& fileName, bool loadExtents);
    // openMode is a KVTFile mode (read or append). A file that does not map
    // is read through the stream back end instead.
    bool AddFile(const std::string& fileName, int32_t openMode, bool loadExtents, bool loadSpatialIndex,
                 bool memoryMapped);
    // Opens the entry's file again and takes over what the entry knows unread.
    bool AddEntry(const KVTFileEntry& entry, bool readOnly);
    // By start time; equal times by path, so the order never depends on the
    // order the files were given in.
    void SortByStartTime();
    bool Close();

    bool LoadExtents(size_t index);
    bool LoadCoverage(size_t index);
    bool LoadSpatialIndex(size_t index);
    bool LoadAllExtents();
    bool LoadAllCoverage();
    // False for an empty collection.
    bool LoadAllSpatialIndexes();
    int32_t CountSpatialIndexes() const;
    void ReleaseSpatialIndexes();

    Rect GetExtentsRectangle(BoxKind which) const;
    int32_t GetRawFootprintCount() const;
    int32_t GetValidatedFootprintCount() const;
    // Records of every validated-ping stream of every file, or of one.
    int32_t GetPingCount() const;
    int32_t GetPingCount(size_t index) const;

    size_t GetCount() const { return m_entries.size(); }
    const KVTFileEntry& GetEntry(size_t index) const { return m_entries[index]; }
    const std::vector<KVTFileEntry>& GetEntries() const { return m_entries; }
    GenBin2::FilePool& GetPool() { return m_pool; }
    // The member's file opened for use (reopened when the pool closed it); null
    // beyond the collection.
    KVTFile* UseFile(size_t index);

private:
    std::vector<KVTFileEntry> m_entries;
    GenBin2::FilePool m_pool;
    // The thread walking the collection now; none when idle.
    mutable std::atomic<std::thread::id> m_user{};
};

} // namespace Rux::KVT2
