// The position-results page: COG/SOG rows by source, prediction ages and
// their effect on the computation's age limit, and snap settings that fall
// back when what they name is gone or are shared by a pipe-bundle group.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "Core/setup/computation/FilterPageRows.h"
#include "Core/setup/computation/ui/PageObjectPrediction.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/HdrRecordIds.h"

namespace Rux::ComputationSetup
{
namespace
{
using namespace Testing;
using P = CPageObjectPrediction;

struct PredictionFixture : PageFixture
{
    sFiltDef* def = nullptr;
    P* page = nullptr;
    explicit PredictionFixture(int dynamicModel = 0, int snapOption = 0)
    {
        def = Filter(1, 1);
        def->dynamicModel = dynamicModel;
        def->cogObs = 0;
        def->sogObs = 0;
        def->priorityNodeNew = snapOption;
        NormaliseFilterDef(def);
    }
    P* Open(int objectId = 1)
    {
        EXPECT_EQ(ShowObject(objectId, 1, 16), 1);
        page = PageOf<P>();
        return page;
    }
    QGridCtrl& G(int grid) { return page->GridAt(grid); }
    void Type(int grid, int value, const char* text)
    {
        const int row = page->RowOf(grid, value);
        ASSERT_GT(row, 0) << value;
        G(grid).SetItemText(row, 1, text);
        page->OnEndEdit(grid, row, 1);
    }
    void Pick(int grid, int value, int option)
    {
        const int row = page->RowOf(grid, value);
        ASSERT_GT(row, 0) << value;
        Choose(G(grid), row, 1, option);
        page->OnEndEdit(grid, row, 1);
    }
};

TEST(ObjectPredictionPage, CogSogRowsFollowTheirSources)
{
    PredictionFixture f;
    ASSERT_NE(f.Open(), nullptr);
    // Without a dynamic model the filter cannot give COG: positions first.
    EXPECT_EQ(f.page->Rows(P::kCogSog), (std::vector<int>{0, 1, 2, 7, 8}));
    EXPECT_EQ(f.G(P::kCogSog).GetComboItemData(1, 1), 0);
    f.Pick(P::kCogSog, kPredRowCog, -2);
    EXPECT_EQ(f.page->Rows(P::kCogSog), (std::vector<int>{0, 1, 4, 2, 7, 8}));
    f.Type(P::kCogSog, kPredRowCourseValue, "370");
    // A course outside [0, 360) is normalised to 0; the filter page shows the
    // same value.
    EXPECT_EQ(f.filters.Find(1, 1)->courseSd, 0.0);
    f.Type(P::kCogSog, kPredRowCourseValue, "45.5");
    EXPECT_EQ(f.filters.Find(1, 1)->courseSd, 45.5);
    f.Type(P::kCogSog, kPredRowPositionCount, "1");
    EXPECT_EQ(f.filters.Find(1, 1)->positionCount, 2);
}

TEST(ObjectPredictionPage, TheFilterPageSeesItsEditsWhenItsTabIsShown)
{
    PredictionFixture f(2);
    ASSERT_NE(f.Open(), nullptr);
    auto* sheet = dynamic_cast<QTabWidget*>(f.host->GetContent());
    ASSERT_NE(sheet, nullptr);
    auto* filter = f.PageOf<CPageObjectFilter>();
    ASSERT_NE(filter, nullptr);
    sheet->setCurrentIndex(sheet->indexOf(f.page));
    f.Pick(P::kCogSog, kPredRowCog, -2);
    f.Type(P::kCogSog, kPredRowCourseValue, "45.5");
    EXPECT_NE(filter->Definition().courseSd, 45.5); // not shown yet
    sheet->setCurrentIndex(sheet->indexOf(filter));
    EXPECT_EQ(filter->Definition().courseSd, 45.5);
    EXPECT_EQ(filter->Definition().cogObs, -2);
}

TEST(ObjectPredictionPage, PredictionAgesAndTheComputationsAgeLimit)
{
    PredictionFixture f(2);
    ASSERT_NE(f.Open(), nullptr);
    CAdjustDef* computation = f.computations.FindById(1);
    struct Case
    {
        bool on;
        int row;
        const char* typed;
        double start, stop;
        float limitBefore, limitAfter;
    } cases[] = {
        {false, kPredRowMaximumAge, "10", 10, 60, 30, 10},
        {false, kPredRowMaximumAge, "3", 3, 18, 30, 30},
        {false, kPredRowMaximumAge, "70", 70, 420, 30, 30},
        {true, kPredRowStartAge, "8", 8, 70, 20, 8},      // stop 50 below the start of 70 swapped first
        {true, kPredRowStartAge, "100", 50, 100, 20, 20}, // larger than the stop age: swapped
    };
    for (const Case& c : cases)
    {
        f.Pick(P::kPrediction, kPredRowPrediction, c.on ? 1 : 0);
        if (c.on)
            f.Type(P::kPrediction, kPredRowStopAge, "50");
        computation->Record().lowerLimitMaxAge = c.limitBefore;
        f.Type(P::kPrediction, c.row, c.typed);
        const sFiltDef* d = f.filters.Find(1, 1);
        EXPECT_DOUBLE_EQ(d->startPredictionAge, c.start) << c.typed;
        EXPECT_DOUBLE_EQ(d->stopPredictionAge, c.stop) << c.typed;
        EXPECT_FLOAT_EQ(computation->Record().lowerLimitMaxAge, c.limitAfter) << c.typed;
    }
    EXPECT_EQ(f.page->Rows(P::kPrediction), (std::vector<int>{0, 13, 16, 14, 15, 17}));
}

TEST(ObjectPredictionPage, AStaleSnapOptionFallsBackWhenThePageOpens)
{
    // An additional main line without a session: the option is dropped.
    PredictionFixture f(0, 3);
    f.def->priorityNode = 3;
    ASSERT_NE(f.Open(), nullptr);
    EXPECT_EQ(f.page->SnapState().option, 0);
    EXPECT_EQ(f.filters.Find(1, 1)->priorityNodeNew, 0);
    EXPECT_EQ(f.filters.Find(1, 1)->priorityNode, 0);
    EXPECT_EQ(f.owner.modified, 1);
    EXPECT_EQ(f.page->Rows(P::kSnap), (std::vector<int>{0, 18}));
    // No other object observes the vessel: no node track offered.
    const auto* options = dynamic_cast<const CGridCellCombo*>(f.G(P::kSnap).GetCell(1, 1));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetItemData(), (std::vector<std::uint32_t>{0, 1}));

