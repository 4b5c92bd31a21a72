#pragma once
// Placing the controls of the online dialogs as their templates did: in
// dialog units of the dialog's font, each control carrying its control id.
#include <QRect>
#include <QWidget>

#include <utility>

#include "libraries/ui/DialogControls.h"
#include "libraries/ui/DialogLayout.h"

namespace Rux::Dialogs
{
inline QRect Units(QWidget* dialog, int x, int y, int width, int height)
{
    return MapDialogRect(dialog->font(), QRect(x, y, width, height));
}

inline void SetClientUnits(QWidget* dialog, int width, int height)
{
    const QRect r = Units(dialog, 0, 0, width, height);
    dialog->resize(r.width(), r.height());
}

// A control of type T made a child of the dialog at the rectangle in units.
template <class T, class... Args> T* AddControl(QWidget* dialog, int id, const QRect& units, Args&&... args)
{
    T* control = new T(std::forward<Args>(args)..., dialog);
    control->setGeometry(units);
    SetDlgItemId(control, id);
    return control;
}
} // namespace Rux::Dialogs
