#pragma once
// The pages of the session setup's shortcut bar as an operator visits them:
// every item of every group selected as a click selects it (a group without
// items shows its page as it opens), except the Planning group's
// line-database menus and its line-information switch, which show no page.
// The visit is called on each page shown; false from it ends the walk.
// Shared by the tests and the picture gallery that walk the running dialog.
#include "Core/setup/session/SessionSetupModel.h"
#include "libraries/ui/ShortcutBarCtrl.h"

#include <QApplication>

#include <algorithm>
#include <functional>

namespace setup_bar
{
inline void ForEachPage(CShortcutBarCtrl& bar, const std::function<bool()>& visit)
{
    for (int g = 0; g < bar.GetGroupCount(); ++g)
    {
        const CBarGroup* group = bar.GetGroup(g);
        const int items = std::max<int>(1, int(group->m_items.size()));
        for (int i = 0; i < items; ++i)
        {
            const int id = group->m_items.empty() ? -1 : group->m_items[size_t(i)].m_nId;
            if (group->m_nId == Rux::SessionSetup::kGroupPlanning && id >= 2 && id <= 4)
                continue;
            bar.SelectItem(g, group->m_items.empty() ? -1 : i);
            QApplication::processEvents();
            if (!visit())
                return;
        }
    }
}
} // namespace setup_bar
