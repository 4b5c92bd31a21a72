// Any dimension and values as a packed covariance (processed-data files carry them): Set and
// Redecompose never read past the values, refuse what does not fit, and a kept decomposition
// has finite eigenvalues.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/geo2/survey_units/Statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int n = int(int8_t(data[0])) % 12;
    const int order = data[1] & 3;
    std::vector<double> values((size - 2) / sizeof(double));
    if (!values.empty())
        std::memcpy(values.data(), data + 2, values.size() * sizeof(double));
    CCovarianceEigen e;
    if (e.Set(n, values, order))
        for (double v : e.Values())
            if (!std::isfinite(v))
                std::abort();
    (void)e.Redecompose(n - 1);
    (void)e.Redecompose(n, values);
    (void)e.MajorAxisBearing(true);
    (void)e.AxisAngle(3, false);
    return 0;
}
