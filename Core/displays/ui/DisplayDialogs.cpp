/*
 * Gives the dialogs their message box, a relay for settings broadcasts, dialog-unit geometry and
 * display-kind icons. The listener holds a registration token from construction to destruction and
 * passes a matching broadcast on to the receiver's event loop. The other functions keep no state
 * and build on each other: client sizing goes through the unit conversion, and a kind's icon
 * through the image-list lookup.
 */
#include "Core/displays/ui/DisplayDialogs.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "Core/displays/DisplayKinds.h"
#include "libraries/ipc/SettingsBroadcaster.h"
#include "platform/win32/MessageBox.h"

namespace dm::ui
{
int DisplayManagerMessageBox(const CString& text, UINT style, QWidget*)
{
    // The owner is not modelled by the message-box service: every box is
    // application-modal, which keeps the dialog that asked blocked.
    return MessageBox(text, kDisplayManagementCaption, style);
}

CProjectSettingsListener::CProjectSettingsListener(QObject* receiver, std::function<void()> changed)
{
    const UINT message = Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName);
    // Becomes null when the receiver is destroyed, so a later broadcast is dropped instead of
    // reaching a dead object.
    QPointer<QObject> target(receiver);
    m_token = Rux::WindowMessageService::Instance().AddReceiver(
        [message, target, changed = std::move(changed)](UINT m, WPARAM, LPARAM, bool) {
            if (m != message || !target)
                return;
            // The broadcast arrives on the sender's thread.
            QMetaObject::invokeMethod(
                target.data(),
                [target, changed]() {
                    if (target)
                        changed();
                },
                Qt::QueuedConnection);
        });
}

CProjectSettingsListener::~CProjectSettingsListener()
{
    Rux::WindowMessageService::Instance().RemoveReceiver(m_token);
}

QRect DialogUnits(QWidget* dialog, int x, int y, int width, int height)
{
    // The result depends on the dialog's font at this moment, so the font must be set before
    // controls are placed or the dialog is sized.
    return MapDialogRect(dialog->font(), QRect(x, y, width, height));
}

void SetDialogClientSize(QWidget* dialog, int width, int height)
{
    const QRect r = DialogUnits(dialog, 0, 0, width, height);
    dialog->resize(r.width(), r.height());
}

QIcon KindImageIcon(const CKindImageList* images, int index)
{
    // A missing list or an index such as -1 ends here with a null icon, so callers may pass on a
    // lookup result unchecked.
    if (images == nullptr || index < 0 || index >= images->GetImageCount())
        return QIcon();
    const std::vector<uint32_t>& pixels = images->Image(index);
    QImage image(images->Width(), images->Height(), QImage::Format_ARGB32);
    // Pixels are stored row by row: in an image 16 wide, x = 3, y = 2 reads element 2 * 16 + 3 =
    // 35.
    for (int y = 0; y < images->Height(); ++y)
        for (int x = 0; x < images->Width(); ++x)
            image.setPixel(x, y, pixels[size_t(y) * size_t(images->Width()) + size_t(x)]);
    return QIcon(QPixmap::fromImage(image));
}

QIcon DisplayKindIcon(const CAvailableDisplays& kinds, int kind)
{
    return KindImageIcon(kinds.GetImageList(), kinds.GetImageIndex(kind));
}
} // namespace dm::ui
