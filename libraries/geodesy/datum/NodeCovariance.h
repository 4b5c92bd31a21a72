#pragma once
// Covariance rotation for node positions: the adjustment works in
// Earth-centred axes, displays and output want covariances in local level
// (east, north, up) and grid axes. Matrices are square and stored by rows;
// symmetric matrices are packed as their lower triangle by rows, element
// (i, j), j <= i, at i (i + 1) / 2 + j.

// The identity of the given size with the Earth-centred-to-local rotation in
// its upper-left 3 x 3: rows east (-sin l, cos l, 0), north (-sin p cos l,
// -sin p sin l, cos p) and up (cos p cos l, cos p sin l, sin p). northFirst
// puts the north row first; swapColumns exchanges the X and Y columns.
void RotationEcefToLocal(double latitude, double longitude, double* matrix, int size, bool swapColumns, bool northFirst,
                         bool radians);
// The identity with the plane rotation ((cos a, -sin a), (sin a, cos a)) in its
// first two rows and columns; the flags exchange its two columns or rows.
void RotationAboutVertical(double angle, double* matrix, int size, bool swapColumns, bool swapRows, bool radians);
// result = R Q R^T for packed Q and result (they may not overlap).
void PropagateCovariance(int n, const double* rotation, const double* packed, double* result);
// DotProduct (the classic geodesy routines) forms the sums.

// Q rotated into (north, east, up) at the point; rows and columns beyond the
// third pass through. Angles in radians unless stated.
void RotateCovarianceLatLon(double latitude, double longitude, const double* packed, double* result, int size,
                            bool radians);
// Rotated into local axes, then by the grid convergence into (easting, northing, up).
void RotateCovarianceEcefToGrid(double latitude, double longitude, double convergence, const double* packed,
                                double* result, int size, bool radians);
// Rotation about the vertical only.
void RotateCovarianceByAngle(double angle, const double* packed, double* result, int size, bool radians);
// Local (north, east, up) covariance to grid (easting, northing, up) with the
// rows (-sin g, cos g, 0), (cos g, sin g, 0), (0, 0, 1).
void RotateLocalCovarianceToGrid(double convergence, const double* packed, double* result, int size);
