/*
 * Turns a value's text into its replacement and hands the matching rule's colour to the view
 * property. Translate goes over the rules in stored order twice: first for whole-value matches,
 * with the first "*" rule held back as the default, then for the REPLACE rules, which work on the
 * text left by the first pass. Rules enter through AddRule, which keeps the two flags that tell
 * Translate whether numeric comparison and the second pass are needed.
 */
#include "libraries/ascii/output/TaboluTranslator.h"

#include "libraries/ascii/output/TaboluText.h"
#include "libraries/ascii/output/TaboluViewProperty.h"

#include <charconv>
#include <optional>

using namespace Rux::Tabolu;

namespace
{

// A prefix test that respects case: "REPLACE x" counts, "replace" does not.
bool IsReplace(const CString& input)
{
    return input.Left(7) == "REPLACE";
}

// Longest value a replacement rule may leave (more than any output field
// holds): each rule replaces in what the rules before it left, so a table of
// rules that each lengthen the text would otherwise multiply it at every rule.
constexpr std::size_t kMaxReplacedLength = 32768;

// The length of the text once every occurrence of `from` is replaced by `to`,
// counted as CString::Replace replaces: left to right, without overlap.
std::size_t ReplacedLength(const std::string& text, const std::string& from, const std::string& to)
{
    std::size_t length = text.size();
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + from.size()))
        length = length - from.size() + to.size();
    return length;
}

// The value as a number when its text starts with one.
std::optional<double> NumberOf(const CString& text)
{
    const std::string& s = text.str();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    double value = 0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), value);
    if (r.ec != std::errc())
        return std::nullopt;
    return value;
}

bool Compare(int expression, const CString& value, double x, bool xIsNumber, const CString& input)
{
    // In the four orderings a side without a leading number counts as 0; not-equal matches as soon
    // as either side is no number.
    const std::optional<double> parsed = NumberOf(input);
    const double n = parsed.value_or(0.0);
    const double v = xIsNumber ? x : 0.0;
    switch (expression)
    {
    case CTaboluTranslator::kExprLess: return v < n;
    case CTaboluTranslator::kExprLessEqual: return v <= n;
    case CTaboluTranslator::kExprGreater: return v > n;
    case CTaboluTranslator::kExprGreaterEqual: return v >= n;
    case CTaboluTranslator::kExprNotEqual: return !xIsNumber || !parsed || x != n;
    default: return value == input;
    }
}

void Colour(CTaboluViewProperty* receiver, const CTaboluTranslator::TextTrans& rule)
{
    if (!receiver)
        return;
    // Set even when the rule's colours are -1; a later call overwrites what an earlier one left.
    receiver->m_colourApplied = true;
    receiver->m_translatedS52 = rule.s52;
    receiver->m_translatedRgb = rule.rgb;
}

void Apply(CString& value, CTaboluViewProperty* receiver, const CTaboluTranslator::TextTrans& rule)
{
    if (rule.output != "*")
        value = rule.output;
    Colour(receiver, rule);
}

} // namespace

CTaboluTranslator& CTaboluTranslator::operator=(const CTaboluTranslator& other)
{
    // Without this test, assigning an object to itself would clear the rules before they are
    // copied.
    if (this == &other)
        return *this;
    Reset();
    for (const TextTrans& rule : other.m_rules)
        AddRule(rule);
    return *this;
}

void CTaboluTranslator::Reset()
{
    m_rules.clear();
    m_hasExpressions = false;
    m_hasReplacements = false;
}

void CTaboluTranslator::AddRule(TextTrans rule)
{
    if (IsReplace(rule.input))
    {
        // The output of a REPLACE rule holds the search text and its substitute around "BY", so
        // the input is no operand and must not switch on numeric comparison.
        rule.expression = 0;
        m_hasReplacements = true;
    }
    if (rule.expression != 0)
        m_hasExpressions = true;
    m_rules.push_back(std::move(rule));
}

void CTaboluTranslator::AddRuleFromValues(int expression, const CString& input, const CString& output, int s52, int rgb)
{
    AddRule({input, output, s52, rgb, expression});
}

void CTaboluTranslator::SetRulesFromText(const CString& text)
{
    Reset();
    CString pending;
    for (const std::string& part : SplitParts(text.str(), ","))
    {
        // The last colon divides the part, so an input may hold colons but an output may not.
        // "1,5:x" is cut into "1" and "5:x"; the first waits in pending as "1,", and the rule's
        // input becomes "1,5". A tail without a colon makes no rule.
        const std::size_t colon = part.rfind(':');
        if (colon == std::string::npos)
        {
            pending += part.c_str();
            pending += ",";
            continue;
        }
        AddRule({pending + part.substr(0, colon), CString(part.substr(colon + 1)), -1, -1, 0});
        pending.Empty();
    }
}

CString CTaboluTranslator::GetRulesText() const
{
    CString text;
    for (size_t i = 0; i < m_rules.size(); ++i)
    {
        if (i)
            text += ",";
        text += m_rules[i].input + ":" + m_rules[i].output;
    }
    return text;
}

void CTaboluTranslator::Translate(CString& value, CTaboluViewProperty* receiver, int kind) const
{
    if (receiver)
        receiver->m_colourApplied = false;
    if (m_rules.empty())
        return;
    // Taken once: numeric comparisons keep using the number the value began with, while text
    // comparisons see what earlier rules wrote.
    const std::optional<double> number = NumberOf(value);
    const double x = number.value_or(0.0);
    const bool numeric = m_hasExpressions && kind >= 0 && kind <= 3;
    const TextTrans* fallback = nullptr;
    bool matched = false;
    for (const TextTrans& rule : m_rules)
    {
        if (!fallback && rule.input == "*")
        {
            fallback = &rule;
            continue;
        }
        const bool match =
            numeric ? Compare(rule.expression, value, x, number.has_value(), rule.input) : value == rule.input;
        if (!match)
            continue;
        // The loop goes on after a match: with the rules A to B and B to C, the value A ends as C,
        // and the colour of the last match stays.
        Apply(value, receiver, rule);
        matched = true;
    }
    if (!matched && fallback)
        Apply(value, receiver, *fallback);
    if (!m_hasReplacements)
        return;
    for (const TextTrans& rule : m_rules)
    {
        if (!IsReplace(rule.input))
            continue;
        // -1 means there is no "BY"; 0 means an empty search text, on which ReplacedLength would
        // never advance.
        const int by = rule.output.Find("BY");
        if (by <= 0)
            continue;
        const CString from = rule.output.Left(by);
        const CString to = rule.output.Mid(by + 2);
        // A rule that would take the value past the longest one is not applied.
        if (ReplacedLength(value.str(), from.str(), to.str()) > kMaxReplacedLength)
            continue;
        // In this pass the first colour wins: a replacement colours the value only if no rule has
        // done so yet.
        if (value.Replace(from, to) > 0 && receiver && !receiver->m_colourApplied)
            Colour(receiver, rule);
    }
}
