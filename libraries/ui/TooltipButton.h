#pragma once
// A push button with a tool tip that also shows while the button is
// disabled, so that a page can say why the button cannot be used. The tip
// is made on the first SetTooltipText and stays until RemoveTooltip; a tip
// switched off stays silent until a text is set again. The tip breaks lines
// only where its text has line breaks.
#include <QPushButton>

#include <memory>

class QMouseEvent;

class CTooltipButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CTooltipButton(QWidget* parent = nullptr);
    explicit CTooltipButton(const QString& text, QWidget* parent = nullptr);
    ~CTooltipButton() override;

    void SetTooltipText(const QString& text);
    // Sets a new text (an empty one keeps the old) and switches the tip on,
    // once the tip exists.
    void UpdateTooltipText(const QString& text);
    void ActivateTooltip(bool activate);
    void RemoveTooltip();
    bool HasTooltip() const { return m_tip != nullptr; }
    bool IsTooltipActive() const;
    QString GetTooltipText() const;

    // For a page that forwards its mouse moves: whether a move over the
    // parent lies on this disabled button, which receives no mouse events
    // itself. The tip then shows by the window system's hover handling; a
    // move elsewhere, or a button without tip, is nothing to the tip.
    bool RelayTooltipEvent(const QMouseEvent& parentMove) const;

protected:
    bool event(QEvent* e) override;

private:
    struct Tip
    {
        QString text;
        bool active = true;
    };
    void ApplyTip();
    std::unique_ptr<Tip> m_tip;
};
