/*
 * Computes the separation between ellipsoidal heights and chart datum as a geoid height plus an
 * optional level-model height, corrected for datum changes, and applies it to points and survey
 * records. The setters fill m_state through Apply, which then loads the models it names; the
 * computing calls need a definition and, when a geoid is named, its loaded model.
 * ComputeSeparation answers from grids in memory where it can and otherwise converts the point
 * step by step. Problems are collected as bits in m_status, so a returned number alone does not
 * show that every model had a value. Each object owns its models and the temporary copies of their
 * files.
 */
#include "libraries/geodesy/chart/ChartDatum.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "libraries/core/ProjectFolders.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HeightModel.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/suite/UnitLibrary.h"

namespace
{
constexpr double kDegToRad = M_PI / 180.0;
constexpr double kRadToDeg = 57.29577951308232;

// Counts the objects of the whole process. Each constructor, the copying one included, takes a new
// number, which keeps the names of temporary files apart; atomic because objects may be made on
// several threads.
std::atomic<unsigned> g_serial{0};

// 16 M nodes: 64 MB of values, a 1-arc-minute grid of a large sea area.
constexpr int kInMemoryGridNodes = 16 * 1024 * 1024;

// A position record holds a position when it carries a time (its year) and
// any of its survey-datum coordinates is set.
bool HasPosition(const Rux::Results::sNodeResult* rec)
{
    return rec && rec->time.wYear != 0 &&
           (rec->latitude != 0.0 || rec->longitude != 0.0 || rec->easting != 0.0 || rec->northing != 0.0);
}

// An exact comparison is right here, because the marker is assigned and passed on, not calculated.
bool IsNoValue(double v)
{
    return v == kChartNoValue;
}

// Converts the two horizontal coordinates in place; the height in p[2] is left alone.
void ToRadians2(double* p)
{
    p[0] *= kDegToRad;
    p[1] *= kDegToRad;
}

void ToDegrees2(double* p)
{
    p[0] *= kRadToDeg;
    p[1] *= kRadToDeg;
}
} // namespace

CChartDatum::CChartDatum() : m_serial(++g_serial)
{
    Initialise();
}

// The base class takes the definition first, since the vertical model is read from it. Initialise
// has to come before SetFromDef, as it would wipe the state that call fills. Nothing is loaded
// yet, so no release is asked for.
CChartDatum::CChartDatum(const sDatumTrafoDef* def, int primary, int secondary)
    : CDatumTrafo(def, primary, secondary), m_serial(++g_serial)
{
    Initialise();
    SetFromDef(&Definition().verticalModels[0], false);
}

CChartDatum::CChartDatum(CHdrList* list, const CSysDefList* systems, int primary, int secondary, int reportLevel)
    : CDatumTrafo(list, systems, primary, secondary, reportLevel), m_serial(++g_serial)
{
    Initialise();
    SetFromDef(&Definition().verticalModels[0], false);
}

CChartDatum::~CChartDatum()
{
    ReleaseModels();
}

// The base starts empty and the assignment brings the definition over. Initialise runs first
// because the assignment begins by releasing models and must find null pointers, not indeterminate
// ones.
CChartDatum::CChartDatum(const CChartDatum& other) : CDatumTrafo(), m_serial(++g_serial)
{
    Initialise();
    *this = other;
}

CChartDatum& CChartDatum::operator=(const CChartDatum& other)
{
    if (this == &other)
        return *this;
    // Our own copies go with our own models; the other object's marks and
    // copies stay its own, and loading makes copies of our own.
    ReleaseModels();
    // The settings are shared, not taken over: with the flag off, ReleaseProjectSettings leaves
    // them in place.
    m_projectSettings = other.m_projectSettings;
    m_ownsProjectSettings = false;
    const sDatumTrafoDef def = other.Definition();
    SetDefinition(&def, other.PrimarySlot(), other.SecondarySlot());
    // The status is not copied. Reset marks the models as not loaded, and LoadModels then records
    // what went right or wrong for this object.
    Reset();
    CopyState(&other.m_state, &m_state, false);
    LoadModels();
    return *this;
}

// Compares what was asked for: definition, slots and vertical state. The status bits, the last
// computed values and the project settings do not count.
bool CChartDatum::operator==(const CChartDatum& other) const
{
    if (this == &other)
        return true;
    return IsDefinitionEqual(&other.Definition()) && PrimarySlot() == other.PrimarySlot() &&
           SecondarySlot() == other.SecondarySlot() && IsSameState(other.m_state, m_state, false);
}

// Models ---------------------------------------------------------------------

void CChartDatum::Reset()
{
    m_state = sChartDatumDef{};
    m_state.unitFactor = MetersToUnits(1.0);
    m_status = kChartModelsNotLoaded;
    m_separation = m_geoidValue = m_levelValue = 0.0;
}

void CChartDatum::Release(bool releaseFirst)
{
    if (releaseFirst)
        ReleaseModels();
    Reset();
}

void CChartDatum::Initialise()
{
    m_projectSettings.reset();
    m_ownsProjectSettings = false;
    m_tempFileMarks = 0;
    Reset();
}

