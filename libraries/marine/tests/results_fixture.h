/*
 * Builds fixed result sets from small numbered helpers, so that two calls give equal sets and a
 * stored or transmitted one can be compared with a fresh one. Positions and catenaries are the
 * shared parts: the anchor set and the pipe set are both put together from them, with a different
 * number for each use so that swapped fields show up. A changed value here also changes the
 * expected streams, so the script has to change with it.
 */
#pragma once
// The result sets of the golden streams (tests/scripts/anchor_results_golden.py
// writes the same sets with python's struct module).
#include "libraries/marine/AnchorResults.h"

#include <algorithm>

namespace marine_test
{
using namespace Rux::Anchor;

// Position(2), for example, has x 1002.5, y 1998.25, z -7, values[3] 3.5, day 60002 and 7201
// seconds. These fractions are exact in binary.
inline AnchorPosition Position(int k)
{
    AnchorPosition p;
    p.first_integer = k;
    p.second_integer = -k;
    p.x = 1000.5 + k;
    p.y = 2000.25 - k;
    p.z = -3.5 * k;
    for (int i = 0; i < 7; ++i)
        p.values[i] = i * 0.5 + k;
    p.value_96 = 0.75;
    p.time_day = 60000 + k;
    p.time_seconds = 3600.5 * k;
    return p;
}

inline CatenaryCalculatorStatus Status()
{
    CatenaryCalculatorStatus s;
    s.state = 2;
    s.code = 100000;
    s.message = "wire";
    // The two escaped bytes are one accented letter in UTF-8, so the text has six characters but
    // seven bytes; a length counted in characters would break the stream. The t that follows is no
    // hex digit and ends the escape.
    s.detail = "d\xc3\xa9tail";
    s.status_value = 0.25;
    s.time = CRUXTime(sMjdTime{60123, 45.5});
    s.counter = 3;
    return s;
}

// n may be 0, which gives a catenary without points; Results uses that for the anchor's second
// one.
inline CatenaryResult Catenary(int id, int n)
{
    CatenaryResult c;
    c.id = id;
    c.status = Status();
    for (int i = 0; i < n; ++i)
    {
        CatenaryPoint p;
        p.x = i * 1.5f;
        p.y = static_cast<float>(-i);
        p.z = -i * 0.25f;
        p.clearance = static_cast<float>(std::max(0, 3 - i));
        // The clearance runs 3, 2, 1, 0, 0 and the bottom flag joins in at i = 3, where it reaches
        // zero.
        p.flags = static_cast<uint8_t>(CatenaryPoint::kSample | (i >= 3 ? CatenaryPoint::kOnBottom : 0));
        // Keep the multiplication: 3 * 0.1 differs from 0.3 in the last bit, which an exact
        // comparison would notice.
        p.value = i * 0.1;
        p.integer = i;
        c.AddPoint(p);
    }
    return c;
}

inline AnchorHandlingResults Results()
{
    AnchorResult a;
    a.anchor_id = 7;
    a.name = "A7";
    a.kind = 3;
    a.option = 1;
    a.origin_position = Position(1);
    a.anchor_position = Position(2);
    a.catenary_length = 123.25;
    a.time = CRUXTime(sMjdTime{60123, 10.0});
    a.first_catenary = Catenary(7, 5);
    a.link_id = 9;
    a.alternate_origin = Position(3);
    a.second_catenary = Catenary(8, 0);
    a.third_name = "third";

    TugResult t;
    t.tug_id = 11;
    t.link_id = 7;
    t.position = Position(4);
    t.first_value = 1.5;
    t.first_catenary = Catenary(11, 2);
    t.second_value = -2.5;
    t.second_catenary = Catenary(12, 3);
    t.name = "tug";

    AnchorHandlingResults r;
    // The top bit is set, so a signed 32-bit reading would turn negative.
    r.result_id = 0xDEADBEEF;
    r.time = CRUXTime(sMjdTime{60123, 0.125});
    r.reference_position = Position(5);
    r.anchors = {a};
    r.tugs = {t};
    r.value_a = 9.5;
    r.value_b = -0.5;
    return r;
}

inline Rux::Pipe::PipePosition PipePoint(int k)
{
    Rux::Pipe::PipePosition p;
    // The shift by 5 keeps the pipe positions, 6 to 12, apart from the 1 to 5 used in Results.
    p.base = Position(k + 5);
    p.value_120 = k;
    p.value_128 = -k;
    return p;
}

inline Rux::Pipe::PipeHandlingResults PipeResults()
{
    Rux::Pipe::PipeHandlingResults r;
    r.result_id = 42;
    r.time = CRUXTime(sMjdTime{60124, 1.0});
    r.pipe_position_1 = PipePoint(1);
    r.pipe_position_2 = PipePoint(2);
    r.pipe_position_3 = PipePoint(3);
    r.pipe_position_4 = PipePoint(4);
    r.pipe_position_5 = PipePoint(5);
    r.pipe_position_6 = PipePoint(6);
    r.pipe_position_7 = PipePoint(7);
    r.name = "pipe";
    r.pipe_value_1 = 1;
    r.pipe_value_2 = 2;
    r.pipe_value_3 = 3;
    r.pipe_value_4 = 4;
    r.catenary = Catenary(99, 4);
    // Each byte equals its index, so a shifted or shortened block is noticed.
    for (int i = 0; i < 128; ++i)
        r.block_128[i] = static_cast<uint8_t>(i);
    r.touchdown_settings.method = 2;
    r.touchdown_settings.layback = 12.5;
    for (int i = 0; i < 17; ++i)
        r.block_136[i] = i * 0.5;
    return r;
}
} // namespace marine_test
