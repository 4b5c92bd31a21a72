// The dredging design page: the rows of each design method, what a change of
// method resets, the typed values and their bounds, the layers of a sounding
// grid chosen as the design, a design file that has gone missing, and the
// question that links an engine project's layer and saves the project.
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/DredgingDesignRules.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/SessionDredgingDesign.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;
using DesignPage = CSessionDredgingDesign;
using DR = eDesignRow;

namespace
{
struct DesignFixture : DialogFixture
{
    DesignFixture()
    {
        SetUnit(UNIT_METERS);
        dialog->Links().run = &run;
        dialog->m_fileDialogs = &files;
    }
    DesignPage* Open()
    {
        if (!dialog->OnInitDialog())
            return nullptr;
        // The group itself opens its first page, the design.
        dialog->Property().ShowPage(25, 26, 0, true);
        return qobject_cast<DesignPage*>(dialog->Property().GetContent());
    }
    Rux::Dredging::CDredgingDesign& S() { return dialog->Dredging().setup.Design; }
    Rux::App::sSessionSetupRun run;
    Testing::ScriptedFileDialog files;
};

// A sounding grid with three layers in a scratch folder.
struct ScratchGrid
{
    ScratchGrid()
    {
        char tmpl[] = "/tmp/rux-dredging-design-XXXXXX";
        dir = ::mkdtemp(tmpl);
        sGridDescription d;
        d.fileName = (dir + "/channel.grd").c_str();
        for (const char* name : {"Survey Data", "Design", "Reference"})
        {
            sGridLayerDef layer;
            layer.state = sGridLayerDef::kNew;
            layer.name = name;
            layer.configuration = kConfigStandard;
            d.layers.push_back(layer);
        }
        ok = CreateGridFile(d, false) == eCreateGridResult::kDone;
        path = d.fileName.GetString();
    }
    ~ScratchGrid()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir, path;
    bool ok = false;
};

std::vector<QString> DesignLabels(const QGridCtrl& g)
{
    std::vector<QString> labels;
    for (int row = 1; row < g.GetRowCount(); ++row)
        labels.push_back(g.GetItemText(row, 0));
    return labels;
}

// A number as shown after an edit: two decimals and the survey unit's name.
QString Shown(const char* number)
{
    return QString::fromUtf8(number) + " " + QString::fromUtf8(GetUnitName());
}

void DesignCheck(QGridCtrl& g, int row, bool on)
{
    dynamic_cast<CGridCellCheck*>(g.GetCell(row, 0))->SetCheck(on);
}
} // namespace

