/*
 * Turns height-model ids, names, an offset and an accuracy into a complete sDatumDef, and copies
 * or compares such definitions and the in-memory sChartDatumDef. The FillDatumDef overloads unpack
 * their ids and hand over to Build, which lets FillModelDatums settle ids, datums and offset
 * before it looks up missing names and the accuracy, because those lookups need the settled ids.
 * File datums, names and deviations are fetched from the geoid catalogue on request.
 */
#include "libraries/geodesy/chart/HeightModelDefs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "libraries/database/HeightModel.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/geoid/HeightModels.h"

int ModelFileDatum(int id)
{
    return CGeoidInfo(id).FileDatum;
}

std::string ModelFileName(int id)
{
    return CGeoidInfo(id).GeoidFile;
}

bool CopyName(char* dst, const char* src)
{
    // The buffer must hold 261 bytes. Zeroing it first matters because strncpy writes no
    // terminator when src has 260 characters or more; a null src leaves an empty name.
    std::memset(dst, 0, kModelFileNameLength + 1);
    if (!src)
        return false;
    std::strncpy(dst, src, kModelFileNameLength);
    return *src != '\0';
}

bool NameEquals(const char* a, const char* b)
{
    // Null counts as an empty name, so null and "" are equal and strcmp gets no null pointer.
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

int NormalizeLevelId(int& geoidId, int& levelId, double& offset)
{
    if (geoidId > 0)
    {
        // A level id at or below 1000, the invalid -999 included, becomes 1000, the value for no
        // level model.
        if (levelId <= 1000)
            levelId = 1000;
    }
    else
    {
        levelId = 1000;
        offset = 0.0;
    }
    return MakeHeightModelId(geoidId, levelId);
}

int FillModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset, int d)
{
    if (geoidId <= 0)
    {
        // With no geoid model both datums come from the sum of id and d: id -5 with d 2 gives 3.
        // Id 0 takes d as it is, so a negative d keeps its sign.
        geoidDatum = levelDatum = std::abs(geoidId + d);
        if (geoidId == 0)
            geoidDatum = levelDatum = d;
        levelId = 1000;
        offset = 0.0;
        return geoidId;
    }
    if (geoidId == 1)
    {
        // Id 1 is a fixed offset without a geoid model, so its values refer to d; the catalogue is
        // asked for a datum only when a level model above 1000 is chosen.
        geoidDatum = d;
        levelDatum = levelId > 1000 ? ModelFileDatum(levelId) : d;
    }
    else
    {
        geoidDatum = ModelFileDatum(geoidId);
        levelDatum = ModelFileDatum(levelId);
    }
    return MakeHeightModelId(geoidId, levelId);
}

int FillModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset, const sDatumDef& r)
{
    return FillModelDatums(geoidId, geoidDatum, levelId, levelDatum, offset, r.horizontal_datum);
}

int FillModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset,
                    const sChartDatumDef& r)
{
    return FillModelDatums(geoidId, geoidDatum, levelId, levelDatum, offset, r.datum);
}

namespace
{

// Every byte after geoid_datum zeroed, the three datums set, the models,
// datums and offset settled, then the names and the accuracy.
void Build(sDatumDef* def, int datum, int geoidDatum, int levelDatum, int geoidId, const char* geoidName, int levelId,
           const char* levelName, double offset, double accuracy)
{
    if (!def)
        return;
    std::memset(reinterpret_cast<char*>(def) + offsetof(sDatumDef, geoid_model), 0,
                sizeof(sDatumDef) - offsetof(sDatumDef, geoid_model));
    def->horizontal_datum = datum;
    def->geoid_datum = geoidDatum;
    def->level_datum = levelDatum;
    // FillModelDatums changes its arguments, so it works on copies. A geoid id of 0 or less turns
    // level 1500 with offset 0.3 into level 1000 with offset 0.
    int g = geoidId, gd = geoidDatum, l = levelId, ld = levelDatum;
    double o = offset;
    FillModelDatums(g, gd, l, ld, o, datum);
    def->geoid_model = g;
    def->geoid_datum = gd;
    def->level_model = l;
    def->level_datum = ld;
    def->fixed_offset = o;
    // The settled ids g and l are used, so a level model dropped above does not count towards the
    // deviation looked up.
    def->accuracy = accuracy > 0.0 ? accuracy : GetHeightModelStdDev(g, l);
    const std::string gn = geoidName && *geoidName ? std::string(geoidName) : ModelFileName(g);
    const std::string ln = levelName && *levelName ? std::string(levelName) : ModelFileName(l);
    std::strncpy(def->geoid_name, gn.c_str(), kModelFileNameLength);
    std::strncpy(def->level_name, ln.c_str(), kModelFileNameLength);
}

} // namespace

void FillDatumDef(sDatumDef* def, int datum, int modelId, double offset, double accuracy)
{
    // The level part of a packed id is its level model (GetLevelModelId), so
    // that packed id 0 stands for no level model (1000).
    Build(def, datum, datum, datum, GetGeoidModelId(modelId), nullptr, GetLevelModelId(modelId), nullptr, offset,
          accuracy);
}

