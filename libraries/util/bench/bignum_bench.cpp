#include <benchmark/benchmark.h>

#include <string>

#include "libraries/util/BigNum.h"

using Rux::crypto::bignum;

namespace
{
bignum Operand(int limbs, char digit)
{
    return bignum(std::string(static_cast<std::size_t>(limbs) * 8, digit), 16);
}
} // namespace

static void BM_BignumMultiply(benchmark::State& state)
{
    const bignum a = Operand(static_cast<int>(state.range(0)), '9');
    const bignum b = Operand(static_cast<int>(state.range(0)), '7');
    for (auto _ : state)
        benchmark::DoNotOptimize(a * b);
}
BENCHMARK(BM_BignumMultiply)->Arg(8)->Arg(64);

static void BM_BignumDivide(benchmark::State& state)
{
    const bignum a = Operand(static_cast<int>(state.range(0)) * 2, 'D');
    const bignum b = Operand(static_cast<int>(state.range(0)), '3');
    for (auto _ : state)
        benchmark::DoNotOptimize(a / b);
}
BENCHMARK(BM_BignumDivide)->Arg(8)->Arg(64);

// A 1024-bit modular power, the toolkit's heaviest use.
static void BM_BignumPowMod(benchmark::State& state)
{
    const bignum base = Operand(32, 'A');
    const bignum e = Operand(32, '5');
    const bignum m = Operand(32, 'F') - bignum(58);
    for (auto _ : state)
        benchmark::DoNotOptimize(pow_mod(base, e, m));
}
BENCHMARK(BM_BignumPowMod);

static void BM_BignumToDecimal(benchmark::State& state)
{
    const bignum a = Operand(static_cast<int>(state.range(0)), 'C');
    for (auto _ : state)
        benchmark::DoNotOptimize(a.to_string(10));
}
BENCHMARK(BM_BignumToDecimal)->Arg(32);
