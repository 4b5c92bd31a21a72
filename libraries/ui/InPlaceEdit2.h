#pragma once
// The edit field an edit item of the task panel lays over itself while the
// mouse is on it. However the field goes away (the mouse leaves the item,
// the field loses the focus, the item or the panel is destroyed) its text
// becomes the item's text; Return and Escape do not end the edit and do not
// reach the dialog around the panel.
#include "libraries/ui/ThemeLibrary.h"
#include "platform/mfc/CString.h"

#include <QLineEdit>

class CDirectUIItemEdit;

// Control id of the in-place edit.
constexpr UINT kInPlaceEditId = 4001;

class CInPlaceEdit2 : public QLineEdit
{
    Q_OBJECT
public:
    CInPlaceEdit2(const CString& initialText, CDirectUIItemEdit* owner);
    ~CInPlaceEdit2() override;
    // Places the field over the rectangle of the parent, shows the initial
    // text all selected and takes the focus.
    bool Create(const RECT& rect, QWidget* parent, UINT id);
    // Hands the text to the item, lets go of it and deletes the field once
    // control is back in the event loop.
    void DestroyWindow();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Keys the field keeps for itself rather than letting the dialog use.
    static bool OwnsKey(const QKeyEvent* e);
    void HandTextBack();

    CString m_strInitial;
    CDirectUIItemEdit* m_pItem = nullptr;
};
