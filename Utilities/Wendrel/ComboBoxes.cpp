#include "Utilities/Wendrel/ComboBoxes.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace
{
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kShownRole = Qt::UserRole + 2;
constexpr int kTipEnabledRole = Qt::UserRole + 3;

// Shows the items marked shown that contain the filter text.
class ShownFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (!index.data(kShownRole).toBool())
            return false;
        return QSortFilterProxyModel::filterAcceptsRow(row, parent);
    }
};
} // namespace

CIconComboBox::CIconComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(32, 32));
}

int CIconComboBox::InsertIcon(int index, const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return -1;
    insertItem(index, QIcon(QPixmap::fromImage(image)), QString());
    setItemData(index, path, Qt::ToolTipRole);
    setItemData(index, path, Qt::UserRole);
    return index;
}

int CIconComboBox::AddIcon(const QString& path)
{
    return InsertIcon(count(), path);
}

void CIconComboBox::SelectIconByName(const QString& name, bool fileNameOnly)
{
    for (int i = 0; i < count(); ++i)
    {
        const QString path = itemData(i, Qt::UserRole).toString();
        const QString file = path.mid(path.lastIndexOf(QRegularExpression("[/\\\\]")) + 1);
        if (fileNameOnly ? file.compare(name, Qt::CaseInsensitive) == 0 : path == name)
        {
            setCurrentIndex(i);
            return;
        }
    }
    if (count() > 0)
        setCurrentIndex(0);
}

void CIconComboBox::DeleteIconByName(const QString& path)
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i, Qt::UserRole).toString() == path)
        {
            removeItem(i);
            return;
        }
}

int CComboBoxPlus::FindItemByData(qint64 data) const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toLongLong() == data)
            return i;
    return -1;
}

CComboBoxExt::CComboBoxExt(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    auto* proxy = new ShownFilter(this);
    proxy->setSourceModel(&m_model);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    setModel(proxy);
    lineEdit()->setPlaceholderText(kHint);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CComboBoxExt::OnEditChange);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { UpdateEditTip(); });
}

QStandardItem* CComboBoxExt::SourceItem(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    auto* proxy = static_cast<QSortFilterProxyModel*>(model());
    return m_model.itemFromIndex(proxy->mapToSource(proxy->index(index, 0)));
}

int CComboBoxExt::AddString(const QString& text, const QString& tip, bool tipEnabled, int id)
{
    auto* item = new QStandardItem(text);
    item->setData(id, kIdRole);
    item->setData(true, kShownRole);
    item->setData(tip, Qt::ToolTipRole);
    item->setData(tipEnabled, kTipEnabledRole);
    m_model.appendRow(item);
    auto* proxy = static_cast<QSortFilterProxyModel*>(model());
    return proxy->mapFromSource(item->index()).row();
}

int CComboBoxExt::InsertString(int index, const QString& text, const QString& tip, bool tipEnabled)
{
    QStandardItem* at = SourceItem(index);
    const int row = at ? at->row() : m_model.rowCount();
    auto* item = new QStandardItem(text);
    item->setData(-1, kIdRole);
    item->setData(true, kShownRole);
    item->setData(tip, Qt::ToolTipRole);
    item->setData(tipEnabled, kTipEnabledRole);
    m_model.insertRow(row, item);
    return index;
}

void CComboBoxExt::ResetContent()
{
    lineEdit()->clear();
    m_model.clear();
}

void CComboBoxExt::SetItemTip(int index, const QString& tip, bool tipEnabled)
{
    if (QStandardItem* item = SourceItem(index))
    {
        item->setData(tip, Qt::ToolTipRole);
        item->setData(tipEnabled, kTipEnabledRole);
    }
    UpdateEditTip();
}

QString CComboBoxExt::GetItemTip(int index) const
{
    QStandardItem* item = SourceItem(index);
    return item ? item->data(Qt::ToolTipRole).toString() : QString();
}

void CComboBoxExt::SetItemTipEnabled(int index, bool enabled)
{
    if (QStandardItem* item = SourceItem(index))
        item->setData(enabled, kTipEnabledRole);
}

bool CComboBoxExt::GetItemTipEnabled(int index) const
{
    QStandardItem* item = SourceItem(index);
    return item && item->data(kTipEnabledRole).toBool();
}

