/*
 * Runs check-list dialogs on one shared cycle: the constructor builds the controls, OnInitDialog
 * fills the list once, and OnOK collects the checks before closing. The base class drives the
 * cycle, while FillList and Collect of each subclass read and write collections that the caller
 * owns through raw pointers. Those pointers must be set before OnInitDialog or exec, and must stay
 * valid until the dialog closes. A null input pointer leaves the list empty, and a null result
 * pointer makes OK discard the choice.
 */
#include "Core/dialogs/ui/DiaResetLists.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/SettingsBroadcaster.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "platform/win32/MessageBox.h"

namespace Rux::Dialogs
{
namespace
{
// A computation with this status starts unchecked; every other status starts checked.
constexpr int kNewComputationState = 2;
// Systems whose "driver" computes or merges what others read: nothing to
// reset at a device.
constexpr int kNotResettable[] = {16, 19, 24, 28, 29, 41};

// A record's fixed name field up to its terminating zero (or its end).
template <size_t N> QString FieldText(const char (&field)[N])
{
    // A name that fills the whole field has no zero, so find returns the end and all N bytes are
    // taken. "ROV" in a 32-byte field gives length 3.
    const char* end = std::find(field, field + N, '\0');
    return QString::fromUtf8(field, int(end - field));
}
} // namespace

// The list is not filled here, because FillList is pure virtual and the subclass does not exist
// yet.
CDiaCheckList::CDiaCheckList(const char* caption, int listId, const char* label, int height, QWidget* parent)
    : ::QDialog(parent)
{
    setWindowTitle(caption);
    SetClientUnits(this, 186, height);
    m_label = AddControl<QLabel>(this, -1, Units(this, 7, 7, 120, 8), label);
    // The list ends 7 units above the bottom edge: with height 95 it starts at 18, is 70 high and
    // ends at 88.
    m_list = AddControl<CCheckListBoxEx>(this, listId, Units(this, 7, 18, 118, height - 25));
    // Makes the & mnemonic in the label move the focus to the list.
    m_label->setBuddy(m_list);
    m_ok = AddControl<QPushButton>(this, IDOK, Units(this, 129, 7, 50, 14), "OK");
    m_cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 129, 24, 50, 14), "Cancel");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &::QDialog::reject);
}

bool CDiaCheckList::OnInitDialog()
{
    if (m_initialised)
        return true;
    // Later calls return early, so a caller can run OnInitDialog, change checks and then call exec
    // without losing them.
    m_initialised = true;
    m_list->ResetContent();
    FillList();
    return true;
}

int CDiaCheckList::exec()
{
    OnInitDialog();
    return ::QDialog::exec();
}

void CDiaCheckList::OnOK()
{
    // Collects before accept, so the caller's collection is complete when exec returns.
    Collect();
    accept();
}

bool CDiaCheckList::AddItem(const char* text, qint64 data, bool checked)
{
    const int index = m_list->AddString(QString::fromUtf8(text), data);
    if (index < 0)
        return false;
    // Uses the row that AddString reported, so the check does not depend on where the item was
    // inserted.
    m_list->SetCheck(index, checked);
    return true;
}

// ---------------------------------------------------------------------------

CDiaResetAdjustments::CDiaResetAdjustments(QWidget* parent)
    : CDiaCheckList("Reset Computations", IDC_LIST, "Available &Computations:", 95, parent)
{}

void CDiaResetAdjustments::FillList()
{
    if (!m_pAdjustments)
        return;
    for (int i = 0; i < m_pAdjustments->GetCount(); ++i)
    {
        const CAdjustDef* c = m_pAdjustments->GetAt(i);
        if (!c)
            continue;
        // The local byte array keeps the characters alive while AddItem reads them through a plain
        // pointer.
        const QByteArray name = FieldText(c->Record().name).toUtf8();
        AddItem(name.constData(), c->GetId(), c->Record().status != kNewComputationState);
    }
}

// Unchecked computations get an entry 0 rather than being left out, and ids from an earlier run
// are cleared. If two rows share an id, the later row wins.
void CDiaResetAdjustments::Collect()
{
    if (!m_pResetMap)
        return;
    m_pResetMap->clear();
    for (int i = 0; i < m_list->GetCount(); ++i)
        (*m_pResetMap)[int(m_list->GetItemData(i))] = m_list->GetCheck(i) ? 1 : 0;
}

// ---------------------------------------------------------------------------

CDiaResetKalmanFilters::CDiaResetKalmanFilters(QWidget* parent)
    : CDiaCheckList("Reset Kalman Filters", IDC_LIST, "Available &Objects:", 95, parent)
{}

// The result list is not consulted here, so earlier choices do not affect the checks.
void CDiaResetKalmanFilters::FillList()
{
    if (!m_pObjects)
        return;
    for (const sObjDef* o : *m_pObjects)
    {
        const QByteArray name = FieldText(o->name).toUtf8();
        AddItem(name.constData(), o->id, true);
    }
}

