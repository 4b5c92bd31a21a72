// The status view's rows, states and colours, without a window.
#include "Core/shell/ui/StatusViewModel.h"
#include "libraries/util/S52Colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>

namespace
{

using Rux::Shell::sStatusInputs;
using Rux::Shell::sStatusRow;
namespace S52 = Rux::Shell::S52;

// The whole value text of the first row of a kind among built-in rows.
std::string StatusModelValue(const std::vector<sStatusRow>& rows, int row)
{
    // Row number and the Text kind must both match, so a notice or separator that carries the same
    // number is passed over. With several matches the first one wins.
    for (const auto& r : rows)
        if (r.row == row && r.kind == Rux::Shell::eRowKind::Text)
        {
            // The parts are joined with nothing between them, so a " - " seen in an expected text
            // has to come from the parts themselves. Bold and colour are lost here, and tests that
            // care about them read the parts directly.
            std::string text;
            for (const auto& t : r.value)
                text += t.text;
            return text;
        }
    // A missing row must not look like a row with an empty value: the next-line cases below expect
    // "", which a plain empty return would satisfy even if the row were gone.
    return "<no row>";
}

// Builds a layout of one item placed on row 1, which is why callers ask StatusModelValue for row
// 1. A kind that yields several rows, such as the notices of kind 18, counts upward from there.
std::vector<sStatusRow> StatusModelRows(const sStatusInputs& in, int kind)
{
    return Rux::Shell::BuildBuiltInRows({{kind, 1}}, in);
}

// Resolves an S-52 index in scheme 1. The row tests leave the scheme of their inputs at its
// default and compare with this result, so the two have to agree.
std::uint32_t StatusModelColour(std::uint32_t index)
{
    return GetS52ColorRGB(index, 1);
}

} // namespace

TEST(StatusViewModel, ColourSetOfEachDisplayState)
{
    struct Case
    {
        int state;
        std::uint32_t background, label, value;
    };
    // The states 7 and -1 expect the same white, black and blue as state 0: a number outside 0 to
    // 6 still gives a legible set instead of reading past a table.
    const Case cases[] = {
        {0, S52::White, S52::Black, S52::Blue},  {1, S52::Red, S52::Black, S52::White},
        {2, S52::Yellow, S52::Black, S52::Blue}, {3, S52::Cyan, S52::Black, S52::Blue},
        {4, S52::White, S52::Black, S52::Blue},  {5, S52::Green, S52::Black, S52::White},
        {6, S52::Yellow, S52::Black, S52::Blue}, {7, S52::White, S52::Black, S52::Blue},
        {-1, S52::White, S52::Black, S52::Blue},
    };
    for (const auto& c : cases)
    {
        const auto i = Rux::Shell::StatusColourIndices(c.state);
        EXPECT_EQ(i.background, c.background) << c.state;
        EXPECT_EQ(i.label, c.label) << c.state;
        EXPECT_EQ(i.value, c.value) << c.state;
    }
    // The indices name the S-52 colours of the table, in the project's scheme.
    EXPECT_STREQ(GetS52ColorName(S52::OrangeRed), "Orange Red");
    EXPECT_STREQ(GetS52ColorName(S52::LightGray), "Light Gray");
    EXPECT_STREQ(GetS52ColorName(S52::LightCyan), "Light Cyan");
    // The first argument is the display state, the second the colour scheme. State 1 has a red
    // background, so these values pin down what that index becomes as RGB in scheme 1.
    const auto recording = Rux::Shell::LoadStatusColours(1, 1);
    EXPECT_EQ(recording.background, Rux::ColourRGB(219, 0, 8));
    EXPECT_EQ(recording.value, Rux::ColourRGB(255, 255, 255));
    EXPECT_EQ(recording.lines, Rux::ColourRGB(192, 192, 192));
    // The same state in another scheme has to give a different red, which shows that the scheme
    // argument reaches the lookup.
    EXPECT_NE(Rux::Shell::LoadStatusColours(1, 3).background, recording.background);
    // The warning colour depends on the state: orange red on the white of state 0, but the yellow
    // 255, 211, 0 on the red of state 1, as the end of this test checks.
    EXPECT_EQ(Rux::Shell::LoadStatusColours(0, 1).warning, Rux::ColourRGB(255, 102, 0));

    // A warning reads against its background in every state of the default scheme: a
    // luminance contrast of at least 2 (Orange Red on red or green is 1.6 to 1.8).
    // "Not Recording - Storage Full or Not Writable" is one.
    const auto luminance = [](std::uint32_t bgr) {
        // Undoes the sRGB curve. The luminance weights below hold for linear light, so a channel
        // is scaled from 0-255 to 0-1 and then made linear before it is weighted.
        const auto channel = [](std::uint32_t c) {
            const double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // Red is in the low byte of the packed colour, green in bits 8 to 15 and blue in bits 16
        // to 23. The shift binds tighter than the mask, so no brackets are needed. The weights add
        // up to 1, which gives white a luminance of 1.
        return 0.2126 * channel(bgr & 0xff) + 0.7152 * channel(bgr >> 8 & 0xff) + 0.0722 * channel(bgr >> 16 & 0xff);
    };
    for (int state = 0; state < Rux::Shell::kDisplayStateCount; ++state)
        for (std::uint32_t scheme : {1u})
        {
            const auto set = Rux::Shell::LoadStatusColours(state, scheme);
            const double a = luminance(set.warning), b = luminance(set.background);
            // The lighter colour goes on top whichever of the two it is, so the ratio is at least
            // 1. For state 1, the yellow has a luminance of about 0.68 and the red about 0.15, so
            // (0.68 + 0.05) / (0.15 + 0.05) is roughly 3.6.
            EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 2.0) << state << " " << scheme;
        }
    // State 1 alone would read as recording. A non-zero write error has to replace that wording
    // and bring the warning colour with it.
    sStatusInputs full;
    full.state = 1;
    full.storageWriteError = 28;
    const auto rows = StatusModelRows(full, 2);
    // An ASSERT rather than an EXPECT, because the lines below index row 0 and would read outside
    // an empty vector.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].value.front().text, std::string("Online - ") + Rux::Shell::kStatusNotWritten);
    EXPECT_EQ(rows[0].value.front().colour, Rux::Shell::LoadStatusColours(1, 1).warning);
    EXPECT_EQ(rows[0].value.front().colour, Rux::ColourRGB(255, 211, 0));
}

