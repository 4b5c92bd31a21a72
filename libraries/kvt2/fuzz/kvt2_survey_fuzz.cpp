// Survey description records from outside: the first byte picks the decoder
// (node definition, vehicle, configuration, geodetic, metadata, system,
// transducer, legacy point and transducer records, fix, history item, history,
// extents, coverage), the rest is its body. A record that reads is written
// again and read back; the metadata's systems are also converted and hulled.
// Every input must end in a record or an archive error, never a crash or a
// runaway allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/kvt2/Document.h"
#include "libraries/kvt2/SystemExtents.h"

namespace
{
using namespace Rux::KVT2;

template <class Record> void RoundTrip(const std::vector<char>& body)
{
    Record record;
    Rux::deserialize_from_bytes(record, body);
    std::vector<char> again;
    Rux::serialize_to_bytes(again, record);
    Record reread;
    Rux::deserialize_from_bytes(reread, again);
}

void Metadata(const std::vector<char>& body)
{
    RoundTrip<MetaData>(body);
    MetaData meta;
    Rux::deserialize_from_bytes(meta, body);
    CKVT doc;
    for (const auto& s : meta.systems)
        doc.systems.push_back(std::make_unique<CSystem>(s));
    doc.LinkTransducers();
    doc.ConvertLegacyData();
    CoverageBuilder builder;
    builder.DetermineCoverage(doc, nullptr);
    doc.AddPingExtents();
    doc.UpdateRecordingHistory();
}

void Transducer(const std::vector<char>& body)
{
    CTransducer t;
    Rux::deserialize_from_bytes(t, body);
    std::vector<char> five;
    Rux::ByteVectorArchive archive(five);
    t.serialize_to(archive, 5);
    CTransducer back;
    Rux::deserialize_from_bytes(back, five);
    std::vector<double> bearings;
    t.GetTrackBearings(bearings, int32_t(t.pings.size()) - 1, 4);
    CoverageBuilder builder;
    for (const auto& ping : t.pings)
        builder.AddPingEdges(1, 1, ping);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<char> body(data + 1, data + size);
    try
    {
        switch (data[0] % 14)
        {
        case 0: RoundTrip<CNodeDefinition>(body); break;
        case 1: RoundTrip<CKVTVehicle>(body); break;
        case 2: RoundTrip<CConfiguration>(body); break;
        case 3: RoundTrip<CGeodetic>(body); break;
        case 4: Metadata(body); break;
        case 5: RoundTrip<CSystem>(body); break;
        case 6: Transducer(body); break;
        case 7: RoundTrip<CPointData>(body); break;
        case 8: RoundTrip<CTransducerData>(body); break;
        case 9: RoundTrip<CFixData>(body); break;
        case 10: RoundTrip<CHistoryItem>(body); break;
        case 11: RoundTrip<CHistory>(body); break;
        case 12: {
            RoundTrip<SystemExtentsContainer>(body);
            SystemExtentsContainer c;
            Rux::deserialize_from_bytes(c, body);
            c.GetSelectionBounds();
            break;
        }
        default: RoundTrip<CKVTCoverageContainer>(body); break;
        }
    }
    catch (const Rux::IArchiveException&)
    {}
    return 0;
}
