#include "libraries/ui/DialogControls.h"

#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/ResourceStrings.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace
{

const char* const kDlgItemIdProperty = "ruxDlgItemId";

QStringList DlgResourceTexts(const UINT* ids, int count)
{
    QStringList out;
    for (int i = 0; ids && i < count; ++i)
        out << QString::fromStdString(CRuxResourceStrings::GetString(ids[i]));
    return out;
}

// The selection rule shared by combo and list boxes: by data the first
// matching item, by text the last added match ignoring case; else item 0.
template <typename AddFn, typename DataFn, typename TextFn, typename CountFn>
int DlgFillAndChoose(const QStringList& texts, const DWORD* data, AddFn add, DataFn dataAt, TextFn textAt,
                     CountFn count, bool byData, int selData, const char* selText)
{
    std::vector<int> added;
    for (int i = 0; i < texts.size(); ++i)
        added.push_back(add(texts[i], data ? static_cast<std::int64_t>(data[i]) : -1, data != nullptr));
    int n = count();
    if (byData)
    {
        if (selData != -1)
            for (int i = 0; i < n; ++i)
                if (dataAt(i) == selData)
                    return i;
    }
    else if (selText)
    {
        QString want = QString::fromLocal8Bit(selText);
        int pick = -1;
        for (int idx : added)
            if (textAt(idx).compare(want, Qt::CaseInsensitive) == 0)
                pick = idx;
        if (pick >= 0)
            return pick;
    }
    return n > 0 ? 0 : -1;
}

void DlgFillCombo(QComboBox* combo, const QStringList& texts, const DWORD* data, bool disableIfSingle, bool byData,
                  int selData, const char* selText)
{
    if (!combo)
        return;
    combo->clear();
    int sel = DlgFillAndChoose(
        texts, data,
        [combo](const QString& t, std::int64_t d, bool hasData) {
            combo->addItem(t);
            if (hasData)
                combo->setItemData(combo->count() - 1, QVariant::fromValue<qlonglong>(d));
            return combo->count() - 1;
        },
        [combo](int i) { return combo->itemData(i).toLongLong(); }, [combo](int i) { return combo->itemText(i); },
        [combo] { return combo->count(); }, byData, selData, selText);
    combo->setCurrentIndex(sel);
    if (disableIfSingle && combo->count() == 1)
        combo->setEnabled(false);
}

void DlgFillList(QListWidget* list, const QStringList& texts, const DWORD* data, bool disableIfSingle, bool byData,
                 int selData, const char* selText)
{
    if (!list)
        return;
    list->clear();
    int sel = DlgFillAndChoose(
        texts, data,
        [list](const QString& t, std::int64_t d, bool hasData) {
            auto* item = new QListWidgetItem(t);
            if (hasData)
                item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(d));
            list->addItem(item);
            return list->row(item);
        },
        [list](int i) { return list->item(i)->data(Qt::UserRole).toLongLong(); },
        [list](int i) { return list->item(i)->text(); }, [list] { return list->count(); }, byData, selData, selText);
    list->setCurrentRow(sel);
    if (disableIfSingle && list->count() == 1)
        list->setEnabled(false);
}

} // namespace

void SetDlgItemId(QWidget* control, int id)
{
    if (control)
        control->setProperty(kDlgItemIdProperty, id);
}

QWidget* GetDlgItem(QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    for (QWidget* w : parent->findChildren<QWidget*>())
    {
        QVariant v = w->property(kDlgItemIdProperty);
        if (v.isValid() && v.toInt() == id)
            return w;
    }
    return nullptr;
}

void SelectEditText(QWidget* w)
{
    if (!w)
        return;
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
    {
        t->selectAll();
        t->ensureCursorVisible();
    }
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    {
        p->selectAll();
        p->ensureCursorVisible();
    }
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

void SelectDlgItemText(int id, QWidget* parent)
{
    SelectEditText(GetDlgItem(parent, id));
}

int FindComboItemByData(QComboBox* combo, std::int64_t data)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).isValid() && combo->itemData(i).toLongLong() == data)
            return i;
    return -1;
}

int FindComboItemByText(QComboBox* combo, const QString& text)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return i;
    return -1;
}

int FindListBoxItemByData(QListWidget* list, std::int64_t data)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).isValid() && list->item(i)->data(Qt::UserRole).toLongLong() == data)
            return i;
    return -1;
}

int FindListCtrlItemByData(QTreeWidget* list, std::int64_t data)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
    {
        QVariant v = list->topLevelItem(i)->data(0, Qt::UserRole);
        if (v.isValid() && v.toLongLong() == data)
            return i;
    }
    return -1;
}

QTreeWidgetItem* FindTreeItemByData(QTreeWidget* tree, std::int64_t data)
{
    if (!tree)
        return nullptr;
    // Depth first, parents before children, roots in order.
    std::vector<QTreeWidgetItem*> stack;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(tree->topLevelItem(i));
    while (!stack.empty())
    {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        QVariant v = it->data(0, Qt::UserRole);
        if (v.isValid() && v.toLongLong() == data)
            return it;
        for (int c = it->childCount() - 1; c >= 0; --c)
            stack.push_back(it->child(c));
    }
    return nullptr;
}

