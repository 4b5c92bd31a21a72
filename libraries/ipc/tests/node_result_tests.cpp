// The node result record against the layout Python's struct module gives
// for its field list, and its validity rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/ipc/tests/node_result_offsets.h"

using Rux::Results::sNodeResult;

// Takes the label and the offset from the same token, so the two cannot drift apart, and a field
// renamed or dropped in the record stops the build here.
#define NODE_RESULT_FIELD(f)                                                                                           \
    {                                                                                                                  \
#f, offsetof(sNodeResult, f)                                                                                   \
    }

// Walks the record's fields in the order of the generated table and compares name and offset pair
// by pair. A field inserted, removed or retyped in the record shows up as the first pair that
// differs.
TEST(NodeResult, LayoutMatchesPythonStruct)
{
    const NodeResultOffset ours[] = {
        NODE_RESULT_FIELD(recordSize),    NODE_RESULT_FIELD(version),        NODE_RESULT_FIELD(reserved0),
        NODE_RESULT_FIELD(nodeId),        NODE_RESULT_FIELD(status),         NODE_RESULT_FIELD(positionMode),
        NODE_RESULT_FIELD(observationId), NODE_RESULT_FIELD(convergence),    NODE_RESULT_FIELD(adjustmentId),
        NODE_RESULT_FIELD(time),          NODE_RESULT_FIELD(filledLatitude), NODE_RESULT_FIELD(filledLongitude),
        NODE_RESULT_FIELD(filledEasting), NODE_RESULT_FIELD(filledNorthing), NODE_RESULT_FIELD(covariance4),
        NODE_RESULT_FIELD(latitude),      NODE_RESULT_FIELD(longitude),      NODE_RESULT_FIELD(easting),
        NODE_RESULT_FIELD(northing),      NODE_RESULT_FIELD(gridCovariance), NODE_RESULT_FIELD(reserved240),
        NODE_RESULT_FIELD(secondHeight),  NODE_RESULT_FIELD(wgs84Latitude),  NODE_RESULT_FIELD(wgs84Longitude),
        NODE_RESULT_FIELD(wgs84Height),   NODE_RESULT_FIELD(height),         NODE_RESULT_FIELD(ellipsoidalHeight),
        NODE_RESULT_FIELD(gridHeight),    NODE_RESULT_FIELD(budgetHeights),  NODE_RESULT_FIELD(scale1),
        NODE_RESULT_FIELD(scale2),        NODE_RESULT_FIELD(verticalSpeed),  NODE_RESULT_FIELD(speed),
        NODE_RESULT_FIELD(course),        NODE_RESULT_FIELD(rateOfTurn),     NODE_RESULT_FIELD(heading),
        NODE_RESULT_FIELD(pitch),         NODE_RESULT_FIELD(roll),           NODE_RESULT_FIELD(heave),
        NODE_RESULT_FIELD(reserved392),   NODE_RESULT_FIELD(sourceValues),   NODE_RESULT_FIELD(reserved488),
    };
    // Fatal on purpose: the loop below indexes both arrays with the same i, so a shorter table
    // would be read past its end.
    ASSERT_EQ(std::size(ours), std::size(kNodeResultOffsets));
    for (size_t i = 0; i < std::size(ours); ++i)
    {
        // The name is compared as well as the offset, because two lists in different order could
        // still agree on some offsets.
        EXPECT_EQ(std::string(ours[i].name), kNodeResultOffsets[i].name);
        EXPECT_EQ(ours[i].offset, kNodeResultOffsets[i].offset) << ours[i].name;
    }
    // Offsets alone do not show padding after the last field, so the total size is compared too.
    EXPECT_EQ(sizeof(sNodeResult), kNodeResultSize);
}

// A record is valid here when it has a nonzero node, a status of 0 or 1, and a position. The
// position may be a latitude alone (52.0 with easting 0) or an easting alone (500000 with latitude
// 0).
TEST(NodeResult, Validity)
{
    struct Case
    {
        int node, status;
        double latitude, easting;
        bool valid;
    };
    // The last three cases each break one condition: node 0, status 2, and both coordinates zero.
    const Case cases[] = {
        {1, 0, 52.0, 0.0, true},  {1, 1, 0.0, 500000.0, true}, {0, 0, 52.0, 0.0, false},
        {1, 2, 52.0, 0.0, false}, {1, 0, 0.0, 0.0, false},
    };
    for (const Case& c : cases)
    {
        // A new default record for each case keeps the fields not set below at their defaults and
        // carries nothing over from the case before.
        sNodeResult r = sNodeResult::Default();
        r.nodeId = c.node;
        r.status = c.status;
        r.latitude = c.latitude;
        r.easting = c.easting;
        EXPECT_EQ(r.IsValid(), c.valid) << c.node << " " << c.status;
    }
}
