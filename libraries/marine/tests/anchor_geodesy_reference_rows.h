/*
 * Expected positions for planned anchors, once on the ellipsoid and once on the plain grid, with
 * the convergence and scale at three origins that account for the difference between the two.
 */
#pragma once
// Written by libraries/marine/tools/make_anchor_geodesy_references.py (cs2cs, proj, GeodSolve);
// International 1924 / UTM zone 31N.

struct PlannedAnchorReferenceRow
{
    double referenceEasting, referenceNorthing;
    float gridHeading;
    // With 1 the direction counts from north, with 0 from gridHeading: the first two grid rows
    // share all other inputs and end at 1110, 2000 and 1010, 2100.
    int useBearing;
    double dx, dy, range, direction;
    double easting, northing;
};

inline constexpr PlannedAnchorReferenceRow kPlannedAnchorReferenceRows[] = {
    {531985.69, 6095038.33, 0.0f, 1, 0.0, 0.0, 1000.0, 30.0, 532479.294963, 6095907.570922},
    {531985.69, 6095038.33, 45.0f, 1, 12.5, -30.0, 1500.0, 135.0, 533041.113914, 6093955.631060},
    {531985.69, 6095038.33, 90.0f, 0, 0.0, 10.0, 100.0, 0.0, 532095.651260, 6095038.330229},
    {431500.0, 6512345.0, 317.5f, 0, -20.0, 35.0, 2250.0, 250.0, 430423.012771, 6510362.208762},
};

inline constexpr PlannedAnchorReferenceRow kGridAnchorReferenceRows[] = {
    {1000.0, 2000.0, 90.0f, 0, 0.0, 10.0, 100.0, 0.0, 1110.000000000, 2000.000000000},
    {1000.0, 2000.0, 90.0f, 1, 0.0, 10.0, 100.0, 0.0, 1010.000000000, 2100.000000000},
    {531985.69, 6095038.33, 317.5f, 0, -20.0, 35.0, 2250.0, 250.0, 530908.364416218, 6093054.848527986},
    {531985.69, 6095038.33, 12.25f, 1, 7.5, -3.0, 845.5, 301.75, 531273.409894048, 6095478.720846588},
};

struct OriginReferenceRow
{
    // Convergence is in degrees and comes off a true bearing: 30 at the first origin is 29.5904 on
    // the grid, where 1000 m measures 999.61.
    double easting, northing, latitude, longitude, convergence, scale;
};

inline constexpr OriginReferenceRow kOriginReferenceRows[] = {
    {531985.69, 6095038.33, 54.999999967994, 3.499999985386, 0.40957945, 0.99961255},
    {431500.0, 6512345.0, 58.744392957747, 1.816486508572, -1.01177859, 0.99965751},
    {660000.0, 5800000.0, 52.325871764235, 5.347782257702, 1.85866014, 0.99991423},
};