// Drops one model together with the temporary copy of its file. The model id in the state stays,
// so a later LoadModels loads it again; until then a state that names a geoid yields no
// separation.
void CChartDatum::ReleaseModel(bool level)
{
    CGeoidModel*& model = level ? m_state.levelModel : m_state.geoidModel;
    const unsigned mark = level ? 4u : 2u;
    // The grid pair was prepared with this model, so it has to let go before the model is deleted.
    m_grids.Forget(level ? 1 : 0);
    delete model;
    model = nullptr;
    std::string& copy = m_tempCopies[level ? 1 : 0];
    // The model is deleted before its file is removed. Only a copy made by CopyModelFileToTemp is
    // named here, so the source file is never touched, and a failed removal is ignored.
    if ((m_tempFileMarks & mark) && !copy.empty())
    {
        std::error_code ec;
        std::filesystem::remove(copy, ec);
    }
    copy.clear();
    m_tempFileMarks &= ~mark;
}

void CChartDatum::ReleaseGeoidModelFile()
{
    ReleaseModel(false);
}

void CChartDatum::ReleaseLevelModelFile()
{
    ReleaseModel(true);
}

void CChartDatum::ReleaseModels()
{
    m_status = kChartModelsNotLoaded;
    ReleaseModel(false);
    ReleaseModel(true);
    ReleaseProjectSettings();
}

// Puts a private copy of a project's model file in the temporary folder and points path at it.
// Without settings, for other files, or without such a folder it returns true and leaves path as
// it is; false means that the copying itself failed.
bool CChartDatum::CopyModelFileToTemp(bool level, std::string& path)
{
    if (!m_projectSettings || !IsProFile(path))
        return true;
    const std::string folder = GetTempFolder();
    if (folder.empty())
        return true;
    // The process and this object name the copy, so that neither another
    // program nor another chart datum on this thread can delete it.
    char prefix[32];
    // Two groups of eight hex digits, each with an underscore: process 4660 and serial 7 give
    // 00001234_00000007_ in front of the file name.
    std::snprintf(prefix, sizeof prefix, "%08X_%08X_", unsigned(::getpid()), m_serial);
    const std::filesystem::path target = std::filesystem::path(folder) / (prefix + ExtractFileName(path, false));
    std::error_code ec;
    // An error here needs no test of its own, since copy_file then fails as well.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing, ec))
        return false;
    path = target.string();
    // The name and the mark are what ReleaseModel later uses to find and delete the copy, so they
    // are set only once the copy exists.
    m_tempCopies[level ? 1 : 0] = path;
    m_tempFileMarks |= level ? 4u : 2u;
    return true;
}

// Finds the file for a model id. Ids 900 and 1900 take the name kept in the state; other ids take
// the catalogue's name for them.
bool CChartDatum::ResolveModelFile(bool level, std::string& path)
{
    const int id = level ? m_state.levelId : m_state.geoidId;
    path = level ? m_state.levelFile : m_state.geoidFile;
    if (id != (level ? 1900 : 900))
        path = ModelFileName(id);
    // No name at all is not an error: LoadModel then creates the model from its id alone.
    if (path.empty())
        return true;
    // Needed before both the search and the copying, which read the project's folders.
    EnsureProjectSettings();
    std::error_code ec;
    if (!(std::filesystem::path(path).is_absolute() && std::filesystem::is_regular_file(path, ec)))
    {
        CGeoidInfo info(id);
        info.GeoidFile = path;
        if (!info.ResolveFile(path, m_projectSettings.get()))
            return false;
    }
    return CopyModelFileToTemp(level, path);
}

// Loads the geoid or the level model if the state asks for one and none is held yet. A model
// already held is kept even if the id has changed, so switching models needs a release first. On
// failure the id falls back to the value for no model (0 or 1000) and the unusable bit is set.
int CChartDatum::LoadModel(bool level)
{
    int& id = level ? m_state.levelId : m_state.geoidId;
    CGeoidModel*& model = level ? m_state.levelModel : m_state.geoidModel;
    const unsigned unusable = level ? kChartLevelUnusable : kChartGeoidUnusable;
    // Geoid ids run from 1 to 999 and level ids start above 1000, so 0 and 1000 both mean that
    // there is nothing to load.
    const bool wanted = level ? id > 1000 : id >= 1 && id <= 999;
    if (id == -999)
    {
        m_status |= unusable;
        id = level ? 1000 : 0;
        return -999;
    }
    if (model || !wanted)
        return id;
    std::string path;
    if (!ResolveModelFile(level, path))
    {
        m_status |= unusable;
        id = level ? 1000 : 0;
        return -999;
    }
    // The fixed offset goes into the geoid model alone. Both heights are added later, so giving it
    // to the level model too would count it twice.
    auto created = std::make_unique<CGeoidModel>(id, level ? 1 : 0, -1, path.empty() ? nullptr : path.c_str(),
                                                 m_state.unitFactor, level ? 0.0 : m_state.offset, true);
    if (!created->IsValid())
    {
        // The copy made for it goes too.
        model = created.release();
        ReleaseModel(level);
        m_status |= unusable;
        id = level ? 1000 : 0;
        return -999;
    }
    // Every sounding asks the model: a grid of moderate size is held in memory
    // rather than sampled from its file.
    if (CGeoidGrid* grid = created->m_grid.get();
        grid && grid->IsOpen() && !grid->HasValues() && grid->m_nodeCount <= kInMemoryGridNodes)
        grid->LoadValues(nullptr);
    (level ? m_state.levelKind : m_state.geoidKind) = created->IsGridCoordinateModel() ? 1 : 0;
    // The state owns the model from here on; the grid pair only gets the pointer, in lane 0 for
    // the geoid and lane 1 for the level model.
    model = created.release();
    m_grids.Prepare(level ? 1 : 0, model);
    return id;
}

