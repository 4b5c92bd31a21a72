#pragma once
// Height-model numbers and the packed identifier holding a geoid and a level
// model; the 576-byte height-model record and the chart-datum record that
// embeds two of them; ellipsoid checks and the reversal of datum shifts.
// Free functions over byte records; none keeps state.
#include <string>

#include "libraries/core/GeoidModels.h"
#include "platform/win32/Types.h"

inline constexpr int kHeightModelRecordSize = 576;
inline constexpr int kChartDatumRecordSize = 1192;

bool IsSpecialHeightModel(int id);
inline bool IsGeoidFileModel(int id)
{
    return id == 900;
}
inline bool IsLevelFileModel(int id)
{
    return id == 1900;
}

int GetGeoidModelId(int packed);
int GetLevelModelId(int packed);
int MakeLevelModelPart(int level);
int MakeHeightModelId(int geoid, int level);

int InitHeightModelRecord(void* model, int number);
void BuildHeightModelRecord(void* model, int number, int packedId, double value1, double value2);
void NormaliseHeightModel(void* model);
void CopyNormalisedHeightModel(void* target, const void* source);
bool EqualHeightModels(const void* a, const void* b);
int GetHeightModelCode(const void* model, int recId);
int GetDatumCode(const int* word);

void InitChartDatumRecord(void* rec228, int number);
void NormaliseChartDatum(void* rec228);
void CopyNormalisedChartDatum(void* target, const void* source);
struct sChartDatumRecord
{
    BYTE bytes[kChartDatumRecordSize];
};
bool EqualChartDatums(sChartDatumRecord a, sChartDatumRecord b);

bool CheckSemiMajorAxis(const void* rec13, BOOL strict);
bool FixEllipsoidUnit(void* rec13);
bool SameEllipsoidParameters(const void* a, const void* b);
bool SameEllipsoid(const void* a, const void* b);
int ClassifyWgs84Ellipsoid(const void* rec13);
int ClassifyGrs80NonItrfEllipsoid(const void* rec13);
int ClassifyGrs80Ellipsoid(const void* rec13);
int ClassifyItrfDatum(const void* rec13, std::string name);

struct EllipsoidKey
{
    double semiMajorAxis = 0.0;
    double inverseFlattening = 0.0;
    std::string ellipsoidName;
    std::string datumName;
};
int MatchEllipsoid(const EllipsoidKey& a, const EllipsoidKey& b);

void ReverseDatumShift(void* rec206, void* rec188, void* other206, void* outPair);
void ReverseDatumShiftOnly(void* rec206, void* outPair);

bool IsMetaDataTimeInside(const void* rec233);
