#pragma once
// What the display manager's dialogs share: their message box with the
// caption "Display Management", controls placed in dialog units under their
// control numbers, and the icons of display kinds taken from the catalogue's
// image list.
#include <QIcon>
#include <QObject>
#include <functional>
#include <QRect>
#include <QString>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Types.h"

class QWidget;
namespace dm
{
class CAvailableDisplays;
class CKindImageList;
} // namespace dm

namespace dm::ui
{
inline constexpr const char* kDisplayManagementCaption = "Display Management";
inline constexpr int IDC_HELP = 57670;
// A title already taken by a display of the same kind in the set.
inline constexpr const char* kTitleExists =
    "Display name '%s' already exists for this type. Please select another name.";

// Every message of the display manager's dialogs goes through here.
int DisplayManagerMessageBox(const CString& text, UINT style, QWidget* owner);

// Creates a control of type T as a child of the dialog, with its control
// number, placed at the rectangle given in dialog units.
QRect DialogUnits(QWidget* dialog, int x, int y, int width, int height);
template <class T, class... Args> T* AddDialogControl(QWidget* dialog, int id, const QRect& units, Args&&... args);

// Calls back on the receiver's thread whenever the project settings changed
// ("_RUXMESSAGE_PS"), for as long as it lives.
class CProjectSettingsListener
{
public:
    CProjectSettingsListener(QObject* receiver, std::function<void()> changed);
    ~CProjectSettingsListener();
    CProjectSettingsListener(const CProjectSettingsListener&) = delete;
    CProjectSettingsListener& operator=(const CProjectSettingsListener&) = delete;

private:
    int m_token = 0;
};

// Texts between the program's strings and Qt's.
inline QString Q(const CString& text)
{
    return QString::fromStdString(text.str());
}
inline CString C(const QString& text)
{
    return CString(text.toStdString().c_str());
}

// Sizes the dialog's client area in dialog units.
void SetDialogClientSize(QWidget* dialog, int width, int height);

// The image of the list as an icon; a null icon for an index out of range.
QIcon KindImageIcon(const CKindImageList* images, int index);
// The icon of a display kind in the catalogue's image list.
QIcon DisplayKindIcon(const CAvailableDisplays& kinds, int kind);
} // namespace dm::ui

#include "libraries/ui/DialogControls.h"
#include "libraries/ui/DialogLayout.h"

template <class T, class... Args>
T* dm::ui::AddDialogControl(QWidget* dialog, int id, const QRect& units, Args&&... args)
{
    T* control = new T(std::forward<Args>(args)..., dialog);
    control->setGeometry(units);
    SetDlgItemId(control, id);
    return control;
}
