// "Export..." of the echosounder settings dialog offscreen: each format
// written through the dialogs equals what the library's export job writes
// for the same profiles; the choices are kept in the document's record and
// the "STANAG" section; a cancelled file or STANAG dialog brings the export
// dialog back, a cancelled export dialog ends the command.
#include "Core/setup/echosounder/ProfileExportChoices.h"
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"
#include "Core/setup/echosounder/ui/DiaExportSVP.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/tests/message_box_script.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Rux::Echosounder;
using namespace Rux::Echosounder::ui;
namespace Svp = Rux::Svp;
namespace fs = std::filesystem;

namespace
{
// Stands in for the settings dialog's owner. Whatever the dialog hands to SetSvpSettings lands in
// svp, which the tests read back afterwards; the other setters drop their argument or report
// success.
class ExportHost : public IEchosounderSettingsHost
{
public:
    CSysDefList systems;
    sEchosounderWorkingCopies copies;
    Rux::App::sSvpSettingsBlock svp;
    const CSysDefList& Systems() const override { return systems; }
    sEchosounderWorkingCopies Copies() const override { return copies; }
    int RunMode() const override { return 1; }
    sHostPosition CurrentPosition() const override { return {}; }
    Rux::App::sSvpSettingsBlock SvpSettings() const override { return svp; }
    void SetSvpSettings(const Rux::App::sSvpSettingsBlock& s) override { svp = s; }
    Rux::App::sSvpMonitorSettings MonitorSettings() const override { return {}; }
    void SetMonitorSettings(const Rux::App::sSvpMonitorSettings&) override {}
    bool ReadDeviceList(CDeviceControlContainer&) override { return true; }
    void ApplyDeviceControl(const CDeviceControlContainer&) override {}
    bool ApplyEchosounderSettings(const sEchosounderWorkingCopies&) override { return true; }
    void DialogClosed() override {}
};

// Answers each file dialog with the next path (an empty one cancels).
class ScriptedFiles : public Rux::IFileDialogService
{
public:
    // Consumed from the front, one entry per dialog. Once the queue has run dry a further dialog
    // counts as cancelled too, so an unexpected extra dialog cannot block a test.
    std::deque<std::string> paths;
    std::vector<DWORD> flags;
    int RunFileDialog(CRUXFileDialog& dialog) override
    {
        // Recorded before the answer is known, so a cancelled dialog leaves its flags here as
        // well.
        flags.push_back(dialog.GetFlags());
        const std::string path = paths.empty() ? std::string() : paths.front();
        if (!paths.empty())
            paths.pop_front();
        if (path.empty())
            return IDCANCEL;
        dialog.SetResult({CString(path.c_str())});
        return IDOK;
    }
    bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
};

// Binary mode keeps line ends as written, so two results are compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProfileExport : public ::testing::Test
{
protected:
    fs::path dir;
    ExportHost host;
    std::shared_ptr<ScriptedFiles> files = std::make_shared<ScriptedFiles>();
    std::shared_ptr<Rux::test_support::MessageBoxScript> boxes =
        std::make_shared<Rux::test_support::MessageBoxScript>();

    void SetUp() override
    {
        // Process id and test name together keep tests that run side by side out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("rux_svpx_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The user's registry root becomes a file inside the test's own directory. Each test
        // therefore starts with nothing stored, which the cancel test relies on when it expects
        // the default range.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        Rux::SetFileDialogService(files);
        Rux::SetMessageBoxService(boxes);
        // The two casts differ in name, time and velocity: cast 0 runs from 1481 to 1484 and cast
        // 1 from 1482 to 1485, both at depths 2.5 to 10. A file holding the wrong selection thus
        // differs from the reference.
        for (int p = 0; p < 2; ++p)
        {
            Svp::CVelocityProfile profile;
            profile.name = "Cast " + std::to_string(p);
            profile.SetTime(1.6e9 + 3600.0 * p);
            profile.latitude = 52.1, profile.longitude = 4.2;
            for (int i = 1; i <= 4; ++i)
            {
                Svp::CVelocityProfileItem s;
                s.depth = i * 2.5;
                s.velocity = 1480.0 + i + p;
                s.temperature = 12.0 - i * 0.5;
                s.salinity = 34.5;
                profile.AppendSample(s);
            }
            // Only the first profile is added with true as the second argument.
            host.copies.profiles.AddProfile(profile, p == 0);
        }
    }
    void TearDown() override
    {
        // Both services and the registry root are set for the whole process, so they are put back
        // before the directory that holds user.db is removed.
        Rux::SetMessageBoxService(nullptr);
        Rux::SetFileDialogService(nullptr);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        fs::remove_all(dir);
    }
};
} // namespace

