/*
 * Walks a project's records by number and turns the wanted ones into display names, record numbers
 * and layers for selection lists. The filtering and the naming of nameless records happen in
 * ListRecords, and the public fillers shape its result into parallel arrays, list rows or report
 * rows. The combo and list box fillers add a placeholder row when nothing is found, so their
 * return value, not the number of rows, tells how many records there are. CheckFileSize stands
 * apart and needs no project.
 */
#include "libraries/cad/TMRecordLists.h"

#include <cmath>
#include <filesystem>

#include "platform/win32/MessageBox.h"

using namespace Rux::tm;

namespace
{
// The kind name of the empty-list row; every set is listed as routes.
CString KindName(int kind)
{
    return CTMProjectData::GetObjectKindName(kind == -1 ? 2 : kind);
}

CString NothingFound(int kind)
{
    CString text;
    text.Format(" No %s found", KindName(kind).GetString());
    return text;
}
} // namespace

CTMRecordLists::CTMRecordLists(CTMProjectData& project) : m_project(project), m_engine(project.Engine())
{}

// With closedRoutes false the kind -3 is not tested at all, so it lets every record through.
std::vector<CTMRecordLists::Listed> CTMRecordLists::ListRecords(int kind, bool nameless, bool closedRoutes)
{
    std::vector<Listed> out;
    // The count is read again after each record: listing never adds any, but
    // the walk must not pass the end of a project that shrank.
    for (int record = 1; record <= m_project.GetObjectCount(); ++record)
    {
        // GetSegmentCount fills info as well as the count. Type 0 is passed over like a failed
        // read.
        sTMRecInfo info{};
        int segments = 0;
        m_project.GetSegmentCount(record, info, &segments);
        if (m_project.m_nStatus != 0 || info.type == 0)
            continue;
        bool wanted = true;
        switch (kind)
        {
        case 0: {
            sTMPointAttr attr{};
            // A point whose attributes cannot be read counts as standing outside sets.
            wanted = info.type == TM_POINT && (!m_project.ReadPointAttributes(record, attr) || attr.setrec == 0);
            break;
        }
        case 1: wanted = info.type == TM_SET && segments == 1; break;
        case 2: wanted = info.type == TM_SET && segments >= 2; break;
        case -1: wanted = info.type == TM_SET; break;
        case -3: {
            if (!closedRoutes)
                break;
            int polyseg = 0;
            Polyseg line;
            // Closed is judged in plan: the first element's start and the last element's end must
            // agree within 1e-9, while heights are not compared.
            wanted = info.type == TM_SET && segments > 1 && m_engine.TM_ComputePolysegRec(record, &polyseg) == 0 &&
                     m_engine.TM_GetPolyseg(polyseg, &line) == 0 && !line.empty() &&
                     std::hypot(line.front().e0 - line.back().e1, line.front().n0 - line.back().n1) < 1e-9;
            // The polyseg is released even when a later test in the chain failed; 0 means none was
            // made.
            if (polyseg)
                m_engine.TM_DeletePolyseg(polyseg);
            break;
        }
        default: break;
        }
        m_project.m_nStatus = 0;
        if (!wanted)
            continue;
        CString name(info.name);
        if (name.IsEmpty())
        {
            if (!nameless)
                continue;
            // Record 12 on layer A is listed as "noname (layer=A) (rec=  12)".
            name.Format("noname (layer=%s) (rec=%4d)", m_project.GetLayerName(info.layer).GetString(), record);
        }
        out.push_back({record, name, info.layer});
    }
    return out;
}

// The two vectors run in parallel, and nameless serves as a flag only: a non-null pointer lists
// nameless records too.
int CTMRecordLists::GetRecordNames(std::vector<CString>& names, std::vector<uint32_t>& records, int kind,
                                   const void* nameless)
{
    names.clear();
    records.clear();
    for (const Listed& l : ListRecords(kind, nameless != nullptr, true))
    {
        names.push_back(l.name);
        records.push_back(static_cast<uint32_t>(l.record));
    }
    return static_cast<int>(names.size());
}

int CTMRecordLists::FillRecordComboBox(std::vector<ListRow>& rows, int kind, const void* nameless, BOOL* enabled)
{
    rows.clear();
    for (const Listed& l : ListRecords(kind, nameless != nullptr, true))
        rows.push_back({l.name, l.record});
    const bool any = !rows.empty();
    if (!any)
        rows.push_back({NothingFound(kind), -1});
    if (enabled)
        *enabled = any ? TRUE : FALSE;
    // The placeholder row is not counted, so an empty list returns 0 although rows holds one
    // entry.
    return any ? static_cast<int>(rows.size()) : 0;
}

int CTMRecordLists::FillRecordListBox(std::vector<ListRow>& rows, int kind, const void* nameless, BOOL* enabled)
{
    rows.clear();
    // Passing false here makes kind -3 list every record, where the combo box lists closed routes.
    for (const Listed& l : ListRecords(kind, nameless != nullptr, false))
        rows.push_back({l.name, l.record});
    const bool any = !rows.empty();
    if (!any)
        rows.push_back({NothingFound(kind), -1});
    if (enabled)
        *enabled = any ? TRUE : FALSE;
    return any ? static_cast<int>(rows.size()) : 0;
}

int CTMRecordLists::FillRecordListCtrl(std::vector<CString>& columns, std::vector<ListCtrlRow>& rows, int kind,
                                       BOOL layerColumn, const void* nameless)
{
    columns = {CTMProjectData::GetObjectKindName(kind)};
    if (layerColumn)
        columns.push_back("Layer");
    rows.clear();
    // The report list takes -1 and -3 as every record.
    const int listed = kind == -1 || kind == -3 ? 99 : kind;
    // 99 matches no case of ListRecords, so its default lets every record pass.
    for (const Listed& l : ListRecords(listed, nameless != nullptr, false))
        rows.push_back({l.name, layerColumn ? m_project.GetLayerName(l.layer) : CString(), l.record});
    return static_cast<int>(rows.size());
}

BOOL CTMRecordLists::CheckFileSize(const char* path)
{
    std::error_code ec;
    // The error_code overload keeps an unreadable file from throwing. The limit is 2.5 * 1024 *
    // 1024 bytes, and a file of just that size passes.
    const auto size = path ? std::filesystem::file_size(path, ec) : 0;
    if (!path || ec || size <= 2621440)
        return TRUE;
    CString text;
    text.Format("The filesize of the selected linedatabase file %s\nis larger than the recommended maximum filesize "
                "(2.5 MB)\nSelect OK if you want to continue...",
                path);
    // The second button, Cancel, is the default, so pressing Enter declines the file.
    return AfxMessageBox(text.GetString(), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK ? TRUE : FALSE;
}
