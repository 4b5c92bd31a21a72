#pragma once
// The editor's own combo boxes.
//
// CIconComboBox lists icon files by their picture only. CComboBoxPlus and
// CComboBoxExPlus find an item by its data. CComboBoxExt is the searchable
// drop list: every item it owns stays in one model, and what the user types
// filters the list to the items containing that text (ignoring case); in
// completion mode the edit field is completed to the first item starting with
// it, the added letters selected, and Backspace or Delete suppress the next
// completion so that deleting is not undone. An empty field shows the hint
// "[Type here to search]". Items carry an id and a tooltip; the edit field's
// tooltip is the selected item's tip (item tips) or its text.
#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <functional>

class CIconComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CIconComboBox(QWidget* parent = nullptr);
    // -1 when the file holds no picture; otherwise the new item's index.
    int AddIcon(const QString& path);
    int InsertIcon(int index, const QString& path);
    void SelectIcon(int index) { setCurrentIndex(index); }
    // By the text after the last separator ignoring case, or the exact path;
    // the first item when nothing matches.
    void SelectIconByName(const QString& name, bool fileNameOnly);
    void DeleteIcon(int index) { removeItem(index); }
    void DeleteIconByName(const QString& path);
};

class CComboBoxPlus : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    int FindItemByData(qint64 data) const;
};

class CComboBoxExPlus : public CComboBoxPlus
{
    Q_OBJECT
public:
    using CComboBoxPlus::CComboBoxPlus;
};

class CComboBoxExt : public QComboBox
{
    Q_OBJECT
public:
    static constexpr const char* kHint = "[Type here to search]";
    // 0 no filtering, 1 filtering, 2 filtering and completion.
    enum eMode
    {
        NoFilter = 0,
        Filter = 1,
        FilterComplete = 2
    };

    explicit CComboBoxExt(QWidget* parent = nullptr);

    int AddString(const QString& text, const QString& tip = {}, bool tipEnabled = true, int id = -1);
    int InsertString(int index, const QString& text, const QString& tip = {}, bool tipEnabled = true);
    void ResetContent();
    void SetItemTip(int index, const QString& tip, bool tipEnabled);
    QString GetItemTip(int index) const;
    void SetItemTipEnabled(int index, bool enabled);
    bool GetItemTipEnabled(int index) const;
    int FindTipContaining(int after, const QString& text) const;
    int FindTipExact(int after, const QString& text) const;
    int SelectTipContaining(int after, const QString& text);
    int GetItemId(int index) const;
    int SetItemId(int index, int id);
    int FindItemById(int id) const;
    // Puts a filtered-out item (by its position among all items) back / takes it out.
    int ShowItem(int itemPosition);
    void HideItem(int itemPosition);
    int GetItemCountAll() const { return m_model.rowCount(); }

    void SetCompletionMode(int mode) { m_mode = mode; }
    int GetCompletionMode() const { return m_mode; }
    void EnableTips(bool enable, bool itemTips)
    {
        m_tipsEnabled = enable;
        m_itemTips = itemTips;
        UpdateEditTip();
    }
    void SetCloseUpCallback(std::function<void()> callback) { m_closeUp = std::move(callback); }
    bool IsFiltering() const { return m_filtering; }
    bool IsCompleted() const { return m_completed; }

    // What the user does, for the page and for tests: an edit of the text,
    // and the list closing.
    void OnEditChange(const QString& typed);
    void OnCloseUp();

    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStandardItem* SourceItem(int index) const;
    void UpdateEditTip();

    QStandardItemModel m_model;
    int m_mode = FilterComplete;
    bool m_filtering = false;
    bool m_completed = false;
    bool m_completionAllowed = true;
    bool m_tipsEnabled = false;
    bool m_itemTips = false;
    bool m_inEdit = false;
    std::function<void()> m_closeUp;
};
