/*
 * Checks how FormatSpecifierSet expands # tokens and % date tokens in file name templates with
 * values from a source object. Expand applies the specifiers in list order, each one to the text
 * left by those before it. That order decides which tokens inside substituted values are expanded
 * in turn, and the tests on nested values and on growth depend on it. The set holds a pointer to
 * the source and reads it during Expand, so the source must outlive the set, and tests can change
 * its fields between calls.
 */
#include "libraries/core/FileNameFormat.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "platform/suite/ResourceStrings.h"

#include <gtest/gtest.h>

using namespace Rux::FormatSpecifier;

namespace
{

// Each getter returns a different value, so a token tied to the wrong getter shows up in the
// expanded text. The values held in fields can be altered by a test after the set is built.
struct FakeSource : IFormatSpecifierSource
{
    int counter = 7;
    int prefix = 3;
    std::string line = "L17";
    std::string vessel = "Surveyor";
    std::string job = "J-1";
    // Matters only while fixed is empty: 1 takes the current UTC time, 0 the current local time.
    int timeMode = 1;
    // When set, the date tokens use this time instead of the clock, which makes their results
    // repeatable.
    std::optional<CRUXTime> fixed;

    int GetCounterNumber() const override { return counter; }
    std::string GetEchosounderControlSettings() const override { return "ES"; }
    std::string GetGridName(int index) const override { return index == 0 ? "gridA" : "gridB"; }
    std::string GetJobNumber() const override { return job; }
    std::string GetLineName() const override { return line; }
    std::string GetMaterialName() const override { return "sand"; }
    std::string GetSteeredNodeName() const override { return "CoG"; }
    std::string GetProjectName() const override { return "Harbour"; }
    int GetPrefixSequenceNumber() const override { return prefix; }
    std::string GetStorageDatabaseFileName() const override { return "store.db"; }
    std::string GetTriggerSystemName() const override { return "MBES"; }
    std::string GetUserName() const override { return "ops"; }
    std::string GetVesselName() const override { return vessel; }
    std::string GetXmlFileName() const override { return "out.xml"; }
    int GetTimeMode() const override { return timeMode; }
    std::optional<CRUXTime> GetFixedTime() const override { return fixed; }
};

// The order matters: job, line, vessel and XML file name must follow each other in this sequence
// for the growth test, where each value holds tokens of the next.
FormatSpecifierSet::List General()
{
    return {std::make_shared<CounterNumber>(),
            std::make_shared<EchosounderControlSettings>(),
            std::make_shared<JobNumber>(),
            std::make_shared<GridName>(),
            std::make_shared<Grid2Name>(),
            std::make_shared<LineName>(),
            std::make_shared<MaterialName>(),
            std::make_shared<SteeredNodeName>(),
            std::make_shared<ProjectName>(),
            std::make_shared<PrefixSequenceNumber>(),
            std::make_shared<StorageDatabaseFileName>(),
            std::make_shared<TriggerSystemName>(),
            std::make_shared<UserName>(),
            std::make_shared<VesselName>(),
            std::make_shared<XmlFileName>()};
}

FormatSpecifierSet::List DateTime()
{
    return {std::make_shared<JulianDay>(),
            std::make_shared<DayNumber>(),
            std::make_shared<MonthNumber>(),
            std::make_shared<YearNumberNoCentury>(),
            std::make_shared<YearNumberWithCentury>(),
            std::make_shared<HoursIn24Format>(),
            std::make_shared<HoursIn12Format>(),
            std::make_shared<Minutes>(),
            std::make_shared<Seconds>(),
            std::make_shared<WeekdayNumber>(),
            std::make_shared<WeekNumberStartingMonday>(),
            std::make_shared<WeekNumberStartingSunday>()};
}

} // namespace

