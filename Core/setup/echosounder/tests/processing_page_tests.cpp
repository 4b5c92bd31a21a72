// The echosounder settings page's rules without a window: the rows each
// grid offers per system type and driver capability, what the savers store
// with their clamps, the polygon candidates, and the edit cycle. Expected
// values are worked out by hand from the page's tables, never read back
// from the code under test.
#include "Core/setup/echosounder/ProcessingPage.h"
#include "Core/setup/echosounder/QuickBlocking.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Rux::Echosounder;
using P = CEchoSounderSettingsPage;

namespace
{
// Holds one page over a system and a list with a single definition. The page receives the
// addresses of system and list, so both are declared before it and outlive it. The callback
// captures this, so a fixture must stay where it was built and cannot be copied or moved.
struct Fixture
{
    sSysDef system{};
    CEsDtmDefList list;
    P page;
    int notified = 0;

    explicit Fixture(int type, sProcessingContext context = {})
    {
        system.type = type;
        system.id = 7;
        sEsDtmDef d;
        InitEsDtmDef(&d);
        // The definition gets the same id as the system, 7. Both d and one end with this
        // constructor, so the tests work on the copy that list holds.
        d.systemId = 7;
        CEsDtmDefView one;
        one.AddTail(&d);
        list.AppendCopies(one);
        page.SetEchoSounder(&system, &list, context);
        page.notifyModified = [this] { ++notified; };
        page.RefreshAll();
    }
    // Dereferences without a check, so it needs a page that has a definition. The last test has
    // none and therefore builds its page by hand.
    sEsDtmDef& D() { return *page.Definition(); }
    sProcessingGrid& G(P::eGrid g) { return page.Grid(g); }
    // Row positions shift with the rows on offer, so a row is looked up by its kind. With kinds 0,
    // 1, 2, 3, 5, 6, 7, 8 on offer, kind 5 sits at index 4 and kind 4 gives -1. An index has to be
    // looked up again after an edit that can change the rows.
    int RowOf(P::eGrid g, int kind)
    {
        const auto& rows = page.Grid(g).rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == kind)
                return static_cast<int>(i);
        return -1;
    }
    // The operator types a text into a cell and leaves it.
    void Type(P::eGrid g, int kind, int col, const std::string& text)
    {
        const int row = RowOf(g, kind);
        // A failed ASSERT returns from this helper, not from the test that called it, which is why
        // the helper returns void. It keeps -1 from being used as a row index below.
        ASSERT_GE(row, 0) << "no row of kind " << kind;
        G(g).At(row, col).text = text;
        G(g).At(row, col).modified = true;
        page.EndEdit(g, row, col);
    }
    // Both limits of a window typed before the row is left.
    void TypeRow(P::eGrid g, int kind, const std::string& a, const std::string& b)
    {
        const int row = RowOf(g, kind);
        ASSERT_GE(row, 0) << "no row of kind " << kind;
        G(g).At(row, 1).text = a;
        G(g).At(row, 2).text = b;
        // A single EndEdit covers both cells, so the pair is stored as one window and counts as
        // one notification.
        page.EndEdit(g, row, 2);
    }
    void Check(P::eGrid g, int kind, bool on)
    {
        const int row = RowOf(g, kind);
        ASSERT_GE(row, 0) << "no row of kind " << kind;
        G(g).At(row, 0).checked = on;
        G(g).At(row, 0).modified = true;
        page.EndEdit(g, row, 0);
    }
};
// The drivers are filled by position, in the order of these parameters. All five are bool, so a
// swapped pair would still compile and would quietly change the rows a case expects.
sProcessingContext Caps(bool quality, bool brightness, bool colinearity, bool additional = false, bool merging = false)
{
    sProcessingContext c;
    c.drivers = {quality, brightness, colinearity, additional, merging};
    return c;
}
} // namespace

