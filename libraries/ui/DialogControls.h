#pragma once
// Small helpers over dialog controls that many dialogs share: finding
// items of combo boxes, lists and trees by data or text, filling combo and
// list boxes and choosing their selection, sizing and sorting list columns,
// enabling, showing and masking controls by their control number, and
// exchanging a combo box's selected item data.
//
// Controls are found by control number: a dialog gives each control its
// number with SetDlgItemId, as its template did.

#include "platform/win32/Types.h"

#include <QFont>
#include <QStringList>

#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Item data lives in Qt::UserRole of every item.
void SetDlgItemId(QWidget* control, int id);
QWidget* GetDlgItem(QWidget* parent, int id);

void SelectDlgItemText(int id, QWidget* parent);
void SelectEditText(QWidget* window);
int FindComboItemByData(QComboBox* combo, std::int64_t data);
int FindComboItemByText(QComboBox* combo, const QString& text);
int FindListBoxItemByData(QListWidget* list, std::int64_t data);
// A list view is a QTreeWidget of top-level items with columns.
int FindListCtrlItemByData(QTreeWidget* list, std::int64_t data);
QTreeWidgetItem* FindTreeItemByData(QTreeWidget* tree, std::int64_t data);

// Forms 1 and 3 take string-resource numbers, forms 2 and 4 texts; 1 and 2
// select by item data (-1 for none), 3 and 4 by text ignoring case (null
// for none). Item data may be null.
void FillComboBox(QComboBox* combo, const UINT* ids, int count, const DWORD* data, bool disableIfSingle, int selData);
void FillComboBox(QComboBox* combo, const QStringList& texts, const DWORD* data, bool disableIfSingle, int selData);
void FillComboBox(QComboBox* combo, const UINT* ids, int count, const DWORD* data, bool disableIfSingle,
                  const char* selText);
void FillComboBox(QComboBox* combo, const QStringList& texts, const DWORD* data, bool disableIfSingle,
                  const char* selText);
void FillListBox(QListWidget* list, const UINT* ids, int count, const DWORD* data, bool disableIfSingle, int selData);
void FillListBox(QListWidget* list, const QStringList& texts, const DWORD* data, bool disableIfSingle, int selData);
void FillListBox(QListWidget* list, const UINT* ids, int count, const DWORD* data, bool disableIfSingle,
                 const char* selText);
void FillListBox(QListWidget* list, const QStringList& texts, const DWORD* data, bool disableIfSingle,
                 const char* selText);

QString GetComboSelText(QComboBox* combo);
int GetListColumnCount(QTreeWidget* list);
// Each column at least 10 pixels: the wider of contents and header.
void AutoSizeListColumns(QTreeWidget* list, int column);
void SortListCtrl(QTreeWidget* list, int column, bool ascending, bool caseSensitive);
void SetActiveTabText(QTabWidget* sheet, const QString& text);
int EnableDlgItem(QWidget* parent, int id, bool enable);
int ShowDlgItem(QWidget* parent, int id, bool show);
int SetPasswordMask(QWidget* parent, int id, bool masked);
void FitToParentClient(QWidget* window);
// Gives the window and its descendants the system's message font.
bool SetMessageFont(QWidget* window, QFont& font);
// save: value := the selected item's data (0 when none); load: selects the
// first item with that data, or none.
void DDX_CBItemData(bool save, QComboBox* combo, int& value);

// Font families of the system by type (1 raster, 4 scalable), filtered by
// a type mask.
constexpr unsigned RASTER_FONTTYPE = 0x1;
constexpr unsigned TRUETYPE_FONTTYPE = 0x4;
struct FontFamilyInfo
{
    QString faceName;
    QString fullName;
    unsigned type;
};
std::vector<FontFamilyInfo> EnumFontFamilies();
bool CollectFontName(const FontFamilyInfo& font, QStringList& names, unsigned mask);
bool CollectFontFullName(const FontFamilyInfo& font, QStringList& names, unsigned mask);
