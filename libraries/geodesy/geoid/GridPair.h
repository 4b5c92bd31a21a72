#pragma once
// Two bilinear model grids held in memory, looked up together at one point:
// the chart datum asks its geoid and its level model for every sounding at the
// same position. Each lane is prepared once from a model (a bilinear grid with
// its values in memory) and then answers exactly what the model's own look-up
// answers wherever that look-up takes its in-memory cell: inside the grid's
// limits with nothing to clamp or wrap, near no node, off the grid lines and
// with all four corners set. Everywhere else a lane does not answer and the
// caller asks the model.
//
// Preparing folds every test of the model's look-up that depends on one
// coordinate alone (the limits and their margins, the index range, the
// longitude range) into one interval of doubles per axis, so that a look-up
// compares each coordinate twice. The two lanes share the vector operations;
// each lane's arithmetic is the model's, operation for operation, so the
// values are the same to the bit.
//
// A prepared lane keeps the model's value array: it is valid while the model
// is neither changed nor destroyed. The lane names its model, and a look-up
// answers only for the model it was prepared from; the owner prepares again
// after loading and forgets the lane before releasing the model.
#include <cstddef>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

class CGeoidModel;

class CBilinearGridPair
{
public:
    using v2d = double __attribute__((vector_size(16)));

    // Prepares lane 0 or 1 from a model; false (the lane answers nothing)
    // unless it is a bilinear grid whose values are held in memory.
    bool Prepare(int lane, const CGeoidModel* model);
    void Forget(int lane);
    const CGeoidModel* Model(int lane) const { return m_model[lane]; }