TEST_F(ProfileExport, EachFormatEqualsTheLibrarysExportAndTheChoicesAreKept)
{
    // Range is the index of the dialog's radio button. 0 must come back as exportAll false; 1 must
    // come back as exportAll and oneFile both true.
    const struct
    {
        int format;
        int range;
    } cases[] = {{10, 0}, {14, 1}, {12, 1}};
    // SetUp runs once for the whole loop, so the second and third pass open with the choices
    // stored by the pass before. That is why the hook below sets both format and range each time.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        CDiaEchoSounderSettings dlg(host);
        dlg.OnInitDialog();
        int exportShown = 0, stanagShown = 0;
        // The hook replaces the modal loop: it fills in the dialog, presses OK and returns the
        // dialog's own result, so nothing waits for a user.
        dlg.runModal = [&](QDialog& d) {
            if (auto* e = dynamic_cast<CDiaExportSVP*>(&d))
            {
                ++exportShown;
                // Looked up by the format number stored with the entry, because the position in
                // the list is a different number.
                e->FormatList()->setCurrentIndex(e->FormatList()->findData(c.format));
                e->Range(c.range)->setChecked(true);
                e->OnOK();
                return e->result();
            }
            // The reference cast throws std::bad_cast for any third kind of dialog, so an
            // unexpected one fails the test instead of passing unnoticed.
            auto& s = dynamic_cast<CDiaStanagProperties&>(d);
            ++stanagShown;
            EXPECT_EQ(s.List(0)->currentText(), "Netherlands");
            s.List(1)->setCurrentIndex(s.List(1)->findText("CTD"));
            s.Text(0)->setText("12ab");
            s.OnOK();
            return s.result();
        };
        const fs::path path = dir / ("out_" + std::to_string(c.format) + ".txt");
        files->paths = {path.string()};
        // Emptied for each pass, so that the last text checked below belongs to this export.
        boxes->texts.clear();
        ASSERT_TRUE(dlg.ExportProfiles());
        EXPECT_EQ(exportShown, 1);
        EXPECT_EQ(stanagShown, c.format == 12 ? 1 : 0);
        // The field further carries the format number and text the chosen path.
        EXPECT_EQ(host.svp.further, c.format);
        EXPECT_EQ(std::string(host.svp.text), path.string());
        // The prompt is expected only when everything goes into one file. The mask leaves the
        // other flags of the dialog out of the comparison.
        EXPECT_EQ(files->flags.back() & OFN_OVERWRITEPROMPT, c.range == 1 ? OFN_OVERWRITEPROMPT : 0u);

        CRUXRegistry registry(kStanagSection, kStanagProduct, kStanagComponent);
        // The reference job below runs on these stored choices and not on the values set in the
        // hook, so a choice stored wrongly also shows up as a different file.
        const sExportChoices kept = ReadExportChoices(registry);
        int version = 0;
        EXPECT_TRUE(registry.ReadInt("NODEF Version", version));
        EXPECT_EQ(version, 1);
        EXPECT_EQ(kept.exportAll, c.range != 0);
        EXPECT_EQ(kept.oneFile, c.range == 1);

        // The same job of the library over the same profiles and choices.
        // (same file name: the CARIS header names its file)
        fs::create_directories(dir / "reference");
        const fs::path reference = dir / "reference" / path.filename();
        // The job takes the opposite of the stored flags: range 0 gives true and true, range 1
        // gives false and false.
        Svp::CProfileExport job(host.copies.profiles, !kept.exportAll, !kept.oneFile, c.format);
        job.SetMetaData(kept.metaData);
        // Asserted before the comparison, so two empty reads cannot count as equal files.
        ASSERT_GT(job.Run(reference.string()), 0);
        EXPECT_EQ(Read(path), Read(reference));
        ASSERT_FALSE(boxes->texts.empty());
        EXPECT_EQ(boxes->texts.back(), "Successfully exported to " + path.string());
        if (c.format == 12)
        {
            // "CTD" was picked in the second list and "12ab" typed in the first text field; the
            // stored platform 12 matches the leading digits of that text.
            EXPECT_EQ(kept.metaData.instrument, 60);
            EXPECT_EQ(kept.metaData.platform, 12);
        }
    }
}

