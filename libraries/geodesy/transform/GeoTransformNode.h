#pragma once
// The geo transform of one node of the survey (a point of the vessel or of a
// towed or fixed object) as the real-time system keeps it in a node result:
// fills node results from the record positions, recomputes a node's
// geographic, WGS 84 and height values after its grid position changed,
// carries vertical separations and height-budget results between nodes, and
// moves a node forward in time by dead reckoning along a line or an arc.
//
// Every operation works in place on the caller's record and answers false (or
// 0) for a node result that is not valid, leaving it as it was.
#include "libraries/core/RUXTime.h"
#include "libraries/geodesy/transform/GeoTransformBase.h"

struct sHeightBudget;
struct sAdjustmentHeader;

class CGeoTransformNode : public CGeoTransformBase
{
public:
    CGeoTransformNode() = default;
    CGeoTransformNode(const CGeoTransformNode& other) = default;
    CGeoTransformNode& operator=(const CGeoTransformNode& other) = default;
    ~CGeoTransformNode() override = default;

    // From a coordinate of a record: grid, geographic and WGS 84 forms, heights,
    // convergence and scale factors.
    bool FillNodeResult(const coordinate& c, sNodeResult& node);
    bool FillFromNodeDef(const sNodeDef& def, sNodeResult& node);
    bool FillFromShortNodeDef(const sShortNodeDef& def, sNodeResult& node);
    bool FillFromPositionPair(const sPositionHeader& header, sPositionValues& values, sNodeResult& node);
    bool FillFromGridPosition(const sAdjustmentHeader& caller, const sGridPositionRecord& grid, sNodeResult& node);
    bool FillFromCartesianPosition(const sAdjustmentHeader& caller, const sCartesianPositionRecord& position,
                                   sNodeResult& node);

    // After the grid position changed.
    bool RecomputeFromGrid(sNodeResult& node);
    // The same, taking the vertical separation, convergence and scale factors of a reference node.
    bool RecomputeFromGridLike(sNodeResult& node, const sNodeResult& reference);
    bool ComputeWgs84(sNodeResult& node);
    bool ReduceNodeHeights(sNodeResult& node);

    // Moves the node to time t by dead reckoning with its speed, course and
    // rate of turn; the form without t takes "now" from the clock service.
    bool ExtrapolateToTime(sNodeResult& node, const CRUXTime& t);
    bool ExtrapolateToTime(sNodeResult& node);
    bool AdvanceByTime(sNodeResult& node, double seconds);

    // The time of the last position handled; invalid until one was.
    CRUXTime time;

private:
    bool FillFrom(const coordinate& c, sNodeResult& node);
    void FillFactors(const vertex3d& geographic, sNodeResult& node);
};

bool AdoptSeparation(Rux::Results::sNodeResult& node, const Rux::Results::sNodeResult& reference);
// The node's three height-budget results from the reference's, moved by the
// difference of their heights; returns that difference.
double CarryHeightResults(Rux::Results::sNodeResult& node, const Rux::Results::sNodeResult& reference);
// Applies a budget to a node: unless keep, all heights move so that the
// ellipsoidal height equals the budget's H. Returns the remaining difference.
double ApplyHeightBudget(Rux::Results::sNodeResult& node, const sHeightBudget& budget, bool keep);
double NodeSeparation(const Rux::Results::sNodeResult& node);
double NodeEllipsoidalDifference(const Rux::Results::sNodeResult& node);
bool IsValidNodeResult(const Rux::Results::sNodeResult& node);
bool HasNodeTime(const Rux::Results::sNodeResult& node);
void ClearNodeResult(Rux::Results::sNodeResult& node, bool gridSide);

// Moves (easting, northing) by speed x seconds along course (degrees), on a
// circle when rate (degrees per second) is not 0. False when nothing moves.
bool DeadReckon(double& easting, double& northing, double speed, double course, double rate, double seconds);
// Into [-180, 180).
double NormalizeAngle(double x);
double AddAngle(double a, double x);
// Halfway between a and b along the shorter arc.
double MidAngle(double a, double b);

// Packed lower triangle of order n (at most 4) <-> full symmetric 4 x 4; the
// exchange swaps the first two axes.
void UnpackCovariance(int n, const double* packed, bool exchangeXY, double (&full)[4][4]);
void PackCovariance(int n, const double (&full)[4][4], bool exchangeXY, double* packed);
Rux::geo2::vertex3d PointDifference(double x, double y, double z, const Rux::geo2::vertex3d& point);
