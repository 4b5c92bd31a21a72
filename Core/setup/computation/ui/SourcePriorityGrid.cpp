/*
 * Keeps a priority list of sources in m_list and mirrors it in a grid, where row r shows entry r -
 * 1 below the captions. Load reads the ten slots of a record, Build draws the list, and Store
 * writes it back together with the ages and skew flags found in the cells. Build must therefore
 * follow Load before Store is called, or the cells would belong to another list. Move swaps two
 * entries and redraws at once, which keeps both in step. The kind given at construction decides
 * the texts and which related observations share an age.
 */
#include "Core/setup/computation/ui/SourcePriorityGrid.h"

#include <QPushButton>
#include <algorithm>

#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr int32_t kFirstObservationId = 1000001;

// Prefers an entry found with the active filter and falls back to a search with -1, so an
// observation without an active entry can still show its age.
const sAdjObsEntry* ShownEntry(const CAdjDefList* computations, int id)
{
    if (!computations)
        return nullptr;
    const sAdjObsEntry* e = computations->FindEntryOfObsId(id, kAdjEntryActive);
    return e ? e : computations->FindEntryOfObsId(id, -1);
}
} // namespace

std::vector<int> RelatedAgeObservations(const CObsDefList& observations, int observationId, SourceListKind kind)
{
    std::vector<int> related;
    const sObsDef* o = observations.FindById(observationId);
    if (!o || kind == kSourceHeading)
        return related;
    if (o->type >= 46 && o->type <= 48)
    {
        // Pitch, roll and heave of one sensor have consecutive ids; only
        // those that are there and belong to the same system are changed.
        const int first = o->id - (o->type - 46);
        // The type tells the position within the triple. For type 47 with id 1000012, first is
        // 1000011 and the loop visits 1000011 to 1000013; 1000012 itself is passed over, and a
        // neighbour counts only if its type fits its place.
        for (int id = first; id < first + 3; ++id)
        {
            const sObsDef* r = id == o->id ? nullptr : observations.FindById(id);
            if (r && r->systemId == o->systemId && r->type == 46 + (id - first))
                related.push_back(id);
        }
    }
    else if (o->type == 92 && kind == kSourcePitchRoll)
        for (const sObsDef* r : observations)
            if (r->systemId == o->systemId && r->type == 93)
            {
                related.push_back(r->id);
                break;
            }
    return related;
}

CSourcePriorityGrid::CSourcePriorityGrid(QGridCtrl* grid, QPushButton* up, QPushButton* down, SourceListKind kind)
    : QObject(grid), m_grid(grid), m_up(up), m_down(down), m_kind(kind)
{}

void CSourcePriorityGrid::Load(const int32_t (&entries)[10])
{
    // Zeros are dropped and a repeated entry keeps its first place: 1000005, 0, -1, 1000005
    // becomes 1000005, -1. The list can therefore never exceed ten entries.
    m_list.clear();
    for (int32_t v : entries)
        if (v != 0 && std::find(m_list.begin(), m_list.end(), v) == m_list.end())
            m_list.push_back(v);
}

QString CSourcePriorityGrid::MethodText(int32_t entry) const
{
    const bool advanced = m_settings && m_settings->advancedUser >= 1;
    if (entry < 0)
    {
        static const unsigned ids[3][3] = {{20074, 20077, 20195}, {20082, 20078, 20196}, {20082, 20078, 20196}};
        static const char* const texts[3][3] = {{"Course Made Good", "Bearing", "Computed Heading"},
                                                {"Disabled", "Computed Pitch and Roll", "Computed Attitude"},
                                                {"Disabled", "Computed Pitch and Roll", "Computed Attitude"}};
        // Entry -1 selects column 0, -2 column 1 and -3 column 2; anything lower is held at column
        // 2 to stay inside the tables. For a heading list, -2 gives "Bearing".
        const int i = std::clamp(-entry - 1, 0, 2);
        return ResourceText(ids[m_kind][i], texts[m_kind][i]);
    }
    if (entry >= kFirstObservationId)
    {
        const sObsDef* o = m_lists && m_lists->observations ? m_lists->observations->FindById(entry) : nullptr;
        // A pitch-roll source is named after its system where that is found, otherwise after the
        // observation.
        const sSysDef* s =
            o && m_kind == kSourcePitchRoll && m_lists->systems ? m_lists->systems->FindById(o->systemId) : nullptr;
        QString name = s ? QText(GetSysDefName(s)) : o ? QText(GetObsDefName(o)) : QString();
        if (name.isEmpty())
            name = QStringLiteral("Unknown");
        return advanced ? QString("%1 (%2)").arg(name).arg(entry) : name;
    }
    const sObjDef* object = m_lists && m_lists->objects ? m_lists->objects->FindById(entry) : nullptr;
    QString name = object ? QText(GetObjDefName(object)) : QString();
    if (name.isEmpty())
        name = QStringLiteral("Unknown Object");
    const QString text = m_kind == kSourceHeading  ? QString("Heading %1").arg(name)
                         : m_kind == kSourceHeight ? QString("Height %1").arg(name)
                                                   : QString("Pitch-Roll %1").arg(name);
    return advanced ? QString("%1 (%2)").arg(text).arg(entry) : text;
}

