/*
 * Gives each kind of definition a plain struct that lists can copy, compare and store as one run
 * of bytes. The records refer to one another by number instead of pointer: an observation holds
 * the ids of its system and its nodes, and a node holds the id of its object. Reserved fields fill
 * the gaps so that later fields keep their offsets, and the static asserts stop the build when a
 * size or a checked offset moves.
 */
#pragma once
// The fixed-size definition records of a survey: observations, nodes, systems,
// objects and echosounder/DTM definitions. They are stored in the database and
// in shared memory byte for byte, so their layouts are fixed here.
#include <cstddef>
#include <cstdint>

// The fields fill all 240 bytes without hidden padding. That matters because lists compare whole
// records byte by byte, and padding with chance contents would make equal records differ.
struct sObsDef
{
    int32_t id;
    int32_t number;
    int32_t systemId;
    // The 61 bytes from 12 end at 73; the three single bytes after them bring the next integer to
    // 76, a multiple of 4.
    char name[61];
    uint8_t mark;
    uint8_t attribute1;
    uint8_t attribute2;
    // Holds a node id, looked up with FindById; the tree code finds an observation's node, and
    // through it the object, from this end.
    int32_t fromNode;
    int32_t toNode;
    // Selects the tree image and special handling: type 33, a differential correction, can be
    // shown as its reference station instead of as an observation.
    int32_t type;
    int32_t unitCode;
    int32_t referenceCode;
    int32_t reservedInt96;
    // Brings the doubles to offset 104, a multiple of 8. Without it the compiler would put unnamed
    // padding here.
    int32_t reserved100;
    double valueP;
    double valueQ;
    double valueR;
    double correction1;
    double correction2;
    double scaleFactor;
    double quadratic;
    float stdDev;
    int32_t reservedInt164;
    // The two labels and the code take 11 + 11 + 14 = 36 bytes, from 168 to 204, so the float
    // after them is aligned. A label has room for 10 characters and a closing zero.
    char label1[11];
    char label2[11];
    char code[14];
    float timeout;
    uint8_t reserved208[32];
};
// Stored data relies on these offsets, so a new field has to come out of reserved bytes; inserting
// one elsewhere shifts what follows and fails here.
static_assert(sizeof(sObsDef) == 240);
static_assert(offsetof(sObsDef, name) == 12);
static_assert(offsetof(sObsDef, mark) == 73);
static_assert(offsetof(sObsDef, fromNode) == 76);
static_assert(offsetof(sObsDef, type) == 84);
static_assert(offsetof(sObsDef, reservedInt96) == 96);
static_assert(offsetof(sObsDef, valueP) == 104);
static_assert(offsetof(sObsDef, valueR) == 120);
static_assert(offsetof(sObsDef, scaleFactor) == 144);
static_assert(offsetof(sObsDef, stdDev) == 160);
static_assert(offsetof(sObsDef, label1) == 168);
static_assert(offsetof(sObsDef, label2) == 179);
static_assert(offsetof(sObsDef, code) == 190);
static_assert(offsetof(sObsDef, timeout) == 204);

// Also free of hidden padding: the name and three attribute bytes end at 76, three integers reach
// 88, and the doubles start there on a multiple of 8.
struct sNodeDef
{
    int32_t id;
    int32_t number;
    int32_t prn;
    char name[61];
    uint8_t attribute0;
    uint8_t unitCode;       // attribute byte 1
    uint8_t coordinateKind; // attribute byte 2
    int32_t type;
    // Links the node to its object's id; a search for the nodes of an object compares this field.
    int32_t objectId;
    int32_t referenceIndex;
    double x;
    double y;
    double z;
    float sdX;
    float sdY;
    float sdZ;
    int32_t linkFlags;
};
static_assert(sizeof(sNodeDef) == 128);
static_assert(offsetof(sNodeDef, attribute0) == 73);
static_assert(offsetof(sNodeDef, type) == 76);
static_assert(offsetof(sNodeDef, x) == 88);
static_assert(offsetof(sNodeDef, sdX) == 112);
static_assert(offsetof(sNodeDef, linkFlags) == 124);