TEST(FormatSpecifiers, ExpandGeneralTokens)
{
    FakeSource source;
    FormatSpecifierSet set(General(), &source);
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Numbers are padded to four digits, so prefix 3 becomes 0003 and counter 7 becomes 0007.
    // Lower-case letters are alternative tokens with the same values, and an unknown token such as
    // #Z stays in the text.
    const Case cases[] = {
        {"#Q - #L", "0003 - L17"},
        {"#q - #l", "0003 - L17"},
        {"plain name", "plain name"},
        {"#L_#L", "L17_L17"},
        {"#C#E#J#G#H#M#N#P#S#T#U#V#X", "0007ESJ-1gridAgridBsandCoGHarbourstore.dbMBESopsSurveyorout.xml"},
        {"#l#e#j#g#h", "L17ESJ-1gridAgridB"},
        {"#Z stays", "#Z stays"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.Expand(c.in), c.out) << c.in;
}

TEST(FormatSpecifiers, ValuesAreNotExpandedTwiceByTheirOwnSpecifier)
{
    FakeSource source;
    source.line = "A#VB#L";
    // The line name goes first and turns "#L" into "A#VB#L"; its own token in the new text is not
    // looked at again. The vessel name then finds #V and gives "ASurveyorB#L".
    FormatSpecifierSet lineThenVessel({std::make_shared<LineName>(), std::make_shared<VesselName>()}, &source);
    EXPECT_EQ(lineThenVessel.Expand("#L"), "ASurveyorB#L");
    // Here the vessel name runs while the text is still "#L" and finds nothing, so the #V brought
    // in later by the line name stays.
    FormatSpecifierSet vesselThenLine({std::make_shared<VesselName>(), std::make_shared<LineName>()}, &source);
    EXPECT_EQ(vesselThenLine.Expand("#L"), "A#VB#L");
}

// Names that hold the tokens of the specifiers after them multiply at every
// specifier: a chain still expands whole while it stays short, and past the
// longest expansion kept (32768 characters) the occurrences beyond it stay as
// they were instead of the text growing on.
TEST(FormatSpecifiers, ValuesHoldingLaterTokensStopGrowing)
{
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    FakeSource source;
    // One #J becomes 16 #L, then 256 #V, then 4096 #X. At 7 characters each the final text has
    // 28,672 characters, which is still below the limit.
    source.job = repeat("#L", 16);
    source.line = repeat("#V", 16);
    source.vessel = repeat("#X", 16); // out.xml, 7 characters
    FormatSpecifierSet set(General(), &source);
    EXPECT_EQ(set.Expand("#J"), repeat("out.xml", 16 * 16 * 16));
    // Four of them: the vessel names fill the 32768 characters, and no name
    // of the specifier after them fits any more (whole, 114,688 characters).
    EXPECT_EQ(set.Expand(repeat("#J", 4)), repeat("#X", 4 * 16 * 16 * 16));
    // Eight: the vessel names fit in part, and so on; the text stays within the length.
    const std::string eight = set.Expand(repeat("#J", 8));
    EXPECT_LE(eight.size(), 32768u);
    // Expansion has to begin at the left: the text starts with a finished name although later
    // tokens remain.
    EXPECT_EQ(eight.compare(0, 7, "out.xml"), 0);
}

TEST(FormatSpecifiers, SubstitutedValuesCannotAddFolders)
{
    FakeSource source;
    FormatSpecifierSet set(General(), &source);
    struct Case
    {
        const char* line;
        const char* expanded;
    };
    // Slashes and backslashes in a value become underscores and its leading dots are dropped:
    // "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". A value of dots
    // alone leaves nothing, while dots inside a name, as in "v1..2", are kept.
    const Case cases[] = {
        {"../../etc/passwd", "logs/_.._etc_passwd.db"},
        {"..\\..\\x", "logs/_.._x.db"},
        {"....", "logs/.db"},
        {"a/b", "logs/a_b.db"},
        {"v1..2", "logs/v1..2.db"},
    };
    for (const auto& c : cases)
    {
        source.line = c.line;
        EXPECT_EQ(set.Expand("logs/#L.db"), c.expanded) << c.line; // the template keeps its folder
    }
}

TEST(FormatSpecifiers, DateAndTimeTokens)
{
    FakeSource source;
    source.fixed = CRUXTime(2020, 3, 4, 5, 6, 7.0);
    auto list = General();
    for (auto& s : DateTime())
        list.push_back(s);
    FormatSpecifierSet set(list, &source);
    EXPECT_EQ(set.Expand("%Y%m%d_%H%M%S - #L"), "20200304_050607 - L17");
    // 4 March 2020 is day 31 + 29 + 4 = 64 of a leap year and a Wednesday, weekday 3 counted from
    // Sunday as 0. Week 1 starts at the first Monday, 6 January, or the first Sunday, 5 January;
    // both ways the date falls in week 9.
    EXPECT_EQ(set.Expand("%y %j %I %w %W %U"), "20 064 05 3 09 09");
    EXPECT_EQ(set.Expand("%%Y"), "%2020"); // no alternative tokens for dates; "%%" is no token here

    // without a time of the source: now, in the source's time basis
    source.fixed.reset();
    source.timeMode = 1;
    // Only the year is compared, so the time passing between the two clock readings matters at the
    // turn of the year alone.
    const std::string yearUtc = FormatTime(GetCurrentUtcTime(), "%Y").str();
    EXPECT_EQ(set.Expand("%Y"), yearUtc);
    source.timeMode = 0;
    EXPECT_EQ(set.Expand("%Y"), FormatTime(GetCurrentLocalTime(), "%Y").str());

    // a time before 1970 is not valid for the date tokens
    source.fixed = CRUXTime(1960, 1, 1, 0, 0, 0.0);
    EXPECT_EQ(set.Expand("%Y"), "Invalid");
}

TEST(FormatSpecifiers, HelpText)
{
    FakeSource source;
    // 4900 opens the help text, 4901 heads the general tokens and 4902 the date tokens.
    const std::string h0 = CRuxResourceStrings::GetString(4900);
    const std::string h1 = CRuxResourceStrings::GetString(4901);
    const std::string h2 = CRuxResourceStrings::GetString(4902);
    ASSERT_FALSE(h0.empty());
    FormatSpecifierSet general({std::make_shared<LineName>(), std::make_shared<VesselName>()}, &source);
    EXPECT_EQ(general.GetHelpText(false), h0 + "\n\n" + h1 + "\n" + CRuxResourceStrings::GetString(5005) + "\n" +
                                              CRuxResourceStrings::GetString(5013) + "\n");
    // Kinds alternate here on purpose. A heading is written once, before the first specifier of
    // its kind, and list order is kept, so the day number after the line name gets no second date
    // heading. With the argument true the descriptions end in "\r\n" instead of "\n", while the
    // headings keep "\n".
    FormatSpecifierSet mixed(
        {std::make_shared<YearNumberWithCentury>(), std::make_shared<LineName>(), std::make_shared<DayNumber>()},
        &source);
    EXPECT_EQ(mixed.GetHelpText(true), h0 + "\n\n" + h2 + "\n" + CRuxResourceStrings::GetString(5504) + "\r\n\n" + h1 +
                                           "\n" + CRuxResourceStrings::GetString(5005) + "\r\n" +
                                           CRuxResourceStrings::GetString(5501) + "\r\n");
}

TEST(FormatSpecifiers, TokensAndResourceStrings)
{
    LineName line;
    EXPECT_EQ(line.GetToken(), "#L");
    EXPECT_EQ(line.GetAltToken(), "#l");
    EXPECT_EQ(line.GetKind(), 0);
    EXPECT_FALSE(line.GetDescription().empty());
    JulianDay day;
    EXPECT_EQ(day.GetToken(), "%j");
    // Date tokens have no alternative, as case already tells %m for the month from %M for the
    // minutes.
    EXPECT_EQ(day.GetAltToken(), "");
    // Kind 1 marks date tokens and 0 general ones; the help text picks its headings accordingly.
    EXPECT_EQ(day.GetKind(), 1);
    for (UINT id = 5000; id <= 5014; ++id)
        EXPECT_FALSE(CRuxResourceStrings::GetString(id).empty()) << id;
    for (UINT id = 5500; id <= 5521; ++id)
        EXPECT_FALSE(CRuxResourceStrings::GetString(id).empty()) << id;
    // A failed load must clear the old text, so a caller that ignores the result does not go on
    // with a stale string.
    CString text = "stale";
    EXPECT_FALSE(CRuxResourceStrings::LoadString(1, text));
    EXPECT_EQ(text, "");
    // Six bytes hold five characters and the terminating zero. The return value counts the
    // characters copied without the zero, and an unknown id returns 0 and leaves an empty string.
    char buf[6];
    EXPECT_EQ(LoadRuxString(4901, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "Gener");
    EXPECT_EQ(LoadRuxString(2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}
