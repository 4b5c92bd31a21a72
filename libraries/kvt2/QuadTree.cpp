/*
 * Keeps a growing quad tree that leads from positions to pings. AddPoint first gathers pointers in
 * the root; once bounds exist, it puts each in a leaf m_depth levels down, and GrowRoot adds a
 * level on top when a point lies outside. The old root moves down whole, so leaves are never
 * split. Finalize comes last, as the ping methods throw after it. The Collect methods return whole
 * leaves, so a caller still has to test the footprints.
 */
#include "libraries/kvt2/QuadTree.h"

#include <algorithm>
#include <cmath>

#include "libraries/core/QLog.h"
#include "libraries/geometry/PolygonPredicates.h"
#include "libraries/kvt2/IPing.h"
#include "libraries/kvt2/Ping.h"

namespace Rux::KVT2
{

namespace
{
constexpr double kSmallestCell = 25.0;
constexpr double kMostRatio = 5.0;
constexpr double kLeastRatio = 0.2;
constexpr const char* kTreeTag = "KVT QUAD TREE";

bool Overlap(const QTBounds& n, const QTBounds& r)
{
    return !(n[0] >= r[2] || r[0] >= n[2] || n[1] >= r[3] || r[1] >= n[3]);
}

// Works from the bottom up, so a child is judged after its own children were pruned. An inner node
// that lost all of them counts as an empty leaf and goes too. Leaves keep their full cell; only
// parents are narrowed.
void Tidy(QTNode& node)
{
    double lo[2] = {INFINITY, INFINITY};
    double hi[2] = {-INFINITY, -INFINITY};
    bool any = false;
    for (auto& child : node.children)
    {
        if (!child)
            continue;
        Tidy(*child);
        if (!child->IsLeaf() || !child->pointers.empty())
        {
            any = true;
            lo[0] = std::min(lo[0], child->bounds[0]);
            lo[1] = std::min(lo[1], child->bounds[1]);
            hi[0] = std::max(hi[0], child->bounds[2]);
            hi[1] = std::max(hi[1], child->bounds[3]);
        }
        else
            child.reset();
    }
    if (any)
        node.bounds = {lo[0], lo[1], hi[0], hi[1]};
}

// Pre-order layout: pointer count, pointers, bounds, then a presence byte per child, followed at
// once by that child's own record. LoadNode must read in exactly this order.
void SaveNode(const QTNode& node, IArchive& archive)
{
    archive.write_uint32(uint32_t(node.pointers.size()));
    for (const FilePointer& p : node.pointers)
        archive.write_bytes(&p, sizeof p);
    for (double v : node.bounds)
        archive.write_double(v);
    for (const auto& child : node.children)
    {
        archive.write_uint8(child ? 1 : 0);
        if (child)
            SaveNode(*child, archive);
    }
}

void LoadNode(QTNode& node, IArchive& archive, uint32_t level, uint32_t depth)
{
    uint32_t n = 0;
    archive.read_uint32(n);
    // Each pointer is read before the next is taken, so a count the record
    // cannot back ends at its end.
    for (uint32_t i = 0; i < n; ++i)
    {
        FilePointer p;
        archive.read_bytes(&p, sizeof p);
        node.pointers.insert(p);
    }
    for (double& v : node.bounds)
        archive.read_double(v);
    for (auto& child : node.children)
    {
        uint8_t present = 0;
        archive.read_uint8(present);
        if (!present)
            continue;
        // Ties the recursion to the stored depth, which serialize_from has already held against
        // kMaxDepth. At depth 0 the root may have no child.
        if (level >= depth)
            archive.raise_error(kArchiveErrorCode, kTreeTag);
        child = std::make_unique<QTNode>();
        LoadNode(*child, archive, level + 1, depth);
    }
}
} // namespace

// Bit 0 of the number chooses the upper x half, bit 1 the upper y half: {0, 0, 200, 200} gives
// {100, 0, 200, 100} for child 1. GrowRoot relies on this numbering.
QTBounds QTNode::Quadrant(int child) const
{
    const double xm = (bounds[0] + bounds[2]) * 0.5;
    const double ym = (bounds[1] + bounds[3]) * 0.5;
    switch (child)
    {
    case 0: return {bounds[0], bounds[1], xm, ym};
    case 1: return {xm, bounds[1], bounds[2], ym};
    case 2: return {bounds[0], ym, xm, bounds[3]};
    default: return {xm, ym, bounds[2], bounds[3]};
    }
}

bool QTNode::Intersects(const QTBounds& r) const
{
    if (!Overlap(bounds, r))
        return false;
    if (IsLeaf())
        return true;
    // Overlapping an inner node proves nothing, as its bounds may cover gaps without a child, so a
    // leaf has to confirm it.
    for (const auto& child : children)
        if (child && child->Intersects(r))
            return true;
    return false;
}

void QTNode::CollectInRect(const QTBounds& r, FilePointerSet& out) const
{
    if (!Overlap(bounds, r))
        return;
    if (IsLeaf())
    {
        // The whole leaf is taken without looking at single footprints. A ping found in several
        // leaves enters the set once.
        out.insert(pointers.begin(), pointers.end());
        return;
    }
    for (const auto& child : children)
        if (child)
            child->CollectInRect(r, out);
}

void QTNode::CollectInPolygon(const std::vector<CRealPolygon>& polygon, FilePointerSet& out) const
{
    CRealPolygon ring;
    ring.Add(bounds[0], bounds[1]);
    ring.Add(bounds[2], bounds[1]);
    ring.Add(bounds[2], bounds[3]);
    ring.Add(bounds[0], bounds[3]);
    if (std::none_of(polygon.begin(), polygon.end(), [&](const CRealPolygon& p) { return PolygonsOverlap(ring, p); }))
        return;
    if (IsLeaf())
    {
        out.insert(pointers.begin(), pointers.end());
        return;
    }
    for (const auto& child : children)
        if (child)
            child->CollectInPolygon(polygon, out);
}

void QTNode::CollectLeafBounds(std::vector<QTBounds>& out) const
{
    if (IsLeaf())
    {
        out.push_back(bounds);
        return;
    }
    for (const auto& child : children)
        if (child)
            child->CollectLeafBounds(out);
}

QTNode* QTNode::Insert(QTNode& start, double x, double y, const FilePointer& p, uint32_t depth)
{
    QTNode* node = &start;
    for (uint32_t level = 0; level < depth; ++level)
    {
        QTNode* next = nullptr;
        // Cells include all their edges, so a point on a shared edge goes to the lowest-numbered
        // child holding it: x = 100 in a cell from 0 to 200 lands in the left half.
        for (int c = 0; c < 4 && next == nullptr; ++c)
        {
            auto& child = node->children[size_t(c)];
            if (child)
            {
                // An existing child is judged by its own bounds, not by Quadrant; after GrowRoot
                // the two may differ by rounding.
                if (child->Holds(x, y))
                    next = child.get();
                continue;
            }
            const QTBounds q = node->Quadrant(c);
            if (q[0] <= x && x <= q[2] && q[1] <= y && y <= q[3])
            {
                child = std::make_unique<QTNode>();
                child->bounds = q;
                next = child.get();
            }
        }
        if (next == nullptr)
        {
            QLog::Log(QLog::Error, "No quad tree node found for footprint");
            return nullptr;
        }
        node = next;
    }
    node->pointers.insert(p);
    return node;
}

QuadTree::QuadTree(int32_t capacity) : m_root(std::make_unique<QTNode>()), m_capacity(capacity)
{}

QuadTree::~QuadTree() = default;

void QuadTree::Reset()
{
    m_root = std::make_unique<QTNode>();
    m_depth = 0;
    m_pending.clear();
    m_lastLeaf = nullptr;
    m_finalized = false;
}

QTBounds QuadTree::ComputeInitialBounds(const std::vector<std::pair<double, double>>& points)
{
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& [x, y] : points)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    if (x1 < x0 || y1 < y0)
        return {};
    const double w = x1 - x0;
    const double h = y1 - y0;
    const double ratio = w / h;
    const double e = std::max(w, h);
    // A thin or tiny extent becomes a square with its lower corner kept: 100 by 10 has ratio 10
    // and turns into 100 by 100. Zero height gives an infinite ratio and goes the same way. A
    // single point gives NaN, which fails both ratio tests but is caught by the size test.
    if (ratio > kMostRatio || ratio < kLeastRatio || e < kSmallestCell)
    {
        const double s = std::max(e, kSmallestCell);
        return {x0, y0, x0 + s, y0 + s};
    }
    return {x0, y0, x1, y1};
}