int CChartDatum::LoadGeoidModel()
{
    return LoadModel(false);
}

int CChartDatum::LoadLevelModel()
{
    return LoadModel(true);
}

// Returns the combined model id, or -999 when a model was unusable. A geoid id that is positive
// but outside the loadable range, such as 1200, also ends in -999, because no model stands behind
// it.
int CChartDatum::LoadModels()
{
    m_status &= ~kChartModelsNotLoaded;
    LoadModel(false);
    LoadModel(true);
    if ((m_status & (kChartGeoidUnusable | kChartLevelUnusable)) || (m_state.geoidId > 0 && !m_state.geoidModel))
        return -999;
    return m_state.heightModelId;
}

// Setting the vertical reference --------------------------------------------

int CChartDatum::Apply(bool releaseFirst, const std::function<int(sChartDatumDef&)>& fill)
{
    if (releaseFirst)
        Release(true);
    // LoadModel only sets these bits, so marks left by an earlier try are cleared here.
    m_status &= ~(kChartGeoidUnusable | kChartLevelUnusable);
    // A refused fill stops before loading; after a release the object is then left without models.
    if (fill(m_state) == -999)
        return -999;
    return LoadModels();
}

int CChartDatum::SetFromState(const sChartDatumDef* state, bool releaseFirst)
{
    if (!state)
        return -999;
    return Apply(releaseFirst, [&](sChartDatumDef& s) {
        // Models already loaded stay with this object.
        CGeoidModel* geoid = s.geoidModel;
        CGeoidModel* level = s.levelModel;
        CopyState(state, &s, false);
        s.geoidModel = geoid;
        s.levelModel = level;
        return 0;
    });
}

// An equal state returns at once with nothing released or loaded, so grids already in memory
// survive repeated calls with the same settings.
int CChartDatum::SetFromState(const sChartDatumDef* state)
{
    if (!state)
        return -999;
    if (IsSameState(*state, m_state, false))
        return m_state.heightModelId;
    return SetFromState(state, true);
}

int CChartDatum::SetFromDef(const sDatumDef* def, bool releaseFirst)
{
    if (!def)
        return -999;
    return Apply(releaseFirst, [&](sChartDatumDef& s) { return SetStateFromDef(&s, def); });
}

int CChartDatum::SetFromDef(const sDatumDef* def)
{
    if (!def)
        return -999;
    if (IsSameDef(m_state, *def))
        return m_state.heightModelId;
    return SetFromDef(def, true);
}

// A definition holds two vertical models; second picks entry 1 instead of 0. A null definition
// gives -999 and changes nothing.
int CChartDatum::SetFromDatumDefinition(const sDatumTrafoDef* def, bool second, bool releaseFirst)
{
    return def ? SetFromDef(&def->verticalModels[second ? 1 : 0], releaseFirst) : -999;
}

int CChartDatum::SetFromDatumDefinition(const sDatumTrafoDef* def, bool second)
{
    return def ? SetFromDef(&def->verticalModels[second ? 1 : 0]) : -999;
}

int CChartDatum::SetFromHeaderRecord(const sHdrChartDatumRecord* record, bool second, bool releaseFirst)
{
    return record ? SetFromDef(&record->datumDefs[second ? 1 : 0], releaseFirst) : -999;
}

int CChartDatum::SetFromHeaderRecord(const sHdrChartDatumRecord* record, bool second)
{
    return record ? SetFromDef(&record->datumDefs[second ? 1 : 0]) : -999;
}

int CChartDatum::SetHeightModel(int modelId, double offset, int datum, bool releaseFirst)
{
    return Apply(releaseFirst, [&](sChartDatumDef& s) { return SetStateFromParams(&s, modelId, offset, datum); });
}

// Only the id, the offset and the datum are compared; file names play no part, since setting by id
// clears them.
int CChartDatum::SetHeightModelIfChanged(int modelId, double offset, int datum)
{
    if (IsSameModelId(m_state, modelId, offset, datum))
        return m_state.heightModelId;
    return SetHeightModel(modelId, offset, datum, true);
}

int CChartDatum::SetHeightModels(int geoidId, int levelId, double offset, double unitFactor, int datum,
                                 bool releaseFirst)
{
    return Apply(releaseFirst, [&](sChartDatumDef& s) {
        return SetStateFromParams(&s, geoidId, levelId, offset, unitFactor, datum);
    });
}

int CChartDatum::SetHeightModelsIfChanged(int geoidId, int levelId, double offset, double unitFactor, int datum)
{
    if (IsSameModels(m_state, geoidId, levelId, offset, unitFactor, datum))
        return m_state.heightModelId;
    return SetHeightModels(geoidId, levelId, offset, unitFactor, datum, true);
}

int CChartDatum::SetHeightModels(const sHeightModelParams& params, bool releaseFirst)
{
    return Apply(releaseFirst, [&](sChartDatumDef& s) { return SetStateFromParams(&s, params); });
}

int CChartDatum::SetHeightModelsIfChanged(const sHeightModelParams& params)
{
    if (IsSameParams(m_state, params))
        return m_state.heightModelId;
    return SetHeightModels(params, true);
}

