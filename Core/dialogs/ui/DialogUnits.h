#pragma once
// Placing the controls of the online dialogs as their templates did: in
// dialog units of the dialog's font, each control carrying its control id.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <utility>

#include "libraries/ui/DialogControls.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/base/ResourceBitmaps.h"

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

// A small (16 x 16) window icon of the resource library; a null icon when
// the library has none of that id.
inline QIcon SmallWindowIcon(int id)
{
    HICON icon = nullptr;
    if (!CRuxResourceBitmaps::GetIcon(icon, id))
        return QIcon();
    std::vector<uint32_t> pixels;
    QIcon result;
    if (CRuxResourceBitmaps::CreateIconBitmap(&icon, pixels, 16, 16, nullptr) && pixels.size() == 16u * 16u)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image.setPixel(x, y, pixels[size_t(y * 16 + x)]);
        result = QIcon(QPixmap::fromImage(image));
    }
    CRuxResourceBitmaps::DeleteIcon(icon);
    return result;
}
} // namespace Rux::Dialogs
