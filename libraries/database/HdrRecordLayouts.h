#pragma once
// Layouts of the header records that the conversions and lookups read field by
// field, and a bounded view that reads a stored payload through them.
//
// A payload may be shorter than its layout (records of older or damaged files,
// records added with another size): the view copies what the payload holds and
// leaves the rest zero, the value the word readers have always given a field
// beyond the payload. Stored() tells a field that was there from one that was
// not, where a caller must not take a missing field for a zero.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "libraries/core/RUXTime.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrWords.h"

// Record 24, the survey summary: counts kept for the survey's overview.
struct sHdrSummaryRecord
{
    int32_t smallObjects; // objects numbered 9 and below
    int32_t largeObjects; // objects numbered above 9
    int32_t nodes;        // fixed nodes and object-carried variable nodes
    int32_t ellipsoids;
    int32_t offsetMode; // 0: variable-node offsets are polar (range, bearing), else Cartesian
    int32_t surveyUnit; // 0 metres, 1 feet, 25 another unit
    int32_t reserved;
};
static_assert(sizeof(sHdrSummaryRecord) == 28);
static_assert(offsetof(sHdrSummaryRecord, offsetMode) == 16);
static_assert(offsetof(sHdrSummaryRecord, surveyUnit) == 20);

// Record 65, a recorded observation. The name is read as a text of up to
// kNameReadLength characters from its field, as stored files have always been
// read; it ends at its terminator within the field.
struct sHdrObservationRecord
{
    int32_t type;
    int32_t number;
    char name[20];
    int32_t fromNode;
    int32_t toNode;    // the node observed, when above 0
    int32_t otherNode; // the node observed when toNode is not given
    int32_t unitCode;
    int32_t systemId;
    uint8_t reserved48[31];
    char label1[11];
    char label2[10];
    uint8_t reserved100[4];

    static constexpr size_t kNameReadLength = 60;
    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrObservationRecord) == 104);
static_assert(offsetof(sHdrObservationRecord, fromNode) == 28);
static_assert(offsetof(sHdrObservationRecord, unitCode) == 40);
static_assert(offsetof(sHdrObservationRecord, systemId) == 44);
static_assert(offsetof(sHdrObservationRecord, label1) == 79);
static_assert(offsetof(sHdrObservationRecord, label2) == 90);

// Record 201, a variable node: a point on an object, given by its offsets from
// the object's origin (polar or Cartesian, by the survey summary) and their
// standard deviations. The name is read like the observation's.
struct sHdrVariableNodeRecord
{
    int32_t referencePoint; // the number of its object's reference point (record 197)
    int32_t number;
    char name[20];
    int32_t objectNumber;
    float offsetA; // x, or the range when polar
    float offsetB; // y, or the bearing in degrees when polar
    float offsetZ;
    float sdA;
    float sdB;
    float sdZ;

    static constexpr size_t kNameReadLength = 60;
};
static_assert(sizeof(sHdrVariableNodeRecord) == 56);
static_assert(offsetof(sHdrVariableNodeRecord, objectNumber) == 28);
static_assert(offsetof(sHdrVariableNodeRecord, offsetA) == 32);
static_assert(offsetof(sHdrVariableNodeRecord, sdZ) == 52);

// Record 64, a variable node in the layout of older files: record 201 without
// the standard deviations, its name shorter.
struct sHdrVariableNode64Record
{
    int32_t referencePoint;
    int32_t number;
    char name[20];
    int32_t objectNumber;
    float offsetA;
    float offsetB;
    float offsetZ;

    static constexpr size_t kNameReadLength = 16;
};
static_assert(sizeof(sHdrVariableNode64Record) == 44);
static_assert(offsetof(sHdrVariableNode64Record, name) == offsetof(sHdrVariableNodeRecord, name));
static_assert(offsetof(sHdrVariableNode64Record, objectNumber) == offsetof(sHdrVariableNodeRecord, objectNumber));
static_assert(offsetof(sHdrVariableNode64Record, offsetZ) == offsetof(sHdrVariableNodeRecord, offsetZ));

// Record 176, the line name and number.
struct sHdrLineNameRecord
{
    char name[81];
    uint8_t reserved81[3];
    int32_t lineNumber;
    char text[32];

    static constexpr size_t kNameReadLength = 84; // up to the number
};
static_assert(sizeof(sHdrLineNameRecord) == 120);
static_assert(offsetof(sHdrLineNameRecord, lineNumber) == 84);
static_assert(offsetof(sHdrLineNameRecord, text) == 88);

// Record 1, the line name in the layout of older files.
struct sHdrLineName1Record
{
    char name[20];
    int32_t lineNumber;
    char text[32];

    static constexpr size_t kNameReadLength = 16;
    static constexpr size_t kTextReadLength = 31;
};
static_assert(sizeof(sHdrLineName1Record) == 56);
static_assert(offsetof(sHdrLineName1Record, lineNumber) == 20);
static_assert(offsetof(sHdrLineName1Record, text) == 24);

// Record 197, a reference point of an object.
struct sHdrReferencePointRecord
{
    int32_t number;
    int32_t type; // 12: the reference point of a dredge
    int32_t word8;
    float value12;
    uint8_t reserved16[16];
    char name[70];
    uint8_t reserved102[2];

    static constexpr size_t kNameReadLength = 69;
};
static_assert(sizeof(sHdrReferencePointRecord) == 104);
static_assert(offsetof(sHdrReferencePointRecord, type) == 4);
static_assert(offsetof(sHdrReferencePointRecord, value12) == 12);
static_assert(offsetof(sHdrReferencePointRecord, name) == 32);

// Record 29, the oldest reference point layout.
struct sHdrReferencePoint29Record
{
    int32_t number;
    float value;
    char name[72];
};
static_assert(sizeof(sHdrReferencePoint29Record) == 80);
static_assert(offsetof(sHdrReferencePoint29Record, name) == 8);

// Record 182, the reference point layout between 29 and 197.
struct sHdrReferencePoint182Record
{
    int32_t number;
    int32_t type;
    int32_t reserved8;
    float value;
    char name[72];
};
static_assert(sizeof(sHdrReferencePoint182Record) == 88);
static_assert(offsetof(sHdrReferencePoint182Record, value) == 12);
static_assert(offsetof(sHdrReferencePoint182Record, name) == 16);

