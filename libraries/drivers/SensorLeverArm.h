#pragma once
// Lever-arm reductions of sensor values: how far the tip of a lever arm (x, y, z
// in metres, vessel frame) moves vertically when the vessel pitches and rolls,
// and the corrections of heave and of height-like or depth-like values built on
// it. Pitch is the first angle and roll the second; a rotation order of 0 or
// below rotates about y first, 1 about x first.
#include "libraries/database/DefRecords.h"

double GetInducedHeave(double x, double y, double z, double pitch, double roll, int order);
double GetInducedHeaveChange(double x, double y, double z, double pitch, double roll, double pitch2, double roll2,
                             int order);
double CorrectHeave(double x, double y, double z, double pitch, double roll, double heave, double pitchMean,
                    double rollMean, double heaveMean, int order);
double AddInducedHeaveChange(double x, double y, double z, double pitch, double roll, double value, double pitch2,
                             double roll2, double unused, int order);
// The value unchanged when the observation has no vertical sign.
double RemoveLeverArm(double x, double y, double z, double value, const sObsDef* def, double pitch, double roll,
                      int order);
double ApplyLeverArm(double x, double y, double z, double value, const sObsDef* def, double pitch, double roll,
                     int order);