TEST(ProcessingPage, RowsPerSystemTypeAndDriver)
{
    using V = std::vector<int>;
    // The first two cases show the driver rules for type 20. Quality brings row 5, brightness
    // removes row 4 and brings test row 9. Without both, row 4 is back, row 5 is gone, and the
    // colinearity, additional and merging flags bring test rows 10 and 11 and reduction row 0.
    // Type 26 has none of rows 2, 3 and 4, even with the first three flags set.
    const struct
    {
        int type;
        sProcessingContext context;
        V blocking, test;
        size_t beamRows;
        V despike, reduction;
    } cases[] = {
        // A multibeam whose driver delivers quality and brightness flags: no intensity row.
        {20, Caps(true, true, false), V{0, 1, 2, 3, 5, 6, 7, 8}, V{9}, 1, V{0}, V{1}},
        {20, Caps(false, false, true, true, true), V{0, 1, 2, 3, 4, 6, 7, 8}, V{10, 11}, 1, V{0}, V{0, 1}},
        {26, Caps(false, false, false), V{0, 1, 6, 7, 8}, V{}, 1, V{}, V{}},
        {26, Caps(true, true, true), V{0, 1, 5, 6, 7, 8}, V{}, 1, V{}, V{}},
        {1, Caps(true, false, false), V{0, 1, 5, 6, 7, 8}, V{}, 0, V{}, V{}},
        {29, Caps(true, true, true), V{0}, V{}, 0, V{0}, V{1}},
    };
    for (const auto& c : cases)
    {
        Fixture f(c.type, c.context);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(f.G(P::FlagData).rows, c.blocking);
        EXPECT_EQ(f.G(P::Test).rows, c.test);
        EXPECT_EQ(f.G(P::Beam).rows.size(), c.beamRows);
        EXPECT_EQ(f.G(P::Despike).rows, c.despike);
        EXPECT_EQ(f.G(P::Reduction).rows, c.reduction);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. V{0} on the next line has no comma and needs none.
        EXPECT_EQ(f.G(P::Refraction).rows, (V{0, 1}));
        EXPECT_EQ(f.G(P::Accuracy).rows, V{0});
    }
}

TEST(ProcessingPage, ShowingThePageSwitchesOffWhatTheDriverCannotDeliver)
{
    Fixture f(20, Caps(false, false, true));
    // The bits are written straight into the record, as if stored earlier with another driver.
    // This driver delivers colinearity alone, so the refresh must drop Quality and the brightness
    // test and keep Depth and colinearity.
    f.D().options = ProcessingOption::Quality | ProcessingOption::Depth;
    f.D().tests = kEsDtmTestBrightness | kEsDtmTestColinearity;
    f.page.RefreshAll();
    EXPECT_EQ(f.D().options, ProcessingOption::Depth);
    EXPECT_EQ(f.D().tests, kEsDtmTestColinearity);
    // Dropping the bits while showing is not an edit by the operator, so it must not report a
    // change.
    EXPECT_EQ(f.notified, 0);
}

