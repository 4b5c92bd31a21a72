// The import and monitor dialog: the preview texts and warnings of parsed
// files, the questions before an import, the format list with the user's
// formats, and the dialog offscreen importing files of built-in formats and
// of a format made in the layout editor, giving what the sound-velocity
// library gives for the same file and options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "libraries/ascii/ui/DiaLayoutAscii.h"
#include "libraries/svp/ProfileReaders.h"
#include "libraries/svp/UserFormats.h"
#include "libraries/svp/ui/DiaImportSvp.h"
#include "libraries/svp/ui/ImportSvpPresenter.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"

namespace
{
using namespace Rux::Svp;
using namespace Rux::Svp::ui;
using DialogSettings = Rux::Svp::ui::sSvpImportSettings;
namespace fs = std::filesystem;

// Runs the import presenter and dialog on small generated files and compares the outcome with
// fixed texts or with the library called directly. The fixture gives each test its own folder,
// user data path and registry file, and replaces message boxes with a recorder, so no test waits
// for an operator or sees another's remembered settings. Tests of texts and questions talk to the
// presenter alone; the others create the dialog, set its controls, call its handlers and read the
// profile or settings back.
class ImportFiles : public ::testing::Test
{
protected:
    fs::path dir;
    // Texts of the message boxes raised during a test, in order.
    std::vector<std::string> boxes;
    void SetUp() override
    {
        // Process id and test name together keep apart tests that run at the same time, in one
        // process or several.
        dir = fs::temp_directory_path() / ("rux_import_svp_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder of the same name, with its registry
        // file and formats.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        // The recorder holds a pointer to this fixture, so TearDown has to take the service away
        // before the fixture is destroyed.
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { boxes.push_back(r.text); }));
    }
    void TearDown() override
    {
        // The service, the registry file and the data path are released first, and the folder they
        // point into is deleted last.
        Rux::SetMessageBoxService(nullptr);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // Binary mode keeps the line ends exactly as given, and the temporary stream closes the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A cast down to n metres and back up, comma separated (format 10): depth,
    // speed, temperature, salinity, conductivity, density, pressure.
    std::string Csv(int n, bool depths = true, bool speeds = true)
    {
        std::string text;
        const auto line = [&](double d) {
            char buf[160];
            // Without depths the column holds 0, while the pressure still follows the true depth,
            // so depth can be recomputed. Without speeds the column holds 200 + d, numbers that
            // parse but are far too low for a sound velocity.
            std::snprintf(buf, sizeof buf, "%.2f,%.2f,12.5,35.0,42.0,1026.0,%.3f\n", depths ? d : 0.0,
                          speeds ? 1490.0 + d * 0.5 : 200.0 + d, d / 10.0 + 1.0);
            text += buf;
        };
        for (int k = 1; k <= n; ++k)
            line(k * 1.0);
        // Csv(4) goes down 1, 2, 3, 4 and comes up 2.5, 0.5: six lines, with 4 m the deepest.
        for (int k = n - 1; k >= 1; k -= 2)
            line(k - 0.5);
        return text;
    }
    // The reference result: the same steps as an import, made straight on the library. The order
    // matters, as the options work on the raw samples and the range flags are set on those that
    // remain.
    static CVelocityProfile LibraryImport(const std::string& path, int format, const Rux::Format::ASCII::CLayout& l,
                                          const Rux::Svp::sSvpImportSettings& options)
    {
        CVelocityProfile p;
        ProfileAnalysis a;
        EXPECT_TRUE(ReadAndAnalyseProfile(path, p, a, format, l, 1.0));
        // The 52.0 has to be the value the dialogs are constructed with, or the two results could
        // differ.
        ApplyImportOptions(p, options, 52.0, 1.0);
        p.RemoveOutOfRange(1.0, true);
        p.SetRangeFlags(1.0);
        return p;
    }
};

TEST_F(ImportFiles, PreviewTextsOfParsedFiles)
{
    std::string many;
    for (int k = 0; k < 2001; ++k)
        many += std::to_string(1 + k * 0.01) + " 1500.0\n";
    // Drops the last line. The search starts before the final line end and so finds the one before
    // it: "a\nb\n" becomes "a\n". That leaves 2000 lines, the largest count without a warning.
    std::string exact = many.substr(0, many.rfind('\n', many.size() - 2) + 1);
    const struct Case
    {
        const char* what;
        std::string text;
        int format;
        const char* status;
        const char* entries;
        bool entriesWarning;
        const char* contents;
        // Null means the text is not compared, an empty string that it must be empty. For Csv(4)
        // the shallowest sample is 0.5 m, with a speed of 1490.25 shown as 1490.2.
        const char* limits;
        // The presenter turns the conversion on by itself when the depths are unusable and the
        // pressures are good.
        bool convertSet;
    } cases[] = {
        {"comma separated", Csv(4), 10, "OK", "6", false,
         "Velocity, Depth, Temperature, Salinity, Conductivity, Density, Pressure",
         "Depth: 0.50 - 4.00, Velocity: 1490.2 - 1492.0", false},
        {"depths missing, pressures there", Csv(3, false), 10,
         "OK - Invalid depth but this can be re-calculated from pressure", "4", false,
         "Velocity, Temperature, Salinity, Conductivity, Density, Pressure",
         "Pressure: 1.10 - 1.30, Velocity: 1490.5 - 1491.5", true},
        {"no speeds", Csv(3, true, false), 10, "ERROR - Invalid sound velocity", "4", false,
         "Depth, Temperature, Salinity, Conductivity, Density, Pressure", "Depth: 1.00 - 3.00, Velocity: 201.0 - 203.0",
         false},
        {"2000 samples", exact, 1, "OK", "2000", false, "Velocity, Depth", nullptr, false},
        {"2001 samples", many, 1, "OK", "2001. WARNING - more than 2000 entries", true, "Velocity, Depth", nullptr,
         false},
        {"not a profile", "hello\nworld\n", 10, "ERROR - Format not recognized or no entries found", "", false, "---",
         "", false},
    };
    for (const Case& c : cases)
    {
        DialogSettings s;
        s.format = c.format;
        CImportSvpPresenter p("", s, Write("f.txt", c.text), 52.0, CImportSvpPresenter::kImport,
                              UserDefinedSvpFormatsPath());
        p.FormatList();
        p.UpdateStatus(false);
        EXPECT_EQ(p.statusText, c.status) << c.what;
        EXPECT_EQ(p.entriesText, c.entries) << c.what;
        EXPECT_EQ(p.entriesWarning, c.entriesWarning) << c.what;
        EXPECT_EQ(p.contentsText, c.contents) << c.what;
        if (c.limits)
        {
            EXPECT_EQ(p.limitsText, c.limits) << c.what;
        }
        EXPECT_EQ(p.settings.convertPressureToDepth, c.convertSet) << c.what;
        // Only a file that could not be read as a profile blocks the import. Invalid speeds leave
        // the button enabled, because ConfirmImport asks about them later. rfind with position 0
        // tests for a prefix.
        EXPECT_EQ(p.importEnabled, std::string(c.status).rfind("ERROR - Format", 0) != 0) << c.what;
    }
}

TEST_F(ImportFiles, QuestionsBeforeTheImport)
{
    const struct Case
    {
        const char* what;
        // Filled by position: the second flag is velocity, the third depth, the fourth
        // temperature, the fifth salinity and the eighth pressure.
        ProfileAnalysis a;
        bool convert;
        // The one reply given to whatever is asked. With the conversion on and no pressure, even a
        // yes does not let the import through.
        bool answer;
        // With the conversion on, an invalid depth raises no question, as it is about to be
        // replaced. If temperature and salinity are both invalid, only the salinity question
        // appears.
        std::vector<std::string> asked;
        bool accepted;
    } cases[] = {
        {"all valid", {true, true, true, true, true, true, true, true}, false, true, {}, true},
        {"no velocity, declined",
         {true, false, true, true, true, true, true, true},
         false,
         false,
         {"Invalid sound velocity, ignore and continue import?"},
         false},
        {"no depth, accepted",
         {true, true, false, true, true, true, true, true},
         false,
         true,
         {"Invalid depth, ignore and continue import?"},
         true},
        {"convert without pressure",
         {true, true, false, true, true, true, true, false},
         true,
         true,
         {"Invalid Pressure, import can not be completed"},
         false},
        {"convert, salinity from the rest",
         {true, true, false, true, false, true, true, true},
         true,
         true,
         {"Invalid salinity, this is required for pressure to depth conversion. The salinity will be calculated "
          "from temperature, pressure and velocity values."},
         true},
        {"convert, no temperature",
         {true, true, false, false, true, true, true, true},
         true,
         false,
         {"Invalid Temperature, this is required for pressure to depth conversion, continue import with default "
          "value(s)?"},
         false},
        {"convert, neither",
         {true, true, false, false, false, true, true, true},
         true,
         true,
         {"Invalid Salinity, this is required for pressure to depth conversion, continue import with default "
          "value(s)?"},
         true},
    };
    for (const Case& c : cases)
    {
        DialogSettings s;
        s.convertPressureToDepth = c.convert;
        CImportSvpPresenter p("", s, "", 0, CImportSvpPresenter::kImport, "");
        // The analysis is set by hand, so no file has to be written or parsed to reach each
        // combination.
        p.analysis = c.a;
        std::vector<std::string> asked;
        const bool accepted = p.ConfirmImport([&](const std::string& text, CImportSvpPresenter::Buttons) {
            asked.push_back(text);
            return c.answer;
        });
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST_F(ImportFiles, FormatListWithTheUsersFormats)
{
    DialogSettings s;
    s.format = 10;
    CImportSvpPresenter p("", s, "", 0, CImportSvpPresenter::kImport, UserDefinedSvpFormatsPath());
    EXPECT_TRUE(fs::exists(UserDefinedSvpFormatsPath())); // made when missing
    auto list = p.FormatList();
    // Fifteen built-in formats and the closing entry that opens the editor.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[0].text, "ASCII, AML, GMI (depth, speed)*");
    EXPECT_EQ(list[14].data, 20);
    EXPECT_EQ(list[15].data, -1);
    EXPECT_EQ(list[15].text, "<Add or edit customized formats>");
    EXPECT_EQ(list[size_t(p.FormatSelection())].data, 10);
    // The editor cancelled with no user formats: the last built-in format.
    p.AfterUserFormatsEdited(0, nullptr);
    EXPECT_EQ(p.currentFormat, 20);
    // Two user formats, one unusable: both listed, the unusable one reported.
    std::vector<Rux::Format::ASCII::CLayout> layouts(2);
    layouts[0].Description = "Depth and speed";
    layouts[0].Categories = SvpCategories();
    layouts[0].AddField({});
    // Category 2 is depth, 3 velocity and 4 temperature. Swapping the 3 for a 4 in the second
    // layout leaves it without a velocity, which makes it unusable.
    layouts[0].Fields[0].Category = 2;
    layouts[0].AddField({});
    layouts[0].Fields[1].Category = 3;
    layouts[1] = layouts[0];
    layouts[1].Description = "Depth and temperature";
    layouts[1].Fields[1].Category = 4;
    // The presenter is handed only an index below, so the layouts have to reach it through this
    // file.
    ASSERT_TRUE(Rux::Format::ASCII::CLayoutFile(layouts).Save(UserDefinedSvpFormatsPath()));
    std::string told;
    p.AfterUserFormatsEdited(1, [&told](const std::string& t) { told = t; });
    EXPECT_EQ(told, "The user defined format:\n\nDepth and temperature\n\nIs not valid because no data is given to "
                    "obtain depth or velocity.");
    // The format picked in the editor stays selected although it was reported as unusable. Format
    // 0 stands for a user format, and selectedUserFormat says which.
    EXPECT_EQ(p.selectedUserFormat, 1);
    EXPECT_EQ(p.settings.format, 0);
    list = p.FormatList();
    EXPECT_EQ(list.size(), 18u);
    // User formats are numbered on from the last built-in one, 20: the first is 21, the second 22.
    // They stand before the closing entry, so the second is at index 16.
    EXPECT_EQ(list[16].data, 22);
    EXPECT_EQ(p.FormatSelection(), 16);
}

TEST_F(ImportFiles, DialogImportsBuiltInFormatsAsTheLibraryDoes)
{
    const struct Case
    {
        int format;
        std::string text;
        // The options to tick for this file; the same values go into the library's options further
        // down.
        bool duplicates, interval, castFilter;
    } cases[] = {
        {10, Csv(6), true, true, false},
        {10, Csv(5), false, false, true},
        {1, "1.0 1500.0\n2.0 1501.0\n2.0 1501.5\n3.0 1502.0\n", true, false, false},
        {11, "1500.0 1.0\n1501.0 2.5\n1502.0 4.0\n", false, true, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write("cast.txt", c.text);
        DialogSettings s;
        s.format = c.format;
        // The dialog is created anew for each case, so options remembered from the previous one
        // come in with it. That is why the duplicate and interval boxes are set both ways, not
        // only ticked.
        CDiaImportSvp dialog(dir.string(), s, path, 52.0, 1, nullptr, CImportSvpPresenter::kImport);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(dialog.Control(IDOK)->isEnabled());
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(CDiaImportSvp::IDC_FILE))->text().toStdString(), path);
        static_cast<QAbstractButton*>(dialog.Control(CDiaImportSvp::IDC_DUPLICATES))->setChecked(c.duplicates);
        static_cast<QAbstractButton*>(dialog.Control(CDiaImportSvp::IDC_USE_INTERVAL))->setChecked(c.interval);
        static_cast<QLineEdit*>(dialog.Control(CDiaImportSvp::IDC_INTERVAL))->setText("0.5");
        // The cast filter chosen for the second file stays remembered for the
        // next ones, which have a single cast: it must not cut them.
        if (c.castFilter)
        {
            // The second file has an up-cast, so the filter can be chosen; it has to be ticked
            // along with the leg to keep.
            ASSERT_TRUE(dialog.Control(CDiaImportSvp::IDC_CAST_FILTER)->isEnabled());
            static_cast<QAbstractButton*>(dialog.Control(CDiaImportSvp::IDC_CAST_FILTER))->setChecked(true);
            static_cast<QAbstractButton*>(dialog.Control(CDiaImportSvp::IDC_UPCAST))->setChecked(true);
        }
        ASSERT_TRUE(dialog.OnOK());
        Rux::Svp::sSvpImportSettings options;
        options.rejectDuplicateDepths = c.duplicates;
        options.useDepthInterval = c.interval;
        options.depthInterval = 0.5;
        options.filterCast = c.castFilter;
        // 1 stands for the up-cast.
        options.cast = c.castFilter ? 1 : 0;
        const CVelocityProfile expected = LibraryImport(path, c.format, {}, options);
        // Two empty profiles would also compare equal, so the reference must hold samples for the
        // comparison to mean anything.
        EXPECT_FALSE(expected.samples.empty());
        const CVelocityProfile got = dialog.GetProfile();
        EXPECT_TRUE(got == expected) << c.format << " " << got.samples.size() << " " << expected.samples.size() << " "
                                     << got.time << " " << expected.time;
        EXPECT_EQ(dialog.Folder(), dir.string());
    }
    // The options come back in a new import dialog.
    CDiaImportSvp again(dir.string(), DialogSettings(), Write("c.txt", Csv(3)), 52.0, 1, nullptr,
                        CImportSvpPresenter::kImport);
    ASSERT_TRUE(again.OnInitDialog());
    // These are the choices of the last case in the table: interval on at 0.5, duplicates kept.
    EXPECT_TRUE(again.Settings().useDepthInterval);
    EXPECT_DOUBLE_EQ(again.Settings().depthInterval, 0.5);
    EXPECT_FALSE(again.Settings().rejectDuplicateDepths);
    // Without a file and with the file dialog cancelled, the dialog ends at once.
    CDiaImportSvp none(dir.string(), DialogSettings(), "", 52.0, 1, nullptr, CImportSvpPresenter::kImport);
    EXPECT_FALSE(none.OnInitDialog());
}

TEST_F(ImportFiles, DialogImportsAUserFormatMadeInTheEditor)
{
    const std::string path = Write("probe.csv", "3.5;1500.25\n7.0;1501.75\n10.5;1503.00\n");
    CDiaImportSvp dialog(dir.string(), DialogSettings(), path, 52.0, 1, nullptr, CImportSvpPresenter::kImport);
    // Stands in for the modal editor. It works a real editor through its grids and commands, as an
    // operator would, and returns the index of the format to use.
    dialog.runLayoutEditor = [](Rux::Format::ASCII::ui::sLayoutEditorRequest& request) {
        using Rux::Format::ASCII::ui::CDiaLayoutAscii;
        using Rux::Format::ASCII::ui::CLayoutEditorPresenter;
        CDiaLayoutAscii editor(request.categories, true, request.layoutFilePath, request.sampleFilePath, 0);
        editor.OnInitDialog();
        editor.OnCommand(CDiaLayoutAscii::IDC_NEW);
        // Each cell takes two steps: the text is put into the grid, then the end-edit handler is
        // called, as it would be after typing.
        editor.SettingsGrid()->SetItemText(CLayoutEditorPresenter::kRowDelimited, 1, " ;");
        editor.OnEndEditSettings(CLayoutEditorPresenter::kRowDelimited, 1);
        editor.SettingsGrid()->SetItemText(CLayoutEditorPresenter::kRowName, 1, "Probe");
        editor.OnEndEditSettings(CLayoutEditorPresenter::kRowName, 1);
        editor.OnCommand(CDiaLayoutAscii::IDC_ADD);
        editor.OnCommand(CDiaLayoutAscii::IDC_ADD);
        // Row 0 is the heading, so the two added fields are rows 1 and 2, in the order of the
        // columns in the file.
        editor.FieldGrid()->SetItemText(1, 1, "Depth");
        editor.OnEndEditFields(1, 1);
        editor.FieldGrid()->SetItemText(2, 1, "Velocity");
        editor.OnEndEditFields(2, 1);
        // Accepting the editor writes the layout file, which is read back at the end of the test.
        EXPECT_TRUE(editor.OnOK());
        return editor.Current();
    };
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* formats = static_cast<QComboBox*>(dialog.Control(CDiaImportSvp::IDC_FORMAT));
    // The last entry is the one that adds or edits formats; choosing it runs the editor set above.
    dialog.OnFormatChosen(formats->count() - 1);
    EXPECT_EQ(formats->currentText(), "Probe");
    EXPECT_EQ(dialog.Settings().format, 0);
    EXPECT_EQ(dialog.Settings().userFormat, 0);
    ASSERT_TRUE(dialog.OnOK());
    std::vector<Rux::Format::ASCII::CLayout> layouts;
    ASSERT_TRUE(LoadUserDefinedSvpFormats(layouts));
    ASSERT_EQ(layouts.size(), 1u);
    // Uses the layout loaded from disk, so the check covers the saved format as well as the
    // import.
    const CVelocityProfile expected = LibraryImport(path, 0, layouts[0], {});
    ASSERT_EQ(expected.samples.size(), 3u);
    EXPECT_TRUE(dialog.GetProfile() == expected);
}

TEST_F(ImportFiles, MonitorModeReturnsItsSettings)
{
    fs::create_directories(dir / "svp");
    // A file that is no cast: it counts towards the files in the folder, but the cast is the one
    // picked for the preview.
    Write("svp/readme.doc", "x");
    Write("svp/cast.csv", Csv(3));
    DialogSettings s;
    s.folder = (dir / "svp").string();
    s.format = 10;
    s.autoUpdate = true;
    CDiaImportSvp dialog(dir.string(), s, "", 52.0, 1, nullptr, CImportSvpPresenter::kMonitor);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle(), "Monitor Sound Velocity Profiles");
    EXPECT_EQ(static_cast<QPushButton*>(dialog.Control(IDOK))->text(), "OK");
    EXPECT_EQ(dialog.Presenter().file, (dir / "svp/cast.csv").string());
    EXPECT_EQ(dialog.Presenter().entriesText, "Files in folder: 2");
    // "View..." explores the folder given at construction, through the desktop's opener.
    QUrl opened;
    // Catches the address instead of starting a file manager; true reports that it was opened.
    dialog.openUrl = [&opened](const QUrl& url) {
        opened = url;
        return true;
    };
    dialog.OnView();
    EXPECT_EQ(opened, QUrl::fromLocalFile(QString::fromStdString(dir.string())));
    static_cast<QAbstractButton*>(dialog.Control(CDiaImportSvp::IDC_DENSITY))->setChecked(true);
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.Settings().folder, (dir / "svp").string());
    // The box ticked in the dialog comes back together with the folder, format and update setting
    // that were passed in.
    EXPECT_TRUE(dialog.Settings().recalculateDensity);
    EXPECT_TRUE(dialog.Settings().autoUpdate);
    EXPECT_EQ(dialog.Settings().format, 10);
    // Reset: a record that monitors nothing.
    CDiaImportSvp reset(dir.string(), s, "", 52.0, 1, nullptr, CImportSvpPresenter::kMonitor);
    // Starts from the same filled settings, so the empty folder and the cleared update flag below
    // come from OnReset.
    ASSERT_TRUE(reset.OnInitDialog());
    reset.OnReset();
    const DialogSettings& r = reset.Settings();
    EXPECT_TRUE(r.folder.empty());
    EXPECT_EQ(r.format, 1);
    EXPECT_EQ(r.userFormat, -1);
    EXPECT_DOUBLE_EQ(r.depthInterval, 0.1);
    EXPECT_DOUBLE_EQ(r.pressureOffset, 1.0);
    EXPECT_FALSE(r.autoUpdate);
    EXPECT_TRUE(r.informAfterUpdate);
}
} // namespace
