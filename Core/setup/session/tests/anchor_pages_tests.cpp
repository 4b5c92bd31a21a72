// The rules of the anchor and barge-track pages without windows: which rows
// and actions are offered, how buoys, radii and names are read and shown,
// the warning colours of the touchdown values, and the default colours
// against the S-52 table. Expected values are worked by hand from the
// page descriptions.
#include <gtest/gtest.h>

#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "libraries/util/S52Colours.h"

#include <string>
#include <vector>

using namespace Rux::SessionSetup;
using namespace Rux::Anchor;

namespace
{
// Gives a zeroed anchor with only the id, the flags and the winch set, so the action rules see
// nothing else. WinchNodeId returns a reference, which lets it stand on the left of the
// assignment.
sAnchorDef AnchorWithFlags(int32_t flags, int32_t winch = 0)
{
    sAnchorDef a{};
    a.anchorId = 1;
    a.flags = flags;
    WinchNodeId(a) = winch;
    return a;
}

// A row counts as shown when its height is above 0, so the lists expected below hold row kinds in
// ascending order. The 20 is the base row height passed throughout these tests.
std::vector<int> ShownRows(const CAnchors& anchors)
{
    std::vector<int> rows;
    for (int kind = 0; kind < kAnchorSetupRowCount; ++kind)
        if (AnchorSetupRowHeight(kind, anchors, 20) > 0)
            rows.push_back(kind);
    return rows;
}
} // namespace

// Each case goes through parse and format together, so a fault in either shows up. Empty parts
// vanish, the rest is sorted by value, and of fourteen numbers the first twelve remain. An anchor
// without buoys shows the placeholder "0,0,0,0,0,...".
TEST(AnchorSetupRules, BuoyDistancesAreSortedAndShownWithCommas)
{
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"200,50,,100", "50,100,200"},
        {"", "0,0,0,0,0,..."},
        {" 7 , x, 3", "3,7"}, // a part without a number reads as 0 and is not shown
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14", "1,2,3,4,5,6,7,8,9,10,11,12"},
    };
    for (const Case& c : cases)
    {
        sAnchorDef a{};
        ParseBuoyDistances(c.typed, a);
        EXPECT_EQ(FormatBuoyDistances(a), c.shown) << c.typed;
    }
    // The twelve words live around the radii, which stay untouched.
    sAnchorDef a{};
    // The radius is set before the parse, and all twelve buoys are filled, so a write that strays
    // into the radius would change 5.5. The buoy index counts from 0, hence index 11 holds the
    // twelfth value, 12.
    SetAnchorRadius1(a, 5.5);
    ParseBuoyDistances("1,2,3,4,5,6,7,8,9,10,11,12", a);
    EXPECT_EQ(GetAnchorRadius1(a), 5.5);
    EXPECT_TRUE(HasAssignedWords(&a));
    EXPECT_EQ(GetParachuteBuoy(a, 11), 12);
}

TEST(AnchorSetupRules, PennantTooltipAndObjectNames)
{
    // The radius is the horizontal leg of a right triangle: the root of 30*30 - 18*18 = 576 is 24.
    // A wire of 10 cannot reach a depth of 18 and gives the warning. A zero in either value gives
    // no text at all.
    EXPECT_EQ(PennantTooltip(30, 18), "Radius will be 24.00, from given pennant wire length and depth");
    EXPECT_EQ(PennantTooltip(10, 18), "Pennant wire length too small! Buoy will be dragged underwater");
    EXPECT_EQ(PennantTooltip(0, 18), "");
    EXPECT_EQ(PennantTooltip(30, 0), "");
    // The tab inside the name becomes a blank, while the DEL character and the outer blanks leave
    // nothing behind.
    EXPECT_EQ(CleanObjectName("  Line\t1\x7F "), "Line 1");
    // The extension is compared without case, and a bare "yml" without a dot counts as a text
    // model too.
    EXPECT_EQ(ModelFileKind("/p/Model.YML"), eModelKind::Text);
    EXPECT_EQ(ModelFileKind("model.dat"), eModelKind::Binary);
    EXPECT_EQ(ModelFileKind("yml"), eModelKind::Text);
    EXPECT_EQ(ModelFileKind("model.sim"), eModelKind::Other);
}

