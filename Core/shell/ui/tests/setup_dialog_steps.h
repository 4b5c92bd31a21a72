#pragma once
// Steps an operator takes in the setup dialogs, shared by the tests that
// drive them in the main window: a tab of the computation setup's object
// sheet, the nominal speed on the session setup's planning settings page.
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "libraries/ui/QGridCtrl.h"

#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace setup_steps
{
// The sheet's page of this class, made the current tab; null when the
// content is no sheet or has no such page.
template <typename Page> Page* ShowTab(QWidget* content)
{
    auto* sheet = dynamic_cast<QTabWidget*>(content);
    for (int i = 0; sheet && i < sheet->count(); ++i)
        if (auto* page = dynamic_cast<Page*>(sheet->widget(i)))
        {
            sheet->setCurrentIndex(i);
            return page;
        }
    return nullptr;
}

// The nominal speed typed on the planning settings page (page 8 of the
// Planning group), in the project's speed unit.
inline void TypeNominalSpeed(Rux::SessionSetup::CDiaSessionSetup& d, const char* speed)
{
    d.Property().ShowPage(0, 8, 0, false);
    auto* page = qobject_cast<Rux::SessionSetup::CSessionPlanningSettings*>(d.Property().GetContent());
    ASSERT_NE(page, nullptr);
    page->Grid().SetItemText(2, 1, "Use Nominal Speed Value");
    page->OnEndLabelEdit(2, 1);
    page->Grid().SetItemText(3, 1, speed);
    page->OnEndLabelEdit(3, 1);
}
} // namespace setup_steps