TEST(ProcessingPage, BlockingWindowsAreStoredInOrderAndClamped)
{
    // Quality without brightness is the combination that offers the quality and the intensity row
    // together, so one fixture can cover all six windows.
    Fixture f(20, Caps(true, false, false));
    f.D().options = ProcessingOption::Depth | ProcessingOption::Range | ProcessingOption::Quality |
                    ProcessingOption::Heave | ProcessingOption::Intensity | ProcessingOption::Height;
    f.page.RefreshAll();
    // The limits may be typed in either order: 30 and 5 are stored as minimum 5 and maximum 30.
    // The range below also loses its sign, so -3 and 20 become 3 and 20.
    f.TypeRow(P::FlagData, P::RowDepth, "30", "5");
    f.TypeRow(P::FlagData, P::RowRange, "-3", "20");
    // Quality is clamped to 0..255 and does not lose its sign first: -10 gives 0, not 10, and 300
    // gives 255.
    f.TypeRow(P::FlagData, P::RowQuality, "-10", "300");
    f.TypeRow(P::FlagData, P::RowHeave, "", "-0.25");
    f.TypeRow(P::FlagData, P::RowIntensity, "12.5", "x");
    // Height is the window that keeps negative numbers. The pair 4 and -6 is merely sorted, to -6
    // and 4, where range and heave would drop the sign.
    f.TypeRow(P::FlagData, P::RowHeight, "4", "-6");
    const sEsDtmDef& d = f.D();
    EXPECT_EQ(d.minDepth, 5.0);
    EXPECT_EQ(d.maxDepth, 30.0);
    EXPECT_EQ(d.minRange, 3.0);
    EXPECT_EQ(d.maxRange, 20.0);
    // These values are read from the record by byte offset, so the type named here must match the
    // stored one: int32_t for quality, float for intensity and height.
    EXPECT_EQ(EsDtmField<int32_t>(d, kQualityMinOffset), 0);
    EXPECT_EQ(EsDtmField<int32_t>(d, kQualityMaxOffset), 255);
    EXPECT_EQ(d.maxHeave, 0.25);
    EXPECT_EQ(EsDtmField<float>(d, kIntensityMinOffset), 0.0f); // "x" reads as 0
    EXPECT_EQ(EsDtmField<float>(d, kIntensityMaxOffset), 12.5f);
    EXPECT_EQ(EsDtmField<float>(d, kHeightMinOffset), -6.0f);
    EXPECT_EQ(EsDtmField<float>(d, kHeightMaxOffset), 4.0f);
    EXPECT_EQ(f.notified, 6);
    // The filled grid shows the stored numbers with the page's two decimals.
    EXPECT_EQ(f.G(P::FlagData).At(f.RowOf(P::FlagData, P::RowDepth), 1).text, "5.00");
    EXPECT_EQ(f.G(P::FlagData).At(f.RowOf(P::FlagData, P::RowQuality), 2).text, "255");

    // A switched-off window becomes read-only; the heave row has no minimum.
    f.Check(P::FlagData, P::RowDepth, false);
    EXPECT_EQ(f.D().options & ProcessingOption::Depth, 0);
    // The reference is taken after the edit has ended, because ending an edit can fill the grid
    // anew.
    const sGridCell& depthMin = f.G(P::FlagData).At(f.RowOf(P::FlagData, P::RowDepth), 1);
    EXPECT_TRUE(depthMin.readOnly);
    EXPECT_EQ(depthMin.back, eCellBack::Info);
    EXPECT_TRUE(f.G(P::FlagData).At(f.RowOf(P::FlagData, P::RowHeave), 1).readOnly);
    EXPECT_FALSE(f.G(P::FlagData).At(f.RowOf(P::FlagData, P::RowRange), 1).readOnly);
}

TEST(ProcessingPage, AWindowWhoseRowIsNotOfferedIsSwitchedOffBySaving)
{
    Fixture f(20, Caps(true, true, false)); // brightness: no intensity row
    f.D().options = ProcessingOption::Intensity | ProcessingOption::Depth | ProcessingOption::ExcludeBeams;
    f.page.RefreshAll();
    f.Type(P::FlagData, P::RowDepth, 1, "1");
    // Saving rebuilds the bits that belong to this grid from its rows. Intensity has no row here
    // and is lost, while ExcludeBeams belongs to the beam grid and has to survive.
    EXPECT_EQ(f.D().options, ProcessingOption::Depth | ProcessingOption::ExcludeBeams);
}

