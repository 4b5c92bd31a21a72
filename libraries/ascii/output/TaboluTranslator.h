#pragma once
// The value translator of an output item: rules that replace a value's text
// by another and may colour it ("1" becomes "Recording", an alarm turns red).
// A rule matches by exact text, by a numeric comparison, or as the catch-all
// "*"; REPLACE rules substitute part of the text.
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class CTaboluViewProperty;

class CTaboluTranslator
{
public:
    // How a rule's input is compared with a numeric value.
    enum Expression : int32_t
    {
        kExprEqualText = 0,
        kExprLess = 1,
        kExprLessEqual = 2,
        kExprGreater = 3,
        kExprGreaterEqual = 4,
        kExprNotEqual = 5,
    };

    struct TextTrans
    {
        CString input;
        CString output;
        int32_t s52 = -1;
        int32_t rgb = -1;
        int32_t expression = 0;
    };

    CTaboluTranslator() = default;
    virtual ~CTaboluTranslator() = default;
    CTaboluTranslator(const CTaboluTranslator& other) { *this = other; }
    CTaboluTranslator& operator=(const CTaboluTranslator& other);

    void Reset();
    void AddRule(TextTrans rule);
    void AddRuleFromValues(int expression, const CString& input, const CString& output, int s52, int rgb);
    // The compact stored form "in:out,in:out,..."; an input may hold commas.
    void SetRulesFromText(const CString& text);
    // The compact form of the rules (inputs and outputs only).
    CString GetRulesText() const;
    // Changes the value in place; kind 0 to 3 are numeric values, 4 text, -1 unknown.
    void Translate(CString& value, CTaboluViewProperty* receiver, int kind) const;

    const std::vector<TextTrans>& Rules() const { return m_rules; }
    bool HasExpressions() const { return m_hasExpressions; }
    bool HasReplacements() const { return m_hasReplacements; }

private:
    std::vector<TextTrans> m_rules;
    bool m_hasExpressions = false;
    bool m_hasReplacements = false;
};