// The state's operations ------------------------------------------------------

bool CChartDatum::SetState(const sChartDatumDef* src)
{
    if (!src)
        return false;
    CopyState(src, &m_state, false);
    return true;
}

// Turns datum selectors into slots. Later comparisons, above all the tests for the short path in
// ComputeSeparation, rely on the state holding slots and not selectors.
void CChartDatum::ResolveStateDatums(sChartDatumDef& s) const
{
    s.datum = ResolveDatum(s.datum);
    s.geoidDatum = ResolveDatum(s.geoidDatum);
    s.levelDatum = ResolveDatum(s.levelDatum);
}

// The state's datums are already resolved, so the definition's selectors are resolved before they
// are compared. strncmp stops at the field length, as a name that fills its field has no
// terminator.
bool CChartDatum::IsSameDef(const sChartDatumDef& s, const sDatumDef& def) const
{
    return ResolveDatum(def.horizontal_datum) == s.datum && ResolveDatum(def.geoid_datum) == s.geoidDatum &&
           ResolveDatum(def.level_datum) == s.levelDatum && def.geoid_model == s.geoidId &&
           def.level_model == s.levelId && def.fixed_offset == s.offset &&
           strncmp(def.geoid_name, s.geoidFile, kModelFileNameLength) == 0 &&
           strncmp(def.level_name, s.levelFile, kModelFileNameLength) == 0;
}

bool CChartDatum::IsSameModelId(const sChartDatumDef& s, int modelId, double offset, int datum) const
{
    return s.heightModelId == modelId && s.offset == offset && s.datum == ResolveDatum(datum);
}

bool CChartDatum::IsSameModels(const sChartDatumDef& s, int geoidId, int levelId, double offset, double unitFactor,
                               int datum) const
{
    return s.datum == ResolveDatum(datum) && s.geoidId == geoidId && s.levelId == levelId && s.offset == offset &&
           s.unitFactor == unitFactor;
}

// An empty file name stands for the catalogue's name, just as in SetStateFromParams; without this,
// parameters that leave the name out would look changed each time and force a reload.
bool CChartDatum::IsSameParams(const sChartDatumDef& s, const sHeightModelParams& p) const
{
    const std::string geoidFile = p.geoidFile.empty() ? ModelFileName(p.geoidId) : p.geoidFile;
    const std::string levelFile = p.levelFile.empty() ? ModelFileName(p.levelId) : p.levelFile;
    return s.datum == ResolveDatum(p.datum) && s.geoidDatum == ResolveDatum(p.geoidDatum) &&
           s.levelDatum == ResolveDatum(p.levelDatum) && s.geoidId == p.geoidId && s.levelId == p.levelId &&
           s.offset == p.offset && s.unitFactor == p.unitFactor && NameEquals(s.geoidFile, geoidFile.c_str()) &&
           NameEquals(s.levelFile, levelFile.c_str());
}

int CChartDatum::SetStateFromDef(sChartDatumDef* s, const sDatumDef* def) const
{
    if (!s || !def)
        return -999;
    sHeightModelParams p;
    p.datum = def->horizontal_datum;
    p.geoidId = def->geoid_model;
    p.geoidDatum = def->geoid_datum;
    // The name fields have a fixed length and may lack a terminator, so strnlen bounds the read.
    p.geoidFile.assign(def->geoid_name, strnlen(def->geoid_name, kModelFileNameLength));
    p.levelId = def->level_model;
    p.levelDatum = def->level_datum;
    p.levelFile.assign(def->level_name, strnlen(def->level_name, kModelFileNameLength));
    p.offset = def->fixed_offset;
    p.unitFactor = MetersToUnits(1.0);
    return SetStateFromParams(s, p);
}

int CChartDatum::SetStateFromParams(sChartDatumDef* s, const sHeightModelParams& p) const
{
    if (!s)
        return -999;
    s->datum = p.datum;
    s->geoidId = GetGeoidModelId(p.geoidId);
    s->geoidDatum = p.geoidDatum;
    // Zero and negative level ids skip the lookup and are stored as they are, so a -999 reaches
    // LoadModel and is marked unusable there.
    s->levelId = p.levelId <= 0 ? p.levelId : GetGeoidModelId(p.levelId);
    s->levelDatum = p.levelDatum;
    s->offset = p.offset;
    s->unitFactor = p.unitFactor;
    CopyName(s->geoidFile, (p.geoidFile.empty() ? ModelFileName(s->geoidId) : p.geoidFile).c_str());
    CopyName(s->levelFile, (p.levelFile.empty() ? ModelFileName(s->levelId) : p.levelFile).c_str());
    // Runs before the datums are resolved, so it is still given selectors. If it answers -999,
    // that value is returned and Apply stops before loading.
    s->heightModelId = FillModelDatums(s->geoidId, s->geoidDatum, s->levelId, s->levelDatum, s->offset, *s);
    ResolveStateDatums(*s);
    return s->heightModelId;
}