TEST_F(ProfileExport, CancelledFileOrStanagDialogShowsTheExportDialogAgain)
{
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    int exportShown = 0;
    std::deque<int> stanagAnswers = {QDialog::Rejected};
    dlg.runModal = [&](QDialog& d) {
        if (auto* e = dynamic_cast<CDiaExportSVP*>(&d))
        {
            ++exportShown;
            // Checked on all four showings, so it also proves that no cancelled round has stored a
            // range.
            EXPECT_TRUE(e->Range(0)->isChecked()); // nothing stored: the current profile only
            // The fourth showing ends the loop; without this the queue of paths would be empty and
            // the dialog would come back again and again.
            if (exportShown == 4)
                return int(QDialog::Rejected);
            // Format 12 is the one that brings up the STANAG dialog after a file has been chosen.
            e->FormatList()->setCurrentIndex(e->FormatList()->findData(12));
            e->OnOK();
            return e->result();
        }
        auto& s = dynamic_cast<CDiaStanagProperties&>(d);
        s.Text(0)->setText("1234567"); // longer than 6: refused
        s.OnOK();
        // A refused OK must leave the dialog unaccepted; the hook then answers as if the user had
        // pressed Cancel.
        EXPECT_NE(s.result(), QDialog::Accepted);
        return int(QDialog::Rejected);
    };
    // One entry per round: the first cancels, the other two get as far as the STANAG dialog.
    files->paths = {"", (dir / "a.txt").string(), (dir / "b.txt").string()};
    // Goes through the shortcut bar's signal rather than calling ExportProfiles, so the link from
    // bar item to command is tested too.
    const int item = dlg.Bar()->FindItemById(1, ProfileCommand::Export);
    emit dlg.Bar()->itemSelected(1, item);
    // file dialog cancelled, STANAG cancelled, STANAG refused and cancelled,
    // then the export dialog cancelled: nothing written.
    EXPECT_EQ(exportShown, 4);
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_EQ(host.svp.further, 12); // the format chosen before a cancel stays
    EXPECT_EQ(boxes->texts.back(), "Please enter no more than 6 characters.");
    CRUXRegistry registry(kStanagSection, kStanagProduct, kStanagComponent);
    int version = 0;
    // A finished export writes this value, so its absence shows that the section was left alone.
    EXPECT_FALSE(registry.ReadInt("NODEF Version", version));
}

TEST_F(ProfileExport, ExportDialogInsistsOnAFormat)
{
    CDiaExportSVP dialog;
    dialog.format = 99; // no such format: nothing selected
    dialog.OnInitDialog();
    // An unknown format leaves the list without a selection, and OK has to refuse that with a
    // message instead of exporting.
    EXPECT_EQ(dialog.formatIndex, -1);
    EXPECT_EQ(dialog.FormatList()->count(), 3);
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes->texts.back(), "Please make a selection");
}