TEST(ProcessingPage, PolygonCandidatesAndTheirNames)
{
    sProcessingContext c = Caps(true, false, false);
    c.hasSession = true;
    c.polygonSectionLimit = 50;
    c.lineDataFolder = "/p/LineData/";
    c.annotationsFolder = "/p/Annotations/";
    // The last three numbers are the id, the kind of line and the section count. With a limit of
    // 50, Area with exactly 50 sections stays and long with 51 drops out; plain drops out because
    // its kind is 1 instead of 2.
    c.lines = {
        {"/p/LineData/beta.ylmline", "beta", 11, 2, 3},    {"/p/LineData/Area.ylmarea", "Alpha", 12, 2, 50},
        {"/p/LineData/long.ylmline", "long", 13, 2, 51},   {"/p/LineData/plain.ylmline", "plain", 14, 1, 2},
        {"/p/Annotations/Note.ylmanno", "note", 15, 2, 1},
    };
    Fixture f(20, c);
    EXPECT_EQ(f.page.Candidates().size(), 3u); // 51 sections and a non-route line are left out
    // The options are sorted by name without regard to case, but each value is the position among
    // the accepted candidates. The note line is fifth in the session and still gets 2, since two
    // lines before it were left out.
    const std::vector<sCellOption> expected{{"<None>", -1}, {"Alpha", 1}, {"beta", 0}, {"note", 2}};
    EXPECT_EQ(f.page.PolygonOptions(), expected);

    f.Check(P::FlagData, P::RowPolygon, true);
    f.Type(P::FlagData, P::RowPolygon, 1, "alpha"); // combos match without regard to case
    f.Type(P::FlagData, P::RowPolygon, 2, "note");
    // Points into the record itself, so the later comparisons through names see the current bytes
    // without fetching them again.
    const char* names = reinterpret_cast<const char*>(f.D().bytes + kPolygonNamesOffset);
    // The stored text uses the file titles, not the names on display: the line shown as Alpha is
    // stored as Area, from Area.ylmarea. The ids 12 and 15 are stored beside it.
    EXPECT_STREQ(names, "Area|Note||");
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kInsidePolygonOffset), 12);
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kOutsidePolygonOffset), 15);
    EXPECT_TRUE(f.D().options & ProcessingOption::Polygon);

    // Shown again: the names come back from the stored file titles and ids.
    f.page.RefreshAll();
    const int row = f.RowOf(P::FlagData, P::RowPolygon);
    EXPECT_EQ(f.G(P::FlagData).At(row, 1).text, "Alpha");
    EXPECT_EQ(f.G(P::FlagData).At(row, 2).text, "note");
    EXPECT_FALSE(f.G(P::FlagData).At(row, 1).readOnly);

    // The outside line is gone from the session: "<None>" and its id reset.
    c.lines.pop_back();
    // The fixture took its context by value, so removing the line from c has no effect on the page
    // until the context is set again.
    f.page.SetContext(c);
    f.page.RefreshAll();
    EXPECT_EQ(f.G(P::FlagData).At(row, 1).text, "Alpha");
    EXPECT_EQ(f.G(P::FlagData).At(row, 2).text, "<None>");
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kOutsidePolygonOffset), 0);

    // Without a session there is nothing to choose, and nothing is dropped:
    // neither showing nor saving the grid touches the polygons.
    c.hasSession = false;
    f.page.SetContext(c);
    f.page.RefreshAll();
    EXPECT_TRUE(f.page.Candidates().empty());
    EXPECT_EQ(f.page.PolygonOptions(), (std::vector<sCellOption>{{"<None>", -1}}));
    EXPECT_EQ(f.G(P::FlagData).At(row, 1).text, "<None>");
    f.Check(P::FlagData, P::RowPolygon, false);
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kInsidePolygonOffset), 12);
    // The text is still the one from the first save, although the outside id was already reset to
    // 0. Showing the grid resets the id of a lost line but leaves the names alone.
    EXPECT_STREQ(names, "Area|Note||");
    EXPECT_FALSE(f.D().options & ProcessingOption::Polygon);
}

