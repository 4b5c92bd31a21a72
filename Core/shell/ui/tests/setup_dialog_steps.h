#pragma once
// Steps an operator takes in the setup dialogs, shared by the tests that
// drive them in the main window: a tab of the computation setup's object
// sheet, the nominal speed on the session setup's planning settings page,
// the sounding-grid storage page with its format chosen, a seabed monitor on
// the monitoring areas page, and the terrain grid such a monitor reads.
#include "Core/session/Session.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionMonitoringAreas.h"
#include "Core/setup/session/ui/SessionPlanningSettings.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"

#include <string>

#include <QPushButton>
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

// OK as the operator clicks it; the dialog's result.
inline int PressOk(Rux::SessionSetup::CDiaSessionSetup& d)
{
    auto* ok = d.findChild<QPushButton*>(QString::number(IDOK));
    EXPECT_NE(ok, nullptr);
    if (!ok)
        return int(QDialog::Rejected);
    ok->click();
    return d.result();
}

// The storage group's sounding-grid page (page 13 of group 10), the first
// grid's format set to "Sounding Grid (*.grd)"; null when it is not shown.
inline Rux::SessionSetup::CSessionStorageSoundingGrid* ShowSoundingGridPage(Rux::SessionSetup::CDiaSessionSetup& d,
                                                                            CEmbeddedPropertySheet*& sheet)
{
    using Rux::SessionSetup::CSessionStorageSoundingGrid;
    d.Property().ShowPage(10, 13, 0, false);
    sheet = qobject_cast<CEmbeddedPropertySheet*>(d.Property().GetContent());
    EXPECT_NE(sheet, nullptr);
    auto* page = sheet ? qobject_cast<CSessionStorageSoundingGrid*>(sheet->widget(0)) : nullptr;
    EXPECT_NE(page, nullptr);
    if (!page)
        return nullptr;
    page->FileGrid().SetItemText(CSessionStorageSoundingGrid::kRowFormat, 1, "Sounding Grid (*.grd)");
    page->OnFileGridEndEdit(CSessionStorageSoundingGrid::kRowFormat, 1);
    return page;
}

// A monitor named "Seabed" of the seabed-collision type on the additional
// terrain, added on the monitoring areas page (page 35 of group 34); false
// when the page is not shown.
inline bool AddSeabedMonitor(Rux::SessionSetup::CDiaSessionSetup& d)
{
    using Areas = Rux::SessionSetup::CSessionMonitoringAreas;
    d.Property().ShowPage(34, 35, 0, false);
    auto* areas = qobject_cast<Areas*>(d.Property().GetContent());
    EXPECT_NE(areas, nullptr);
    if (!areas)
        return false;
    const auto edit = [&](int id, const char* text) {
        const int row = areas->RowOf(id);
        ASSERT_GE(row, 1) << id;
        areas->Parameters().SetItemText(row, 1, QString::fromUtf8(text));
        areas->OnParametersEndEdit(row, 1);
    };
    areas->OnAdd();
    edit(Areas::kName, "Seabed");
    edit(Areas::kType, "Seabed Collision Avoidance");
    edit(Areas::kSource, "Additional Terrain");
    return true;
}

// A one-layer sounding grid at path, made for a seabed monitor to read, and
// the terrain naming it as the terrains page keeps one.
inline void MakeTerrainGrid(const std::string& path, CTerrainDef& terrain)
{
    using namespace Rux::SessionSetup;
    sGridDescription d;
    d.fileName = path.c_str();
    sGridLayerDef layer;
    layer.state = sGridLayerDef::kNew;
    layer.name = "Pre-dredge";
    layer.configuration = kConfigStandard;
    d.layers.push_back(layer);
    ASSERT_EQ(CreateGridFile(d, false), eCreateGridResult::kDone);
    terrain = CTerrainDef();
    terrain.Type = CTerrainDef::SoundingGrid;
    terrain.FileName = path.c_str();
    terrain.Description = "Pre-dredge";
    terrain.LayerId = 1;
}
} // namespace setup_steps
