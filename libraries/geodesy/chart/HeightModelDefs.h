#pragma once
// The two records that describe a vertical reference: the stored height-model
// definition (sDatumDef, the blocks of the Chart Datum header record and the
// engine's vertical models) and the chart datum's in-memory state
// (sChartDatumDef). Builders, copies and comparisons by parts, with model
// properties (file datum, file name, accuracy) looked up in the geoid-model
// catalogue. The state's members that resolve datum selectors live with
// CChartDatum.
#include <cstdint>
#include <string>

#include "libraries/database/HdrGeodeticRecords.h"

class CGeoidModel;

inline constexpr int kModelFileNameLength = 260; // characters a name buffer holds before its zero

// The chart datum's vertical reference as it is loaded. Not stored: the model
// pointers belong to the CChartDatum that holds the record.
struct sChartDatumDef
{
    int32_t datum = 0;         // datum slot of the heights
    int32_t heightModelId = 0; // packed geoid and level model
    int32_t geoidDatum = 0;
    int32_t geoidId = 0; // 0 none, 1 fixed offset only, 2..998 catalogue, 900 file, -999 invalid
    char geoidFile[kModelFileNameLength + 1] = {};
    CGeoidModel* geoidModel = nullptr;
    int32_t geoidKind = 0; // 0 geographic degrees, 1 grid
    int32_t geoidReserved = -1;
    int32_t levelDatum = 0;
    int32_t levelId = 1000; // 1000 none, 1001..1998 catalogue, 1900 file, -999 invalid
    char levelFile[kModelFileNameLength + 1] = {};
    CGeoidModel* levelModel = nullptr;
    int32_t levelKind = 0;
    int32_t levelReserved = -1;
    double offset = 0.0;     // handed to the geoid model
    double unitFactor = 1.0; // survey units per metre
};

// A full set of height-model parameters; empty files take the catalogue's.
struct sHeightModelParams
{
    int datum = 0;
    int geoidId = 0;
    int geoidDatum = 0;
    std::string geoidFile;
    int levelId = 1000;
    int levelDatum = 0;
    std::string levelFile;
    double offset = 0.0;
    double unitFactor = 1.0;
};

// Catalogue lookups: the datum of the model's values and its file name.
int ModelFileDatum(int id);
std::string ModelFileName(int id);
// Zeroes the buffer and copies at most 260 characters; true when src was not empty.
bool CopyName(char* dst, const char* src);
bool NameEquals(const char* a, const char* b);

// Without a geoid the level and the offset go; the packed id.
int NormalizeLevelId(int& geoidId, int& levelId, double& offset);
// Fills the model datums from the ids and the horizontal datum d; the packed
// id, or the geoid id itself when there is no geoid model.
int FillModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset, int d);
int FillModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset, const sDatumDef& r);
int FillModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset,
                    const sChartDatumDef& r);

// Builders: accuracy <= 0 stores the catalogue's combined standard deviation.
void FillDatumDef(sDatumDef* def, int datum, int modelId, double offset, double accuracy);
void FillDatumDef(sDatumDef* def, int datum, int geoidId, int levelId, double offset, double accuracy);
void FillDatumDef(sDatumDef* def, int datum, int geoidId, const char* geoidName, int levelId, const char* levelName,
                  double offset, double accuracy);
void FillDatumDef(sDatumDef* def, const sHeightModelParams& params, double accuracy);

// Parts: geoid (datum, model, name), level (datum, model, name), offset. All
// three flags stand for the whole record.
bool CopyDatumDefParts(const sDatumDef* src, sDatumDef* dst, bool geoidPart, bool levelPart, bool offsetPart);
bool CompareDatumDefParts(const sDatumDef* a, const sDatumDef* b, bool geoidPart, bool levelPart, bool offsetPart);

bool CopyState(const sChartDatumDef* src, sChartDatumDef* dst, bool keepModels);
bool IsSameState(const sChartDatumDef& a, const sChartDatumDef& b, bool compareModels);

// Whether the model's catalogue entry and file are usable / its file resolves.
bool HasGeoidModelFile(int id, std::string& path);
bool CanResolveGeoidModelFile(int id, std::string& path);
