#pragma once
// The number format of an output item: its notation (a fixed number of
// decimals, station plus offset, or a user pattern), the printf-style pattern
// the output modules use, an integer flag, and the ordered operators that
// transform the value before it is written. The statistics and the window of
// values are the evaluating module's state; here they start empty and are
// copied with the format.
#include "libraries/survey_units/RunningStats.h"
#include "platform/mfc/CString.h"

#include <boost/circular_buffer.hpp>

#include <cstdint>
#include <vector>

class CTaboluNrFormat
{
public:
    enum Kind : int32_t
    {
        kNone = 0,
        kDecimals0 = 1,
        kDecimals1 = 2,
        kDecimals2 = 3,
        kDecimals3 = 4,
        kDecimals4 = 5,
        kStationOffset = 6,
        kUserDefined = 7,
    };
    static constexpr uint32_t kInteger = 0x1;

    class COperator
    {
    public:
        enum Code : int32_t
        {
            kNoOperator = 0,
            kAdd = 1,
            kSub = 2,
            kMul = 3,
            kDiv = 4,
            kMod = 5,
            kMask = 6,
            kAbs = 7,
            kInt = 8,
            kSin = 9,
            kMin = 10,
            kMax = 11,
            kAve = 12,
            kStd = 13,
            kPos = 14,
            kCos = 15,
            kTan = 16,
            kAsin = 17,
            kAcos = 18,
            kAtan = 19,
            kInv = 20,
            kSqr = 21,
            kSqrt = 22,
            kCube = 23,
            kAngle360 = 24,
            kAngle180 = 25,
        };
        static constexpr int kCodeCount = 26;

        COperator() { Reset(); }
        virtual ~COperator() = default;
        COperator(const COperator&) = default;
        COperator& operator=(const COperator&) = default;

        void Reset();
        // Stored word (true) or shown text (false); 0 gives "[None]", unknown codes an empty text.
        static CString GetOperatorText(int code, bool stored);
        // A window of n values (0: none); the buffer takes memory only as values come.
        void SetWindow(int window);

        int32_t m_code = kAdd;
        double m_operand = 0.0;
        Rux::geo2::CRunningStats m_stats;
        int32_t m_window = 0;
        boost::circular_buffer_space_optimized<double> m_values;
        int32_t m_argument = 0;
    };

    CTaboluNrFormat() { Reset(); }
    virtual ~CTaboluNrFormat() = default;
    CTaboluNrFormat(const CTaboluNrFormat&) = default;
    CTaboluNrFormat& operator=(const CTaboluNrFormat&) = default;

    void Reset();
    static CString GetKindText(int kind, bool stored);
    // Without regard to case over the stored codes of the kinds 0 to 7; no match gives 0.
    void SetKindFromText(const CString& text);
    void SetPattern(const CString& text) { m_pattern = text; }
    // The stored operator list: "MUL 1000, DIV 3.6, AVE 10".
    void SetOperatorsFromText(const CString& text);
    // The stored form of the operator list.
    CString GetOperatorsText() const;
    int AppendOperator(const COperator& op);

    uint32_t m_flags = 0;
    int32_t m_kind = kDecimals2;
    CString m_pattern;
    std::vector<COperator> m_operators;
};
