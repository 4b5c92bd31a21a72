#pragma once
// The datum-transformation engine with a vertical reference: a geoid model and
// a level model that together give the separation between heights on the
// horizontal datum and heights above the survey's chart datum. It computes
// that separation at a point, converts points to and from chart-datum
// heights (changing datum and coordinate kind on the way) and reduces the
// heights of node result records.
//
// Failures never throw: they return -999 and leave status bits. Models given
// in a project's ".pro" files are read from a temporary copy in the project's
// TEMP folder; each object names its copies uniquely and deletes exactly the
// copies it made when it releases its models.
#include <functional>
#include <memory>
#include <string>

#include "libraries/geodesy/chart/HeightModelDefs.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/geoid/GridPair.h"

namespace Rux::Results
{
struct sNodeResult;
}
namespace Rux
{
class IProjectFolders;
}

// Status bits.
inline constexpr unsigned kChartModelsNotLoaded = 0x10;
inline constexpr unsigned kChartGeoidUnusable = 0x400;
inline constexpr unsigned kChartLevelUnusable = 0x800;
inline constexpr unsigned kChartConversionFailed = 0x1000;
inline constexpr unsigned kChartGeoidNoValue = 0x4000;
inline constexpr unsigned kChartLevelNoValue = 0x8000;

// ComputeSeparation modes.
inline constexpr int kSeparationOnly = 0;
inline constexpr int kFromChartDatum = 1;
inline constexpr int kToChartDatum = 2;

inline constexpr double kChartNoValue = -999.0;

class CChartDatum : public CDatumTrafo
{
public:
    CChartDatum();
    CChartDatum(const sDatumTrafoDef* def, int primary, int secondary);
    CChartDatum(CHdrList* list, const CSysDefList* systems, int primary, int secondary, int reportLevel);
    ~CChartDatum() override;
    CChartDatum(const CChartDatum& other);
    CChartDatum& operator=(const CChartDatum& other);
    bool operator==(const CChartDatum& other) const;
    bool operator!=(const CChartDatum& other) const { return !(*this == other); }

    // Models.
    void Reset();
    void Release(bool releaseFirst);
    void Initialise();
    void ReleaseModels();
    void ReleaseGeoidModelFile();
    void ReleaseLevelModelFile();
    int LoadModels();
    int LoadGeoidModel();
    int LoadLevelModel();

    // The vertical reference; each answers the packed height-model id, or -999.
    int SetFromState(const sChartDatumDef* state, bool releaseFirst);
    int SetFromState(const sChartDatumDef* state);
    int SetFromDef(const sDatumDef* def, bool releaseFirst);
    int SetFromDef(const sDatumDef* def);
    int SetFromDatumDefinition(const sDatumTrafoDef* def, bool second, bool releaseFirst);
    int SetFromDatumDefinition(const sDatumTrafoDef* def, bool second);
    int SetFromHeaderRecord(const sHdrChartDatumRecord* record, bool second, bool releaseFirst);
    int SetFromHeaderRecord(const sHdrChartDatumRecord* record, bool second);
    int SetHeightModel(int modelId, double offset, int datum, bool releaseFirst);
    int SetHeightModelIfChanged(int modelId, double offset, int datum);
    int SetHeightModels(int geoidId, int levelId, double offset, double unitFactor, int datum, bool releaseFirst);
    int SetHeightModelsIfChanged(int geoidId, int levelId, double offset, double unitFactor, int datum);
    int SetHeightModels(const sHeightModelParams& params, bool releaseFirst);
    int SetHeightModelsIfChanged(const sHeightModelParams& params);

    // The state's own operations (datum selectors resolved by the engine).
    bool SetState(const sChartDatumDef* src);
    bool IsSameStateAs(const sChartDatumDef& other) const { return IsSameState(other, m_state, false); }
    bool IsSameDef(const sChartDatumDef& state, const sDatumDef& def) const;
    bool IsSameModelId(const sChartDatumDef& state, int modelId, double offset, int datum) const;
    bool IsSameModels(const sChartDatumDef& state, int geoidId, int levelId, double offset, double unitFactor,
                      int datum) const;
    bool IsSameParams(const sChartDatumDef& state, const sHeightModelParams& params) const;
    int SetStateFromDef(sChartDatumDef* state, const sDatumDef* def) const;
    int SetStateFromParams(sChartDatumDef* state, const sHeightModelParams& params) const;
    int SetStateFromParams(sChartDatumDef* state, int modelId, double offset, int datum) const;
    int SetStateFromParams(sChartDatumDef* state, int geoidId, int levelId, double offset, double unitFactor,
                           int datum) const;

