#pragma once
// The toolbar window of the customisable toolbars. It keeps its own copies of
// the three image lists (normal, hot, disabled) so that its images can be
// rebuilt at any time, keeps its buttons as records (command, style, image)
// over the toolbar's actions, offers "Customize this toolbar" in its context
// menu, tells its owner when a floating toolbar is hidden, and can be locked
// in its dock. Requests that went to the main window as messages are signals
// here; the message values are carried along so that the receiver can tell
// toolbars configured for different handlers apart.

#include "libraries/ui/base/ImageList.h"

#include <QPointer>
#include <QToolBar>

#include <cstdint>
#include <optional>
#include <vector>

class QMainWindow;
class QMenu;

namespace Rux::UI::Customizable
{
class CDynamicToolBar : public QToolBar
{
    Q_OBJECT
public:
    // Button styles of the records.
    enum ButtonStyle : int
    {
        StyleButton = 0,
        StyleSeparator = 1,
        StyleDropDown = 2,
    };
    static constexpr std::uint32_t kCustomizeCommand = 5684;

    explicit CDynamicToolBar(QWidget* parent = nullptr);
    ~CDynamicToolBar() override;

    // Takes the parent as owner and the control id as the toolbar's id.
    bool Create(QWidget* parent, int controlId);
    bool CreateEx(QWidget* parent, int controlId) { return Create(parent, controlId); }
    int GetControlId() const { return m_controlId; }
    QWidget* GetOwner() const { return m_owner; }

    // Keeps copies of the three lists and shows them on the buttons.
    void SetImageLists(const CImageList* normal, const CImageList* hot, const CImageList* disabled);
    // Replaces image i of each owned list with image i of the sources; only
    // when all three owned lists exist and every source has that image.
    void ReplaceImage(const CImageList& normal, const CImageList& hot, const CImageList& disabled, int index);
    const CImageList* GetImageList(int mode) const;
    // The resource ids of the images (image i has ids[i]): an image whose
    // id has an icon in the desktop's icon theme shows that icon, the
    // list's drawing otherwise. Empty: the lists' drawings only. Grey: the
    // theme's icons are shown in grey, as the grey icon style draws its own.
    void SetImageIds(std::vector<std::int32_t> ids, bool grey = false);
    // Width of the first normal image; 0 without a normal list or images.
    int GetImageWidth() const;

    void SetCustomizeMessage(unsigned message) { m_customizeMessage = message; }
    unsigned GetCustomizeMessage() const { return m_customizeMessage; }
    void SetHideMessage(unsigned message) { m_hideMessage = message; }

    // Image and button sizes of the toolbar's size class.
    void SetSizes(int buttonWidth, int buttonHeight, int imageWidth, int imageHeight);

    // The button records.
    void AddButton(std::uint32_t command, int style, int image, const QString& tooltip, bool drawArrow);
    // Removes button `index`; false when there is none.
    bool DeleteButton(int index);
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // Index of the button of that command, -1 when there is none.
    int CommandToIndex(std::uint32_t command) const;
    std::uint32_t GetButtonCommand(int index) const;
    int GetButtonStyle(int index) const;
    int GetButtonImage(int index) const;
    QAction* GetButtonAction(int index) const;
    // Turns the button into a separator whose place the given widget action
    // takes (a combo over the command's button); false without such a button.
    bool MakeWidgetSlot(int index, QAction* slot);
    // Commands of the buttons that are not separators, in toolbar order.
    bool GetButtonCommands(std::vector<std::uint32_t>& commands) const;
    bool HasDropDownArrows() const { return m_drawArrows; }

    // Locked: docked and not movable. False without a frame, or when nothing
    // changed.
    bool LockDocking(bool lock, QMainWindow* frame);

    // The client rectangle the own frame is painted around: where the
    // buttons lie (the whole window when it has none).
    QRect FrameClientRect() const;

    // The context menu the toolbar would show; null when no customise
    // message is set.
    QMenu* CreateCustomizeMenu(QWidget* parent);

signals:
    void commandTriggered(std::uint32_t command);
    // The operator chose "Customize this toolbar".
    void customizeRequested(unsigned message, int toolbarId);
    // A floating toolbar became hidden.
    void hideRequested(unsigned message, int toolbarId);

protected:
    // The window's own flat frame and dashed gripper, over the style's panel.
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Button
    {
        std::uint32_t command = 0;
        int style = StyleButton;
        int image = -1;
        QAction* action = nullptr;
    };
    void ApplyIcons();
    QIcon IconOf(int image) const;

    std::vector<Button> m_buttons;
    std::optional<CImageList> m_normal, m_hot, m_disabled;
    std::vector<std::int32_t> m_imageIds;
    bool m_greyThemeIcons = false;
    unsigned m_customizeMessage = 0;
    unsigned m_hideMessage = 0;
    QPointer<QWidget> m_owner;
    int m_controlId = 0;
    QSize m_buttonSize{23, 22};
    bool m_drawArrows = false;
    bool m_locked = false;
    bool m_wasLocked = false;
};

// Placing one toolbar relative to another in the frame's docks. Each lays the
// frame out first; the bar keeps its size.
// In the reference bar's row, immediately to its right.
void DockControlBarRightOf(QMainWindow& frame, QToolBar* bar, QToolBar* reference);
// Immediately below the reference bar: in the next row at the reference
// bar's place, or in a new row when there is none.
void DockControlBarBelow(QMainWindow& frame, QToolBar* bar, QToolBar* reference);
// Right of the reference bar only when the frame is wide enough for it;
// false when it is not.
bool DockControlBarRightOfIfRoom(QMainWindow& frame, QToolBar* bar, QToolBar* reference);
} // namespace Rux::UI::Customizable
