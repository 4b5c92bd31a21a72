#pragma once
// The spatial index of a results file: a quad tree whose leaves, all at one
// depth and of the size of the first cell, list the pings with a footprint in
// them. The first points are collected until the root's bounds can be chosen
// from them; a point outside the tree grows a twice larger root above it.
// Finalising prunes empty leaves and shrinks inner bounds to their children;
// readers query with a rectangle or polygon to find the pings that can touch
// an area without reading them.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/geometry/RealPolygon.h"

namespace Rux::KVT2
{

class CPing;
class IPing;

// Stored raw, 12 bytes: the ping's system, transducer and the position of its
// validated ping record. Sets order and deduplicate by the record position.
struct FilePointer
{
    uint32_t system_id = 0;
    uint32_t transducer_id = 0;
    uint32_t record_index = 0;
};
static_assert(sizeof(FilePointer) == 12);

struct FilePointerOrder
{
    bool operator()(const FilePointer& a, const FilePointer& b) const { return a.record_index < b.record_index; }
};
using FilePointerSet = std::set<FilePointer, FilePointerOrder>;

// min x, min y, max x, max y; all zeros: no bounds yet.
using QTBounds = std::array<double, 4>;

class exQuadTreeFinalized : public virtual std::exception
{
public:
    const char* what() const noexcept override { return ""; }
};

class QTNode
{
public:
    virtual ~QTNode() = default;

    std::array<std::unique_ptr<QTNode>, 4> children;
    QTBounds bounds{};
    FilePointerSet pointers;

    bool IsLeaf() const { return !children[0] && !children[1] && !children[2] && !children[3]; }
    bool HasBounds() const { return bounds[0] != 0 || bounds[1] != 0 || bounds[2] != 0 || bounds[3] != 0; }
    bool Holds(double x, double y) const
    {
        return bounds[0] <= x && x <= bounds[2] && bounds[1] <= y && y <= bounds[3];
    }
    QTBounds Quadrant(int child) const;

    // Touching edges do not overlap.
    bool Intersects(const QTBounds& r) const;
    void CollectInRect(const QTBounds& r, FilePointerSet& out) const;
    // Rings of the polygon; a leaf whose rectangle meets any ring counts.
    void CollectInPolygon(const std::vector<CRealPolygon>& polygon, FilePointerSet& out) const;
    void CollectLeafBounds(std::vector<QTBounds>& out) const;

    // Descends depth levels to the leaf holding the point, making the nodes
    // on the way; none when no quadrant holds it.
    static QTNode* Insert(QTNode& node, double x, double y, const FilePointer& p, uint32_t depth);
};

class QuadTree : public ISerializable
{
public:
    // Doublings of the first cell: beyond this a tree would span more than
    // any survey (and its cells would no longer be representable).
    static constexpr uint32_t kMaxDepth = 40;
    static constexpr int kMaxGrowth = 1000;

    explicit QuadTree(int32_t capacity);
    ~QuadTree() override;

    void Reset();
    // A non-finite point, or one the tree cannot reach within its depth
    // limit, is logged and dropped.
    void AddPoint(double x, double y, const FilePointer& p);
    void AddPingFootprints(const CPing& ping, uint32_t systemId, uint32_t transducerId, uint32_t recordIndex);
    void AddPingViewFootprints(const IPing& ping);
    void Finalize();

    const QTNode& Root() const { return *m_root; }
    uint32_t Depth() const { return m_depth; }
    bool IsFinalized() const { return m_finalized; }
    int32_t Capacity() const { return m_capacity; }

    void serialize_to(IArchive& archive, int32_t flags) const override;
    // A loaded tree is finalised. Nodes below the stored depth and counts
    // the record cannot hold are refused with archive error 7.
    void serialize_from(IArchive& archive) override;

    // Bounds from the pending points.
    static QTBounds ComputeInitialBounds(const std::vector<std::pair<double, double>>& points);

private:
    bool GrowRoot(double x, double y);

    std::unique_ptr<QTNode> m_root;
    int32_t m_capacity;
    uint32_t m_depth = 0;
    std::vector<std::pair<double, double>> m_pending;
    QTNode* m_lastLeaf = nullptr;
    bool m_finalized = false;
};

class SpatialIndex : public QuadTree
{
public:
    static constexpr int32_t kCapacity = 64;
    SpatialIndex() : QuadTree(kCapacity) {}
    ~SpatialIndex() override = default;
};

} // namespace Rux::KVT2