// Each row gives flags, winch and operation, then the five expected answers. The pairs differ in
// little on purpose: a dropped, assigned anchor can be deployed with winch 3 but not with winch 0,
// and once it is deployed, hook-up takes the place of deploy.
TEST(AnchorSetupRules, ActionsOfferedByStateAndOperation)
{
    const int32_t assigned = TUG_ASSIGNED;
    struct Case
    {
        int32_t flags;
        int32_t winch;
        int op;
        bool pickUp, hookUp, drop, rack, deploy;
    };
    const Case cases[] = {
        // racked, no tug: one vessel picks up or drops; with tugs only drop
        {RACKED, 0, 0, true, false, true, false, false},
        {RACKED, 0, 1, false, false, true, false, false},
        {RACKED | assigned, 0, 1, true, false, false, false, false},
        {IN_TRANSIT | assigned, 0, 1, false, false, true, true, false},
        {DROPPED, 0, 0, true, false, false, true, false},
        {DROPPED | assigned, 3, 2, true, false, false, true, true},
        {DROPPED | DEPLOYED | assigned, 3, 2, true, true, false, true, false},
        {DROPPED | assigned, 0, 2, true, false, false, true, false}, // no winch, no deploy
        {0, 0, 0, false, false, false, false, false},                // free
    };
    for (const Case& c : cases)
    {
        const sAnchorDef a = AnchorWithFlags(c.flags, c.winch);
        // The failure text carries flags and operation but not the winch, so the two dropped,
        // assigned cases of operation 2 print the same label.
        const std::string what = std::to_string(c.flags) + "/" + std::to_string(c.op);
        EXPECT_EQ(IsAnchorActionActive(eAnchorAction::PickUp, a, c.op), c.pickUp) << what;
        EXPECT_EQ(IsAnchorActionActive(eAnchorAction::HookUp, a, c.op), c.hookUp) << what;
        EXPECT_EQ(IsAnchorActionActive(eAnchorAction::Drop, a, c.op), c.drop) << what;
        EXPECT_EQ(IsAnchorActionActive(eAnchorAction::Rack, a, c.op), c.rack) << what;
        EXPECT_EQ(IsAnchorActionActive(eAnchorAction::Deploy, a, c.op), c.deploy) << what;
    }
}

TEST(AnchorSetupRules, RowsByOperationTypeMethodAndSwitch)
{
    CAnchors anchors;
    anchors.ShowAdditionalSettings = 0;
    anchors.OperationType = 0;
    // One vessel, no catenary: no tug row, no hook-up or deploy, no height, no extras.
    EXPECT_EQ(ShownRows(anchors), (std::vector<int>{0, 1, 2, 4, 5, 7, 8, 9, 10, 12, 13, 15, 29, 30, 31, 32}));
    // The same object is changed step by step, so each list depends on the settings made before
    // it. With operation 2, the extras switched on and a ".yml" model, rows such as 3, 6 and 11
    // join, while 5, 8 and 13 go.
    anchors.OperationType = 2;
    anchors.ShowAdditionalSettings = 1;
    anchors.catenary_settings.method = 2;
    anchors.catenary_settings.model_file = "m.yml";
    EXPECT_EQ(ShownRows(anchors), (std::vector<int>{0,  1,  2,  3,  4,  6,  7,  9,  10, 11, 12, 14, 15, 16,
                                                    17, 18, 19, 20, 21, 22, 23, 24, 26, 29, 30, 31, 32}));
    // Only the model file changes here: with "m.dat" the deployed and preset lines are shown as
    // text rows, and the deployed line's combo row falls to height 0. State and separator rows
    // have heights of their own, 24 and 8 at a base of 20.
    anchors.catenary_settings.model_file = "m.dat";
    EXPECT_EQ(AnchorSetupRowHeight(kAsDeployedLineText, anchors, 20), 20);
    EXPECT_EQ(AnchorSetupRowHeight(kAsPresetLineText, anchors, 20), 20);
    EXPECT_EQ(AnchorSetupRowHeight(kAsDeployedLineCombo, anchors, 20), 0);
    EXPECT_EQ(AnchorSetupRowHeight(kAsState, anchors, 20), 24);
    EXPECT_EQ(AnchorSetupRowHeight(kAsSep4, anchors, 20), 8);
}

