/*
 * Keeps a catalogue in step with a watched folder and hands a one-line summary of it to a writer
 * callback. The constructor loads the files already there and writes the first line; ticks and the
 * stop and exit commands then all go through Check, which applies folder changes before it
 * describes the result.
 */
#include "modules/stand_in/StandInOrganiser.h"

#include <filesystem>
#include <vector>

#include "libraries/ipc/ChildProcess.h"

namespace Rux::StandIn
{

namespace
{
bool IsSurveyFile(const std::string& path)
{
    // The match is case-sensitive: "a.kvt" passes, "a.KVT" does not.
    return std::filesystem::path(path).extension() == ".kvt";
}
} // namespace

CStandInOrganiser::CStandInOrganiser(const std::string& folder, Writer write) : m_folder(folder), m_write(write)
{
    // The size test keeps a lone quote character from counting as both the opening and closing
    // one.
    if (m_folder.size() >= 2 && m_folder.front() == '"' && m_folder.back() == '"')
        m_folder = m_folder.substr(1, m_folder.size() - 2);
    // The folder is watched from the start, before a recording makes it.
    std::error_code ec;
    // With the error code passed, a folder that cannot be made does not throw here.
    if (!m_folder.empty())
        std::filesystem::create_directories(m_folder, ec);
    if (!m_folder.empty() && m_spy.SetFolder(CString(m_folder.c_str()), 0))
    {
        m_spy.SetMask("*.kvt");
        CFolderSpyReport report;
        m_spy.Start(report);
        std::vector<std::string> added;
        for (const CReportEntry& e : report)
            if (IsSurveyFile(e.m_name.str()))
                added.push_back(e.m_name.str());
        m_catalogue.add_files(added);
    }
    Check(true);
}

void CStandInOrganiser::OnTick()
{
    Check(false);
}

void CStandInOrganiser::OnCommand(int code)
{
    if (code == CMD_EXIT || code == CMD_STOP)
        Check(true);
}

// With report false a line goes out only if the summary differs from the last one; true writes it
// regardless.
void CStandInOrganiser::Check(bool report)
{
    CFolderSpyReport changes;
    if (m_spy.IsStarted() && m_spy.Check(changes))
    {
        std::vector<std::string> refresh;
        for (const CReportEntry& e : changes)
        {
            const std::string path = e.m_name.str();
            if (!IsSurveyFile(path))
                continue;
            // Removals take effect at once, while other changes are gathered for one refresh after
            // the loop.
            if (e.m_status == FileRemoved)
                m_catalogue.remove_file(path);
            else
                refresh.push_back(path);
        }
        // A file still being written has no history yet; it is read again
        // when it changes next.
        m_catalogue.refresh_files(refresh);
    }
    const std::string now = Describe();
    if (m_write && (report || now != m_last))
        m_write("catalogue " + now);
    // Kept after forced reports too, so the next tick does not repeat the same line.
    m_last = now;
}

std::string CStandInOrganiser::Describe() const
{
    const auto collection = m_catalogue.collection_of_all(true);
    std::string list;
    for (size_t i = 0; i < collection->GetCount(); ++i)
        list += (i ? "|" : "") + std::filesystem::path(collection->GetEntry(i).FileName).filename().string() + ":" +
                std::to_string(collection->GetPingCount(i));
    return "files=" + std::to_string(collection->GetCount()) + " pings=" + std::to_string(collection->GetPingCount()) +
           " list=" + list;
}

} // namespace Rux::StandIn
