/*
 * Sets up, repairs, compares and reads the position filter records and the observation filter
 * records. ReadBlock works out the layout of each stored record, converts older ones onto a record
 * from NewRecord, runs NormaliseFilterDef on it and appends the whole batch at the end. Default
 * lengths are written in metres and pass through MetersToUnits, so the unit in force when a record
 * is initialised or normalised decides the numbers stored. Lookups go by a pair of ids,
 * computation and object or key and observation, and the list comparisons rely on them to pair up
 * records.
 */
#include "libraries/database/FilterDefs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "libraries/database/NodeDefList.h"
#include "platform/suite/ResourceStrings.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

// Length defaults and limits go through here; angles, ages, factors and counts are used as
// written.
double M(double meters)
{
    return MetersToUnits(meters);
}

// Copies the bytes because a record in a byte buffer need not be aligned for an int. There is no
// bounds check: the buffer must hold offset + 4 bytes.
int32_t WordAt(const uint8_t* record, size_t offset)
{
    int32_t v;
    std::memcpy(&v, record + offset, 4);
    return v;
}

double DoubleAt(const uint8_t* record, size_t offset)
{
    double v;
    std::memcpy(&v, record + offset, 8);
    return v;
}

// A value of 0 or below (or not a number) takes the default, a positive value
// below the minimum takes the minimum.
void LowerLimit(double& value, double minimum, double fallback)
{
    // With the speed noise limits (minimum 0.005 m, default 0.05 m), 0 becomes 0.05, 0.001 becomes
    // 0.005 and 0.02 stays.
    if (!(value > 0.0))
        value = fallback;
    else if (value < minimum)
        value = minimum;
}

// Not-a-number counts as below the minimum.
void AtLeast(double& value, double minimum)
{
    if (!(value >= minimum))
        value = minimum;
}