TEST(AnchorSetupRules, NewAnchorIsNumberedAboveTheHighest)
{
    CAnchors anchors;
    anchors.OperationType = 2;
    anchors.catenary_settings.default_anchor_weight = 7.5;
    // The higher id is added first, so the expected 6 can come only from the largest id plus one.
    // Counting the entries, or adding one to the last id, would both give 3. An empty list starts
    // at 1.
    sAnchorDef a{};
    a.anchorId = 5;
    anchors.anchor_defs.AddTail(a);
    a.anchorId = 2;
    anchors.anchor_defs.AddTail(a);
    const sAnchorDef n = MakeNewAnchor(anchors);
    EXPECT_EQ(int(n.anchorId), 6);
    EXPECT_STREQ(n.name, "New anchor");
    EXPECT_EQ(int(n.flags), TUG_OPERATION | HOOKUP_OPERATION);
    EXPECT_EQ(GetDeployedLineName(n), "<none>");
    EXPECT_EQ(GetPresetLineName(n), "<none>");
    EXPECT_FLOAT_EQ(GetAnchorWeight(n), 7.5f);
    EXPECT_EQ(int(MakeNewAnchor(CAnchors()).anchorId), 1);
}

TEST(AnchorVesselRules, ArraysResizeKeepingEntries)
{
    std::vector<CAnchors::sVesselWrap> winches(2);
    winches[0].object_id = 4;
    winches[1].node_id = 9;
    ResizeVesselArray(winches, 4);
    ASSERT_EQ(winches.size(), 4u);
    EXPECT_EQ(winches[0].object_id, 4);
    EXPECT_EQ(winches[1].node_id, 9);
    EXPECT_EQ(winches[3].object_id, 0);
    EXPECT_EQ(winches[3].computation_id, -1);
    EXPECT_STREQ(winches[3].name, "<none>");
    ResizeVesselArray(winches, 1);
    ASSERT_EQ(winches.size(), 1u);
    EXPECT_EQ(winches[0].object_id, 4);

    struct Case
    {
        int method, rope, op;
        const char* model;
        std::vector<int> winch, tug;
    };
    // Every tug list is columns 0 and 1 followed by the winch list moved up by two: winch 0,1,2,4
    // gives tug 0,1,2,3,4,6. A change to the winch columns therefore has to show in both lists.
    // Under method 1 the extra column depends on the rope length setting. Under method 2 with
    // operation 2, the model file decides between winch columns 3 and 4.
    const Case cases[] = {
        {0, 0, 1, "", {0, 1}, {0, 1, 2, 3}},
        {1, 1, 1, "", {0, 1, 2}, {0, 1, 2, 3, 4}},
        {1, 0, 1, "", {0, 1}, {0, 1, 2, 3}},
        {2, 0, 1, "m.yml", {0, 1, 2}, {0, 1, 2, 3, 4}},
        {2, 0, 2, "m.yml", {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}},
        {2, 0, 2, "m.dat", {0, 1, 2, 4}, {0, 1, 2, 3, 4, 6}},
    };
    for (const Case& c : cases)
    {
        CAnchors a;
        a.catenary_settings.method = c.method;
        a.catenary_settings.method_settings.rope_length = c.rope;
        a.catenary_settings.model_file = c.model;
        a.OperationType = c.op;
        EXPECT_EQ(WinchColumns(a), c.winch) << c.method << c.op << c.model;
        EXPECT_EQ(TugColumns(a), c.tug) << c.method << c.op << c.model;
    }
}

