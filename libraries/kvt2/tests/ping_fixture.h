/*
 * Supplies tests with CPing objects in two ways: one copies values from a JSON description, the
 * other draws them from the caller's random generator. The JSON way takes its list lengths from
 * the arrays and adds no attributes, while the generated way sizes the parts first and then fills
 * them by index. The generator is passed by reference and moves on with each draw, so a ping
 * depends on the seed and on everything drawn before it.
 */
#pragma once
// Pings built from the reference tool's JSON description, and generated pings
// with every part filled.
#include <random>

#include <json/json.h>

#include "libraries/kvt2/Ping.h"

namespace kvt2_test
{

// Lists are read by position, so the order inside each JSON array is fixed. A missing member reads
// as null, which gives 0 or an empty loop.
inline Rux::KVT2::CPing PingFromJson(const Json::Value& j)
{
    using namespace Rux::KVT2;
    CPing p;
    p.time = j["time"].asDouble();
    p.raw_reference = {j["raw_reference"][0].asDouble(), j["raw_reference"][1].asDouble(),
                       j["raw_reference"][2].asDouble()};
    p.reference = {j["reference"][0].asDouble(), j["reference"][1].asDouble(), j["reference"][2].asDouble()};
    for (int i = 0; i < 3; ++i)
        p.reference_shift[i] = j["shift"][i].asInt();
    p.tide_cm = int16_t(j["tide"].asInt());
    p.flags = j["flags"].asUInt();
    p.ping_id = j["ping_id"].asUInt();
    p.ping_number = j["ping_number"].asUInt();
    p.sound_velocity_dm = uint16_t(j["sv"].asUInt());
    p.auxiliary_velocity_dm = uint16_t(j["aux"].asUInt());
    p.transducer_depth = j["depth"].asFloat();
    p.vertical_offset = j["voff"].asFloat();
    for (const auto& o : j["offsets"])
        p.beam_offsets.push_back({int16_t(o[0].asInt()), int16_t(o[1].asInt()), int16_t(o[2].asInt()),
                                  uint16_t(o[3].asUInt()), uint16_t(o[4].asUInt())});
    for (const auto& e : j["pipe"])
        p.footprint_info.Add(int8_t(e[0].asInt()), e[1].asInt(), e[2].asInt(), e[3].asInt(), uint16_t(e[4].asUInt()),
                             uint8_t(e[5].asUInt()));
    const auto& s = j["scaled"];
    p.scaled_block = {s[0].asUInt(),         uint16_t(s[1].asUInt()), uint16_t(s[2].asUInt()), int16_t(s[3].asInt()),
                      int16_t(s[4].asInt()), uint16_t(s[5].asUInt()), uint16_t(s[6].asUInt())};
    for (const auto& b : j["beams"])
    {
        sValidatedFootPrint f;
        f.beam_id = uint16_t(b[0].asInt());
        for (int i = 0; i < 3; ++i)
            f.offset[i] = int16_t(b[1 + i].asInt());
        f.status = b[4].asUInt();
        f.status_ex = b[5].asUInt();
        f.quality = uint8_t(b[6].asUInt());
        f.intensity = b[7].asFloat();
        p.beams.push_back(f);
    }
    for (const auto& r : j["raw"])
    {
        sRawFootPrint f;
        f.resolution = uint8_t(r[0].asUInt());
        for (int i = 0; i < 3; ++i)
            f.offset[i] = int16_t(r[1 + i].asInt());
        f.beam_angle = int16_t(r[4].asInt());
        f.tilt_angle = int16_t(r[5].asInt());
        f.roll = int16_t(r[6].asInt());
        f.travel_time = r[7].asUInt();
        p.raw_footprints.footprints.push_back(f);
    }
    // The parts carry their own copies of time and ping id, which have to agree with the ping.
    p.raw_footprints.time = p.tpu.time = p.launch_angles.time = p.time;
    p.raw_footprints.ping_id = p.tpu.ping_id = p.ping_id;
    p.launch_angles.ping_id = int32_t(p.ping_id);
    return p;
}

// A ping with every part: beams of every resolution, raw footprints,
// uncertainties, launch angles, beam offsets, pipe markers and attributes.
// Beam values are equal within a ping, so they survive the 16-bit form exactly.
inline Rux::KVT2::CPing GeneratedPing(std::mt19937& rng, size_t beams)
{
    using namespace Rux::KVT2;
    std::uniform_int_distribution<int> i16(-32767, 32767);
    std::uniform_real_distribution<double> metres(-1.0e6, 1.0e6);
    const uint32_t modes[] = {kCentimetres, kDecimetres, kMetres, kMillimetres, kVerticalOnly};
    CPing p;
    p.set_time_seconds(4.9e9 + std::uniform_real_distribution<double>(0, 1e6)(rng));
    p.raw_reference = {metres(rng), metres(rng), metres(rng) / 1000};
    p.reference = {metres(rng), metres(rng), metres(rng) / 1000};
    p.reference_shift[2] = i16(rng);
    p.tide_cm = int16_t(i16(rng));
    // The packing bits stay clear, so a random draw cannot select a packing; the other bits are
    // free.
    p.flags = uint32_t(rng()) & ~kPackingMask;
    p.ping_number = uint32_t(rng());
    p.sound_velocity_dm = uint16_t(rng());
    p.auxiliary_velocity_dm = uint16_t(rng());
    p.transducer_depth = float(metres(rng) / 1e5);
    p.vertical_offset = float(metres(rng) / 1e5);
    p.scaled_block = {uint32_t(rng()), 1, 2, -3, 4, 5, 6};
    // The subtraction wraps in unsigned arithmetic and the cast brings it back: 0 becomes -128 and
    // 255 becomes 127. C++ leaves the order of the draws within this call open, so one seed may
    // give other values under another compiler.
    p.footprint_info.Add(int8_t(rng() % 256 - 128), int32_t(rng()), 3, 4, uint16_t(rng()), uint8_t(rng()));
    // Steps of 1/8 from 0 to 124.875, which a float holds exactly.
    const float value = float(rng() % 1000) / 8.0f;
    // Has to come before the loop, which indexes the raw footprints, uncertainties and launch
    // angles without checking their size.
    p.resize_beams(beams);
    // About half of the pings have no beam offsets, so both forms turn up.
    if (rng() % 2)
        p.beam_offsets.resize(beams, {1, -2, 3, 4, 5});
    // The file tests expect the attributes to be listed in this order, Quality first.
    p.add_attribute(attributes::Quality());
    p.add_attribute(attributes::PositionRaw());
    for (size_t i = 0; i < beams; ++i)
    {
        sValidatedFootPrint& b = p.beams[i];
        b.beam_id = uint16_t(i + 1);
        for (int k = 0; k < 3; ++k)
            b.offset[k] = int16_t(i16(rng));
        // Clears the packing bits before setting one mode, so a beam never carries a mix of two.
        b.status = (uint32_t(rng()) & ~kPackingMask) | modes[rng() % 5];
        b.status_ex = uint32_t(rng());
        b.quality = uint8_t(rng());
        b.intensity = value;
        sRawFootPrint& f = p.raw_footprints.footprints[i];
        f.resolution = uint8_t(1 + rng() % 5);
        for (int k = 0; k < 3; ++k)
            f.offset[k] = int16_t(i16(rng));
        f.travel_time = uint32_t(rng());
        p.tpu.horizontal[i] = float(rng() % 65) + 0.5f;
        p.tpu.vertical[i] = 0.25f;
        p.launch_angles.angles[i] = {int16_t(i16(rng)), uint16_t(rng())};
    }
    // Random bytes read as floating point may form a NaN, which is not equal to itself, so this
    // data is best compared as bytes.
    for (AttributeContainer& c : p.attribute_containers)
        for (uint8_t& byte : c.data)
            byte = uint8_t(rng());
    p.set_ping_id(uint32_t(rng()));
    return p;
}

} // namespace kvt2_test