// Doubles the root towards the point and hangs the old root in as the quadrant it fills. For {0,
// 0, 100, 100} and the point (150, 50) the new root is {0, 0, 200, 200} and the old one becomes
// child 0. A far point needs several calls.
bool QuadTree::GrowRoot(double x, double y)
{
    if (m_depth >= kMaxDepth)
        return false;
    const QTBounds b = m_root->bounds;
    const double w = b[2] - b[0];
    const double h = b[3] - b[1];
    const double xm = (b[0] + b[2]) * 0.5;
    const double ym = (b[1] + b[3]) * 0.5;
    auto root = std::make_unique<QTNode>();
    int child;
    if (x >= xm && y >= ym)
    {
        root->bounds = {b[0], b[1], b[2] + w, b[3] + h};
        child = 0;
    }
    else if (x <= xm && y >= ym)
    {
        root->bounds = {b[0] - w, b[1], b[2], b[3] + h};
        child = 1;
    }
    else if (x >= xm && y <= ym)
    {
        root->bounds = {b[0], b[1] - h, b[2] + w, b[3]};
        child = 2;
    }
    else
    {
        root->bounds = {b[0] - w, b[1] - h, b[2], b[3]};
        child = 3;
    }
    root->children[size_t(child)] = std::move(m_root);
    m_root = std::move(root);
    // Depth rises with the new level, so that Insert still ends at the level of the old leaves.
    ++m_depth;
    return true;
}