// Sets both models from a single id: the level model is derived from it, and one datum serves the
// point, the geoid and the level model.
int CChartDatum::SetStateFromParams(sChartDatumDef* s, int modelId, double offset, int datum) const
{
    if (!s)
        return -999;
    sHeightModelParams p;
    p.datum = p.geoidDatum = p.levelDatum = datum;
    p.geoidId = modelId;
    p.levelId = GetLevelModelId(modelId);
    p.offset = offset;
    p.unitFactor = MetersToUnits(1.0);
    const int id = SetStateFromParams(s, p);
    s->geoidFile[0] = s->levelFile[0] = '\0'; // no files: the catalogue's are found when loading
    return id;
}

int CChartDatum::SetStateFromParams(sChartDatumDef* s, int geoidId, int levelId, double offset, double unitFactor,
                                    int datum) const
{
    if (!s)
        return -999;
    sHeightModelParams p;
    p.datum = p.geoidDatum = p.levelDatum = datum;
    p.geoidId = geoidId;
    p.levelId = levelId;
    p.offset = offset;
    p.unitFactor = unitFactor;
    const int id = SetStateFromParams(s, p);
    // Cleared after the call because SetStateFromParams has just written the catalogue's names
    // there.
    s->geoidFile[0] = s->levelFile[0] = '\0';
    return id;
}

// Computation ------------------------------------------------------------------

bool CChartDatum::Step(double* p, int fromKind, int toKind, int fromDatum, int toDatum, double* change)
{
    const double d = Convert(p, fromKind, toKind, fromDatum, toDatum, 1);
    if (change)
        *change = d;
    if (!LastConverted())
    {
        m_status |= kChartConversionFailed;
        if (change)
            *change = 0.0;
        return false;
    }
    return true;
}

// Every sounding of a survey on the models' own datum comes here: nothing to
// convert on the way in or out, so every datum change of the general path
// is 0. The arithmetic is the general path's, term for term and in its
// order (adding a change of 0 turns a separation of -0 into +0), so the
// answers are the same to the bit. (lat, lon) is the point in degrees as the
// general path has it, after its conversion to radians and back; height
// gives a model's height there (lane 0 the geoid, 1 the level model), asked
// only where the general path asks it; kValues: those heights are known to
// be values (never -999).
template <bool kValues, typename Height>
[[gnu::always_inline]] inline double CChartDatum::SeparationOnDatum(double* p, bool radians, int mode, double lat,
                                                                    double lon, Height height)
{
    double s = 0.0;
    // Worked on as a local copy and written back once at the end.
    unsigned status = m_status;
    if (CGeoidModel* geoid = m_state.geoidModel)
    {
        const double v = height(0, geoid);
        if (!kValues && IsNoValue(v))
            status |= kChartGeoidNoValue;
        else
            s += m_geoidValue = v;
    }
    // The level model is asked only when the geoid gave a value or there is no geoid at all; its
    // height means nothing on top of a missing geoid height.
    if (!(status & kChartGeoidNoValue))
    {
        if (CGeoidModel* level = m_state.levelModel)
        {
            const double v = height(1, level);
            if (!kValues && IsNoValue(v))
                status |= kChartLevelNoValue;
            else
                s += m_levelValue = v;
        }
    }
    m_status = status;
    // From chart datum adds the separation and to chart datum takes it off: with s = 40, a height
    // of 5 becomes 45, and 45 becomes 5 again.
    if (mode == kFromChartDatum)
        p[2] = p[2] - 0.0 + s;
    s += 0.0;
    if (mode == kToChartDatum)
        p[2] -= s;
    // Degrees are written back after the round trip through radians, in every mode, so the input
    // may change in its last bit just as on the general path.
    if (!radians)
    {
        p[0] = lat;
        p[1] = lon;
    }
    return s;
}

// A sounding on the models' own datum, geographic in and out, whose grids
// are held in memory and answer for its cell, is answered here without a
// call; everything else goes the general way, which gives the same answers.
double CChartDatum::ComputeSeparation(double* p, int inKind, int outKind, int inDatum, int outDatum, bool radians,
                                      int mode)
{
    CGeoidModel* const geoid = m_state.geoidModel;
    CGeoidModel* const level = m_state.levelModel;
    const int datum = m_state.datum;
    // The general way's tests for this case; a datum in a loaded slot names itself.
    if (p && GetDefinitionState() != 0 && inKind == 0 && outKind == 0 && inDatum == datum && outDatum == datum &&
        datum >= 0 && (datum == PrimarySlot() || datum == SecondarySlot()) && m_state.geoidKind == 0 &&
        m_state.geoidDatum == datum && (!level || (m_state.levelKind == 0 && m_state.levelDatum == datum)))
    {
        // The point in registers: the same products as converting it in place and back.
        const double r0 = radians ? p[0] : p[0] * kDegToRad, r1 = radians ? p[1] : p[1] * kDegToRad;
        const double lat = r0 * kRadToDeg, lon = r1 * kRadToDeg;
        CBilinearGridPair::v2d h;
        // The answer is a bit mask: 1 for the geoid and 2 for the level model. With a level model
        // present, a result of 1 is not enough and the point goes the general way.
        const unsigned answered = m_grids.Look(geoid, level, lat, lon, 0.0, h);
        // Answered for the geoid, it is there (and the general way's test of
        // a missing geoid holds); answered for the level model where there is one.
        if ((answered & 1) && (!level || (answered & 2)))
        {
            // Only the bits about a single point are cleared; those about unusable or unloaded
            // models stay until the next load.
            m_status &= ~(kChartConversionFailed | kChartGeoidNoValue | kChartLevelNoValue);
            m_levelValue = 0.0; // the geoid's is always set here
            // The pair answers values only: a model's -999 is left to the general way.
            m_separation =
                SeparationOnDatum<true>(p, radians, mode, lat, lon, [&](int lane, CGeoidModel*) { return h[lane]; });
            // What the models' own look-ups would have kept.
            geoid->m_lastHeight = h[0];
            if (level)
                level->m_lastHeight = h[1];
            return m_separation;
        }
    }
    return SeparationOfAnyPoint(p, inKind, outKind, inDatum, outDatum, radians, mode);
}