// The largest field here needs 4-byte alignment, so the 776 bytes need not be a multiple of 8 for
// the layout to hold, though they are.
struct sSysDef
{
    int32_t recordSize;
    int16_t version;
    int16_t reserved6;
    int32_t interface1;
    int32_t interface2;
    int32_t interface3;
    int32_t interface4;
    int32_t interface5;
    // Added directly to an image base in the trees, so a new type value also needs an image at
    // that place. Types 16 and 18 can be left out of the system tree, and 37 to 39 count as bundle
    // sensors.
    int32_t type;
    int32_t driverCode;
    int32_t reservedInt36;
    float valueA;
    float valueB;
    uint8_t reserved48[16];
    // The key that observations hold in systemId. It lies at offset 64, not at the start of the
    // record as in observations and nodes.
    int32_t id;
    int32_t headerKey1;
    int32_t headerKey2;
    int32_t headerKey3;
    char name[76];
    // Two paths of 261 bytes run from 156 to 678; the two reserved bytes after them bring the next
    // integer to 680.
    char path1[261];
    char path2[261];
    uint8_t reserved678[2];
    int32_t reservedInt680;
    int32_t settingC1;
    int32_t settingC2;
    int32_t settingD;
    uint8_t settingE;
    uint8_t reserved697[79];
};
static_assert(sizeof(sSysDef) == 776);
static_assert(offsetof(sSysDef, type) == 28);
static_assert(offsetof(sSysDef, id) == 64);
static_assert(offsetof(sSysDef, name) == 80);
static_assert(offsetof(sSysDef, path1) == 156);
static_assert(offsetof(sSysDef, path2) == 417);
static_assert(offsetof(sSysDef, reservedInt680) == 680);
static_assert(offsetof(sSysDef, settingE) == 696);

struct sObjDef
{
    int32_t recordSize;
    int16_t version;
    uint8_t attribute1;
    uint8_t attribute2;
    int32_t id;
    char name[36];
    int32_t referenceNode;
    // Four arrays of ten integers start here at 52, 92, 132 and 172 and end at 212. Changing one
    // length moves everything behind it.
    int32_t headingObs[10];
    int32_t attitudeObs[10];
    int32_t heaveObs[10];
    int32_t tidePriority[10];
    int32_t squatModel;
    int32_t settingF1;
    int32_t settingF2;
    int32_t settingF3;
    int32_t reserved228;
    double referenceValue;
    double valueG;
    int32_t priority;
    int32_t priorityNode;
    int32_t vesselFlag;
    int32_t settingH;
    int32_t settingI;
    int32_t settingJ[10];
    // Type 13 makes observations from this object's nodes count as bundle or pipe observations.
    int32_t type;
    int32_t linkCount;
    int32_t draftSetting1;
    float atmosphericPressure;
    int32_t draftSetting2;
    float waterDensity;
    int32_t computedAttitude[5];
    uint8_t reserved352[32];
};
static_assert(sizeof(sObjDef) == 384);
static_assert(offsetof(sObjDef, id) == 8);
static_assert(offsetof(sObjDef, name) == 12);
static_assert(offsetof(sObjDef, squatModel) == 212);
static_assert(offsetof(sObjDef, referenceValue) == 232);
static_assert(offsetof(sObjDef, type) == 308);
static_assert(offsetof(sObjDef, linkCount) == 312);
static_assert(offsetof(sObjDef, computedAttitude) == 332);

