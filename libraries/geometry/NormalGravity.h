#pragma once
// Acceleration of gravity (m/s^2) at a latitude by the common normal-gravity
// formulas. Latitudes are degrees unless `radians` is set; degrees are converted
// with the rounded factor 0.0174532925199433 that the stored results rely on.
// The Fresnel integrals for clothoid steps live in libraries/core/Fresnel.h.

double NormalGravity1967(double latitude, bool radians = false);
double UnescoGravity(double latitude, bool radians = false);
// WGS 84 normal gravity with the second-order height correction (height in metres above the ellipsoid).
double NormalGravityWGS84(double latitude, double height, bool radians = false);
// Closed formula for any ellipsoid (a in metres, inverse flattening, equatorial and polar gravity).
double NormalGravitySomigliana(double latitude, double height, double a, double inverseFlattening,
                               double equatorialGravity, double polarGravity, bool radians = false);
double NormalGravity1930(double latitude, bool radians = false);
double NormalGravityGRS80(double latitude, bool radians = false);
