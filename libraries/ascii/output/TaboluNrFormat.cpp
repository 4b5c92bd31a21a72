/*
 * Reads a number format's kind and operator list from their stored texts and writes them back.
 * SetOperatorsFromText and GetOperatorsText are counterparts that share the word table and the two
 * range tests, so a change to the stored form has to be made in both.
 */
#include "libraries/ascii/output/TaboluNrFormat.h"

#include "libraries/ascii/output/TaboluText.h"

#include <charconv>
#include <climits>
#include <cmath>

using namespace Rux::Tabolu;

namespace
{

// The index is the kind, so the stored code "2" is kind 3, shown as "x.xx". Both tables need eight
// entries, as GetKindText and SetKindFromText rely on that number.
const char* const kKindCodes[] = {"", "0", "1", "2", "3", "4", "S+O", "UD"};
const char* const kKindTexts[] = {
    "", "x", "x.x", "x.xx", "x.xxx", "x.xxxx", "Station+Offset (US notation)", "User Defined"};
const char* const kOperatorWords[] = {"[None]", "ADD",  "SUB", "MUL", "DIV",  "MOD",  "MASK",     "ABS",     "INT",
                                      "SIN",    "MIN",  "MAX", "AVE", "STD",  "POS",  "COS",      "TAN",     "ASIN",
                                      "ACOS",   "ATAN", "INV", "SQR", "SQRT", "CUBE", "ANGLE360", "ANGLE180"};
const char* const kOperatorTexts[] = {"[None]", "+",    "-",   "*",   "/",    "%",   "&",    "Abs", "Int",
                                      "Sin",    "Min",  "Max", "Ave", "Std",  "Pos", "Cos",  "Tan", "Asin",
                                      "Acos",   "Atan", "Inv", "x^2", "Sqrt", "x^3", "A360", "A180"};
// Checks the counts only; the order of both tables must also follow the operator codes.
static_assert(std::size(kOperatorWords) == CTaboluNrFormat::COperator::kCodeCount);
static_assert(std::size(kOperatorTexts) == CTaboluNrFormat::COperator::kCodeCount);

// A stored number truncated to an integer, limited to the 32-bit range.
int TruncateToInt(double value)
{
    // Converting NaN or a value outside the range of int is undefined in C++, so these cases are
    // settled before the cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 0.1 gives "0.1".
std::string ShortestText(double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A range test, like TakesWindow, so it depends on these operator codes staying next to each
// other.
bool TakesOperand(int code)
{
    return code >= CTaboluNrFormat::COperator::kAdd && code <= CTaboluNrFormat::COperator::kMask;
}

bool TakesWindow(int code)
{
    return code >= CTaboluNrFormat::COperator::kMin && code <= CTaboluNrFormat::COperator::kStd;
}

} // namespace

void CTaboluNrFormat::COperator::Reset()
{
    m_code = kAdd;
    m_operand = 0.0;
    m_stats.Reset();
    m_window = 0;
    m_values.clear();
    m_values.set_capacity(0);
    m_argument = 0;
}

CString CTaboluNrFormat::COperator::GetOperatorText(int code, bool stored)
{
    if (code < 0 || code >= kCodeCount)
        return CString();
    return stored ? kOperatorWords[code] : kOperatorTexts[code];
}

// Drops the values gathered so far. A negative window is stored as given but gets capacity 0,
// since casting it to size_t would ask for a huge buffer.
void CTaboluNrFormat::COperator::SetWindow(int window)
{
    m_window = window;
    m_values.clear();
    m_values.set_capacity(static_cast<std::size_t>(window > 0 ? window : 0));
}

void CTaboluNrFormat::Reset()
{
    m_flags = 0;
    m_kind = kDecimals2;
    m_pattern = "%.2lf";
    m_operators.clear();
}

CString CTaboluNrFormat::GetKindText(int kind, bool stored)
{
    if (kind < 0 || kind > 7)
        return CString();
    return stored ? kKindCodes[kind] : kKindTexts[kind];
}

// Unknown text ends up as kind 0, the same as empty text.
void CTaboluNrFormat::SetKindFromText(const CString& text)
{
    m_kind = 0;
    for (int i = 0; i < 8; ++i)
        if (text.CompareNoCase(kKindCodes[i]) == 0)
        {
            m_kind = i;
            return;
        }
}

// Replaces the whole list. Entries are split by commas and their parts by spaces: word, number,
// integer. Numbers that an operator doesn't use are dropped.
void CTaboluNrFormat::SetOperatorsFromText(const CString& text)
{
    m_operators.clear();
    for (const std::string& entry : SplitParts(text.str(), ","))
    {
        const std::vector<std::string> tokens = SplitParts(ToUpper(entry), " ");
        if (tokens.empty())
            continue;
        const double number = tokens.size() > 1 ? ReadDouble(tokens[1]) : 0.0;
        const int integer = tokens.size() > 2 ? ReadInt(tokens[2]) : 0;
        int code = -1;
        for (int i = 1; i < COperator::kCodeCount; ++i)
            if (tokens[0] == kOperatorWords[i])
                code = i;
        if (code < 0)
            continue; // "[None]" and unknown words add nothing
        COperator op;
        op.m_code = code;
        if (TakesOperand(code))
            op.m_operand = number;
        if (code <= COperator::kDiv)
            op.m_argument = integer;
        if (TakesWindow(code))
        {
            const int window = TruncateToInt(number);
            // Takes the size without its sign: -5.7 is cut to -5 and gives a window of 5. INT_MIN
            // has no positive counterpart in int, so it becomes INT_MAX.
            if (window != 0)
                op.SetWindow(window == INT_MIN ? INT_MAX : std::abs(window));
        }
        m_operators.push_back(std::move(op));
    }
}

CString CTaboluNrFormat::GetOperatorsText() const
{
    CString text;
    for (const COperator& op : m_operators)
    {
        if (!text.IsEmpty())
            text += ",";
        // A code outside the table is written as "[None]", which is skipped on reading.
        text += kOperatorWords[op.m_code >= 0 && op.m_code < COperator::kCodeCount ? op.m_code : 0];
        // Written even when 0, so that the integer after it remains the third part, as in "ADD 0
        // 5".
        if (TakesOperand(op.m_code))
            text += CString(" ") + ShortestText(op.m_operand);
        if (op.m_code >= COperator::kAdd && op.m_code <= COperator::kDiv && op.m_argument != 0)
            text += CString(" ") + std::to_string(op.m_argument);
        if (TakesWindow(op.m_code) && op.m_window != 0)
            text += CString(" ") + std::to_string(op.m_window);
    }
    return text;
}

// Returns the index of the operator just added.
int CTaboluNrFormat::AppendOperator(const COperator& op)
{
    m_operators.push_back(op);
    return static_cast<int>(m_operators.size()) - 1;
}