// Record 68, the corrections of a recorded observation (by its number).
struct sHdrObservationDetailRecord
{
    int32_t type; // the observation's type, kept alike by the upgrade
    int32_t number;
    double range;     // the lane's range value R
    double laneValue; // P, Q or the quadratic term, by the mode
    int32_t unitType; // -1 in older files, which the upgrade makes 25
    int32_t mode;     // 0: P given, 1: Q given, 2: quadratic, else from the observation
    double scale;     // 0 reads as 1
    double correction1;
    double correction2;
    float stdDev;
    uint8_t reserved60[2];
    uint8_t referenceCode; // 0: keep the observation's own
    uint8_t reserved63;
};
static_assert(sizeof(sHdrObservationDetailRecord) == 64);
static_assert(offsetof(sHdrObservationDetailRecord, range) == 8);
static_assert(offsetof(sHdrObservationDetailRecord, unitType) == 24);
static_assert(offsetof(sHdrObservationDetailRecord, mode) == 28);
static_assert(offsetof(sHdrObservationDetailRecord, scale) == 32);
static_assert(offsetof(sHdrObservationDetailRecord, stdDev) == 56);
static_assert(offsetof(sHdrObservationDetailRecord, referenceCode) == 62);

// Record 78, height aiding: the height of a node observed by a system.
struct sHdrGnssHeightRecord
{
    int32_t reserved0;
    int32_t referencePoint; // as the variable node's
    int32_t node;           // the node's number
    int32_t systemId;
    uint8_t reserved16[8];
    char nodeName[17];
    uint8_t reserved41[63];

    static constexpr size_t kNameReadLength = 16;
};
static_assert(sizeof(sHdrGnssHeightRecord) == 104);
static_assert(offsetof(sHdrGnssHeightRecord, node) == 8);
static_assert(offsetof(sHdrGnssHeightRecord, systemId) == 12);
static_assert(offsetof(sHdrGnssHeightRecord, nodeName) == 24);

// Record 70, a node's correction for the observations of one system.
struct sHdrNodeCorrectionRecord
{
    int32_t reserved0;
    int32_t nodeNumber;
    int32_t systemId;
    int32_t reserved12;
    double correction;
    uint8_t reserved24[56];
};
static_assert(sizeof(sHdrNodeCorrectionRecord) == 80);
static_assert(offsetof(sHdrNodeCorrectionRecord, correction) == 16);

// Record 139: the offset of GPS time from UTC, in seconds.
struct sHdrLeapSecondsRecord
{
    float leapSeconds;
};
static_assert(sizeof(sHdrLeapSecondsRecord) == 4);

// Record 204, a fixed node: a surveyed point given geographically or on the
// grid, with the height model its height refers to.
//
// The name field holds 16 characters and its terminator, but stored files have
// always been read with a name of up to kNameReadLength characters from its
// offset. That read runs on over the coordinate kind and into the height model
// when the field lacks a terminator, so the name is read through
// HdrRecordView::Text over the whole layout, not from the array alone, and
// the field and the read are two views of the same bytes.
struct sHdrFixedNodeRecord
{
    int32_t number;
    char name[17];
    uint8_t reserved21[3];
    uint8_t coordinateKind; // 0: the geographic coordinates hold, else the grid ones
    uint8_t reserved25[7];
    sDatumDef heightModel; // its number is the node's reference index
    sDMS geographicX;
    sDMS geographicY;
    double gridY;
    double gridX;
    double height;
    uint8_t reserved664[8];
    int32_t correctionSource; // copied into the corrections record of the node's observations
    uint8_t reserved676[4];
    uint8_t unitCode;
    uint8_t reserved681[7];

    static constexpr size_t kNameReadLength = 60;
};
static_assert(sizeof(sHdrFixedNodeRecord) == 688);
static_assert(offsetof(sHdrFixedNodeRecord, name) == 4);
static_assert(offsetof(sHdrFixedNodeRecord, coordinateKind) == 24);
static_assert(offsetof(sHdrFixedNodeRecord, heightModel) == 32);
static_assert(offsetof(sHdrFixedNodeRecord, heightModel) + offsetof(sDatumDef, geoid_datum) == 36);
static_assert(offsetof(sHdrFixedNodeRecord, heightModel) + offsetof(sDatumDef, level_datum) == 308);
static_assert(offsetof(sHdrFixedNodeRecord, geographicX) == 608);
static_assert(offsetof(sHdrFixedNodeRecord, geographicY) == 624);
static_assert(offsetof(sHdrFixedNodeRecord, gridY) == 640);
static_assert(offsetof(sHdrFixedNodeRecord, gridX) == 648);
static_assert(offsetof(sHdrFixedNodeRecord, height) == 656);
static_assert(offsetof(sHdrFixedNodeRecord, correctionSource) == 672);
static_assert(offsetof(sHdrFixedNodeRecord, unitCode) == 680);

// Record 200, a DGPS reference station: where it stands (geographically, on
// the ellipsoid given by its 1-based number) and the accuracy of its
// corrections. The name is read like the fixed node's, up to kNameReadLength
// characters from its offset, over the fields that follow it. The station
// height is a double filling bytes 56 to 63: every reader of the record (node
// conversion, datum engine, geo transform) takes all eight bytes.
struct sHdrDgpsSourceRecord
{
    int32_t systemId;
    int32_t number;
    char name[12];
    int32_t ellipsoidNumber;
    sDMS geographicX;
    sDMS geographicY;
    double height;
    uint8_t reserved64[20];
    float stdDev;
    char label[10];
    uint8_t reserved98[14];

    static constexpr size_t kNameReadLength = 60;
    static constexpr size_t kLabelReadLength = 10;

    // The datum slot of a 1-based ellipsoid number. Any stored number is
    // taken: the lowest wraps round to the highest slot, which no survey has,
    // rather than overflowing.
    static constexpr int32_t DatumSlot(int32_t ellipsoidNumber) { return int32_t(uint32_t(ellipsoidNumber) - 1u); }
};
static_assert(sizeof(sHdrDgpsSourceRecord) == 112);
static_assert(sHdrDgpsSourceRecord::DatumSlot(INT32_MIN) == INT32_MAX);
static_assert(offsetof(sHdrDgpsSourceRecord, name) == 8);
static_assert(offsetof(sHdrDgpsSourceRecord, ellipsoidNumber) == 20);
static_assert(offsetof(sHdrDgpsSourceRecord, geographicX) == 24);
static_assert(offsetof(sHdrDgpsSourceRecord, geographicY) == 40);
static_assert(offsetof(sHdrDgpsSourceRecord, height) == 56);
static_assert(sizeof(sHdrDgpsSourceRecord::height) == 8);
static_assert(offsetof(sHdrDgpsSourceRecord, stdDev) == 84);
static_assert(offsetof(sHdrDgpsSourceRecord, label) == 88);

