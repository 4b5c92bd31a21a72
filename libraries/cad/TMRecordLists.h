#pragma once
// CTMRecordLists: a line-database project's records listed by name for the
// dialogs that pick a point, line or route, and the size warning before a
// project file is taken in.
#include <cstdint>
#include <vector>

#include "libraries/cad/TMProjectData.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CTMRecordLists
{
public:
    explicit CTMRecordLists(CTMProjectData& project);
    using ListRow = CTMProjectData::ListRow;

    // Records of a kind for the dialogs' lists: 0 points outside sets, 1
    // lines (sets of one segment), 2 routes, -1 every set, -3 closed routes,
    // any other value every record. Nameless records are listed as
    // "noname (layer=...) (rec=...)" when wanted, else left out.
    int GetRecordNames(std::vector<CString>& names, std::vector<uint32_t>& records, int kind, const void* nameless);
    // Rows with the record number as data; an empty list holds one row
    // " No <kind> found" with data -1. enabled tells whether it holds records.
    int FillRecordComboBox(std::vector<ListRow>& rows, int kind, const void* nameless, BOOL* enabled = nullptr);
    int FillRecordListBox(std::vector<ListRow>& rows, int kind, const void* nameless, BOOL* enabled = nullptr);
    // A report list: its column titles (the kind name, and "Layer" with the
    // layer column) and rows of name, layer name and record number.
    struct ListCtrlRow
    {
        CString text;
        CString layer;
        int32_t data;
    };
    int FillRecordListCtrl(std::vector<CString>& columns, std::vector<ListCtrlRow>& rows, int kind, BOOL layerColumn,
                           const void* nameless);
    // True to go on: the file is at most 2.5 MB, cannot be read, or the user
    // accepts the warning.
    static BOOL CheckFileSize(const char* path);

private:
    // The listed records of a kind: number, display name and layer.
    struct Listed
    {
        int32_t record;
        CString name;
        int32_t layer;
    };
    std::vector<Listed> ListRecords(int kind, bool nameless, bool closedRoutes);

    CTMProjectData& m_project;
    Rux::tm::CTMEngine& m_engine;
};