// Gives no value for a missing point, an empty definition or a named geoid that is not loaded, and
// then leaves the status and the last results alone. With geoid id 0 and no models it still
// computes, and the separation is just the datum changes.
double CChartDatum::SeparationOfAnyPoint(double* p, int inKind, int outKind, int inDatum, int outDatum, bool radians,
                                         int mode)
{
    if (!p || GetDefinitionState() == 0 || (m_state.geoidId > 0 && !m_state.geoidModel))
        return kChartNoValue;
    // A sounding names one datum twice; resolving is a function of the selector alone.
    const int in = ResolveDatum(inDatum), out = outDatum == inDatum ? in : ResolveDatum(outDatum);
    const int datum = m_state.datum;
    m_status &= ~(kChartConversionFailed | kChartGeoidNoValue | kChartLevelNoValue);
    m_geoidValue = m_levelValue = 0.0;
    // The same conditions as in ComputeSeparation, but on resolved slots and without needing a
    // geoid, so other selectors for the same datum also come through here.
    if (inKind == 0 && outKind == 0 && in == datum && out == datum && m_state.geoidKind == 0 &&
        m_state.geoidDatum == datum && (!m_state.levelModel || (m_state.levelKind == 0 && m_state.levelDatum == datum)))
    {
        const double r0 = radians ? p[0] : p[0] * kDegToRad, r1 = radians ? p[1] : p[1] * kDegToRad;
        const double lat = r0 * kRadToDeg, lon = r1 * kRadToDeg;
        return m_separation = SeparationOnDatum<false>(p, radians, mode, lat, lon, [&](int, CGeoidModel* model) {
                   return model->GetHeightInline(lat, lon, 0.0);
               });
    }
    return m_separation = SeparationWithSteps(p, inKind, outKind, in, out, radians, mode);
}

// The full route: the input is made geographic in radians, moved to the models' datum, sampled
// there, and then moved to the output datum and kind. dIn, dGeoid and dOut are the height changes
// of the three datum steps. A failed step does not end the route but leaves kChartConversionFailed
// set.
double CChartDatum::SeparationWithSteps(double* p, int inKind, int outKind, int in, int out, bool radians, int mode)
{
    const int datum = m_state.datum;
    double s = 0.0;

    if (inKind != 0)
        Step(p, inKind, 0, in, in, nullptr);
    else if (!radians)
        ToRadians2(p);
    double dIn = 0.0;
    if (in != datum)
        Step(p, 0, 0, in, datum, &dIn);

    // Moves q to the model's own datum and kind and reads the height there. The conversion comes
    // before the null test on purpose: the change of datum to the geoid's counts even when no
    // geoid model is loaded.
    const auto modelValue = [&](CGeoidModel* model, int modelDatum, int kind, double* q, double* change) {
        if (modelDatum != datum || kind != 0)
            Step(q, 0, kind, datum, modelDatum, change);
        if (!model)
            return 0.0;
        // Geographic models are asked in degrees; a model in grid coordinates takes q as the
        // conversion left it.
        if (kind == 0)
            ToDegrees2(q);
        return model->GetHeightInline(q[0], q[1], 0.0);
    };
    double dGeoid = 0.0;
    {
        // Sampled on a copy, so p stays on the models' datum for the next model and the way out.
        double q[3] = {p[0], p[1], p[2]};
        const double v = modelValue(m_state.geoidModel, m_state.geoidDatum, m_state.geoidKind, q, &dGeoid);
        if (m_state.geoidModel)
        {
            // The missing height is left out of the sum and the run goes on. The caller gets an
            // ordinary number, and only this bit shows that the geoid is not in it.
            if (IsNoValue(v))
                m_status |= kChartGeoidNoValue;
            else
                s += m_geoidValue = v;
        }
    }
    if (!(m_status & kChartGeoidNoValue))
    {
        if (m_state.levelModel)
        {
            double q[3] = {p[0], p[1], p[2]};
            // The height change on the way to the level model's datum is not asked for; only the
            // geoid's enters the separation.
            const double v = modelValue(m_state.levelModel, m_state.levelDatum, m_state.levelKind, q, nullptr);
            if (IsNoValue(v))
                m_status |= kChartLevelNoValue;
            else
                s += m_levelValue = v;
        }
        if (std::fabs(dGeoid) > 1.0)
        {
            // A large datum change: its height part again, nearer the height the point really has.
            double q[3] = {p[0], p[1], mode == kToChartDatum ? p[2] : s + p[2] - dIn - dGeoid};
            Step(q, 0, m_state.geoidKind, datum, m_state.geoidDatum, &dGeoid);
        }
        s -= dGeoid;
    }
    // The change of the way in is taken out before the separation is added: with p[2] = 10, dIn =
    // 2 and s = 40 the result is 48. This has to happen before the outgoing step, which starts
    // from this height.
    if (mode == kFromChartDatum)
        p[2] = p[2] - dIn + s;
    double dOut = 0.0;
    if (datum != out)
        Step(p, 0, 0, datum, out, &dOut);
    s += dOut;
    if (mode == kToChartDatum)
        p[2] -= s;
    if (outKind != 0)
    {
        if (!Step(p, 0, outKind, out, out, nullptr))
            return s;
    }
    else if (!radians)
        ToDegrees2(p);
    return s;
}