// The GNSS position records. A positioning system definition finds its record
// by three header keys: the GNSS system number, then a second key that the
// conversion takes for the number of the antenna's node and the position
// lookups for the system, then the record's id. Record 73 is the oldest
// layout, 205 the one that recorded events refer to, 258 the current one, with
// the event format selector and the system id in front of the keys.

// Record 73. Its first word is also the old height-model code (5 and above
// give the model number plus 4).
struct sHdrGnssPosition73Record
{
    int32_t gnssSystem;
    int32_t key2;
    int32_t key3;
    int32_t objectNumber;
    int32_t carried16[3]; // carried into the newer layouts unread
    char name[37];
    uint8_t reserved65[7];

    static constexpr size_t kNameReadLength = 36;
};
static_assert(sizeof(sHdrGnssPosition73Record) == 72);
static_assert(offsetof(sHdrGnssPosition73Record, objectNumber) == 12);
static_assert(offsetof(sHdrGnssPosition73Record, carried16) == 16);
static_assert(offsetof(sHdrGnssPosition73Record, name) == 28);

// Record 205: the antenna's standard deviations are in survey units.
struct sHdrGnssPosition205Record
{
    int32_t gnssSystem;
    int32_t key2;
    int32_t key3;
    int32_t objectNumber;
    sDatumDef heightModel; // its number is the 0-based ellipsoid index
    int32_t carried592[3];
    float stdDev[3]; // latitude, longitude, height
    char name[37];
    char label[10];
    uint8_t reserved663;

    static constexpr size_t kNameReadLength = 36;
    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrGnssPosition205Record) == 664);
static_assert(offsetof(sHdrGnssPosition205Record, heightModel) == 16);
static_assert(offsetof(sHdrGnssPosition205Record, heightModel) + offsetof(sDatumDef, geoid_datum) == 20);
static_assert(offsetof(sHdrGnssPosition205Record, heightModel) + offsetof(sDatumDef, level_datum) == 292);
static_assert(offsetof(sHdrGnssPosition205Record, carried592) == 592);
static_assert(offsetof(sHdrGnssPosition205Record, stdDev) == 604);
static_assert(offsetof(sHdrGnssPosition205Record, name) == 616);
static_assert(offsetof(sHdrGnssPosition205Record, label) == 653);

// Record 258: the standard deviations are in metres.
struct sHdrGnssPosition258Record
{
    int32_t eventFormat; // above 0: current events, 0: those of 205, below 0: those of 73
    int32_t systemId;    // the definition's system id, written when it finds this record
    int32_t gnssSystem;
    int32_t key2;
    int32_t key3;
    int32_t objectNumber;
    int32_t heightUnit;
    int32_t reserved28;
    sDatumDef heightModel; // its number is the 0-based ellipsoid index
    int32_t carried608[3];
    float stdDev[3]; // latitude, longitude, height
    char name[37];
    char label[10];
    uint8_t reserved679[33];

    static constexpr size_t kNameReadLength = 36;
    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrGnssPosition258Record) == 712);
static_assert(offsetof(sHdrGnssPosition258Record, gnssSystem) == 8);
static_assert(offsetof(sHdrGnssPosition258Record, objectNumber) == 20);
static_assert(offsetof(sHdrGnssPosition258Record, heightUnit) == 24);
static_assert(offsetof(sHdrGnssPosition258Record, heightModel) == 32);
static_assert(offsetof(sHdrGnssPosition258Record, heightModel) + offsetof(sDatumDef, geoid_datum) == 36);
static_assert(offsetof(sHdrGnssPosition258Record, heightModel) + offsetof(sDatumDef, level_datum) == 308);
static_assert(offsetof(sHdrGnssPosition258Record, carried608) == 608);
static_assert(offsetof(sHdrGnssPosition258Record, stdDev) == 620);
static_assert(offsetof(sHdrGnssPosition258Record, name) == 632);
static_assert(offsetof(sHdrGnssPosition258Record, label) == 669);

// The USBL records. A USBL system is described by a record 202 (the vessel
// side) and a record 195 (the transponder side and how its observations are
// weighted), both found by the system's two header keys; each recorded
// transponder has a record 260, or in older files a record 128, with the same
// keys and the two names the operator gave it.

// Record 128, a transponder of the older layout.
struct sHdrUsbl128Record
{
    int32_t key1;
    int32_t key2;
    int32_t otherNode; // the transponder's node number
    char label1[11];
    char label2[11];
    uint8_t reserved34[2];

    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrUsbl128Record) == 36);
static_assert(offsetof(sHdrUsbl128Record, otherNode) == 8);
static_assert(offsetof(sHdrUsbl128Record, label1) == 12);
static_assert(offsetof(sHdrUsbl128Record, label2) == 23);

// Record 260, a transponder: record 128 behind the event format selector.
struct sHdrUsbl260Record
{
    int32_t eventFormat; // above 0: the current recorded events
    int32_t key1;
    int32_t key2;
    int32_t otherNode;
    char label1[11];
    char label2[11];
    uint8_t reserved38[34];

    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrUsbl260Record) == 72);
static_assert(offsetof(sHdrUsbl260Record, key1) == 4);
static_assert(offsetof(sHdrUsbl260Record, otherNode) == 12);
static_assert(offsetof(sHdrUsbl260Record, label1) == 16);
static_assert(offsetof(sHdrUsbl260Record, label2) == 27);

// Record 202, the vessel side of a USBL system.
struct sHdrUsblSystem202Record
{
    int32_t key1;
    int32_t key2;
    uint8_t reserved8[40];
    int32_t vesselNode; // the node number of the transducer
};
static_assert(sizeof(sHdrUsblSystem202Record) == 52);
static_assert(offsetof(sHdrUsblSystem202Record, vesselNode) == 48);

