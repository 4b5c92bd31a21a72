/*
 * FillTemplate builds nodes and observations first, then computations whose entries point into
 * those two lists. It expects an empty Template, and the tests rely on its ids, its order and its
 * values.
 */
#pragma once
// A small survey template shared by the computation-list tests and the child
// process that reads the list from shared memory: a vessel with two antennas,
// a towed fish and a fixed node, and three computations (one without entries).
#include <cstring>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/tests/deflist_fixture.h"

namespace adjtest
{

struct Template
{
    CNodeDefList nodes;
    CObsDefList observations;
    // Declared last so that it is destroyed first, before the nodes and observations its entries
    // point to.
    CAdjDefList computations;
};

inline void FillTemplate(Template& t)
{
    using deftest::Add;
    Add(t.nodes, deftest::Node(11, 3, 1, 1.5, -2.0, 3.0));
    Add(t.nodes, deftest::Node(12, 3, 1, -1.5, -2.0, 3.0));
    Add(t.nodes, deftest::Node(21, 4, 2));
    Add(t.nodes, deftest::Node(31, 2, 3, 1000.0, 2000.0, 5.0));
    Add(t.observations, deftest::Obs(1000001, 5, 30, 11));
    Add(t.observations, deftest::Obs(1000002, 5, 31, 11));
    Add(t.observations, deftest::Obs(1000003, 6, 32, 12));
    Add(t.observations, deftest::Obs(1000004, 7, 43, 11, 21));
    Add(t.observations, deftest::Obs(1000005, 8, 59, 31, 0, 1));

    auto* first = new CAdjustDef(1, CString("Vessel"));
    first->Record().status = 0;
    first->Record().priority = 0;
    first->Record().refX = 3875000.25;
    first->Record().refKind = 2;
    auto* second = new CAdjustDef(4, CString("Backup with fish"));
    second->Record().priority = -1;
    second->Record().status = 1;
    second->Record().maxTriggerRate = 25;
    auto* empty = new CAdjustDef(7, CString("Empty"));
    empty->Record().priority = -2;
    // The ages run 2.0, 3.5, 5.0, 6.5, 8.0, so a value that ends up in the wrong entry shows.
    float age = 2.0f;
    for (const sObsDef* o : t.observations)
    {
        CAdjustDef* target = o->id == 1000004 ? second : first;
        target->AddEntry(o, nullptr);
        sAdjObsEntry* e = target->FindEntry(o->id);
        e->state = o->id % 3;
        e->maxAge = age;
        e->skewAge = o->id == 1000002 ? age : 0.0f;
        e->aprioriSd = 0.125f * float(o->id % 7);
        // Puts 65 to 69 in a reserved byte, so a copy that leaves out reserved bytes is noticed.
        e->reserved52[3] = uint8_t(o->id);
        e->fromNode = t.nodes.FindById(o->fromNode);
        e->toNode = t.nodes.FindById(o->toNode);
        age += 1.5f;
    }
    // Puts one observation in two computations. It must come after the USBL entry, which a test
    // expects as record 0.
    second->AddEntry(t.observations.FindById(1000001), nullptr);
    second->FindEntry(1000001)->fromNode = t.nodes.FindById(11);
    t.computations.AddTail(first);
    t.computations.AddTail(second);
    t.computations.AddTail(empty);
}

} // namespace adjtest