// The polygon field holds 226 characters: both file titles and three bars.
// A choice whose titles do not fit is refused with a message and leaves the
// stored polygons as they were; one that just fits is stored whole.
TEST(ProcessingPage, PolygonNamesThatDoNotFitAreRefused)
{
    std::vector<std::string> shown;
    // The message box service is shared by the whole process. The headless one collects the texts
    // in shown instead of waiting for a click.
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
        [&](const Rux::MessageBoxRequest& r) { shown.push_back(r.text); }));
    sProcessingContext c = Caps(false, false, false);
    c.hasSession = true;
    c.lineDataFolder = "/p/LineData/";
    const std::string fits(213, 'a'), tooLong(214, 'b'); // 213 + 10 = 223 fits, 214 + 10 does not
    c.lines = {{"/p/LineData/" + fits + ".ylmline", "fits", 21, 2, 3},
               {"/p/LineData/" + tooLong + ".ylmline", "long", 22, 2, 3},
               {"/p/LineData/tenletters.ylmline", "ten", 23, 2, 3}};
    Fixture f(1, c);
    const char* names = reinterpret_cast<const char*>(f.D().bytes + kPolygonNamesOffset);
    f.Check(P::FlagData, P::RowPolygon, true);
    // The outside title, 10 characters, goes in first, so that choosing the inside title is what
    // brings the sum to the limit.
    f.Type(P::FlagData, P::RowPolygon, 2, "ten");
    f.Type(P::FlagData, P::RowPolygon, 1, "fits");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(std::string(names), fits + "|tenletters||");
    // 213 characters, a bar, 10 characters and two bars make 226, the full field.
    EXPECT_EQ(std::strlen(names), 226u);

    f.Type(P::FlagData, P::RowPolygon, 1, "long");
    ASSERT_EQ(shown.size(), 1u);
    // The message counts the two titles without the bars: 214 + 10 = 224, against 226 - 3 = 223.
    EXPECT_NE(shown[0].find("224 characters, at most 223"), std::string::npos) << shown[0];
    EXPECT_EQ(std::string(names), fits + "|tenletters||");
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kInsidePolygonOffset), 21);
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kOutsidePolygonOffset), 23);
    // The cell shows the stored choice again.
    EXPECT_EQ(f.G(P::FlagData).At(f.RowOf(P::FlagData, P::RowPolygon), 1).text, "fits");
    // The handler refers to the local shown, so it is taken out before that vector ends.
    Rux::SetMessageBoxService(nullptr);
}

TEST(ProcessingPage, TestFlagsAndExcludedBeams)
{
    Fixture f(20, Caps(true, true, true, true));
    f.Check(P::Test, P::RowBrightness, true);
    f.Check(P::Test, P::RowAdditional, true);
    // The two check boxes share a grid but not a field: brightness is a bit in tests, additional
    // soundings a bit in options.
    EXPECT_EQ(f.D().tests, kEsDtmTestBrightness);
    EXPECT_EQ(f.D().options, ProcessingOption::AdditionalSoundings);
    f.Check(P::Test, P::RowBrightness, false);
    EXPECT_EQ(f.D().tests, 0);

    f.Check(P::Beam, 0, true);
    f.Type(P::Beam, 0, 1, "1-10,200-256,300,301,302,3030,31");
    // The text is cut after 30 characters, not at a whole entry. The typed list has 32, so the
    // final 31 is lost and the comma before it stays.
    EXPECT_STREQ(f.D().excludedBeams, "1-10,200-256,300,301,302,3030,");
    EXPECT_FALSE(f.G(P::Beam).At(0, 1).readOnly);
    f.Check(P::Beam, 0, false);
    EXPECT_EQ(f.D().options & ProcessingOption::ExcludeBeams, 0);
    EXPECT_STREQ(f.D().excludedBeams, "1-10,200-256,300,301,302,3030,");
    EXPECT_TRUE(f.G(P::Beam).At(0, 1).readOnly);
}

