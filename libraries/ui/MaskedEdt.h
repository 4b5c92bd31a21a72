#pragma once
// The masked edit control: an overwrite-mode line edit over a masked
// layout (CMaskedText). The window always shows the layout's current text,
// re-formatted after each handled key, so what the operator sees is what
// the readers of the value get.

#include "libraries/ui/base/MaskedText.h"

#include <QLineEdit>

class CMaskedEdt : public QLineEdit
{
    Q_OBJECT
public:
    explicit CMaskedEdt(QWidget* parent = nullptr);

    CMaskedText& Masked() { return m_masked; }
    const CMaskedText& Masked() const { return m_masked; }
    void SetKind(int kind) { m_masked.SetKind(kind); }
    void SetMask(const QString& mask, bool highPrecision);
    void SetValueText(const QString& text);
    // Shows the current text of the layout.
    void ShowCurrent(int selStart, int selEnd);
    // A character as typed (8 = backspace); false when swallowed.
    bool TypeChar(char c);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    CMaskedText m_masked;
};
