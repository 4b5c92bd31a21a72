/*
 * Fills and stores a grid with one row per active observation of a system, next to the trigger
 * grid of its base page. OnInitDialog collects the observations into m_listed, chooses the columns
 * that suit the system type and then shows the values. After an edit, OnEndEditObservations reads
 * the rows back into the computation, tells the host and shows the stored values again. Grid row r
 * stands for m_listed[r - 1], so list and grid have to be rebuilt together. SetSystem has to run
 * before OnInitDialog, since it supplies the system and the computation id.
 */
#include "Core/setup/computation/ui/PageSystemSurface.h"

#include <QEvent>
#include <QGroupBox>
#include <QStyle>
#include <QVBoxLayout>

#include <cstring>

#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/SurfaceRows.h"
#include "Core/setup/computation/ui/GnssPageCells.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{

CPageSystemSurface::CPageSystemSurface(QWidget* parent) : CTargetGridPage(QStringLiteral("Observations"), parent)
{}

void CPageSystemSurface::SetSystem(sSysDef* system, int computationId, bool showSystemParameters)
{
    m_system = system;
    m_computationId = computationId;
    m_showSystem = showSystemParameters;
}

// Runs again on a palette change through the base page, so it starts from an empty list. m_listed
// keeps pointers into the observation list, which must stay valid until the next run. Without a
// computation, system or observation list the grid has its caption row alone.
void CPageSystemSurface::OnInitDialog()
{
    m_listed.clear();
    const CAdjustDef* c = Computation();
    if (c && m_system && m_lists.observations)
        for (const sObsDef* o : *m_lists.observations)
            if (o->type != 40 && !is_internal_observation(o) && o->systemId == m_system->id &&
                c->IsObservationActive(o))
                m_listed.push_back(o);
    m_systemBox->setVisible(m_showSystem);
    if (m_showSystem)
        FillTriggerGrid(*m_trigger, c, m_system);
    BuildObservationGrid();
    ShowObservationValues();
    OnContentResized();
}

void CPageSystemSurface::BuildObservationGrid()
{
    // m_columns maps grid columns to Columns values, and the two differ because kColSlot is left
    // out. A type 16 system gets {0, 2}, so the SD sits in grid column 1; a type 24 system with a
    // type 97 observation in the list gets {0, 2, 3, 4, 5}, so Rotation sits in grid column 4.
    m_columns = {kColObservation, kColSd};
    if (m_system && m_system->type != 16)
        m_columns.push_back(kColMaxAge);
    if (m_system && m_system->type == 24 && m_lists.observations && m_lists.observations->CountByType(97) > 0)
        m_columns.insert(m_columns.end(), {kColUseZ, kColRotation});
    const int rows = 1 + static_cast<int>(m_listed.size());
    m_grid->InitGrid(rows, static_cast<int>(m_columns.size()), 1, 1, nullptr, false);
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int r = 0; r < rows; ++r)
        m_grid->SetRowHeight(r, height);
    for (int col = 0; col < static_cast<int>(m_columns.size()); ++col)
    {
        // Indexed by the Columns value, not by the grid column, so the Slot text has to stay to
        // keep the later captions in place.
        static const char* const kHeaders[] = {"Observation", "Slot", "A priori SD", "Max Age", "Use 'Z'", "Rotation"};
        m_grid->SetCellDef({0, col, GCD_CAPTION, QString::fromLatin1(kHeaders[m_columns[size_t(col)]])});
    }
}