TEST(DredgingDesignRules, RowsAndLayerFilesFollowTheMethod)
{
    const std::vector<DR> file = {DR::Method, DR::Separator, DR::Design,         DR::Layer,
                                  DR::Depth,  DR::Separator, DR::UnderTolerance, DR::OverTolerance};
    const struct
    {
        int method;
        std::vector<DR> rows;
        const char* layerFile; // of "/jobs/Harbour.v2/channel.grd"
    } cases[] = {
        {0, {DR::Method, DR::Separator, DR::Depth, DR::Separator, DR::UnderTolerance, DR::OverTolerance}, ""},
        {1, file, "/jobs/Harbour.v2/channel.grd"},
        {2, file, "/jobs/Harbour.v2/channel.pro"},
        {3, file, "/jobs/Harbour.v2/channel.ylmdes"},
        {4, {DR::Method}, ""},
        {-1, {DR::Method}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(DesignRows(c.method), c.rows);
        EXPECT_EQ(LayerSourceFile("/jobs/Harbour.v2/channel.grd", c.method), c.layerFile);
    }
    // A dot in a folder name is not an extension; no file gives no layer file.
    EXPECT_EQ(LayerSourceFile("/jobs/Harbour.v2/channel", 2), "/jobs/Harbour.v2/channel.pro");
    EXPECT_EQ(LayerSourceFile("", 1), "");

    Rux::Dredging::CDredgingDesign d;
    d.Method = 1;
    d.DesignFile = "/jobs/channel.grd";
    d.Layer = 2;
    d.LayerName = "Design";
    d.Depth = 12.5;
    ChangeDesignMethod(d, 0);
    EXPECT_EQ(d.Method, 0);
    EXPECT_EQ(d.Layer, -1);
    EXPECT_TRUE(d.DesignFile.IsEmpty());
    EXPECT_EQ(std::string(d.LayerName.GetString()), "N/A");
    EXPECT_EQ(d.Depth, 12.5);
    ChangeDesignMethod(d, 3);
    EXPECT_TRUE(d.LayerName.IsEmpty());

    for (const auto& [typed, stored] : {std::pair{0.35, 0.35}, {0.0, 0.0}, {-0.2, 0.0}})
        EXPECT_EQ(BoundDredgeTolerance(typed), stored);
}

TEST(DredgingDesignPage, ManualDepthValuesAndTheirBounds)
{
    DesignFixture f;
    f.S().Method = 0;
    f.S().LayerName = "N/A";
    f.S().Depth = 14.2;
    f.S().UnderDredgeTolerance = 0.3;
    f.S().OverDredgeTolerance = 0.25;
    DesignPage* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    EXPECT_EQ(DesignLabels(g), (std::vector<QString>{"Design Method", "", "Manual Depth", "", "Under Dredge Tolerance",
                                                     "Over Dredge Tolerance"}));
    EXPECT_EQ(g.GetItemText(0, 0), "Parameter");
    EXPECT_EQ(g.GetItemText(0, 1), "Value");
    EXPECT_EQ(g.GetItemText(1, 1), "Manual Depth");
    EXPECT_EQ(g.GetItemText(3, 1), Shown("14.20"));
    EXPECT_EQ(g.GetItemText(5, 1), Shown("0.30"));
    EXPECT_EQ(g.GetItemText(6, 1), Shown("0.25"));
    EXPECT_EQ(g.GetRowHeight(2), 4);

    // The editor starts on the bare number; the stored value keeps its sign
    // for the depth, the tolerances are never negative.
    const struct
    {
        int row;
        const char* typed;
        QString shown;
    } cases[] = {{3, "-7.125", Shown("-7.13")},
                 {5, "-0.5", Shown("0.00")},
                 {6, "deep", Shown("0.00")},
                 {6, "0.4 m", Shown("0.40")}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        page->OnBeginEditGrid(c.row, 1);
        EXPECT_EQ(g.GetItemText(c.row, 1).contains(' '), false);
        g.SetItemText(c.row, 1, QString::fromUtf8(c.typed));
        page->OnEndEditGrid(c.row, 1);
        EXPECT_EQ(g.GetItemText(c.row, 1), c.shown);
    }
    EXPECT_EQ(f.S().Depth, -7.125);
    EXPECT_EQ(f.S().UnderDredgeTolerance, 0.0);
    EXPECT_EQ(f.S().OverDredgeTolerance, 0.4);
    EXPECT_EQ(f.S().Method, 0);
    // Another row's edit keeps the depth as typed, not as shown.
    f.S().Depth = 12.345;
    page->OnEndEditGrid(6, 1);
    EXPECT_EQ(f.S().Depth, 12.345);
    // An edit outside the grid's cells is ignored.
    page->OnEndEditGrid(-1, 1);
    EXPECT_EQ(f.S().OverDredgeTolerance, 0.4);
}

TEST(DredgingDesignPage, AChangeOfMethodForgetsFileAndLayer)
{
    ScratchGrid grid;
    ASSERT_TRUE(grid.ok);
    DesignFixture f;
    f.S().Method = 1;
    f.S().DesignFile = grid.path.c_str();
    f.S().Layer = 1;
    f.S().LayerName = "Design";
    f.S().Depth = 9.0;
    f.S().UseClippingDepth = 1;
    DesignPage* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    EXPECT_EQ(DesignLabels(g), (std::vector<QString>{"Design Method", "", "Design", "Layer", "Use Clipping Depth", "",
                                                     "Under Dredge Tolerance", "Over Dredge Tolerance"}));
    EXPECT_EQ(g.GetItemText(1, 1), "From Grid File");
    EXPECT_EQ(g.GetItemText(3, 1), "channel.grd");
    EXPECT_EQ(g.GetItemText(4, 1), "Design");

    // Grid file to manual depth: the file and layer are gone, the depth stays.
    g.SetItemText(1, 1, QStringLiteral("manual depth"));
    page->OnEndEditGrid(1, 1);
    EXPECT_EQ(f.S().Method, 0);
    EXPECT_TRUE(f.S().DesignFile.IsEmpty());
    EXPECT_EQ(f.S().Layer, -1);
    EXPECT_EQ(std::string(f.S().LayerName.GetString()), "N/A");
    EXPECT_EQ(f.S().Depth, 9.0);
    EXPECT_EQ(page->Grid().GetRowCount(), 7);
    EXPECT_EQ(page->Grid().GetItemText(3, 0), "Manual Depth");

    // To the design-model method: the rows come back without a file.
    page->Grid().SetItemText(1, 1, QStringLiteral("From Design file"));
    page->OnEndEditGrid(1, 1);
    EXPECT_EQ(f.S().Method, 3);
    EXPECT_TRUE(f.S().LayerName.IsEmpty());
    EXPECT_EQ(page->Grid().GetRowCount(), 9);
    EXPECT_EQ(page->Grid().GetItemText(3, 1), "");
    // A text that is no option keeps the method.
    page->Grid().SetItemText(1, 1, QStringLiteral("From Somewhere"));
    page->OnEndEditGrid(1, 1);
    EXPECT_EQ(f.S().Method, 3);
}

TEST(DredgingDesignPage, GridLayersClippingAndTheChosenFile)
{
    ScratchGrid grid;
    ASSERT_TRUE(grid.ok);
    DesignFixture f;
    f.S().Method = 1;
    f.S().Layer = 7; // a layer the grid does not hold
    f.S().Depth = 11.0;
    f.S().UseClippingDepth = 1;
    DesignPage* page = f.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid().GetItemText(4, 1), "");
    EXPECT_FALSE(page->Grid().GetCell(5, 1)->IsReadOnly());

    // The "..." button of the Design row takes the chosen grid.
    f.files.path = grid.path;
    page->OnClickGrid(3, 1);
    EXPECT_EQ(f.files.runs, 1);
    EXPECT_EQ(std::string(f.S().DesignFile.GetString()), grid.path);
    QGridCtrl& g = page->Grid();
    EXPECT_EQ(g.GetItemText(3, 1), "channel.grd");
    // Clicks elsewhere open nothing.
    page->OnClickGrid(3, 0);
    page->OnClickGrid(4, 1);
    EXPECT_EQ(f.files.runs, 1);

    g.SetItemText(4, 1, QStringLiteral("Reference"));
    page->OnEndEditGrid(4, 1);
    EXPECT_EQ(f.S().Layer, 2);
    EXPECT_EQ(std::string(f.S().LayerName.GetString()), "Reference");
    EXPECT_EQ(g.GetItemText(4, 1), "Reference");
    // A layer text that is no option keeps the stored layer.
    g.SetItemText(4, 1, QStringLiteral("Bottom"));
    page->OnEndEditGrid(4, 1);
    EXPECT_EQ(f.S().Layer, 2);

    // Clearing the clipping depth makes the depth read-only and keeps it.
    DesignCheck(g, 5, false);
    page->OnEndEditGrid(5, 0);
    EXPECT_EQ(f.S().UseClippingDepth, 0);
    EXPECT_EQ(f.S().Depth, 11.0);
    EXPECT_TRUE(page->Grid().GetCell(5, 1)->IsReadOnly());
    EXPECT_EQ(page->Grid().GetItemText(5, 1), Shown("11.00"));
    DesignCheck(page->Grid(), 5, true);
    page->OnEndEditGrid(5, 0);
    EXPECT_EQ(f.S().UseClippingDepth, 1);
    EXPECT_FALSE(page->Grid().GetCell(5, 1)->IsReadOnly());

    // A cancelled choice keeps the file.
    f.files.path.clear();
    page->OnClickGrid(3, 1);
    EXPECT_EQ(std::string(f.S().DesignFile.GetString()), grid.path);
}