void QuadTree::AddPoint(double x, double y, const FilePointer& p)
{
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        QLog::Log(QLog::Error, "Could not add point to quad tree");
        return;
    }
    if (!m_root->HasBounds())
    {
        m_root->pointers.insert(p);
        m_pending.emplace_back(x, y);
        // Counts distinct records, not points: with capacity 64 the 65th record sets the bounds,
        // from all points gathered so far. The pointers stay in the root, which is now the first
        // leaf.
        if (int64_t(m_root->pointers.size()) > m_capacity)
        {
            m_root->bounds = ComputeInitialBounds(m_pending);
            m_pending.clear();
        }
        return;
    }
    // Saves the descent. GrowRoot moves nodes by pointer only, so the remembered leaf stays valid
    // while the tree grows.
    if (m_lastLeaf != nullptr && m_lastLeaf->Holds(x, y))
    {
        m_lastLeaf->pointers.insert(p);
        return;
    }
    for (int step = 0; step < kMaxGrowth; ++step)
    {
        if (m_root->Holds(x, y))
        {
            if (QTNode* leaf = QTNode::Insert(*m_root, x, y, p, m_depth))
                m_lastLeaf = leaf;
            return;
        }
        if (!GrowRoot(x, y))
            break;
    }
    QLog::Log(QLog::Error, "Could not add point to quad tree");
}

void QuadTree::AddPingFootprints(const CPing& ping, uint32_t systemId, uint32_t transducerId, uint32_t recordIndex)
{
    // Finalize narrows inner bounds, which then no longer match the quadrants Insert works with,
    // so adding is refused.
    if (m_finalized)
        throw exQuadTreeFinalized();
    const FilePointer p{systemId, transducerId, recordIndex};
    for (int32_t i = 0; i < ping.GetFootprintCount(); ++i)
    {
        const Position q = ping.GetFootprintPosition(i);
        AddPoint(q.x, q.y, p);
    }
}

void QuadTree::AddPingViewFootprints(const IPing& ping)
{
    if (m_finalized)
        throw exQuadTreeFinalized();
    const FilePointer p{uint32_t(ping.GetSystemId()), uint32_t(ping.GetTransducerId()), ping.GetRecordIndex()};
    for (int32_t i = 0; i < ping.GetFootprintCount(); ++i)
    {
        const Position q = ping.GetFootprintPosition(i);
        AddPoint(q.x, q.y, p);
    }
}

void QuadTree::Finalize()
{
    if (m_root->HasBounds())
        Tidy(*m_root);
    else if (!m_pending.empty())
    {
        // The capacity was never exceeded, so the bounds are set now and the tree stays a single
        // leaf at depth 0. A tree without points keeps its zero bounds.
        m_root->bounds = ComputeInitialBounds(m_pending);
        m_pending.clear();
    }
    m_lastLeaf = nullptr;
    m_finalized = true;
}

void QuadTree::serialize_to(IArchive& archive, int32_t flags) const
{
    archive.write_int32(flags);
    archive.write_uint32(m_depth);
    SaveNode(*m_root, archive);
}

void QuadTree::serialize_from(IArchive& archive)
{
    int32_t flags = 0;
    uint32_t depth = 0;
    archive.read_int32(flags);
    archive.read_uint32(depth);
    if (depth > kMaxDepth)
        archive.raise_error(kArchiveErrorCode, kTreeTag);
    // Read into a separate root, so that an exception while loading leaves the present tree as it
    // was.
    auto root = std::make_unique<QTNode>();
    LoadNode(*root, archive, 0, depth);
    m_root = std::move(root);
    m_depth = depth;
    m_pending.clear();
    m_lastLeaf = nullptr;
    m_finalized = true;
}

} // namespace Rux::KVT2
