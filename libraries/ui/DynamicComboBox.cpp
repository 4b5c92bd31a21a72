#include "libraries/ui/DynamicComboBox.h"

#include "libraries/ui/base/ToolbarComboSizes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QWidgetAction>

#include <algorithm>

namespace Rux::UI::Customizable
{
namespace
{
// The toolbar action that shows the combo. Taking the action off the toolbar,
// or the toolbar going away, hands the combo back instead of deleting it; the
// combo owns the action.
class ComboSlotAction : public QWidgetAction
{
public:
    ComboSlotAction(QObject* parent, QWidget* combo) : QWidgetAction(parent), m_combo(combo) {}

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        if (m_combo == nullptr)
            return nullptr;
        m_combo->setParent(parent);
        return m_combo;
    }
    void deleteWidget(QWidget* widget) override
    {
        widget->hide();
        widget->setParent(nullptr);
    }

private:
    QPointer<QWidget> m_combo;
};
} // namespace

CDynamicComboBox::CDynamicComboBox(QWidget* parent) : QComboBox(parent)
{}

CDynamicComboBox::~CDynamicComboBox()
{
    DestroyCombo();
}

bool CDynamicComboBox::CreateInToolbar(CDynamicToolBar* toolbar, std::uint32_t command, int buttonSize, int baseWidth,
                                       int percent)
{
    int fontHeight = 0;
    double factor = 1.0;
    GetComboSizeClass(buttonSize, fontHeight, factor);
    return CreateInToolbar(toolbar, command, fontHeight, ComboWidthForClass(buttonSize, baseWidth, percent));
}

bool CDynamicComboBox::CreateInToolbar(CDynamicToolBar* toolbar, std::uint32_t command, int fontHeight, int width)
{
    if (toolbar == nullptr)
        return false;
    const int index = toolbar->CommandToIndex(command);
    if (index < 0)
        return false;
    DestroyCombo();
    m_command = command;
    m_fontHeight = fontHeight;
    m_width = width;
    setObjectName(QStringLiteral("Combo_%1").arg(command));
    // Arial where it is installed; elsewhere a substitute would differ from
    // the rest of the window, so the window's own family is taken.
    QFont font(QStringLiteral("Arial"));
    if (!QFontInfo(font).exactMatch())
        font = toolbar->font();
    font.setPixelSize(std::max(1, fontHeight));
    setFont(font);
    setFixedWidth(width);
    // The open list may reach the creation height below the toolbar.
    view()->setMaximumHeight(std::max(1, GetCreationHeight() - sizeHint().height()));

    auto* slot = new ComboSlotAction(nullptr, this);
    if (!toolbar->MakeWidgetSlot(index, slot))
    {
        delete slot;
        return false;
    }
    m_toolbar = toolbar;
    m_slot = slot;
    show();
    return true;
}

void CDynamicComboBox::DestroyCombo()
{
    if (m_slot == nullptr)
        return;
    if (m_toolbar != nullptr)
        m_toolbar->removeAction(m_slot); // hands the combo back
    delete m_slot;
    m_slot = nullptr;
    m_toolbar = nullptr;
    hide();
    setParent(nullptr);
}

int CDynamicComboBox::GetCreationHeight() const
{
    return ComboCreationHeight(m_fontHeight);
}

void CDynamicComboBox::SetRedraw(bool redraw)
{
    setUpdatesEnabled(redraw);
    if (redraw)
        update();
}

void CDynamicComboBox::Fill(const std::vector<QString>& strings, const std::vector<std::uint32_t>& data, bool redraw)
{
    setUpdatesEnabled(false);
    clear();
    if (!strings.empty())
    {
        // Measured in the application's font, then scaled to the combo's
        // font height (a 16-pixel font measures as it stands).
        const QFontMetricsF metrics(QApplication::font());
        const double average = metrics.averageCharWidth();
        double widest = 0;
        for (std::size_t i = 0; i < strings.size(); ++i)
        {
            addItem(strings[i], QVariant::fromValue<quint32>(i < data.size() ? data[i] : std::uint32_t(i)));
            widest = std::max(widest, metrics.horizontalAdvance(strings[i]) + 2 * average);
        }
        const int dropped = ComboDroppedWidth(widest, m_fontHeight, m_width);
        if (dropped >= 0)
        {
            m_droppedWidth = dropped;
            view()->setMinimumWidth(dropped);
        }
    }
    if (redraw)
        SetRedraw(true);
}

void CDynamicComboBox::Fill(const std::vector<std::string>& strings, bool redraw)
{
    std::vector<QString> texts;
    texts.reserve(strings.size());
    for (const std::string& s : strings)
        texts.push_back(QString::fromStdString(s));
    Fill(texts, {}, redraw);
}
} // namespace Rux::UI::Customizable
