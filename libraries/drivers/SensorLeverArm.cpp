/*
 * Packs x, y and z into an sLeverArm and passes the work to the geometry functions, so these free
 * functions hold no state and need no order of calls. The two that reduce a value first ask for
 * the vertical sign of the observation.
 */
#include "libraries/drivers/SensorLeverArm.h"

#include "libraries/database/EnumTexts.h"
#include "libraries/geometry/LeverArm.h"

double GetInducedHeave(double x, double y, double z, double pitch, double roll, int order)
{
    return LeverArmHeightChange(sLeverArm{x, y, z}, pitch, roll, order);
}

double GetInducedHeaveChange(double x, double y, double z, double pitch, double roll, double pitch2, double roll2,
                             int order)
{
    return LeverArmHeightChangeDifference(sLeverArm{x, y, z}, pitch, roll, pitch2, roll2, order);
}

double CorrectHeave(double x, double y, double z, double pitch, double roll, double heave, double pitchMean,
                    double rollMean, double heaveMean, int order)
{
    return SubtractLeverArmHeightChange(sLeverArm{x, y, z}, pitch, roll, heave, pitchMean, rollMean, heaveMean, order);
}

// The parameters line up with those of CorrectHeave, and the last value is passed on as it came.
double AddInducedHeaveChange(double x, double y, double z, double pitch, double roll, double value, double pitch2,
                             double roll2, double unused, int order)
{
    return AddLeverArmHeightChange(sLeverArm{x, y, z}, pitch, roll, value, pitch2, roll2, unused, order);
}

double RemoveLeverArm(double x, double y, double z, double value, const sObsDef* def, double pitch, double roll,
                      int order)
{
    // A positive sign passes true, a negative one false; 0 skips the geometry call altogether.
    const int sign = GetObsHeightKind(def);
    return sign == 0 ? value : RemoveLeverArmHeight(sLeverArm{x, y, z}, value, sign > 0, pitch, roll, order);
}

// Chooses the direction exactly as RemoveLeverArm does, but calls the applying function.
double ApplyLeverArm(double x, double y, double z, double value, const sObsDef* def, double pitch, double roll,
                     int order)
{
    const int sign = GetObsHeightKind(def);
    return sign == 0 ? value : ApplyLeverArmHeight(sLeverArm{x, y, z}, value, sign > 0, pitch, roll, order);
}
