// The storage pages' rules as tables: naming rows per scheme, number limits,
// the picked-file stripping, split limits, the DTM type list and names, and
// the automatic recording and transfer rows.
#include <gtest/gtest.h>

#include "Core/session/AutoSurvey.h"
#include "Core/session/Backup.h"
#include "Core/setup/session/StorageRules.h"

#include <limits>

using namespace Rux::SessionSetup;

TEST(StorageNaming, RowsShownPerScheme)
{
    // prefix, counter, user defined, file (read-only), file with button
    struct Case
    {
        int scheme;
        bool prefix, counter, user, file, fileButton;
    };
    // In each row the file button appears exactly where the user defined name does, and the
    // read-only file appears in the other cases. Scheme -1, which is outside the known schemes,
    // gives the same rows as scheme 1.
    const Case cases[] = {
        {0, false, false, false, true, false}, {1, true, false, false, true, false},
        {2, true, false, true, false, true},   {3, false, false, false, true, false},
        {4, true, false, true, false, true},   {5, true, true, true, false, true},
        {6, false, true, true, false, true},   {-1, true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        const auto shown = StorageNameRowsShown(c.scheme);
        SCOPED_TRACE(c.scheme);
        // The scheme and both separators stay visible for every scheme, so the table has no
        // columns for them.
        EXPECT_TRUE(shown[kNameRowScheme] && shown[kNameRowSeparator1] && shown[kNameRowSeparator2]);
        EXPECT_EQ(shown[kNameRowPrefix], c.prefix);
        EXPECT_EQ(shown[kNameRowCounter], c.counter);
        EXPECT_EQ(shown[kNameRowUserDefined], c.user);
        EXPECT_EQ(shown[kNameRowFile], c.file);
        EXPECT_EQ(shown[kNameRowFileButton], c.fileButton);
    }
    // The list order, and a text that names no scheme keeps the stored one.
    std::vector<int> order;
    for (const sChoice& c : NamingSchemeChoices())
        order.push_back(c.value);
    // The order counts as well as the content: 6 is listed before 5, and 0 is not offered even
    // though a stored 0 still has its own rows above.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 6, 5}));
    EXPECT_EQ(ReadNamingScheme("date_time - [ user defined ]", 1), 4);
    EXPECT_EQ(ReadNamingScheme("", 0), 0);
    EXPECT_EQ(ReadNamingScheme("LINE NAME", 3), 3);
}

TEST(StorageNaming, NumberLimitsAndArrows)
{
    // A number outside 1 to 9999 becomes 1, not the nearest limit, so "10000" gives 1 and not
    // 9999. Leading blanks and trailing letters are ignored, and a number too long for an int also
    // ends at 1.
    const std::pair<const char*, int> typed[] = {{"0", 1},        {"-4", 1},  {"10000", 1},         {"9999", 9999},
                                                 {"  42abc", 42}, {"abc", 1}, {"99999999999999", 1}};
    for (const auto& [text, value] : typed)
        EXPECT_EQ(ClampNamingNumber(text), value) << text;
    // The arrows are not symmetric: up from 9999 wraps round to 1, but down from 1 stays at 1.
    EXPECT_EQ(StepNamingNumber(9999, true), 1);
    EXPECT_EQ(StepNamingNumber(1, false), 1);
    EXPECT_EQ(StepNamingNumber(7, true), 8);
    EXPECT_EQ(StepNamingNumber(7, false), 6);
}

TEST(StorageNaming, PickedFileGivesTheUserDefinedName)
{
    // The scheme decides what is cut besides the extension. Scheme 2 turns "0012 - Survey -
    // 0004.db" into "Survey" by dropping the leading number and the trailing counter, while scheme
    // 5 drops only the trailing counter and so keeps "0012 - Survey".
    const struct
    {
        const char* file;
        int scheme;
        const char* name;
    } cases[] = {
        {"Survey - 0003.db", 5, "Survey"},
        {"0012 - Survey.db", 2, "Survey"},
        {"0012 - Survey - 0004.db", 2, "Survey"},
        {"X.db", 5, "X"},
        // The date and time the scheme's template writes (15 characters) and " - ".
        {"20260314_101500 - Harbour.db", 4, "Harbour"},
        {"20260314_101500 - Harbour - 0002.db", 4, "Harbour"},
        // Not a date-time prefix: kept.
        {"Harbour entrance - Harbour.db", 4, "Harbour entrance - Harbour"},
        {"0012 - Survey.db", 5, "0012 - Survey"},
        {"20260314_101500 - Harbour.db", 2, "20260314_101500 - Harbour"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserNameFromPickedFile(c.file, c.scheme), c.name) << c.file;
}

TEST(StorageControl, SplitLimits)
{
    // Minutes are whole and at least 1: "90.9" is cut to 90 and "0.5" is raised to 1. A minus sign
    // is dropped, so "-5" reads as 5.
    const std::pair<const char*, int32_t> minutes[] = {{"0", 1},         {"0.5", 1}, {"-5", 5},
                                                       {"15 [min]", 15}, {"abc", 1}, {"90.9", 90}};
    for (const auto& [text, value] : minutes)
        EXPECT_EQ(ReadSplitMinutes(text), value) << text;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Sizes are typed in MB and kept in bytes, 250 * 1048576 = 262144000. The lower limit 105472
    // is 103 * 1024, the first whole multiple of 1024 above 0.1 MB. 2048 MB is 2147483648, one
    // more than an int32_t holds, so from there on the result stays at the maximum.
    const std::pair<const char*, int32_t> sizes[] = {
        {"0.05", 105472},         {"250", 262144000}, {"250.0 [MB]", 262144000}, {"-1", 1048576},
        {"2047", 2146435072},     {"2048", kMax},     {"4096 [MB]", kMax},       {"1e300", kMax},
        {"0.1 [MB]", 105472 + 0}, {"x", 105472},
    };
    for (const auto& [text, value] : sizes)
        EXPECT_EQ(ReadSplitSize(text), value) << text;
    EXPECT_EQ(SplitSizeText(105472), "0.1 [MB]");
    EXPECT_EQ(SplitSizeText(262144000), "250.0 [MB]");
    // The maximum is one byte short of 2048 MB and rounds to "2048.0" at one decimal. Reading that
    // text back gives the maximum again, so showing and rereading does not change it.
    EXPECT_EQ(SplitSizeText(kMax), "2048.0 [MB]");
    EXPECT_EQ(SplitModeChoices(1).size(), 4u);
    EXPECT_EQ(SplitModeChoices(2).size(), 3u);
    EXPECT_EQ(SplitModeChoices(4).size(), 3u);
    EXPECT_EQ(ChoiceText(SplitModeChoices(2), 3), "");
}

TEST(StorageControl, AutomaticRecordingRows)
{
    CAutoSurvey a;
    a.Type = 5;
    a.StartRecording = 1;
    a.StopRecording = 1;
    auto rows = AutoRecordingRows(a);
    // Type 5 hides these rows even though starting and stopping are both switched on above. Row 0
    // is left out of the check.
    for (int r = 1; r < kAutoRowAreaRules; ++r)
        EXPECT_FALSE(rows[size_t(r)].shown) << r;
    EXPECT_TRUE(rows[kAutoRowAreaRules].shown);

    a.Type = 2;
    a.StopRecording = 1;
    a.NextLineSelType = 1;
    rows = AutoRecordingRows(a);
    EXPECT_TRUE(rows[kAutoRowStartDsol].shown && rows[kAutoRowStopDeol].shown && rows[kAutoRowWait].shown);
    EXPECT_FALSE(rows[kAutoRowStartFix].shown);
    a.NextLineSelType = 0;
    // The rows are worked out from the settings on each call, so a changed setting shows in the
    // next result without any other step.
    EXPECT_FALSE(AutoRecordingRows(a)[kAutoRowWait].shown) << "Disabled line selection hides the wait at once";
    a.StartRecording = 0;
    a.StopRecording = 0;
    rows = AutoRecordingRows(a);
    EXPECT_FALSE(rows[kAutoRowOfftrack].shown || rows[kAutoRowHeading].shown);
    EXPECT_FALSE(rows[kAutoRowStartDsol].valueEnabled);

    // Area rules: action 0 or fewer than three points do not count.
    CAutoSurvey rules;
    EXPECT_EQ(AreaRuleSummary(rules), "No valid area rules have been defined yet");
    sAreaRule r;
    // The points (0,0), (1,1) and (2,4) do not lie on one line, so they enclose a real area. The
    // action keeps its default, which must differ from 0 for this rule to count.
    for (int i = 0; i < 3; ++i)
        r.Where.Outline.Add(i, i * i);
    rules.AddAreaRule(r);
    EXPECT_EQ(AreaRuleSummary(rules), "1 valid area rule is defined");
    // The copy keeps the three-point outline, so action 0 is the only reason it is not counted.
    // The two-point rule below keeps the default action, so there only the outline decides.
    sAreaRule none = r;
    none.What = 0;
    rules.AddAreaRule(none);
    sAreaRule two;
    two.Where.Outline.Add(0, 0);
    two.Where.Outline.Add(1, 1);
    rules.AddAreaRule(two);
    EXPECT_EQ(AreaRuleSummary(rules), "1 valid area rule is defined");
    // The same rule added again counts again: duplicates are not merged, and the invalid rules
    // before it do not stop the count.
    rules.AddAreaRule(r);
    EXPECT_EQ(AreaRuleSummary(rules), "2 valid area rules are defined");

    // Times: a start in the past becomes now, a stop before it the start.
    CAutoSurvey t;
    // SYSTEMTIME puts the day of the week third, left at 0 here, so this is the 14th at 10:15.
    SYSTEMTIME now{2026, 3, 0, 14, 10, 15, 0, 0};
    t.StartTime = SYSTEMTIME{2026, 3, 0, 13, 9, 0, 0, 0};
    t.StopTime = SYSTEMTIME{2026, 3, 0, 14, 9, 0, 0, 0};
    // The start has to be corrected before the stop is compared with it. The stop, the 14th at
    // 9:00, lies after the old start on the 13th but before the new one at 10:15, so it moves to
    // 10:15 too.
    NormaliseTimes(t, now);
    EXPECT_EQ(t.StartTime.wDay, 14);
    EXPECT_EQ(t.StartTime.wHour, 10);
    EXPECT_EQ(t.StopTime.wHour, 10);
}

TEST(StorageControl, TransferRows)
{
    CBackup b;
    b.BackupMethod = 0;
    // Only the DTM flag is set, so the XTF folder row stays hidden while the database folder row
    // needs no flag.
    b.BackupFlag = kBackupIncludeDtm;
    auto shown = BackupRowsShown(b);
    EXPECT_TRUE(shown[kBackupRowDbFolderGrey] && shown[kBackupRowDtmFolderGrey]);
    EXPECT_FALSE(shown[kBackupRowDbFolder] || shown[kBackupRowDtmFolder] || shown[kBackupRowXtfFolderGrey]);
    b.BackupMethod = 2;
    b.BackupFlag = kBackupIncludeDtm | kBackupIncludeXtf;
    shown = BackupRowsShown(b);
    EXPECT_TRUE(shown[kBackupRowDbFolder] && shown[kBackupRowDtmFolder] && shown[kBackupRowXtfFolder]);
    EXPECT_FALSE(shown[kBackupRowDbFolderGrey] || shown[kBackupRowXtfFolderGrey]);
}

TEST(DtmFile, TypesOfferedAndTheBatchRule)
{
    auto values = [](const ChoiceList& l) {
        std::vector<int> v;
        for (const sChoice& c : l)
            v.push_back(c.value);
        return v;
    };
    int type = 14;
    // The type is passed by reference because the call may replace it; here 14 is on offer and
    // stays.
    EXPECT_EQ(values(DtmFileTypeChoices(false, 0, false, 0, type)), (std::vector<int>{0, 14, 3, 1, 9, 11, 2, 6, 10}));
    EXPECT_EQ(type, 14);
    EXPECT_EQ(values(DtmFileTypeChoices(false, 1, true, 3, type)),
              (std::vector<int>{0, 14, 12, 13, 3, 1, 9, 11, 6, 10}));
    for (int processed : {14, 5, 7, 12, 13})
    {
        // Set again on each pass, since the call overwrites it with 3. Types 5 and 7 are replaced
        // as well, although none of these lists offers them.
        type = processed;
        EXPECT_EQ(values(DtmFileTypeChoices(true, 1, true, 0, type)), (std::vector<int>{0, 3, 1, 9, 11, 2, 6, 10}));
        EXPECT_EQ(type, 3) << processed;
    }
    // Type 6 is still offered in batch mode, so it is left alone.
    type = 6;
    DtmFileTypeChoices(true, 1, false, 0, type);
    EXPECT_EQ(type, 6);
    type = 14;
    DtmFileTypeChoices(true, 0, false, 0, type);
    EXPECT_EQ(type, 14) << "batch mode with the database name keeps the processed-data file";

    EXPECT_EQ(DtmFormatRowType(7), 14);
    EXPECT_EQ(DtmFormatRowType(3), 3);
    // The folder is cut at either kind of slash and the extension follows the type, so types 3 and
    // 1 both give ".pts".
    EXPECT_EQ(DtmNameAfterChange("C:\\Dtm\\Line 7.pro", 3), "Line 7.pts");
    EXPECT_EQ(DtmNameAfterChange("/p/Database/Survey - 0001.db", 1), "Survey - 0001.pts");
    EXPECT_EQ(DtmNameAfterChange("a&b|c\"d.db", 10), "a b c d.mbes");
    EXPECT_EQ(DtmNameAfterChange("Survey.db", 14), "Survey.kvt");
    // Blanks are trimmed before the cut to 11 characters; cutting first would let the two leading
    // blanks use up part of the name.
    EXPECT_EQ(DtmLayerName("  Twenty characters!!  "), "Twenty char");
    for (int t : {1, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        EXPECT_TRUE(WsvHeaderShown(2, t)) << t;
    for (int t : {0, 2, 4})
        EXPECT_FALSE(WsvHeaderShown(2, t)) << t;
    // Type 10 shows the header with 2 as the first argument but not with 1, so both arguments
    // decide.
    EXPECT_FALSE(WsvHeaderShown(1, 10));
}
