#pragma once
// The module protocol: every block type, block number and shared record that
// the controller and the real-time modules, drivers and displays exchange.
// Both sides are separate programs built apart, so what they agree on is named
// once here and nowhere else: the settings blocks the controller writes into
// each module's "<prefix>_SETTINGS" buffer (types, record sizes and the block
// numbers of each module's layout), the line information and trigger buffers,
// the time-synchronisation observations and result, and the display window
// channel. The result records the modules publish are in ModuleResultRecords.h.
//
// Block numbers count from 1, as the settings writers and CIpcBuffer take them;
// MultiIPCBuffer counts from 0 (Index() converts). Records count from 1.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/SystemTime.h"
#include "platform/win32/WindowPlacement.h"

namespace Rux::Protocol
{
// The 0-based MultiIPCBuffer index of a block number.
constexpr uint32_t Index(int block)
{
    return static_cast<uint32_t>(block - 1);
}

// The first record of a block.
inline constexpr int kFirstRecord = 1;

// ---------------------------------------------------------------- settings block types
// The same type means the same content in every buffer.
enum eBlockType : uint32_t
{
    kTypeCommand = 1,             // 40-byte command record, always block 1
    kTypeFirstSystem = 2,         // one system definition (a driver's first system)
    kTypeText = 3,                // a file path or file name, 260 or 261 bytes
    kTypeNames = 4,               // 14-byte result-buffer names
    kTypeSystems = 12,            // system definitions
    kTypeObjects = 13,            // object definitions
    kTypeNodes = 14,              // node definitions
    kTypeObservations = 15,       // observation definitions
    kTypeComputation = 16,        // one computation record
    kTypeComputationItems = 18,   // the observation items of one computation
    kTypeGeodetic = 28,           // the geodetic parameter record
    kTypeNodeCount = 29,          // number of node definitions
    kTypeActiveComputations = 30, // number of active computations
    kTypeToolEchosounders = 30,   // a calibration tool's echosounder/DTM definitions
    kTypeFixDefinition = 31,      // the fix definition
    kTypeSteeredLine = 34,        // a line information record
    kTypeValues = 36,             // a list of 32-bit values (ids)
    kTypeHeader138 = 38,          // header record 138
    kTypeFilters = 52,            // observation-filter or filter definitions
    kTypeClosure = 61,            // the closure summary
    kTypeStorageValue = 62,       // a 32-bit storage value
    kTypeSoundingGrid = 63,       // the sounding-grid storage record
    kTypeWaterColumn = 66,        // water-column storage flag
    kTypeHeader193 = 71,          // header records of id 193
    kTypeHeader194 = 72,          // header records of id 194
    kTypeHeights = 76,            // height definitions
    kTypeAnchors = 80,            // anchor definitions
    kTypeHeaderList = 85,         // the whole header list (grows)
    kTypeEchosounders = 88,       // echosounder/DTM definitions
    kTypeSnippets = 90,           // snippet settings
    kTypeDredgingSetup = 92,      // the dredging setup record
    kTypeRunState = 96,           // run state and display window mode
    kTypeDeviceCommand = 97,      // device command
    kTypeMultibeam = 101,         // multibeam module block
    kTypeEventing = 104,          // eventing parameters
    kTypeEventingText1 = 105,     // the three texts of one eventing entry
    kTypeEventingText2 = 106,
    kTypeEventingText3 = 107,
    kTypeStorageSetup = 108, // the storage setup, serialised (grows)
    kTypeByte109 = 109,      // one-byte slots, appended empty
    kTypeStorageRecord = 117,
    kTypeAnchorHandling = 119, // serialised (grows)
    kTypeByte120 = 120,
    kTypeBargeTrack = 121, // serialised (grows)
    kTypeByte128 = 128,
};

// Record sizes of the settings blocks. The database's record structs are
// checked against these where the writer uses them.
inline constexpr uint32_t kCommandRecordSize = 40;
inline constexpr uint32_t kSystemRecordSize = 776;
inline constexpr uint32_t kObjectRecordSize = 384;
inline constexpr uint32_t kNodeRecordSize = 128;
inline constexpr uint32_t kObservationRecordSize = 240;
inline constexpr uint32_t kComputationRecordSize = 176;
inline constexpr uint32_t kComputationItemRecordSize = 80;
inline constexpr uint32_t kNameRecordSize = 14; // at most 13 characters, zero-padded
inline constexpr size_t kNameLength = 13;
inline constexpr uint32_t kPathTextSize = 260;
inline constexpr uint32_t kLongPathTextSize = 261;
inline constexpr uint32_t kGeodeticRecordSize = 3080;
inline constexpr uint32_t kValueRecordSize = 4;
inline constexpr uint32_t kFixRecordSize = 28;
inline constexpr uint32_t kSteeredLineRecordSize = 464;
inline constexpr uint32_t kHeader138RecordSize = 100;
inline constexpr uint32_t kObsFilterRecordSize = 72;
inline constexpr uint32_t kFilterRecordSize = 264;
inline constexpr uint32_t kSoundingGridRecordSize = 32;
// The sounding-grid storage record (type 63): the session's grid block.
struct sSoundingGridStorageRecord
{
    int32_t mainFormat = 0; // 1 sounding grid file, 3 dynamic surface, else none
    int32_t dtmType = 0;
    int32_t unused1 = 0; // two words the modules do not read
    int32_t unused2 = 0;
    double sensitivityCorridor = 0.0;
    uint8_t gridFormats[4] = {}; // grids 1 to 4
    uint8_t padding[4] = {};
};
static_assert(sizeof(sSoundingGridStorageRecord) == kSoundingGridRecordSize);
static_assert(offsetof(sSoundingGridStorageRecord, dtmType) == 4);
static_assert(offsetof(sSoundingGridStorageRecord, sensitivityCorridor) == 16);
static_assert(offsetof(sSoundingGridStorageRecord, gridFormats) == 24);
inline constexpr uint32_t kHeader193RecordSize = 136;
inline constexpr uint32_t kHeader194RecordSize = 32;
inline constexpr uint32_t kHeightRecordSize = 16;
inline constexpr uint32_t kAnchorRecordSize = 284;
inline constexpr uint32_t kAnchorRecordCount = 20; // the anchor block always holds 20 records
inline constexpr uint32_t kEchosounderRecordSize = 768;
inline constexpr uint32_t kSnippetRecordSize = 616;
inline constexpr uint32_t kDeviceCommandSize = 56;
inline constexpr uint32_t kDeviceControlCommandSize = 8192; // a driver with device control
inline constexpr uint32_t kMultibeamBlockSize = 1048;
inline constexpr uint32_t kEventingParameterSize = 544;
inline constexpr uint32_t kEventingTextSize = 4096;
inline constexpr uint32_t kStorageSetupSize = 1024;
inline constexpr uint32_t kStorageRecordSize = 24;
inline constexpr uint32_t kSlotSize = 1;          // blocks that grow, or one-byte slots
inline constexpr uint32_t kSoundingFileCount = 4; // sounding grids 0 to 3

// Block type 96: the worker's run state and the display window mode.
struct sRunStateRecord
{
    int32_t runState;   // 0 online stopped, 1 recording, 2 online paused, 3 replay stopped, 4 playing, 5 replay paused
    int32_t windowMode; // 1 freeze windows, 2 load shared settings, else 0
};
static_assert(sizeof(sRunStateRecord) == 8);
static_assert(offsetof(sRunStateRecord, windowMode) == 4);

// Block type 61: the fix generator's closure summary.
struct sClosureSummary
{
    int32_t closureOn;
    int32_t startClosureOn;
    int32_t startFixNumber;
    int32_t stopClosureOn;
    int32_t stopFixNumber;
};
static_assert(sizeof(sClosureSummary) == 20);
static_assert(offsetof(sClosureSummary, startFixNumber) == 8 && offsetof(sClosureSummary, stopFixNumber) == 16);

// Block type 92: the dredging setup, version 4, as the modules read it. Packed
// little-endian; a double may start at any multiple of 4. Texts are zero-filled
// and hold at most 259 characters.
#pragma pack(push, 4)
struct sDredgingProviderRecord
{
    int32_t type;
    char fileName[260];
    int32_t layerOrObject;
    double verticalClearance;
    double horizontalClearanceWarning;
    double horizontalClearanceError;
    int32_t heightMode;
    int32_t enabled;
    int32_t saveToFile;
};

struct sDredgingSetupRecord
{
    static constexpr int32_t kVersion = 4;

