#pragma once
// The logic of the "Position Filter" and "Position Results" pages without
// widgets: which rows each grid shows for a position-filter definition
// (rows appear only where the filter model uses them), what storing an edit
// of a row does to the definition besides the value itself, and how the
// edited definition is passed on to linked objects and pipe bundles. Every
// store is followed by the definition's normalisation (`NormaliseFilterDef`)
// so the grids show the corrected values.
#include <optional>
#include <vector>

#include "libraries/database/DefRecords.h"
#include "libraries/database/FilterDefs.h"

class CAdjDefList;
class CHdrList;
class CNodeDefList;
class CObjDefList;
class CObsDefList;
struct sObsDef;

namespace Rux::ComputationSetup
{

// Row values of the filter page's six grids (0 is every grid's title).
enum FilterRow : int
{
    kFiltRowTitle = 0,
    kFiltRowDynamicModel = 1,
    kFiltRowPositionStrength = 2,
    kFiltRowHeightModel = 3,
    kFiltRowHeightStrength = 4,
    kFiltRowUseHeading = 5,
    kFiltRowAddCourse = 6,
    kFiltRowAddSpeed = 7,
    kFiltRowAddVertSpeed = 8,
    kFiltRowAddHeightError = 9,
    kFiltRowUseObjectHeight = 10,
    kFiltRowCourseObs = 11,
    kFiltRowSpeedObs = 12,
    kFiltRowVertSpeedObs = 13,
    kFiltRowCourseValue = 14,
    kFiltRowSpeedValue = 15,
    kFiltRowVertSpeedValue = 16,
    kFiltRowRejectSpeed = 17,
    kFiltRowRejectVertSpeed = 18,
    kFiltRowResetOption = 19,
    kFiltRowResetCount = 20,
    kFiltRowResetAction = 21,
    kFiltRowPositionThreshold = 22,
    kFiltRowHeightThreshold = 23,
};

// Row values of the results page's five grids.
enum PredictionRow : int
{
    kPredRowTitle = 0,
    kPredRowCog = 1,
    kPredRowSog = 2,
    kPredRowCourseValue = 4,
    kPredRowSpeedValue = 5,
    kPredRowPositionCount = 7,
    kPredRowPositionThreshold = 8,
    kPredRowRotValue = 9,
    kPredRowRotCount = 10,
    kPredRowPositionResults = 11,
    kPredRowHeightResults = 12,
    kPredRowPrediction = 13,
    kPredRowStartAge = 14,
    kPredRowStopAge = 15,
    kPredRowInterval = 16,
    kPredRowMaximumAge = 17,
    kPredRowSnapOption = 18,
    kPredRowLine = 19,
    kPredRowObject = 20,
    kPredRowNode = 21,
};

// The conditions of the filter model that decide which rows apply.
struct sFilterConditions
{
    bool P = false; // positions filtered (dynamic model 2..15)
    bool V = false; // velocity model (4..7, 12..15)
    bool C = false; // course model (2, 3, 8..11)
    bool N = false; // any dynamic model (1..15)
    bool H = false; // height filtered (dynamic 13..15 or height model 2..15)
    bool M = false; // any height model (1..15)
    bool R = false; // something can be reset (P or height model 2..15)
};
sFilterConditions FilterConditionsOf(const sFiltDef& d);

std::vector<int> FilterGeneralRows(const sFiltDef& d);
std::vector<int> FilterExtendedRows(const sFiltDef& d);
std::vector<int> FilterObservationRows(const sFiltDef& d);
std::vector<int> FilterObservationParameterRows(const sFiltDef& d);
std::vector<int> FilterResetRows(const sFiltDef& d);
std::vector<int> FilterThresholdRows(const sFiltDef& d);

// The option bit an extended row's check box stands for.
uint32_t ExtendedRowBit(int row);

// Stores of the general grid with what the model demands of the results.
void StoreDynamicModel(sFiltDef& d, int model);
void StoreHeightModel(sFiltDef& d, int model);
// The extended grid: the check state of every shown row (row, checked) and,
// for the edited row, its noise and time constant when typed.
struct sExtendedInput
{
    std::vector<std::pair<int, bool>> checks;
    int editedRow = -1;
    std::optional<double> noise;
    std::optional<double> timeConstant;
};
void StoreExtendedRows(sFiltDef& d, const sExtendedInput& in);

// The observations of the object that may aid the filter (their from-node
// lies on the object), in list order; `kind` is the row 11, 12 or 13.
std::vector<const sObsDef*> FilterAidingObservations(const CObsDefList& observations, const CNodeDefList& nodes,
                                                     int objectId, int kind);
bool IsCourseObservation(const sObsDef& o);
bool IsSpeedObservation(const sObsDef& o);
bool IsVerticalSpeedObservation(const sObsDef& o);
// The standard deviation the filter uses for a fixed value of the kind.
double FilterObsDefaultSd(int kind);

// The results page.
std::vector<int> PredictionCogSogRows(const sFiltDef& d);
std::vector<int> PredictionRotRows(const sFiltDef& d);
std::vector<int> PredictionResultRows(const sFiltDef& d);
std::vector<int> PredictionRows(const sFiltDef& d);
std::vector<int> SnapRows(int snapState);
// The prediction grid's store: `on` the chosen prediction state (when the
// row was edited), the typed ages (absolute values) of the edited rows.
struct sPredictionInput
{
    std::optional<bool> on;
    std::optional<double> startAge;
    std::optional<double> stopAge;
    std::optional<double> maximumAge;
};
void StorePrediction(sFiltDef& d, const sPredictionInput& in, CAdjDefList* computations);
void StoreResultKind(sFiltDef& d, int row, uint32_t value);

// The objects of a pipe bundle (type 13) and every object linked to one.
std::vector<sObjDef*> CollectPipeBundleGroup(CObjDefList& objects, const CNodeDefList& nodes, const CHdrList& header);
// Objects with a node observing a node of this object.
std::vector<sObjDef*> CollectObsLinkedObjects(int objectId, CObjDefList& objects, const CObsDefList& observations,
                                              const CNodeDefList& nodes);
// The towpoint of the object on a linked object (the parent when one is
// given): the first from-node of kind 3 or 4 on another object observing a
// node of this object; 0 when `linked` cannot hold one, -1 when none.
int FindTowpointNode(int objectId, int parentId, const std::vector<sObjDef*>& linked, const CObsDefList& observations,
                     const CNodeDefList& nodes);

// When a modified page is left: a pipe-bundle group shares the snap fields;
// otherwise every linked object of the computation drops its own model and
// takes the results settings.
void PropagateFilterDef(const sFiltDef& d, CFiltDefList& filters, const std::vector<sObjDef*>& pipeBundleGroup,
                        const std::vector<int>& linkedObjects);

} // namespace Rux::ComputationSetup