// Echosounder and DTM definition; the converters between this and the older
// 568-byte layout reach its fields by offset through `bytes`.
struct sEsDtmDef
{
    // Both views share the same 768 bytes: offset 264 in the byte array is the first byte of
    // minDepth, so moving a named field also changes what offset-based code reaches.
    union
    {
        uint8_t bytes[768];
        struct
        {
            int32_t recordSize;
            int16_t version;
            uint8_t reserved6[2];
            int32_t systemId;
            int32_t dtmType;
            uint8_t reserved16[248];
            double minDepth;
            double maxDepth;
            double minRange;
            double maxRange;
            double minAngle;
            double maxAngle;
            double maxHeave;
            // Takes 31 bytes from 320; the reserved byte after it brings despikeMethod to 352.
            char excludedBeams[31];
            uint8_t reserved351;
            int32_t despikeMethod;
            uint8_t reserved356[4];
            double despikeParameter;
            int32_t despikeDirection;
            uint8_t reserved372[4];
            double despikeValue2;
            int32_t tests;
            int32_t reductionMethod;
            double minObjectSize;
            double linkDistance;
            int32_t colour1;
            int32_t colour2;
            int32_t colour3;
            uint8_t reserved420[4];
            double scaleA;
            double scaleB;
            uint8_t reserved440[28];
            int32_t selectionMode;
            int32_t selection[4];
            uint8_t reserved488[16];
            char layerFile[256]; // the option word follows at 760: at most 255 characters
            int32_t options;
            int32_t reservedWord;
        };
    };
};
static_assert(sizeof(sEsDtmDef) == 768);
static_assert(offsetof(sEsDtmDef, systemId) == 8);
static_assert(offsetof(sEsDtmDef, minDepth) == 264);
static_assert(offsetof(sEsDtmDef, maxHeave) == 312);
static_assert(offsetof(sEsDtmDef, excludedBeams) == 320);
static_assert(offsetof(sEsDtmDef, despikeMethod) == 352);
static_assert(offsetof(sEsDtmDef, despikeParameter) == 360);
static_assert(offsetof(sEsDtmDef, despikeDirection) == 368);
static_assert(offsetof(sEsDtmDef, despikeValue2) == 376);
static_assert(offsetof(sEsDtmDef, tests) == 384);
static_assert(offsetof(sEsDtmDef, minObjectSize) == 392);
static_assert(offsetof(sEsDtmDef, colour1) == 408);
static_assert(offsetof(sEsDtmDef, scaleA) == 424);
static_assert(offsetof(sEsDtmDef, scaleB) == 432);
static_assert(offsetof(sEsDtmDef, selectionMode) == 468);
static_assert(offsetof(sEsDtmDef, selection) == 472);
static_assert(offsetof(sEsDtmDef, layerFile) == 504);
static_assert(offsetof(sEsDtmDef, options) == 760);
static_assert(offsetof(sEsDtmDef, reservedWord) == 764);

// Option and test bits of `sEsDtmDef`.
constexpr int32_t kEsDtmOptionDepthBlocking = 1 << 2;
// One bit per option, so values combine with | and are tested with &: range blocking and excluded
// beams together are 8 + 64 = 72. Clearing a bit with & ~ leaves the others as they were.
constexpr int32_t kEsDtmOptionRangeBlocking = 1 << 3;
constexpr int32_t kEsDtmOptionSectorBlocking = 1 << 4;
constexpr int32_t kEsDtmOptionHeaveBlocking = 1 << 5;
constexpr int32_t kEsDtmOptionExcludedBeams = 1 << 6;
constexpr int32_t kEsDtmOption7 = 1 << 7;
constexpr int32_t kEsDtmOptionSnippets = 1 << 12;
constexpr int32_t kEsDtmOptionDtmStorage = 1 << 14;
constexpr int32_t kEsDtmOptionRefraction = 1 << 15;
constexpr int32_t kEsDtmTestBrightness = 1 << 0;
constexpr int32_t kEsDtmTestColinearity = 1 << 1;

// The record a new echosounder/DTM definition starts as: size 768, version 1,
// every other byte 0.
void InitEsDtmDef(sEsDtmDef* def);

// Height definition of one height system.
struct sHeightDef
{
    // This record's version is a single byte, not the 16-bit field of systems and objects; three
    // reserved bytes bring systemId to 8.
    uint32_t recordSize;
    uint8_t version;
    uint8_t reserved5[3];
    int32_t systemId;
    int32_t enabled;
};
static_assert(sizeof(sHeightDef) == 16);
static_assert(offsetof(sHeightDef, version) == 4);
static_assert(offsetof(sHeightDef, systemId) == 8);
static_assert(offsetof(sHeightDef, enabled) == 12);