// Record 195, the transponder side of a USBL system. The word at 16 is read
// two ways: in mode 2 all three axes share the deviation at 24 and the word
// at 16 is a whole number carried into the observations; otherwise it is the
// X deviation.
struct sHdrUsblSystem195Record
{
    int32_t key1;
    int32_t key2;
    int32_t rovNode; // the node number on the transponder's side
    int32_t mode;
    union
    {
        float stdDevX;
        int32_t modeValue;
    };
    float stdDevY;
    float stdDevZ; // in mode 2, every axis's deviation
    uint8_t reserved28[24];
    float valueR; // the scale factor is multiplied by valueQ / valueR
    float valueQ;
    int32_t unitCode;
    int32_t reserved64;
    int32_t layback; // 1: the observations are laybacks
};
static_assert(sizeof(sHdrUsblSystem195Record) == 72);
static_assert(offsetof(sHdrUsblSystem195Record, rovNode) == 8);
static_assert(offsetof(sHdrUsblSystem195Record, mode) == 12);
static_assert(offsetof(sHdrUsblSystem195Record, stdDevX) == 16);
static_assert(offsetof(sHdrUsblSystem195Record, modeValue) == 16);
static_assert(offsetof(sHdrUsblSystem195Record, stdDevZ) == 24);
static_assert(offsetof(sHdrUsblSystem195Record, valueR) == 52);
static_assert(offsetof(sHdrUsblSystem195Record, unitCode) == 60);
static_assert(offsetof(sHdrUsblSystem195Record, layback) == 68);

// Record 71, a GNSS system: the ellipsoid its positions are given on.
struct sHdrGnssSystemRecord
{
    int32_t gnssSystem;
    uint8_t reserved4[12];
    int32_t ellipsoidNumber;
    uint8_t reserved20[64];
};
static_assert(sizeof(sHdrGnssSystemRecord) == 84);
static_assert(offsetof(sHdrGnssSystemRecord, ellipsoidNumber) == 16);

// Record 14, the shift in the layout of older files: the convention and two
// further settings packed into one word, and no kind.
struct sHdrDatumShift14Record
{
    int32_t fromEllipsoid;
    int32_t toEllipsoid;
    uint32_t packed; // bit 0: the rotation convention; bits 1 to 7 and 8 to 15: two settings
    int32_t reserved12;
    double translation[3];
    double rotation[3];
    double scale;
};
static_assert(sizeof(sHdrDatumShift14Record) == 72);
static_assert(offsetof(sHdrDatumShift14Record, packed) == 8);
static_assert(offsetof(sHdrDatumShift14Record, translation) == 16);
static_assert(offsetof(sHdrDatumShift14Record, scale) == 64);

// Record 203, the last older chart-datum layout: it already holds both
// height models.
struct sHdrChartDatum203Record
{
    int32_t words[2]; // the chart datum's words 1 and 2
    sDatumDef heightModels[2];
    int32_t word1160; // the chart datum's word at 1168
    uint8_t reserved1164[20];
};
static_assert(sizeof(sHdrChartDatum203Record) == 1184);
static_assert(offsetof(sHdrChartDatum203Record, heightModels) == 8);
static_assert(offsetof(sHdrChartDatum203Record, heightModels) + sizeof(sDatumDef) == 584);
static_assert(offsetof(sHdrChartDatum203Record, word1160) == 1160);

// The dredging records: a dredging system (207) names the variable nodes of
// its dredge; its heads (208), links (210) and items (217) refer to it by its
// number, which the upgrade of old files replaces by a reference point's.

// Record 207, a dredging system.
struct sHdrDredgingSystemRecord
{
    int32_t number;
    int32_t upgraded;  // 0 in files from before the reference points
    int32_t firstNode; // variable node numbers of the dredge
    int32_t secondNode;
    int32_t dredgingKind;       // the dredger kind (cutter, hopper, ...): how many dredge heads it has
    int32_t measuresProduction; // nonzero when the system measures mixture density and velocity
    uint8_t reserved24[20];
    int32_t sequence; // the newest system has the highest; above 0, the items' nodes count too
    uint8_t reserved48[504];
};
static_assert(sizeof(sHdrDredgingSystemRecord) == 552);
static_assert(offsetof(sHdrDredgingSystemRecord, upgraded) == 4);
static_assert(offsetof(sHdrDredgingSystemRecord, firstNode) == 8);
static_assert(offsetof(sHdrDredgingSystemRecord, secondNode) == 12);
static_assert(offsetof(sHdrDredgingSystemRecord, dredgingKind) == 16);
static_assert(offsetof(sHdrDredgingSystemRecord, measuresProduction) == 20);
static_assert(offsetof(sHdrDredgingSystemRecord, sequence) == 44);

// Record 208, a dredge head.
struct sHdrDredgeHeadRecord
{
    int32_t reserved0;
    int32_t owner; // the dredging system's number, or its reference point's
    uint8_t reserved8[20];
    char name[32];
    uint8_t reserved60[52];
};
static_assert(sizeof(sHdrDredgeHeadRecord) == 112);
static_assert(offsetof(sHdrDredgeHeadRecord, owner) == 4);
static_assert(offsetof(sHdrDredgeHeadRecord, name) == 28);

// Record 210, a dredging link.
struct sHdrDredgingLinkRecord
{
    int32_t reserved0;
    int32_t owner; // as the dredge head's
    uint8_t reserved8[56];
};
static_assert(sizeof(sHdrDredgingLinkRecord) == 64);

// Record 217, a dredging item: a node of a dredging system.
struct sHdrDredgingItemRecord
{
    int32_t reserved0;
    int32_t key;
    int32_t systemNumber;
    int32_t node; // a node number, when above 0
    uint8_t reserved16[184];
};
static_assert(sizeof(sHdrDredgingItemRecord) == 200);
static_assert(offsetof(sHdrDredgingItemRecord, key) == 4);
static_assert(offsetof(sHdrDredgingItemRecord, systemNumber) == 8);
static_assert(offsetof(sHdrDredgingItemRecord, node) == 12);

// Records 162 and 213, a squat model of a vessel (by its object number): the
// same layout, the older one with another numbering of the method.
struct sHdrSquatModelRecord
{
    int32_t number;
    uint8_t settings[24];
    int32_t method;
};
static_assert(sizeof(sHdrSquatModelRecord) == 32);
static_assert(offsetof(sHdrSquatModelRecord, method) == 28);

// Record 163, a squat table in the layout of older files.
struct sHdrSquatTable163Record
{
    int32_t number;
    int32_t reserved4;
    uint8_t table[16];
};
static_assert(sizeof(sHdrSquatTable163Record) == 24);
static_assert(offsetof(sHdrSquatTable163Record, table) == 8);