void CSourcePriorityGrid::Build(bool editForm)
{
    // Read before InitGrid sets up the grid anew, so that the focus can be put back on the same
    // row at the end.
    const int selected = SelectedRow();
    QGridCtrl& g = *m_grid;
    g.InitGrid(int(m_list.size()) + 1, 4, 1, 0, nullptr, true);
    SetCaption(g, 0, 0, QStringLiteral("Priority"));
    SetCaption(g, 0, 1, QStringLiteral("Method"));
    SetCaption(g, 0, 2, QStringLiteral("Max Age"));
    SetCaption(g, 0, 3, QStringLiteral("Skew"));
    const bool advanced = m_settings && m_settings->advancedUser >= 1;
    for (size_t i = 0; i < m_list.size(); ++i)
    {
        const int row = int(i) + 1;
        const int32_t entry = m_list[i];
        g.SetCellDef({row, 0, GCD_INFO, QString::number(row), kGcdFormat});
        g.SetCellDef({row, 1, GCD_INFO, MethodText(entry)});
        // The cast is needed because the age may be reset in the entry below. Objects and methods
        // have no entry and take the branch without editable cells.
        sAdjObsEntry* e = entry >= kFirstObservationId && m_lists
                              ? const_cast<sAdjObsEntry*>(ShownEntry(m_lists->computations, entry))
                              : nullptr;
        if (!e)
        {
            SetValue(g, row, 2,
                     entry > 0 && entry < kFirstObservationId ? QStringLiteral("N/A") : QStringLiteral("Not Used"),
                     false);
            SetValue(g, row, 3, QStringLiteral("N/A"), false);
            continue;
        }
        const sObsDef* o = m_lists->observations ? m_lists->observations->FindById(entry) : nullptr;
        const bool editable = advanced || (o && o->number >= 0);
        // This changes the entry itself, not just the display: where the user may not edit the
        // age, it is set to zero, and the skew cell then shows N/A.
        if (!editable)
            e->maxAge = 0.0f;
        CString age;
        age.Format(editForm ? "%0.2f" : "%0.2f [s]", double(e->maxAge));
        SetValue(g, row, 2, e->maxAge > 0.0f || editForm ? QText(age) : QStringLiteral("Not Used"), editable);
        if (e->maxAge != 0.0f)
            SetCheck(g, row, 3, e->skewAge != 0.0f ? QStringLiteral("Yes") : QStringLiteral("No"), e->skewAge != 0.0f);
        else
            SetValue(g, row, 3, QStringLiteral("N/A"), false);
    }
    if (selected >= 0 && selected < int(m_list.size()))
        g.SetFocusCell(selected + 1, 1);
    g.update();
    UpdateButtons();
}

void CSourcePriorityGrid::Store(int32_t (&entries)[10])
{
    // Unused slots must read zero, since Load takes zero for empty. The slots are written even if
    // there are no computations to receive the ages.
    std::fill(std::begin(entries), std::end(entries), 0);
    for (size_t i = 0; i < m_list.size() && i < 10; ++i)
        entries[i] = m_list[i];
    if (!m_lists || !m_lists->computations)
        return;
    for (size_t i = 0; i < m_list.size(); ++i)
    {
        const int32_t id = m_list[i];
        if (id < kFirstObservationId)
            continue;
        const int row = int(i) + 1;
        double age = CellNumber(*m_grid, row, 2);
        if (age < 0.0)
            age = 0.0;
        // Build puts a check box in the skew column only for a non-zero age, so the cell type is
        // tested before its state is read. An age of zero always clears the skew.
        const bool skew =
            age != 0.0 && dynamic_cast<const CGridCellCheck*>(m_grid->GetCell(row, 3)) && CellChecked(*m_grid, row, 3);
        m_lists->computations->SetMaxAge(id, float(age), skew ? 1 : 0);
        if (m_kind != kSourceHeading && m_lists->observations)
            for (int related : RelatedAgeObservations(*m_lists->observations, id, m_kind))
                m_lists->computations->SetMaxAge(related, float(age), skew ? 1 : 0);
    }
}

bool CSourcePriorityGrid::Move(int direction)
{
    const int row = SelectedRow();
    const int to = row + direction;
    // With no selection row is -1, and moving down would give 0 as the target, so row has to be
    // tested as well.
    if (row < 0 || to < 0 || to >= int(m_list.size()))
        return false;
    std::swap(m_list[size_t(row)], m_list[size_t(to)]);
    Build(false);
    // Build puts the focus back on the old row, so the selection is moved here to follow the
    // entry.
    SelectRow(to);
    return true;
}

int CSourcePriorityGrid::SelectedRow() const
{
    // The focus may be on the caption row, or beyond the end after a shorter list was loaded; both
    // count as no selection.
    const int row = m_grid->GetFocusRow() - 1;
    return row >= 0 && size_t(row) < m_list.size() ? row : -1;
}

void CSourcePriorityGrid::SelectRow(int row)
{
    m_grid->SetFocusCell(row + 1, 1);
    UpdateButtons();
}

void CSourcePriorityGrid::UpdateButtons()
{
    const int row = SelectedRow();
    if (m_up)
        m_up->setEnabled(row > 0);
    if (m_down)
        m_down->setEnabled(row >= 0 && row + 1 < int(m_list.size()));
}

} // namespace Rux::ComputationSetup
