#!/usr/bin/python3
"""Writes testdata/ring_interp.txt: record series pushed through a ring of a given
capacity and the values expected at query times inside the kept span, worked
out independently with numpy (interp over the records the ring still holds;
angles unwrapped with numpy.unwrap and wrapped back into their range).

Lines: 'series <observation type> <capacity>', 'rec <ms> <value>',
'query <ms> <expected>'. Times are milliseconds after the series' base time."""
import numpy as np

rng = np.random.default_rng(20261217)
out = []


def series(obs_type, capacity, times, values, lo, hi):
    out.append(f"series {obs_type} {capacity}")
    for t, v in zip(times, values):
        out.append(f"rec {int(t)} {v!r}")
    kept_t = np.asarray(times[-capacity:], dtype=float)
    kept_v = np.asarray(values[-capacity:], dtype=float)
    span = hi - lo
    if span > 0:
        # Short way round between neighbours, as the ring does pair by pair.
        kept_v = np.unwrap(kept_v, period=span)
    for _ in range(40):
        q = rng.integers(int(kept_t[0]) + 1, int(kept_t[-1]))
        v = float(np.interp(q, kept_t, kept_v))
        if span > 0:
            v = lo + (v - lo) % span
        out.append(f"query {int(q)} {v!r}")


# A range: uneven times, the ring wrapped several times.
times = np.cumsum(rng.integers(50, 400, size=37))
series(1, 10, times, list(np.round(rng.uniform(10, 500, size=37), 3)), 0, 0)
# A bearing turning through north both ways (full circle 0..360).
times = np.cumsum(rng.integers(100, 200, size=25))
bearing = np.mod(8 * np.sin(np.arange(25) * 0.9) + rng.uniform(-1, 1, size=25), 360)
series(10, 8, times, list(np.round(bearing, 4)), 0.0, 360.0)
# A half-circle angle crossing +-180.
times = np.cumsum(rng.integers(100, 200, size=25))
angle = np.mod(180 + 6 * np.sin(np.arange(25) * 0.8) + rng.uniform(-1, 1, size=25) + 180, 360) - 180
series(49, 12, times, list(np.round(angle, 4)), -180.0, 180.0)
# A ring that never fills.
times = np.cumsum(rng.integers(10, 30, size=6))
series(1, 500, times, list(np.round(rng.uniform(-5, 5, size=6), 6)), 0, 0)

with open(__file__.rsplit("/", 2)[0] + "/testdata/ring_interp.txt", "w") as f:
    f.write("\n".join(out) + "\n")