    int32_t version;
    int32_t method;
    char designFile[260];
    int32_t layer;
    char layerName[260];
    double depth;
    double underDredgeTolerance;
    double overDredgeTolerance;
    int32_t useClippingDepth;
    int32_t overruleDensitySolid;
    int32_t overruleDensityWater;
    int32_t overruleDensityInSitu;
    double waterDensity;
    int32_t volumeMode;
    int32_t overruleProduction;
    double production;
    int32_t countPmoBelowDesign;
    double pmoTolerance;
    double volumes[10];
    sDredgingProviderRecord providers[2];
    int32_t materialCode;
    char materialDescription[260];
    double dragAcross;
    double dragAlong;
    double stoneDiameter;
    double solidDensity;
    double inSituDensity;
    int32_t dischargeMode;
    double dischargeRate;
    double dischargeTime;
    int32_t currentMeasurement;
    int32_t currentReference;
    int32_t overruleCurrentVelocity;
    int32_t overruleCurrentDirection;
    double currentVelocity;
    double currentDirection;
    int32_t bayDoors[10];
    double spill;
};
#pragma pack(pop)
static_assert(sizeof(sDredgingProviderRecord) == 304);
static_assert(offsetof(sDredgingProviderRecord, layerOrObject) == 264);
static_assert(offsetof(sDredgingProviderRecord, verticalClearance) == 268);
static_assert(offsetof(sDredgingProviderRecord, heightMode) == 292);
static_assert(offsetof(sDredgingProviderRecord, saveToFile) == 300);
static_assert(sizeof(sDredgingSetupRecord) == 1700);
static_assert(offsetof(sDredgingSetupRecord, designFile) == 8 && offsetof(sDredgingSetupRecord, layer) == 268);
static_assert(offsetof(sDredgingSetupRecord, layerName) == 272 && offsetof(sDredgingSetupRecord, depth) == 532);
static_assert(offsetof(sDredgingSetupRecord, useClippingDepth) == 556);
static_assert(offsetof(sDredgingSetupRecord, waterDensity) == 572 && offsetof(sDredgingSetupRecord, volumeMode) == 580);
static_assert(offsetof(sDredgingSetupRecord, production) == 588 && offsetof(sDredgingSetupRecord, pmoTolerance) == 600);
static_assert(offsetof(sDredgingSetupRecord, volumes) == 608 && offsetof(sDredgingSetupRecord, providers) == 688);
static_assert(offsetof(sDredgingSetupRecord, providers) + sizeof(sDredgingProviderRecord) == 992);
static_assert(offsetof(sDredgingSetupRecord, materialCode) == 1296);
static_assert(offsetof(sDredgingSetupRecord, materialDescription) == 1300);
static_assert(offsetof(sDredgingSetupRecord, dragAcross) == 1560 &&
              offsetof(sDredgingSetupRecord, inSituDensity) == 1592);
static_assert(offsetof(sDredgingSetupRecord, dischargeMode) == 1600);
static_assert(offsetof(sDredgingSetupRecord, dischargeRate) == 1604);
static_assert(offsetof(sDredgingSetupRecord, dischargeTime) == 1612);
static_assert(offsetof(sDredgingSetupRecord, currentMeasurement) == 1620);
static_assert(offsetof(sDredgingSetupRecord, overruleCurrentDirection) == 1632);
static_assert(offsetof(sDredgingSetupRecord, currentVelocity) == 1636);
static_assert(offsetof(sDredgingSetupRecord, currentDirection) == 1644);
static_assert(offsetof(sDredgingSetupRecord, bayDoors) == 1652 && offsetof(sDredgingSetupRecord, spill) == 1692);
inline constexpr uint32_t kDredgingSetupRecordSize = sizeof(sDredgingSetupRecord);

// ---------------------------------------------------------------- settings block numbers
// Each module's layout, block by block. The tail after the fixed blocks (the
// header sub-lists and two blocks per active computation) is rebuilt by the
// settings senders.
namespace PreProcessorBlock
{
enum : int
{
    kCommand = 1,
    kRunState = 2,
    kGeodetic = 3,
    kObjects = 4,
    kNodes = 5,
    kSystems = 6,
    kObservations = 7,
    kPositionFilterName = 8,
    kHeaderList = 9,
    kAnchors = 10,
    kAnchorHandling = 11,
    kBargeTrack = 12,
    kHeader193 = 13,
    kFirstComputation = 15,
};
} // namespace PreProcessorBlock

// Every input/output driver; the height-aiding driver has the same layout.
namespace DriverBlock
{
enum : int
{
    kCommand = 1,
    kFirstSystem = 2,
    kOwnName = 3,
    kOwnObservations = 4,
    kNodes = 5,
    kPositionFilterName = 6,
    kAdjustmentName = 7,
    kOutputValues = 8,
    kGeodetic = 9,
    kHeader138 = 10,
    kFixGeneratorName = 11,
    kSteeredLine = 12,
    kObservations = 13,
    kSteeredBufferName = 14,
    kSkewerName = 15,
    kHeartbeatName = 16,
    kMultibeamName = 17,
    kNavigationValue = 18,
    kSystems = 19,
    kObjects = 20,
    kBeamSteeringName = 21,
    kAnchors = 22,
    kHeaderList = 23,
    kSoundingFile = 24,
    kEchosounders = 25,
    kSnippets = 26,
    kDredgingSetup = 27,
    kStoragePath = 28,
    kHeightAidingName = 29,
    kDeviceCommand = 30,
    kDtmFile = 31,
    kFixDefinition = 32,
    kRedundancy = 33,
    kTaskbar = 34,
    kHeader193 = 35,
    kFirstComputation = 37,
};
} // namespace DriverBlock

namespace DbInBlock
{
enum : int
{
    kCommand = 1,
    kDatabasePath = 2,
    kOwnName = 3,
    kObservations = 4,
    kNodes = 5,
    kGeodetic = 6,
    kTriggerSystems = 7,
    kFirstComputation = 8,
};
inline constexpr uint32_t kTriggerSystemCapacity = 100;
} // namespace DbInBlock

namespace DbOutBlock
{
enum : int
{
    kCommand = 1,
    kDatabasePath = 2,
    kStoragePath = 3,
    kStorageRecord = 4,
    kStorageSetup = 5,
    kObservations = 6,
    kNodes = 7,
    kNames = 8,
    kSteeredLine = 9,
    kStorageValue = 10,
    kWaterColumn = 11,
    kFixDefinition = 12,
    kHeader193 = 13,
};
} // namespace DbOutBlock

namespace ResultOutBlock
{
enum : int
{
    kCommand = 1,
    kModuleNames = 2,
    kNodes = 3,
    kObservations = 4,
    kObjects = 5,
    kSystems = 6,
    kHeaderList = 7,
    kStoragePath = 8,
    kDredgingSetup = 9,
    kGeodetic = 10,
    kEchosounders = 11,
    kSnippets = 12,
    kSoundingGrid = 13,
    kDtmFile = 14,
    kSoundingFiles = 15,
    kStorageRecord = 16,
    kSteeredLine = 17,
    kHeader193 = 18,
    kFirstComputation = 20,
};
} // namespace ResultOutBlock

namespace AdjustmentBlock
{
enum : int
{
    kCommand = 1,
    kNames = 2,
    kNodes = 3,
    kObservations = 4,
    kSystems = 5,
    kGeodetic = 6,
    kHeaderList = 7,
    kObsFilters = 8,
    kObjects = 9,
    kResetComputations = 10, // the computations a reset names
    kFirstComputation = 11,
};
} // namespace AdjustmentBlock

namespace PositionFilterBlock
{
enum : int
{
    kCommand = 1,
    kNames = 2,
    kHeaderList = 3,
    kSystems = 4,
    kObjects = 5,
    kNodes = 6,
    kObservations = 7,
    kGeodetic = 8,
    kResetObjects = 9, // the objects a Kalman-filter reset names
    kFilters = 10,
    kFirstComputation = 11,
};
} // namespace PositionFilterBlock

namespace SkewerBlock
{
enum : int
{
    kCommand = 1,
    kNames = 2,
    kHeaderList = 3,
    kGeodetic = 4,
    kNodeCount = 5,
    kActiveComputations = 6,
};
} // namespace SkewerBlock

namespace FixGeneratorBlock
{
enum : int
{
    kCommand = 1,
    kNames = 2,
    kFixDefinition = 3,
    kClosure = 4,
};
} // namespace FixGeneratorBlock

namespace MultibeamBlock
{
enum : int
{
    kCommand = 1,
    kNames = 2,
    kHeaderList = 3,
    kObservations = 4,
    kNodes = 5,
    kSystems = 6,
    kEchosounders = 7,
    kSnippets = 8,
    kObjects = 9,
    kSoundingGrid = 10,
    kDtmFile = 11,
    kSoundingFile = 12,
    kStorageRecord = 13,
    kSteeredLine = 14,
    kGeodetic = 15,
    kStoragePath = 16,
    kHeights = 17,
    kDredgingSetup = 18,
    kMultibeam = 19,
    kSlot = 20,
    kHeader193 = 21,
    kFilters = 23,
    kFirstComputation = 24,
};
} // namespace MultibeamBlock

namespace PostProcessorBlock
{
enum : int
{
    kCommand = 1,
    kModuleNames = 2,
    kHeaderList = 3,
    kObservations = 4,
    kPath = 5,
    kFirstComputation = 6,
};
} // namespace PostProcessorBlock

// The proxy, the display processes and the calibration tools.
namespace DisplayBlock
{
enum : int
{
    kCommand = 1,
    kModuleNames = 2,
    kHeaderList = 3,
    kSystems = 4,
    kObjects = 5,
    kNodes = 6,
    kObservations = 7,
    kDatabasePath = 8,
    kStoragePath = 9,
    kDtmFile = 10,
    kSoundingFiles = 11,
    kGeodetic = 12,
    kAnchors = 13,
    kFixDefinition = 14,
    kEchosounders = 15,
    kSnippets = 16,
    kDredgingSetup = 17,
    kRunState = 18,
    kHeader193 = 19,
    kFirstComputation = 21,
};
} // namespace DisplayBlock

// The module names block (`WriteModuleBufferNames`): records in this order,
// then the registered result-buffer names.
namespace ModuleNameRecord
{
enum : int
{
    kAdjustment = 1,
    kPositionFilter,
    kSkewer,
    kSteered,
    kFixGenerator,
    kMultibeam,
    kHeightAiding,
    kCount = kHeightAiding,
};
} // namespace ModuleNameRecord

// "QEvtSettings": the parameter block, then four blocks per eventing entry.
namespace EventingBlock
{
enum : int
{
    kParameters = 1,
    kFirstEntry = 2,
    kEntryBlocks = 4, // the entry's observation id, then its fire definitions, classes and templates
};
} // namespace EventingBlock

// ---------------------------------------------------------------- shared buffers of the worker
// "STEERED_<id>": the line information the worker publishes for the modules.
enum eLineInfoType : uint32_t
{
    kTypeLineOffset = 37,
    kTypeTouchdownRecord = 69,
    kTypeFlag = kTypeWaterColumn, // a 32-bit flag
};
namespace SteeredBlock
{
enum : int
{
    kCurrentOffset = 1,
    kCurrentLine = 2,
    kTouchdownOffset = 3,
    kTouchdownLine = 4,
    kTouchdownRecord = 5,
    kCatenary = 6,
    kOffsets = 7,
    kLines = 8,
    kTouchdownExtension = 9,
    kCount = 9,
};
inline constexpr int kLineCount = 10; // the document's ten line records
} // namespace SteeredBlock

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

// The "STEERED_" blocks in block order: type, record size, records.
struct sSteeredBlock
{
    int type;
    int recordSize;
    int records;
};
inline constexpr sSteeredBlock kSteeredBlocks[SteeredBlock::kCount] = {
    {kTypeLineOffset, sizeof(sLineOffsetInfo), 1},                        // kCurrentOffset
    {kTypeSteeredLine, kSteeredLineRecordSize, 1},                        // kCurrentLine
    {kTypeLineOffset, sizeof(sLineOffsetInfo), 1},                        // kTouchdownOffset
    {kTypeSteeredLine, kSteeredLineRecordSize, 1},                        // kTouchdownLine
    {kTypeTouchdownRecord, sizeof(sTouchdownRecord), 1},                  // kTouchdownRecord
    {kTypeFlag, kValueRecordSize, 1},                                     // kCatenary
    {kTypeLineOffset, sizeof(sLineOffsetInfo), SteeredBlock::kLineCount}, // kOffsets
    {kTypeSteeredLine, kSteeredLineRecordSize, SteeredBlock::kLineCount}, // kLines
    {kTypeSteeredLine, sizeof(sTouchdownExtension), 1},                   // kTouchdownExtension
};

// "Trigger_Info": the last trigger, the current epoch and the computations due.
enum eTriggerInfoType : uint32_t
{
    kTypeTriggerTime = 70,
    kTypeEpoch = 68,
    // Blocks 3 and 4 as the trigger transfer rebuilds them when the number of
    // active computations changes; the buffer is made with types 36 and 70.
    kTypeDueComputations = 3,
    kTypeDueTimes = 4,
};
namespace TriggerInfoBlock
{
enum : int
{
    kLastTrigger = 1,
    kEpoch = 2,
    kDueComputations = 3,
    kDueTimes = 4,
};
} // namespace TriggerInfoBlock

// What drivers and the replay driver publish in their result buffers besides
// the records of ModuleResultRecords.h.
enum eResultType : uint32_t
{
    kTypeDriverStatus = 26, // the time of the driver's last data
    kTypeNotification = 98, // a driver's notification to the controller
    kTypeReplayEvent = 99,  // the replay driver's event record
    kTypeHeartbeatEpoch = kTypeEpoch,
};
namespace DriverResultBlock
{
enum : int
{
    kStatus = 1,
    kNotification = 2,
};
} // namespace DriverResultBlock
// The replay driver's result buffer (named by its prefix). Block 1 holds the
// replayed fix where the fix generator keeps its own, so that the worker reads
// a fix the same way online and in replay; the readers of the other blocks
// find them by type.
namespace ReplayResultBlock
{
enum : int
{
    kFix = 1,    // Results::kFixBlockType, one Results::sFixResult
    kStatus = 2, // kTypeDriverStatus, one sReplayRecord (the driver id)
    kEvent = 3,  // kTypeReplayEvent, one sReplayRecord (the event code)
    kEpoch = 4,  // kTypeHeartbeatEpoch, one SYSTEMTIME
    kCount = 4,
};
} // namespace ReplayResultBlock
static_assert(ReplayResultBlock::kFix == Results::kFixBlock);

// Header of a notification block (68 bytes, little-endian).
#pragma pack(push, 1)
struct sNotificationHeader
{
    uint32_t kept0;
    int32_t payloadLength; // bytes after the header
    SYSTEMTIME time;
    uint8_t kept24[12];
    int32_t number;
    int32_t state;
    int32_t messageLength;
    int32_t statusLength;
    uint8_t kept52[12];
    uint32_t kept64;
};
#pragma pack(pop)
static_assert(sizeof(sNotificationHeader) == 68);
static_assert(offsetof(sNotificationHeader, payloadLength) == 4);
static_assert(offsetof(sNotificationHeader, time) == 8);
static_assert(offsetof(sNotificationHeader, number) == 36);
static_assert(offsetof(sNotificationHeader, state) == 40);
static_assert(offsetof(sNotificationHeader, messageLength) == 44);
static_assert(offsetof(sNotificationHeader, statusLength) == 48);
static_assert(offsetof(sNotificationHeader, kept64) == 64);

inline constexpr uint32_t kNotificationBlockType = kTypeNotification;

// The device command a driver finds in its device command block (56-byte
// head, then the serialised settings table).
#pragma pack(push, 1)
struct sCommandHeader
{
    uint32_t zero0;
    uint32_t tableLength;
    SYSTEMTIME created;
    int32_t deviceId;
    int32_t sequence;
    int32_t type; // 1 initial, 2 new settings
    uint8_t zero36[20];
};
#pragma pack(pop)
static_assert(sizeof(sCommandHeader) == 56);
static_assert(offsetof(sCommandHeader, deviceId) == 24);
static_assert(offsetof(sCommandHeader, type) == 32);

inline constexpr uint32_t kEpochRecordSize = 16;  // a SYSTEMTIME
inline constexpr uint32_t kStatusRecordSize = 16; // a driver's status: a SYSTEMTIME
inline constexpr uint32_t kReplayRecordSize = 20; // a SYSTEMTIME and a 32-bit value
// A replayed status or event record: the data time and a driver id or code.
#pragma pack(push, 1)
struct sReplayRecord
{
    SYSTEMTIME time;
    int32_t value;
};
#pragma pack(pop)
static_assert(sizeof(sReplayRecord) == kReplayRecordSize);
static_assert(offsetof(sReplayRecord, value) == 16);
// The replay driver's blocks in block order: type, record size.
struct sReplayBlock
{
    uint32_t type;
    uint32_t recordSize;
};
inline constexpr sReplayBlock kReplayBlocks[ReplayResultBlock::kCount] = {
    {Results::kFixBlockType, sizeof(Results::sFixResult)}, // kFix
    {kTypeDriverStatus, kReplayRecordSize},                // kStatus
    {kTypeReplayEvent, kReplayRecordSize},                 // kEvent
    {kTypeHeartbeatEpoch, kEpochRecordSize},               // kEpoch
};
namespace HeartbeatResultBlock
{
enum : int
{
    kEpoch = 1,
};
} // namespace HeartbeatResultBlock
// The position filter's buffer: per computation a result header block and a
// block of the node results (ModuleResultRecords.h), starting here.
namespace PositionResultBlock
{
enum : int
{
    kFirstHeader = 1,
    kFirstResults = 2,
};
} // namespace PositionResultBlock

// Where the 32-bit id stands in the records other programs look up by id.
inline constexpr uint32_t kObjectIdOffset = 8;
inline constexpr uint32_t kNodeIdOffset = 0;
inline constexpr uint32_t kComputationIdOffset = 52;

// The session buffers: one block holding the serialised session, untyped.
namespace SessionBlock
{
enum : int
{
    kSession = 1,
};
inline constexpr uint32_t kType = 0;
} // namespace SessionBlock
} // namespace Rux::Protocol