TEST(StatusViewModel, DisplayStateFromRunFlags)
{
    struct Case
    {
        // Run mode 2 leads to the states 0 to 3 and reports online, run mode 1 leads to 4 to 6 and
        // reports offline. The four flags then choose the state within the group.
        int runMode;
        bool paused, recording, playing, backup;
        // The state is both input and output of the call: "before" is what the view showed until
        // now, which matters for a run mode that leaves it untouched.
        int before, state;
        bool online, reload;
    };
    const Case cases[] = {
        {2, false, false, false, false, 5, 0, true, true},
        {2, false, true, false, false, 0, 1, true, true},
        {2, true, true, false, false, 0, 2, true, true},  // paused wins over recording
        {2, false, false, false, true, 0, 3, true, true}, // backup while idle
        {2, false, true, false, true, 0, 1, true, true},  // backup while recording stays recording
        {1, false, false, false, false, 0, 4, false, true},
        {1, false, false, true, false, 0, 5, false, true},
        {1, true, false, true, false, 0, 6, false, true},
        {1, false, false, false, true, 0, 4, false, true},  // a backup does not colour replay
        {0, false, true, false, false, 5, 5, false, false}, // other run modes leave the state
        {0, false, false, false, true, 0, 3, true, true},   // ... but a backup still shows
    };
    for (const auto& c : cases)
    {
        int state = c.before;
        bool online = false;
        // The return value is compared with "reload". In this table it is true in the rows where
        // the state differs from "before", and false in the single row that keeps its 5.
        const bool reload =
            Rux::Shell::ComputeDisplayState({c.runMode, c.paused, c.recording, c.playing, c.backup}, state, online);
        EXPECT_EQ(state, c.state) << c.runMode << c.paused << c.recording << c.playing << c.backup;
        EXPECT_EQ(online, c.online) << c.runMode;
        EXPECT_EQ(reload, c.reload) << c.runMode;
    }
}