// Record 214, a squat table.
struct sHdrSquatTableRecord
{
    int32_t number;
    int32_t reserved4;
    uint8_t table[16];
    uint8_t reserved24[16];
    int32_t word40; // 1 in tables made from the older layout
    int32_t reserved44;
};
static_assert(sizeof(sHdrSquatTableRecord) == 48);
static_assert(offsetof(sHdrSquatTableRecord, table) == 8);
static_assert(offsetof(sHdrSquatTableRecord, word40) == 40);

// Record 193, the head of a sound-velocity profile kept with the survey: one
// per stored profile, its samples following as records 194 with the same
// number. Older files kept it as record 35, whose first 76 bytes are the same.
struct sHdrSoundVelocityRecord
{
    int32_t number;
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    double second; // a whole number
    sDMS latitude;
    sDMS longitude;
    int32_t unit;
    int32_t unit2;
    // Not read by the profile readers and 0 in the records they write; records
    // converted from older files carry their word 72 and, in numbers[0] or
    // numbers[1], the older record's setting number (-1 where unset).
    int32_t word72;
    int32_t numbers[4];
    float auxValue1;
    float auxValue2;
    // NUL-terminated; profiles are stored with at most kNameLength characters.
    // A name carried from an older file may fill the field, its terminator then
    // being the first reserved byte, which is always 0.
    char name[28];
    uint8_t reserved128[8];

    static constexpr size_t kNameLength = 27;
    static constexpr size_t kConvertedNameBytes = sizeof(name) + 1;
};
static_assert(sizeof(sHdrSoundVelocityRecord) == 136);
static_assert(offsetof(sHdrSoundVelocityRecord, second) == 24);
static_assert(offsetof(sHdrSoundVelocityRecord, latitude) == 32);
static_assert(offsetof(sHdrSoundVelocityRecord, longitude) == 48);
static_assert(offsetof(sHdrSoundVelocityRecord, unit) == 64);
static_assert(offsetof(sHdrSoundVelocityRecord, unit2) == 68);
static_assert(offsetof(sHdrSoundVelocityRecord, word72) == 72);
static_assert(offsetof(sHdrSoundVelocityRecord, numbers) == 76);
static_assert(offsetof(sHdrSoundVelocityRecord, auxValue1) == 92);
static_assert(offsetof(sHdrSoundVelocityRecord, auxValue2) == 96);
static_assert(offsetof(sHdrSoundVelocityRecord, name) == 100);
static_assert(offsetof(sHdrSoundVelocityRecord, reserved128) == 128);
static_assert(std::is_trivially_copyable_v<sHdrSoundVelocityRecord>);

// Record 35, record 193 in the layout of older files: one setting number
// where record 193 has two, and a longer name field.
struct sHdrSoundVelocity35Record
{
    uint8_t head[76]; // as record 193's first 76 bytes
    int32_t number;   // below 1 or 1 and more: it goes to one of 193's first two numbers
    char name[32];

    static constexpr size_t kNameReadLength = 28;
};
static_assert(sizeof(sHdrSoundVelocity35Record) == 112);
static_assert(offsetof(sHdrSoundVelocity35Record, number) == 76);
static_assert(offsetof(sHdrSoundVelocity35Record, name) == 80);
static_assert(offsetof(sHdrSoundVelocity35Record, number) == offsetof(sHdrSoundVelocityRecord, numbers));

// Record 194, one sample of a stored profile; columns absent from the profile are 0.
struct sHdrSoundVelocitySampleRecord
{
    int32_t number; // of its record 193
    float depth;
    float velocity;
    float temperature;
    float salinity;
    float conductivity;
    float density;
    float pressure;
};
static_assert(sizeof(sHdrSoundVelocitySampleRecord) == 32);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, depth) == 4);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, velocity) == 8);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, temperature) == 12);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, salinity) == 16);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, conductivity) == 20);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, density) == 24);
static_assert(offsetof(sHdrSoundVelocitySampleRecord, pressure) == 28);
static_assert(std::is_trivially_copyable_v<sHdrSoundVelocitySampleRecord>);

// Record 36, record 194 in the layout of older files: its first five words.
// The conversion repeats the fifth word in the sixth.
struct sHdrSoundVelocitySample36Record
{
    int32_t words[5];
};
static_assert(sizeof(sHdrSoundVelocitySample36Record) == 20);

// Records 238 (raw data) and 254 (eventing): a system known by its number,
// behind the event format selector. Older files kept only the number, as
// records 157 and 177.
struct sHdrNumberedSystemRecord
{
    int32_t eventFormat;
    int32_t number;
    uint8_t reserved8[80];
};
static_assert(sizeof(sHdrNumberedSystemRecord) == 88);
static_assert(offsetof(sHdrNumberedSystemRecord, number) == 4);

struct sHdrSystemNumberRecord
{
    int32_t number;
};
static_assert(sizeof(sHdrSystemNumberRecord) == 4);

// Record 257, a sub-bottom profiler in the layout of older files, and 265, the
// current one; a 265 has its channel record 266 beside it.
struct sHdrSubBottom257Record
{
    int32_t eventFormat;
    int32_t number;
    int32_t word8;
    int32_t node; // the transducer's node number; the current layout keeps it in record 266
    uint8_t reserved16[80];
};
static_assert(sizeof(sHdrSubBottom257Record) == 96);
static_assert(offsetof(sHdrSubBottom257Record, node) == 12);

struct sHdrSubBottomRecord
{
    int32_t eventFormat;
    int32_t number;
    int32_t word8;
    int32_t word12; // 1 in records made from the older layout
    uint8_t reserved16[80];
};
static_assert(sizeof(sHdrSubBottomRecord) == 96);
static_assert(offsetof(sHdrSubBottomRecord, word12) == 12);

// Record 266, the transducer of a sub-bottom profiler.
struct sHdrSubBottomChannelRecord
{
    int32_t node;   // the transducer's node number
    int32_t number; // the profiler's
    uint8_t reserved8[16];
};
static_assert(sizeof(sHdrSubBottomChannelRecord) == 24);
static_assert(offsetof(sHdrSubBottomChannelRecord, number) == 4);