    // Heights of the two lanes' models at (x, y) less the subtrahend, into h;
    // bit k of the answer is set where lane k answered with a value (never
    // -999: no value is the model's to answer); elsewhere h is not a height.
    // Neither answers unless both lanes name the given models.
    // Off x86-64 no lane answers: the models answer everything.
    [[gnu::always_inline]] unsigned Look(const CGeoidModel* model0, const CGeoidModel* model1, double x, double y,
                                         double subtrahend, v2d& h) const
    {
#if defined(__SSE2__) && defined(__x86_64__)
        if ((model0 != m_model[0]) | (model1 != m_model[1]))
            return 0;
        const __m128d X = _mm_set1_pd(x), Y = _mm_set1_pd(y);
        // NaN limits of an unprepared lane fail every comparison.
        const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(X, m_xLow), _mm_cmple_pd(X, m_xHigh)),
                                      _mm_and_pd(_mm_cmpge_pd(Y, m_yLow), _mm_cmple_pd(Y, m_yHigh)));
        // Outside the limits a lane's axes are 0: it reads the first two rows'
        // first two nodes, which every prepared grid has (an unprepared lane
        // reads a pair of its own).
        const __m128d f = _mm_and_pd(_mm_div_pd(_mm_sub_pd(X, m_e1Min), m_e1Step), in);
        const __m128d g = _mm_and_pd(_mm_div_pd(_mm_sub_pd(Y, m_e2Min), m_e2Step), in);
        // Inside, both axes are 0 or more: their floor is their truncation.
        const __m128i fi = _mm_cvttpd_epi32(f), gi = _mm_cvttpd_epi32(g);
        const __m128d fr = _mm_sub_pd(f, _mm_cvtepi32_pd(fi)), gr = _mm_sub_pd(g, _mm_cvtepi32_pd(gi));
        // The cell's first node, counted from the first row: both lanes'
        // indices on an axis come out of the vector together (lane 1 high).
        const long long row = _mm_cvtsi128_si64(fi), column = _mm_cvtsi128_si64(gi);
        const float* first0 = m_firstRow[0] + std::ptrdiff_t(int(row)) * m_rowStepNodes[0] + int(column);
        const float* first1 = m_firstRow[1] + std::ptrdiff_t(int(row >> 32)) * m_rowStepNodes[1] + int(column >> 32);
        // A point on a grid line takes the model's own rules (its cell has
        // fewer than four distinct corners); near a node the model takes the
        // node's value. Elsewhere the cell's far nodes are the next row's and
        // column's, and each row's two corners lie side by side.
        const __m128d zero = _mm_setzero_pd(), low = m_nearLow, high = m_nearHigh;
        const __m128d nearNode = _mm_and_pd(_mm_or_pd(_mm_cmplt_pd(fr, low), _mm_cmpgt_pd(fr, high)),
                                            _mm_or_pd(_mm_cmplt_pd(gr, low), _mm_cmpgt_pd(gr, high)));
        __m128d ok =
            _mm_andnot_pd(nearNode, _mm_and_pd(in, _mm_and_pd(_mm_cmpgt_pd(fr, zero), _mm_cmpgt_pd(gr, zero))));
        // Each row's pair of corners in one load (of any alignment): (a c) near, (b d) far.
        const auto pairAt = [](const float* p) {
            return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        };
        const __m128 near = _mm_unpacklo_ps(pairAt(first0), pairAt(first1));
        const __m128 far = _mm_unpacklo_ps(pairAt(first0 + m_rowStepNodes[0]), pairAt(first1 + m_rowStepNodes[1]));
        const __m128d a = _mm_cvtps_pd(near), c = _mm_cvtps_pd(_mm_movehl_ps(near, near));
        const __m128d b = _mm_cvtps_pd(far), d = _mm_cvtps_pd(_mm_movehl_ps(far, far));
        // The model's cell formula, operation for operation, and its scaling
        // (a factor of 0 was made 1); a missing corner is the model's to answer.
        const __m128d raw =
            _mm_add_pd(_mm_add_pd(_mm_add_pd(a, _mm_mul_pd(_mm_sub_pd(b, a), fr)), _mm_mul_pd(_mm_sub_pd(c, a), gr)),
                       _mm_mul_pd(_mm_mul_pd(_mm_add_pd(_mm_sub_pd(_mm_sub_pd(a, b), c), d), fr), gr));
        const __m128d missing = m_missing;
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_and_pd(_mm_cmpneq_pd(a, missing), _mm_cmpneq_pd(b, missing)),
                                       _mm_and_pd(_mm_cmpneq_pd(c, missing), _mm_cmpneq_pd(d, missing))));
        // A factor of 1 leaves the value as it is, to the bit: most models have it.
        h = _mm_add_pd(m_offset, m_unscaled ? raw : _mm_mul_pd(raw, m_factor));
        if (subtrahend != 0.0) // less 0 is the value itself, to the bit
            h = _mm_sub_pd(h, _mm_set1_pd(subtrahend));
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpneq_pd(raw, missing), _mm_cmpneq_pd(h, missing)));
        return unsigned(_mm_movemask_pd(ok));
#else
        (void)model0, (void)model1, (void)x, (void)y, (void)subtrahend, (void)h;
        return 0;
#endif
    }

private:
    static constexpr double kMissing = -999.0;
    // What an unprepared lane reads.
    static constexpr float kNoRow[2] = {-999.0f, -999.0f};

    const CGeoidModel* m_model[2] = {};
    // The values of the grid's first row on the first axis, and the step from
    // one such row to the next, in values.
    const float* m_firstRow[2] = {kNoRow, kNoRow};
    std::ptrdiff_t m_rowStepNodes[2] = {};
    v2d m_xLow = {__builtin_nan(""), __builtin_nan("")};
    v2d m_xHigh = m_xLow, m_yLow = m_xLow, m_yHigh = m_xLow;
    v2d m_e1Min = {}, m_e1Step = {1.0, 1.0}, m_e2Min = {}, m_e2Step = {1.0, 1.0};
    v2d m_factor = {1.0, 1.0}, m_offset = {};
    bool m_unscaled = true; // both lanes' factors are 1
    // The look-up's constants beside its data, where its comparisons read
    // them directly.
    v2d m_nearLow = {0.001, 0.001}, m_nearHigh = {0.999, 0.999}, m_missing = {kMissing, kMissing};
};