TEST(DredgingDesignPage, AMissingDesignFileKeepsMethodAndLayer)
{
    DesignFixture f;
    f.S().Method = 1;
    f.S().DesignFile = "/nowhere/Harbour/channel.grd";
    f.S().Layer = 2;
    f.S().LayerName = "Reference";
    DesignPage* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    EXPECT_EQ(g.GetItemText(1, 1), "From Grid File");
    EXPECT_EQ(g.GetItemText(3, 1), "channel.grd [NOT FOUND]");
    EXPECT_EQ(g.GetCell(3, 1)->GetTextClr(), 0x0000FFu);
    EXPECT_EQ(g.GetItemText(4, 1), "Reference");
    // An edit of another row stores nothing of the file or the layer.
    page->OnBeginEditGrid(7, 1);
    g.SetItemText(7, 1, QStringLiteral("0.5"));
    page->OnEndEditGrid(7, 1);
    f.dialog->Property().RemoveContent();
    EXPECT_EQ(f.S().Method, 1);
    EXPECT_EQ(std::string(f.S().DesignFile.GetString()), "/nowhere/Harbour/channel.grd");
    EXPECT_EQ(f.S().Layer, 2);
    EXPECT_EQ(std::string(f.S().LayerName.GetString()), "Reference");
    EXPECT_EQ(f.S().UnderDredgeTolerance, 0.5);
}

