/*
 * Checks the stored texts of the format, translator and view classes against tables of cases, each
 * run under a trace that names the failing row. Parsers are checked in two ways: the parsed fields
 * must equal the listed ones, and a text written back must parse and write to the same text again.
 * Other tests cover defaults, copying and Reset, and text patterns that must give "#error". Each
 * case builds its own objects, apart from one time format that is set up anew for every zone.
 */
#include <gtest/gtest.h>

#include "libraries/ascii/output/TaboluFormats.h"
#include "libraries/ascii/output/TaboluNrFormat.h"
#include "libraries/ascii/output/TaboluTranslator.h"
#include "libraries/ascii/output/TaboluViewProperty.h"

// Stored codes and shown texts of every kind table: the stored code reads
// back as its kind, the shown text does not (only codes are compared).
TEST(TaboluFormats, KindCodesRoundTrip)
{
    // Gives the five classes one shape: text is the static function that writes a code, and read
    // parses a code into a fresh object and returns the kind. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Table
    {
        const char* name;
        int count;
        CString (*text)(int, bool);
        int (*read)(const CString&);
    } tables[] = {
        {"text", 5, &CTaboluTextFormat::GetKindText,
         [](const CString& t) {
             CTaboluTextFormat f;
             f.SetKindFromText(t);
             return int(f.m_kind);
         }},
        {"geographic", 9, &CTaboluGeoFormat::GetKindText,
         [](const CString& t) {
             CTaboluGeoFormat f;
             f.SetKindFromText(t);
             return int(f.m_kind);
         }},
        {"time", 16, &CTaboluTimeFormat::GetKindText,
         [](const CString& t) {
             CTaboluTimeFormat f;
             f.SetKindFromText(t);
             return int(f.m_kind);
         }},
        {"number", 8, &CTaboluNrFormat::GetKindText,
         [](const CString& t) {
             CTaboluNrFormat f;
             f.SetKindFromText(t);
             return int(f.m_kind);
         }},
        {"view", 7, &CTaboluViewProperty::GetStyleText,
         [](const CString& t) {
             CTaboluViewProperty v;
             v.SetStyleFromText(t);
             return int(v.m_view);
         }},
    };
    for (const Table& t : tables)
    {
        SCOPED_TRACE(t.name);
        // count is the number of kinds in the table, so the loop covers 0 to count - 1, and the
        // checks after it use the first index past the end.
        for (int kind = 0; kind < t.count; ++kind)
        {
            CString code = t.text(kind, true);
            // A kind 0 that is stored as an empty text has no code to read back.
            if (kind == 0 && code.IsEmpty())
                continue;
            EXPECT_EQ(t.read(code), kind) << code.GetString();
            // The same code in lower case must give the same kind, as reading is without regard to
            // case.
            code.MakeLower();
            EXPECT_EQ(t.read(code), kind) << code.GetString();
        }
        // One past the last kind and -1 both give an empty text, in the stored and in the shown
        // form.
        EXPECT_EQ(t.text(t.count, true), CString());
        EXPECT_EQ(t.text(-1, false), CString());
    }
    // Texts read on their own, among them some that are no code: the number table has no "5" and
    // falls back to kind 0, and the view table has no "7" and falls back to style 5.
    struct Case
    {
        const char* table;
        const char* text;
        int kind;
    } cases[] = {
        {"text", "Normal Text", 0},    {"number", "5", 0}, {"number", "s+o", 6}, {"time", "ogpjd", 14},
        {"geographic", "ukooa vp", 6}, {"view", "7", 5},   {"view", "ud", 6},    {"time", "HH:MM:SS", 0},
    };
    for (const Case& c : cases)
        for (const Table& t : tables)
        {
            // The name is made a std::string so that the characters are compared, not two
            // pointers.
            if (std::string(t.name) == c.table)
            {
                EXPECT_EQ(t.read(c.text), c.kind) << c.table << " " << c.text;
            }
        }
    // The shown texts differ from the stored codes, so a few are spot-checked here.
    EXPECT_EQ(CTaboluTimeFormat::GetKindText(15, false), CString("User Defined"));
    EXPECT_EQ(CTaboluGeoFormat::GetKindText(5, false), CString("UKOOA P2"));
    EXPECT_EQ(CTaboluNrFormat::GetKindText(6, false), CString("Station+Offset (US notation)"));
}

