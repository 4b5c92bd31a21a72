/*
 * Builds a small survey in memory that tests use as their starting point. Constructing the struct
 * fills the systems, nodes, objects and observations, tied to each other by numeric id.
 * Computation then picks observations by id, resolves their nodes from the same lists and appends
 * a new computation to the struct's own list. The id groups at the end, combined with Join, supply
 * the argument for Computation.
 */
#pragma once
// A generated survey template of the computation and object-entry tests.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

namespace vesseltest
{

using deftest::Add;
using deftest::Zeroed;

// A vessel (object 1) with two GNSS antennas, a USBL transceiver and a
// computed-attitude system, a towed fish (object 2) with the transponder, and
// a streamer (object 3, not a rigid body).
struct Vessel
{
    CSysDefList systems;
    CNodeDefList nodes;
    CObsDefList observations;
    CObjDefList objects;
    CAdjDefList computations;

    // Values run on from kLatA, so kFishAiding is 1000016. Inserting a name in the middle shifts
    // the ids after it.
    enum : int
    {
        kLatA = 1000001,
        kLonA,
        kHgtA,
        kLatB,
        kLonB,
        kHgtB,
        kUsblX,
        kUsblY,
        kUsblZ,
        kCourse,
        kBearing,
        kGyro,
        kFishHeading,
        kPitch,
        kRovDepth,
        kFishAiding
    };

    // Starts from a zeroed record, so fields not set here are 0; key1 is given for system 30
    // alone.
    static sSysDef Sys(int id, int type, int key1 = 0)
    {
        auto s = Zeroed<sSysDef>();
        s.id = id;
        s.type = type;
        s.headerKey1 = key1;
        return s;
    }
    static sObjDef Obj(int id, int type)
    {
        auto o = Zeroed<sObjDef>();
        o.id = id;
        o.type = type;
        return o;
    }

    Vessel()
    {
        Add(systems, Sys(11, 11));
        Add(systems, Sys(12, 11));
        Add(systems, Sys(20, 2));
        Add(systems, Sys(30, 41, 1));
        Add(systems, Sys(40, 9));
        Add(systems, Sys(50, 31));
        Add(nodes, deftest::Node(101, 3, 1));
        Add(nodes, deftest::Node(102, 3, 1));
        auto usblNode = deftest::Node(103, 3, 1);
        usblNode.linkFlags = 0x2;
        Add(nodes, usblNode);
        Add(nodes, deftest::Node(201, 4, 2));
        Add(nodes, deftest::Node(301, 3, 3));
        Add(objects, Obj(1, 0));
        Add(objects, Obj(2, 3));
        Add(objects, Obj(3, 1));
        // Columns are matched by position. The from and to values are node ids added above, and 0
        // in the to column means no second node: the three USBL rows run from 103 to 201, the
        // others name one node.
        const struct
        {
            int id, system, type, from, to;
        } obs[] = {
            {kLatA, 11, 30, 101, 0},        {kLonA, 11, 31, 101, 0},    {kHgtA, 11, 32, 101, 0},
            {kLatB, 12, 30, 102, 0},        {kLonB, 12, 31, 102, 0},    {kHgtB, 12, 32, 102, 0},
            {kUsblX, 20, 43, 103, 201},     {kUsblY, 20, 44, 103, 201}, {kUsblZ, 20, 45, 103, 201},
            {kCourse, 30, 57, 101, 0},      {kBearing, 30, 11, 101, 0}, {kGyro, 40, 11, 102, 0},
            {kFishHeading, 40, 11, 201, 0}, {kPitch, 30, 46, 101, 0},   {kRovDepth, 40, 51, 201, 0},
            {kFishAiding, 50, 40, 201, 0},
        };
        for (const auto& o : obs)
            Add(observations, deftest::Obs(o.id, o.system, o.type, o.from, o.to));
    }

    // A priority computation with the given observations active.
    CAdjustDef* Computation(std::vector<int> active)
    {
        auto* a = new CAdjustDef(computations.GetFreeId(), CString("c"));
        a->SetLists(&objects, &systems, &observations, &nodes, nullptr, nullptr);
        // Both values depend on the count before AddTail below: the first computation gets status
        // 0 and priority 0, the second 2 and -1, the third 2 and -2.
        a->Record().status = computations.IsEmpty() ? 0 : 2;
        a->Record().priority = computations.IsEmpty() ? 0 : -computations.GetCount();
        for (int id : active)
        {
            // The id must be in the observation list, because the record found is dereferenced for
            // its node ids.
            const sObsDef* o = observations.FindById(id);
            a->AddEntry(o, nullptr);
            // The entry can be found by id only after AddEntry has put it in.
            a->FindEntry(id)->state = kAdjEntryActive;
            a->FindEntry(id)->fromNode = nodes.FindById(o->fromNode);
            a->FindEntry(id)->toNode = nodes.FindById(o->toNode);
        }
        computations.AddTail(a);
        return a;
    }
};

inline const std::vector<int> kAntennaA = {Vessel::kLatA, Vessel::kLonA, Vessel::kHgtA};
inline const std::vector<int> kAntennaB = {Vessel::kLatB, Vessel::kLonB, Vessel::kHgtB};
inline const std::vector<int> kUsbl = {Vessel::kUsblX, Vessel::kUsblY, Vessel::kUsblZ};

// Keeps the order of the parts and any duplicates: joining kAntennaA and kUsbl gives 1000001 to
// 1000003, then 1000007 to 1000009.
inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace vesseltest
