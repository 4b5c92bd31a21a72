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
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrWords.h"

// Record 24, the survey summary: counts kept for the survey's overview.
struct sHdrSummaryRecord {
    int32_t smallObjects;    // objects numbered 9 and below
    int32_t largeObjects;    // objects numbered above 9
    int32_t nodes;           // fixed nodes and object-carried variable nodes
    int32_t ellipsoids;
    int32_t offsetMode;       // 0: variable-node offsets are polar (range, bearing), else Cartesian
    int32_t surveyUnit;       // 0 metres, 1 feet, 25 another unit
    int32_t reserved;
};
static_assert(sizeof(sHdrSummaryRecord) == 28);
static_assert(offsetof(sHdrSummaryRecord, offsetMode) == 16);
static_assert(offsetof(sHdrSummaryRecord, surveyUnit) == 20);

// Record 65, a recorded observation. The name is read as a text of up to
// kNameReadLength characters from its field, as stored files have always been
// read; it ends at its terminator within the field.
struct sHdrObservationRecord {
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
struct sHdrVariableNodeRecord {
    int32_t reserved0;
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

// Record 68, the corrections of a recorded observation (by its number).
struct sHdrObservationDetailRecord {
    int32_t reserved0;
    int32_t number;
    double range;      // the lane's range value R
    double laneValue;  // P, Q or the quadratic term, by the mode
    int32_t reserved24;
    int32_t mode;      // 0: P given, 1: Q given, 2: quadratic, else from the observation
    double scale;      // 0 reads as 1
    double correction1;
    double correction2;
    float stdDev;
    uint8_t reserved60[2];
    uint8_t referenceCode; // 0: keep the observation's own
    uint8_t reserved63;
};
static_assert(sizeof(sHdrObservationDetailRecord) == 64);
static_assert(offsetof(sHdrObservationDetailRecord, range) == 8);
static_assert(offsetof(sHdrObservationDetailRecord, mode) == 28);
static_assert(offsetof(sHdrObservationDetailRecord, scale) == 32);
static_assert(offsetof(sHdrObservationDetailRecord, stdDev) == 56);
static_assert(offsetof(sHdrObservationDetailRecord, referenceCode) == 62);

// Record 70, a node's correction for the observations of one system.
struct sHdrNodeCorrectionRecord {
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
struct sHdrLeapSecondsRecord {
    float leapSeconds;
};
static_assert(sizeof(sHdrLeapSecondsRecord) == 4);

// Record 153: the survey unit, its name and its length in metres.
struct sHdrSurveyUnitRecord {
    char name[40];
    double metresPerUnit;
};
static_assert(sizeof(sHdrSurveyUnitRecord) == 48);
static_assert(offsetof(sHdrSurveyUnitRecord, metresPerUnit) == 40);

// A copy of one entry's payload in the layout T (see above).
template <class T> class HdrRecordView
{
public:
    static_assert(std::is_trivially_copyable_v<T>);

    explicit HdrRecordView(const sHdrEntry& e)
        : m_stored(e.data() ? std::min<size_t>(e.Size, sizeof(T)) : 0)
    {
        HdrWords::CopyOut(e, 0, &m_record, sizeof(T));
    }

    const T& operator*() const { return m_record; }
    const T* operator->() const { return &m_record; }

    // Whether the bytes [offset, offset + size) of the layout were in the payload.
    bool Stored(size_t offset, size_t size) const { return offset + size <= m_stored; }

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