// Version for separate values. A null z counts as height 0 and is not written. The coordinates are
// written back only in the two converting modes and only with a valid result, so asking for the
// separation alone leaves them unchanged.
double CChartDatum::ComputeSeparation(double* x, double* y, double* z, int inKind, int outKind, int inDatum,
                                      int outDatum, bool radians, int mode)
{
    if (!x || !y)
        return kChartNoValue;
    double p[3] = {*x, *y, z ? *z : 0.0};
    const double s = ComputeSeparation(p, inKind, outKind, inDatum, outDatum, radians, mode);
    if ((mode == kFromChartDatum || mode == kToChartDatum) && !IsNoValue(s))
    {
        *x = p[0];
        *y = p[1];
        if (z)
            *z = p[2];
    }
    return s;
}

// Works on a copy, because a computation can alter its point. If there is no separation, the
// untouched original gets the plain conversion instead, and the return value is then Convert's
// height change and not a separation.
double CChartDatum::ConvertCopy(double* point, int inKind, int outKind, int inDatum, int outDatum, bool radians,
                                int mode)
{
    if (!point || GetDefinitionState() == 0)
        return kChartNoValue;
    double copy[3] = {point[0], point[1], point[2]};
    const double s = ComputeSeparation(copy, inKind, outKind, inDatum, outDatum, radians, mode);
    if (IsNoValue(s))
        return Convert(point, inKind, outKind, inDatum, outDatum, radians ? 1 : 0);
    std::memcpy(point, copy, sizeof copy);
    return s;
}

double CChartDatum::ConvertFromChartDatum(double* point, int inKind, int outKind, int inDatum, int outDatum,
                                          bool radians)
{
    return ConvertCopy(point, inKind, outKind, inDatum, outDatum, radians, kFromChartDatum);
}

double CChartDatum::ConvertToChartDatum(double* point, int inKind, int outKind, int inDatum, int outDatum, bool radians)
{
    return ConvertCopy(point, inKind, outKind, inDatum, outDatum, radians, kToChartDatum);
}

double CChartDatum::ConvertFromChartDatum(double* x, double* y, double* z, int inKind, int outKind, int inDatum,
                                          int outDatum, bool radians)
{
    if (!x || !y)
        return kChartNoValue;
    double p[3] = {*x, *y, z ? *z : 0.0};
    // p holds either the converted point or, without a definition, its unchanged input, so the
    // write-back below needs no test.
    const double s = ConvertFromChartDatum(p, inKind, outKind, inDatum, outDatum, radians);
    *x = p[0];
    *y = p[1];
    if (z)
        *z = p[2];
    return s;
}

double CChartDatum::ConvertToChartDatum(double* x, double* y, double* z, int inKind, int outKind, int inDatum,
                                        int outDatum, bool radians)
{
    if (!x || !y)
        return kChartNoValue;
    double p[3] = {*x, *y, z ? *z : 0.0};
    const double s = ConvertToChartDatum(p, inKind, outKind, inDatum, outDatum, radians);
    *x = p[0];
    *y = p[1];
    if (z)
        *z = p[2];
    return s;
}

// Reads the record's latitude and longitude in degrees and its ellipsoidal height. Only the mode
// kToChartDatum writes to the record; other modes just return the separation.
double CChartDatum::ReducePositionRecord(Rux::Results::sNodeResult* rec, int mode)
{
    if (!rec)
        return kChartNoValue;
    double p[3] = {rec->latitude * kDegToRad, rec->longitude * kDegToRad, rec->ellipsoidalHeight};
    const double s = ComputeSeparation(p, 0, 0, 0, 0, true, kSeparationOnly);
    if (IsNoValue(s) || mode != kToChartDatum)
        return s;
    const double oldHeight = rec->height;
    rec->height = rec->ellipsoidalHeight - s;
    // The second height keeps its distance from the first. With ellipsoidal height 50, s = 45 and
    // old heights 4 and 3, the new ones are 5 and 4.
    rec->secondHeight = rec->height - (oldHeight - rec->secondHeight);
    return s;
}

// A record with a negative horizontal datum is refused. The same selector serves for input and
// output, so the point stays on the record's own datum, and only the height is written, in mode
// kToChartDatum.
double CChartDatum::ReduceRecord(sHdrFixedNodeRecord* rec, int mode)
{
    if (!rec || rec->heightModel.horizontal_datum < 0)
        return kChartNoValue;
    const int selector = rec->heightModel.horizontal_datum;
    const int kind = rec->coordinateKind;
    double p[3];
    if (GetRecordPointEx(p, *rec, kind, 1) != 0)
        return kChartNoValue;
    const double s = ComputeSeparation(p, kind, 0, selector, selector, true, kSeparationOnly);
    if (IsNoValue(s) || mode != kToChartDatum)
        return s;
    // The record keeps two height parts as raw doubles at these offsets; the
    // second overlaps the correction-source word, so both are read bytewise.
    const auto* bytes = reinterpret_cast<const unsigned char*>(rec);
    double first, second;
    // memcpy also avoids reading a double through a pointer of another type or alignment.
    std::memcpy(&first, bytes + 672, sizeof first);
    std::memcpy(&second, bytes + 664, sizeof second);
    rec->height = first + second + s;
    return s;
}