// With nothing checked the caller gets an empty list; ids from before are dropped.
void CDiaResetKalmanFilters::Collect()
{
    if (!m_pResetIds)
        return;
    m_pResetIds->clear();
    for (int i = 0; i < m_list->GetCount(); ++i)
        if (m_list->GetCheck(i))
            m_pResetIds->push_back(int(m_list->GetItemData(i)));
}

// ---------------------------------------------------------------------------

CDiaResetSystemIO::CDiaResetSystemIO(QWidget* parent)
    : CDiaCheckList("Reset System I/O", IDC_LIST, "Available &Systems:", 120, parent)
{
    m_selectAll = AddControl<QPushButton>(this, IDC_SELECT_ALL, Units(this, 129, 82, 50, 14), "&Select All");
    m_unselectAll = AddControl<QPushButton>(this, IDC_UNSELECT_ALL, Units(this, 129, 99, 50, 14), "&Unselect All");
    connect(m_selectAll, &QPushButton::clicked, this, [this]() { OnSelectAll(); });
    connect(m_unselectAll, &QPushButton::clicked, this, [this]() { OnUnselectAll(); });
}

CDiaResetSystemIO::~CDiaResetSystemIO()
{
    // The id is still 0 when OnInitDialog never ran, and then there is nothing to remove.
    if (m_broadcastReceiver)
        Rux::WindowMessageService::Instance().RemoveReceiver(m_broadcastReceiver);
}

// Types 11 and 44 pass; 16 is excluded by the table, and 0 and 45 by the range.
bool CDiaResetSystemIO::IsResettableType(int type)
{
    return type >= 1 && type <= 44 &&
           std::find(std::begin(kNotResettable), std::end(kNotResettable), type) == std::end(kNotResettable);
}

bool CDiaResetSystemIO::OnInitDialog()
{
    // Repeats the base's guard because the receiver is added before the base sets the flag.
    // Without it a second call would overwrite the first receiver's id, and the destructor could
    // no longer remove that receiver.
    if (m_initialised)
        return true;
    ApplyIcon();
    // The global settings changed: the icon follows the new palette. The
    // broadcast arrives on the sender's thread.
    const UINT message = Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName);
    QPointer<CDiaResetSystemIO> self(this);
    m_broadcastReceiver =
        Rux::WindowMessageService::Instance().AddReceiver([message, self](UINT m, WPARAM, LPARAM, bool) {
            if (m != message || !self)
                return;
            // Queues the icon change to the dialog's own thread, since widgets may only be touched
            // there.
            QMetaObject::invokeMethod(
                self.data(),
                [self]() {
                    if (self)
                        self->ApplyIcon();
                },
                Qt::QueuedConnection);
        });
    return CDiaCheckList::OnInitDialog();
}

void CDiaResetSystemIO::ApplyIcon()
{
    const QIcon icon = SmallWindowIcon(IDI_SMALL);
    if (!icon.isNull())
        setWindowIcon(icon);
}

// An id in the result list whose system has an excluded type gets no row, so OK drops it from the
// result.
void CDiaResetSystemIO::FillList()
{
    if (!m_pSystems)
        return;
    for (const sSysDef* s : *m_pSystems)
    {
        if (!IsResettableType(s->type))
            continue;
        const bool chosen =
            m_pResetIds && std::find(m_pResetIds->begin(), m_pResetIds->end(), s->id) != m_pResetIds->end();
        const QByteArray name = FieldText(s->name).toUtf8();
        AddItem(name.constData(), s->id, chosen);
    }
}

void CDiaResetSystemIO::Collect()
{
    if (!m_pResetIds)
        return;
    m_pResetIds->clear();
    for (int i = 0; i < m_list->GetCount(); ++i)
        if (m_list->GetCheck(i))
            m_pResetIds->push_back(int(m_list->GetItemData(i)));
}

// Changes only the check marks; the caller's list is rewritten on OK.
void CDiaResetSystemIO::SetAll(bool checked)
{
    for (int i = 0; i < m_list->GetCount(); ++i)
        m_list->SetCheck(i, checked);
}

// ---------------------------------------------------------------------------

CDiaPrintSettings::CDiaPrintSettings(QWidget* parent)
    : CDiaCheckList("Print Database Settings", IDC_LIST, "Available &Settings:", 80, parent)
{}

void CDiaPrintSettings::FillList()
{
    if (!m_pNames)
        return;
    for (size_t i = 0; i < m_pNames->size(); ++i)
    {
        // States may be missing or shorter than the names; such items start unchecked.
        const bool checked = m_pStates && i < m_pStates->size() && (*m_pStates)[i] != 0;
        AddItem((*m_pNames)[i].c_str(), qint64(i), checked);
    }
}

// The states are not cleared first, so entries beyond the listed names survive. A short vector
// grows as needed: with three names and states {1}, positions 1 and 2 are appended.
void CDiaPrintSettings::Collect()
{
    if (!m_pStates)
        return;
    for (int i = 0; i < m_list->GetCount(); ++i)
    {
        const size_t at = size_t(m_list->GetItemData(i));
        if (at >= m_pStates->size())
            m_pStates->resize(at + 1, 0);
        (*m_pStates)[at] = m_list->GetCheck(i) ? 1 : 0;
    }
}
} // namespace Rux::Dialogs
