// Processed-data files from outside: the bytes become a file opened with the
// results format, every typed reader runs, and every record of every stream
// is decoded with the object its record type names (the spatial index is
// also queried) (attribute records with
// the attribute their stream's layout names). Every input must end in a
// result or an archive error, never a crash or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/core/Archive.h"
#include "libraries/kvt2/Coverage.h"
#include "libraries/kvt2/History.h"
#include "libraries/kvt2/KVTFile.h"
#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/NodeData.h"
#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/QuadTree.h"
#include "libraries/kvt2/RawPingMemory.h"
#include "libraries/kvt2/SystemExtents.h"

namespace
{
using namespace Rux::KVT2;

template <class F> void Guarded(F&& f)
{
    try
    {
        f();
    }
    catch (const Rux::IArchiveException&)
    {}
}

void ReadEverything(KVTFile& f)
{
    Guarded([&] {
        MetaData m;
        f.read_metadata(m);
    });
    Guarded([&] {
        SystemExtentsContainer e;
        f.read_system_extents(e);
    });
    Guarded([&] {
        CKVTCoverageContainer c;
        f.read_coverage(c);
    });
    Guarded([&] {
        CHistory h;
        f.read_history(h);
        CRUXTime a, b;
        f.get_recording_span(a, b);
    });
    Guarded([&] {
        CRUXTime a, b;
        f.get_ref_node_time_span(a, b);
    });
    Guarded([&] {
        SpatialIndex index;
        if (f.read_spatial_index(index))
        {
            FilePointerSet found;
            index.Root().CollectInRect({-1e9, -1e9, 1e9, 1e9}, found);
            CRealPolygon ring;
            ring.Add(0, 0);
            ring.Add(100, 0);
            ring.Add(50, 80);
            index.Root().CollectInPolygon({ring}, found);
        }
    });
    f.build_ping_table();
    f.count_attribute_records(1);

    Rux::GenBin2::File& file = f.container();
    const FileFormat& format = f.format();
    for (const Rux::GenBin2::StreamEntry& entry : file.GetStreams())
    {
        const AttributeStreamEntry* attribute = nullptr;
        for (const AttributeStreamEntry* a : f.list_attributes())
            if (a->id == entry.id)
                attribute = a;
        Rux::GenBin2::StreamRecordList list;
        file.GetStreamRecords(entry.key, list);
        size_t n = 0;
        for (const auto& at : list.records)
        {
            if (++n > 4096)
                break;
            Rux::GenBin2::RecordHeader h;
            if (!file.SeekToRecord(at.position) || !file.ReadRecordHeader(h))
                continue;
            std::vector<char> bytes(h.payloadSize);
            if (!file.ReadBytes(bytes.data(), h.payloadSize))
                continue;
            ::Json::Value meta;
            Guarded([&] {
                if (h.recordType == kAttributeRecord)
                {
                    AttributeContainer c;
                    c.attribute = attribute ? attribute->attribute : attributes::Intensity();
                    format.Decode(&c, h.recordType, h.recordVersion, bytes, meta);
                    return;
                }
                void* object = format.CreateObject(h.recordType);
                if (object == nullptr)
                    return;
                try
                {
                    format.Decode(object, h.recordType, h.recordVersion, bytes, meta);
                }
                catch (...)
                {
                    format.DeleteObject(h.recordType, object);
                    throw;
                }
                format.DeleteObject(h.recordType, object);
            });
            // The listing text of the same record decodes it once more and lays out every field.
            Guarded([&] { format.Describe(h.recordType, h.recordVersion, bytes, meta); });
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("kvt2_file");
    const std::string path = folder.Path() + "/input.kvt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    for (bool mapped : {false, true})
    {
        KVTFile f(mapped);
        if (f.open(path, KVTFile::kOpenRead))
            ReadEverything(f);
    }
    return 0;
}
