/*
 * Builds a small in-memory project that the computation setup tests share and extend. The helpers
 * each create a record, fill in its fields and hand it to the matching list; the constructor calls
 * them in dependency order, with the computations last because they take their entries from the
 * observations present at that moment. Records refer to each other by id, while the computations
 * and the result of Lists() hold pointers to the fixture's own lists. The fixture must therefore
 * outlive whatever is built on it.
 */
#pragma once
// A small template for the computation tree: a survey vessel with a GPS, a
// gyro, a motion sensor, a sounder and a USBL tracking an ROV, a range
// system measuring from a shore station, an output system, and two
// computations ("Primary" uses the GPS and the USBL, "Backup" nothing).
#include <cstring>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"

#include "Core/setup/computation/ComputationTree.h"

namespace Rux::ComputationSetup::Testing
{

struct TreeFixture
{
    CObjDefList objects;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    CEsDtmDefList esDtm;
    CSnippetSettingsArray snippets;

    // The list takes over the record, and the returned pointer lets a test go on changing it in
    // place.
    sObjDef* Object(int id, const char* name, int type)
    {
        auto r = CObjDefList::NewRecord();
        r->id = id;
        r->type = type;
        std::strncpy(r->name, name, sizeof r->name - 1);
        return objects.Adopt(std::move(r));
    }
    sNodeDef* Node(int id, const char* name, int type, int object)
    {
        auto r = CNodeDefList::NewRecord();
        r->id = id;
        r->type = type;
        r->objectId = object;
        std::strncpy(r->name, name, sizeof r->name - 1);
        return nodes.Adopt(std::move(r));
    }
    sSysDef* System(int id, const char* name, int type)
    {
        auto r = CSysDefList::NewRecord();
        r->id = id;
        r->type = type;
        std::strncpy(r->name, name, sizeof r->name - 1);
        return systems.Adopt(std::move(r));
    }
    sObsDef* Obs(int id, const char* name, int type, int system, int from, int to)
    {
        auto r = CObsDefList::NewRecord();
        r->id = id;
        r->type = type;
        r->systemId = system;
        r->fromNode = from;
        r->toNode = to;
        std::strncpy(r->name, name, sizeof r->name - 1);
        return observations.Adopt(std::move(r));
    }
    CAdjustDef* Computation(int id, const char* name, int priority)
    {
        auto* c = new CAdjustDef(id, name);
        c->Record().priority = priority;
        c->Record().status = 0; // enabled
        // The computation keeps working on these lists, so records added afterwards are visible to
        // it, but they still have no entry.
        c->SetLists(&objects, &systems, &observations, &nodes, nullptr, nullptr);
        computations.AddTail(c);
        // Each computation gets an entry for every observation that exists now. A test that adds
        // observations later has to add the entries itself if it needs them.
        for (const sObsDef* o : observations)
            c->AddEntry(o, nullptr);
        return c;
    }

    TreeFixture()
    {
        sObjDef* vessel = Object(1, "Vessel", 10);
        Object(2, "ROV", 11);
        Object(3, "Cutter", 12);
        // Object 0 means that the node belongs to no object: a fixed point on shore.
        Node(10001, "Shore", 1, 0);
        Node(40001, "CRP", 4, 1);
        Node(40002, "Antenna", 4, 1);
        Node(40003, "Beacon", 4, 2);
        vessel->referenceNode = 40001;
        System(1, "DGPS", 11);
        System(2, "Gyro", 5);
        System(3, "MRU", 3);
        System(4, "Sounder", 1);
        System(5, "USBL", 2);
        System(6, "Range", 12);
        System(7, "Output", 15);
        Obs(1000001, "GPS", 1, 1, 40002, 0);
        Obs(1000002, "Heading", 10, 2, 40001, 0);
        Obs(1000003, "Pitch", 46, 3, 40001, 0);
        Obs(1000004, "Roll", 47, 3, 40001, 0);
        Obs(1000005, "Heave", 48, 3, 40001, 0);
        Obs(1000006, "Depth", 50, 4, 40001, 0);
        // The three USBL observations run from the vessel's node 40001 to the ROV's node 40003 and
        // so connect the two objects.
        Obs(1000007, "dX", 43, 5, 40001, 40003);
        Obs(1000008, "dY", 44, 5, 40001, 40003);
        Obs(1000009, "dZ", 45, 5, 40001, 40003);
        Obs(1000010, "Range 1", 20, 6, 10001, 40002);
        CAdjustDef* primary = Computation(1, "Primary", 1);
        Computation(2, "Backup", 0);
        // Only these entries are made active, and only in the first computation; the other keeps
        // its entries as AddEntry made them.
        for (int id : {1000001, 1000007, 1000008, 1000009})
            primary->FindEntry(id)->state = kAdjEntryActive;
        vessel->headingObs[0] = 1000002;
    }

    // Gives out pointers, not copies. Filter definitions and the header list are not set here;
    // tests that need them fill them in.
    TreeLists Lists()
    {
        TreeLists l;
        l.objects = &objects;
        l.systems = &systems;
        l.observations = &observations;
        l.nodes = &nodes;
        l.computations = &computations;
        l.esDtm = &esDtm;
        l.snippets = &snippets;
        return l;
    }
};

} // namespace Rux::ComputationSetup::Testing