// Begins with the optional rows hidden and then turns them on. The line database row shows when
// UseMainline is 0, the reverse of the other switches, and saving either drops or picks is enough
// for the naming row.
TEST(AnchorSettingsRules, RowsFollowTheSettings)
{
    CAnchors a;
    a.HistoryMode = 0;
    a.UseMainline = 1;
    a.SaveDropAnchor = a.SavePickAnchor = 0;
    EXPECT_EQ(AnchorSettingsRowHeight(kSetHistoryFile, a, 20), 0);
    EXPECT_EQ(AnchorSettingsRowHeight(kSetLineDatabase, a, 20), 0);
    EXPECT_EQ(AnchorSettingsRowHeight(kSetNameConvention, a, 20), 0);
    EXPECT_EQ(AnchorSettingsRowHeight(kSetSep2, a, 20), 8);
    a.HistoryMode = 1;
    a.UseMainline = 0;
    a.SavePickAnchor = 1;
    // Convention 2 shows the naming row without its counter; convention 1 brings the counter in.
    a.NameConvention = 2;
    EXPECT_EQ(AnchorSettingsRowHeight(kSetHistoryFile, a, 20), 22);
    EXPECT_EQ(AnchorSettingsRowHeight(kSetLineDatabase, a, 20), 22);
    EXPECT_EQ(AnchorSettingsRowHeight(kSetNameConvention, a, 20), 20);
    EXPECT_EQ(AnchorSettingsRowHeight(kSetNameCounter, a, 20), 0);
    a.NameConvention = 1;
    EXPECT_EQ(AnchorSettingsRowHeight(kSetNameCounter, a, 20), 20);

    // Counting up wraps from 9999 to 1, but counting down stops at 1 instead of wrapping to 9999.
    EXPECT_EQ(StepNameCounter(9999, 1), 1);
    EXPECT_EQ(StepNameCounter(1, -1), 1);
    EXPECT_EQ(StepNameCounter(5, -1), 4);

    // "Default Colors..." against the S-52 names.
    const char* names[4] = {"White", "Yellow", "Green", "Blue"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(GetS52ColorName(std::uint32_t(kDefaultStateColours[i])), names[i]);
    // A new CAnchors must start with the same colours as the defaults table, checked here for its
    // first and last entries. The two are set in separate places, so a change to one needs the
    // other.
    const CAnchors defaults;
    EXPECT_EQ(defaults.s52StateFree, kDefaultStateColours[0]);
    EXPECT_EQ(defaults.s52StateDropped, kDefaultStateColours[3]);
}

TEST(AnchorSettingsRules, CatenaryRowsByMethod)
{
    // Takes the operation as well as the settings, since some rows depend on both. The settings
    // object below is shared by all the checks and keeps its earlier values.
    auto shown = [](const CCatenarySettings& c, int op) {
        std::vector<int> rows;
        for (int kind = 0; kind < kCatenarySettingsRowCount; ++kind)
            if (CatenaryRowHeight(kind, c, op, 20) > 0)
                rows.push_back(kind);
        return rows;
    };
    CCatenarySettings c;
    EXPECT_EQ(shown(c, 0), (std::vector<int>{0}));
    c.method = 1;
    EXPECT_EQ(shown(c, 0), (std::vector<int>{0, 1, 22}));
    c.method_settings.mode = 1;
    EXPECT_EQ(shown(c, 0), (std::vector<int>{0, 1, 22, 23, 24, 25, 26}));
    // Mode 1 is still set from the check before, yet rows 22 to 26 are gone: they belong to method
    // 1 alone among the methods tried here.
    c.method = 2;
    c.grid_input = 0;
    c.current_settings.source = 2;
    EXPECT_EQ(shown(c, 2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9, 10, 12, 13, 14, 15, 18, 19, 20}));
    // Grid input, current source and operation all change at once against the list above. Rows 4,
    // 9, 10, 18 and 19 go, and 7, 8, 16 and 17 come in.
    c.grid_input = 1;
    c.current_settings.source = 1;
    EXPECT_EQ(shown(c, 1), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 20}));
    EXPECT_EQ(CatenaryRowHeight(kCatModelFile, c, 1, 20), 22);

    // The names are compared exactly, including the trailing blank in "Simple ". Numbers outside
    // the known range give an "unknown" text.
    EXPECT_EQ(GetCatenaryMethodName(1), "RUX Default - Demo usage only");
    EXPECT_EQ(GetCatenaryModeName(0), "Simple ");
    EXPECT_EQ(GetCatenaryModeName(7), "unknown rux catenary mode");
    EXPECT_EQ(GetRopeLengthSourceName(3), "unknown observation source");
    CTerrainDef t;
    t.Type = 1;
    t.Manual = -12.5;
    // The terrain index counts from 0 but the text from 1, padded to two places: index 2 reads "
    // 3" and index 9 reads "10". A manual level is written with two decimals.
    EXPECT_EQ(TerrainOptionText(2, t), "Terrain  3: [ Manual Level ] -12.50 m");
    t.Type = 2;
    EXPECT_EQ(TerrainOptionText(9, t), "Terrain 10: [ Sounding Grid ] (This model type is currently not supported)");
}

