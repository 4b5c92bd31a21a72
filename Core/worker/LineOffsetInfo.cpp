/*
 * Finds a node's position result in a result buffer and turns such a result into the eight values
 * of a survey line. FindNodeResult chooses which computations to try, and TryComputation searches
 * the blocks of one of them for a record that passes the quality. The result it hands back has the
 * form ComputeLineValues measures a line with. The replay functions stand apart and work from
 * their arguments alone.
 */
#include "Core/worker/LineOffsetInfo.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/core/Numeric.h"
#include "libraries/marine/AnchorResults.h"
#include "libraries/util/PlaneGeometry.h"

#include <cstring>

namespace Rux::Worker
{
using Results::sPositionResult;
using Results::sResultHeader;

bool AddSteeredBlocks(CIpcBuffer& buffer)
{
    constexpr int kCount = Protocol::SteeredBlock::kCount;
    int types[kCount], sizes[kCount], recordSizes[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        types[i] = kSteeredBlocks[i].type;
        recordSizes[i] = kSteeredBlocks[i].recordSize;
        // A block's size covers all its records: 10 records of 40 bytes would give 400.
        sizes[i] = kSteeredBlocks[i].recordSize * kSteeredBlocks[i].records;
    }
    return buffer.AddBlocks(kCount, types, sizes, recordSizes) != 0;
}

namespace
{
constexpr int32_t kPredictedStatus = 0x200000;

bool StatusPasses(int32_t status, int quality)
{
    switch (quality)
    {
    case AcceptableStatus: return sPositionResult::IsAcceptable(status);
    // The predicted status must match as a whole value; combined with other bits it passes only if
    // IsAcceptable takes it.
    case AcceptableOrPredicted: return sPositionResult::IsAcceptable(status) || status == kPredictedStatus;
    default: return true;
    }
}

// One computation's result for a node. A match the quality rejects goes on
// with the next header block of that computation.
bool TryComputation(Rux::MultiIPCBuffer& b, int computationId, int nodeId, int quality, sResultHeader& header,
                    sPositionResult& result)
{
    bool found = false;
    VisitComputationBlocks(b, computationId, [&](const sResultHeader& candidate, uint32_t count, auto record) {
        for (uint32_t r = 0; r < count; ++r)
        {
            const sPositionResult at = record(r);
            if (at.nodeId != nodeId)
                continue;
            // Leaves this block only: the visitor then returns false and the walk goes on to the
            // computation's next header block.
            if (!StatusPasses(at.status, quality))
                break;
            // Written only on a match, so a failed search leaves the caller's header and result as
            // they were.
            header = candidate;
            result = at;
            found = true;
            return true;
        }
        return false;
    });
    return found;
}
} // namespace

bool FindNodeResult(CIpcBuffer& buffer, const CAdjDefList& computations, int computationId, int nodeId, int quality,
                    sResultHeader& header, sPositionResult& result)
{
    Rux::MultiIPCBuffer& b = buffer.GetBuffer();
    if (computationId > 0)
        return TryComputation(b, computationId, nodeId, quality, header, result);
    if (computationId == 0)
    {
        const CAdjustDef* priority = computations.FindByPriority(0, 0);
        return priority && TryComputation(b, priority->GetId(), nodeId, quality, header, result);
    }
    const int highest = computations.GetMaxPriority(0);
    // The lowest index with a passing result wins. With computations at 0 and 2 and no passing
    // result for 0, index 1 is skipped as null and 2 is tried. A highest priority below 0 finds
    // nothing.
    for (int p = 0; p <= highest; ++p)
    {
        const CAdjustDef* c = computations.FindByPriority(p, 0);
        if (c && TryComputation(b, c->GetId(), nodeId, quality, header, result))
            return true;
    }
    return false;
}

void ComputeLineValues(CSurveyLine& line, const sPositionResult& result, double searchDistance, float (&values)[8])
{
    const double e = result.easting, n = result.northing;
    line.ReleaseSearchIfFar(e, n, searchDistance);
    // The line type decides what the first two values mean: distance and bearing to the point for
    // a point, run distance and distance to go otherwise. A reader of the values needs the type to
    // tell them apart.
    if (line.GetLineType() == CSurveyLine::Point)
    {
        values[0] = float(line.GetDistanceToStartPoint(e, n));
        values[1] = float(line.GetBearingToStartPoint(e, n));
    }
    else
    {
        values[0] = float(line.GetDistanceFromStart(e, n));
        values[1] = float(line.GetDistanceToEnd(e, n));
    }
    double along = 0.0, across = 0.0, toGo = 0.0;
    line.GetSpeedAndTimeToGo(e, n, result.speed, result.course, along, across, toGo, 0);
    // The slots are filled out of order, but both branches together with the lines below set all
    // eight, so the array may come in uninitialised.
    values[3] = float(along);
    values[4] = float(across);
    values[7] = float(toGo);
    values[2] = float(line.GetOffset(e, n));
    values[5] = float(line.GetDirectionAt(e, n));
    // A KP of 12500 from the line is stored as 12.5.
    values[6] = float(line.GetKP(e, n) * 0.001);
}

double ReplayProgressPercent(double playedSeconds, double totalSeconds)
{
    // 30 of 120 seconds gives 25; the result is not limited to 100.
    return totalSeconds > 0.0 ? playedSeconds / totalSeconds * 100.0 : 0.0;
}

double ReplayRemainingSeconds(double playedSeconds, double totalSeconds, double speed)
{
    // With 100 seconds in total, 40 played and a speed of 2, 30 seconds are left.
    return speed > 0.0 ? (totalSeconds - playedSeconds) / speed : 0.0;
}

} // namespace Rux::Worker