// ---------------------------------------------------------------- clock synchronisation
// Pulses of a timing receiver and time-tag messages carrying UTC, both stamped
// with the performance counter by the input drivers, and the result the
// clock-synchronisation core publishes in "GPSTIME". The records are laid out
// naturally aligned; the asserts hold them to the layouts the drivers write
// and other processes read.
namespace TimeSync
{
inline constexpr int kObsTypeTimetag = 110; // "PPS Timetag"
inline constexpr int kObsTypePulse = 111;   // "PPS Pulse"

inline constexpr const char* kResultBufferName = "GPSTIME";
inline constexpr int kResultBlockType = 41; // the one block of "GPSTIME"
inline constexpr int kResultBlock = 1;
inline constexpr int kTimetagBlockType = 115; // ring blocks of a driver's result buffer
inline constexpr int kPulseBlockType = 116;
inline constexpr int kTimetagBlock = 1; // the ring blocks, in this order
inline constexpr int kPulseBlock = 2;

// One pulse as the observation reader returns it; bytes not named are not used.
struct sPulseObs
{
    uint8_t reserved0[4];
    int32_t obsId;
    int64_t counter;
    int64_t frequency;
    SYSTEMTIME pulseTime; // as stamped by the driver; logged only
    uint8_t reserved40[16];
};

// One time tag as the observation reader returns it.
struct sTimetagObs
{
    uint8_t reserved0[4];
    int32_t obsId;
    SYSTEMTIME decodedTime; // the UTC the message carries
    int64_t counter;        // at the arrival of the message
    int64_t frequency;
    SYSTEMTIME arrivalTime;
    uint8_t reserved56[16];
    char raw[104]; // NUL-terminated by the driver; read bounded all the same
};

// The result of one calculation, also the record of "GPSTIME": every byte defined.
struct sTimeSyncResult
{
    int64_t frequency;
    int64_t lastGoodCounter;
    SYSTEMTIME lastGoodUtc;
    SYSTEMTIME estimatedUtc;
    uint8_t calcType;
    uint8_t code;
    int8_t clockUpdate; // -2 not tried, -1 failed or refused, 0 within tolerance, 1 set, 2 disabled
    uint8_t ppsUpdated;
    uint8_t zero52[4];
    int64_t counter;
    SYSTEMTIME utc;
    int64_t prevCounter;
    SYSTEMTIME prevUtc;
    float clockMinusUtc;
    float utcMinusCounterElapsed;
    float driftPpm;
    float deviation; // pulse interval deviation, or RMS of the time-tag residuals
    float phase;
    float phaseError;
};

static_assert(sizeof(sPulseObs) == 56);
static_assert(offsetof(sPulseObs, obsId) == 4 && offsetof(sPulseObs, counter) == 8);
static_assert(offsetof(sPulseObs, frequency) == 16 && offsetof(sPulseObs, pulseTime) == 24);
static_assert(sizeof(sTimetagObs) == 176);
static_assert(offsetof(sTimetagObs, decodedTime) == 8 && offsetof(sTimetagObs, counter) == 24);
static_assert(offsetof(sTimetagObs, frequency) == 32 && offsetof(sTimetagObs, arrivalTime) == 40);
static_assert(offsetof(sTimetagObs, raw) == 72);
static_assert(sizeof(sTimeSyncResult) == 128);
static_assert(offsetof(sTimeSyncResult, lastGoodCounter) == 8 && offsetof(sTimeSyncResult, lastGoodUtc) == 16);
static_assert(offsetof(sTimeSyncResult, estimatedUtc) == 32 && offsetof(sTimeSyncResult, calcType) == 48);
static_assert(offsetof(sTimeSyncResult, clockUpdate) == 50 && offsetof(sTimeSyncResult, ppsUpdated) == 51);
static_assert(offsetof(sTimeSyncResult, counter) == 56 && offsetof(sTimeSyncResult, utc) == 64);
static_assert(offsetof(sTimeSyncResult, prevCounter) == 80 && offsetof(sTimeSyncResult, prevUtc) == 88);
static_assert(offsetof(sTimeSyncResult, clockMinusUtc) == 104 && offsetof(sTimeSyncResult, driftPpm) == 112);
static_assert(offsetof(sTimeSyncResult, deviation) == 116 && offsetof(sTimeSyncResult, phaseError) == 124);
} // namespace TimeSync