// Compares raw unsigned words, so the result tells equal from different but gives no numeric
// order: an int of -1 is 0xFFFFFFFF and ranks above 0. Padding bytes count as well, which is why
// records should start from a zeroed block.
template <class T> int CompareWords(const T& a, const T& b)
{
    static_assert(sizeof(T) % 4 == 0);
    for (size_t offset = 0; offset < sizeof(T); offset += 4)
    {
        uint32_t x, y;
        std::memcpy(&x, reinterpret_cast<const uint8_t*>(&a) + offset, 4);
        std::memcpy(&y, reinterpret_cast<const uint8_t*>(&b) + offset, 4);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// A resource that loads but is empty also gives the fallback, so the result is blank only if the
// fallback is.
CString ResourceText(UINT id, const char* fallback)
{
    CString text;
    if (!CRuxResourceStrings::LoadString(id, text) || text.IsEmpty())
        text = fallback;
    return text;
}

// The index is the strength level, from 0 for very strong to 4 for very weak, and is shared by the
// four tables here. Noise is in metres, and less noise means a stronger filter.
constexpr double kPositionNoise[] = {0.025, 0.075, 0.2, 0.5, 1.5};
constexpr double kHeightNoise[] = {0.005, 0.02, 0.1, 0.5, 2.5};
constexpr UINT kStrengthNames[] = {20066, 20065, 20063, 20061, 20060};
constexpr const char* kStrengthTexts[] = {"Very strong", "Strong", "Medium", "Weak", "Very weak"};

// Returns 0 to 4, so the result can index the name tables directly. A noise of 0 or below counts
// as medium, level 2; not-a-number fails each comparison and ends at 4.
int StrengthLevel(double noise, const double (&limits)[4])
{
    const double meters = UnitsToMeters(noise);
    if (meters <= 0.0)
        return 2;
    for (int level = 0; level < 4; ++level)
        if (meters <= limits[level])
            return level;
    return 4;
}

// Older layouts of the position-filter record.
enum class Layout
{
    V0,
    V1,
    V2,
    V30,
    V31,
    Unknown
};

// The last word ConvertV0 reads starts at byte 132 and ends at 136, so this size leaves it no
// spare bytes.
constexpr size_t kSizeV0 = 136;
constexpr size_t kSizeV12 = 152;

// The oldest layout has no size or version word; its ids start at byte 0, and ReadBlock knows it
// by the block type alone. Fields not assigned here keep what NewRecord gave them.
void ConvertV0(sFiltDef& d, const uint8_t* r)
{
    d.computationId = WordAt(r, 0);
    d.objectId = WordAt(r, 4);
    d.dynamicModel = WordAt(r, 8);
    d.positionNoise = DoubleAt(r, 16);
    d.options = 0x1100;
    if (WordAt(r, 24) == 1)
        d.options |= kFiltUseObjectHeading;
    // The value 1 switches on course, speed and vertical speed together, while any nonzero value
    // lets the observation ids below be taken over.
    const int32_t extra = WordAt(r, 40);
    if (extra == 1)
        d.options |= kFiltAddCourse | kFiltAddSpeed | kFiltAddVertSpeed;
    d.headingNoiseSd = d.courseNoiseSd = DoubleAt(r, 64);
    d.speedNoiseSd = d.vertSpeedNoiseSd = DoubleAt(r, 48);
    if (extra != 0)
    {
        // Ids of 0 or -1 are passed over and the record keeps its earlier value; -2 is accepted
        // because InitFilterDef uses it for these same fields.
        const auto usable = [](int32_t id) { return id > 0 || id == -2; };
        if (usable(WordAt(r, 72)))
            d.courseObs = WordAt(r, 72);
        if (usable(WordAt(r, 80)))
            d.speedObs = WordAt(r, 80);
        if (usable(WordAt(r, 132)))
            d.vertSpeedObs = WordAt(r, 132);
    }
    // The id at byte 72 can fill two fields: courseObs above and, if the word at 76 is set,
    // cogObs. Bytes 80 and 132 are shared in the same way.
    if (WordAt(r, 76) != 0)
        d.cogObs = WordAt(r, 72);
    if (WordAt(r, 84) != 0)
        d.sogObs = WordAt(r, 80);
    if (WordAt(r, 132) > 0)
        d.thirdObs = WordAt(r, 132);
    d.positionCount = WordAt(r, 96);
    // Integer division: 10 gives 5, the pair InitFilterDef uses. A count of 3 gives 1, which
    // NormaliseFilterDef raises to 2.
    d.rotCount = d.positionCount / 2;
    d.positionThreshold = DoubleAt(r, 88);
    // Only the low bit is set here; NormaliseFilterDef fills the upper bits.
    d.predictionFlags = 1;
    d.startPredictionAge = DoubleAt(r, 104);
    d.stopPredictionAge = DoubleAt(r, 112);
    d.predictionInterval = DoubleAt(r, 120);
}

// These layouts begin with an 8-byte head, so the ids start at byte 8, and course and speed have a
// flag each. The v1 argument applies the corrections at the end.
void ConvertV12(sFiltDef& d, const uint8_t* r, bool v1)
{
    d.computationId = WordAt(r, 8);
    d.objectId = WordAt(r, 12);
    d.dynamicModel = WordAt(r, 16);
    d.positionNoise = DoubleAt(r, 24);
    d.options = 0x1100;
    if (WordAt(r, 32) == 1)
        d.options |= kFiltUseObjectHeading;
    if (WordAt(r, 64) == 1)
        d.options |= kFiltAddCourse;
    if (WordAt(r, 48) == 1)
        d.options |= kFiltAddSpeed;
    d.headingNoiseSd = DoubleAt(r, 40);
    d.courseNoiseSd = DoubleAt(r, 72);
    d.speedNoiseSd = DoubleAt(r, 56);
    d.courseObs = WordAt(r, 80);
    d.speedObs = WordAt(r, 84);
    // One stored rejection limit serves both speeds, as the old record has no separate vertical
    // one.
    d.speedRejection = d.vertSpeedRejection = DoubleAt(r, 88);
    d.cogObs = WordAt(r, 96);
    d.sogObs = WordAt(r, 100);
    d.positionCount = WordAt(r, 112);
    d.rotCount = d.positionCount / 2;
    d.positionThreshold = DoubleAt(r, 104);
    d.predictionFlags = WordAt(r, 116) == 1 ? 1u : 0u;
    d.startPredictionAge = DoubleAt(r, 120);
    d.stopPredictionAge = DoubleAt(r, 128);
    d.predictionInterval = DoubleAt(r, 136);
    if (v1)
    {
        // In V1 the course noise also serves as heading noise, and the speed flag at byte 48
        // decides the course flag too, overriding what the word at 64 set above.
        d.headingNoiseSd = d.courseNoiseSd;
        if (WordAt(r, 48) == 1)
            d.options |= kFiltAddCourse;
        else
            d.options &= ~kFiltAddCourse;
        // Model 2 of V1 corresponds to model 4 now. NormaliseFilterDef tests the model number, so
        // this must happen before it runs.
        if (d.dynamicModel == 2)
            d.dynamicModel = 4;
    }
}

// A 3.0 record keeps its first 120 bytes in the older arrangement.
void RebuildV30(sFiltDef& d)
{
    uint8_t r[120];
    // The copy is needed because the fields written below occupy the same bytes that are still to
    // be read. The last read, the double at 112, ends exactly at 120.
    std::memcpy(r, &d, sizeof r);
    d.options = 0x1100;
    if (WordAt(r, 44) == 1)
        d.options |= kFiltUseObjectHeading;
    if (WordAt(r, 72) == 1)
        d.options |= kFiltAddCourse;
    if (WordAt(r, 56) == 1)
        d.options |= kFiltAddSpeed;
    if (WordAt(r, 88) == 1)
        d.options |= kFiltAddVertSpeed;
    if (WordAt(r, 104) == 1)
        d.options |= kFiltHeightOption;
    d.headingNoiseSd = DoubleAt(r, 48);
    d.courseNoiseSd = DoubleAt(r, 80);
    d.speedNoiseSd = DoubleAt(r, 64);
    d.vertSpeedNoiseSd = DoubleAt(r, 96);
    d.heightErrorSd = DoubleAt(r, 112);
    // Same starting values as in InitFilterDef; whatever the raw copy left in these four fields is
    // replaced.
    d.positionTimeFactor = d.heightTimeFactor = 1.0;
    d.positionMaximum = d.heightMaximum = M(1.0);
}

// The low byte is the main version and the high byte the minor one: 0x0103 gives V31, 0x0003 gives
// V30. A main version above 3 is Unknown.
Layout LayoutOf(uint16_t version)
{
    const int low = version & 0xFF;
    int high = version >> 8;
    if (low < 3)
        high = 0;
    switch (low)
    {
    case 0: return Layout::V0;
    case 1: return Layout::V1;
    case 2: return Layout::V2;
    case 3: return high == 1 ? Layout::V31 : Layout::V30;
    default: return Layout::Unknown;
    }
}

// The 0 for Unknown is what makes ReadBlock give up, since it could not tell where the next record
// starts.
size_t SizeOf(Layout layout)
{
    switch (layout)
    {
    case Layout::V0: return kSizeV0;
    case Layout::V1:
    case Layout::V2: return kSizeV12;
    case Layout::V30:
    case Layout::V31: return sizeof(sFiltDef);
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// One record

void InitFilterDef(sFiltDef* d)
{
    if (!d)
        return;
    // Clears padding too, so that two records with equal fields also compare equal in
    // CompareWords.
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    d->recordSize = sizeof(sFiltDef);
    d->version = kFiltDefVersion;
    d->options = 0x1100;
    d->positionNoise = M(0.2);
    d->valueA = -1.0;
    d->resetValue = 3;
    d->headingNoiseSd = 0.5;
    d->courseNoiseSd = 0.05;
    d->speedNoiseSd = M(0.05);
    d->vertSpeedNoiseSd = M(0.05);
    d->heightErrorSd = M(0.5);
    d->positionTimeFactor = 1.0;
    d->positionMaximum = M(1.0);
    d->heightTimeFactor = 1.0;
    d->heightMaximum = M(1.0);
    d->courseObs = d->speedObs = d->vertSpeedObs = -2;
    d->heightNoise = M(0.1);
    d->speedRejection = M(5);
    d->vertSpeedRejection = M(5);
    d->positionCount = 10;
    d->positionThreshold = M(0.05);
    d->rotValue = 0.1;
    d->rotCount = 5;
    d->startPredictionAge = 5.0;
    d->stopPredictionAge = 30.0;
    d->predictionInterval = 1.0;
    // Must be nonzero before the call below. With 0, NormaliseFilterDef would treat the record as
    // an older one and replace the 0.1 m height noise with the 0.5 m error SD.
    d->heightErrorTimeConstant = 10;
    // Also settles the flags: with no models chosen, predictionFlags goes from 0 to 0x1100, then
    // 0x1200, then 0x2200.
    NormaliseFilterDef(d);
}

// Brings a record into its permitted ranges in place; initialising and reading both end here. The
// order of steps matters, as later ones overwrite values that earlier ones test.
void NormaliseFilterDef(sFiltDef* d)
{
    if (!d)
        return;
    d->recordSize = sizeof(sFiltDef);
    d->version = kFiltDefVersion;

    // Has to run while a height noise of 0 is still visible; the default given further down would
    // hide it.
    if ((d->options & kFiltHeightOption) && d->heightModel == 0 && d->heightNoise == 0.0 && d->dynamicModel > 1)
        d->heightModel = 11;

    // A time constant of 0 marks a record whose single height value must serve as noise. An SD of
    // 0.1 m becomes noise 0.1 m and SD 1 m; one of 0.4 m is above the 0.25 m bound and stays.
    // Setting the constant to 10 keeps a second call from multiplying again.
    if (d->heightErrorTimeConstant == 0)
    {
        d->heightNoise = d->heightErrorSd > 0.0 ? d->heightErrorSd : M(0.1);
        if (d->heightErrorSd <= M(0.5) * 0.5)
            d->heightErrorSd *= 10.0;
        d->heightErrorTimeConstant = 10;
    }

    if (!(d->positionNoise > 0.0))
        d->positionNoise = M(0.2);
    if (!(d->heightNoise > 0.0))
        d->heightNoise = M(0.1);
    if (d->resetValue <= 0)
        d->resetValue = 3;

    // With a model above 1, an added course takes precedence over the object heading.
    if ((d->options & kFiltAddCourse) && d->dynamicModel > 1)
        d->options &= ~kFiltUseObjectHeading;

    LowerLimit(d->headingNoiseSd, 0.05, 0.5);
    LowerLimit(d->courseNoiseSd, 0.05, 0.05);
    LowerLimit(d->speedNoiseSd, M(0.005), M(0.05));
    LowerLimit(d->vertSpeedNoiseSd, M(0.005), M(0.05));
    LowerLimit(d->heightErrorSd, M(0.05), M(0.5));
    // The range is half open, so 360 becomes 0, as does not-a-number.
    if (!(d->courseSd >= 0.0 && d->courseSd < 360.0))
        d->courseSd = 0.0;
    AtLeast(d->speedSd, 0.0);
    AtLeast(d->vertSpeedSd, 0.0);
    AtLeast(d->speedRejection, M(5) * 0.1);
    AtLeast(d->vertSpeedRejection, M(5) * 0.1);
    AtLeast(d->positionTimeFactor, 1.0);
    AtLeast(d->positionMaximum, M(0.1));
    AtLeast(d->heightTimeFactor, 1.0);
    AtLeast(d->heightMaximum, M(0.05));

    // An empty top nibble resets both upper nibbles and keeps the low byte: 0x0301 becomes 0x1101.
    if ((d->options & 0xFF00u) == 0 || (d->options & 0xF000u) == 0)
        d->options = (d->options & ~0xFF00u) | 0x1100u;
    if ((d->predictionFlags & 0xFF00u) == 0)
        d->predictionFlags |= 0x1100u;

    // Read here and not earlier, because the height model may have been set to 11 above.
    const int dyn = d->dynamicModel;
    const int hm = d->heightModel;
    // Outside models 2 to 15 the value -1 is not kept for these fields. A rotCount reset to 0 here
    // becomes 5 further down.
    if (dyn <= 1 || dyn > 15)
    {
        if (d->cogObs == -1)
            d->cogObs = 0;
        if (d->sogObs == -1)
            d->sogObs = 0;
        if (d->rotCount == -1)
            d->rotCount = 0;
        if ((d->predictionFlags & 0xF00u) == 0x100u)
            d->predictionFlags = (d->predictionFlags & ~0xF00u) | 0x200u;
    }
    const bool plainHeight = hm == 0 || hm == 1 || hm > 15;
    // Dynamic model 4 with height model 0 loses a thirdObs of -1, while models 13 to 15 keep it
    // whatever the height model is. Dynamic model 0 loses it only if the height model is 0 as
    // well.
    if ((dyn == 0 && hm == 0) || (((dyn >= 1 && dyn <= 12) || dyn > 15) && plainHeight))
    {
        if (d->thirdObs == -1)
            d->thirdObs = 0;
        if ((d->predictionFlags & 0xF000u) == 0x1000u)
            d->predictionFlags = (d->predictionFlags & ~0xF000u) | 0x2000u;
    }

    if (!(d->positionThreshold >= 0.0))
        d->positionThreshold = 0.0;
    else if (d->positionThreshold > M(10))
        d->positionThreshold = M(10);
    d->positionCount = std::clamp(d->positionCount, 2, 3600);
    AtLeast(d->rotValue, 0.1);
    // Negative counts pass through unchanged, so the -1 that models 2 to 15 may hold survives.
    if (d->rotCount == 0)
        d->rotCount = 5;
    else if (d->rotCount == 1)
        d->rotCount = 2;
    AtLeast(d->startPredictionAge, 1.0);
    AtLeast(d->stopPredictionAge, 1.0);
    // Keeps the 30 to 5 ratio of the defaults: a start of 40 with a stop of 30 gives a stop of
    // 240. Both minimums are applied first.
    if (d->startPredictionAge > d->stopPredictionAge)
        d->stopPredictionAge = d->startPredictionAge * 30.0 / 5.0;
    AtLeast(d->predictionInterval, 0.1);
    // A new node id of 1 or more replaces the older field; otherwise the older one stands.
    if (d->priorityNodeNew >= 1)
        d->priorityNode = d->priorityNodeNew;
}

// The argument is a bit mask, 2 for course, 4 for speed and 8 for vertical speed, so 6 clears the
// first two in one call.
void ClearFilterObservation(sFiltDef* d, int which)
{
    if (!d)
        return;
    if (which & 2)
    {
        // Dropping either course or speed switches both add flags off, though the other
        // observation keeps its id and SD.
        d->options &= ~(kFiltAddCourse | kFiltAddSpeed);
        d->courseObs = -2;
        d->courseSd = 0.0;
    }
    if (which & 4)
    {
        d->options &= ~(kFiltAddCourse | kFiltAddSpeed);
        d->speedObs = -2;
        d->speedSd = 0.0;
    }
    if (which & 8)
    {
        d->options &= ~kFiltAddVertSpeed;
        d->vertSpeedObs = -2;
        d->vertSpeedSd = 0.0;
    }
}

// Uses the same bits as ClearFilterObservation, but these ids return to 0 and not to -2.
void ClearFilterSecondaryObservation(sFiltDef* d, int which)
{
    if (!d)
        return;
    if (which & 2)
        d->cogObs = 0;
    if (which & 4)
        d->sogObs = 0;
    if (which & 8)
        d->thirdObs = 0;
}

BOOL IsFilterDefValid(const sFiltDef* d)
{
    // Any minor version of 3 passes. Size and version are set by NormaliseFilterDef, so a record
    // built by hand fails until it has been normalised.
    return d && d->recordSize == int32_t(sizeof(sFiltDef)) && (d->version & 0xFF) == 3 && d->computationId > 0 &&
           d->objectId > 0;
}

BOOL HasDynamicModel(const sFiltDef* d)
{
    return d && d->dynamicModel >= 1 && d->dynamicModel <= 15;
}
BOOL HasHeightModel(const sFiltDef* d)
{
    return d && d->heightModel >= 1 && d->heightModel <= 15;
}
BOOL IsDynamicModelAtLeast2(const sFiltDef* d)
{
    return d && d->dynamicModel >= 2 && d->dynamicModel <= 15;
}

// Groups A and B split models 2 to 15 between them without overlap; models 0 and 1 belong to
// neither.
BOOL IsDynamicModelGroupA(const sFiltDef* d)
{
    if (!d)
        return FALSE;
    const int m = d->dynamicModel;
    return m == 2 || m == 3 || (m >= 8 && m <= 11);
}

BOOL IsDynamicModelGroupB(const sFiltDef* d)
{
    if (!d)
        return FALSE;
    const int m = d->dynamicModel;
    return (m >= 4 && m <= 7) || (m >= 12 && m <= 15);
}

BOOL UsesExtendedHeight(const sFiltDef* d)
{
    // Dynamic models 13 to 15 qualify whatever the height model is; the lower ones need a height
    // model of 2 or more.
    return d && ((d->dynamicModel >= 13 && d->dynamicModel <= 15) || (d->heightModel >= 2 && d->heightModel <= 15));
}

BOOL UsesExtendedModel(const sFiltDef* d)
{
    return d && ((d->dynamicModel >= 2 && d->dynamicModel <= 15) || (d->heightModel >= 2 && d->heightModel <= 15));
}

// Model 5 accepts a = 2 with b = 2 but refuses a = 3; model 13 accepts a = 3 if b is at least 3.
// Model 0 is refused.
BOOL IsModelSettingValid(int model, int a, int b)
{
    if (model <= 0 || model > 15)
        return FALSE;
    if (model == 1)
        return a == 0;
    if ((model >= 4 && model <= 7) || model == 12)
        return a <= 2 && b >= 2;
    if (model >= 13)
        return a <= 3 && b >= 3;
    return a < 2 && b != 0; // 2, 3, 8 to 11
}

// ---------------------------------------------------------------------------
// Texts and strength levels

CString GetDynamicModelName(int model)
{
    if (model < 0 || model > 15)
        return CString();
    CString fallback;
    if (model == 0)
        fallback = "No dynamic model";
    else
        fallback.Format("Dynamic model %d", model);
    // Model 14 loads 20014, but model 15 loads 20016, so the exception must stay.
    const UINT id = model == 15 ? 20016u : UINT(20000 + model);
    return ResourceText(id, fallback.GetString());
}

CString GetFilterStrengthName(double noise)
{
    const int level = GetPositionStrengthLevel(noise);
    return ResourceText(kStrengthNames[level], kStrengthTexts[level]);
}

CString GetFilterDescription(int model, double noise)
{
    CString text;
    // The temporary strings live until the end of the statement, so their pointers are still valid
    // while Format reads them.
    text.Format("%s - %s", GetDynamicModelName(model).GetString(), GetFilterStrengthName(noise).GetString());
    return text;
}

// A level outside 0 to 4 gives zero noise, which GetPositionStrengthLevel reads back as medium.
double GetPositionNoiseForStrength(int level)
{
    return level >= 0 && level <= 4 ? M(kPositionNoise[level]) : M(0.0);
}

int GetPositionStrengthLevel(double noise)
{
    // Each limit is the midpoint of two neighbours in kPositionNoise: (0.025 + 0.075) / 2 = 0.05
    // and (0.075 + 0.2) / 2 = 0.1375. Choosing a level and reading it back thus gives the same
    // level; change both tables together.
    static constexpr double kLimits[4] = {0.05, 0.1375, 0.35, 1.0};
    return StrengthLevel(noise, kLimits);
}

double GetHeightNoiseForStrength(int level)
{
    return level >= 0 && level <= 4 ? M(kHeightNoise[level]) : M(0.0);
}

int GetHeightStrengthLevel(double noise)
{
    // Midpoints of kHeightNoise, for example (0.1 + 0.5) / 2 = 0.3.
    static constexpr double kLimits[4] = {0.0125, 0.06, 0.3, 1.5};
    return StrengthLevel(noise, kLimits);
}

// ---------------------------------------------------------------------------
// CFiltDefList

void CFiltDefList::Remove(sFiltDef* def)
{
    if (!def)
        return;
    // The list owns its records, so a found one is deleted and the caller's pointer is dead
    // afterwards. A pointer that is not in the list is left alone.
    const auto it = std::find(m_items.begin(), m_items.end(), def);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    delete def;
}

namespace
{
// The record of a computation and object in a list of records; as const as the caller asks.
sFiltDef* FindFilter(const std::vector<sFiltDef*>& items, int computationId, int objectId)
{
    // Ids of 0 or below never match, even if a record holds them. With duplicates the first in
    // list order wins.
    if (computationId <= 0 || objectId <= 0)
        return nullptr;
    for (sFiltDef* r : items)
        if (r->computationId == computationId && r->objectId == objectId)
            return r;
    return nullptr;
}
} // namespace

sFiltDef* CFiltDefList::Find(int computationId, int objectId)
{
    return FindFilter(m_items, computationId, objectId);
}

const sFiltDef* CFiltDefList::Find(int computationId, int objectId) const
{
    return FindFilter(m_items, computationId, objectId);
}

sFiltDef* CFiltDefList::FindByNode(int computationId, int nodeId, const CNodeDefList* nodes)
{
    if (!nodes)
        return nullptr;
    // A node that maps to an object id of 0 or below finds nothing.
    return Find(computationId, nodes->GetObjectOfNode(nodeId));
}

// Records are paired by their ids, so list order does not matter. Unequal counts return their
// difference, and a record without a partner returns 999, which includes one whose ids are not
// positive.
int CFiltDefList::Compare(const CFiltDefList& other) const
{
    if (GetCount() != other.GetCount())
        return GetCount() - other.GetCount();
    for (const sFiltDef* a : m_items)
    {
        const sFiltDef* b = other.Find(a->computationId, a->objectId);
        if (!b)
            return 999;
        if (const int c = CompareWords(*a, *b))
            return c;
    }
    return 0;
}

// Block type 32 holds records that name their version, type 20 the oldest layout. A return of 0
// leaves the list as it was.
int CFiltDefList::ReadBlock(CFile& file, BOOL current)
{
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end) || type != (current ? 32u : 20u))
        return 0;
    if (end == start)
        return 1;
    // The records join the list only when the whole block has been read.
    std::vector<uint8_t> buffer(sizeof(sFiltDef));
    Records read;
    while (file.GetPosition() < end)
    {
        const uint64_t left = end - file.GetPosition();
        Layout layout = Layout::V0;
        if (current)
        {
            uint8_t head[8];
            const uint64_t at = file.GetPosition();
            if (left < sizeof head || !DefListDetail::ReadExact(file, head, sizeof head))
                return 0;
            // The head was read just to learn the version; going back lets the record be read
            // whole, with offsets counted from its start.
            file.Seek(int64_t(at), CFile::begin);
            uint16_t version;
            std::memcpy(&version, head + 4, 2);
            layout = LayoutOf(version);
        }
        const size_t size = SizeOf(layout);
        // An unknown layout or a record cut short by the block end stops the read.
        if (size == 0 || left < size)
            return 0;
        std::fill(buffer.begin(), buffer.end(), uint8_t(0));
        if (!DefListDetail::ReadExact(file, buffer.data(), size))
            return 0;

        auto def = NewRecord();
        // The older layouts fill in single fields, whereas V30 and V31 replace the complete
        // record, defaults included. V30 then needs its front part rearranged.
        switch (layout)
        {
        case Layout::V0: ConvertV0(*def, buffer.data()); break;
        case Layout::V1:
        case Layout::V2: ConvertV12(*def, buffer.data(), layout == Layout::V1); break;
        case Layout::V30:
            std::memcpy(static_cast<void*>(def.get()), buffer.data(), sizeof(sFiltDef));
            RebuildV30(*def);
            break;
        default: std::memcpy(static_cast<void*>(def.get()), buffer.data(), sizeof(sFiltDef)); break;
        }
        // Also stamps the current size and version, so converted records no longer show their old
        // layout.
        NormaliseFilterDef(def.get());
        read.push_back(std::move(def));
    }
    AppendAll(std::move(read));
    return 1;
}

// ---------------------------------------------------------------------------
// CObsFiltDefList

sObsFiltDef* CObsFiltDefList::FindByObsId(int obsId)
{
    if (obsId <= 0)
        return nullptr;
    // Returns the first match only, though several records with different keys may share an
    // observation; SetActive changes all of them.
    for (sObsFiltDef* r : m_items)
        if (r->obsId == obsId)
            return r;
    return nullptr;
}

namespace
{
sObsFiltDef* FindObsFilter(const std::vector<sObsFiltDef*>& items, int key, int obsId)
{
    if (key <= 0 || obsId <= 0)
        return nullptr;
    for (sObsFiltDef* r : items)
        if (r->key == key && r->obsId == obsId)
            return r;
    return nullptr;
}
} // namespace

sObsFiltDef* CObsFiltDefList::FindByKey(int key, int obsId)
{
    return FindObsFilter(m_items, key, obsId);
}

const sObsFiltDef* CObsFiltDefList::FindByKey(int key, int obsId) const
{
    return FindObsFilter(m_items, key, obsId);
}

void CObsFiltDefList::SetActive(int obsId, BOOL active)
{
    for (sObsFiltDef* r : m_items)
    {
        if (r->obsId != obsId)
            continue;
        if (active)
            r->flags |= kObsFiltActive;
        else
            r->flags &= ~kObsFiltActive;
    }
}

// Works like the position filter comparison, with key and observation id as the pair.
int CObsFiltDefList::Compare(const CObsFiltDefList& other) const
{
    if (GetCount() != other.GetCount())
        return GetCount() - other.GetCount();
    for (const sObsFiltDef* a : m_items)
    {
        const sObsFiltDef* b = other.FindByKey(a->key, a->obsId);
        if (!b)
            return 999;
        if (const int c = CompareWords(*a, *b))
            return c;
    }
    return 0;
}

int CObsFiltDefList::ReadBlock(CFile& file)
{
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end) || type != sObsFiltDefTraits::kBlockType)
        return 0;
    // There is one layout for this block, so no version is looked at or converted.
    return ReadCurrentRecords(file, end);
}