    // The ROV is observed from the vessel's CRP (a variable node): the node
    // track is offered and its node list marks the towpoint.
    PredictionFixture rov(0, -1);
    sFiltDef* def = rov.Filter(1, 2);
    def->priorityNodeNew = -1;
    def->priority = 40001;
    ASSERT_NE(rov.Open(2), nullptr);
    EXPECT_EQ(rov.page->SnapState().option, -1);
    EXPECT_EQ(rov.page->Rows(P::kSnap), (std::vector<int>{0, 18, 20, 21}));
    const int node = rov.page->RowOf(P::kSnap, kPredRowNode);
    EXPECT_EQ(CellText(rov.G(P::kSnap), node, 1), "CRP (towpoint)");
    rov.Pick(P::kSnap, kPredRowObject, 1);
    EXPECT_EQ(rov.filters.Find(1, 2)->priorityNode, 40001);
}

TEST(ObjectPredictionPage, APipeBundleGroupSharesItsReferenceRoute)
{
    PredictionFixture f;
    f.Object(4, "Bundle", 13);
    sNodeDef* bundleRef = f.Node(40010, "Bundle Ref", 4, 4);
    f.objects.FindById(4)->referenceNode = bundleRef->id;
    bundleRef->number = 110;
    f.nodes.FindById(40001)->number = 101;
    const int32_t link[28] = {110, 101};
    f.header.AddRecord(HdrId::NodeLink, sizeof link, link, -1);
    sFiltDef* bundle = f.Filter(1, 4);
    ASSERT_NE(f.Open(), nullptr);
    EXPECT_TRUE(f.page->InPipeBundleGroup());
    EXPECT_EQ(f.page->Rows(P::kSnap), (std::vector<int>{0, 19, 20, 21}));
    // Opening set the route up and gave the group the same snap fields.
    EXPECT_EQ(f.filters.Find(1, 1)->priorityNodeNew, -2);
    EXPECT_EQ(f.filters.Find(1, 1)->priority, 40010);
    EXPECT_EQ(bundle->priorityNodeNew, -2);
    EXPECT_EQ(bundle->priority, 40010);
    EXPECT_EQ(bundle->priorityNode, 1);
}

} // namespace
} // namespace Rux::ComputationSetup
