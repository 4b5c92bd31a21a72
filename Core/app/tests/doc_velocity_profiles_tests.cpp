/*
 * Covers the ways a sound velocity profile reaches the document, from a monitored folder or from
 * the file of a profile system, and the notices given when refraction and profiles do not fit
 * together. The import tests build a real document in ProfileScope, while the refraction test uses
 * a fake host. BoxScope stands in for the operator and keeps the box texts. An import is judged by
 * the profile list, the requests waiting for the worker and, in the folder test, the quality
 * entries in their order.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/QualityEntries.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/fake_velocity_profiles_host.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/ui/base/MessageBoxCheck.h"

using namespace Rux::App;
using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;

namespace
{
// Keeps the kinds in the order they were written, so a test can compare the whole sequence and not
// just whether an entry came.
class ProfileTools : public IDocumentTools
{
public:
    void WriteQualityReportEntry(int kind) override { qualityKinds.push_back(kind); }
    std::vector<int> qualityKinds;
};

// A cast in the comma-separated format (depth, speed, temperature, salinity,
// conductivity, density, pressure) of plausible sea water.
std::string ProfileCast()
{
    std::string text;
    for (int k = 0; k < 12; ++k)
    {
        // The first row reads 1.0,1500.00,15.0,35.0,0,0,0.10 and the last
        // 12.0,1501.10,15.0,35.0,0,0,1.20. The twelve rows are the twelve samples the folder test
        // counts, and a row is far shorter than the buffer.
        char line[128];
        std::snprintf(line, sizeof line, "%d.0,%.2f,15.0,35.0,0,0,%.2f\n", k + 1, 1500.0 + 0.1 * k, 0.1 * (k + 1));
        text += line;
    }
    return text;
}

struct ProfileScope
{
    // Members are destroyed in reverse order, so the document goes before the tools it points to,
    // and the folder's owner goes last. Keep the document below both.
    ScratchDir dir;
    ProfileTools tools;
    CControllerDoc doc;
    doctest_fixture::RequestTaker taker{doc};
    std::string folder;

    // Leaves an online document watching an empty folder, with each precondition of the import
    // met. A test then takes away or changes just the one it is about.
    ProfileScope()
    {
        folder = dir.File("svp");
        std::filesystem::create_directories(folder);
        DocAccess::tools(doc) = &tools;
        doc.SetRunMode(RunModeOnline);
        DocAccess::soundVelocity(doc).monitor.folder = folder;
        // The same number is expected as the read mode after an import from the profile system,
        // which reads the same cast text.
        DocAccess::soundVelocity(doc).monitor.format = 10;
        DocAccess::soundVelocity(doc).monitor.autoUpdate = 1;
        DocAccess::soundVelocity(doc).monitor.informUser = 0;
        // A steered node of 0 makes the import refuse to look, so it has to be set here. The third
        // value of the position, 600000.0, is the easting an imported profile must carry.
        DocAccess::steeredObject(doc) = 1;
        DocAccess::steeredNode(doc) = 1;
        DocAccess::steeredPosition(doc) = {52.0, 4.0, 600000.0, 5760000.0};
        doc.Recording().SetRecordingFileSystem(std::make_shared<LocalRecordingFileSystem>());
    }
    // The stream is a temporary, closed at the end of its statement, so the whole text is on disk
    // before an import can look. Dropping a name again overwrites the earlier file.
    std::string Drop(const std::string& name, const std::string& text) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// Searches the type numbers 0 to 63 for a display name and gives the first match, or -1 when none
// has it. Callers must rule out -1 before using the result as a type.
int SystemTypeNamed(const char* name)
{
    for (int type = 0; type < 64; ++type)
        if (GetSystemTypeName(type).str() == name)
            return type;
    return -1;
}
} // namespace

// A profile file dropped into the monitored folder is imported at the next
// look, placed at the steered node and sent to the modules; while recording
// (not paused) it starts a new recording file. Without automatic update the
// operator is only told that a profile is waiting.
TEST(DocVelocityProfiles, ProfileDroppedIntoTheMonitoredFolder)
{
    // The two expected flags are not the same thing: a paused recording still gets its profile
    // sent but is not split, and without automatic update neither request is made.
    struct Case
    {
        const char* name;
        bool autoUpdate, recording, paused;
        bool sent, split;
    } cases[] = {
        {"automatic update", true, false, false, true, false},
        {"automatic update while recording", true, true, false, true, true},
        {"automatic update while paused", true, true, true, true, false},
        {"operator retrieves it", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes;
        ProfileScope scope;
        DocAccess::soundVelocity(scope.doc).monitor.autoUpdate = c.autoUpdate;
        scope.doc.RunState().SetRecording(c.recording);
        scope.doc.RunState().SetPaused(c.paused);
        scope.doc.Storage().SetStoragePath(scope.dir.File("Survey - 0001.db"));

        // The first look lists the folder as it is: nothing there yet.
        EXPECT_FALSE(scope.doc.Profiles().ImportSvpFolder(false));
        const std::string file = scope.Drop("cast.csv", ProfileCast());
        EXPECT_TRUE(scope.doc.Profiles().ImportSvpFolder(false));

        // The profile is in the list in all four cases, also without automatic update. What
        // differs is whether it is sent, whether the recording is split and whether a box appears.
        const auto& profiles = DocAccess::soundVelocity(scope.doc).profiles.profiles;
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles[0].samples.size(), 12u);
        EXPECT_EQ(profiles[0].name, std::filesystem::path(file).filename().string());
        EXPECT_DOUBLE_EQ(profiles[0].easting, 600000.0);
        const WorkerRequest requests = scope.doc.RunState().TakeRequests();
        EXPECT_EQ(Has(requests, WorkerRequest::VelocityProfile), c.sent);
        EXPECT_EQ(Has(requests, WorkerRequest::SplitRecording), c.split);
        // The split ends the old file's line (as a split's end, which the
        // reports take as a line end) before the profile entry.
        const std::vector<int> kinds = c.split  ? std::vector<int>{kQualityEntrySplitEnd, kQualityEntryProfiles}
                                       : c.sent ? std::vector<int>{kQualityEntryProfiles}
                                                : std::vector<int>{};
        EXPECT_EQ(scope.tools.qualityKinds, kinds);
        const auto shown = boxes.boxes->Shown();
        // Fatal on a wrong count, because the text of the first box is read next.
        ASSERT_EQ(shown.size(), c.autoUpdate ? 0u : 1u);
        if (!c.autoUpdate)
        {
            EXPECT_NE(shown[0].text.find("A New Sound Velocity Profile is available"), std::string::npos);
        }
        // Nothing changed: the next look imports nothing.
        EXPECT_FALSE(scope.doc.Profiles().ImportSvpFolder(false));
    }
}

// A file that is not a profile is reported once and the others still come in;
// without a monitored folder, or before the steered node is known, nothing is
// looked at.
TEST(DocVelocityProfiles, MonitoredFolderFailuresAndPreconditions)
{
    {
        BoxScope boxes;
        ProfileScope scope;
        // This look at the still empty folder comes first, so that both files count as new at the
        // next one.
        EXPECT_FALSE(scope.doc.Profiles().ImportSvpFolder(false));
        scope.Drop("bad.csv", "not a profile\n");
        scope.Drop("good.csv", ProfileCast());
        // One good file is enough for a true result. The bad one shows up only in the single box
        // checked below.
        EXPECT_TRUE(scope.doc.Profiles().ImportSvpFolder(false));
        EXPECT_EQ(DocAccess::soundVelocity(scope.doc).profiles.profiles.size(), 1u);
        const auto shown = boxes.boxes->Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find("could not be imported"), std::string::npos);
    }
    // Variant 0 has no folder name, variant 1 names a folder that does not exist and variant 2 has
    // no steered node. All three must end quietly, with no profile and no request, although a
    // valid cast lies in the scope's own folder.
    for (int variant : {0, 1, 2})
    {
        SCOPED_TRACE(variant);
        BoxScope boxes;
        ProfileScope scope;
        scope.Drop("good.csv", ProfileCast());
        if (variant == 0)
            DocAccess::soundVelocity(scope.doc).monitor.folder.clear();
        else if (variant == 1)
            DocAccess::soundVelocity(scope.doc).monitor.folder = scope.dir.File("missing");
        else
            DocAccess::steeredNode(scope.doc) = 0;
        EXPECT_FALSE(scope.doc.Profiles().ImportSvpFolder(false));
        EXPECT_TRUE(DocAccess::soundVelocity(scope.doc).profiles.profiles.empty());
        EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::None);
    }
}

// The profile of a sound-velocity profile system: only a system of that type
// is read; a missing file tells the operator and changes nothing.
TEST(DocVelocityProfiles, ProfileFromTheProfileSystem)
{
    BoxScope boxes;
    ProfileScope scope;
    std::filesystem::create_directories(scope.dir.path / "LogFiles");
    // Answers with the LogFiles folder whatever folder number is asked for, so the test does not
    // depend on which number the import uses.
    struct LogFolders : Rux::IProjectFolders
    {
        std::string root;
        CString GetFolder(DWORD, bool trailing) const override
        {
            return CString((root + "/LogFiles" + (trailing ? "/" : "")).c_str());
        }
        CString GetProjectFolder() const override { return CString(root.c_str()); }
    };
    auto folders = std::make_shared<LogFolders>();
    folders->root = scope.dir.path.string();
    Rux::SetProjectFolders(folders);
    // System 7 has the profile system type 34 and system 8 has another type. The slash in the name
    // is deliberate, as it cannot stand in a file name.
    doctest_template::AddTemplateSystem(DocAccess::systems(scope.doc), 7, 34, 0, "CTD/1");
    doctest_template::AddTemplateSystem(DocAccess::systems(scope.doc), 8, 11, 0, "GNSS");

    // A system of the wrong type is turned down without a box, unlike the missing file of the
    // right type further on.
    DocAccess::soundVelocity(scope.doc).settings.systemId = 8;
    EXPECT_FALSE(scope.doc.Profiles().ImportProfileFromSvpSystem());
    EXPECT_TRUE(boxes.boxes->Shown().empty());

    DocAccess::soundVelocity(scope.doc).settings.systemId = 7;
    EXPECT_FALSE(scope.doc.Profiles().ImportProfileFromSvpSystem());
    ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes.boxes->Shown()[0].text, DocText::FormatText(DocText::kNoSvpData, "CTD/1"));
    EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::None);

    // The slash of CTD/1 becomes an underscore in the file name, while the message above still
    // shows the name as the operator knows it.
    std::ofstream(scope.dir.File("LogFiles/CTD_1.SVP"), std::ios::binary) << ProfileCast();
    EXPECT_TRUE(scope.doc.Profiles().ImportProfileFromSvpSystem());
    EXPECT_EQ(DocAccess::soundVelocity(scope.doc).settings.readMode, 10);
    ASSERT_EQ(DocAccess::soundVelocity(scope.doc).profiles.profiles.size(), 1u);
    // Masks out the one flag, so other requests made by the import do not matter here.
    EXPECT_EQ(scope.doc.RunState().TakeRequests() & WorkerRequest::VelocityProfile, WorkerRequest::VelocityProfile);
    // The folders were installed through a free function and not on the document, so the test
    // withdraws them itself.
    Rux::SetProjectFolders(nullptr);
}

// The refraction check tells once per case until the operator ticks "Don't
// tell me again"; single-beam systems are not checked.
TEST(DocVelocityProfiles, RefractionCheck)
{
    // The types are looked up by name, and a name that is not found stops the test here instead of
    // putting -1 into a system record.
    const int multibeam = SystemTypeNamed("Multibeam Echosounder");
    const int singlebeam = SystemTypeNamed("Singlebeam Echosounder");
    ASSERT_GE(multibeam, 0);
    ASSERT_GE(singlebeam, 0);
    struct Case
    {
        const char* name;
        int type;
        bool refraction, withProfile;
        const char* notice; // nullptr: none
    } cases[] = {
        {"refraction without a profile", multibeam, true, false, DocText::kRefractionNeedsProfile},
        {"profile without refraction", multibeam, false, true, DocText::kRefractionDisabled},
        {"refraction with a profile", multibeam, true, true, nullptr},
        {"single beam", singlebeam, true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each box is answered with OK and the tick set, which is why two checks in a row may show
        // one box at most.
        BoxScope boxes(IDOK | MBX_DONTTELLAGAIN);
        CProfilesOnFakeHost doc;
        doctest_template::AddTemplateSystem(doc.systems, 3, c.type, 0, "MB1");
        auto def = CEsDtmDefList::NewRecord();
        // The record is zeroed first, so the system id and the option word are all that is set in
        // it.
        std::memset(def.get(), 0, sizeof(sEsDtmDef));
        def->systemId = 3;
        // Bit 15 (0x8000) of the 32-bit word at byte 760 switches refraction on. The word is
        // copied in because the record is a plain byte block.
        const uint32_t options = c.refraction ? 0x8000u : 0u;
        std::memcpy(def->bytes + 760, &options, sizeof options);
        // Releasing the pointer hands the record over to the list.
        doc.host.echosounders.AddTail(def.release());
        if (c.withProfile)
        {
            Rux::Svp::CVelocityProfile profile;
            profile.AppendSample(Rux::Svp::CVelocityProfileItem(1.0, 1500.0));
            doc.profiles.List().AddProfile(profile, true);
        }

        // The result is true even when a notice is shown: the check informs the operator but does
        // not hold up its caller.
        EXPECT_TRUE(doc.profiles.CheckRefractionProfile(nullptr, 0, nullptr));
        EXPECT_TRUE(doc.profiles.CheckRefractionProfile(nullptr, 0, nullptr));
        const auto shown = boxes.boxes->Shown();
        ASSERT_EQ(shown.size(), c.notice ? 1u : 0u);
        if (c.notice)
        {
            EXPECT_EQ(shown[0].text, DocText::FormatText(c.notice, "MB1"));
        }
    }
}