namespace
{
// A line-database project in a scratch folder with two layers: "DREDGE" with
// points enough for a DTM, "FEW" with two points only (no DTM can be linked).
struct ScratchProject
{
    ScratchProject()
    {
        char tmpl[] = "/tmp/rux-dredging-project-XXXXXX";
        dir = ::mkdtemp(tmpl);
        std::filesystem::create_directories(dir + "/install");
        std::filesystem::copy_file(std::string(RUX_BINARY_DIR) + "/share/rux/Varnoskel.adf",
                                   dir + "/install/Varnoskel.adf");
        if (const char* before = std::getenv("RUX_INSTALL_DIR"))
            installBefore = before;
        ::setenv("RUX_INSTALL_DIR", (dir + "/install").c_str(), 1);
        path = dir + "/channel.pro";
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        if (project.m_nStatus != 0)
            return;
        dredge = project.FindOrCreateLayer("DREDGE");
        few = project.FindOrCreateLayer("FEW");
        const double points[][3] = {{0, 0, -8}, {10, 1, -8.5}, {21, -2, -9}, {3, 11, -8.2}, {14, 9, -8.8}};
        bool stored = dredge > 0 && few > 0;
        for (const auto& p : points)
            stored = Store(project, p, dredge) && stored;
        for (const double* p : {points[0], points[1]})
            stored = Store(project, p, few) && stored;
        ok = stored && project.SaveProject(path.c_str(), 0, FALSE);
    }
    static bool Store(CTMProjectFile& project, const double* p, int layer)
    {
        int point = 0, record = 0;
        return project.Engine().TM_NewPtRec(p[0], p[1], p[2], layer, 0, 0, &point, &record) == 0;
    }
    ~ScratchProject()
    {
        if (installBefore.empty())
            ::unsetenv("RUX_INSTALL_DIR");
        else
            ::setenv("RUX_INSTALL_DIR", installBefore.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Whether the project file was written since the fixture made it: its
    // time is set back an hour first.
    void Age() const
    {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
        aged = std::filesystem::last_write_time(path);
    }
    bool Saved() const { return std::filesystem::last_write_time(path) != aged; }
    mutable std::filesystem::file_time_type aged;
    std::string dir, path, installBefore;
    int dredge = 0, few = 0;
    bool ok = false;
};
} // namespace

TEST(DredgingDesignPage, AnUnlinkedProjectLayerIsLinkedAndSavedOnRequest)
{
    const char* question = "The selected layer \"%s\" is not linked but this is required.\nDo you want to link this "
                           "layer now?";
    const struct
    {
        const char* layer;
        int answer;
        int method;           // after the question
        const char* shown;    // the layer name stored
        bool saved;           // the project file written again
        const char* errorBox; // after the question, or none
    } cases[] = {
        {"DREDGE", IDYES, 2, "DREDGE (LINKED)", true, nullptr},
        {"DREDGE", IDNO, 2, "DREDGE (NOT LINKED)", false, nullptr},
        {"FEW", IDYES, 0, "FEW (NOT LINKED)", false, "Error: Linkage failed, please check PRO file integrity."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.layer) + (c.answer == IDYES ? " yes" : " no"));
        ScratchProject project;
        ASSERT_TRUE(project.ok);
        const int layer = std::string(c.layer) == "DREDGE" ? project.dredge : project.few;
        project.Age();
        DesignFixture f;
        f.S().Method = 2;
        f.S().DesignFile = project.path.c_str();
        f.S().Layer = layer;
        f.boxes->answers = {c.answer};
        DesignPage* page = f.Open();
        ASSERT_NE(page, nullptr);
        CString asked;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        asked.Format(question, c.layer);
#pragma GCC diagnostic pop
        ASSERT_GE(f.boxes->texts.size(), 1u);
        EXPECT_EQ(f.boxes->texts[0], asked.GetString());
        if (c.errorBox)
        {
            ASSERT_EQ(f.boxes->texts.size(), 2u);
            EXPECT_EQ(f.boxes->texts[1], c.errorBox);
        }
        else
            EXPECT_EQ(f.boxes->texts.size(), 1u);
        EXPECT_EQ(f.S().Method, c.method);
        EXPECT_EQ(f.S().LayerName, CString(c.shown));
        EXPECT_EQ(project.Saved(), c.saved);
    }
}
