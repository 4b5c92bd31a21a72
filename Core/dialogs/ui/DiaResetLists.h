#pragma once
// What the Reset menu resets, and which settings reports are printed: four
// small dialogs of one shape, a check list filled from a list the caller
// owns, OK and Cancel. On OK the check states are written into the caller's
// result collection; on Cancel it stays as it was. Items carry the id of their
// object (computation, object, system) or their position, never the row.
#include <QDialog>

#include <map>
#include <string>
#include <vector>

class CAdjDefList;
class CObjDefList;
class CSysDefList;
class CCheckListBoxEx;
class QLabel;
class QPushButton;

namespace Rux::Dialogs
{
// The frame every check-list dialog shares: the caption, the list label and
// the buttons; each dialog fills the list and collects the result.
class CDiaCheckList : public ::QDialog
{
    Q_OBJECT
public:
    CCheckListBoxEx* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Fills the list once (exec calls it when the caller did not).
    virtual bool OnInitDialog();
    void OnOK();
    int exec() override;

protected:
    CDiaCheckList(const char* caption, int listId, const char* label, int height, QWidget* parent);
    virtual void FillList() = 0;
    virtual void Collect() = 0;
    // Adds an item; false when it was not added.
    bool AddItem(const char* text, qint64 data, bool checked);

    CCheckListBoxEx* m_list = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_initialised = false;
};

// "Reset Computations": every computation, checked unless it was never
// computed (state 2); OK gives every listed computation an entry 1 or 0.
class CDiaResetAdjustments : public CDiaCheckList
{
    Q_OBJECT
public:
    enum
    {
        IDD = 143,
        IDC_LIST = 1121,
    };
    explicit CDiaResetAdjustments(QWidget* parent = nullptr);
    const CAdjDefList* m_pAdjustments = nullptr;
    std::map<int, int>* m_pResetMap = nullptr;

protected:
    void FillList() override;
    void Collect() override;
};

// "Reset Kalman Filters": every object, all checked; OK gives the ids of the
// checked objects in list order.
class CDiaResetKalmanFilters : public CDiaCheckList
{
    Q_OBJECT
public:
    enum
    {
        IDD = 164,
        IDC_LIST = 1038,
    };
    explicit CDiaResetKalmanFilters(QWidget* parent = nullptr);
    const CObjDefList* m_pObjects = nullptr;
    std::vector<int>* m_pResetIds = nullptr;

protected:
    void FillList() override;
    void Collect() override;
};

// "Reset System I/O": the systems whose drivers read devices (types 1 to 44
// but the computed and composite ones), checked when already in the result
// list; Select All and Unselect All.
class CDiaResetSystemIO : public CDiaCheckList
{
    Q_OBJECT
public:
    enum
    {
        IDD = 163,
        IDC_LIST = 1041,
        IDC_SELECT_ALL = 1276,
        IDC_UNSELECT_ALL = 1277,
        IDI_SMALL = 7074,
    };
    explicit CDiaResetSystemIO(QWidget* parent = nullptr);
    ~CDiaResetSystemIO() override;
    // Whether a system of the type has a driver that can be reset.
    static bool IsResettableType(int type);
    bool OnInitDialog() override;
    void OnSelectAll() { SetAll(true); }
    void OnUnselectAll() { SetAll(false); }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* UnselectAllButton() const { return m_unselectAll; }

    const CSysDefList* m_pSystems = nullptr;
    std::vector<int>* m_pResetIds = nullptr;

protected:
    void FillList() override;
    void Collect() override;

private:
    void SetAll(bool checked);
    void ApplyIcon();
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_unselectAll = nullptr;
    int m_broadcastReceiver = 0;
};

// "Print Database Settings": one item per name, checked from the state at
// the same position; OK writes each state back at its position.
class CDiaPrintSettings : public CDiaCheckList
{
    Q_OBJECT
public:
    enum
    {
        IDD = 166,
        IDC_LIST = 1187,
    };
    explicit CDiaPrintSettings(QWidget* parent = nullptr);
    const std::vector<std::string>* m_pNames = nullptr;
    std::vector<int>* m_pStates = nullptr;

protected:
    void FillList() override;
    void Collect() override;
};
} // namespace Rux::Dialogs