// Record 129, a quality record: two words.
struct sHdrQualityRecord
{
    int32_t first;
    int32_t second; // 33: the record that the upgrade moves to the end with 1
};
static_assert(sizeof(sHdrQualityRecord) == 8);

// Record 219, a singlebeam echosounder (or a magnetometer): its system's two
// keys, the transducer's node and how its soundings are scaled.
struct sHdrSinglebeamRecord
{
    int32_t eventFormat;
    int32_t key1;
    int32_t key2;
    int32_t node; // the transducer's node number
    float valueR; // the scale factor is multiplied by valueQ / valueR unless scaleFixed
    float valueQ;
    int32_t unitCode;
    int32_t reserved28;
    char name[32];
    char label[10];
    uint8_t reserved74[118];
    int32_t scaleFixed;
    uint8_t reserved196[156];

    static constexpr size_t kNameReadLength = 30;
    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrSinglebeamRecord) == 352);
static_assert(offsetof(sHdrSinglebeamRecord, key1) == 4);
static_assert(offsetof(sHdrSinglebeamRecord, node) == 12);
static_assert(offsetof(sHdrSinglebeamRecord, valueR) == 16);
static_assert(offsetof(sHdrSinglebeamRecord, unitCode) == 24);
static_assert(offsetof(sHdrSinglebeamRecord, name) == 32);
static_assert(offsetof(sHdrSinglebeamRecord, label) == 64);
static_assert(offsetof(sHdrSinglebeamRecord, scaleFixed) == 192);

// Record 220, a multibeam echosounder.
struct sHdrMultibeamRecord
{
    int32_t eventFormat; // not 0: the current recorded events
    int32_t systemId;
    int32_t valueP;
    int32_t reserved12;
    char label[10];
    uint8_t reserved26[6];
    int32_t node; // the transducer's node number
    uint8_t reserved36[40];
    int32_t inSurveyUnits; // not 0: unit code 25
    // Values Q and R of its observation. The system-value lookup has always
    // read the first 4 of these bytes as a float; both readings are kept.
    double range;
    uint8_t reserved88[272];

    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrMultibeamRecord) == 360);
static_assert(offsetof(sHdrMultibeamRecord, label) == 16);
static_assert(offsetof(sHdrMultibeamRecord, node) == 32);
static_assert(offsetof(sHdrMultibeamRecord, inSurveyUnits) == 76);
static_assert(offsetof(sHdrMultibeamRecord, range) == 80);

// Record 221, a multi-transducer echosounder, and 171, one of its transducers.
struct sHdrMultitransducerRecord
{
    int32_t eventFormat; // not 0: the current recorded events
    int32_t systemId;
    int32_t objectNumber;
    uint8_t reserved12[56];
    int32_t inSurveyUnits; // not 0: unit code 25
    double range;          // values Q and R of its observation
    uint8_t reserved80[256];
};
static_assert(sizeof(sHdrMultitransducerRecord) == 336);
static_assert(offsetof(sHdrMultitransducerRecord, objectNumber) == 8);
static_assert(offsetof(sHdrMultitransducerRecord, inSurveyUnits) == 68);
static_assert(offsetof(sHdrMultitransducerRecord, range) == 72);

struct sHdrTransducerRecord
{
    int32_t systemId;
    int32_t node; // the transducer's node number
    uint8_t reserved8[24];
};
static_assert(sizeof(sHdrTransducerRecord) == 32);

// Record 173, a side-scan sonar, and 174, its towfish node.
struct sHdrSideScanRecord
{
    int32_t systemId;
    int32_t reserved4;
    int32_t inSurveyUnits; // not 0: unit code 25
    // Values Q and R of its observation, a whole number. The system-value
    // lookup has always read the same word as a float; both readings are kept.
    int32_t range;
    uint8_t reserved16[16];
    int32_t valueP;
    int32_t reserved36;
};
static_assert(sizeof(sHdrSideScanRecord) == 40);
static_assert(offsetof(sHdrSideScanRecord, range) == 12);
static_assert(offsetof(sHdrSideScanRecord, valueP) == 32);

struct sHdrSideScanNodeRecord
{
    int32_t node;
    int32_t systemId;
    uint8_t reserved8[44];
};
static_assert(sizeof(sHdrSideScanNodeRecord) == 52);

// Record 185, a target source (AIS or ARPA).
struct sHdrTargetRecord
{
    int32_t systemId;
    int32_t reserved4;
    int32_t node; // the radar's node number (ARPA)
    int32_t reserved12;
    double valueQ;
};
static_assert(sizeof(sHdrTargetRecord) == 24);
static_assert(offsetof(sHdrTargetRecord, node) == 8);
static_assert(offsetof(sHdrTargetRecord, valueQ) == 16);

// A double stored at an offset that is not a multiple of 8. It is kept as
// bytes so that the layout keeps its offsets without packing, and read by copy.
struct sHdrUnalignedDouble
{
    uint8_t bytes[8];

    double Value() const
    {
        double v;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
};
static_assert(sizeof(sHdrUnalignedDouble) == 8 && alignof(sHdrUnalignedDouble) == 1);

// Record 226, a pitch, roll and heave sensor: its system's keys (the first the
// number of the object carrying it), its node, and for each of pitch, roll and
// heave a sign, a unit, a scale, a correction and two deviations.
struct sHdrPrhSensorRecord
{
    int32_t eventFormat;
    int32_t key1;
    int32_t key2;
    int32_t node;      // above 0: the sensor's node number, else the object's origin
    int32_t invert[3]; // 1: the value's sign is turned
    int32_t referenceCode;
    int32_t angleUnit; // 9: degrees scaled by angleScale
    int32_t heaveUnit; // 9: metres scaled by heaveScale
    double angleScale;
    double heaveScale;
    float valueQ; // 0 or below reads as 20
    int32_t valueP;
    uint8_t reserved64[8];
    char name[22];
    char label[10];
    uint8_t reserved104[76];
    float stdDevB[3];
    int32_t heaveValue; // carried into the heave observation
    float correction[3];
    float stdDevA[3];
    sHdrUnalignedDouble valueR;
    uint8_t reserved228[84];

    static constexpr size_t kNameReadLength = 21;
    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrPrhSensorRecord) == 312);
