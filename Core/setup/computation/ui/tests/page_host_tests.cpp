// The page host with a page factory of plain test pages: sheets and single
// pages, the remembered tab, a refused tab change and the notifications.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <filesystem>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/FilterDefs.h"
#include "platform/win32/Registry.h"

namespace Rux::ComputationSetup
{
namespace
{
using Testing::TreeFixture;

// Stands in for a real page: it shows its kind as text and lets a test decide whether it may be
// left.
class TestPage : public QLabel, public IComputationPage
{
public:
    TestPage(const PageRequest& r, CAdjustmentProperty& host) : request(r), host(host)
    {
        setText(QString::number(r.kind));
    }
    int PageKind() const override { return request.kind; }
    QString PageTitle() const override { return QString("Page %1").arg(request.kind); }
    // False while holdEdit is set, which is how a page refuses to give up its tab.
    bool OnKillActive() override { return !holdEdit; }
    void SynchronizeObjects() override { ++*synchronised; }

    PageRequest request;
    CAdjustmentProperty& host;
    bool holdEdit = false;
    // Points at the factory's counter, so the count outlives the page. The factory must set it
    // before the host can call SynchronizeObjects, which dereferences it unchecked.
    int* synchronised = nullptr;
};

struct Factory : IComputationPageFactory
{
    std::vector<int> missing; // kinds this program does not have
    // A QPointer turns null when its page is deleted, so the tests can look for survivors without
    // touching freed memory.
    std::vector<QPointer<TestPage>> made;
    int synchronised = 0;
    QWidget* CreatePage(const PageRequest& r, CAdjustmentProperty& host) override
    {
        // A null page is the factory's answer for a kind listed as missing; the host is expected
        // to go on without it.
        if (std::find(missing.begin(), missing.end(), r.kind) != missing.end())
            return nullptr;
        auto* page = new TestPage(r, host);
        page->synchronised = &synchronised;
        made.push_back(page);
        return page;
    }
};

// Logs the notifications as text in order of arrival, so one comparison checks both content and
// sequence. A null computation is logged as 0.
struct Owner : IAdjustmentSetupOwner
{
    std::vector<std::string> calls;
    void SetModified(int flag) override { calls.push_back("modified " + std::to_string(flag)); }
    void SyncObjectSources(CAdjustDef* c) override { calls.push_back("sync " + std::to_string(c ? c->GetId() : 0)); }
    void RefreshComputations(CAdjustDef* c) override
    {
        calls.push_back("refresh " + std::to_string(c ? c->GetId() : 0));
    }
    void SetNavigation(bool on) override { calls.push_back(on ? "navigation on" : "navigation off"); }
};

struct Host
{
    TreeFixture t;
    CFiltDefList filters;
    Factory factory;
    Owner owner;
    CAdjustmentProperty host{owner, factory};
    explicit Host(int filter)
    {
        // Gives object 1 a filter definition under computation 1, the pair most of the tests open.
        auto def = CFiltDefList::NewRecord();
        def->computationId = 1;
        def->objectId = 1;
        filters.Adopt(std::move(def));
        PlanContext c;
        c.lists = t.Lists();
        c.lists.filters = &filters;
        c.viewFilter = filter;
        host.SetContext(c);
        host.resize(500, 400);
        host.show();
    }
    // Null when a single page or nothing is hosted.
    CAdjustmentSheet* Sheet() { return qobject_cast<CAdjustmentSheet*>(host.GetContent()); }
};

TEST(ComputationPageHost, ObjectPagesAreTabsAndMissingPagesAreLeftOut)
{
    Host h(752);
    h.factory.missing = {kPageObjectPrediction};
    ASSERT_EQ(h.host.ShowObjectPages(h.t.objects.FindById(1), 1), 1);
    CAdjustmentSheet* sheet = h.Sheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet has five tabs when no kind is missing, as the next test relies on; without the
    // prediction page four remain and page 7 moves up to index 3.
    ASSERT_EQ(sheet->count(), 4);
    EXPECT_EQ(sheet->tabText(0), "Page 3");
    EXPECT_EQ(sheet->tabText(3), "Page 7");
    EXPECT_EQ(CAdjustmentProperty::GetPageKind(sheet), kPageSheet);
    EXPECT_EQ(sheet->geometry(), h.host.rect());
    EXPECT_EQ(CAdjustmentProperty::FindHost(h.factory.made[0]), &h.host);

    // A system page is hosted alone; the sheet and its pages are gone.
    ASSERT_EQ(h.host.ShowSystemPage(h.t.systems.FindById(1), 1), 1);
    // Entries of deleted pages are null and skipped, so any page still alive here must be the new
    // system page.
    for (const QPointer<TestPage>& p : h.factory.made)
        if (p && p->request.kind != kPageSystemGps)
            ADD_FAILURE() << "page " << p->request.kind << " still alive";
    EXPECT_EQ(CAdjustmentProperty::GetPageKind(h.host.GetContent()), kPageSystemGps);

    // Nothing to show: the pane is empty.
    h.factory.missing = {kPageSystemPos};
    EXPECT_EQ(h.host.ShowSystemPage(h.t.systems.FindById(6), 1), 0);
    EXPECT_EQ(h.host.GetContent(), nullptr);
    // An item of a known kind but with no record must give 0 too, not a crash.
    TreeItem recordless;
    recordless.kind = kKindObject;
    EXPECT_EQ(h.host.ShowItemPage(&recordless), 0);
}

TEST(ComputationPageHost, TheTabLastActiveOpensTheNextSheet)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/rux-pagehost-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, dir + "/user.db");
    {
        // The inner block closes the host and the key before their directory is removed. The key
        // is declared first so that it outlives the host, which holds a pointer to it.
        CRUXRegistry key("Dia2", 2, 1);
        Host h(752);
        h.host.SetSettingsKey(&key);
        // The page kind is remembered per kind of tree item, so this must be set before saving;
        // the read below asks for the same kind.
        h.host.SetSelectedItemKind(kKindObject);
        ASSERT_EQ(h.host.ShowObjectPages(h.t.objects.FindById(1), 1), 1);
        EXPECT_EQ(h.Sheet()->currentIndex(), 0);
        h.Sheet()->setCurrentIndex(4); // "Tide"
        h.host.SaveActivePageKind();
        EXPECT_EQ(ReadRememberedPageKind(key, kKindObject), kPageObjectTide);

        // Leaving the tide tab for another object lets it synchronise first.
        ASSERT_EQ(h.host.ShowObjectPages(h.t.objects.FindById(2), 1), 1);
        // One call in all, although the sheet being replaced had several pages.
        EXPECT_EQ(h.factory.synchronised, 1);
        // Compares the kind and not the tab index, since the kind is what was saved.
        EXPECT_EQ(CAdjustmentProperty::GetPageKind(h.host.ActivePage()), kPageObjectTide);

        // A sheet without a tide tab opens on its first tab.
        h.host.SetViewFilter(256);
        ASSERT_EQ(h.host.ShowObjectPages(h.t.objects.FindById(2), 1), 1);
        EXPECT_EQ(h.Sheet()->currentIndex(), 0);
    }
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw, so cleanup cannot break the
    // test.
    std::filesystem::remove_all(dir, ec);
}