TEST(StatusViewModel, FontSizesCommandsAndWheel)
{
    struct Case
    {
        // A step on the font scale, not a pixel height. Step 1 gives the message font's own 16
        // pixels, and 5 doubles it to 32. Step 7 is off the scale and falls back to 16, with 0 as
        // its command.
        int size;
        int height;
        unsigned command;
    };
    // A 16-pixel message font, truncated products.
    const Case cases[] = {{-1, 12, 33204}, {0, 13, 32928}, {1, 16, 32929}, {2, 20, 32930},
                          {3, 24, 33205},  {4, 28, 32931}, {5, 32, 33206}, {7, 16, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Rux::Shell::ScaledFontHeight(16, c.size), c.height) << c.size;
        EXPECT_EQ(Rux::Shell::FontSizeCommand(c.size), c.command) << c.size;
        // A start value that is not on the scale, so a call that reports success without writing
        // the size fails the comparison below.
        int size = -100;
        // The round trip has to work in both directions. For step 7 the command is 0, and handing
        // 0 back must be refused instead of being taken for some size.
        EXPECT_EQ(Rux::Shell::FontSizeOfCommand(c.command, size), c.command != 0);
        if (c.command)
        {
            EXPECT_EQ(size, c.size);
        }
    }
    // Both ends of the scale hold: a step up from 5 and a step down from -1 stay where they are.
    EXPECT_EQ(Rux::Shell::StepFontSize(5, 120), 5);
    EXPECT_EQ(Rux::Shell::StepFontSize(-1, -120), -1);
    EXPECT_EQ(Rux::Shell::StepFontSize(1, 1), 2);    // any positive delta is one step
    EXPECT_EQ(Rux::Shell::StepFontSize(1, -960), 0); // any negative delta is one step
    EXPECT_EQ(Rux::Shell::StepFontSize(1, 0), 1);
    // The step is taken first and the limit applied afterwards: 7 - 1 is 6, cut to 5. Limiting
    // first would give 5 - 1 = 4.
    EXPECT_EQ(Rux::Shell::StepFontSize(7, -120), 5); // a stored size outside the range comes back in
}

TEST(StatusViewModel, LayoutCommandsAndEditorOptions)
{
    // Listed by layout number, which is not the order of the command ids: layout 0 has 33217 but
    // layout 1 has 33215. Adding the layout to a base id would therefore go wrong.
    const unsigned commands[] = {33217, 33215, 33216, 33218, 33219};
    // Layouts 0 to 3 share bit 4, and 1 to 3 add one bit of their own, 16, 32 or 64. Layout 4
    // passes 128 without bit 4.
    const unsigned options[] = {4, 4 | 16, 4 | 32, 4 | 64, 128};
    for (int layout = 0; layout < 5; ++layout)
    {
        EXPECT_EQ(Rux::Shell::LayoutCommand(layout), commands[layout]);
        int back = -1;
        EXPECT_TRUE(Rux::Shell::LayoutOfCommand(commands[layout], back));
        EXPECT_EQ(back, layout);
        EXPECT_EQ(Rux::Shell::LayoutEditorOptions(layout), options[layout]);
    }
}

TEST(StatusViewModel, BuiltInItemListOfTheMainView)
{
    const auto items = Rux::Shell::BuiltInStatusItems();
    ASSERT_EQ(items.size(), 18u);
    // An item is a pair of kind and row, in that order: kind 2, the run state, stands on row 1.
    EXPECT_EQ(items.front(), (Rux::Shell::sStatusItem{2, 1}));
    EXPECT_EQ(items[3], (Rux::Shell::sStatusItem{1, 4}));
    // The order in the list is not the order on screen. This item comes before the last one but
    // sits on row 17, while the last one is on row 15, so code must go by the row and not by the
    // position.
    EXPECT_EQ(items[16], (Rux::Shell::sStatusItem{18, 17}));
    EXPECT_EQ(items.back(), (Rux::Shell::sStatusItem{17, 15})); // shares row 15 with the generic logger
}

