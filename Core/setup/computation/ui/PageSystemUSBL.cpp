/*
 * Shows and stores the settings of a USBL system's targets, one grid row per target. OnInitDialog
 * turns each active type 43 observation of the system whose to-node exists into a target, picks
 * the columns and calls ShowTargetValues. An edit of a cell leads to StoreTargetValues, which
 * writes all rows back, tells the host and shows the values afresh. A target keeps only the id of
 * its first observation; the other two are looked up at that id plus 1 and plus 2. m_shownSlots
 * links the two directions, as it lets storing recognise slot texts that were not edited.
 */
#include "Core/setup/computation/ui/PageSystemUSBL.h"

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
#include "libraries/database/HdrLookups.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr const char* kSlotInUse = "Slot %s is already in use.\nDo you wish to proceed anyway?";

// The USBL system record's word at byte 36: 8 rotates the targets by a
// chosen heading or course.
bool HasRotation(const CHdrList* header, const sSysDef* system)
{
    if (!header || !system)
        return false;
    int recId = 0, link = 0, eventId = 0;
    const void* system202 = nullptr;
    // The lookup also hands back ids through its out parameters, which are not needed here; a
    // record left null counts as no rotation.
    FindUsblSystemRecord(*header, system, &recId, &link, &eventId, &system202);
    const auto* record = static_cast<const unsigned char*>(system202);
    if (!record)
        return false;
    // The record is an untyped block of bytes, so the word is copied out rather than read through
    // a cast pointer that might be misaligned.
    int32_t word = 0;
    std::memcpy(&word, record + 36, sizeof word);
    return word == 8;
}
} // namespace

CPageSystemUSBL::CPageSystemUSBL(QWidget* parent) : CTargetGridPage(QStringLiteral("USBL Targets"), parent)
{}

void CPageSystemUSBL::SetSystem(sSysDef* system, int computationId, int runMode)
{
    m_system = system;
    m_computationId = computationId;
    m_runMode = runMode;
}

void CPageSystemUSBL::OnInitDialog()
{
    m_targets.clear();
    const CAdjustDef* c = Computation();
    if (c && m_system && m_lists.observations && m_lists.nodes)
        for (const sObsDef* o : *m_lists.observations)
        {
            const sNodeDef* to = o->type == 43 && o->systemId == m_system->id && c->IsObservationActive(o)
                                     ? m_lists.nodes->FindById(o->toNode)
                                     : nullptr;
            if (!to)
                continue;
            sTarget t{};
            // At most 60 characters go into the 64-byte field and t starts zeroed, so the name
            // always ends in a zero.
            std::memcpy(t.name, to->name, std::min<std::size_t>(60, strnlen(to->name, sizeof to->name)));
            t.obsId = o->id;
            m_targets.push_back(t);
        }

    FillTriggerGrid(*m_trigger, c, m_system);

    // The order of m_columns is the order on screen, and ColumnOf translates back. Without a slot
    // column the list begins {0, 2, 3, 4}, so the SD is in grid column 1; with it the SD moves to
    // grid column 2. Code that reads cells must therefore go through ColumnOf.
    m_columns = {kColTarget};
    if (m_system && m_system->settingC1 > 0)
        m_columns.push_back(kColSlot);
    m_columns.insert(m_columns.end(), {kColSd, kColMaxAge, kColUseZ});
    if (HasRotation(m_lists.header, m_system))
        m_columns.push_back(kColRotation);
    const int rows = 1 + static_cast<int>(m_targets.size());
    m_grid->InitGrid(rows, static_cast<int>(m_columns.size()), 1, 1, nullptr, false);
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int r = 0; r < rows; ++r)
        m_grid->SetRowHeight(r, height);
    static const char* const kHeaders[] = {"Target", "Slot", "A priori SD", "Max Age", "Use 'Z'", "Rotation"};
    for (int col = 0; col < static_cast<int>(m_columns.size()); ++col)
        m_grid->SetCellDef({0, col, GCD_CAPTION, QString::fromLatin1(kHeaders[m_columns[size_t(col)]])});
    ShowTargetValues();
    OnContentResized();
}

void CPageSystemUSBL::ShowTargetValues()
{
    CAdjustDef* c = Computation();
    if (!c)
        return;
    bool modified = false;
    const std::uint32_t centred = kGcdFormat | 0x1;
    // Filled with empty texts first, so a row skipped below still has its place and the indices
    // match m_targets.
    m_shownSlots.assign(m_targets.size(), QByteArray());
    for (int r = 1; r <= static_cast<int>(m_targets.size()); ++r)
    {
        const sTarget& t = m_targets[size_t(r - 1)];
        m_grid->SetCellDef({r, 0, GCD_INFO, QString::fromLocal8Bit(t.name)});
        const sObsDef* x = m_lists.observations->FindById(t.obsId);
        sAdjObsEntry* e = x ? c->FindObsEntryOf(x) : nullptr;
        if (!e)
            continue;
        m_shownSlots[size_t(r - 1)] = QByteArray(x->label1, int(strnlen(x->label1, sizeof x->label1)));
        // The slot can be typed only in run mode 2, the same condition under which
        // StoreTargetValues reads it back.
        if (int col = ColumnOf(kColSlot); col >= 0)
            m_grid->SetCellDef({r, col, m_runMode == 2 ? GCD_EDIT : GCD_INFO,
                                QString::fromLocal8Bit(std::string(x->label1, strnlen(x->label1, 11)).c_str()),
                                centred});
        m_grid->SetCellDef({r, ColumnOf(kColSd), GCD_EDIT,
                            NumberWithUnit(e->aprioriSd, UnitText(GetUnitLabel(x->unitCode, true))), centred});
        m_grid->SetCellDef({r, ColumnOf(kColMaxAge), GCD_EDIT, UnitText(AgeThresholdText(e->maxAge)), centred});
        const sObsDef* z = m_lists.observations->FindById(t.obsId + 2);
        const bool on = z && c->IsObservationActive(z);
        if (auto* check = dynamic_cast<CGridCellCheck*>(
                m_grid->SetCellDef({r, ColumnOf(kColUseZ), GCD_CHECK | GCD_INFO, on ? "Yes" : "No"})))
            check->SetCheck(on);
        if (int col = ColumnOf(kColRotation); col >= 0)
        {
            // The default goes into the entry before the choices are built, since the loop below
            // finds the shown text by comparing with the entry's rotation. Showing the page can
            // thus change the computation, which is why the host is told afterwards.
            if (EntryRotation(*e) == 0)
            {
                SetEntryRotation(*e, 32);
                modified = true;
            }
            GnssChoice choice;
            QString shown;
            for (const auto& [value, text] : RotationChoices(*x, m_lists.objects, m_lists.nodes))
            {
                choice.texts << QString::fromLocal8Bit(text.c_str());
                choice.data.push_back(value);
                if (value == EntryRotation(*e))
                    shown = choice.texts.back();
            }
            m_grid->SetCellDef({r, col, GCD_COMBO, shown, kGcdFormat, 0, -1, &choice.texts, &choice.data});
        }
    }
    if (modified)
        NotifyModified();
    m_grid->update();
}

