/*
 * Builds a page host over the tree fixture's template and lets a test open an object's pages,
 * reach one of them by type and edit its grids. ShowObject collects the lists, hands them to the
 * host as a context and asks for the pages; PageOf then finds the page wanted. The owner keeps the
 * last modified flag and navigation state it was given. Choose and Tick only change a cell, so the
 * test must report the end of the edit itself.
 */
#pragma once
// The object pages in a real page host with the real page factory over the
// tree fixture's template, plus what the owner dialog was told.
#include <memory>

#include "Core/setup/computation/tests/tree_fixture.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrList.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup::Testing
{

struct PageOwner : IAdjustmentSetupOwner
{
    int modified = 0;
    bool navigation = true;
    void SetModified(int flag) override { modified = flag; }
    void SyncObjectSources(CAdjustDef*) override {}
    void RefreshComputations(CAdjustDef*) override {}
    void SetNavigation(bool enabled) override { navigation = enabled; }
};

struct PageFixture : TreeFixture
{
    CHdrList header;
    CFiltDefList filters;
    Tides::CTideSettingsContainer tides;
    PageOwner owner;
    CComputationPageFactory factory;
    // Created in the constructor body from owner and factory, and destroyed before them and before
    // the lists.
    std::unique_ptr<CAdjustmentProperty> host;
    PlanContext context;

    PageFixture()
    {
        host = std::make_unique<CAdjustmentProperty>(owner, factory);
        host->resize(700, 600);
    }
    // The list takes ownership of the record; the returned pointer is for setting further fields
    // before the page opens.
    sFiltDef* Filter(int computation, int object)
    {
        auto r = CFiltDefList::NewRecord();
        r->computationId = computation;
        r->objectId = object;
        return filters.Adopt(std::move(r));
    }
    TreeLists All()
    {
        TreeLists l = Lists();
        l.header = &header;
        l.filters = &filters;
        l.tides = &tides;
        return l;
    }
    // The object's sheet as the tree shows it under a computation.
    int ShowObject(int objectId, int computation, int viewFilter = 752)
    {
        context.lists = All();
        context.viewFilter = viewFilter;
        host->SetContext(context);
        return host->ShowObjectPages(objects.FindById(objectId), computation);
    }
    // Tries the content as a single page first, then the tabs in order. A null sheet ends the loop
    // at once, so an empty pane gives null.
    template <typename Page> Page* PageOf()
    {
        if (auto* page = dynamic_cast<Page*>(host->GetContent()))
            return page;
        auto* sheet = dynamic_cast<CEmbeddedPropertySheet*>(host->GetContent());
        for (int i = 0; sheet && i < sheet->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<Page*>(sheet->widget(i)))
                return page;
        return nullptr;
    }
};

inline void Choose(QGridCtrl& g, int row, int col, int value)
{
    // Item data is unsigned, so a negative choice wraps: -2 is looked up as 4294967294.
    g.SelectComboItemData(row, col, std::uint32_t(value));
}

inline void Tick(QGridCtrl& g, int row, int col, bool on)
{
    // A cell that is not a check cell is left alone without any failure.
    if (auto* c = dynamic_cast<CGridCellCheck*>(g.GetCell(row, col)))
        c->SetCheck(on);
}

} // namespace Rux::ComputationSetup::Testing