TEST(StatusViewModel, StorageDatabaseAndFreeDiskTexts)
{
    sStatusInputs in;
    in.storagePath = "/jobs/survey/Storage_0001.db";
    in.storageSize = 1536;
    // 1536 / 1024 gives the 1.5 KB. Without showFullPath the folder is cut off, and the three
    // blanks before the dash are part of the text.
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 8), 1), "Storage_0001.db   - 1.5 KB");
    in.showFullPath = true;
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 8), 1), "/jobs/survey/Storage_0001.db   - 1.5 KB");
    in.onlineColouring = false; // replay: no size, the replay label
    const auto replay = StatusModelRows(in, 8);
    EXPECT_EQ(StatusModelValue(replay, 1), "/jobs/survey/Storage_0001.db");
    EXPECT_EQ(replay[0].label[0].text, "Replay Database:");

    struct Case
    {
        double bytes;
        bool userLayout;
        bool warned;
    };
    // The two layouts warn at different limits. 5 MB is flagged in both, 100 MB in the user layout
    // alone, 600 MB not in the user layout. The built-in limit thus lies between 5 and 100 MB, the
    // other between 100 and 600 MB.
    const Case cases[] = {
        {5.0 * 1024 * 1024, false, true},  {5.0 * 1024 * 1024, true, true},    {100.0 * 1024 * 1024, false, false},
        {100.0 * 1024 * 1024, true, true}, {600.0 * 1024 * 1024, true, false},
    };
    sStatusInputs disk;
    const auto colours = Rux::Shell::LoadStatusColours(0, 1);
    for (const auto& c : cases)
    {
        disk.freeDisk = c.bytes;
        // The same free-disk value has two numbers: 11 among the user layout's kinds and 13 among
        // the built-in ones. The two numberings must not be mixed.
        const auto rows =
            c.userLayout ? Rux::Shell::BuildUserRows({{11, "", S52::Blue}}, disk) : StatusModelRows(disk, 13);
        ASSERT_EQ(rows.size(), 1u);
        const auto& v = rows[0].value.front();
        // The length test has to come first. For a text shorter than four characters size() - 4
        // would wrap round to a huge position, and substr would throw.
        EXPECT_EQ(v.text.size() > 4 && v.text.substr(v.text.size() - 4) == " !!!", c.warned) << v.text;
        EXPECT_EQ(v.bold, c.warned) << v.text;
        if (c.userLayout && c.warned)
        {
            EXPECT_EQ(v.colour, colours.warning);
        }
    }
    // Not checked, and a full disk: only the first says "No check".
    disk.freeDisk = -1;
    EXPECT_EQ(StatusModelValue(StatusModelRows(disk, 13), 1), "No check");
    disk.freeDisk = 0;
    const auto full = StatusModelRows(disk, 13);
    // Zero bytes is a measured value and gets the warning marks, while the -1 above stands for no
    // measurement. The size part comes from the formatter itself, so this line does not fix how
    // zero is written.
    EXPECT_EQ(StatusModelValue(full, 1), Rux::Shell::FormatStatusByteSize(0) + " !!!");
    EXPECT_TRUE(full[0].value.front().bold);
    disk.freeDisk = 600.0 * 1024 * 1024;
    // Once a database folder is set, its drive follows the size in brackets: of D:\Jobs\Database
    // just "D:" is kept. The earlier cases left the folder unset and had no bracket.
    disk.databaseFolder = "D:\\Jobs\\Database";
    EXPECT_EQ(StatusModelValue(Rux::Shell::BuildUserRows({{11, "", S52::Blue}}, disk), 1), "600.0 MB (D:)");
}

