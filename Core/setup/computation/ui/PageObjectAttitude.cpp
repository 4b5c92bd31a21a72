/*
 * Lets the user order and edit two lists of sources, one for heading and one for pitch and roll,
 * each in its own grid with buttons to move a row. OnSetActive loads both lists from the object
 * and builds the grids. An edit or a successful move writes the changed list straight back to the
 * object and notifies the host. SetObject must come before activation, otherwise nothing is loaded
 * or stored.
 */
#include "Core/setup/computation/ui/PageObjectAttitude.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/setup/computation/ui/PageGrids.h"
#include "libraries/database/DefRecords.h"
#include "libraries/ui/QGridCtrl.h"

namespace Rux::ComputationSetup
{

CPageObjectAttitude::CPageObjectAttitude(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Builds one group and returns its list. The two calls differ only in texts and kind, so the
    // signals of both groups reach shared handlers that get the list as argument.
    auto makeGroup = [&](const char* title, const char* up, const char* down, SourceListKind kind) {
        auto* group = new QGroupBox(QString::fromUtf8(title), this);
        auto* inner = new QVBoxLayout(group);
        auto* grid = new QGridCtrl(group);
        inner->addWidget(grid);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* u = new QPushButton(QString::fromUtf8(up), group);
        auto* d = new QPushButton(QString::fromUtf8(down), group);
        buttons->addWidget(u);
        buttons->addWidget(d);
        inner->addLayout(buttons);
        layout->addWidget(group);
        auto* list = new CSourcePriorityGrid(grid, u, d, kind);
        connect(u, &QPushButton::clicked, this, [this, list] { OnMove(*list, -1); });
        connect(d, &QPushButton::clicked, this, [this, list] { OnMove(*list, +1); });
        connect(grid, &CGridCtrl::beginLabelEdit, this, [this, list](int, int) { OnBeginEdit(*list); });
        connect(grid, &CGridCtrl::endLabelEdit, this, [this, list](int, int, int) { OnEndEdit(*list); });
        return list;
    };
    m_heading = makeGroup("Heading", "Move &Up", "Move &Down", kSourceHeading);
    m_pitchRoll = makeGroup("Pitch - Roll", "Move U&p", "Move D&own", kSourcePitchRoll);
    // Connected after both lists exist, because each handler clears the focus in the other list.
    connect(&m_heading->Grid(), &CGridCtrl::focusCellChanged, this, [this](int, int) {
        m_pitchRoll->Grid().ClearFocus(true);
        m_heading->UpdateButtons();
    });
    connect(&m_pitchRoll->Grid(), &CGridCtrl::focusCellChanged, this, [this](int, int) {
        m_heading->Grid().ClearFocus(true);
        m_pitchRoll->UpdateButtons();
    });
}

void CPageObjectAttitude::SetDefinitionLists(const TreeLists& lists, const PageSettings& settings)
{
    m_lists = lists;
    m_settings = settings;
    // The lists get pointers to the page's own copies, so these must stay in place as long as the
    // lists use them.
    m_heading->SetLists(&m_lists, &m_settings);
    m_pitchRoll->SetLists(&m_lists, &m_settings);
}

void CPageObjectAttitude::SetObject(sObjDef* object, int computationId)
{
    m_object = object;
    m_computationId = computationId;
}

void CPageObjectAttitude::OnSetActive()
{
    if (m_object)
    {
        m_heading->Load(m_object->headingObs);
        m_pitchRoll->Load(m_object->attitudeObs);
    }
    m_heading->Build(false);
    m_pitchRoll->Build(false);
    OnContentResized();
}

void CPageObjectAttitude::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    for (CSourcePriorityGrid* list : {m_heading, m_pitchRoll})
    {
        list->Grid().SetColumnWidth(0, 75);
        StretchColumns({&list->Grid()}, 1);
    }
}

void CPageObjectAttitude::StoreList(CSourcePriorityGrid& list)
{
    if (!m_object)
        return;
    // The target follows from the address of the list: anything but the heading list goes to
    // attitudeObs.
    list.Store(&list == m_heading ? m_object->headingObs : m_object->attitudeObs);
    NotifyPageModified(this);
}

void CPageObjectAttitude::OnBeginEdit(CSourcePriorityGrid& list)
{
    // Build(true) lasts for the edit only; OnEndEdit returns to Build(false).
    list.Build(true);
}

void CPageObjectAttitude::OnEndEdit(CSourcePriorityGrid& list)
{
    StoreList(list);
    list.Build(false);
}

void CPageObjectAttitude::OnMove(CSourcePriorityGrid& list, int direction)
{
    // When Move reports false, nothing is stored and the host is not notified.
    if (list.Move(direction))
        StoreList(list);
}

} // namespace Rux::ComputationSetup
