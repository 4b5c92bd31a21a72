#pragma once
// Where the vessel is against the planned survey lines. After every position
// filter update the worker takes the vessel's position result, works out for
// the main line and the nine additional main lines the run distance, distance
// to go, cross-track offset, speeds, direction, KP and time to go, and
// publishes them with the line records in the "STEERED_" buffer that displays
// and output modules read. The layouts here are shared with those modules.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "libraries/core/RUXTime.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/SystemTime.h"

class CAdjDefList;
class CObjDefList;
class CNodeDefList;

namespace Rux::Worker
{
// One line's values for one position result (552 bytes).
#pragma pack(push, 4)
struct sLineOffsetInfo
{
    SYSTEMTIME time; // the result header's time
    int32_t computationId;
    int32_t reserved20;
    Results::sPositionResult result;
    // 1 run distance (a point: distance to it), 2 distance to go (a point:
    // bearing to it), 3 cross-track offset, 4 along-track speed, 5 cross-track
    // speed, 6 line direction, 7 KP in km, 8 time to go.
    float values[8];
};

// The pipe's touchdown as the displays show it (64 bytes, block 5).
struct sTouchdownRecord
{
    SYSTEMTIME time;
    int32_t catenaryValue;
    int32_t reserved20;
    double offsetEasting;
    double offsetNorthing;
    double length41; // fourth plus first length value
    double reserved48;
    double length24; // second plus fourth length value
};

// Further touchdown values (568 bytes, block 9).
struct sTouchdownExtension
{
    uint8_t reserved0[184];
    double converted1[2];
    double unconverted[2];
    uint8_t reserved216[80];
    double converted2[2];
    uint8_t reserved312[232];
    double positionValue;
    double length4;
    double length2;
};
#pragma pack(pop)
static_assert(sizeof(sLineOffsetInfo) == 552);
static_assert(offsetof(sLineOffsetInfo, computationId) == 16);
static_assert(offsetof(sLineOffsetInfo, result) == 24);
static_assert(offsetof(sLineOffsetInfo, values) == 520);
static_assert(sizeof(sTouchdownRecord) == 64);
static_assert(offsetof(sTouchdownRecord, offsetEasting) == 24);
static_assert(offsetof(sTouchdownRecord, length41) == 40);
static_assert(offsetof(sTouchdownRecord, length24) == 56);
static_assert(sizeof(sTouchdownExtension) == 568);
static_assert(offsetof(sTouchdownExtension, converted1) == 184);
static_assert(offsetof(sTouchdownExtension, unconverted) == 200);
static_assert(offsetof(sTouchdownExtension, converted2) == 296);
static_assert(offsetof(sTouchdownExtension, positionValue) == 544);
static_assert(offsetof(sTouchdownExtension, length2) == 560);

// The "STEERED_" blocks: number, type, record size, records.
struct sSteeredBlock
{
    int type;
    int recordSize;
    int records;
};
inline constexpr sSteeredBlock kSteeredBlocks[9] = {
    {37, 552, 1}, {34, 464, 1},  {37, 552, 1},  {34, 464, 1}, {69, 64, 1},
    {66, 4, 1},   {37, 552, 10}, {34, 464, 10}, {34, 568, 1},
};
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
};
} // namespace Rux::Worker
