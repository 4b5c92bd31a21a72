#pragma once
// A check list box whose items sit 5 pixels further right and one pixel
// taller than the plain list's, so that the check marks do not touch the
// frame. Items carry their data in Qt::UserRole.
#include <QListWidget>

class CCheckListBoxEx : public QListWidget
{
    Q_OBJECT
public:
    explicit CCheckListBoxEx(QWidget* parent = nullptr);
    int AddString(const QString& text, qint64 data);
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    bool GetCheck(int index) const;
    void SetCheck(int index, bool checked);
    qint64 GetItemData(int index) const;
};
