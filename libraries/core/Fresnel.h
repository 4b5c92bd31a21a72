#pragma once
// Normalised Fresnel integrals C(x) = int_0^x cos(pi t^2 / 2) dt and
// S(x) = int_0^x sin(pi t^2 / 2) dt, as needed by clothoid (Euler spiral) steps.
// Below |x| = 1.6 they come from the power series; above, from the auxiliary
// functions f and g as polynomials in 1/x^2 (good to about 1e-8 there).
// Both are odd in x.
void FresnelIntegrals(double x, double& C, double& S);