void CPageSystemSurface::ShowObservationValues()
{
    CAdjustDef* c = Computation();
    if (!c)
        return;
    bool modified = false;
    for (int r = 1; r <= static_cast<int>(m_listed.size()); ++r)
    {
        const sObsDef* s = m_listed[size_t(r - 1)];
        m_grid->SetCellDef(
            {r, 0, GCD_INFO, QString::fromLocal8Bit(std::string(s->name, strnlen(s->name, sizeof s->name)).c_str())});
        // A row without an entry shows its name only, and OnEndEditObservations skips it as well.
        sAdjObsEntry* e = c->FindObsEntryOf(s);
        if (!e)
            continue;
        const std::uint32_t centred = kGcdFormat | 0x1;
        if (int col = ColumnOf(kColSd); col >= 0)
            m_grid->SetCellDef(
                {r, col, GCD_EDIT, NumberWithUnit(e->aprioriSd, UnitText(GetUnitLabel(s->unitCode, true))), centred});
        if (int col = ColumnOf(kColMaxAge); col >= 0)
            m_grid->SetCellDef({r, col, GCD_EDIT, UnitText(AgeThresholdText(e->maxAge)), centred});
        if (int col = ColumnOf(kColUseZ); col >= 0)
        {
            // The list is not tested for null because m_listed has rows only if OnInitDialog found
            // one.
            const sObsDef* z = FindZObservation(*m_lists.observations, *s);
            const bool on = z && c->IsObservationActive(z);
            CGridCellBase* cell = m_grid->SetCellDef({r, col, GCD_CHECK | GCD_INFO, on ? "Yes" : "No"});
            if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
                check->SetCheck(on);
        }
        if (int col = ColumnOf(kColRotation); col >= 0)
        {
            // An entry without a rotation source takes the course of its
            // from-node's object.
            if (EntryRotation(*e) == 0)
            {
                SetEntryRotation(*e, 32);
                modified = true;
            }
            GnssChoice choice;
            for (const auto& [value, text] : RotationChoices(*s, m_lists.objects, m_lists.nodes))
            {
                choice.texts << QString::fromLocal8Bit(text.c_str());
                choice.data.push_back(value);
            }
            QString shown;
            for (std::size_t i = 0; i < choice.data.size(); ++i)
                if (choice.data[i] == EntryRotation(*e))
                    shown = choice.texts[int(i)];
            m_grid->SetCellDef({r, col, GCD_COMBO, shown, kGcdFormat, 0, -1, &choice.texts, &choice.data});
        }
    }
    if (modified)
        NotifyModified();
    m_grid->update();
}

void CPageSystemSurface::OnEndEditObservations(int row, int col)
{
    CAdjustDef* c = Computation();
    if (!c || row < 1)
        return;
    const int rows = static_cast<int>(m_listed.size());
    const int ageCol = ColumnOf(kColMaxAge);
    // A maximum age typed into one row is copied to the other selected rows first, so that the
    // loop below stores it for them too. With rows 2, 3 and 5 selected, an edit in row 3 also
    // reaches 2 and 5.
    if (col == ageCol && ageCol >= 0)
        for (int r = 1; r <= rows; ++r)
            if (r != row && m_grid->IsCellSelected(r, col))
                m_grid->SetItemText(r, col, m_grid->GetItemText(row, col));
    bool zChanged = false;
    for (int r = 1; r <= rows; ++r)
    {
        const sObsDef* s = m_listed[size_t(r - 1)];
        if (!c->FindObsEntryOf(s))
            continue;
        const sObsDef* z = FindZObservation(*m_lists.observations, *s);
        const sObsDef* pair = m_lists.observations->FindPartner(s);
        auto text = [&](int kind) { return m_grid->GetItemText(r, ColumnOf(kind)).toLocal8Bit(); };
        StoreRelatedSd(*c, *s, z, pair, ReadCellNumber(text(kColSd).constData()));
        if (ageCol >= 0)
            StoreRelatedAge(*c, *s, z, pair, ReadSignedCellNumber(text(kColMaxAge).constData()));
        if (int zc = ColumnOf(kColUseZ); zc >= 0 && z)
            if (auto* check = dynamic_cast<const CGridCellCheck*>(m_grid->GetCell(r, zc)))
            {
                // The state is compared before and after the call, so the host hears of a height
                // change only if a Z observation really switched.
                const bool was = c->IsObservationActive(z);
                check->GetCheck() ? c->EnableObservation(z) : c->DisableObservation(z);
                zChanged = zChanged || was != c->IsObservationActive(z);
            }
        if (int rc = ColumnOf(kColRotation); rc >= 0)
        {
            // Only a positive value counts as a choice; otherwise the stored rotation stays.
            const std::int32_t rotation = m_grid->GetComboItemData(r, rc);
            if (rotation > 0)
                StoreRotationEverywhere(*m_lists.computations, *s, static_cast<std::uint32_t>(rotation));
        }
    }
    NotifyItemChanged(c, zChanged);
    ShowObservationValues();
}

void CPageSystemSurface::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    // The single trigger column fills the visible width but never shrinks below 40.
    m_trigger->SetColumnWidth(0, std::max(40, m_trigger->viewport()->width()));
    StretchColumns({m_grid}, 0);
}

} // namespace Rux::ComputationSetup