// ---------------------------------------------------------------- display window channel
// How display programs without a windowing system show their window to the
// controller: each display publishes its one top-level window in a named
// object "DisplayWindow/<pid>" and applies the placements asked there
// (DisplayWindowChannel.h has both sides).
namespace dm
{
// Window show commands.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// Requests queued to a display window.
enum eWindowRequest : int32_t
{
    WREQ_PLACEMENT = 1,     // the controller places the window
    WREQ_OPERATOR_MOVE = 2, // the operator moves, minimises or maximises it
    WREQ_OPERATOR_CLOSE = 3 // the operator closes it
};

struct sWindowRequest
{
    int32_t kind;
    int32_t showCmd;
    RECT rect;
};
static_assert(sizeof(sWindowRequest) == 24);

// The shared record. The display writes the window state under a sequence
// count (odd while writing); requesters append to a ring under a spin lock.
struct sDisplayWindowRecord
{
    static constexpr uint32_t kMagic = 0x4E574452; // "RDWN"
    static constexpr uint32_t kVersion = 1;
    static constexpr int kTitleBytes = 256;
    static constexpr int kRequestSlots = 8;

    uint32_t magic;
    uint32_t version;
    std::atomic<uint32_t> stateSequence;
    int32_t pid;
    int32_t visible;
    int32_t showCmd;
    RECT normal;
    char title[kTitleBytes]; // zero-terminated, cut to fit
    std::atomic<uint32_t> requestLock;
    std::atomic<uint32_t> requestHead; // requests appended so far
    sWindowRequest requests[kRequestSlots];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<uint32_t>) == 4);
static_assert(offsetof(sDisplayWindowRecord, stateSequence) == 8);
static_assert(offsetof(sDisplayWindowRecord, pid) == 12);
static_assert(offsetof(sDisplayWindowRecord, normal) == 24);
static_assert(offsetof(sDisplayWindowRecord, title) == 40);
static_assert(offsetof(sDisplayWindowRecord, requestLock) == 296);
static_assert(offsetof(sDisplayWindowRecord, requests) == 304);
static_assert(sizeof(sDisplayWindowRecord) == 496);
} // namespace dm