TEST(ProcessingPage, AccuracyRowsFollowTheLimitTypeAndStandard)
{
    Fixture f(20);
    // Checking "TPE exceeds" with no type stores both limits and offers the standard.
    f.Check(P::Accuracy, P::RowTpe, true);
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kErrorLimitTypeOffset), 3);
    EXPECT_EQ(f.G(P::Accuracy).rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(f.G(P::Accuracy).At(0, 1).text, "Depth and position limit");
    EXPECT_FALSE(f.G(P::Accuracy).At(1, 1).text.empty()); // an unset standard shows kind 1, order 2
    EXPECT_FALSE(f.G(P::Accuracy).At(1, 1).readOnly);

    f.Type(P::Accuracy, P::RowStandard, 1, "<User Defined Limits>");
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kStandardKindOffset), 3);
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kStandardOrderOffset), 6);
    // The two maximum rows are offered for user-defined limits alone. With the vertical limit type
    // further down, the horizontal row 2 goes and row 3 stays.
    EXPECT_EQ(f.G(P::Accuracy).rows, (std::vector<int>{0, 1, 2, 3}));

    // A number out of range does not go to the nearest bound: 20000 gives 1.0 for the horizontal
    // limit and 2000 gives 0.5 for the vertical one. The sign is not dropped either, as -1 also
    // gives 0.5.
    const struct
    {
        int kind;
        const char* text;
        size_t offset;
        double stored;
    } clamps[] = {
        {P::RowMaxHorizontal, "0", kMaxHorizontalTpeOffset, 1.0},
        {P::RowMaxHorizontal, "20000", kMaxHorizontalTpeOffset, 1.0},
        {P::RowMaxHorizontal, "2.5", kMaxHorizontalTpeOffset, 2.5},
        {P::RowMaxVertical, "2000", kMaxVerticalTpeOffset, 0.5},
        {P::RowMaxVertical, "-1", kMaxVerticalTpeOffset, 0.5},
        {P::RowMaxVertical, "0.3", kMaxVerticalTpeOffset, 0.3},
    };
    for (const auto& c : clamps)
    {
        f.Type(P::Accuracy, c.kind, 1, c.text);
        EXPECT_EQ(EsDtmField<double>(f.D(), c.offset), c.stored) << c.text;
    }

    f.Type(P::Accuracy, P::RowTpe, 1, "Vertical depth limit");
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kErrorLimitTypeOffset), 1);
    EXPECT_EQ(f.G(P::Accuracy).rows, (std::vector<int>{0, 1, 3}));

    f.Check(P::Accuracy, P::RowTpe, false);
    EXPECT_EQ(EsDtmField<int32_t>(f.D(), kErrorLimitTypeOffset), 0);
    EXPECT_EQ(f.G(P::Accuracy).rows, std::vector<int>{0});
    EXPECT_TRUE(f.G(P::Accuracy).At(0, 1).readOnly);
}

TEST(ProcessingPage, DespikeMethodsParametersAndClamps)
{
    Fixture f(20);
    // Choosing a method also stores its default parameter. The order of the cases matters:
    // Disabled has no default and is expected to keep the 75.0 of the adaptive filter before it.
    const struct
    {
        const char* method;
        int32_t stored;
        double parameter;
        std::vector<int> rows;
    } methods[] = {
        {"Single Spike", 1, 0.5, {0, P::RowMaxSpike}},
        {"Seabed Slope", 3, 45.0, {0, P::RowMaxSlope}},
        {"Cross Validation", 5, 1.28, {0, P::RowBottomType, P::RowDirection}},
        {"Adaptive Bin Filter", 6, 75.0, {0, P::RowDespikeBin, P::RowLearnRate, P::RowGate}},
        {"Disabled", 0, 75.0, {0}}, // no default: the parameter stays
    };
    for (const auto& m : methods)
    {
        f.Type(P::Despike, P::RowDespikeMethod, 1, m.method);
        EXPECT_EQ(f.D().despikeMethod, m.stored) << m.method;
        EXPECT_EQ(f.D().despikeParameter, m.parameter) << m.method;
        EXPECT_EQ(f.G(P::Despike).rows, m.rows) << m.method;
    }

    f.Type(P::Despike, P::RowDespikeMethod, 1, "Cross Validation");
    EXPECT_EQ(f.G(P::Despike).At(1, 1).text, "Normal");
    f.Type(P::Despike, P::RowBottomType, 1, "Very Rough");
    f.Type(P::Despike, P::RowDirection, 1, "Both Directions");
    // The bottom type is not stored as such but as a parameter value: Normal goes with the default
    // 1.28, Very Rough with 2.57.
    EXPECT_EQ(f.D().despikeParameter, 2.57);
    EXPECT_EQ(f.D().despikeDirection, 2);
    EXPECT_EQ(f.G(P::Despike).At(2, 1).text, "Both Directions");

    f.Type(P::Despike, P::RowDespikeMethod, 1, "Adaptive Bin Filter");
    // The sign is dropped before the clamp, so a learn rate of -150 becomes 150 and then 100. The
    // case with 40 comes last for that row, because the check after the loop relies on it.
    const struct
    {
        int kind;
        const char* text;
        double expected;
    } clamps[] = {
        {P::RowLearnRate, "5", 10.0},  {P::RowLearnRate, "-150", 100.0}, {P::RowLearnRate, "40", 40.0},
        {P::RowGate, "0.01", 0.1},     {P::RowGate, "-2", 2.0},          {P::RowDespikeBin, "0", 0.1},
        {P::RowDespikeBin, "-3", 3.0},
    };
    for (const auto& c : clamps)
    {
        f.Type(P::Despike, c.kind, 1, c.text);
        const double stored = c.kind == P::RowLearnRate ? f.D().despikeParameter
                              : c.kind == P::RowGate    ? EsDtmField<double>(f.D(), kDespikeParameter2Offset)
                                                        : f.D().despikeValue2;
        EXPECT_EQ(stored, c.expected) << c.text;
    }
    // Only the edited row is read: typing the bin size leaves the learn rate.
    EXPECT_EQ(f.D().despikeParameter, 40.0);
}

