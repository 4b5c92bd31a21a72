/*
 * Checks that the codes and bits kept in a template header, its output and its controller layout
 * survive the way from stored text to member and back to text. Tables hold the cases and a new
 * object is made for a row, so rows do not influence each other. Where a setter must either keep
 * or reset a member, the member is first given a known value that makes the two outcomes differ.
 * The later tests cover the option lists of the log file page and the state after assignment and
 * after Reset.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "libraries/ascii/output/TaboluHeader.h"

namespace
{
// Turns the texts into std::string so that a whole list can be compared with one literal, and
// gtest prints both lists when they differ.
std::vector<std::string> Texts(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& t : texts)
        out.push_back(t.str());
    return out;
}
} // namespace

// Stored codes and their reading back, as tables: text in, code, text out.
TEST(TaboluHeader, StoredCodesRoundTrip)
{
    // Shared by the six tables below. The text read back has one fixed spelling whatever the
    // stored letter case: "log file" gives code 3, and code 3 gives "Log File".
    struct Case
    {
        const char* stored;
        int code;
        const char* written;
    };
    // An unknown target such as "Printer" ends at -1, the same code as the empty text, and -1
    // reads back as an empty text.
    const Case targets[] = {{"", -1, ""},
                            {"export", 0, "Export"},
                            {"Driver", 1, "Driver"},
                            {"DISPLAY", 2, "Display"},
                            {"log file", 3, "Log File"},
                            {"Controller", 4, "Controller"},
                            {"Printer", -1, ""}};
    for (const Case& c : targets)
    {
        CTaboluHeader h;
        h.SetModeFromText(c.stored);
        EXPECT_EQ(h.m_mode, c.code) << c.stored;
        EXPECT_EQ(h.GetModeText(), CString(c.written)) << c.stored;
    }
    // A checksum may be stored as its number as well as its name: "1" and "nmea" both give code 1.
    const Case checksums[] = {{"crc16", 3, "CRC16"}, {"1", 1, "NMEA"}, {"Mod256", 2, "MOD256"},
                              {"CRC32", 4, "CRC32"}, {"XOR", 0, ""},   {"nmea", 1, "NMEA"}};
    for (const Case& c : checksums)
    {
        CQOutput o;
        // Starting at 2 lets the "XOR" row tell a reset from an untouched member: an unknown
        // checksum must end at 0, not at 2.
        o.m_checksum = 2;
        o.SetChecksumFromText(c.stored);
        EXPECT_EQ(o.m_checksum, c.code) << c.stored;
        EXPECT_EQ(o.GetChecksumText(), CString(c.written)) << c.stored;
    }
    // Unknown words leave the trigger, type and transfer mode as they were (2, 1, 2).
    const Case triggers[] = {{"time", 0, "Time"},
                             {"1", 1, "Fix"},
                             {"PING", 6, "Ping"},
                             {"Distance", 5, "Distance"},
                             {"Hourly", 2, "System"}};
    for (const Case& c : triggers)
    {
        CQOutput o;
        // Code 2 reads back as "System", so the "Hourly" row expects the text of this preset.
        o.m_trigger = 2;
        o.SetTriggerFromWord(c.stored);
        EXPECT_EQ(o.m_trigger, c.code) << c.stored;
        EXPECT_EQ(o.GetTriggerWord(), CString(c.written)) << c.stored;
    }
    const Case types[] = {{"json", 1, "JSON"}, {"Ascii", 0, "ASCII"}, {"XML", 1, "JSON"}};
    for (const Case& c : types)
    {
        CQOutput o;
        o.m_type = 1;
        o.SetTypeFromText(c.stored);
        EXPECT_EQ(o.m_type, c.code) << c.stored;
        EXPECT_EQ(o.GetTypeText(), CString(c.written)) << c.stored;
    }
    const Case transfers[] = {{"copy", 1, "Copy"}, {"MOVE", 2, "Move"}, {"none", 0, "None"}, {"Zip", 2, "Move"}};
    for (const Case& c : transfers)
    {
        CQOutput o;
        o.m_transferMode = 2;
        o.SetTransferModeFromText(c.stored);
        EXPECT_EQ(o.m_transferMode, c.code) << c.stored;
        EXPECT_EQ(o.GetTransferModeText(), CString(c.written)) << c.stored;
    }
    const Case layouts[] = {{"compact", 1, "Compact"}, {"User Defined", 4, "User Defined"}, {"Tiny", -1, ""}};
    for (const Case& c : layouts)
    {
        CQController k;
        k.SetLayoutFromText(c.stored);
        EXPECT_EQ(k.m_layout, c.code) << c.stored;
        EXPECT_EQ(k.GetLayoutText(), CString(c.written)) << c.stored;
    }
}

TEST(TaboluHeader, ReadonlyAndEnabledNumbers)
{
    // The stored number is not the bit mask: 1 sets both bits (3), 2 sets bit 0 and 3 sets bit 1.
    // GetReadonlyText maps back, so the bits 1 are written as "2". Numbers outside 0 to 3 give no
    // bits and read as "0".
    struct Readonly
    {
        int stored;
        uint32_t bits;
        const char* written;
    } readonly[] = {{0, 0, "0"}, {1, 3, "1"}, {2, 1, "2"}, {3, 2, "3"}, {7, 0, "0"}, {-1, 0, "0"}};
    for (const Readonly& c : readonly)
    {
        CTaboluHeader h;
        // Both bits are set beforehand, so the rows that expect 0 show that SetReadonly replaces
        // the bits instead of adding to them.
        h.m_readonly = 3;
        h.SetReadonly(c.stored);
        EXPECT_EQ(h.m_readonly, c.bits) << c.stored;
        EXPECT_EQ(h.GetReadonlyText(), CString(c.written)) << c.stored;
    }
    // A positive number sets the enabled bit 0x1 and the magnitude picks the variant: 2 adds 0x2,
    // 3 adds 0x10, 4 adds 0x100. So 4 gives 0x101 and -4 gives 0x100. 0 counts as disabled and
    // reads back as -1; the unknown 9 becomes plain 1.
    struct Enabled
    {
        int stored;
        uint32_t flags; // of the enabled and variant bits
        int written;
    } enabled[] = {{1, 0x1, 1},   {-3, 0x10, -3}, {2, 0x3, 2}, {4, 0x101, 4},
                   {-1, 0x0, -1}, {0, 0x0, -1},   {9, 0x1, 1}, {-4, 0x100, -4}};
    for (const Enabled& c : enabled)
    {
        CQOutput o;
        o.m_flags |= 0x112; // every earlier variant is cleared
        o.SetEnabledFromNumber(c.stored);
        // 0x113 is the enabled bit 0x1 together with the three variant bits 0x112 set above.
        EXPECT_EQ(o.m_flags & 0x113, c.flags) << c.stored;
        EXPECT_EQ(o.GetEnabledNumber(), c.written) << c.stored;
        EXPECT_TRUE(o.m_flags & CQOutput::kUtc); // the other bits stay
    }
}

TEST(TaboluHeader, ListTextsOfDelimitersAndSystems)
{
    CQOutput o;
    // Delimiters are stored as character codes separated by blanks. 44 is the comma and 9 the tab;
    // 0, 300 and "x" are dropped, and the double blank adds no entry.
    o.SetDelimiterFromText("44 0 300  9 x");
    EXPECT_EQ(o.m_delimiter, CString(",\t"));
    EXPECT_EQ(o.GetDelimiterText(), CString("44 9"));
    o.SetDelimiterFromText("13 10");
    EXPECT_EQ(o.m_delimiter, CString("\r\n"));
    // Codes above 127 must come back positive: read through a signed char, 255 would turn into -1.
    o.SetDelimiterFromText("255");
    EXPECT_EQ(o.GetDelimiterText(), CString("255"));

    // Ids 5 7 5 with divisors 1 2 3: the first 5 duplicates the last.
    o.SetSystemIdsFromText("5 7 5");
    o.SetUpdatesFromText("1 2 3");
    // Ids and divisors are parallel lists, so dropping the first 5 must drop its divisor 1 as
    // well; the later duplicate stays with its own divisor 3.
    o.NormaliseSystems();
    EXPECT_EQ(o.GetSystemIdsText(), CString("7 5"));
    EXPECT_EQ(o.GetUpdatesText(), CString("2 3"));

    // In a list of several ids those that are not positive go, together with their divisors: "3 x
    // -2 8" keeps 3 and 8. A list that ends up empty gets the id 0 with divisor 1.
    struct Case
    {
        const char* ids;
        const char* updates;
        const char* idsAfter;
        const char* updatesAfter;
    } cases[] = {
        {"0", "4", "0", "4"},     // a single entry is never normalised
        {"0 0", "3 3", "0", "1"}, // nothing left: one id 0, divisor 1
        {"3 x -2 8", "1 1 1 1", "3 8", "1 1"},
        {"3 4 5", "2", "3 4 5", "2 0 1"}, // missing divisors: 0 between, 1 last
        {"3", "2 5 6", "3", "2"},         // a single id keeps a single divisor
        {"   ", "", "0", "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ids);
        CQOutput n;
        n.SetSystemIdsFromText(c.ids);
        n.SetUpdatesFromText(c.updates);
        n.NormaliseSystems();
        EXPECT_EQ(n.GetSystemIdsText(), CString(c.idsAfter));
        EXPECT_EQ(n.GetUpdatesText(), CString(c.updatesAfter));
        // Entry i of one list belongs to entry i of the other, so the sizes must agree whatever
        // was stored.
        EXPECT_EQ(n.m_sysIds.size(), n.m_updates.size());
    }
    // The first divisor is also the update rate.
    CQOutput r;
    r.SetUpdate(0, 5);
    EXPECT_EQ(r.m_updateRate, 5.0);
    EXPECT_THROW(r.SetUpdate(-1, 1), std::invalid_argument);
    EXPECT_THROW(r.SetSystemId(-2, 1), std::invalid_argument);
    // Index 2 lies beyond the end, so the list grows and the gap is filled with id 0. The divisors
    // follow: the 5 set above stays, the gap gets 0 and the last entry 1.
    r.SetSystemId(2, 9);
    EXPECT_EQ(r.GetSystemIdsText(), CString("0 0 9"));
    EXPECT_EQ(r.GetUpdatesText(), CString("5 0 1"));
}

TEST(TaboluHeader, PrefixTokens)
{
    CQOutput o;
    // The literal is split because a hex escape takes every hex digit that follows: "\x02A" in one
    // piece would be read as the single escape 0x2A.
    o.m_prefix = CString("\x02"
                         "A\r");
    EXPECT_EQ(o.GetPrefixText(), CString("\\STXA\\CR"));
    // A backslash word that is no known token, here \X, stays as its two characters in both
    // directions.
    o.SetPrefixFromText("\\SOH\\STX\\ETX\\EOT\\CR\\LF\\TAB\\X");
    EXPECT_EQ(o.m_prefix, CString("\x01\x02\x03\x04\r\n\t\\X"));
    EXPECT_EQ(o.GetPrefixText(), CString("\\SOH\\STX\\ETX\\EOT\\CR\\LF\\TAB\\X"));
}

TEST(TaboluHeader, EventTextAndStandardRates)
{
    CQOutput o;
    // 0x41 is 0x01 plus 0x40 and yields the first two names of the full list below, so the names
    // do not follow the order of the bits.
    o.m_event = 0x41;
    EXPECT_EQ(o.GetEventText(), CString()); // not event triggered
    o.m_trigger = 4;
    EXPECT_EQ(o.GetEventText(), CString("[init] [fix] "));
    o.m_event = 0xFF;
    EXPECT_EQ(o.GetEventText(), CString("[init] [fix] [record] [pause] [split] [stop] [exit] [fired event] "));
    o.m_event = 0;
    EXPECT_EQ(o.GetEventText(), CString("[none] "));

    o.SetUpdateRateFromText("30");
    EXPECT_EQ(o.m_standardRate, 30);
    // 2.5 is not a standard rate, so it must also clear the 30 that the call before left in
    // m_standardRate.
    o.SetUpdateRateFromText("2.5");
    EXPECT_EQ(o.m_updateRate, 2.5);
    EXPECT_EQ(o.m_standardRate, 0);
}

TEST(TaboluHeader, OptionListsOfTheLogFilePage)
{
    std::vector<CString> texts;
    std::vector<uint32_t> values;
    // The first argument is the seconds per update, the second the trigger code. A row's text is
    // its count times the interval: 5 times 0.5 gives "2.50", 10 times 0.5 gives "5.0", with one
    // decimal from 5 seconds on.
    CQOutput::FillRateList(0.5, 0, texts, values);
    EXPECT_EQ(Texts(texts), (std::vector<std::string>{
                                "Disabled", "Every 0.50 seconds", "Every 1.00 seconds", "Every 2.50 seconds",
                                "Every 5.0 seconds", "Every 15.0 seconds", "Every 30.0 seconds", "Every 150.0 seconds",
                                "Every 300.0 seconds", "Every 900.0 seconds", "Every 1800.0 seconds"}));
    // The values are counts of updates, not seconds: 3600 stands beside "Every 1800.0 seconds".
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 2, 5, 10, 30, 60, 300, 600, 1800, 3600}));
    CQOutput::FillRateList(0.5, 6, texts, values);
    EXPECT_EQ(texts[1], CString("Every ping"));
    EXPECT_EQ(texts[10], CString("Every 3600 pings"));
    CQOutput::FillRateList(1, 0, texts, values);
    EXPECT_EQ(Texts(texts),
              (std::vector<std::string>{"Disabled", "Every second", "Every 2 seconds", "Every 5 seconds",
                                        "Every 10 seconds", "Every 30 seconds", "Every minute", "Every 5 minutes",
                                        "Every 10 minutes", "Every half hour", "Every hour"}));
    CQOutput::FillRateList(2, 1, texts, values);
    EXPECT_EQ(texts[2], CString("Every 2 fixes"));
    EXPECT_EQ(texts[10], CString("Every 3600 fixes"));
    // An interval of 0 outranks the trigger: code 6 would otherwise give "Every ping".
    CQOutput::FillRateList(0, 6, texts, values);
    EXPECT_EQ(texts[1], CString("Every update"));
    CQOutput::FillRateList(3, 5, texts, values);
    EXPECT_EQ(texts[6], CString("Every 60 survey units"));

    CQOutput::FillTriggerListWithEvent(texts, values);
    EXPECT_EQ(Texts(texts), (std::vector<std::string>{"Time based", "Fix based", "System based", "Event based"}));
    // The values are trigger codes, not row numbers: the fourth row holds 4, and code 3 is not
    // offered.
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 2, 4}));
    CQOutput::FillAfterLoggingList(texts, values); // appends
    // Four trigger rows plus three appended ones. The fill functions before this one replace the
    // lists instead.
    EXPECT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[5], CString("Create Copy after Logging"));
    EXPECT_EQ(CQOutput::GetTriggerListText(6), CString("Ping based"));
    EXPECT_EQ(CQOutput::GetTriggerListText(7), CString());
}

// Reset restores every member's defaults; assignment copies them all.
TEST(TaboluHeader, DefaultsAndCopies)
{
    CTaboluHeader h;
    h.m_mode = 2;
    h.m_output.m_filename = "x";
    h.m_output.SetSystemIdsFromText("4 5");
    h.m_display.m_fontSize = 9;
    h.m_export.m_penS52 = 3;
    h.m_controller.m_layout = 2;
    CTaboluHeader copy;
    // Assigned to an existing object on purpose: "CTaboluHeader copy = h" would run the copy
    // constructor and leave the assignment untested.
    copy = h;
    EXPECT_EQ(copy.m_output.GetSystemIdsText(), CString("4 5"));
    EXPECT_EQ(copy.m_display.m_fontSize, 9);
    EXPECT_EQ(copy.m_export.m_penS52, 3);
    h.Reset();
    EXPECT_EQ(h.m_mode, -1);
    EXPECT_EQ(h.m_output.m_filename, CString("#S.txt"));
    EXPECT_EQ(h.m_output.m_flags, 8u);
    EXPECT_EQ(h.m_output.m_terminated, 1);
    // Reset leaves one id 0 with divisor 1, the same pair that normalising an empty list gives.
    EXPECT_EQ(h.m_output.GetSystemIdsText(), CString("0"));
    EXPECT_EQ(h.m_output.GetUpdatesText(), CString("1"));
    EXPECT_FALSE(h.m_output.m_runTime.IsValid());
    EXPECT_EQ(h.m_display.m_flags, 3u);
    EXPECT_EQ(h.m_display.m_backRgb, 0x4F4F2F);
    EXPECT_EQ(h.m_display.m_backS52, 17);
    EXPECT_EQ(h.m_export.m_penRgb, 0xFF00FF);
    EXPECT_EQ(h.m_export.m_penS52, 14);
    EXPECT_EQ(h.m_controller.m_layout, 0);
    // With an argument the text is that of the given code; the header's own mode is -1 at this
    // point.
    EXPECT_EQ(h.GetModeText(3), CString("Log File"));
}
