#pragma once
// An edit field that paints itself with a background and text colour of
// its own (the session information shows text on the tooltip colour).

#include <QLineEdit>

#include <cstdint>

class CColorEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CColorEdit(QWidget* parent = nullptr);
    void SetBackColor(std::uint32_t colour);
    void SetTextColor(std::uint32_t colour);
    // Exactly 1 keeps the background; any other value makes the field
    // writable on the caption-text colour.
    void SetReadOnly(int readOnly);
    std::uint32_t GetBackColor() const { return m_crBack; }
    std::uint32_t GetTextColor() const { return m_crText; }

private:
    void ApplyColours();
    std::uint32_t m_crBack;
    std::uint32_t m_crText;
};
