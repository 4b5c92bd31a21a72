/*
 * Checks that CTideValidationDefinitions answers lookups from the observation, node and object
 * lists it is built on, and that a priority changed through it reaches the object in the list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/TideValidationDefinitions.h"

TEST(TideValidationDefinitions, ViewsTheListsAndWritesPrioritiesThrough)
{
    CObsDefList observations;
    CNodeDefList nodes;
    CObjDefList objects;

    auto* obs = new sObsDef{};
    obs->id = 59000003;
    obs->type = 59;
    obs->number = 3;
    std::memset(obs->label1, 'L', sizeof obs->label1); // no terminator: bounded by the field
    observations.AddTail(obs);
    auto* node = new sNodeDef{};
    node->id = 20001;
    nodes.AddTail(node);
    auto* obj = new sObjDef{};
    obj->id = 1;
    obj->tidePriority[0] = 7;
    objects.AddTail(obj);

    CTideValidationDefinitions defs(observations, nodes, objects);
    Rux::Tides::ITideValidationDefinitions::sObservation found;
    ASSERT_TRUE(defs.FindObservation(59000003, found));
    EXPECT_EQ(found.type, 59);
    // Without a terminator the label is exactly as long as its field.
    EXPECT_EQ(found.label.size(), sizeof obs->label1);
    EXPECT_FALSE(defs.FindObservation(1, found));
    EXPECT_EQ(defs.Observations().size(), 1u);
    EXPECT_TRUE(defs.NodeExists(20001));
    EXPECT_FALSE(defs.NodeExists(20002));
    EXPECT_TRUE(defs.ObjectExists(1));
    ASSERT_EQ(defs.ObjectCount(), 1u);
    // The 0 is a position in the object list, not an id; the object there has id 1.
    defs.ObjectTidePriorities(0)[0] = 0;
    // Read through the object itself, which proves that the priorities were not handed out as a
    // copy.
    EXPECT_EQ(obj->tidePriority[0], 0);
    EXPECT_EQ(defs.StrategyTypeName(1), "Tide Gauge");
}