TEST(StatusViewModel, RunStateEventsAndLines)
{
    sStatusInputs in;
    in.state = 1;
    in.splitDescription = "Splitted every minute";
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1), "Online - Recording - Splitted every minute");
    in.batchRun = true;
    in.hasRedundancy = true;
    // 1.7 has to count as state 1, which reads "Redundancy Warning"; rounding would make it 2.
    in.redundancyState = 1.7; // truncated
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1),
              "Batch Online - Recording - Splitted every minute - Redundancy Warning");
    in = {};
    in.state = 4;
    // hasSteeredNode keeps its default here, hence the bracket. The batch test further down sets
    // it and gets a bare "Stopped".
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1), "Replay - Stopped (no steered node)");
    // The end of the replay takes the place of "Stopped" together with its bracket, although the
    // state is still 4.
    in.replayEnded = true;
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1), std::string("Replay - ") + Rux::Shell::kStatusReplayEnded);
    // A recording that could not be read to its end says where it stopped.
    in.replayDamage = "Line.db is damaged after 18:34:43.0 UTC";
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1),
              "Replay - Ended at a damaged place (Line.db is damaged after 18:34:43.0 UTC)");
    in.replayDamage = "Part.db holds no recorded heartbeat";
    // The same damage text is worded in two ways. With replayEmpty set nothing was played, so the
    // row says "Ended" and gives the reason, without claiming that a damaged place was reached.
    in.replayEmpty = true;
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1), "Replay - Ended (Part.db holds no recorded heartbeat)");
    // The replay fields are cleared so that the backup row is judged by its state alone.
    in.replayEmpty = false;
    in.replayDamage.clear();
    in.replayEnded = false;
    in.state = 3;
    const auto backup = StatusModelRows(in, 2);
    EXPECT_TRUE(backup[0].value[0].bold);
    EXPECT_EQ(backup[0].value[0].colour, Rux::Shell::LoadStatusColours(3, 1).warning);

    // Events: the fix in bold, in brackets and warned when its status is not 1.
    in = {};
    in.fixDefinition = "Time 10 s";
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 3), 1), "Waiting on first event - Time 10 s");
    in.fixReceived = true;
    in.fixNumber = 42;
    in.fixStatus = 1;
    auto rows = StatusModelRows(in, 3);
    // The whole part is compared, text, bold and colour together. Blue is the normal value colour
    // of state 0, which the reset inputs are in.
    EXPECT_EQ(rows[0].value[0], (Rux::Shell::sStatusText{"42", true, StatusModelColour(S52::Blue)}));
    in.fixStatus = 0;
    rows = StatusModelRows(in, 3);
    EXPECT_EQ(rows[0].value[0], (Rux::Shell::sStatusText{"(42)", true, StatusModelColour(S52::OrangeRed)}));

    // Current line: name in bold, the bearing rounded and 360 shown as 0.
    in = {};
    // The two flags at the end are told apart by the expected texts: the first adds "(Reversed)",
    // the second "(Narrow Search)". The number after the name is the line kind, 1 for a line and 2
    // for a route.
    in.currentLine = {true, "L-017", 1, true, 359.996, true, false};
    in.northReference = "Grid North";
    rows = StatusModelRows(in, 6);
    EXPECT_EQ(rows[0].label[0].text, "Current line:");
    EXPECT_TRUE(rows[0].value[0].bold);
    // At two decimals 359.996 becomes 360.00, which has to be shown as 0.00. The wrap must
    // therefore follow the rounding, since 359.996 itself is still below 360.
    EXPECT_EQ(StatusModelValue(rows, 1), "L-017 - Bearing: 0.00deg (Grid North) (Reversed)");
    in.currentLine = {true, "R-2", 2, true, 12.345, false, true};
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 6), 1), "R-2 - Bearing: 12.35deg (Grid North) (Narrow Search)");
    in.currentLine = {};
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 6), 1), "No current line selected - Please use Session Setup");
    // Without a line the label has no kind word, and no blank before the colon.
    EXPECT_EQ(StatusModelRows(in, 6)[0].label[0].text, "Current:");
    EXPECT_EQ(StatusModelRows(in, 5)[0].label[0].text, "Previous:");
    EXPECT_EQ(StatusModelRows(in, 7)[0].label[0].text, "Next:");

    // Next line by the selection mode; the current line itself is not repeated.
    in.currentLine = {true, "L-1", 1};
    // The initialisers stop after the kind, so the bearing and the flags are off and the value is
    // the bare name.
    in.nextLine = {true, "L-2", 1};
    in.nextLineMode = 1;
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 7), 1), "L-2");
    in.nextLine.name = "L-1";
    // The row itself stays and just its value is empty; a dropped row would give "<no row>" here.
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 7), 1), "");
    in.nextLineMode = 2;
    // Mode 2 ignores the stored next line, whose name still equals the current one, and shows a
    // fixed word. Mode 3 below shows nothing at all.
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 7), 1), "Dynamically");
    in.nextLineMode = 3;
    EXPECT_EQ(StatusModelValue(StatusModelRows(in, 7), 1), "");
}

TEST(StatusViewModel, ReplayValueAndProgress)
{
    sStatusInputs in;
    in.state = 5;
    in.onlineColouring = false;
    in.replayDescription = "Replay Entire Database";
    in.fastestReplay = true;
    in.replaySpeed = 3.26;
    auto rows = StatusModelRows(in, 12);
    EXPECT_EQ(rows[0].label[0].text, "Replay:");
    // The speed is rounded to one decimal, so 3.26 reads 3.3.
    EXPECT_EQ(StatusModelValue(rows, 1), "Replay Entire Database - Fastest Possible (3.3 x)");

    struct Case
    {
        int state;
        double progress;
        bool shown, filled;
    };
    // The row appears for a progress above 0 and up to 100 inclusive, so 0 and 100.5 give no row.
    // The bar is filled while playing or paused, states 5 and 6, but not when stopped, state 4.
    const Case cases[] = {{5, 0, false, false},     {5, 50, true, true},  {5, 100, true, true},
                          {5, 100.5, false, false}, {4, 40, true, false}, {6, 40, true, true}};
    for (const auto& c : cases)
    {
        in.state = c.state;
        in.replayProgress = c.progress;
        // 3725 seconds are 1 x 3600 + 2 x 60 + 5, shown as 01:02:05.
        in.replayRemaining = 3725;
        rows = StatusModelRows(in, 17);
        ASSERT_EQ(rows.size(), c.shown ? 1u : 0u) << c.progress;
        if (!c.shown)
            continue;
        EXPECT_EQ(rows[0].fillProgress, c.filled);
        if (c.filled)
        {
            // The nested choice yields a plain character pointer, so the std::string on the right
            // is what makes the + join the two.
            EXPECT_EQ(rows[0].value[0].text, (c.progress == 50   ? "50%"
                                              : c.progress == 40 ? "40%"
                                                                 : "100%") +
                                                 std::string(" (01:02:05 to finish)"));
        }
    }
    in.onlineColouring = true; // never online
    in.replayProgress = 50;
    EXPECT_TRUE(StatusModelRows(in, 17).empty());
}

