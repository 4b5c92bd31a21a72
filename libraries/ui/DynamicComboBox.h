#pragma once
// A drop-down list that takes the place of one button of a customisable
// toolbar: its font and width follow the toolbar's size class, and its open
// list is as wide as its widest entry. Derived classes decide what the list
// holds (Refill).
//
// While it sits on a toolbar the combo is shown as the toolbar's child; when
// the toolbar goes away, or DestroyCombo takes it off, it is handed back
// without parent, and it can be placed anew with CreateInToolbar.

#include "libraries/ui/DynamicToolBar.h"

#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

namespace Rux::UI::Customizable
{
class CDynamicComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CDynamicComboBox(QWidget* parent = nullptr);
    ~CDynamicComboBox() override;

    // Font height and width from the size class; false when the toolbar has
    // no button of the command.
    bool CreateInToolbar(CDynamicToolBar* toolbar, std::uint32_t command, int buttonSize, int baseWidth, int percent);
    bool CreateInToolbar(CDynamicToolBar* toolbar, std::uint32_t command, int fontHeight, int width);
    void DestroyCombo();
    bool IsCreated() const { return m_slot != nullptr; }

    // Replaces all items; an item without data gets its index. With redraw
    // false the combo stays frozen until SetRedraw(true).
    void Fill(const std::vector<QString>& strings, const std::vector<std::uint32_t>& data, bool redraw);
    void Fill(const std::vector<QString>& strings, bool redraw) { Fill(strings, {}, redraw); }
    void Fill(const std::vector<std::string>& strings, bool redraw);
    void SetRedraw(bool redraw);
    bool IsRedrawOn() const { return updatesEnabled(); }

    virtual void Refill() = 0;

    std::uint32_t GetCommandId() const { return m_command; }
    int GetFontHeight() const { return m_fontHeight; }
    int GetComboWidth() const { return m_width; }
    // Height of the combo with its list open.
    int GetCreationHeight() const;
    // Width of the open list; 0 until a fill has set it.
    int GetDroppedWidth() const { return m_droppedWidth; }

private:
    std::uint32_t m_command = 0;
    int m_fontHeight = 0;
    int m_width = 0;
    int m_droppedWidth = 0;
    QPointer<CDynamicToolBar> m_toolbar;
    QAction* m_slot = nullptr;
};
} // namespace Rux::UI::Customizable
