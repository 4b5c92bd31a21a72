// Processed-data files from outside read as a collection: the bytes become
// two members (one open file at a time, so every step reopens), and every
// walk runs to its end: extents, coverage and spatial indexes, the pings with
// node data and attributes, the node data written back in place, area and
// footprint queries, and the catalogue's area collections; then the same
// files opened only to be read, their pings read where the mapping holds them
// and written through their views. Every input must end, never crash or run
// away.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/core/Archive.h"
#include "libraries/kvt2/KVTFileCatalogue.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/KVTFileCollection.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingIterator.h"
#include "libraries/kvt2/PingView.h"
#include "libraries/kvt2/RefPositionIterator.h"
#include "libraries/kvt2/SpatialIterator.h"

namespace
{
using namespace Rux::KVT2;

void Walk(KVTFileCollection& c)
{
    c.LoadAllExtents();
    c.LoadAllCoverage();
    c.LoadAllSpatialIndexes();
    c.GetPingCount();
    Rux::IProgress silent;
    PingIterator pings(c, silent);
    pings.SetReadMotion(true);
    pings.SetAttributes({attributes::Quality(), attributes::Intensity(), attributes::TransducerPosition()});
    pings.Restart();
    PingHolder holder;
    PointRecord point;
    AttributeBuffer buffer;
    while (pings.Next(holder))
        if (holder.AsStoredPing() && holder.StoredPing()->GetFootprintCount() > 0)
        {
            pings.FillPointRecord(*holder.StoredPing(), 0, point);
            pings.FillAttributeBuffer(*holder.StoredPing(), 0, buffer);
            pings.GetCurrentTransducer();
        }
    RefPositionIterator nodes(c, {}, true);
    CKVTNodeData record;
    while (nodes.Next(record))
        nodes.WriteBack(record);
    const auto rect = c.GetExtentsRectangle(KVTFileCollection::kSelectionBox);
    SpatialIterator area(c, SpatialIterator::Box2{rect[0], rect[1], rect[2], rect[3]}, silent);
    while (area.next(point))
        ;
    FootprintIteratorPing batches;
    batches.m_footprintStep = 3;
    batches.open(c, 20, 7);
    FootprintBatch batch;
    while (batches.next_footprint(batch))
        ;
}

void ReadInPlace(KVTFileCollection& c)
{
    Rux::IProgress silent;
    PingIterator pings(c, silent);
    PingHolder holder;
    double sum = 0.0;
    while (pings.Next(holder))
    {
        if (holder.AsView())
        {
            PingView& view = *holder.View();
            for (int32_t i = 0; i < view.GetFootprintCount(); ++i)
                sum += view.GetFootprintPosition(i).z;
            if (view.GetFootprintCount() > 0)
                view.SetFootprintStatus(0, view.GetFootprintStatus(0)[0] | CPing::kMarkerA, 0);
        }
        holder.AsStoredPing();
    }
    volatile double sink = sum;
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("kvt2_collection");
    const std::string a = folder.Path() + "/a.kvt";
    const std::string b = folder.Path() + "/b.kvt";
    for (const std::string& path : {a, b})
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try
    {
        KVTFileCollection c({a, b}, false, true, 1);
        Walk(c);
        KVTFileCollection mapped(1);
        for (const std::string& path : {a, b})
            mapped.AddFile(path, KVTFile::kOpenRead, true, false, true);
        mapped.SortByStartTime();
        ReadInPlace(mapped);
        KVTFileCatalogue catalogue({a, b});
        catalogue.collection_in_box({-1e12, -1e12, 1e12, 1e12}, true);
        catalogue.selection_extents({a, b});
    }
    catch (const Rux::IArchiveException&)
    {}
    return 0;
}