static_assert(offsetof(sHdrPrhSensorRecord, node) == 12);
static_assert(offsetof(sHdrPrhSensorRecord, invert) == 16);
static_assert(offsetof(sHdrPrhSensorRecord, referenceCode) == 28);
static_assert(offsetof(sHdrPrhSensorRecord, angleUnit) == 32);
static_assert(offsetof(sHdrPrhSensorRecord, angleScale) == 40);
static_assert(offsetof(sHdrPrhSensorRecord, heaveScale) == 48);
static_assert(offsetof(sHdrPrhSensorRecord, valueQ) == 56);
static_assert(offsetof(sHdrPrhSensorRecord, valueP) == 60);
static_assert(offsetof(sHdrPrhSensorRecord, name) == 72);
static_assert(offsetof(sHdrPrhSensorRecord, label) == 94);
static_assert(offsetof(sHdrPrhSensorRecord, stdDevB) == 180);
static_assert(offsetof(sHdrPrhSensorRecord, heaveValue) == 192);
static_assert(offsetof(sHdrPrhSensorRecord, correction) == 196);
static_assert(offsetof(sHdrPrhSensorRecord, stdDevA) == 208);
static_assert(offsetof(sHdrPrhSensorRecord, valueR) == 220);

// Record 12, the magnetic variation applied to magnetic bearings.
struct sHdrMagneticVariationRecord
{
    uint8_t reserved0[56];
    float variation; // degrees, added to the correction of magnetic bearings
    uint8_t reserved60[4];
};
static_assert(sizeof(sHdrMagneticVariationRecord) == 64);
static_assert(offsetof(sHdrMagneticVariationRecord, variation) == 56);

// Record 159, the counter of system ids given out.
struct sHdrLastIdRecord
{
    int32_t reserved0[3];
    int32_t lastSystemId;
};
static_assert(sizeof(sHdrLastIdRecord) == 16);
static_assert(offsetof(sHdrLastIdRecord, lastSystemId) == 12);

// Record 230, a link between two nodes.
struct sHdrNodeLinkRecord
{
    int32_t node1; // node numbers of its two sides
    int32_t node2;
    uint8_t reserved8[104];
};
static_assert(sizeof(sHdrNodeLinkRecord) == 112);
static_assert(offsetof(sHdrNodeLinkRecord, node2) == 4);

// Record 231, a control input. Its word at 8 is read two ways: the input is
// used when the word is 1, and its observation's unit-code field takes the
// word's bits.
struct sHdrControlRecord
{
    int32_t reserved0;
    int32_t systemId;
    union
    {
        int32_t active;
        float unit;
    };
};
static_assert(sizeof(sHdrControlRecord) == 12);
static_assert(offsetof(sHdrControlRecord, active) == 8);

// Record 234, a raw-data recorder of a singlebeam system (by its two keys).
struct sHdrRawDataRecord
{
    int32_t eventFormat;
    int32_t key1;
    int32_t key2;
    uint8_t reserved12[164];
};
static_assert(sizeof(sHdrRawDataRecord) == 176);

// Record 249, a PPS time tag, and 251, a PPS pulse.
struct sHdrPpsTimetagRecord
{
    int32_t eventFormat;
    int32_t systemId;
    int32_t reserved8;
    int32_t unitCode;
    int32_t valueP;
    uint8_t reserved20[60];
};
static_assert(sizeof(sHdrPpsTimetagRecord) == 80);
static_assert(offsetof(sHdrPpsTimetagRecord, unitCode) == 12);
static_assert(offsetof(sHdrPpsTimetagRecord, valueP) == 16);

struct sHdrPpsPulseRecord
{
    int32_t eventFormat;
    int32_t systemId;
    uint8_t reserved8[72];
};
static_assert(sizeof(sHdrPpsPulseRecord) == 80);

// Record 262, an ADCP.
struct sHdrAdcpRecord
{
    int32_t eventFormat;
    int32_t systemId;
    int32_t reserved8;
    int32_t node; // the transducer's node number
    uint8_t reserved16[12];
    int32_t valueP;
    char label[10];
    uint8_t reserved42[70];

    static constexpr size_t kLabelReadLength = 10;
};
static_assert(sizeof(sHdrAdcpRecord) == 112);
static_assert(offsetof(sHdrAdcpRecord, node) == 12);
static_assert(offsetof(sHdrAdcpRecord, valueP) == 28);
static_assert(offsetof(sHdrAdcpRecord, label) == 32);

// Record 140, the correction sources of a system: the ids of its bearing,
// rate and range observations, and where their corrections come from.
struct sHdrCorrectionsRecord
{
    int32_t systemId;
    int32_t bearingObservation; // type 11
    int32_t rateObservation;    // type 49
    int32_t rangeObservation;   // type 1
    int32_t fixedNodeSource;    // the source word of the fixed node observed
    uint8_t reserved20[12];
    int32_t sourceWords[2]; // from the matching record 141
};
static_assert(sizeof(sHdrCorrectionsRecord) == 40);
static_assert(offsetof(sHdrCorrectionsRecord, rangeObservation) == 12);
static_assert(offsetof(sHdrCorrectionsRecord, fixedNodeSource) == 16);
static_assert(offsetof(sHdrCorrectionsRecord, sourceWords) == 32);

// Record 233, the meta data of the run that made the survey: two numbers,
// four times, two texts, the program's release version and the operating
// system's version block.
struct sHdrMetaDataRecord
{
    int32_t reserved0;
    int32_t number4;
    int32_t number8;
    int32_t reserved12;
    sMjdTime time16;
    sMjdTime time32;
    uint8_t reserved48[8];
    sMjdTime time56;
    sMjdTime time72;
    char text88[260];
    char text348[260];
    char version[260]; // "major.minor[.more]"
    uint8_t osVersion[156];
    uint8_t reserved1024[256];
};
static_assert(sizeof(sMjdTime) == 16);
static_assert(sizeof(sHdrMetaDataRecord) == 1280);
static_assert(offsetof(sHdrMetaDataRecord, number4) == 4);
static_assert(offsetof(sHdrMetaDataRecord, time16) == 16);
static_assert(offsetof(sHdrMetaDataRecord, time32) == 32);
static_assert(offsetof(sHdrMetaDataRecord, time56) == 56);
static_assert(offsetof(sHdrMetaDataRecord, time72) == 72);
static_assert(offsetof(sHdrMetaDataRecord, text88) == 88);
static_assert(offsetof(sHdrMetaDataRecord, text348) == 348);
static_assert(offsetof(sHdrMetaDataRecord, version) == 608);
static_assert(offsetof(sHdrMetaDataRecord, osVersion) == 868);

