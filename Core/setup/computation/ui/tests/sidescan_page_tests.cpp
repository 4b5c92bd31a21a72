// The side-scan sonar page in both of its hosts: the computation setup's
// page host (made by the page factory for a type-27 system) and a stand-in
// for the echosounder settings dialog that knows the page only as an
// IPageHost. Every case runs in both. The sonar is system 9 with a device
// record (173) and two channels (174), its snippet setting has three
// channels, and a sounding grid with two layers is written for the
// sounding-grid method. Expected values are the page's rules worked by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "Core/setup/computation/ui/PageSystemSSS.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/drivers/SideScanDevice.h"
#include "libraries/grids/Grid.h"
#include "libraries/ui/PageHost.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::PageFixture;

constexpr int kSonar = 9;

// The echosounder dialog's side of the page: a window that counts changes.
struct FakeEchoHost : QWidget, IPageHost
{
    int modified = 0;
    void SetModified(int flags, bool enableApply) override
    {
        if (flags && enableApply)
            ++modified;
    }
    void ApplySettings(bool) override {}
};

struct SssRig : PageFixture
{
    bool inSetup;
    std::string dir;
    std::string gridFile;
    FakeEchoHost echo;
    CPageSystemSSS* echoPage = nullptr;
    int sonar = kSonar; // the system whose page Show makes

    SssRig(bool computationSetup, int methodWord = 0, bool withGrid = true) : inSetup(computationSetup)
    {
        char tmpl[] = "/tmp/sss_page_XXXXXX";
        dir = ::mkdtemp(tmpl);
        System(kSonar, "Sonar", 27);
        Obs(1000050, "ROV altitude", 52, 4, 40001, 0);
        uint8_t record[40] = {};
        const int32_t id = kSonar;
        std::memcpy(record, &id, 4);
        std::memcpy(record + 24, &methodWord, 4);
        header.AddRecord(kHdrSideScanDevice, 40, record, -1);
        for (int channel : {0, 1})
        {
            sH920n c{};
            c.systemId = kSonar;
            c.channel = channel;
            c.key = 100 + channel;
            c.side = channel;
            c.frequency = 400.0f;
            header.AddRecord(kHdrSideScanChannel, sizeof c, &c, -1);
        }
        CSnippetSettings s;
        s.m_nSystemId = kSonar;
        s.m_nChannelCount = 3;
        snippets.Add(s);
        if (withGrid)
        {
            gridFile = dir + "/survey.grd";
            CRUXGrid grid;
            const int fields[] = {0, 1, 2};
            EXPECT_TRUE(grid.Create(gridFile, 0.5, 0));
            EXPECT_TRUE(grid.AddLayer("Depth", fields));
            EXPECT_TRUE(grid.AddLayer("Backscatter", fields));
        }
        Show();
    }
    ~SssRig() { std::filesystem::remove_all(dir); }
    CSnippetSettings& Settings() { return *snippets.FindById(kSonar); }
    // The page made again, as an activation after a tree click or a tab change.
    void Show(int storage = 1)
    {
        if (inSetup)
        {
            context.lists = All();
            context.soundingGridFile = gridFile;
            context.soundingGridStorage = storage;
            host->SetContext(context);
            EXPECT_EQ(host->ShowSystemPage(systems.FindById(sonar), -1), 1);
            return;
        }
        delete echoPage;
        echoPage = new CPageSystemSSS(&echo, &echo);
        echoPage->SetDefinitionLists(All());
        echoPage->SetSystem(systems.FindById(sonar), &snippets, gridFile, storage);
        echoPage->OnSetActive();
    }
    CPageSystemSSS& Page() { return inSetup ? *PageOf<CPageSystemSSS>() : *echoPage; }
    int Modified() const { return inSetup ? owner.modified : echo.modified; }
    void ResetModified()
    {
        owner.modified = 0;
        echo.modified = 0;
    }
    // An edit as the grid's editor ends it: the cell marked modified.
    void Edit(QGridCtrl& g, int kind, const char* text)
    {
        const int row = Page().RowOf(g, kind);
        ASSERT_GE(row, 0) << kind;
        g.SetItemText(row, 1, QString::fromUtf8(text));
        g.GetCell(row, 1)->SetState(g.GetCell(row, 1)->GetState() | GVIS_MODIFIED);
        g.NotifyEndEdit(row, 1, 0);
    }
    void Pick(QGridCtrl& g, int kind, int value)
    {
        const int row = Page().RowOf(g, kind);
        ASSERT_GE(row, 0) << kind;
        g.SelectComboItemData(row, 1, std::uint32_t(value));
        g.GetCell(row, 1)->SetState(g.GetCell(row, 1)->GetState() | GVIS_MODIFIED);
        g.NotifyEndEdit(row, 1, 0);
    }
};

