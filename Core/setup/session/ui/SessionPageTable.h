#pragma once
// The one table that binds every (group id, page id) pair of the session
// setup to its page class, dialog template and caption. A page is added by
// giving its row a factory (MakePage<CPageClass>); a row without one shows a
// placeholder page named after the class.
//
// A factory receives the dialog, the host (the page's parent) and the item
// data of the bar item (the eventing setup page's observation id) before the
// page's window exists. The sounding-grid pair (10, 13) is a sheet of two
// pages made by SoundingGridPageFactory, one per grid index.
#include <QWidget>

#include <cstdint>

namespace Rux::SessionSetup
{
class CSetupPageHost;
class CSetupPage;

using PageFactory = CSetupPage* (*)(CSetupPageHost& dialog, QWidget* host, std::intptr_t data);
// The sounding-grid page of a grid index (0 main, 1 secondary).
using GridPageFactory = CSetupPage* (*)(CSetupPageHost& dialog, QWidget* sheet, int gridIndex);

inline constexpr int kAnyPage = -2;

struct sSessionPageEntry
{
    int group;
    int page;       // kAnyPage: every page id of the group
    int templateId; // the page's dialog template
    const char* className;
    const char* caption; // the template's caption
    int defaultPage;     // the page stored for page id -1 in this group, or 0
    PageFactory create;  // null: a placeholder page
    bool hasLayout;      // the host calls the page's layout routine
};

template <class Page> CSetupPage* MakePage(CSetupPageHost& dialog, QWidget* host, std::intptr_t /*data*/)
{
    return new Page(dialog, host);
}

// The row of a pair: the group's catch-all row for groups 17, 23 and 24,
// the Planning page for an unlisted Planning id, null for an unlisted id of
// the other groups.
const sSessionPageEntry* FindPageEntry(int group, int page);
// The page id stored for page -1 (the page itself otherwise).
int DefaultPageOf(int group, int page);
// The sheet's page factory: the sounding-grid page of a grid index.
GridPageFactory SoundingGridPageFactory();
} // namespace Rux::SessionSetup
