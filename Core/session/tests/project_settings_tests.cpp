/*
 * Follows the project settings through their file, the metadata file beside it, the registry and
 * the global event. Most tests write a file with SaveWith, sometimes patch its bytes, and load it
 * into a second object, so that what they check has really passed through the disk. The byte
 * offsets used for patching depend on the layout that FileLayoutHasTheFixedSizes pins down, with
 * the leading texts empty. A change of layout therefore has to be followed in several tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Core/session/ProjectFile.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/util/S52Colours.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedEvent.h"

using session_test::ReadAll;
using session_test::TempFolder;
using session_test::WriteAll;

namespace
{
// Collects the message boxes shown meanwhile.
class CapturedBoxes
{
public:
    // The installed service keeps a pointer to this object, so the object must stay where it is
    // and outlive the service. The destructor takes the service out again, which also keeps later
    // tests from writing into a dead vector.
    CapturedBoxes()
    {
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { texts.push_back(r.text); }));
    }
    ~CapturedBoxes() { Rux::SetMessageBoxService(nullptr); }
    std::vector<std::string> texts;
};

// Saves a project with edited values and returns the bytes of the file. The edit works on a copy
// of the stored block, which has to be put back with SetStored before the save.
std::string SaveWith(const std::string& path, const std::function<void(CProjectSettings::sStored&)>& edit)
{
    CProjectSettings settings;
    auto stored = settings.GetStored();
    edit(stored);
    settings.SetStored(stored);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_EQ(1, settings.SaveProjectFile(path.c_str()));
    return ReadAll(path);
}
} // namespace

TEST(ProjectSettings, SavedSettingsLoadBack)
{
    TempFolder folder;
    const std::string path = folder / "P1.jlc";
    SaveWith(path, [](CProjectSettings::sStored& s) {
        s.colourScheme = 3;
        // The highest accepted count; the test of rejected files shows 13 being refused.
        s.decimals = 12;
        s.timeZoneOffset = -12;
        s.supportFolder = "/data/support";
        s.jobNumber = "J-7";
        s.user = "Surveyor";
        std::strcpy(s.pathText[1], "second");
        s.ranges[4][6].maximum = 9.5;
        s.extension[3] = 0xABCD;
    });
    CProjectSettings loaded;
    ASSERT_EQ(1, loaded.LoadProjectFile(path.c_str()));
    auto s = loaded.GetStored();
    EXPECT_EQ(3, s.colourScheme);
    EXPECT_EQ(12, s.decimals);
    EXPECT_EQ(-12, s.timeZoneOffset);
    EXPECT_EQ(CString("/data/support"), s.supportFolder);
    EXPECT_EQ(CString("J-7"), s.jobNumber);
    EXPECT_STREQ("second", s.pathText[1]);
    EXPECT_EQ(9.5, s.ranges[4][6].maximum);
    // The edit above does not touch this range, so the value shows that a default passes through
    // the file as well.
    EXPECT_EQ(1136073600.0, s.ranges[2][3].minimum);
    EXPECT_EQ(0xABCDu, s.extension[3]);
    EXPECT_EQ(CProjectSettings::kStateCurrent, loaded.GetFileState());
    EXPECT_EQ(CString(path.c_str()), loaded.GetCurrentFile());
}

TEST(ProjectSettings, FileLayoutHasTheFixedSizes)
{
    TempFolder folder;
    // An empty text takes a single byte, its length, so the leading part is 1 + 4 + 4 + 1 = 10
    // bytes and the 14 words start at offset 10. The whole file comes to 13255 bytes. Fields of
    // fixed size are written in full whatever they hold, so the size varies with the length of the
    // other texts alone.
    std::string bytes = SaveWith(folder / "P.jlc", [](CProjectSettings::sStored&) {});
    // schema, 4 empty texts, mask, empty user, 14 words, 3 paths, ranges,
    // survey type, description, word 7, extension, empty job number.
    EXPECT_EQ(1u + 4 + 4 + 1 + 14 * 4 + 3 * 260 + 10080 + 260 + 2048 + 4 + 16 + 1, bytes.size());
    // The schema number is the first byte, and 11 is the one this code writes. The mask at offset
    // 5 is 0xF9FFFFFF with its low byte first.
    EXPECT_EQ(11, bytes[0]);
    // The folder mask follows the four empty texts.
    EXPECT_EQ(std::string("\xFF\xFF\xFF\xF9", 4), bytes.substr(5, 4));
}

// The processing level (the word after the first three option words) and the
// quality-management report kind (the word after the bearing reference) are
// two fields of the file, read back each by its own getter.
TEST(ProjectSettings, ProcessingLevelAndReportKindAreTwoWords)
{
    TempFolder folder;
    const std::string path = folder / "Kinds.jlc";
    // schema, 4 empty texts, mask, empty user, option words 1 to 3.
    constexpr size_t kProcessingLevel = 1 + 4 + 4 + 1 + 3 * 4;
    // The processing level sits at offset 22 and the report kind five words later, at 42. Both
    // offsets hold only while the texts before them are empty; one character more in the user name
    // would shift them by one.
    constexpr size_t kReportKind = kProcessingLevel + 5 * 4;
    struct Case
    {
        // The two values differ in each pair, so getters that read the same word, or each other's,
        // cannot pass.
        int processingLevel, reportKind;
    } cases[] = {{0, 2}, {1, 0}, {3, 1}, {2, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.processingLevel) + "/" + std::to_string(c.reportKind));
        std::string bytes = SaveWith(path, [](CProjectSettings::sStored&) {});
        // Words are stored low byte first, so for values this small it is enough to patch the
        // first byte of each.
        bytes[kProcessingLevel] = char(c.processingLevel);
        bytes[kReportKind] = char(c.reportKind);
        WriteAll(path, bytes);
        CProjectSettings settings;
        ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
        EXPECT_EQ(c.processingLevel, settings.GetProcessingLevel());
        EXPECT_EQ(c.reportKind, settings.GetQualityReportKind());
        // Saved back where they were read.
        ASSERT_EQ(1, settings.SaveProjectFile());
        // Compares the whole file, so a load followed by a save must leave the other fields
        // unchanged too.
        EXPECT_EQ(ReadAll(path), bytes);
    }
}

TEST(ProjectSettings, OlderSchemaLoadsWithDefaultsAndIsUpgradedOnSave)
{
    TempFolder folder;
    const std::string path = folder / "Old.jlc";
    // The job number is emptied so that it takes exactly one byte, which the cut below counts on.
    // Option word 7 is set to 5 so that the 0 expected after the load cannot have come from the
    // file as it was written.
    std::string bytes = SaveWith(path, [](CProjectSettings::sStored& s) {
        s.optionWord7 = 5;
        s.jobNumber = "";
    });
    // Schema 8 ends before option word 7, the extension block and the job number.
    bytes[0] = 8;
    // Takes off option word 7 (4 bytes), the extension block (16) and the empty job number (1),
    // which leaves 13255 - 21 = 13234 bytes.
    bytes.resize(bytes.size() - 4 - 16 - 1);
    WriteAll(path, bytes);

    CProjectSettings settings;
    // A value left over from before the load. Fields that an older schema lacks must go back to
    // their defaults instead of keeping what the object held.
    settings.SetJobNumber("stale");
    ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
    EXPECT_EQ(CProjectSettings::kStateOlder, settings.GetFileState());
    EXPECT_EQ(0, settings.GetStored().optionWord7);
    EXPECT_EQ(CString(""), settings.GetJobNumber());
    ASSERT_EQ(1, settings.SaveProjectFile());
    // The object remembers that it rewrote an older file: the state goes from older to upgraded,
    // not to current.
    EXPECT_EQ(CProjectSettings::kStateUpgraded, settings.GetFileState());
    EXPECT_EQ(11, ReadAll(path)[0]);
}

TEST(ProjectSettings, RejectedFilesAreReportedAndLeaveTheSettings)
{
    // Each case damages a good file in one way. Schemas 7 and 12 lie next to 8 and 11, which do
    // load. Bytes 46 and 58 are the low bytes of the tenth and thirteenth words, 10 + 9 * 4 and 10
    // + 12 * 4, and hold the decimals and the time zone; 13 and 15 are one above the highest
    // accepted values. A file cut to 400 bytes ends inside the path texts.
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> corrupt;
        const char* ending;
    } const cases[] = {
        {"schema 7", [](std::string& b) { b[0] = 7; }, "\nIncompatible file version detected.\n"},
        {"schema 12", [](std::string& b) { b[0] = 12; }, "\nIncompatible file version detected.\n"},
        {"decimals 13", [](std::string& b) { b[46] = 13; }, "\nCorrupt JLC file detected.\n"},
        {"time zone 15", [](std::string& b) { b[58] = 15; }, "\nCorrupt JLC file detected.\n"},
        {"truncated", [](std::string& b) { b.resize(400); }, ""},
        {"zeros", [](std::string& b) { b.assign(b.size(), '\0'); }, "\nIncompatible file version detected.\n"},
        {"empty", [](std::string& b) { b.clear(); }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "Bad.jlc";
        // The file says scheme 0 and the object is given 2 below, so a partly applied load would
        // show.
        std::string bytes = SaveWith(path, [](CProjectSettings::sStored& s) { s.colourScheme = 0; });
        c.corrupt(bytes);
        WriteAll(path, bytes);

        CapturedBoxes boxes;
        CProjectSettings settings;
        // Switched on so that the failed load puts up its message box, which CapturedBoxes then
        // records.
        settings.SetErrorReporting(true);
        settings.SetColourScheme(2);
        EXPECT_EQ(0, settings.LoadProjectFile(path.c_str()));
        // Nothing of the rejected file reaches the settings.
        EXPECT_EQ(2, settings.GetColourScheme());
        // ASSERT, since the first element is read next. One failed load gives one box.
        ASSERT_EQ(1u, boxes.texts.size());
        const std::string& text = boxes.texts[0];
        EXPECT_EQ(c.ending, text.substr(text.size() - std::strlen(c.ending)));
        // A save does not write over what could not be read, and says why.
        std::string why;
        // The object has just failed to read this file, so saving to the same path is refused. The
        // reason comes back through the last argument and names the path.
        EXPECT_EQ(0, settings.SaveProjectFile(path.c_str(), false, &why));
        EXPECT_EQ(why.rfind("The project settings are not saved: ", 0), 0u) << why;
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_TRUE(ReadAll(path) == bytes) << "the save wrote over the file";
    }
}

TEST(ProjectSettings, BoundaryValuesAreAccepted)
{
    TempFolder folder;
    const std::string path = folder / "Edge.jlc";
    SaveWith(path, [](CProjectSettings::sStored& s) {
        s.decimals = 0;
        // The highest accepted offset; 15 is refused as corrupt. The fields above speedUnit are
        // checked against a range on loading, so these values have to get past that check.
        s.timeZoneOffset = 14;
        s.angleFormat = -1;
        s.processingLevel = 3;
        s.speedUnit = -77; // any value is accepted
    });
    CProjectSettings settings;
    ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
    EXPECT_EQ(14, settings.GetTimeZoneOffset());
    EXPECT_EQ(-77, settings.GetSpeedUnit());
}

// A failed load is not wholly without effect: the project folder moves to the folder of the
// missing file, while the current file stays the previous one. Afterwards the two no longer belong
// together.
TEST(ProjectSettings, MissingFileFailsButSetsTheProjectFolder)
{
    TempFolder folder;
    CProjectSettings settings;
    settings.SetCurrentFile("/previous.jlc");
    EXPECT_EQ(0, settings.LoadProjectFile((folder / "none.jlc").c_str()));
    EXPECT_EQ(CString(folder.path.c_str()), settings.GetProjectFolder());
    EXPECT_EQ(CString("/previous.jlc"), settings.GetCurrentFile());
}

// The metadata file goes through three stages: a load creates it from the settings when it is
// absent, a load takes its values over when it is present, and a save updates it but does not
// create it.
TEST(ProjectSettings, MetadataFileIsCreatedByLoadAndMirrored)
{
    TempFolder folder;
    const std::string path = folder / "P.jlc";
    const std::string metadata = folder / "rux.project";
    SaveWith(path, [](CProjectSettings::sStored& s) { s.user = "Anna"; });
    // Saving next to no metadata file does not create one.
    EXPECT_FALSE(std::filesystem::exists(metadata));

    CProjectSettings settings;
    // Set before the load on purpose: the text survives the load and is written into the metadata
    // file which that load creates.
    settings.SetCrsWkt("GEOGCS[]");
    ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
    ASSERT_TRUE(std::filesystem::exists(metadata));
    {
        // The inner scope closes this object before the next load opens the same file.
        Rux::ProjectFile file(metadata);
        EXPECT_EQ("Anna", file.user().value_or("?"));
        EXPECT_EQ("GEOGCS[]", file.crs_wkt().value_or("?"));
        // The spaces at both ends are trimmed when the settings take the text over.
        file.description(" Pipeline route ");
        file.survey_type("Pre-lay");
        file.job_number("J1");
    }
    CProjectSettings other;
    ASSERT_EQ(1, other.LoadProjectFile(path.c_str()));
    EXPECT_EQ(CString("Pipeline route"), other.GetDescription());
    EXPECT_EQ(CString("Pre-lay"), other.GetSurveyType());
    EXPECT_EQ(CString("J1"), other.GetJobNumber());
    EXPECT_EQ(CString("GEOGCS[]"), other.GetCrsWkt());

    // Saving next to an existing metadata file updates it.
    other.SetUser("Ben");
    ASSERT_EQ(1, other.SaveProjectFile());
    EXPECT_EQ("Ben", Rux::ProjectFile(metadata).user().value_or("?"));
}

TEST(ProjectSettings, LongMetadataTextsAreCutToTheirFields)
{
    TempFolder folder;
    const std::string path = folder / "P.jlc";
    SaveWith(path, [](CProjectSettings::sStored&) {});
    {
        Rux::ProjectFile file(folder / "rux.project");
        // The survey type has 260 bytes in the project file and the description 2048, each
        // including a closing zero. So 400 characters are cut to 259 and 3000 to 2047.
        file.survey_type(std::string(400, 's'));
        file.description(std::string(3000, 'd'));
    }
    CProjectSettings settings;
    ASSERT_EQ(1, settings.LoadProjectFile(path.c_str()));
    EXPECT_EQ(259, settings.GetSurveyType().GetLength());
    EXPECT_EQ(2047, settings.GetDescription().GetLength());
}

TEST(ProjectSettings, RememberWritesTheRegistryValues)
{
    TempFolder folder;
    const std::string path = folder / "R.jlc";
    CRUXRegistry registry(0, 0);
    CString value;

    CProjectSettings settings;
    settings.SetSupportFolder("/support");
    // With the mask at 0 the geoid bit 0x80000 is clear, so geoids live in the support folder and
    // its path is worth remembering.
    settings.SetFolderMask(0);
    // The second argument makes the save write the registry values as well as the file.
    ASSERT_EQ(1, settings.SaveProjectFile(path.c_str(), true));
    ASSERT_TRUE(registry.ReadString(CProjectSettings::kRegistryFileValue, value));
    EXPECT_EQ(CString(path.c_str()), value);
    ASSERT_TRUE(registry.ReadString(CProjectSettings::kRegistrySupportValue, value));
    EXPECT_EQ(CString("/support"), value);

    // With the geoid kind kept in the project, the support value goes.
    settings.SetFolderMask(0x80000);
    ASSERT_EQ(1, settings.SaveProjectFile(path.c_str(), true));
    EXPECT_FALSE(registry.ReadString(CProjectSettings::kRegistrySupportValue, value));

    // A new object starts from the remembered file.
    CProjectSettings fresh;
    EXPECT_EQ(CString(path.c_str()), fresh.GetCurrentFile());
    // The registry value has just been removed, so the support folder comes from the remembered
    // project file.
    EXPECT_EQ(CString("/support"), fresh.GetSupportFolder());
    // A copy takes over the folders but not the current file, so it is not tied to the file of its
    // source.
    CProjectSettings copy(fresh);
    EXPECT_EQ(CString(""), copy.GetCurrentFile());
    EXPECT_EQ(fresh.GetProjectFolder(), copy.GetProjectFolder());
    EXPECT_EQ(CString("/support"), copy.GetSupportFolder());
}

TEST(ProjectSettings, WatcherReloadsWhenTheGlobalEventIsSet)
{
    TempFolder folder;
    const std::string path = folder / "W.jlc";
    SaveWith(path, [](CProjectSettings::sStored& s) { s.colourScheme = 1; });

    CProjectSettings watched(false);
    ASSERT_EQ(1, watched.LoadProjectFile(path.c_str()));
    ASSERT_TRUE(watched.StartWatcher());

    // The file has to be complete before the event is set; the other way round the watcher could
    // reload the old contents and still count a reload.
    SaveWith(path, [](CProjectSettings::sStored& s) { s.colourScheme = 3; });
    Rux::Win32::NamedEvent event(CProjectSettings::kGlobalEventName, true, false);
    ASSERT_TRUE(event.Set());
    // Waits up to 2 s for the reload count, which the watcher raises, instead of sleeping for a
    // fixed time.
    for (int i = 0; i < 200 && watched.GetReloadCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(3, watched.GetColourScheme());
    // After a good reload the watcher resets the event.
    for (int i = 0; i < 100 && event.IsSet(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the event stayed set, the watcher would have no way to tell the next change from this
    // one.
    EXPECT_FALSE(event.IsSet());
    watched.StopWatcher();
    EXPECT_FALSE(watched.IsWatching());
}

TEST(ProjectSettings, SharedInstanceIsTheProcessProjectFolders)
{
    // Installs the process-wide instance as the project folders and starts its watcher.
    // CreateProjectFolders, in contrast, hands out an object of its own, so changes to it do not
    // touch the shared one.
    InstallProjectFolders();
    auto folders = Rux::GetProjectFolders();
    ASSERT_TRUE(folders);
    EXPECT_EQ(&CProjectSettings::Instance(), folders.get());
    EXPECT_TRUE(CProjectSettings::Instance().IsWatching());
    auto own = Rux::CreateProjectFolders();
    ASSERT_TRUE(own);
    EXPECT_NE(folders.get(), own.get());
}

// The palette follows the project's colour scheme: the bright scheme 1 of a
// fresh project, and whichever scheme a loaded project file names.
TEST(ProjectSettings, ColoursComeFromTheProjectsScheme)
{
    TempFolder folder;
    // The extension differs from the usual .jlc; loading goes by the contents, not the name.
    const std::string path = folder.path + "/scheme.rps";
    SaveWith(path, [](CProjectSettings::sStored& s) { s.colourScheme = 3; });

    CProjectSettings fresh;
    CProjectSettings night;
    ASSERT_EQ(1, night.LoadProjectFile(path.c_str()));
    bool schemesDiffer = false;
    for (int index = 0; index < int(kS52ColourCount); ++index)
    {
        EXPECT_EQ(fresh.GetColor(index), GetS52ColorRGBScheme1(uint32_t(index))) << index;
        EXPECT_EQ(night.GetColor(index), GetS52ColorRGB(uint32_t(index), 3)) << index;
        // Single entries may be equal in both schemes, so the loop gathers whether at least one
        // differs. Without that, two identical tables would let a palette that ignores the scheme
        // pass.
        schemesDiffer |= night.GetColor(index) != fresh.GetColor(index);
    }
    EXPECT_TRUE(schemesDiffer);
    // Outside the table: scheme 1's pure green, never a read past its end.
    EXPECT_EQ(fresh.GetColor(-1), Rux::ColourRGB(0, 255, 0));
    // The count itself is the first index past the table, the usual off-by-one value.
    EXPECT_EQ(fresh.GetColor(int(kS52ColourCount)), Rux::ColourRGB(0, 255, 0));
}