void InBothHosts(const std::function<void(bool)>& test)
{
    for (bool setup : {true, false})
    {
        SCOPED_TRACE(setup ? "computation setup" : "echosounder dialog");
        test(setup);
    }
}

TEST(SidescanPage, GeoReferencingMethodsAndLayers)
{
    InBothHosts([](bool setup) {
        {
            SssRig r(setup);
            QGridCtrl& g = r.Page().GeoGrid();
            auto* combo = dynamic_cast<CGridCellCombo*>(g.GetCell(r.Page().RowOf(g, CPageSystemSSS::kRowMethod), 1));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->GetOptions().size(), 2);
            EXPECT_EQ(r.Page().RowOf(g, CPageSystemSSS::kRowGridLayer), -1);
            r.Pick(g, CPageSystemSSS::kRowMethod, SNIPPET_SLANT_SOUNDING_GRID);
            EXPECT_EQ(r.Settings().m_nSlantRangeMethod, SNIPPET_SLANT_SOUNDING_GRID);
            QGridCtrl& g2 = r.Page().GeoGrid();
            const int layerRow = r.Page().RowOf(g2, CPageSystemSSS::kRowGridLayer);
            ASSERT_GE(layerRow, 0);
            EXPECT_EQ(g2.GetItemText(layerRow, 1), QStringLiteral("Depth"));
            r.Pick(g2, CPageSystemSSS::kRowGridLayer, 1);
            EXPECT_EQ(r.Settings().Get().id, 1);
            EXPECT_EQ(r.Page().GeoGrid().GetItemText(layerRow, 1), QStringLiteral("Backscatter"));

            // A layer the grid does not have is replaced by its first one.
            const sSnippetGridLayer layer = r.Settings().Get();
            r.Settings().Set(layer.name, 7, layer.value2, layer.value3);
            r.ResetModified();
            r.Show();
            EXPECT_EQ(r.Settings().Get().id, 0);
            EXPECT_GE(r.Modified(), 1);

            // Without a sounding grid of kind 1 the method falls back.
            r.ResetModified();
            r.Show(2);
            EXPECT_EQ(r.Settings().m_nSlantRangeMethod, SNIPPET_SLANT_FLAT_BOTTOM);
            EXPECT_GE(r.Modified(), 1);
        }
        {
            // Another device word: no method to choose.
            SssRig r(setup, 2);
            QGridCtrl& g = r.Page().GeoGrid();
            auto* combo = dynamic_cast<CGridCellCombo*>(g.GetCell(r.Page().RowOf(g, CPageSystemSSS::kRowMethod), 1));
            ASSERT_NE(combo, nullptr);
            EXPECT_TRUE(combo->GetOptions().isEmpty());
        }
        {
            // An empty sounding-grid file name: flat bottom only.
            SssRig r(setup, 0, false);
            r.Settings().m_nSlantRangeMethod = SNIPPET_SLANT_SOUNDING_GRID;
            r.Show();
            EXPECT_EQ(r.Settings().m_nSlantRangeMethod, SNIPPET_SLANT_FLAT_BOTTOM);
        }
    });
}