TEST(BargetrackRules, RowsByMethodAndConstruction)
{
    auto shown = [](const Rux::Pipe::sTouchdownSettings& td) {
        std::vector<int> rows;
        for (int kind = 0; kind < kBargetrackRowCount; ++kind)
            if (BargetrackRowHeight(kind, td, 20) > 0)
                rows.push_back(kind);
        return rows;
    };
    // One settings object runs through the whole test, so a value set for one method still holds
    // for the later ones. Moving or removing a block can change the lists expected after it.
    Rux::Pipe::sTouchdownSettings td;
    td.method = 0;
    EXPECT_EQ(shown(td), (std::vector<int>{0}));
    td.method = 1;
    td.layback_observation = 0;
    EXPECT_EQ(shown(td), (std::vector<int>{0, 1, 4, 5, 6, 7, 8, 9, 10}));
    // Only the layback source changes from 0 to -4: row 5 disappears, and rows 21, 45 and 46
    // appear.
    td.layback_observation = -4;
    EXPECT_EQ(shown(td), (std::vector<int>{0, 1, 4, 6, 7, 8, 9, 10, 21, 45, 46}));
    // Touchdown from a node hides the horizontal angle and its separator.
    td.method = 5;
    td.construction = 0;
    td.water_depth_source = 0;
    td.bottom_angle_observation = 0;
    EXPECT_EQ(shown(td),
              (std::vector<int>{0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 21, 26, 27, 28, 43, 45, 46, 52, 53, 54, 56, 58}));
    // A chute replaces the stinger rows and shows separator 25 instead of 21.
    td.method = 3;
    td.construction = 1;
    td.departure_angle_observation = 0;
    td.horizontal_angle_observation = 0;
    td.water_depth_source = -2;
    EXPECT_EQ(shown(td), (std::vector<int>{0,  1,  2,  3,  7,  8,  9,  22, 23, 24, 25, 26,
                                           27, 28, 39, 40, 47, 48, 49, 52, 53, 55, 56, 58}));
    td.method = 6;
    EXPECT_EQ(shown(td), (std::vector<int>{0, 1, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20}));
    // The water depth source is still -2 from the block for method 3, and row 55 is shown here as
    // it was there.
    td.method = 2;
    EXPECT_EQ(shown(td), (std::vector<int>{0, 1, 7, 8, 9, 10, 21, 29, 30, 31, 50, 51, 52, 55, 56}));
    EXPECT_EQ(BargetrackRowHeight(kBtModelFile, td, 20), 22);
    EXPECT_EQ(BargetrackRowHeight(1, td, 20), 8);
}