TEST(ProcessingPage, ReductionBeamCountAndMethods)
{
    Fixture f(20, Caps(false, false, false, false, true));
    f.Check(P::Reduction, P::RowBeamCount, true);
    EXPECT_TRUE(f.D().options & ProcessingOption::MaxBeamCount);
    const struct
    {
        const char* text;
        int32_t stored;
    } counts[] = {{"10", 50}, {"-300", 300}, {"5000", 2000}, {"abc", 50}, {"-99999999999999999999999", 2000}};
    for (const auto& c : counts)
    {
        f.Type(P::Reduction, P::RowBeamCount, 1, c.text);
        EXPECT_EQ(EsDtmField<int32_t>(f.D(), kMaxBeamCountOffset), c.stored) << c.text;
    }
    f.Type(P::Reduction, P::RowReductionMethod, 1, "Single Swath Reducer");
    EXPECT_EQ(f.G(P::Reduction).rows, (std::vector<int>{0, 1, 2, 3}));
    f.Type(P::Reduction, P::RowObjectHeight, 1, "-0.4");
    f.Type(P::Reduction, P::RowLinkDistance, 1, "-2");
    EXPECT_EQ(f.D().minObjectSize, 0.4);
    EXPECT_EQ(f.D().linkDistance, 2.0);
    f.Type(P::Reduction, P::RowReductionMethod, 1, "Bin Size Reduction");
    EXPECT_EQ(f.G(P::Reduction).rows, (std::vector<int>{0, 1, 4}));
    f.Type(P::Reduction, P::RowReductionBin, 1, "0.05");
    // The bin size and the link distance share one field. The 2.0 typed for the swath reducer is
    // replaced here by 0.05, raised to the minimum of 0.1.
    EXPECT_EQ(f.D().linkDistance, 0.1);
    EXPECT_EQ(f.D().reductionMethod, 2);
}

TEST(ProcessingPage, OlderModuleAndMultiTransducerLimitTheMethods)
{
    sProcessingContext older;
    older.olderMultibeamModule = true;
    Fixture f(20, older);
    auto texts = [](const sGridCell& c) {
        std::vector<int32_t> v;
        for (const auto& o : c.options)
            v.push_back(o.value);
        return v;
    };
    // The older module lacks despike method 6 and reduction method 2, which the default context
    // below offers.
    EXPECT_EQ(texts(f.G(P::Despike).At(0, 1)), (std::vector<int32_t>{0, 1, 3, 5}));
    EXPECT_EQ(texts(f.G(P::Reduction).At(0, 1)), (std::vector<int32_t>{0, 1}));
    Fixture current(20);
    EXPECT_EQ(texts(current.G(P::Despike).At(0, 1)), (std::vector<int32_t>{0, 1, 3, 5, 6}));
    EXPECT_EQ(texts(current.G(P::Reduction).At(0, 1)), (std::vector<int32_t>{0, 1, 2}));

    Fixture mt(26);
    mt.D().despikeMethod = 3;
    mt.D().reductionMethod = 1;
    // Type 26 has no rows for these methods, so the operator could not switch them off. Showing
    // the page therefore resets stored methods to 0.
    mt.page.RefreshAll();
    EXPECT_EQ(mt.D().despikeMethod, 0);
    EXPECT_EQ(mt.D().reductionMethod, 0);
    EXPECT_TRUE(mt.G(P::Despike).rows.empty());
    EXPECT_TRUE(mt.G(P::Reduction).rows.empty());
}