TEST(SidescanPage, AltitudeRowsAndClamps)
{
    InBothHosts([](bool setup) {
        SssRig r(setup);
        auto grid = [&]() -> QGridCtrl& { return r.Page().AltitudeGrid(); };
        EXPECT_EQ(grid().GetRowCount(), 6); // source and the five bottom-track rows
        const int channel = r.Page().RowOf(grid(), CPageSystemSSS::kRowChannel);
        auto* combo = dynamic_cast<CGridCellCombo*>(grid().GetCell(channel, 1));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetOptions().size(), 3); // all channels and the device's two

        struct Case
        {
            const char* what;
            int method;
            int row;
            const char* text;
            double CSnippetSettings::*field;
            double stored;
        } cases[] = {
            {"a factor of 7 under a relative method is 5", 2, CPageSystemSSS::kRowThreshold, "7",
             &CSnippetSettings::m_dThreshold, 5.0},
            {"a factor of 0.01 is 0.1", 1, CPageSystemSSS::kRowThreshold, "0.01", &CSnippetSettings::m_dThreshold, 0.1},
            {"an absolute threshold of 7000 stays", 0, CPageSystemSSS::kRowThreshold, "7000",
             &CSnippetSettings::m_dThreshold, 7000.0},
            {"an end range of 0.5 is 1", 0, CPageSystemSSS::kRowEndRange, "0.5", &CSnippetSettings::m_dEndRange, 1.0},
            {"a negative start range is 0", 0, CPageSystemSSS::kRowStartRange, "-3", &CSnippetSettings::m_dStartRange,
             0.0},
        };
        for (const Case& c : cases)
        {
            r.Pick(grid(), CPageSystemSSS::kRowBottomTrackMethod, c.method);
            r.Edit(grid(), c.row, c.text);
            EXPECT_DOUBLE_EQ(r.Settings().*c.field, c.stored) << c.what;
        }
        EXPECT_EQ(grid().GetItemText(r.Page().RowOf(grid(), CPageSystemSSS::kRowThreshold), 0),
                  QStringLiteral("Threshold"));

        r.Pick(grid(), CPageSystemSSS::kRowChannel, 1);
        EXPECT_EQ(r.Settings().m_nBottomTrackChannel, 1);

        // A fixed value leaves one row under the source.
        r.Pick(grid(), CPageSystemSSS::kRowAltitudeSource, SNIPPET_ALTITUDE_FIXED);
        ASSERT_EQ(grid().GetRowCount(), 2);
        EXPECT_EQ(grid().GetItemText(1, 0), QStringLiteral("Altitude"));
        r.Edit(grid(), CPageSystemSSS::kRowFixedAltitude, "-2");
        EXPECT_DOUBLE_EQ(r.Settings().m_dFixedAltitude, 0.0);

        // An external observation lists the altitude-capable observations.
        r.Pick(grid(), CPageSystemSSS::kRowAltitudeSource, SNIPPET_ALTITUDE_OBSERVATION);
        const int obsRow = r.Page().RowOf(grid(), CPageSystemSSS::kRowAltitudeObservation);
        ASSERT_GE(obsRow, 0);
        auto* obs = dynamic_cast<CGridCellCombo*>(grid().GetCell(obsRow, 1));
        ASSERT_NE(obs, nullptr);
        EXPECT_EQ(obs->GetOptions(), QStringList({"Sounder - Depth", "Sounder - ROV altitude"}));
        r.Pick(grid(), CPageSystemSSS::kRowAltitudeObservation, 1000050);
        EXPECT_EQ(r.Settings().m_nAltitudeObsId, 1000050);
        EXPECT_GE(r.Modified(), 1);
    });
}