void FillDatumDef(sDatumDef* def, int datum, int geoidId, int levelId, double offset, double accuracy)
{
    Build(def, datum, datum, datum, GetGeoidModelId(geoidId), nullptr, GetGeoidModelId(levelId), nullptr, offset,
          accuracy);
}

void FillDatumDef(sDatumDef* def, int datum, int geoidId, const char* geoidName, int levelId, const char* levelName,
                  double offset, double accuracy)
{
    Build(def, datum, datum, datum, GetGeoidModelId(geoidId), geoidName, GetGeoidModelId(levelId), levelName, offset,
          accuracy);
}

void FillDatumDef(sDatumDef* def, const sHeightModelParams& p, double accuracy)
{
    Build(def, p.datum, p.geoidDatum, p.levelDatum, GetGeoidModelId(p.geoidId), p.geoidFile.c_str(),
          GetGeoidModelId(p.levelId), p.levelFile.c_str(), p.offset, accuracy);
}

bool CopyDatumDefParts(const sDatumDef* src, sDatumDef* dst, bool geoidPart, bool levelPart, bool offsetPart)
{
    if (!src || !dst)
        return false;
    // Only the full copy also carries horizontal_datum and accuracy; a copy by parts leaves them
    // in dst as they were.
    if (geoidPart && levelPart && offsetPart)
    {
        *dst = *src;
        return true;
    }
    if (geoidPart)
    {
        dst->geoid_datum = src->geoid_datum;
        dst->geoid_model = src->geoid_model;
        std::memcpy(dst->geoid_name, src->geoid_name, sizeof dst->geoid_name);
    }
    if (levelPart)
    {
        dst->level_datum = src->level_datum;
        dst->level_model = src->level_model;
        std::memcpy(dst->level_name, src->level_name, sizeof dst->level_name);
    }
    if (offsetPart)
        dst->fixed_offset = src->fixed_offset;
    return true;
}

bool CompareDatumDefParts(const sDatumDef* a, const sDatumDef* b, bool geoidPart, bool levelPart, bool offsetPart)
{
    if (!a || !b)
        return false;
    // The field size bounds the comparison, so a name that fills its array without a zero is not
    // read past the end.
    const auto names = [](const char* x, const char* y, std::size_t n) { return strncmp(x, y, n) == 0; };
    // The whole-record test also includes horizontal_datum and accuracy, which no single part
    // covers. Doubles are compared exactly.
    if (geoidPart && levelPart && offsetPart)
        return a->horizontal_datum == b->horizontal_datum && a->geoid_datum == b->geoid_datum &&
               a->geoid_model == b->geoid_model && names(a->geoid_name, b->geoid_name, sizeof a->geoid_name) &&
               a->level_datum == b->level_datum && a->level_model == b->level_model &&
               names(a->level_name, b->level_name, sizeof a->level_name) && a->fixed_offset == b->fixed_offset &&
               a->accuracy == b->accuracy;
    if (geoidPart && (a->geoid_datum != b->geoid_datum || a->geoid_model != b->geoid_model ||
                      !names(a->geoid_name, b->geoid_name, sizeof a->geoid_name)))
        return false;
    if (levelPart && (a->level_datum != b->level_datum || a->level_model != b->level_model ||
                      !names(a->level_name, b->level_name, sizeof a->level_name)))
        return false;
    // With no flag set nothing is compared, and two non-null definitions match.
    return !offsetPart || a->fixed_offset == b->fixed_offset;
}

bool CopyState(const sChartDatumDef* src, sChartDatumDef* dst, bool keepModels)
{
    if (!src || !dst)
        return false;
    *dst = *src;
    // The assignment copies the model pointers, not the models, so with keepModels both records
    // point to the same objects and only their owner may delete them.
    if (!keepModels)
        dst->geoidModel = dst->levelModel = nullptr;
    return true;
}

bool IsSameState(const sChartDatumDef& a, const sChartDatumDef& b, bool compareModels)
{
    const bool geoid = a.geoidId == b.geoidId && a.geoidDatum == b.geoidDatum && a.geoidKind == b.geoidKind &&
                       a.geoidReserved == b.geoidReserved && a.offset == b.offset && a.unitFactor == b.unitFactor &&
                       NameEquals(a.geoidFile, b.geoidFile);
    const bool level = a.levelId == b.levelId && a.levelDatum == b.levelDatum && a.levelKind == b.levelKind &&
                       a.levelReserved == b.levelReserved && a.unitFactor == b.unitFactor &&
                       NameEquals(a.levelFile, b.levelFile);
    const bool common = a.datum == b.datum && a.heightModelId == b.heightModelId;
    if (!(geoid && level && common))
        return false;
    // Models are compared by address: two records that loaded the same file into separate objects
    // differ when compareModels is set.
    return !compareModels || (a.geoidModel == b.geoidModel && a.levelModel == b.levelModel);
}

bool HasGeoidModelFile(int id, std::string& path)
{
    // The check returns 0 on success, so 0 becomes true.
    return VerifyGeoidModel(id, path, nullptr, 0) == 0;
}

bool CanResolveGeoidModelFile(int id, std::string& path)
{
    return ResolveProjectModelFile(id, path, nullptr) == 0;
}