TEST(BargetrackRules, WarningColours)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the setters in the table must be lambdas without captures.
        // Each one changes only what its case needs and leaves the other settings at their
        // defaults.
        void (*set)(Rux::Pipe::sTouchdownSettings&);
        int kind;
        int colour;
    };
    // The expected colours are codes: 0 for no warning, 2 and 3 for the two warnings. Stinger
    // length over radius is 2 in the first case and 1.5 in the third, so the limit lies between
    // them. Equal bottom and departure angles colour the bottom value in method 3 but not in
    // method 4, and a bottom angle of 95 gives 3 even in method 3.
    const Case cases[] = {
        {"stinger 2 on radius 1", [](auto& t) { t.stinger_length = 2, t.stinger_radius = 1; }, kBtStingerLength, 2},
        {"stinger 2 on radius 1 (radius)", [](auto& t) { t.stinger_length = 2, t.stinger_radius = 1; },
         kBtStingerRadius, 2},
        {"stinger 1.5 on radius 1", [](auto& t) { t.stinger_length = 1.5, t.stinger_radius = 1; }, kBtStingerLength, 0},
        {"stinger radius 0", [](auto& t) { t.stinger_radius = 0; }, kBtStingerRadius, 3},
        {"departure 95", [](auto& t) { t.departure_angle_value = 95; }, kBtDepartureValue, 3},
        {"departure 0", [](auto& t) { t.departure_angle_value = 0; }, kBtDepartureValue, 3},
        {"departure at bottom angle", [](auto& t) { t.departure_angle_value = t.bottom_angle_value = 20; },
         kBtDepartureValue, 2},
        {"bottom equals departure in method 3",
         [](auto& t) { t.method = 3, t.departure_angle_value = t.bottom_angle_value = 20; }, kBtBottomValue, 2},
        {"bottom equals departure in method 4",
         [](auto& t) { t.method = 4, t.departure_angle_value = t.bottom_angle_value = 20; }, kBtBottomValue, 0},
        {"bottom 95 wins", [](auto& t) { t.method = 3, t.departure_angle_value = 20, t.bottom_angle_value = 95; },
         kBtBottomValue, 3},
        {"water heavier than air", [](auto& t) { t.weight_in_air = 10, t.weight_in_water = 12; }, kBtWeightInAir, 2},
        {"no weight in water", [](auto& t) { t.weight_in_water = 0; }, kBtWeightInWater, 3},
        {"layback 0", [](auto& t) { t.layback = 0, t.layback_depth = 5; }, kBtLaybackValue, 3},
        {"layback 3, depth 5", [](auto& t) { t.layback = 3, t.layback_depth = 5; }, kBtLaybackValue, 0},
        {"tension below the hanging weight",
         [](auto& t) {
             // The hanging weight is 2 * 100 = 200, the same as the tension, so equality already
             // gives 3.
             t.water_depth_source = 0, t.water_depth_value = 100, t.weight_in_water = 2, t.tension_value = 200;
         },
         kBtTensionValue, 3},
        {"tension from a route depth",
         [](auto& t) {
             // With depth source -3 the typed depth of 100 is left out of the check, so even a
             // tension of 1 against a product of 200 gives no warning.
             t.water_depth_source = -3, t.water_depth_value = 100, t.weight_in_water = 2, t.tension_value = 1;
         },
         kBtTensionValue, 0},
        {"water depth 0", [](auto& t) { t.water_depth_value = 0; }, kBtWaterDepthValue, 3},
    };
    for (const Case& c : cases)
    {
        // A fresh object for each case keeps one case's values from colouring the next.
        Rux::Pipe::sTouchdownSettings td;
        c.set(td);
        EXPECT_EQ(BargetrackValueColour(c.kind, td), c.colour) << c.what;
    }
    // The tint depends on the row kind alone, without the settings: kind 7 is reddish, kind 24
    // greenish, and kind 0 returns 0.
    EXPECT_EQ(BargetrackLabelTint(7), Rux::ColourRGB(255, 235, 235));
    EXPECT_EQ(BargetrackLabelTint(24), Rux::ColourRGB(235, 255, 235));
    EXPECT_EQ(BargetrackLabelTint(0), 0u);
    EXPECT_EQ(GetTouchdownMethodName(6), "Stinger Fixed Parameters");
    // Method 6 is the last one with a name, so 7 checks the fallback text. The construction name
    // has its own fallback for -1.
    EXPECT_EQ(GetTouchdownMethodName(7), "unknown touchdown method");
    EXPECT_EQ(GetConstructionName(-1), "[Undefined]");
}