int CComboBoxExt::FindTipContaining(int after, const QString& text) const
{
    for (int i = after + 1; i < count(); ++i)
        if (GetItemTip(i).contains(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

int CComboBoxExt::FindTipExact(int after, const QString& text) const
{
    for (int i = after + 1; i < count(); ++i)
        if (GetItemTip(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int CComboBoxExt::SelectTipContaining(int after, const QString& text)
{
    const int index = FindTipContaining(after, text);
    if (index >= 0)
        setCurrentIndex(index);
    return index;
}

int CComboBoxExt::GetItemId(int index) const
{
    QStandardItem* item = SourceItem(index);
    return item ? item->data(kIdRole).toInt() : -1;
}

int CComboBoxExt::SetItemId(int index, int id)
{
    QStandardItem* item = SourceItem(index);
    if (!item)
        return -1;
    item->setData(id, kIdRole);
    return 0;
}

int CComboBoxExt::FindItemById(int id) const
{
    for (int i = 0; i < count(); ++i)
        if (GetItemId(i) == id)
            return i;
    return -1;
}

int CComboBoxExt::ShowItem(int position)
{
    QStandardItem* item = m_model.item(position);
    if (!item)
        return -1;
    item->setData(true, kShownRole);
    static_cast<QSortFilterProxyModel*>(model())->invalidate();
    return static_cast<QSortFilterProxyModel*>(model())->mapFromSource(item->index()).row();
}

void CComboBoxExt::HideItem(int position)
{
    if (QStandardItem* item = m_model.item(position))
    {
        item->setData(false, kShownRole);
        static_cast<QSortFilterProxyModel*>(model())->invalidate();
    }
}

void CComboBoxExt::OnEditChange(const QString& typedIn)
{
    if (m_mode == NoFilter || m_inEdit)
        return;
    m_inEdit = true;
    QString typed = typedIn;
    typed.remove(kHint);
    m_filtering = true;
    auto* proxy = static_cast<QSortFilterProxyModel*>(model());
    const int cursor = lineEdit()->cursorPosition();
    proxy->setFilterFixedString(typed);
    // Rows leaving the model move the current item; the typed text stays.
    if (lineEdit()->text() != typed)
    {
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(std::min<int>(cursor, int(typed.size())));
    }
    QString candidate;
    if (count() > 0 && m_mode == FilterComplete && !typed.isEmpty())
        for (int i = 0; i < count(); ++i)
            if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
            {
                candidate = itemText(i);
                break;
            }
    if (count() == 0)
    {
        proxy->setFilterFixedString(QString()); // nothing matches: all come back
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(std::min<int>(cursor, int(typed.size())));
    }
    // The edit field is set after the key that made this edit is done with
    // it, so that the key's own cursor handling does not undo the selection.
    const bool complete = m_mode == FilterComplete && m_completionAllowed && !candidate.isEmpty();
    m_completed = complete;
    QMetaObject::invokeMethod(
        this,
        [this, complete, typed, candidate] {
            const QSignalBlocker block(lineEdit());
            if (complete)
            {
                setCurrentIndex(findText(candidate, Qt::MatchExactly));
                lineEdit()->setText(candidate);
                lineEdit()->setSelection(int(candidate.size()), -int(candidate.size() - typed.size()));
            }
            else if (lineEdit()->text() != typed)
            {
                lineEdit()->setText(typed);
                lineEdit()->setCursorPosition(int(typed.size()));
            }
        },
        Qt::QueuedConnection);
    m_completionAllowed = true;
    m_inEdit = false;
}

void CComboBoxExt::OnCloseUp()
{
    auto* proxy = static_cast<QSortFilterProxyModel*>(model());
    const QString text = lineEdit()->text();
    proxy->setFilterFixedString(QString());
    if (m_filtering && !text.isEmpty())
    {
        if (m_closeUp)
            m_closeUp();
        const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        setCurrentIndex(index);
        lineEdit()->setText(text);
    }
    m_filtering = false;
}

void CComboBoxExt::hidePopup()
{
    QComboBox::hidePopup();
    OnCloseUp();
}

bool CComboBoxExt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            m_completionAllowed = false;
    }
    return QComboBox::eventFilter(watched, event);
}

void CComboBoxExt::UpdateEditTip()
{
    QString tip;
    if (m_tipsEnabled)
    {
        const int index = currentIndex();
        if (m_itemTips)
            tip = index >= 0 && GetItemTipEnabled(index) ? GetItemTip(index) : QString();
        else
            tip = currentText();
    }
    setToolTip(tip);
}
