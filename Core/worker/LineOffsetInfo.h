#pragma once
// Where the vessel is against the planned survey lines. After every position
// filter update the worker takes the vessel's position result, works out for
// the main line and the nine additional main lines the run distance, distance
// to go, cross-track offset, speeds, direction, KP and time to go, and
// publishes them with the line records in the "STEERED_" buffer that displays
// and output modules read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "libraries/core/RUXTime.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/SystemTime.h"

class CAdjDefList;
class CObjDefList;
class CNodeDefList;

namespace Rux::Worker
{
// The records and blocks of "STEERED_" are the module protocol's.
using Protocol::kSteeredBlocks;
using Protocol::sLineOffsetInfo;
using Protocol::sSteeredBlock;
using Protocol::sTouchdownExtension;
using Protocol::sTouchdownRecord;

// Adds the nine blocks to a new line information buffer (the buffer locked
// by the caller); false when they could not be added.
bool AddSteeredBlocks(CIpcBuffer& buffer);

// The quality a searched result must have: any status, an acceptable one, or
// an acceptable one or 0x200000.
enum eResultQuality : int
{
    AnyStatus = 0,
    AcceptableStatus = 1,
    AcceptableOrPredicted = 2,
};

// A node's result in a position filter's result buffer (locked by the
// caller). computationId -1 searches the priority list from index 0 upwards,
// 0 takes the priority computation, any other value that computation.
bool FindNodeResult(CIpcBuffer& buffer, const CAdjDefList& computations, int computationId, int nodeId, int quality,
                    Results::sResultHeader& header, Results::sPositionResult& result);

// The header blocks (odd numbers) that carry a computation's id, each with
// the node records of the block after it, in buffer order, until visit says
// it is done. The record count comes from the module: records beyond the
// block are not read.
template <typename Visit> void VisitComputationBlocks(Rux::MultiIPCBuffer& b, int computationId, Visit visit)
{
    const uint32_t blocks = b.GetBlockCount();
    for (uint32_t h = 0; h + 1 < blocks; h += 2)
    {
        if (b.GetRecordSize(h) != sizeof(Results::sResultHeader) || b.GetRecordCount(h) < 1 ||
            b.GetRecordSize(h + 1) != sizeof(Results::sPositionResult))
            continue;
        Results::sResultHeader candidate;
        std::memcpy(&candidate, b.GetRecordData(h, 0), sizeof candidate);
        if (candidate.computationId != computationId)
            continue;
        const uint32_t count = std::min(b.GetRecordCount(h + 1), b.GetCapacity(h + 1));
        const auto record = [&b, h](uint32_t r) {
            Results::sPositionResult result;
            std::memcpy(&result, b.GetRecordData(h + 1, r), sizeof result);
            return result;
        };
        if (visit(candidate, count, record))
            return;
    }
}

// Values 1 to 8 of a line at a position result; routes first let go of their
// section when the position is farther than searchDistance from it.
void ComputeLineValues(CSurveyLine& line, const Results::sPositionResult& result, double searchDistance,
                       float (&values)[8]);

// Replay progress for the user: percent of the window played (0 while the
// window holds no recorded time), and the time left at the measured speed (0
// while there is no speed).
double ReplayProgressPercent(double playedSeconds, double totalSeconds);
double ReplayRemainingSeconds(double playedSeconds, double totalSeconds, double speed);

// What SetLineOffsetInfo keeps between calls.
struct CLineOffsetState
{
    CRUXTime lastResultTime;
    // The current line offset to the pipe's touchdown node.
    CSurveyLine touchdownLine;
    // Opened on the first pass that finds the touchdown node.
    std::unique_ptr<CPipeResultBuffer> pipeResults;
    // The worker's own datum engine, set from the geodetic record of the run
    // plan (the document's engine serves the document's thread only).
    CDatumTrafo datum;
};
} // namespace Rux::Worker
