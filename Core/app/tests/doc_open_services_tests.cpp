// The program's open steps: profiles waiting in the monitored folder are in
// the document's list once the open reaches them, in a built-in format and
// in a user-defined format the operator made.
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/app/ControllerDoc.h"
#include "Core/app/LegacyDatum.h"
#include "Core/app/ProgramOpenServices.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/svp/UserFormats.h"

using namespace Rux::App;
using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;

namespace
{
class QuietTools : public IDocumentTools
{
public:
    void WriteQualityReportEntry(int) override {}
};

std::string Cast(const char* separator, int samples)
{
    std::string text;
    for (int k = 0; k < samples; ++k)
    {
        char line[128];
        std::snprintf(line, sizeof line, "%d.0%s%.2f\n", k + 1, separator, 1500.0 + 0.1 * k);
        text += line;
    }
    return text;
}
} // namespace

TEST(DocOpenServices, ProfilesWaitingInTheMonitoredFolderAreTakenInAtOpen)
{
    struct Case
    {
        const char* what;
        int format;
        int userFormat;
        const char* separator;
    } cases[] = {
        {"built-in depth and speed", 1, -1, " "},
        {"the operator's comma layout", 0, 0, ","},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BoxScope boxes;
        ScratchDir dir;
        const std::string data = dir.File("xdg");
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        // The user's formats file: one comma layout of depth and velocity.
        {
            Rux::Format::ASCII::CLayout layout;
            layout.Description = "Probe CSV";
            layout.Separation = ',';
            layout.SetCategory(2, {Rux::Format::ASCII::Real, "Depth"});
            layout.SetCategory(3, {Rux::Format::ASCII::Real, "Velocity"});
            Rux::Format::ASCII::CField depth, speed;
            depth.Category = 2;
            depth.ValueType = Rux::Format::ASCII::Real;
            speed.Category = 3;
            speed.ValueType = Rux::Format::ASCII::Real;
            layout.AddField(depth);
            layout.AddField(speed);
            std::vector<Rux::Format::ASCII::CLayout> layouts{layout};
            const std::string path = Rux::Svp::UserDefinedSvpFormatsPath();
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(Rux::Format::ASCII::CLayoutFile(layouts).Save(path));
        }
        QuietTools tools;
        CControllerDoc doc;
        CProgramOpenServices services(doc);
        doc.Services().SetOpenServices(&services);
        DocAccess::tools(doc) = &tools;
        const std::string folder = dir.File("svp");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/waiting.txt") << Cast(c.separator, 9);
        sSvpMonitorSettings monitor;
        monitor.folder = folder;
        monitor.format = c.format;
        monitor.userFormat = c.userFormat;
        doc.Profiles().SetSoundVelocitySettings(doc.Profiles().SoundVelocity().settings, monitor);
        DocAccess::steeredObject(doc) = 1;
        DocAccess::steeredNode(doc) = 1;
        DocAccess::steeredPosition(doc) = {52.0, 4.0, 600000.0, 5760000.0};

        // The open's step, through the hook the program installed.
        DocAccess::openServices(doc)->ImportWaitingProfiles(DocAccess::soundVelocity(doc).profiles);

        const auto& list = doc.Profiles().SoundVelocity().profiles;
        ASSERT_EQ(list.profiles.size(), 1u);
        EXPECT_EQ(list.profiles[0].samples.size(), 9u);
        EXPECT_DOUBLE_EQ(list.profiles[0].samples[8].velocity, 1500.8);
        EXPECT_EQ(list.selected, 0);
        ::unsetenv("XDG_DATA_HOME");
    }
}

// Through the open itself: a survey with a sounding system and a profile
// system, a cast waiting in the monitored folder before the open.
TEST(DocOpenServices, TheOpenTakesInTheCastWaitingInTheFolder)
{
    BoxScope boxes;
    ScratchDir dir;
    doctest_template::sTemplateOptions options;
    options.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateSystem(systems, 3, 1, doctest_template::kGnssSerialDriver, "Echosounder");
        doctest_template::AddTemplateSystem(systems, 4, 34, doctest_template::kGnssSerialDriver, "SVP probe");
    };
    const std::string database = dir.File("Survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(database, options));
    const std::string folder = dir.File("svp");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/waiting.txt") << Cast(" ", 6);

    // None installed, the program's services, and those services behind the
    // datum front end as the Controller installs them (the front end must not
    // hide them).
    enum class Installed
    {
        None,
        Program,
        BehindDatum
    };
    for (Installed installed : {Installed::None, Installed::Program, Installed::BehindDatum})
    {
        SCOPED_TRACE(static_cast<int>(installed));
        QuietTools tools;
        CLegacyDatum datum; // outlives the document
        CControllerDoc doc;
        CProgramOpenServices services(doc);
        if (installed != Installed::None)
            doc.Services().SetOpenServices(&services);
        if (installed == Installed::BehindDatum)
            datum.Install(doc, &services);
        DocAccess::tools(doc) = &tools;
        sSvpMonitorSettings monitor;
        monitor.folder = folder;
        monitor.format = 1;
        doc.Profiles().SetSoundVelocitySettings(doc.Profiles().SoundVelocity().settings, monitor);
        sOpenOptions open;
        open.templateRunMode = RunModeOnline;
        ASSERT_TRUE(doc.OnOpenDocument(database, open));
        // The open keeps a profile of its own (the template's); the cast is the one read from the folder.
        size_t casts = 0;
        for (const auto& p : doc.Profiles().SoundVelocity().profiles.profiles)
            casts += p.samples.size() == 6 && p.name.find("waiting.txt") != std::string::npos;
        EXPECT_EQ(casts, installed == Installed::None ? 0u : 1u);
    }
}