TEST(StatusViewModel, NoticesInOrderWithTheirColours)
{
    sStatusInputs in;
    // These inputs switch on four notices: the battery one, water column data named but not
    // enabled, an auto survey not yet active, and an echosounder without a sounding file.
    in.battery = true;
    in.waterColumnNamed = true;
    in.autoSurveySet = true;
    in.autoSurveyName = "Area based";
    in.autoSurveyAreaBased = true;
    in.validAreaRules = 1;
    in.echosounder = true;
    auto rows = StatusModelRows(in, 18);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].notice, Rux::Shell::eNotice::Battery);
    EXPECT_EQ(rows[1].label[0].text, "Storage of Water Column Data is disabled");
    EXPECT_EQ(rows[1].fill, StatusModelColour(S52::OrangeRed));
    EXPECT_EQ(rows[2].label[0].text, "Area based auto recording is not activated (1 valid rule)");
    EXPECT_EQ(rows[2].fill, StatusModelColour(S52::LightCyan));
    EXPECT_EQ(rows[2].label[0].colour, StatusModelColour(S52::Blue));
    EXPECT_EQ(rows[3].notice, Rux::Shell::eNotice::SoundingGrid);
    EXPECT_EQ(rows[3].fill, Rux::ColourRGB(127, 127, 255));
    EXPECT_EQ(rows[3].value[0].text, "Just click here to create one");
    // One item on row 1 spreads over the rows 1 to 4, as a notice takes a row of its own.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].row, 1 + i);
    // Only the sounding-grid notice widens the label column.
    EXPECT_FALSE(rows[0].labelWidthCounts);
    EXPECT_TRUE(rows[3].labelWidthCounts);

    in.autoRecordingActive = true;
    in.validAreaRules = 2;
    in.waterColumnEnabled = true;
    rows = StatusModelRows(in, 18);
    // Enabling the water column does not remove its notice but turns it green, so the auto-survey
    // notice is still found at index 2.
    EXPECT_EQ(rows[1].fill, StatusModelColour(S52::LightGreen));
    EXPECT_EQ(rows[2].label[0].text, "Area based auto recording is activated (2 valid rules)");
    EXPECT_EQ(rows[2].label[0].colour, StatusModelColour(S52::White));

    // Replay: only the sounding-grid notice, and only while stopped.
    in.onlineColouring = false;
    in.state = 4;
    EXPECT_EQ(StatusModelRows(in, 18).size(), 1u);
    in.state = 5;
    EXPECT_TRUE(StatusModelRows(in, 18).empty());
    in.state = 4;
    in.hasSoundingFile = true;
    EXPECT_TRUE(StatusModelRows(in, 18).empty());
    // The sounding file is taken away again so that the dismissal alone accounts for the missing
    // notice.
    in.hasSoundingFile = false;
    in.gridNoticeDismissed = true;
    EXPECT_TRUE(StatusModelRows(in, 18).empty());
}

TEST(StatusViewModel, ClickOnTheNotices)
{
    const Rux::Shell::sViewRect autoNotice{8, 100, 600, 118};
    const Rux::Shell::sViewRect grid{8, 120, 600, 138};
    // The close box lies inside the grid notice, over its last 8 pixels. A click at 595, 125 hits
    // both rectangles, and the close box has to be asked first or the notice could not be
    // dismissed.
    const Rux::Shell::sViewRect close{592, 120, 600, 138};
    struct Case
    {
        int x, y;
        bool gridShown;
        Rux::Shell::eStatusClick expected;
    };
    using C = Rux::Shell::eStatusClick;
    // The fourth case passes the same rectangles with the notice hidden: a rectangle left over
    // from an earlier drawing must not react.
    const Case cases[] = {
        {10, 110, true, C::AutoSurveyArea},
        {300, 125, true, C::SoundingGridPage},
        {595, 125, true, C::DismissGridNotice},
        {300, 125, false, C::None},
        {300, 50, true, C::None},
        {600, 125, true, C::None}, // right edge is outside
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::Shell::ClassifyStatusClick(c.x, c.y, autoNotice, c.gridShown, grid, close), c.expected)
            << c.x << "," << c.y;
    // Without an auto-survey mode its rectangle is empty and takes no clicks.
    EXPECT_EQ(Rux::Shell::ClassifyStatusClick(0, 0, {}, false, {}, {}), C::None);
}