// Objects, streamers, gun arrays and towed buoys carrying their outline in
// place. All open alike: the record's number, a name of at most
// kNameReadLength characters in a 36-byte field, and the object's number at
// 40; then words the conversions carry without reading, the outline point
// count and the points (28 bytes each, opaque here). The older records have
// room for 100 points, the newer for 1000; the point count's place is what
// tells the kinds apart.
struct sHdrObjectHead
{
    int32_t number;
    char name[36];
    int32_t objectNumber;

    static constexpr size_t kNameReadLength = 35;
};
static_assert(sizeof(sHdrObjectHead) == 44);
static_assert(offsetof(sHdrObjectHead, name) == 4);
static_assert(offsetof(sHdrObjectHead, objectNumber) == 40);

inline constexpr size_t kHdrOutlinePointSize = 28;

// WordsAfterNumber: the carried words between the object's number and the
// point count; Capacity: the points the record has room for.
template <size_t WordsAfterNumber, size_t Capacity> struct sHdrOutlineRecord
{
    sHdrObjectHead head;
    int32_t words[WordsAfterNumber];
    int32_t pointCount; // may be stored beyond the room; readers bound it
    uint8_t points[Capacity][kHdrOutlinePointSize];

    static constexpr size_t kCapacity = Capacity;
};

// Records 25 and 166 (object), 26 and 167 (streamer), 27 and 168 (gun array),
// 28 and 169 (towed buoy).
using sHdrObject25Record = sHdrOutlineRecord<8, 100>;
using sHdrObjectRecord = sHdrOutlineRecord<8, 1000>;
using sHdrStreamer26Record = sHdrOutlineRecord<6, 100>;
using sHdrStreamerRecord = sHdrOutlineRecord<6, 1000>;
using sHdrGunArray27Record = sHdrOutlineRecord<5, 100>;
using sHdrGunArrayRecord = sHdrOutlineRecord<5, 1000>;
using sHdrTowedBuoy28Record = sHdrOutlineRecord<4, 100>;
using sHdrTowedBuoyRecord = sHdrOutlineRecord<4, 1000>;
static_assert(sizeof(sHdrObject25Record) == 2880);
static_assert(sizeof(sHdrObjectRecord) == 28080);
static_assert(sizeof(sHdrStreamer26Record) == 2872);
static_assert(sizeof(sHdrStreamerRecord) == 28072);
static_assert(sizeof(sHdrGunArray27Record) == 2868);
static_assert(sizeof(sHdrGunArrayRecord) == 28068);
static_assert(sizeof(sHdrTowedBuoy28Record) == 2864);
static_assert(sizeof(sHdrTowedBuoyRecord) == 28064);
static_assert(offsetof(sHdrObjectRecord, words) == 44);
static_assert(offsetof(sHdrObjectRecord, pointCount) == 76);
static_assert(offsetof(sHdrObjectRecord, points) == 80);
static_assert(offsetof(sHdrStreamerRecord, pointCount) == 68);
static_assert(offsetof(sHdrStreamerRecord, points) == 72);
static_assert(offsetof(sHdrGunArrayRecord, pointCount) == 64);
static_assert(offsetof(sHdrGunArrayRecord, points) == 68);
static_assert(offsetof(sHdrTowedBuoyRecord, pointCount) == 60);
static_assert(offsetof(sHdrTowedBuoyRecord, points) == 64);

// Record 267, the compact object: the object record's head and words without
// the point count; the outline lives in the object's shape blob.
struct sHdrCompactObjectRecord
{
    sHdrObjectHead head;
    int32_t words[8];
};
static_assert(sizeof(sHdrCompactObjectRecord) == 76);
static_assert(offsetof(sHdrCompactObjectRecord, words) == offsetof(sHdrObjectRecord, words));
static_assert(sizeof(sHdrCompactObjectRecord) == offsetof(sHdrObjectRecord, pointCount));

// Record 229, a pipe bundle: its number opens the record and serves as the
// object's number; the name as in the object records.
struct sHdrPipeBundleRecord
{
    int32_t number;
    char name[36];
    uint8_t reserved40[48];

    static constexpr size_t kNameReadLength = sHdrObjectHead::kNameReadLength;
};
static_assert(sizeof(sHdrPipeBundleRecord) == 88);
static_assert(offsetof(sHdrPipeBundleRecord, name) == offsetof(sHdrObjectHead, name));

// The three words of a record's embedded height model that refer to an
// ellipsoid by its 0-based index (the model's number and its two references),
// renumbered and reset with the ellipsoids.
template <class Rec> constexpr std::array<size_t, 3> EllipsoidIndexOffsets()
{
    constexpr size_t m = offsetof(Rec, heightModel);
    return {m + offsetof(sDatumDef, horizontal_datum), m + offsetof(sDatumDef, geoid_datum),
            m + offsetof(sDatumDef, level_datum)};
}

// A copy of one entry's payload in the layout T (see above).
template <class T> class HdrRecordView
{
public:
    static_assert(std::is_trivially_copyable_v<T>);

    explicit HdrRecordView(const sHdrEntry& e) : m_stored(e.data() ? std::min<size_t>(e.Size, sizeof(T)) : 0)
    {
        HdrWords::CopyOut(e, 0, &m_record, sizeof(T));
    }

    const T& operator*() const { return m_record; }
    const T* operator->() const { return &m_record; }

    // Whether the bytes [offset, offset + size) of the layout were in the payload.
    bool Stored(size_t offset, size_t size) const { return offset + size <= m_stored; }

    // A field of the layout when the payload held all of it, else a zero
    // field: a value cut short at the payload's end is no value, and the word
    // readers gave zero for it.
    template <class F> F Whole(const F& field) const
    {
        const auto* p = reinterpret_cast<const char*>(&field);
        const auto* base = reinterpret_cast<const char*>(&m_record);
        return Stored(size_t(p - base), sizeof(F)) ? field : F{};
    }

    // The text at a field's offset, at most max characters, ending at its
    // terminator or at the end of the layout.
    std::string Text(size_t offset, size_t max) const
    {
        if (offset >= sizeof(T))
            return {};
        const char* p = reinterpret_cast<const char*>(&m_record) + offset;
        const size_t n = std::min(max, sizeof(T) - offset);
        return std::string(p, std::find(p, p + n, '\0'));
    }

private:
    T m_record;
    size_t m_stored;
};
