// Operations on whole pings: comparison, interpolation between two pings,
// merging the beams of one ping into another, the outermost beams, the depth
// at nadir and the shift between raw and validated positions.
#include <cmath>

#include "libraries/core/Numeric.h"
#include "libraries/kvt2/Ping.h"

namespace Rux::KVT2
{

namespace
{
// Both sides are rounded to six decimals before the exact comparison, so smaller noise does not
// count: 1.0000001 and 1.0000004 are equal. Values on either side of a rounding step still differ,
// such as 1.0000004 and 1.0000006.
bool SameRounded(const Position& a, const Position& b)
{
    return RoundToDecimals(a.x, 6) == RoundToDecimals(b.x, 6) && RoundToDecimals(a.y, 6) == RoundToDecimals(b.y, 6) &&
           RoundToDecimals(a.z, 6) == RoundToDecimals(b.z, 6);
}

bool SameBeam(const sValidatedFootPrint& a, const sValidatedFootPrint& b)
{
    return a.beam_id == b.beam_id && a.offset[0] == b.offset[0] && a.offset[1] == b.offset[1] &&
           a.offset[2] == b.offset[2] && a.status == b.status && a.status_ex == b.status_ex && a.quality == b.quality &&
           a.intensity == b.intensity;
}

Position Add3(const Position& a, const Position& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Position Sub3(const Position& a, const Position& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Lerp(double x0, double x1, double q0, double q1, double x)
{
    return InterpolateLinear(x0, x1, q0, q1, x, true);
}
} // namespace

// The two reference positions are compared rounded, the other scalars exactly. Uncertainties and
// launch angles take no part, so pings that differ in those alone are equal. The beam index does
// take part and has to be current on both sides.
bool CPing::operator==(const CPing& o) const
{
    if (!SameRounded(raw_reference, o.raw_reference) || !SameRounded(reference, o.reference))
        return false;
    if (time != o.time || reference_shift[0] != o.reference_shift[0] || reference_shift[1] != o.reference_shift[1] ||
        reference_shift[2] != o.reference_shift[2] || flags != o.flags || ping_id != o.ping_id ||
        ping_number != o.ping_number || sound_velocity_dm != o.sound_velocity_dm ||
        auxiliary_velocity_dm != o.auxiliary_velocity_dm || transducer_depth != o.transducer_depth ||
        vertical_offset != o.vertical_offset)
        return false;
    if (beams.size() != o.beams.size())
        return false;
    for (size_t i = 0; i < beams.size(); ++i)
        if (!SameBeam(beams[i], o.beams[i]))
            return false;
    if (!(raw_footprints == o.raw_footprints) || tide_cm != o.tide_cm || beam_offsets != o.beam_offsets ||
        marker_count != o.marker_count || beam_index != o.beam_index || !(scaled_block == o.scaled_block) ||
        !(footprint_info == o.footprint_info))
        return false;
    // With one side null the pings differ; past this test both are null or both can be
    // dereferenced, and the contents are compared, not the addresses.
    if ((node == nullptr) != (o.node == nullptr))
        return false;
    return node == nullptr || *node == *o.node;
}

// Builds the ping at x from first (at x0) and second (at x1). What is not recomputed here stays as
// it is in first. Both inputs are read before *this is assigned, because the target may be one of
// them.
void CPing::interpolate(const CPing& first, const CPing& second, double x0, double x1, double x)
{
    if (this == &second && this != &first)
    {
        const CPing copy(second);
        interpolate(first, copy, x0, x1, x);
        return;
    }
    const Position a = first.GetValidatedPosition(), b = second.GetValidatedPosition();
    const double t = Lerp(x0, x1, first.time, second.time, x);
    const Position r{Lerp(x0, x1, a.x, b.x, x), Lerp(x0, x1, a.y, b.y, x), Lerp(x0, x1, a.z, b.z, x)};
    const double tide = Lerp(x0, x1, first.GetTide(), second.GetTide(), x);
    std::vector<sValidatedFootPrint> mixed;
    for (const sValidatedFootPrint& beam : first.beams)
    {
        // Beams are paired by id, not by position, and a beam without a partner is dropped: ids 1,
        // 2, 3 against 2, 3, 4 leave at most 2 and 3, in the order of first.
        const auto it = second.beam_index.find(beam.beam_id);
        if (it == second.beam_index.end() || it->second >= second.beams.size())
            continue;
        sValidatedFootPrint out;
        if (InterpolateFootPrint(out, beam, second.beams[it->second], x0, x1, x))
            mixed.push_back(out);
    }

    *this = first;
    raw_footprints.time = tpu.time = launch_angles.time = time = t;
    // Both references from the one interpolated validated position.
    reference = {r.x - node_offset2().x, r.y - node_offset2().y, r.z - node_offset2().z};
    // With the offsets taken off here, adding them back as nadir_depth does gives r again, for raw
    // and validated alike.
    raw_reference = {r.x - node_offset1().x, r.y - node_offset1().y, r.z - node_offset1().z};
    tide_cm = RoundToInt16(100.0 * tide);
    beams = std::move(mixed);
    // The raw footprints are rebuilt from the mixed beams, so that both lists have the same length
    // and index i means the same beam in each.
    raw_footprints.footprints.clear();
    for (const sValidatedFootPrint& beam : beams)
    {
        sRawFootPrint f;
        f.SetOffsets(beam.offset, beam.Resolution());
        raw_footprints.footprints.push_back(f);
    }
    // The index taken over from first refers to positions in its beam list, which dropped beams
    // have shifted.
    rebuild_beam_index();
}

// Keeps the two parallel lists in step. The beam index is left alone, so the caller has to map the
// new id itself.
void CPing::append_beam(const sValidatedFootPrint& beam, const sRawFootPrint& footprint)
{
    beams.push_back(beam);
    raw_footprints.footprints.push_back(footprint);
}

// Moves the beams of other into this ping's frame and then replaces or appends them by beam id.
// The shift is written into other as well, so merging the same object a second time would shift
// its beams twice. If either ping has no raw footprints, nothing changes, not even the time.
void CPing::merge_from(CPing& other, bool take_time)
{
    if (raw_footprints.footprints.empty() || other.raw_footprints.footprints.empty())
        return;
    if (take_time)
        time = other.time;
    // The distance between the two origins. With other at x = 105 and this ping at x = 100 the
    // shift is 5, so an offset of 2 there becomes 7 here and both mean 107.
    const Position rawShift =
        Sub3(Add3(other.raw_reference, other.node_offset1()), Add3(raw_reference, node_offset1()));
    const Position shift = Sub3(Add3(other.reference, other.node_offset2()), Add3(reference, node_offset2()));
    // The count is fixed before the loop, since the list may grow under it when other is this same
    // ping.
    const size_t n = other.beams.size();
    for (size_t i = 0; i < n; ++i)
    {
        sValidatedFootPrint& beam = other.beams[i];
        sRawFootPrint& footprint = other.raw_footprints.At(i);
        const Position fo = footprint.Offsets(), bo = beam.Offsets();
        // Such beams take the vertical part of the shift alone, in centimetres: 1.25 m shifted by
        // 0.5 m is stored as 175.
        if (beam.Resolution() == kVerticalOnly)
        {
            footprint.SetVerticalOffset(RoundToInt32((fo.z + rawShift.z) * 100.0));
            beam.SetVerticalOffset(RoundToInt32((bo.z + shift.z) * 100.0));
        }
        else
        {
            footprint.SetOffsetsFromMetres(fo.x + rawShift.x, fo.y + rawShift.y, fo.z + rawShift.z,
                                           other.flags & kPackingMask);
            beam.SetOffsets(bo.x + shift.x, bo.y + shift.y, bo.z + shift.z);
        }
        // Copies, because appending can reallocate the lists these references point into when both
        // pings are the same object.
        const sValidatedFootPrint b = beam;
        const sRawFootPrint f = footprint;
        const auto it = beam_index.find(b.beam_id);
        // An existing beam whose status has all bits set is not overwritten: the new one is
        // appended and its id mapped to the new place.
        if (it == beam_index.end() || it->second >= beams.size() || beams[it->second].status == 0xFFFFFFFF)
        {
            append_beam(b, f);
            map_beam_id(uint32_t(beams.size() - 1), b.beam_id);
        }
        else
        {
            beams[it->second] = b;
            raw_footprints.At(it->second) = f;
        }
    }
    if (&other != this)
        footprint_info = other.footprint_info;
}

// Both indices are -1 for a ping without beams. With 1 to 49 beam offsets the list order decides:
// 3 beams and 4 offsets give 0 and 2. Otherwise the smallest and largest x are searched, ties
// going to the smaller y for first and the larger y for last.
void CPing::outermost_beams(int32_t& first, int32_t& last) const
{
    first = last = -1;
    if (!beam_offsets.empty() && beam_offsets.size() < 50)
    {
        if (beams.empty())
            return;
        first = 0;
        last = int32_t(std::min(beams.size(), beam_offsets.size())) - 1;
        return;
    }
    for (size_t i = 0; i < beams.size(); ++i)
    {
        const Position p = beams[i].Offsets();
        if (first < 0)
        {
            first = last = int32_t(i);
            continue;
        }
        const Position f = beams[size_t(first)].Offsets(), l = beams[size_t(last)].Offsets();
        if (p.x < f.x || (p.x == f.x && p.y < f.y))
            first = int32_t(i);
        if (p.x > l.x || (p.x == l.x && p.y > l.y))
            last = int32_t(i);
    }
}

// On false the outputs are left untouched; the status pointers may be null.
bool CPing::outermost_beam_positions(Position& p1, Position& p2, StatusPair* status1, StatusPair* status2) const
{
    if (beams.empty() || !(flags & kAccepted))
        return false;
    int32_t first, last;
    outermost_beams(first, last);
    if (first < 0 || last < 0)
        return false;
    p1 = GetFootprintPosition(first);
    p2 = GetFootprintPosition(last);
    if (status1)
        *status1 = {beams[size_t(first)].status, beams[size_t(first)].status_ex};
    if (status2)
        *status2 = {beams[size_t(last)].status, beams[size_t(last)].status_ex};
    return true;
}

// Takes the beam horizontally nearest to the offset origin, the earlier one on a tie. The sign is
// turned to make depth positive: reference z -2, node offset 0.5 and beam z -10 give 11.5. Without
// a usable beam the result is 0.0, which a caller cannot tell from a real zero depth.
double CPing::nadir_depth(bool raw) const
{
    bool found = false;
    double best = 0.0;
    Position chosen;
    for (size_t i = 0; i < beams.size(); ++i)
    {
        if (!raw && !(beams[i].status & kAccepted))
            continue;
        const Position p = raw ? raw_footprints.At(i).Offsets() : beams[i].Offsets();
        // An offset of exactly zero in all three axes counts as no measurement; it would otherwise
        // win as the nearest beam.
        if (p.x == 0.0 && p.y == 0.0 && p.z == 0.0)
            continue;
        const double d = p.x * p.x + p.y * p.y;
        if (!found || d < best)
        {
            found = true;
            best = d;
            chosen = p;
        }
    }
    if (!found)
        return 0.0;
    return raw ? -(raw_reference.z + node_offset1().z + chosen.z) : -(reference.z + node_offset2().z + chosen.z);
}

// Validated minus raw offset, without any difference between the two reference positions. The
// index must be below the number of beams.
Position CPing::validation_shift(size_t index) const
{
    const Position b = beams[index].Offsets(), r = raw_footprints.At(index).Offsets();
    return {b.x - r.x, b.y - r.y, b.z - r.z};
}

void CPing::copy_footprint_info(const CPing& other)
{
    if (&other != this)
        footprint_info = other.footprint_info;
}

} // namespace Rux::KVT2