TEST(StatusViewModel, UserLayoutRowsSkipAndReplaceText)
{
    sStatusInputs in;
    in.projectName = "Harbour";
    in.userName = "jdoe";
    in.jobNumber = "J-77";
    in.battery = true;
    in.echosounder = true;
    const std::vector<Rux::Shell::sLayoutItem> items = {
        {1, "", S52::Blue},
        {9, "", S52::Blue}, // no multibeam module: skipped, uses no row
        {21, "#P by #U (#J) #P", S52::Red},
        {21, "white on white", S52::White}, // the item's colour equals the background: value colour
        {19, "", S52::Blue},                // two notices, two rows
        {20, "", S52::Blue},
        {16, "", S52::Blue}, // replay only
        {13, "", S52::Blue},
    };
    in.localTime = "Thursday, 17 December 2026 11:00:00";
    const auto rows = Rux::Shell::BuildUserRows(items, in);
    // Eight items give seven rows: kinds 9 and 16 yield none, and kind 19 yields two, so 8 - 2 + 1
    // = 7. Row numbers are handed out as rows are made, which leaves no gap for a skipped item.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].row, 1);
    EXPECT_EQ(rows[1].row, 2);
    // A placeholder is replaced wherever it occurs: #P stands at both ends of the text and is
    // filled in twice.
    EXPECT_EQ(rows[1].value[0],
              (Rux::Shell::sStatusText{"Harbour by jdoe (J-77) Harbour", false, StatusModelColour(S52::Red)}));
    EXPECT_TRUE(rows[1].label.empty());
    EXPECT_EQ(rows[2].value[0].colour, StatusModelColour(S52::Blue));
    EXPECT_EQ(rows[3].kind, Rux::Shell::eRowKind::Notice);
    EXPECT_EQ(rows[4].row, 5);
    EXPECT_EQ(rows[5].kind, Rux::Shell::eRowKind::Separator);
    EXPECT_EQ(rows[5].row, 6);
    EXPECT_EQ(rows[6].row, 7);
    EXPECT_EQ(rows[6].label[0].text, "Local time:");
}

TEST(StatusViewModel, StartupScreenLinesInArrivalOrder)
{
    const auto lines = Rux::Shell::StartupScreenLines({158, 157});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Starting PPS time synchronization...");
    EXPECT_EQ(lines[2], "Analyzing drivers...");
    EXPECT_EQ(Rux::Shell::StartupScreenLines({}).size(), 1u);
}

TEST(StatusViewModel, LineKindWords)
{
    // The first argument says whether there is a line. Without one the word is empty whatever the
    // kind, and a kind beyond 2 gives an empty word as well.
    EXPECT_EQ(Rux::Shell::GetLineKindWord(true, 0), "point");
    EXPECT_EQ(Rux::Shell::GetLineKindWord(true, 1), "line");
    EXPECT_EQ(Rux::Shell::GetLineKindWord(true, 2), "route");
    EXPECT_EQ(Rux::Shell::GetLineKindWord(true, 3), "");
    EXPECT_EQ(Rux::Shell::GetLineKindWord(false, 1), "");
}

