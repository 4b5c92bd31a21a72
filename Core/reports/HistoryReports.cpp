#include "Core/reports/HistoryReports.h"

#include "libraries/core/VersionInfo.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/ObjDefList.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/LocaleService.h"
#include "platform/win32/FileStream.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

namespace Rux::Reports
{
using SessionHistory::sHistoryEvt;

sProgramLine sProgramLine::FromVersionResource()
{
    CFileVersion version;
    return {std::string(version.GetProductName()), std::string(version.GetFileVersion()),
            std::string(version.GetCompanyName())};
}

bool CHistoryReport::Load(const std::string& path)
{
    Rux::InFile in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    SetBytes(path, std::move(bytes));
    return bool(in) || !m_bytes.empty();
}

void CHistoryReport::SetBytes(const std::string& path, std::vector<uint8_t> bytes)
{
    m_path = path;
    m_bytes = std::move(bytes);
    m_contents = SessionHistory::ReadHistoryFile(m_bytes.data(), m_bytes.size());
    List();
}

void CHistoryReport::List()
{
    // Records per type: a settings type's first record is its snapshot.
    std::map<int32_t, int> records;
    for (const auto& settings : m_contents.settings)
        ++records[settings.record.type];
    m_listed.clear();
    for (const sHistoryEvt& event : m_contents.events)
        if (event.type >= 100 || records[event.type] >= 2)
            m_listed.push_back(event);
}

std::string CHistoryReport::EventTimeText(const sHistoryEvt& record)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%02d:%02d.%02d", record.time.wHour, record.time.wMinute, record.time.wSecond,
                  record.time.wMilliseconds / 10);
    return text;
}

namespace
{
// Reads a stored list from its bytes into a fresh list with `read`, and
// swaps it in when the whole block was read.
template <class List, class Read>
bool ReadStoredList(const std::vector<uint8_t>& bytes, const SessionHistory::HistoryFileContents::SettingsRecord& at,
                    List& list, Read read)
{
    if (at.payload > bytes.size() || bytes.size() - at.payload < at.payloadSize || at.payloadSize < 8)
        return false;
    std::vector<uint8_t> block(bytes.begin() + std::ptrdiff_t(at.payload),
                               bytes.begin() + std::ptrdiff_t(at.payload + at.payloadSize));
    List fresh;
    try
    {
        CMemFile file(block.data(), UINT(block.size()));
        if (read(fresh, file) < 0 || file.GetPosition() != block.size())
            return false;
    }
    catch (const CException&)
    {
        return false;
    }
    list.RemoveAll();
    list.AppendCopies(fresh);
    return true;
}
} // namespace

bool CHistoryReport::ReadObservationFilters(size_t index, CObsFiltDefList& list) const
{
    if (index >= m_contents.settings.size() || m_contents.settings[index].record.type != 4)
        return false;
    return ReadStoredList(m_bytes, m_contents.settings[index], list,
                          [](CObsFiltDefList& fresh, CFile& file) { return fresh.ReadBlock(file); });
}

bool CHistoryReport::ReadEchosounders(size_t index, CEsDtmDefList& list) const
{
    if (index >= m_contents.settings.size() || m_contents.settings[index].record.type != 7)
        return false;
    // The history file keeps echosounders in their older 568-byte form.
    return ReadStoredList(m_bytes, m_contents.settings[index], list,
                          [](CEsDtmDefList& fresh, CFile& file) { return fresh.ReadBlock(file, 0); });
}

bool CHistoryReport::ReadPositionFilters(size_t index, CFiltDefList& list) const
{
    if (index >= m_contents.settings.size() || m_contents.settings[index].record.type != 3)
        return false;
    return ReadStoredList(m_bytes, m_contents.settings[index], list,
                          [](CFiltDefList& fresh, CFile& file) { return fresh.ReadBlock(file, TRUE) > 0 ? 0 : -1; });
}

bool CHistoryReport::ReadObjects(size_t index, CObjDefList& list) const
{
    if (index >= m_contents.settings.size() || m_contents.settings[index].record.type != 5)
        return false;
    return ReadStoredList(m_bytes, m_contents.settings[index], list,
                          [](CObjDefList& fresh, CFile& file) { return fresh.ReadBlock(file, TRUE) > 0 ? 0 : -1; });
}