TEST(SidescanPage, NormalisationAndChannels)
{
    InBothHosts([](bool setup) {
        SssRig r(setup);
        auto norm = [&]() -> QGridCtrl& { return r.Page().NormalisationGrid(); };
        EXPECT_EQ(norm().GetRowCount(), 1);
        r.Pick(norm(), CPageSystemSSS::kRowNormalisation, 1);
        ASSERT_EQ(norm().GetRowCount(), 2);
        for (auto [text, stored] : std::vector<std::pair<const char*, int>>{{"3", 10}, {"70000", 65535}, {"800", 800}})
        {
            r.Edit(norm(), CPageSystemSSS::kRowBufferSize, text);
            EXPECT_EQ(r.Settings().m_nBufferSize, stored) << text;
        }

        auto channels = [&]() -> QGridCtrl& { return r.Page().ChannelGrid(); };
        ASSERT_EQ(channels().GetRowCount(), 4); // footprints and three channels
        EXPECT_EQ(channels().GetItemText(3, 0), QStringLiteral("Channel 2"));
        for (auto [text, stored] : std::vector<std::pair<const char*, int>>{{"5000", 2000}, {"5", 25}, {"300", 300}})
        {
            r.Edit(channels(), CPageSystemSSS::kRowFootprints, text);
            EXPECT_EQ(r.Settings().m_nFootprintCount, stored) << text;
        }
        r.Pick(channels(), CPageSystemSSS::kRowChannelBase + 1, 0);
        EXPECT_EQ(r.Settings().m_nChannelMask, 0xFFFDu) << "channel 1 off, the others kept";
        EXPECT_EQ(channels().GetItemText(2, 1), QStringLiteral("Off"));
    });
}

// A second sonar known by its multibeam (220) and snippets (243) records
// only, beside the sonar of the device and channel records: its bottom-track
// channels are the newer records' port and starboard channels.
TEST(SidescanPage, ChannelsOfASonarOfTheNewerRecords)
{
    constexpr int kNewer = 11;
    InBothHosts([](bool setup) {
        SssRig r(setup);
        r.System(kNewer, "Snippets", 27);
        for (int recId : {kHdrMultibeam, kHdrSnippets})
        {
            std::vector<uint8_t> record(recId == kHdrMultibeam ? 360 : 208, 0);
            const int32_t id = kNewer;
            std::memcpy(record.data() + 4, &id, 4);
            r.header.AddRecord(recId, int(record.size()), record.data(), -1);
        }
        CSnippetSettings s;
        s.m_nSystemId = kNewer;
        s.m_nChannelCount = 2;
        r.snippets.Add(s);
        r.sonar = kNewer;
        r.Show();
        QGridCtrl& g = r.Page().AltitudeGrid();
        const int row = r.Page().RowOf(g, CPageSystemSSS::kRowChannel);
        ASSERT_GE(row, 0);
        auto* combo = dynamic_cast<CGridCellCombo*>(g.GetCell(row, 1));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetOptions().join('|').toStdString(), "All Channels|Chan 1 Prt|Chan 2 Stb");
        r.Pick(g, CPageSystemSSS::kRowChannel, 1);
        EXPECT_EQ(r.snippets.FindById(kNewer)->m_nBottomTrackChannel, 1);

        // The other sonar keeps the names of its own channel records.
        r.sonar = kSonar;
        r.Show();
        QGridCtrl& other = r.Page().AltitudeGrid();
        auto* own = dynamic_cast<CGridCellCombo*>(other.GetCell(r.Page().RowOf(other, CPageSystemSSS::kRowChannel), 1));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetOptions().join('|').toStdString(), "All Channels|Ch1 400 KHz Prt|Ch2 400 KHz Stb");
    });
}

TEST(SidescanPage, ASystemWithoutSettingsShowsEmptyGrids)
{
    InBothHosts([](bool setup) {
        SssRig r(setup);
        r.snippets.Clear();
        r.Show();
        EXPECT_EQ(r.Page().AltitudeGrid().GetRowCount(), 0);
        EXPECT_EQ(r.Page().ChannelGrid().GetRowCount(), 0);
        EXPECT_EQ(r.Page().GeoGrid().GetRowCount(), 1); // its header
    });
}

} // namespace
} // namespace Rux::ComputationSetup