TEST(ProcessingPage, RefractionSwitches)
{
    Fixture f(20);
    EXPECT_EQ(f.G(P::Refraction).firstColumnWidth, 320);
    EXPECT_FALSE(f.G(P::Refraction).At(1, 0).checkEnabled);
    f.Type(P::Refraction, P::RowProfile, 1, "Enabled");
    EXPECT_EQ(f.D().options, ProcessingOption::Refraction);
    EXPECT_TRUE(f.G(P::Refraction).At(1, 0).checkEnabled);
    f.Check(P::Refraction, P::RowSystemVelocity, true);
    EXPECT_EQ(f.D().options, ProcessingOption::Refraction | ProcessingOption::SystemSoundVelocity);
    // The check box alone was edited: the profile switch is not read again.
    f.G(P::Refraction).At(0, 1).text = "Disabled";
    f.Check(P::Refraction, P::RowSystemVelocity, false);
    EXPECT_EQ(f.D().options, ProcessingOption::Refraction);
}

TEST(ProcessingPage, EditCycleAndNumberFormat)
{
    Fixture f(20);
    // The first two calls count one notification each. The refraction grid, the row -1 and the row
    // 5 of a one-row accuracy grid add none, which gives 2.
    f.page.BeginEdit(P::FlagData, 1, 1);
    f.page.BeginEdit(P::Despike, 0, 1);
    f.page.BeginEdit(P::Refraction, 0, 1); // no change message for the refraction grid
    f.page.BeginEdit(P::FlagData, -1, 1);  // not a cell
    f.page.EndEdit(P::Accuracy, 5, 1);
    EXPECT_EQ(f.notified, 2);

    f.D().minDepth = 1.23456;
    sProcessingContext c = f.page.Context();
    c.decimals = 3;
    f.page.SetContext(c);
    f.page.RefreshAll();
    EXPECT_EQ(f.page.NumberFormat(), "%.3lf");
    EXPECT_EQ(f.G(P::FlagData).At(1, 1).text, "1.235"); // shown, read-only while switched off
    EXPECT_TRUE(f.G(P::FlagData).At(1, 1).readOnly);
    f.D().options = ProcessingOption::Depth;
    f.page.RefreshAll();
    EXPECT_FALSE(f.G(P::FlagData).At(1, 1).readOnly);
    EXPECT_EQ(f.G(P::FlagData).At(1, 1).back, eCellBack::Highlight);
}

TEST(ProcessingPage, WithoutADefinitionNothingIsStored)
{
    sSysDef system{};
    system.type = 20;
    system.id = 3;
    // No definition exists for system 3. The blocking rows still follow from the system type, the
    // despike grid stays empty, and ending an edit returns without a notification.
    CEsDtmDefList empty;
    P page;
    int notified = 0;
    page.notifyModified = [&] { ++notified; };
    page.SetEchoSounder(&system, &empty, {});
    page.RefreshAll();
    EXPECT_EQ(page.Grid(P::FlagData).rows, std::vector<int>({0, 1, 2, 3, 4, 6, 7, 8}));
    EXPECT_TRUE(page.Grid(P::Despike).rows.empty());
    page.EndEdit(P::FlagData, 1, 1);
    EXPECT_EQ(notified, 0);
}