TEST(TaboluFormats, TextFormatApply)
{
    // A null out means that only the length of the result is checked, which spares writing 999
    // characters into the table. Kind 1 ignores the pattern, so "%s!" leaves "abc" alone. Kind 2
    // applies it, with #S for upper and #s for lower case. Kinds 3 and 4 read the text as
    // character codes: "13,10" becomes a carriage return and a line feed.
    struct Case
    {
        int kind;
        const char* pattern;
        const char* text;
        const char* out;
    } cases[] = {
        {1, "%s!", "abc", "abc"},
        {2, "[#S]", "abc", "[ABC]"},
        {2, "#s-#S", "MiX", "mix-MIX"},
        {2, "<%s>", "abc", "<abc>"},
        {2, "%-5s|", "ab", "ab   |"},
        {2, "%-0-+ 4s|", "ab", "ab  |"}, // flags after a '-' (found by the fuzzer: it looped)
        {2, "%5s|", "ab", "   ab|"},
        {2, "100%% #S", "a%d", "100% A%D"}, // the text's own '%' is no conversion
        {2, "plain", "abc", "plain"},
        // Hostile patterns from a file never reach printf.
        {2, "%n", "abc", "#error"},
        {2, "%s%s", "abc", "#error"},
        {2, "%99999s", "abc", "#error"},
        {2, "%d", "abc", "#error"},
        {2, "%.3s", "abc", "#error"},
        {2, "abc%", "abc", "#error"},
        {2, "%999s", "x", nullptr}, // a width below 1000 is accepted
        {3, "", "13,10", "\r\n"},
        {3, "", "300 -1\t65,0", "A\x1F"},
        {4, "", "9", "\t"},
        {3, "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        CTaboluTextFormat f;
        f.m_kind = c.kind;
        f.SetPattern(c.pattern);
        const CString out = f.Apply(c.text);
        // The width of 999 pads the single "x" with blanks up to 999 characters.
        if (c.out)
            EXPECT_EQ(out, CString(c.out));
        else
            EXPECT_EQ(out.GetLength(), 999);
    }
}

TEST(TaboluFormats, DefaultsAndZones)
{
    CTaboluGeoFormat g;
    // The default pattern is kept as a value of its own, so the assignment to copy below is
    // compared with what g held at the start.
    const CString pattern = g.m_pattern;
    // The two escaped bytes are the degree sign in UTF-8. The '#' after them is no hex digit, so
    // it ends the second escape.
    EXPECT_EQ(pattern, CString("#ddd\xC2\xB0#0m'#0s.ss\"#h"));
    CTaboluGeoFormat copy;
    // A pattern other than the default, so that the check fails if the assignment leaves the
    // pattern out.
    copy.m_pattern = "x";
    copy = g;
    EXPECT_EQ(copy.m_pattern, pattern);
    EXPECT_EQ(g.m_kind, 2);

    CTaboluTimeFormat t;
    EXPECT_EQ(t.m_pattern, CString("%H:%M:%S"));
    EXPECT_EQ(t.m_accuracy, 3);
    EXPECT_EQ(t.m_seconds, 18.0);
    struct Zone
    {
        const char* text;
        bool local;
        int zone;
    } zones[] = {{"local", true, 7}, {"UD", false, 15}, {"ud", false, 15},
                 {"2", false, 2},    {"-3", false, -3}, {"x", false, 0}};
    for (const Zone& z : zones)
    {
        // Zone and flag are set before each text, so nothing carries over from the row before.
        // "local" must leave the 7 alone and keep the flag; the other texts must clear the flag
        // and set a zone, with "x" giving 0.
        t.m_zone = 7;
        t.m_flags = CTaboluTimeFormat::kLocalTime;
        t.SetZoneFromText(z.text);
        EXPECT_EQ((t.m_flags & CTaboluTimeFormat::kLocalTime) != 0, z.local) << z.text;
        EXPECT_EQ(t.m_zone, z.zone) << z.text;
    }
    // The letter after the number is ignored.
    t.SetTimeOffset("-1.5h");
    EXPECT_EQ(t.m_timeOffset, -1.5);
}

TEST(TaboluNrFormat, OperatorLists)
{
    // The expected fields of one parsed operator. An operator takes its number either as operand
    // or as window: "MUL 1000" has operand 1000 and window 0, "AVE 10" has operand 0 and window
    // 10.
    struct Op
    {
        int code;
        double operand;
        int window;
        int argument;
    };
    // written is the normal form, which may differ from text. "add  2.5   7 9" becomes "ADD 2.5
    // 7": 7 is the argument and the 9 is dropped. "MOD 3 4" loses its 4, "AVE -5" gets window 5,
    // and "AVE 0.9" gets window 0 and is written without a number. "[None]" and the unknown "FOO
    // 3" add no operator.
    struct Case
    {
        const char* text;
        std::vector<Op> ops;
        const char* written;
    } cases[] = {
        {"MUL 1000, DIV 3.6, AVE 10", {{3, 1000, 0, 0}, {4, 3.6, 0, 0}, {12, 0, 10, 0}}, "MUL 1000,DIV 3.6,AVE 10"},
        {"mask 255", {{6, 255, 0, 0}}, "MASK 255"},
        {"", {}, ""},
        {" , ,,  ", {}, ""},
        {"AVE -5", {{12, 0, 5, 0}}, "AVE 5"},
        {"AVE 0.9", {{12, 0, 0, 0}}, "AVE"},
        {"ADD", {{1, 0, 0, 0}}, "ADD 0"},
        {"add  2.5   7 9", {{1, 2.5, 0, 7}}, "ADD 2.5 7"},
        {"[None], FOO 3, abs, angle180", {{7, 0, 0, 0}, {25, 0, 0, 0}}, "ABS,ANGLE180"},
        {"MOD 3 4", {{5, 3, 0, 0}}, "MOD 3"},
        {"STD x", {{13, 0, 0, 0}}, "STD"},
        // A window from a file takes memory only as values come.
        {"MAX 1e300", {{11, 0, 2147483647, 0}}, "MAX 2147483647"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CTaboluNrFormat f;
        f.SetOperatorsFromText(c.text);
        // An ASSERT, as the loop below indexes m_operators by the number of expected operators.
        ASSERT_EQ(f.m_operators.size(), c.ops.size());
        for (size_t i = 0; i < c.ops.size(); ++i)
        {
            const auto& op = f.m_operators[i];
            EXPECT_EQ(op.m_code, c.ops[i].code);
            EXPECT_EQ(op.m_operand, c.ops[i].operand);
            EXPECT_EQ(op.m_window, c.ops[i].window);
            EXPECT_EQ(op.m_argument, c.ops[i].argument);
            // The capacity of a space-optimized buffer is its limit, not the memory it holds, so a
            // window of 2147483647 can be set without allocating that many values.
            EXPECT_EQ(op.m_values.capacity(), static_cast<size_t>(c.ops[i].window));
        }
        EXPECT_EQ(f.GetOperatorsText(), CString(c.written));
        CTaboluNrFormat again;
        // The written form is parsed and written again, and the two written texts must agree; the
        // input itself need not come back, as blanks, case and unknown words are lost in the first
        // pass.
        again.SetOperatorsFromText(f.GetOperatorsText());
        EXPECT_EQ(again.GetOperatorsText(), f.GetOperatorsText());
    }
    EXPECT_EQ(CTaboluNrFormat::COperator::GetOperatorText(21, false), CString("x^2"));
    EXPECT_EQ(CTaboluNrFormat::COperator::GetOperatorText(0, true), CString("[None]"));
    // 26 equals kCodeCount, the first code outside the table.
    EXPECT_EQ(CTaboluNrFormat::COperator::GetOperatorText(26, true), CString());
}

// Copies of a format carry the operators with their window values and statistics.
TEST(TaboluNrFormat, CopiesCarryTheWindow)
{
    CTaboluNrFormat f;
    f.SetOperatorsFromText("AVE 3");
    // Four values go into a window of three: the buffer drops the oldest, 1.0, so the front is
    // 2.0. The statistics are fed separately and know nothing of the window, so they count 4.
    for (double v : {1.0, 2.0, 3.0, 4.0})
    {
        f.m_operators[0].m_values.push_back(v);
        f.m_operators[0].m_stats.Add(v);
    }
    CTaboluNrFormat copy;
    copy = f;
    // An ASSERT, since front() must not be called on an empty buffer.
    ASSERT_EQ(copy.m_operators[0].m_values.size(), 3u);
    EXPECT_EQ(copy.m_operators[0].m_values.front(), 2.0);
    EXPECT_EQ(copy.m_operators[0].m_stats.Count(), 4);
    // Reset comes after the copy was checked and brings back the defaults: no operators, two
    // decimals (kind 3) and the matching pattern.
    f.Reset();
    EXPECT_TRUE(f.m_operators.empty());
    EXPECT_EQ(f.m_pattern, CString("%.2lf"));
    EXPECT_EQ(f.m_kind, 3);
}

TEST(TaboluTranslator, CompactRulesText)
{
    // "a:b:c,,tail" shows three rules at once: the last colon divides input from output, the empty
    // part is dropped, and a tail without a colon makes no rule.
    struct Case
    {
        const char* text;
        std::vector<std::pair<const char*, const char*>> rules;
    } cases[] = {
        {"0:Idle,1:Recording,*:Unknown", {{"0", "Idle"}, {"1", "Recording"}, {"*", "Unknown"}}},
        {"1,5:x", {{"1,5", "x"}}},
        {"a:b:c,,tail", {{"a:b", "c"}}},
        {"", {}},
        {"REPLACE:,BY.", {{"REPLACE", ""}}}, // the comma splits the output
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CTaboluTranslator t;
        t.SetRulesFromText(c.text);
        ASSERT_EQ(t.Rules().size(), c.rules.size());
        for (size_t i = 0; i < c.rules.size(); ++i)
        {
            EXPECT_EQ(t.Rules()[i].input, CString(c.rules[i].first));
            EXPECT_EQ(t.Rules()[i].output, CString(c.rules[i].second));
            // The compact form carries neither colour nor expression, so these fields keep the
            // values that SetRulesFromText gives them.
            EXPECT_EQ(t.Rules()[i].s52, -1);
            EXPECT_EQ(t.Rules()[i].expression, 0);
        }
        CTaboluTranslator again;
        // Compared with the first written text, not with the input: "a:b:c,,tail" is written as
        // "a:b:c", and only that form must be stable.
        again.SetRulesFromText(t.GetRulesText());
        EXPECT_EQ(again.GetRulesText(), t.GetRulesText());
    }
}

TEST(TaboluTranslator, Translate)
{
    struct Rule
    {
        int expr;
        const char* in;
        const char* out;
        int s52;
        int rgb;
    };
    // The expected colour is s52, with -1 where no rule applies. "1.0 is text" uses expression 0,
    // which compares characters even for a numeric kind, so "1.0" misses "1" and takes the
    // default. In "chain" the first rule makes A into B and the second makes B into C. In "replace
    // after colour" the text changes, but the colour of the exact match stays.
    struct Case
    {
        const char* name;
        std::vector<Rule> rules;
        int kind;
        const char* value;
        const char* result;
        bool coloured;
        int s52;
    } cases[] = {
        {"text 1", {{0, "1", "ON", 5, 6}, {0, "*", "OFF", 7, 8}}, 0, "1", "ON", true, 5},
        {"default", {{0, "1", "ON", 5, 6}, {0, "*", "OFF", 7, 8}}, 0, "2", "OFF", true, 7},
        {"1.0 is text", {{0, "1", "ON", 5, 6}, {0, "*", "OFF", 7, 8}}, 0, "1.0", "OFF", true, 7},
        {"greater", {{3, "10", "HIGH", 1, 1}, {0, "*", "LOW", 2, 2}}, 0, "12", "HIGH", true, 1},
        {"not greater", {{3, "10", "HIGH", 1, 1}, {0, "*", "LOW", 2, 2}}, 0, "7", "LOW", true, 2},
        {"text kind compares text", {{3, "10", "HIGH", 1, 1}}, 4, "12", "12", false, -1},
        {"chain", {{0, "A", "B", -1, -1}, {0, "B", "C", 3, -1}}, 4, "A", "C", true, 3},
        {"keep text", {{0, "x", "*", 9, 9}}, 4, "x", "x", true, 9},
        {"second star compared", {{0, "*", "D", 1, 1}, {0, "*", "E", 2, 2}}, 4, "*", "E", true, 2},
        {"replace", {{0, "REPLACE", ",BY.", 4, 4}}, 4, "3,5", "3.5", true, 4},
        {"replace after colour", {{0, "3,5", "*", 1, 1}, {0, "REPLACE", ",BY.", 4, 4}}, 4, "3,5", "3.5", true, 1},
        {"replace without BY", {{0, "REPLACE", ",TO.", 4, 4}}, 4, "3,5", "3,5", false, -1},
        {"replace BY at start", {{0, "REPLACE", "BY.", 4, 4}}, 4, "3,5", "3,5", false, -1},
        {"not equal non-number", {{5, "3", "NE", 1, 1}}, 1, "abc", "NE", true, 1},
        {"less or equal", {{2, "3", "LE", 1, 1}}, 2, "3", "LE", true, 1},
        {"no rules", {}, 0, "v", "v", false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTaboluTranslator t;
        for (const Rule& r : c.rules)
            t.AddRuleFromValues(r.expr, r.in, r.out, r.s52, r.rgb);
        CTaboluViewProperty view;
        // Starts as true so that the rows expecting false prove that Translate clears the flag,
        // even when there are no rules.
        view.m_colourApplied = true;
        CString value = c.value;
        t.Translate(value, &view, c.kind);
        EXPECT_EQ(value, CString(c.result));
        EXPECT_EQ(view.m_colourApplied, c.coloured);
        // Translate clears only the flag and leaves the old colour numbers, so they mean something
        // only while the flag is set.
        if (c.coloured)
        {
            EXPECT_EQ(view.m_translatedS52, c.s52);
        }
        // A second copy is needed because Translate changes its argument. The text must come out
        // the same when no receiver takes the colour.
        CString plain = c.value;
        t.Translate(plain, nullptr, c.kind); // no receiver
        EXPECT_EQ(plain, CString(c.result));
    }
    // A REPLACE rule never compares by expression.
    CTaboluTranslator t;
    // The input only starts with "REPLACE", which is enough; the expression 3 passed in is set to
    // 0 and so raises no expression flag.
    t.AddRuleFromValues(3, "REPLACE x", "aBYb", -1, -1);
    EXPECT_EQ(t.Rules()[0].expression, 0);
    EXPECT_TRUE(t.HasReplacements());
    EXPECT_FALSE(t.HasExpressions());
}

// Each REPLACE rule works on what the rules before it left: rules that each
// lengthen the value apply while it stays within 32768 characters; a rule
// that would take it past is left out, and the rules after it still apply.
TEST(TaboluTranslator, ReplacementsStopAtTheLongestValue)
{
    CTaboluTranslator t;
    // "aBYaa" turns every "a" into two. Applied forty times without a limit, it would ask for 2^40
    // characters.
    for (int i = 0; i < 40; ++i)
        t.AddRuleFromValues(0, "REPLACE", "aBYaa", 1, 1);
    // Placed last on purpose: the "b" becomes "c" only if the loop goes on after the rules it left
    // out.
    t.AddRuleFromValues(0, "REPLACE", "bBYc", 2, 2);
    CString value = "ab";
    CTaboluViewProperty view;
    t.Translate(value, &view, 4);
    // Fourteen doublings leave 16385 characters; the fifteenth would leave 32769.
    EXPECT_EQ(value, CString(std::string(16384, 'a').append("c")));
}

TEST(TaboluViewProperty, ResetClearsTheTranslatedColour)
{
    CTaboluViewProperty v;
    v.m_colourApplied = true;
    v.m_translatedS52 = 3;
    v.m_translatedRgb = 4;
    // Not the default, so the check after Reset shows that the flags are restored and not merely
    // untouched.
    v.m_viewFlags = 0;
    CTaboluViewProperty copy;
    copy = v;
    // The colour of the current value is part of the object and travels with a copy, unlike after
    // Reset.
    EXPECT_TRUE(copy.m_colourApplied);
    EXPECT_EQ(copy.m_translatedRgb, 4);
    v.Reset();
    EXPECT_FALSE(v.m_colourApplied);
    EXPECT_EQ(v.m_translatedS52, -1);
    EXPECT_EQ(v.m_translatedRgb, -1);
    EXPECT_EQ(v.m_viewFlags, 0x111u);
    EXPECT_EQ(v.m_viewSpecifier, CString("#L:\\t#V [#u] [#r][#d]"));
    // The backslash and the t count as two characters; a real tab would make the length 20.
    EXPECT_EQ(v.m_viewSpecifier.GetLength(), 21);
    EXPECT_EQ(v.m_staleRgb, 255);
}
