/* A stand-in user geoid model library: a tilted plane with no value north of
   80 degrees, and its limits. */
double ModelHeight(double latitude, double longitude, double zero)
{
    if (latitude > 80.0)
        return -999.0;
    return 0.5 * latitude + 0.25 * longitude + zero;
}

void ModelLimits(double* firstMin, double* firstMax, double* firstStep, double* secondMin, double* secondMax,
                 double* secondStep)
{
    *firstMin = -80.0;
    *firstMax = 80.0;
    *firstStep = 0.5;
    *secondMin = -170.0;
    *secondMax = 170.0;
    *secondStep = 1.0;
}