void CPageSystemUSBL::StoreTargetValues()
{
    CAdjustDef* c = Computation();
    if (!c || !m_lists.observations)
        return;
    bool zChanged = false;
    for (int r = 1; r <= static_cast<int>(m_targets.size()); ++r)
    {
        const int id = m_targets[size_t(r - 1)].obsId;
        sObsDef* x = m_lists.observations->FindById(id);
        sObsDef* y = m_lists.observations->FindById(id + 1);
        sObsDef* z = m_lists.observations->FindById(id + 2);
        // A target is stored as a whole or not at all: if one of the three observations or its
        // entry is missing, its cells are ignored. The entry lookups further down rely on this and
        // do not test for null.
        if (!x || !y || !z || !c->FindObsEntryOf(x) || !c->FindObsEntryOf(y) || !c->FindObsEntryOf(z))
            continue;
        auto text = [&](int kind) { return m_grid->GetItemText(r, ColumnOf(kind)).toLocal8Bit(); };
        if (int col = ColumnOf(kColSlot); col >= 0 && m_runMode == 2)
        {
            QByteArray slot = text(kColSlot).trimmed();
            // A slot as the page showed it is not stored again:
            // another target's edit would otherwise ask about this one
            // and could take back the slot just given away.
            const bool unchanged = size_t(r - 1) < m_shownSlots.size() && slot == m_shownSlots[size_t(r - 1)];
            if (!unchanged)
            {
                if (!slot.isEmpty() && CountSlotUses(*m_lists.observations, m_system->id, slot.constData(), {x, y, z}))
                {
                    CString question;
                    question.Format(kSlotInUse, slot.constData());
                    // The question comes before this target's slot is written. After a yes
                    // ClearSlotUses is called for the slot and the target takes it; after any
                    // other answer the text is emptied, and the loop below stores that empty slot
                    // in all three observations.
                    if (MessageBox(question.GetString(), "Computation Setup", MB_YESNO | MB_ICONQUESTION) == IDYES)
                        ClearSlotUses(*m_lists.observations, m_system->id, slot.constData(), {x, y, z});
                    else
                        slot.clear();
                }
                for (sObsDef* o : {x, y, z})
                    SetFirstSlot(*o, slot.constData());
            }
        }
        // dX and dY take the SD, dZ in the definitions' ratio.
        const float sd = ReadCellNumber(text(kColSd).constData());
        // StoreRelatedSd gets no paired observation here, so the second one receives its SD
        // directly, and only if the call reports success.
        if (StoreRelatedSd(*c, *x, z, nullptr, sd))
            c->FindObsEntryOf(y)->aprioriSd = sd;
        StoreRelatedAge(*c, *x, y, z, ReadSignedCellNumber(text(kColMaxAge).constData()));
        if (auto* check = dynamic_cast<const CGridCellCheck*>(m_grid->GetCell(r, ColumnOf(kColUseZ))))
        {
            // Taken before the switch, so that one real change in any row is enough to report a
            // height change and an unchanged check box reports none.
            const bool was = c->IsObservationActive(z);
            check->GetCheck() ? c->EnableObservation(z) : c->DisableObservation(z);
            zChanged = zChanged || was != c->IsObservationActive(z);
        }
        // A value of zero or less means that nothing was chosen and leaves the three entries as
        // they are.
        if (int col = ColumnOf(kColRotation); col >= 0)
            if (const std::int32_t rotation = m_grid->GetComboItemData(r, col); rotation > 0)
                for (const sObsDef* o : {x, y, z})
                    SetEntryRotation(*c->FindObsEntryOf(o), static_cast<std::uint32_t>(rotation));
    }
    NotifyItemChanged(c, zChanged);
    // Besides restoring the number and unit format, this refreshes m_shownSlots, against which the
    // next edit is compared. Without it a slot stored just now would count as edited again.
    ShowTargetValues();
}

void CPageSystemUSBL::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    m_trigger->SetColumnWidth(0, std::max(40, m_trigger->viewport()->width()));
    m_grid->SetColumnWidth(0, 100);
    StretchColumns({m_grid}, 1);
}

} // namespace Rux::ComputationSetup