// Takes the separation from a record already reduced, without asking a model: ellipsoidal height
// 50 and height 5 there give s = 45, so an ellipsoidal height of 51 in rec becomes 6.
double CChartDatum::ApplyReduction(Rux::Results::sNodeResult* rec, const Rux::Results::sNodeResult* from, int mode)
{
    if (!rec || !from)
        return kChartNoValue;
    const double s = from->ellipsoidalHeight - from->height;
    if (mode == kToChartDatum)
    {
        const double oldHeight = rec->height;
        rec->height = rec->ellipsoidalHeight - s;
        rec->secondHeight = rec->height - (oldHeight - rec->secondHeight);
    }
    return s;
}

double CChartDatum::RecomputePositionRecord(Rux::Results::sNodeResult* rec)
{
    if (!HasPosition(rec))
        return kChartNoValue;
    // Both fills come before the reduction, which reads the latitude, longitude and ellipsoidal
    // height from the record.
    FillPositionFromGrid(rec, nullptr, 0);
    FillWgs84Position(rec, 0, 0);
    return ReducePositionRecord(rec, kToChartDatum);
}

// Only the source needs a position; rec is filled from it and then reduced by the source's
// separation.
double CChartDatum::CopyReduction(Rux::Results::sNodeResult* rec, const Rux::Results::sNodeResult* from)
{
    if (!rec || !HasPosition(from))
        return kChartNoValue;
    FillPositionFromGrid(rec, from, 0);
    FillWgs84Position(rec, 0, 0);
    return ApplyReduction(rec, from, kToChartDatum);
}

// Slots and settings -------------------------------------------------------------

int CChartDatum::FindWgs84Slot() const
{
    const int n = GetDefinitionState();
    if (n == 0)
        return -999;
    const CEllipsoid* e[2] = {PrimaryEllipsoid(), SecondaryEllipsoid()};
    const int slots[2] = {PrimarySlot(), SecondarySlot()};
    for (int level : {2, 1})
        for (int i = n - 1; i >= 0; --i)
            if (e[i] && e[i]->IsWGS84() >= level)
                return slots[i];
    return -1;
}

// Here the primary slot comes first and only a rating of 2 or more counts; both kinds of failure
// give -999.
int CChartDatum::FindGrs80Slot() const
{
    const int n = GetDefinitionState();
    const CEllipsoid* e[2] = {PrimaryEllipsoid(), SecondaryEllipsoid()};
    const int slots[2] = {PrimarySlot(), SecondarySlot()};
    for (int i = 0; i < n; ++i)
        if (e[i] && e[i]->IsGRS80() >= 2)
            return slots[i];
    return -999;
}

// Selectors 0 and -2 pass unchanged, and -3 is replaced by the slot of the GRS80 ellipsoid. On
// false the selector keeps its old value.
bool CChartDatum::ResolveModelDatum(int& selector) const
{
    if (selector == 0 || selector == -2)
        return true;
    if (selector == -3)
    {
        const int slot = FindGrs80Slot();
        if (slot < 0)
            return false;
        selector = slot;
        return true;
    }
    return false;
}

int CChartDatum::SelectorToSlot(int selector) const
{
    switch (selector)
    {
    case 0: return 0;
    case -2: return 1;
    case -3: return FindGrs80Slot();
    default: return -999;
    }
}

// The slot that fits the datum of the loaded geoid's file. Unlike SelectorToSlot, -2 is searched
// for here instead of being taken as slot 1, so the result can be negative when no slot fits.
int CChartDatum::ModelSlot() const
{
    if (!m_state.geoidModel)
        return 0;
    const int code = m_state.geoidModel->m_definition.FileDatum;
    return code == -3 ? FindGrs80Slot() : code == -2 ? FindWgs84Slot() : 0;
}

// Settings handed in from outside take precedence. Only settings created here are marked as owned;
// if the creation gives null, the next call tries again.
void CChartDatum::EnsureProjectSettings()
{
    if (m_projectSettings)
        return;
    m_projectSettings = Rux::CreateProjectFolders();
    m_ownsProjectSettings = m_projectSettings != nullptr;
}

void CChartDatum::SetProjectSettings(std::shared_ptr<Rux::IProjectFolders> settings)
{
    m_projectSettings = std::move(settings);
    m_ownsProjectSettings = false;
}

// Drops only settings that EnsureProjectSettings made. The result tells whether settings given
// from outside are still there.
bool CChartDatum::ReleaseProjectSettings()
{
    if (m_ownsProjectSettings)
    {
        m_projectSettings.reset();
        m_ownsProjectSettings = false;
    }
    return m_projectSettings != nullptr;
}

// An empty string means that there are no settings, or no folder in them, and makes
// CopyModelFileToTemp leave the file where it is.
std::string CChartDatum::GetTempFolder() const
{
    return m_projectSettings ? std::string(m_projectSettings->GetFolder(kProjectFolderTemp, false).GetString())
                             : std::string();
}
