// Ping records from outside: the first byte picks the decoder (ping body, raw
// footprints, uncertainties, launch angles, pipe markers, node data, node,
// per-beam sub-record, or the records of a whole ping, read both in place and
// decoded), the rest is its body.
// A record that reads is written again and read back. Every input must end in
// a record or an archive error, never a crash or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "libraries/kvt2/Ping.h"
#include "libraries/kvt2/PingView.h"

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

// The view checks every block once when made; after that each accessor within
// the counts it validated must stay inside the bytes.
void ReadInPlace(const std::shared_ptr<RawPingMemory>& memory)
{
    std::optional<PingView> view;
    try
    {
        view.emplace(memory);
    }
    catch (const Rux::View::memory_range_error&)
    {
        return;
    }
    const int32_t n = view->GetFootprintCount();
    for (int32_t i = 0; i < n; ++i)
    {
        view->GetFootprintPosition(i);
        view->GetRawFootprintPosition(i);
        view->GetCorrectedReferencePosition(i);
        view->GetBeamId(i);
        view->GetFootprintStatus(i);
        view->GetQuality(i);
        view->GetIntensity(i);
        view->GetTravelTime(i);
        view->GetLaunchAzimuth(i);
        view->GetLaunchDepression(i);
        for (const PingAttribute& a : view->Attributes())
            a.value(i);
    }
    if (view->HasTpu())
        for (int32_t i = 0; i < n; ++i)
            try
            {
                view->GetHorizontalTpu(i);
                view->GetVerticalTpu(i);
            }
            catch (const std::out_of_range&)
            {
                // Fewer uncertainties than footprints: refused by index.
            }
    view->GetTpuInput();
    view->GetTide();
    view->GetMeanDepth(3);
    if (n > 0)
    {
        view->SetFootprintStatus(0, 0x40000, 1);
        view->SetFootprintPosition(n - 1, 1.0, 2.0, 3.0, false);
        view->SetFootprintOffset(0, 0.0, 0.0, 5.5, true);
    }
}

// The records of one ping: blocks of record type (1 byte), record version
// (1 byte), stream id (2 bytes), payload length (2 bytes) and the payload.
void Group(const uint8_t* data, size_t size)
{
    auto memory = std::make_shared<RawPingMemory>();
    memory->Info = std::make_shared<SharedFileInfo>();
    memory->Info->AttributeByStream[1] = attributes::Quality();
    memory->Info->AttributeByStream[2] = attributes::PositionRaw();
    memory->Info->AttributeByStream[3] = attributes::Time();
    size_t at = 0;
    while (at + 6 <= size && memory->Blocks.size() < 64)
    {
        RawPingBlock block;
        block.Header.recordType = data[at];
        block.Header.recordVersion = data[at + 1];
        block.Header.streamId = uint16_t(data[at + 2] | data[at + 3] << 8);
        const size_t length = size_t(data[at + 4] | data[at + 5] << 8);
        at += 6;
        const size_t take = length < size - at ? length : size - at;
        block.Payload.assign(data + at, data + at + take);
        at += take;
        memory->Blocks.push_back(std::move(block));
    }
    ReadInPlace(memory);
    CPing ping(memory, true);
    for (int32_t i = 0; i < ping.GetFootprintCount(); ++i)
    {
        ping.GetFootprintPosition(i);
        ping.GetRawFootprintPosition(i);
        ping.GetHorizontalTpu(i);
        ping.GetLaunchAzimuth(i);
    }
    ping.GetMeanDepth(3);
    ping.nadir_depth(true);
    int32_t first, last;
    ping.outermost_beams(first, last);
    CPing copy;
    copy.interpolate(ping, ping, 0.0, 1.0, 0.5);
    std::vector<char> body;
    Rux::serialize_to_bytes(body, ping);
    if (ping.GetFootprintCount() > 0)
        ping.remove_beam(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<char> body(data + 1, data + size);
    try
    {
        switch (data[0] % 9)
        {
        case 0: {
            RoundTrip<CPing>(body);
            CPing p;
            Rux::deserialize_from_bytes(p, body);
            std::vector<char> five;
            Rux::ByteVectorArchive archive(five);
            p.serialize_to(archive, 5);
            CPing q;
            Rux::deserialize_from_bytes(q, five);
            break;
        }
        case 1: RoundTrip<CRawFootPrintCollection>(body); break;
        case 2: RoundTrip<CTpuContainer>(body); break;
        case 3: RoundTrip<LaunchAngles>(body); break;
        case 4: RoundTrip<FootPrintInfo::Container>(body); break;
        case 5: RoundTrip<CKVTNodeData>(body); break;
        case 6: {
            RoundTrip<CKVTNode>(body);
            CKVTNode node;
            Rux::deserialize_from_bytes(node, body);
            CKVTNodeData state;
            node.InterpolateAt(state, 1.0e9);
            break;
        }
        case 7: {
            Rux::ByteVectorArchive archive(body);
            sValidatedFootPrint v;
            sRawFootPrint r;
            ReadFootPrintRecord(archive, v, r);
            break;
        }
        default: Group(data + 1, size - 1); break;
        }
    }
    catch (const Rux::IArchiveException&)
    {}
    catch (const std::out_of_range&)
    {
        // remove_beam refuses a ping whose containers are shorter than its beams.
    }
    return 0;
}