void FillComboBox(QComboBox* c, const UINT* ids, int count, const DWORD* data, bool dis, int selData)
{
    DlgFillCombo(c, DlgResourceTexts(ids, count), data, dis, true, selData, nullptr);
}
void FillComboBox(QComboBox* c, const QStringList& texts, const DWORD* data, bool dis, int selData)
{
    DlgFillCombo(c, texts, data, dis, true, selData, nullptr);
}
void FillComboBox(QComboBox* c, const UINT* ids, int count, const DWORD* data, bool dis, const char* selText)
{
    DlgFillCombo(c, DlgResourceTexts(ids, count), data, dis, false, -1, selText);
}
void FillComboBox(QComboBox* c, const QStringList& texts, const DWORD* data, bool dis, const char* selText)
{
    DlgFillCombo(c, texts, data, dis, false, -1, selText);
}
void FillListBox(QListWidget* l, const UINT* ids, int count, const DWORD* data, bool dis, int selData)
{
    DlgFillList(l, DlgResourceTexts(ids, count), data, dis, true, selData, nullptr);
}
void FillListBox(QListWidget* l, const QStringList& texts, const DWORD* data, bool dis, int selData)
{
    DlgFillList(l, texts, data, dis, true, selData, nullptr);
}
void FillListBox(QListWidget* l, const UINT* ids, int count, const DWORD* data, bool dis, const char* selText)
{
    DlgFillList(l, DlgResourceTexts(ids, count), data, dis, false, -1, selText);
}
void FillListBox(QListWidget* l, const QStringList& texts, const DWORD* data, bool dis, const char* selText)
{
    DlgFillList(l, texts, data, dis, false, -1, selText);
}

QString GetComboSelText(QComboBox* combo)
{
    return combo && combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString();
}

int GetListColumnCount(QTreeWidget* list)
{
    return list ? list->header()->count() : 0;
}

void AutoSizeListColumns(QTreeWidget* list, int column)
{
    if (!list)
        return;
    QHeaderView* h = list->header();
    h->setUpdatesEnabled(false);
    const int first = column < 0 ? 0 : column;
    const int last = column < 0 ? h->count() - 1 : column;
    for (int c = first; c <= last && c < h->count(); ++c)
    {
        list->resizeColumnToContents(c);
        int contents = list->columnWidth(c);
        int header = h->sectionSizeHint(c);
        list->setColumnWidth(c, std::max({contents, header, 10}));
    }
    h->setUpdatesEnabled(true);
}

void SortListCtrl(QTreeWidget* list, int column, bool ascending, bool caseSensitive)
{
    if (!list)
        return;
    QList<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0)
        items << list->takeTopLevelItem(0);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        int r = a->text(column).compare(b->text(column), cs);
        return ascending ? r < 0 : r > 0;
    });
    list->addTopLevelItems(items);
}

void SetActiveTabText(QTabWidget* sheet, const QString& text)
{
    if (sheet && sheet->currentIndex() >= 0)
        sheet->setTabText(sheet->currentIndex(), text);
}

int EnableDlgItem(QWidget* parent, int id, bool enable)
{
    QWidget* w = GetDlgItem(parent, id);
    if (!w)
        return 0;
    w->setEnabled(enable);
    return 1;
}

int ShowDlgItem(QWidget* parent, int id, bool show)
{
    QWidget* w = GetDlgItem(parent, id);
    if (!w)
        return 0;
    w->setVisible(show);
    return 1;
}

int SetPasswordMask(QWidget* parent, int id, bool masked)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(parent, id));
    if (!edit)
        return 0;
    // One mask character for the whole process: the first one a control
    // already showed, else "*".
    static QChar remembered;
    if (remembered.isNull() && edit->echoMode() == QLineEdit::Password)
        remembered = QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    if (masked)
    {
        QChar c = remembered.isNull() ? QChar('*') : remembered;
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(c.unicode()));
        edit->setEchoMode(QLineEdit::Password);
    }
    else
    {
        edit->setEchoMode(QLineEdit::Normal);
    }
    edit->update();
    return 1;
}

void FitToParentClient(QWidget* window)
{
    FitWindowToParent(window);
}

bool SetMessageFont(QWidget* window, QFont& font)
{
    if (!window)
        return false;
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    window->setFont(font);
    for (QWidget* w : window->findChildren<QWidget*>())
        w->setFont(font);
    return true;
}

void DDX_CBItemData(bool save, QComboBox* combo, int& value)
{
    if (!combo)
        return;
    if (save)
        value = combo->currentIndex() >= 0 ? static_cast<int>(combo->currentData().toLongLong()) : 0;
    else
        combo->setCurrentIndex(FindComboItemByData(combo, value));
}

std::vector<FontFamilyInfo> EnumFontFamilies()
{
    std::vector<FontFamilyInfo> out;
    for (const QString& family : QFontDatabase::families())
        out.push_back(
            {family, family, QFontDatabase::isSmoothlyScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE});
    return out;
}

bool CollectFontName(const FontFamilyInfo& f, QStringList& names, unsigned mask)
{
    if ((f.type & ~mask) == 0)
        names << f.faceName;
    return true;
}

bool CollectFontFullName(const FontFamilyInfo& f, QStringList& names, unsigned mask)
{
    if ((f.type & ~mask) == 0)
        names << f.fullName;
    return true;
}
