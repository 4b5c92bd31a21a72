// The stored forms of a ping: the body of record type 19 (written as version 7
// or, for the embedded form, 5; read from versions 1 to 7), and the loading of
// the records of one ping.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "libraries/kvt2/Ping.h"

namespace Rux::KVT2
{

namespace
{
// Smallest stored beam of each form: the sub-record of version 1, the beam
// entries of versions 6 and 7.
constexpr uint64_t kMinOldBeamBytes = 19;
// Two bytes of beam id, six of offset and four of status.
constexpr uint64_t kBeamBytesV6 = 12;
// The version 6 entry with four bytes of extended status after it.
constexpr uint64_t kBeamBytesV7 = 16;

void WritePacked(IArchive& archive, const int32_t v[3])
{
    archive.write_int32(v[0]);
    archive.write_int32(v[1]);
    archive.write_int32(v[2]);
}

void ReadPacked(IArchive& archive, int32_t v[3])
{
    archive.read_int32(v[0]);
    archive.read_int32(v[1]);
    archive.read_int32(v[2]);
}

void WriteScaled(IArchive& archive, const ScaledBlock& s)
{
    archive.write_uint32(s.sound_velocity_cm);
    archive.write_uint16(s.horizontal_tpu_cm);
    archive.write_uint16(s.vertical_tpu_cm);
    archive.write_int16(s.roll);
    archive.write_int16(s.pitch);
    archive.write_uint16(s.heading);
    archive.write_uint16(s.spare);
}

void ReadScaled(IArchive& archive, ScaledBlock& s)
{
    archive.read_uint32(s.sound_velocity_cm);
    archive.read_uint16(s.horizontal_tpu_cm);
    archive.read_uint16(s.vertical_tpu_cm);
    archive.read_int16(s.roll);
    archive.read_int16(s.pitch);
    archive.read_uint16(s.heading);
    archive.read_uint16(s.spare);
}

// The count comes from the archive, so it goes through CheckRecordCount before it sizes the
// vector. The entries are then read as raw memory, which makes the in-memory layout of
// BeamTransducerOffset part of the stored form: changing that struct changes the file format.
void ReadOffsets(IArchive& archive, std::vector<BeamTransducerOffset>& offsets, int32_t n)
{
    CheckRecordCount(archive, n, sizeof(BeamTransducerOffset), CPing::kTag);
    offsets.resize(size_t(n));
    if (n > 0)
        archive.read_bytes(offsets.data(), size_t(n) * sizeof(BeamTransducerOffset));
}

// The packing mode sits in the flags, which follow the packed integers in the older bodies. The
// integers therefore have to be held until the flags are read.
Position Decode3(const int32_t v[3], uint32_t flags)
{
    return unpack_position(v, flags & kPackingMask);
}

// A beam value stored as a 16-bit step between the smallest and the largest.
uint16_t Quantise(float value, float smallest, float scale)
{
    // The added half makes the cast round to the nearest step. With values from 10 to 20 the scale
    // is 6553.5, and 15 becomes 5 * 6553.5 + 0.5 = 32768.
    const float q = (value - smallest) * scale + 0.5f;
    // Written as a negated comparison so that a NaN is caught along with the negatives; casting
    // either to an unsigned integer would be undefined.
    if (!(q >= 0.0f))
        return 0;
    // The largest value lands on about 65535.5, so the top is capped before the cast.
    return q >= 65535.0f ? uint16_t(65535) : uint16_t(q);
}
} // namespace

// Version 0 asks for the current form, 7. The choice is made before anything is written, so an
// unsupported version puts no bytes into the archive.
void CPing::serialize_to(IArchive& archive, int32_t version) const
{
    if (version == 0 || version == 7)
        write_body7(archive);
    else if (version == 5)
        write_body5(archive);
    else
        archive.raise_error(kArchiveErrorCode, kTag);
}

// The order of fields must match the branch of read_body for versions 6 and 7. Both references go
// out as doubles, so the packing bits of the flags play no part in them here. Raw footprints are
// not part of this form, unlike in write_body5.
void CPing::write_body7(IArchive& archive) const
{
    archive.write_uint8(7);
    archive.write_double(time);
    for (const Position* p : {&raw_reference, &reference})
    {
        archive.write_double(p->x);
        archive.write_double(p->y);
        archive.write_double(p->z);
    }
    WritePacked(archive, reference_shift);
    archive.write_int16(tide_cm);
    archive.write_uint32(flags);
    archive.write_uint32(ping_id);
    archive.write_uint32(ping_number);
    archive.write_uint16(sound_velocity_dm);
    archive.write_uint16(auxiliary_velocity_dm);
    archive.write_float(transducer_depth);
    archive.write_float(vertical_offset);
    archive.write_int32(int32_t(beam_offsets.size()));
    if (!beam_offsets.empty())
        archive.write_bytes(beam_offsets.data(), beam_offsets.size() * sizeof(BeamTransducerOffset));
    footprint_info.serialize_to(archive, 0);
    WriteScaled(archive, scaled_block);

    archive.write_int32(int32_t(beams.size()));
    // The beam entries go out as one block: pings of many beams are the bulk
    // of a file.
    float smallest = FLT_MAX, largest = -FLT_MAX;
    bool allQualityZero = true;
    std::vector<char> block(beams.size() * kBeamBytesV7);
    std::vector<uint8_t> qualities(beams.size());
    for (size_t i = 0; i < beams.size(); ++i)
    {
        const sValidatedFootPrint& b = beams[i];
        char* e = block.data() + i * kBeamBytesV7;
        // The byte positions within the entry are repeated in read_body: id at 0, offset at 2,
        // status at 8, extended status at 12.
        std::memcpy(e, &b.beam_id, 2);
        std::memcpy(e + 2, b.offset, 6);
        std::memcpy(e + 8, &b.status, 4);
        std::memcpy(e + 12, &b.status_ex, 4);
        // A NaN intensity leaves both limits as they are, because the comparisons inside min and
        // max fail for it. Quantise later turns it into step 0, so it reads back as the smallest
        // value.
        smallest = std::min(smallest, b.intensity);
        largest = std::max(largest, b.intensity);
        allQualityZero = allQualityZero && b.quality == 0;
        qualities[i] = b.quality;
    }
    archive.write_bytes(block.data(), block.size());
    // The bool tells the reader whether one quality byte per beam follows.
    archive.write_bool(!allQualityZero);
    if (!allQualityZero)
        archive.write_bytes(qualities.data(), qualities.size());
    // Intensities that are all zero are stored as a single false. With no beams the limits keep
    // their starting values, so the two floats still go out, followed by no words.
    const bool hasValues = !(smallest == 0.0f && largest == 0.0f);
    archive.write_bool(hasValues);
    if (!hasValues)
        return;
    const float range = largest - smallest;
    // Equal intensities give a range of zero, and the zero scale avoids the division. Every word
    // then becomes 0, and the reader, seeing the zero scale, gives each beam the smallest value
    // exactly.
    const float scale = range == 0.0f ? 0.0f : 65535.0f / range;
    archive.write_float(smallest);
    archive.write_float(scale);
    std::vector<uint16_t> words(beams.size());
    for (size_t i = 0; i < beams.size(); ++i)
        words[i] = Quantise(beams[i].intensity, smallest, scale);
    archive.write_bytes(words.data(), words.size() * 2);
}

// The embedded form packs the references as integers and writes each beam together with its raw
// footprint. It stores the ping id but not the ping number; on reading, the number is set from the
// id.
void CPing::write_body5(IArchive& archive) const
{
    // The flags hold one mode for both references: when the validated one needs
    // a coarser mode than the raw one, the raw one is packed again in it, so
    // that neither reads back in a unit it was not written in.
    int32_t raw[3], ref[3];
    const uint32_t rawMode =
        pack_position(raw_reference.x, raw_reference.y, raw_reference.z, flags & kPackingMask, raw);
    // Packing starts from the mode the raw reference came back with, not from the one in the
    // flags.
    const uint32_t mode = pack_position(reference.x, reference.y, reference.z, rawMode, ref);
    if (mode != rawMode)
        pack_position(raw_reference.x, raw_reference.y, raw_reference.z, mode, raw);
    archive.write_uint8(5);
    archive.write_double(time);
    WritePacked(archive, raw);
    WritePacked(archive, ref);
    WritePacked(archive, reference_shift);
    archive.write_int16(tide_cm);
    // The packing bits are replaced by the mode really used, since the reader unpacks both
    // references with them. The flags of the ping itself stay unchanged.
    archive.write_uint32((flags & ~kPackingMask) | mode);
    archive.write_uint32(ping_id);
    archive.write_uint16(sound_velocity_dm);
    archive.write_uint16(auxiliary_velocity_dm);
    archive.write_float(transducer_depth);
    archive.write_float(vertical_offset);
    archive.write_int32(int32_t(beam_offsets.size()));
    if (!beam_offsets.empty())
    {
        // A second, short count precedes the entries, but just for a list that is not empty;
        // read_body steps over it under the same condition.
        write_short_count(archive, uint32_t(beam_offsets.size()));
        archive.write_bytes(beam_offsets.data(), beam_offsets.size() * sizeof(BeamTransducerOffset));
    }
    footprint_info.serialize_to(archive, 0);
    WriteScaled(archive, scaled_block);
    archive.write_int32(int32_t(beams.size()));
    // The number of records follows the beams, not the raw footprints.
    for (size_t i = 0; i < beams.size(); ++i)
        WriteFootPrintRecord(archive, beams[i], raw_footprints.At(i));
}

void CPing::serialize_from(IArchive& archive)
{
    read_body(archive);
}

void CPing::read_body(IArchive& archive)
{
    uint8_t version = 0;
    archive.read_uint8(version);
    // Version 0 is a request understood by serialize_to, not a stored value, so it is refused
    // here.
    if (version < 1 || version > 7)
        archive.raise_error(kArchiveErrorCode, kTag);

    // The body is read into a scratch ping and taken over when all of it read.
    CPing b;
    b.raw_footprints.default_footprint = raw_footprints.default_footprint;
    archive.read_double(b.time);
    if (version >= 6)
    {
        for (Position* p : {&b.raw_reference, &b.reference})
        {
            archive.read_double(p->x);
            archive.read_double(p->y);
            archive.read_double(p->z);
        }
        ReadPacked(archive, b.reference_shift);
        archive.read_int16(b.tide_cm);
        archive.read_uint32(b.flags);
        archive.read_uint32(b.ping_id);
        archive.read_uint32(b.ping_number);
        archive.read_uint16(b.sound_velocity_dm);
        archive.read_uint16(b.auxiliary_velocity_dm);
        archive.read_float(b.transducer_depth);
        archive.read_float(b.vertical_offset);
        int32_t n = 0;
        archive.read_int32(n);
        ReadOffsets(archive, b.beam_offsets, n);
        b.footprint_info.serialize_from(archive);
        ReadScaled(archive, b.scaled_block);
        int32_t count = 0;
        archive.read_int32(count);
        // The check uses the entry size of the version at hand, before the buffers are sized: 400
        // beams take 6400 bytes in version 7 but 4800 in version 6.
        CheckRecordCount(archive, count, version == 7 ? kBeamBytesV7 : kBeamBytesV6, kTag);
        const size_t entry = version == 7 ? kBeamBytesV7 : kBeamBytesV6;
        std::vector<char> block(size_t(count) * entry);
        archive.read_bytes(block.data(), block.size());
        b.beams.resize(size_t(count));
        for (size_t i = 0; i < b.beams.size(); ++i)
        {
            sValidatedFootPrint& beam = b.beams[i];
            const char* e = block.data() + i * entry;
            std::memcpy(&beam.beam_id, e, 2);
            std::memcpy(beam.offset, e + 2, 6);
            std::memcpy(&beam.status, e + 8, 4);
            // A version 6 entry ends after the status. Reading on would take bytes of the next
            // beam, or run past the block at the last one.
            if (version == 7)
                std::memcpy(&beam.status_ex, e + 12, 4);
        }
        bool hasQuality = false;
        archive.read_bool(hasQuality);
        if (hasQuality)
        {
            std::vector<uint8_t> qualities(b.beams.size());
            archive.read_bytes(qualities.data(), qualities.size());
            for (size_t i = 0; i < qualities.size(); ++i)
                b.beams[i].quality = qualities[i];
        }
        bool hasValues = false;
        archive.read_bool(hasValues);
        if (hasValues)
        {
            float smallest = 0.0f, scale = 0.0f;
            archive.read_float(smallest);
            archive.read_float(scale);
            // The file holds steps per unit, so the inverse is needed here. With a smallest value
            // of 10 and a scale of 6553.5, the word 32768 gives about 15.
            const float step = scale == 0.0f ? 0.0f : 1.0f / scale;
            std::vector<uint16_t> words(b.beams.size());
            archive.read_bytes(words.data(), words.size() * 2);
            for (size_t i = 0; i < words.size(); ++i)
                b.beams[i].intensity = float(words[i]) * step + smallest;
        }
    }
    else
    {
        int32_t raw[3], ref[3];
        ReadPacked(archive, raw);
        ReadPacked(archive, ref);
        if (version >= 2)
            ReadPacked(archive, b.reference_shift);
        archive.read_int16(b.tide_cm);
        archive.read_uint32(b.flags);
        if (version >= 3)
        {
            archive.read_uint32(b.ping_id);
            b.ping_number = b.ping_id;
        }
        // Version 4 has the scaled block straight after the ping id, while version 5 has it behind
        // the footprint information, so the two cases cannot share one read.
        if (version == 4)
            ReadScaled(archive, b.scaled_block);
        if (version == 5)
        {
            archive.read_uint16(b.sound_velocity_dm);
            archive.read_uint16(b.auxiliary_velocity_dm);
            archive.read_float(b.transducer_depth);
            archive.read_float(b.vertical_offset);
            int32_t n = 0;
            archive.read_int32(n);
            // The short count is read just to move past it; the full count before it decides how
            // many entries follow.
            if (n > 0)
                read_short_count(archive);
            ReadOffsets(archive, b.beam_offsets, n);
            b.footprint_info.serialize_from(archive);
            ReadScaled(archive, b.scaled_block);
        }
        b.raw_reference = Decode3(raw, b.flags);
        b.reference = Decode3(ref, b.flags);
        int32_t count = 0;
        archive.read_int32(count);
        // The size is a lower bound for these versions, so passing this check does not prove that
        // the beams are all there.
        CheckRecordCount(archive, count, kMinOldBeamBytes, kTag);
        b.beams.resize(size_t(count));
        // Sized along with the beams, because each record fills one entry of both lists.
        b.raw_footprints.footprints.resize(size_t(count));
        for (size_t i = 0; i < size_t(count); ++i)
            ReadFootPrintRecord(archive, b.beams[i], b.raw_footprints.footprints[i]);
    }

    // Fields are taken over one by one because the scratch ping lacks what the body does not hold.
    // Assigning it whole would replace raw_memory, whose blocks load_group is still walking, as
    // well as the launch angles and skip_indexing.
    time = b.time;
    raw_reference = b.raw_reference;
    reference = b.reference;
    std::copy(std::begin(b.reference_shift), std::end(b.reference_shift), reference_shift);
    tide_cm = b.tide_cm;
    flags = b.flags;
    ping_id = b.ping_id;
    ping_number = b.ping_number;
    sound_velocity_dm = b.sound_velocity_dm;
    auxiliary_velocity_dm = b.auxiliary_velocity_dm;
    transducer_depth = b.transducer_depth;
    vertical_offset = b.vertical_offset;
    beam_offsets = std::move(b.beam_offsets);
    footprint_info = std::move(b.footprint_info);
    scaled_block = b.scaled_block;
    beams = std::move(b.beams);
    // Later versions carry no raw footprints in the body. Moving the scratch list then would empty
    // one that was loaded from its own record.
    if (version <= 5)
        raw_footprints.footprints = std::move(b.raw_footprints.footprints);

    raw_footprints.time = time;
    tpu.time = time;
    // Versions 1 and 2 store no ping id, so the ids already held by the raw footprints and the
    // uncertainties are left alone.
    if (version >= 3)
    {
        raw_footprints.ping_id = ping_id;
        tpu.ping_id = ping_id;
    }
    // skip_indexing leaves out the status pass as well as the beam index.
    if (!skip_indexing)
    {
        rebuild_beam_index();
        propagate_status();
    }
}

// Decodes the blocks in their gathered order, each through an archive of its own. Without raw
// memory it does nothing. A decoding error is not caught here; PingIterator::NextPing catches it
// and goes on to the next ping.
void CPing::load_group()
{
    if (!raw_memory)
        return;
    const std::vector<RawPingBlock>& blocks = raw_memory->Blocks;
    // Kept outside the loop so that its storage serves one borrowed payload after another.
    std::vector<char> copy;
    for (const RawPingBlock& block : blocks)
    {
        // The archive reads a vector: a payload read in place is copied.
        if (block.Borrowed)
            copy.assign(block.Borrowed, block.Borrowed + block.BorrowedSize);
        ByteVectorArchive archive(block.Borrowed ? std::as_const(copy) : block.Payload);
        switch (block.Header.recordType)
        {
        case kPingBodyRecord:
            // The ping is placed by its first block, which PingIterator makes the body record when
            // it gathers one.
            file_offset = blocks.front().Position;
            read_body(archive);
            break;
        case kRawFootprintRecord: raw_footprints.serialize_from(archive); break;
        case kTpuRecord: tpu.serialize_from(archive); break;
        case kLaunchAngleRecord: launch_angles.serialize_from(archive); break;
        case kAttributeRecord: {
            if (!raw_memory->Info)
                break;
            const auto& table = raw_memory->Info->AttributeByStream;
            const auto found = table.find(block.Header.streamId);
            // PingIterator lists just the requested attributes in this table, so other attribute
            // streams are passed over without an error.
            if (found == table.end() || found->second == nullptr)
                break;
            // The container has to exist before the payload can be read, because the size of a
            // value comes from it.
            add_attribute(found->second);
            AttributeContainer* c = attribute_container(found->second);
            if (c == nullptr)
                break;
            // Tested after the lookup, so an unknown version in a stream nobody asked for does not
            // fail the ping.
            if (block.Header.recordVersion != 1)
                archive.raise_error(kArchiveErrorCode, AttributeContainer::kTag);
            uint32_t id = 0, count = 0;
            archive.read_uint32(id);
            archive.read_uint32(count);
            CheckRecordCount(archive, count, c->value_size(), AttributeContainer::kTag);
            // The values are read into a local vector first; the container gets its new id and
            // data together, after the read. With 256 values of 4 bytes, 1024 bytes follow the id
            // and the count.
            std::vector<uint8_t> data(size_t(count) * c->value_size());
            archive.read_bytes(data.data(), data.size());
            c->ping_id = id;
            c->data = std::move(data);
            break;
        }
        // A record of another type is ignored and the rest of the ping still loads.
        default: break;
        }
    }
}

} // namespace Rux::KVT2