    // Separation at point (x, y, z), converted in place from (inKind, inDatum)
    // to (outKind, outDatum); mode 1 turns a chart-datum height into one on the
    // datum, mode 2 the other way. -999 when it cannot be computed.
    double ComputeSeparation(double* point, int inKind, int outKind, int inDatum, int outDatum, bool radians, int mode);
    double ComputeSeparation(double* x, double* y, double* z, int inKind, int outKind, int inDatum, int outDatum,
                             bool radians, int mode);
    double ConvertFromChartDatum(double* point, int inKind, int outKind, int inDatum, int outDatum, bool radians);
    double ConvertToChartDatum(double* point, int inKind, int outKind, int inDatum, int outDatum, bool radians);
    double ConvertFromChartDatum(double* x, double* y, double* z, int inKind, int outKind, int inDatum, int outDatum,
                                 bool radians);
    double ConvertToChartDatum(double* x, double* y, double* z, int inKind, int outKind, int inDatum, int outDatum,
                               bool radians);

    // Node result records: the separation at the survey-datum position; mode 2
    // writes the reduced height (ellipsoidal height minus the separation) and
    // keeps its difference to the second height.
    double ReducePositionRecord(Rux::Results::sNodeResult* rec, int mode);
    // A fixed node's separation at its own position (geographic or grid, in
    // the datum of its height model); mode 2 sets its height to the two
    // doubles stored at offsets 664 and 672 plus the separation.
    double ReduceRecord(sHdrFixedNodeRecord* rec, int mode);
    double ApplyReduction(Rux::Results::sNodeResult* rec, const Rux::Results::sNodeResult* from, int mode);
    // A position record refilled from its grid position (geographic and WGS 84
    // positions, grid factors) and reduced; -999 without a position.
    double RecomputePositionRecord(Rux::Results::sNodeResult* rec);
    // A record refilled from its grid position with the grid factors of
    // `from`, then reduced by from's separation, which it returns; -999
    // unless `from` has a position.
    double CopyReduction(Rux::Results::sNodeResult* rec, const Rux::Results::sNodeResult* from);

    // Slots.
    int FindWgs84Slot() const;
    int FindGrs80Slot() const;
    bool ResolveModelDatum(int& selector) const;
    int SelectorToSlot(int selector) const;
    int ModelSlot() const;

    // Project folders for model files and their temporary copies.
    void EnsureProjectSettings();
    void SetProjectSettings(std::shared_ptr<Rux::IProjectFolders> settings);
    bool ReleaseProjectSettings();
    std::string GetTempFolder() const;

    const sChartDatumDef& State() const { return m_state; }
    unsigned Status() const { return m_status; }
    unsigned TempFileMarks() const { return m_tempFileMarks; }
    double Separation() const { return m_separation; }
    double GeoidValue() const { return m_geoidValue; }
    double LevelValue() const { return m_levelValue; }

private:
    // Model path of the geoid (level false) or level model; false when it
    // cannot be resolved. A ".pro" file is copied to TEMP first.
    bool ResolveModelFile(bool level, std::string& path);
    bool CopyModelFileToTemp(bool level, std::string& path);
    void ReleaseModel(bool level);
    int LoadModel(bool level);
    void ResolveStateDatums(sChartDatumDef& state) const;
    int Apply(bool releaseFirst, const std::function<int(sChartDatumDef&)>& fill);
    double ConvertCopy(double* point, int inKind, int outKind, int inDatum, int outDatum, bool radians, int mode);
    bool Step(double* point, int fromKind, int toKind, int fromDatum, int toDatum, double* change);
    // ComputeSeparation where the point, both models and the answer share one
    // datum and are geographic.
    template <bool kValues, typename Height>
    double SeparationOnDatum(double* point, bool radians, int mode, double lat, double lon, Height height);
    // ComputeSeparation by its general rules (out of line: the sounding's own
    // case answers without a call).
    [[gnu::noinline]] double SeparationOfAnyPoint(double* point, int inKind, int outKind, int inDatum, int outDatum,
                                                  bool radians, int mode);
    // ComputeSeparation's every other case, datums resolved: the steps between
    // the point's datum and kind, the models' and the answer's.
    double SeparationWithSteps(double* point, int inKind, int outKind, int in, int out, bool radians, int mode);

    sChartDatumDef m_state;
    unsigned m_tempFileMarks = 0;
    unsigned m_status = kChartModelsNotLoaded;
    double m_separation = 0.0;
    double m_geoidValue = 0.0;
    double m_levelValue = 0.0;
    std::shared_ptr<Rux::IProjectFolders> m_projectSettings;
    bool m_ownsProjectSettings = false;
    std::string m_tempCopies[2]; // the copies this object made: geoid, level
    unsigned m_serial = 0;       // makes this object's copy names its own
    // The geoid (lane 0) and level (lane 1) grids as every sounding reads
    // them; prepared when a model loads, forgotten before it is released.
    CBilinearGridPair m_grids;
};
