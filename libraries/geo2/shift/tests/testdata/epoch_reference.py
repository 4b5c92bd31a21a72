#!/usr/bin/env python3
"""Expected values for datum_shift_epoch_tests.cpp: seven parameters carried by their rates from the
reference epoch to the epoch in use, and rounding with halves away from zero (decimal arithmetic)."""
from decimal import Decimal, ROUND_HALF_UP

params = [10.0, -5.0, 3.0, 0.1, 0.2, -0.3, 1.5]
rates = [0.5, -0.25, 0.125, 0.001, -0.002, 0.003, -0.01]
for name, ref, t in [("mode 1", 2005.0, 2010.5), ("mode 2 second", 2005.0, 2020.25), ("mode 2 first", 2005.0, 2010.0)]:
    print(f'  // {name}: {ref} -> {t}')
    print('  {' + ', '.join(repr(p + r * (t - ref)) for p, r in zip(params, rates)) + '},')
for x in [2.5, -2.5, 0.5, -0.5, 2.4999999999999996, 1e15 + 0.5, -7.5, 3.0]:
    print(f'  {{{x!r}, {int(Decimal(x).quantize(Decimal(1), rounding=ROUND_HALF_UP))}}},')