TEST(ComputationPageHost, APageHoldingAnEditKeepsItsTab)
{
    Host h(752);
    ASSERT_EQ(h.host.ShowObjectPages(h.t.objects.FindById(1), 1), 1);
    CAdjustmentSheet* sheet = h.Sheet();
    // The page at index 3 becomes current while it still lets go; only then is the edit held.
    sheet->setCurrentIndex(3);
    static_cast<TestPage*>(sheet->currentWidget())->holdEdit = true;
    // Tries the refusal both ways: a change made by code and a click on the tab bar must each
    // leave index 3 current.
    sheet->setCurrentIndex(1);
    EXPECT_EQ(sheet->currentIndex(), 3);
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(0).center());
    EXPECT_EQ(sheet->currentIndex(), 3);
    // Once the edit is released the same change succeeds, so a refusal leaves the sheet usable.
    static_cast<TestPage*>(sheet->currentWidget())->holdEdit = false;
    sheet->setCurrentIndex(1);
    EXPECT_EQ(sheet->currentIndex(), 1);
}

TEST(ComputationPageHost, PageNotificationsReachTheOwner)
{
    Host h(752);
    ASSERT_EQ(h.host.ShowComputationPage(1), 1);
    // The host is looked up from the page, the way a page reaches it.
    CAdjustmentProperty* host = CAdjustmentProperty::FindHost(h.factory.made.back());
    ASSERT_EQ(host, &h.host);
    CAdjustDef* primary = h.t.computations.FindById(1);
    // With true the owner is asked to sync the object sources before the refresh; with false,
    // further down, it is asked for the refresh alone.
    host->OnItemChanged(primary, true);
    host->OnPageModified(1);
    host->OnItemChanged(primary, false);
    host->EnableNavigation(false);
    host->EnableNavigation(true);
    EXPECT_EQ(h.owner.calls, (std::vector<std::string>{"sync 1", "refresh 1", "modified 1", "refresh 1",
                                                       "navigation off", "navigation on"}));
}

} // namespace
} // namespace Rux::ComputationSetup
