#pragma once
// A transformation helper for the line readers' tests and fuzzing: geographic
// positions become grid positions by a fixed scale (x1000), so that expected
// values are plain and what is read, not the geodesy, is under test.
#include "Core/session/TransformationHelper.h"

namespace shell_test
{
class ScaleHelper final : public ITransformationHelper
{
public:
    bool IsValid() const override { return true; }
    void DistanceAndAzimuth(const sGridPoint&, const sGridPoint&, double& distance, double& azimuth) const override
    {
        distance = azimuth = 0.0;
    }
    double GridConvergence(const sGridPoint&) const override { return 0.0; }
    bool GeographicToGrid(double longitude, double latitude, double height, sGridPoint& grid) const override
    {
        grid = {longitude * 1000.0, latitude * 1000.0, height};
        return true;
    }
};
} // namespace shell_test
