#pragma once
// The program's dialog base: a dialog that reappears where the operator left
// it. It keeps its window rectangle ("Dialog Rectangle") or its whole window
// placement ("Window", the 44-byte record) under a key of its own, guarded by
// a layout "Version"; appends up to four commands to its system menu (the
// dialog's context menu here, as there is no system menu); has a size grip
// in its bottom-right corner; and can report the cursor entering and leaving
// it, checked on a 200 ms timer.
//
// Transparency is the window's opacity and hiding the caption makes the
// window frameless. On Wayland a program cannot place its windows: restored
// sizes apply there, positions do not.
#include "platform/mfc/CString.h"
#include "platform/win32/WindowPlacement.h"

#include <QDialog>

#include <array>
#include <memory>

class CRUXRegistry;
class QMenu;
class QSizeGrip;
class QTimer;

namespace Rux
{
// One command of the system menu: its text's string id, the command id and
// whether a separator goes before it.
struct sSystemMenuItem
{
    UINT stringId = 0;
    UINT commandId = 0;
    bool separator = true;
};

class QDialog : public ::QDialog
{
    Q_OBJECT
public:
    static constexpr DWORD LayoutVersion = 1;
    static constexpr int HoverTimerId = 1;
    static constexpr int HoverPeriodMs = 200;

    explicit QDialog(QWidget* parent = nullptr, bool hoverTimer = false);
    ~QDialog() override;

    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual BOOL InitDialog(const std::array<sSystemMenuItem, 4>& items);
    BOOL InitDialog() { return InitDialog(std::array<sSystemMenuItem, 4>{}); }

    void SetRegistryKey(int product, int component, LPCTSTR keyName);
    bool OpenRegistry(bool create);
    bool RestoreWindowRect();
    void SaveWindowRect();
    bool RestoreWindowPlacement(bool allowSmaller);
    void SaveWindowPlacement();
    void AppendSystemMenuItem(UINT stringId, UINT commandId, bool separator);
    void RemoveCloseCommand();
    void RemoveSizeCommands();
    bool SetTransparency(int percent);
    void ShowCaption(bool show);
    void GetSizeGripRect(RECT& rect) const;

    // The hover check; derived dialogs pass their own timer ticks here too.
    void OnTimer(int timerId);

    const CString& GetKeyName() const { return m_strKeyName; }
    CRUXRegistry* GetRegistry() const { return m_pRegistry.get(); }
    int GetTransparency() const { return m_nTransparency; }
    bool IsCaptionShown() const { return m_bCaptionShown; }
    QMenu* SystemMenu() const { return m_pSystemMenu; }
    QSizeGrip* SizeGrip() const { return m_pSizeGrip; }

signals:
    void systemCommand(UINT commandId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CString m_strKeyName;
    std::unique_ptr<CRUXRegistry> m_pRegistry;
    bool m_bHoverTimer = false;
    bool m_bCursorInside = false;
    int m_nTransparency = -1;
    bool m_bCaptionShown = true;
    QMenu* m_pSystemMenu = nullptr;
    QSizeGrip* m_pSizeGrip = nullptr;
    QTimer* m_pHoverTimer = nullptr;
};

// The placement a window has now, as the stored record: show command 1
// normal, 2 minimised, 3 maximised; the normal rectangle in screen
// coordinates.
WINDOWPLACEMENT GetWidgetPlacement(const QWidget& widget);
} // namespace Rux
