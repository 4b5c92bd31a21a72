#pragma once
// What many processed-data files cover, kept without keeping them open: per
// file its path, extents, footprint counts, start time and last write time,
// optionally its spatial index. Collections restricted to an area are built
// from it without reading every file again. One reader/writer lock guards the
// entries: changes are exclusive, queries shared; files are read before the
// exclusive lock is taken, which is held only to publish what was read.
#include <array>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "libraries/kvt2/KVTFileCollection.h"

namespace Rux::KVT2
{

class KVTFileCatalogue
{
public:
    struct entry : KVTFileEntry
    {
        // Seconds since 1970-01-01; -1 when it could not be read after a rename.
        int64_t LastWriteTime = 0;
    };
    // min x, min y, max x, max y.
    using Box2 = std::array<double, 4>;

    KVTFileCatalogue() = default;
    explicit KVTFileCatalogue(const std::vector<std::string>& paths);
    KVTFileCatalogue(const KVTFileCatalogue&) = delete;
    KVTFileCatalogue& operator=(const KVTFileCatalogue&) = delete;

    // Paths use '/' or '\' alike.
    static std::string NormalisePath(const std::string& path);

    // True when every path was added or already present.
    bool add_files(const std::vector<std::string>& paths);
    bool refresh_files(const std::vector<std::string>& paths);
    bool refresh_file(const std::string& path);
    bool remove_file(const std::string& path);
    // True when at least one was removed.
    bool remove_files(const std::vector<std::string>& paths);
    void rename_file(const std::string& oldPath, const std::string& newPath);
    void clear();

    // Entries loaded from now on carry their quad tree and area tests use it;
    // refused (false) once there are entries loaded without one.
    bool set_use_spatial_index(bool on);
    bool use_spatial_index() const;

    std::unique_ptr<KVTFileCollection> collection_of_all(bool readOnly) const;
    std::unique_ptr<KVTFileCollection> collection_of_files(const std::vector<std::string>& paths, bool readOnly) const;
    std::unique_ptr<KVTFileCollection> collection_in_box(const Box2& box, bool readOnly) const;
    std::unique_ptr<KVTFileCollection> collection_in_polygon(const RingList& polygon, bool readOnly) const;
    std::unique_ptr<KVTFileCollection> collection_of_files_in_box(const std::vector<std::string>& paths,
                                                                  const Box2& box, bool readOnly) const;
    std::unique_ptr<KVTFileCollection> collection_of_files_in_polygon(const std::vector<std::string>& paths,
                                                                      const RingList& polygon, bool readOnly) const;
    // Over the listed files that are present and were loaded.
    Box2 valid_extents(const std::vector<std::string>& paths) const;
    Box2 selection_extents(const std::vector<std::string>& paths) const;
    bool file_meets_box(const std::string& path, const Box2& box) const;
    bool file_meets_polygon(const std::string& path, const RingList& polygon) const;

    // A copy of the entries, in catalogue order.
    std::vector<entry> entries() const;
    size_t size() const;

    // The bounding box of all vertices of all rings; false without a vertex.
    static bool PolygonBox(const RingList& polygon, Box2& box);

private:
    enum class Mode
    {
        Add,
        Refresh
    };
    bool AddPath(const std::string& path, Mode mode);
    bool Load(entry& e, bool withIndex) const;
    bool LoadRecords(entry& e, bool withIndex) const;
    void Sort();
    const entry* Find(const std::string& normalised) const;
    bool Meets(const entry& e, const Box2& box) const;
    Box2 Extents(const std::vector<std::string>& paths, bool selection) const;
    std::unique_ptr<KVTFileCollection> Collect(const std::vector<const entry*>& chosen, bool readOnly, bool sort) const;

    std::vector<entry> m_entries;
    mutable std::shared_mutex m_lock;
    bool m_useSpatialIndex = false;
};

} // namespace Rux::KVT2