// A batch under way reads as playing the database it is with, also while the
// worker has stopped between two databases; how many were played shows only
// once the pass has ended.
TEST(StatusViewModel, ABatchTellsTheDatabaseItIsWithAndItsEndOnce)
{
    using namespace Rux::Shell;
    const std::string ended = std::string("Batch Replay - ") + kStatusReplayEnded;
    const struct
    {
        int state;
        int playing;
        int played;
        bool replayEnded;
        std::string text;
        // The fields from here on have defaults, so the rows about plain playing and stopping can
        // leave them out.
        int stoppedDuring = 0;
        std::vector<std::string> notPlayed = {};
        // Counted beside "played", not within it: 1 played whole and 1 up to the damage make up
        // the 2 databases of the batch.
        int playedToDamage = 0;
    } cases[] = {
        {kStateReplayStopped, 0, 0, false, "Batch Replay - Stopped"},
        // Play pressed: the first database opens, the worker not yet playing.
        {kStateReplayStopped, 1, 0, false, "Batch Replay - Playing - database 1 of 2"},
        {kStateReplayPlaying, 1, 0, false, "Batch Replay - Playing - database 1 of 2"},
        // The first database played to its end, the second is being opened.
        {kStateReplayStopped, 1, 0, true, "Batch Replay - Playing - database 1 of 2"},
        {kStateReplayStopped, 2, 0, true, "Batch Replay - Playing - database 2 of 2"},
        {kStateReplayPaused, 2, 0, false, "Batch Replay - Paused - database 2 of 2"},
        // The pass has ended: through, or stopped by the operator.
        {kStateReplayStopped, 0, 2, true, ended + " - 2 of 2 databases played"},
        {kStateReplayStopped, 0, 1, false, "Batch Replay - Stopped - 1 of 2 databases played"},
        // A Stop reads as the log tells it.
        {kStateReplayStopped, 0, 2, false, "Batch Replay - Stopped - stopped during database 2 of 2", 2},
        // What the list holds that cannot be played is named all along, and
        // counted in the end.
        {kStateReplayStopped, 0, 0, false, "Batch Replay - Stopped - not played: Gone.db", 0, {"Gone.db"}},
        {kStateReplayPlaying,
         1,
         0,
         false,
         "Batch Replay - Playing - database 1 of 2 - not played: Gone.db",
         0,
         {"Gone.db"}},
        {kStateReplayStopped, 0, 2, true, ended + " - 2 of 3 databases played - not played: Gone.db", 0, {"Gone.db"}},
        // One played only up to a damaged place is not counted as played
        // whole, also when it was the only one.
        {kStateReplayStopped,
         0,
         1,
         true,
         ended + " - 1 of 2 databases played whole, 1 only up to a damaged place",
         0,
         {},
         1},
        {kStateReplayStopped,
         0,
         0,
         true,
         ended + " - 0 of 2 databases played whole, 2 only up to a damaged place",
         0,
         {},
         2},
    };
    for (const auto& c : cases)
    {
        sStatusInputs in;
        in.hasSteeredNode = true;
        in.batchRun = true;
        in.batchCount = 2;
        in.state = c.state;
        in.batchPlaying = c.playing;
        in.batchPlayed = c.played;
        in.batchPlayedToDamage = c.playedToDamage;
        in.replayEnded = c.replayEnded;
        in.batchStoppedDuring = c.stoppedDuring;
        in.batchNotPlayed = c.notPlayed;
        // The list includes what cannot be played. With Gone.db it holds 2 + 1 = 3 entries, hence
        // "2 of 3 databases played", while the running position still counts "1 of 2" from
        // batchCount.
        in.batchListed = 2 + int(c.notPlayed.size());
        EXPECT_EQ(StatusModelValue(StatusModelRows(in, 2), 1), c.text)
            << c.state << " " << c.playing << " " << c.played << " " << c.replayEnded;
    }
}

// Breaking a value to the view's width: after its " - " parts, then after the
// words of a part still too wide; a word wider than the line stands alone;
// styles stay with their texts. Widths in characters here.
TEST(StatusViewModel, AValueTooWideBreaksAfterItsPartsThenItsWords)
{
    using Rux::Shell::sStatusText;
    // Takes the place of font metrics. One byte counts as one unit, which equals characters
    // because the texts here are plain ASCII.
    const auto measure = [](const std::vector<sStatusText>& texts) {
        int n = 0;
        for (const auto& t : texts)
            n += static_cast<int>(t.text.size());
        return n;
    };
    const auto lines = [&](const std::vector<sStatusText>& value, int width) {
        std::vector<std::string> out;
        for (const auto& line : Rux::Shell::WrapStatusValue(value, width, measure))
        {
            std::string text;
            // A star marks a bold part, so the expected strings can show which line kept the
            // style.
            for (const auto& t : line)
                text += (t.bold ? "*" : "") + t.text;
            out.push_back(text);
        }
        return out;
    };
    const std::vector<sStatusText> state{{"Online - Not Recording - A.db Not Growing Since 11:52:07 UTC", false, 1}};
    struct sCase
    {
        int width;
        std::vector<std::string> expected;
    };
    // "Online - Not Recording -" has exactly 24 characters, so at 24 a line that just fits is not
    // broken. At 10, "Recording -" would need 11, so the dash moves down, and "- A.db Not" fills
    // its line exactly.
    for (const sCase& c : std::vector<sCase>{
             {200, {"Online - Not Recording - A.db Not Growing Since 11:52:07 UTC"}},
             {40, {"Online - Not Recording -", "A.db Not Growing Since 11:52:07 UTC"}},
             {24, {"Online - Not Recording -", "A.db Not Growing Since", "11:52:07 UTC"}},
             {10, {"Online -", "Not", "Recording", "- A.db Not", "Growing", "Since", "11:52:07", "UTC"}},
         })
        EXPECT_EQ(lines(state, c.width), c.expected) << c.width;
    // A bold first part keeps its style on its line.
    EXPECT_EQ(lines({{"Backup", true, 3}, {" - Running Now", false, 1}}, 12),
              (std::vector<std::string>{"*Backup -", "Running Now"}));
}