bool CHistoryReport::ReadHeights(size_t index, CHeightDefList& list) const
{
    if (index >= m_contents.settings.size() || m_contents.settings[index].record.type != 6)
        return false;
    return ReadStoredList(m_bytes, m_contents.settings[index], list,
                          [](CHeightDefList& fresh, CFile& file) { return fresh.ReadBlock(file) > 0 ? 0 : -1; });
}

bool CHistoryReport::ReadComputations(size_t index, CAdjDefList& list, const CNodeDefList* nodes,
                                      const CObsDefList* observations) const
{
    if (index >= m_contents.settings.size() || m_contents.settings[index].record.type != 2 || !list.IsEmpty())
        return false;
    const auto& at = m_contents.settings[index];
    if (at.payload > m_bytes.size() || m_bytes.size() - at.payload < at.payloadSize)
        return false;
    std::vector<uint8_t> stream(m_bytes.begin() + std::ptrdiff_t(at.payload),
                                m_bytes.begin() + std::ptrdiff_t(at.payload + at.payloadSize));
    try
    {
        CMemFile file(stream.data(), UINT(stream.size()));
        // The reader stops at a cut-off computation; only a whole stream counts.
        list.ReadBlock(file, nodes, observations, TRUE);
        if (file.GetPosition() == stream.size())
            return true;
    }
    catch (const CException&)
    {}
    list.RemoveAll();
    return false;
}

namespace
{
// The data of a settings record's block 38, or none.
bool NodeBlock(const std::vector<uint8_t>& bytes, const SessionHistory::HistoryFileContents::SettingsRecord& at,
               const uint8_t*& data, size_t& size)
{
    if (at.payload > bytes.size() || bytes.size() - at.payload < at.payloadSize || at.payloadSize < 8)
        return false;
    uint32_t type = 0;
    std::memcpy(&type, bytes.data() + at.payload, 4);
    if (type != 38)
        return false;
    data = bytes.data() + at.payload + 8;
    size = size_t(at.payloadSize - 8);
    return true;
}
} // namespace

bool CHistoryReport::ReadSteeredNodes(size_t index, SteeredNodeList& list) const
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    return index < m_contents.settings.size() && m_contents.settings[index].record.type == 8 &&
           NodeBlock(m_bytes, m_contents.settings[index], data, size) &&
           Rux::Reports::ReadSteeredNodes(data, size, list);
}

bool CHistoryReport::ReadNodeOutputs(size_t index, NodeOutputList& list) const
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    return index < m_contents.settings.size() && m_contents.settings[index].record.type == 9 &&
           NodeBlock(m_bytes, m_contents.settings[index], data, size) &&
           Rux::Reports::ReadNodeOutputs(data, size, list);
}

bool CHistoryReport::WriteEventTable(std::string& out, int first, int last) const
{
    if (m_listed.empty())
        return false;
    out += " NR      UTC TIME      FIX   EVENT \n\n";
    for (size_t i = 0; i < m_listed.size(); ++i)
    {
        const int position = int(i) + 1;
        if (position <= first || (last >= 0 && position > last))
            continue;
        const sHistoryEvt& e = m_listed[i];
        char line[400];
        std::snprintf(line, sizeof line, "%3d - %11s - %6d : %s \n", e.number, EventTimeText(e).c_str(), e.fix,
                      SessionHistory::HistoryEventTypeName(unsigned(e.code)));
        out += line;
    }
    return true;
}

std::string CHistoryReport::TextSummary(int first, int last, const std::string& title,
                                        const sProgramLine& program) const
{
    std::string out;
    if (first <= 0)
    {
        const auto locale = GetLocaleService();
        const SYSTEMTIME& start = m_contents.header.time;
        out += "\n" + program.product + " " + program.version + "   " + program.company + "\n";
        out += "\n" + (title.empty() ? std::string("History File Event Summary") : title) + "\n\n";
        out += "History File Name          : " + m_path + "\n";
        out += "History File Time          : " + locale->FormatDate(start, DATE_SHORTDATE) + " - " +
               locale->FormatTime(start) + "\n";
        out += "\nHistory File List          : " + std::to_string(m_contents.events.size()) + " events \n\n";
    }
    WriteEventTable(out, first, last);
    return out;
}

bool CHistoryReport::WriteTextSummary(const std::string& textPath, int first, int last, const std::string& title,
                                      const sProgramLine& program) const
{
    return Rux::WriteFileAtomically(textPath, TextSummary(first, last, title, program), nullptr);
}
} // namespace Rux::Reports
