// Decomposes covariance matrices of any dimension and content (a processed-data file
// carries them), then reads every figure of the result.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/survey_units/ErrorMeasures.h"

using namespace Rux::geo2;

// Besides crashes, two properties are enforced by aborting: a refused Set leaves nothing behind,
// and eigenvalues never increase from one to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Two leading bytes choose the dimension and the axis order; the rest is read as matrix entries.
  if (size < 2)
    return 0;
  // The signed cast lets negative and zero dimensions through: a byte of 0xFF becomes -1.
  const int n = static_cast<int8_t>(data[0]);
  const int order = data[1] & 3;
  // Leftover bytes short of a whole double are dropped, so 20 bytes of input give two entries.
  std::vector<double> packed((size - 2) / sizeof(double));
  if (!packed.empty())
    std::memcpy(packed.data(), data + 2, packed.size() * sizeof(double));

  CCovarianceEigen eigen;
  const bool ok = eigen.Set(n, packed, order);
  if (!ok && (eigen.Dimension() != 0 || !eigen.Eigenvalues().empty()))
    std::abort();
  if (ok)
  {
    for (size_t k = 1; k < eigen.Eigenvalues().size(); ++k)
      if (eigen.Eigenvalues()[k] > eigen.Eigenvalues()[k - 1])
        std::abort(); // descending order
    (void)eigen.MajorAxisBearing(true);
    (void)eigen.MajorAxisTilt(false);
    for (int kind = 0; kind < 5; ++kind)
      (void)eigen.AxisAngle(kind, kind & 1);
    (void)eigen.AxisRatio();
    (void)eigen.TraceRoot();
    (void)eigen.Rebuild(n);
    (void)eigen.Redecompose(n - 1);
  }
  (void)eigen.Redecompose(n, packed);
  // These calls run even after a refused Set, so they also meet lists whose length does not fit n.
  std::vector<double> values, vectors;
  (void)PowerIterationEigen(n, packed, values, vectors);
  (void)Cep(packed);
  (void)SemiMajorSigma(packed);
  (void)Sep(packed);
  return 0;
}
