// Man over board: the frozen position, the dialog's actions, the text file
// and the point of the line-planning geometry file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Core/app/ManOverBoard.h"

#include "Core/app/DocumentTools.h"
#include "Core/app/ManOverBoardPosition.h"
#include "Core/app/QualityEntries.h"
#include "libraries/palette/Palette.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/geometry/SurveyLine.h"
#include "Core/session/AutoSurvey.h"
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/LineRecords.h"
#include "libraries/util/LatLonText.h"
#include "platform/suite/PpsTime.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileOpen.h"

namespace Rux::App
{
namespace
{
// Freezes the time and the steered position of a man-overboard event, notes it in the daily log
// and carries out the actions chosen in the dialog. WriteText and SaveToYLM work from the frozen
// m_time and m_position, so Run has to fill these first. Text reports collect in m_unwritten and
// leave it only after a complete write. SaveToYLM stores the point and hands it to the host as the
// main line under the document mutex, then tells the worker, the views and the logs once the lock
// is released.
constexpr const char* kMobTextFile = "MOB.txt";
constexpr const char* kMobGroup = "MAN OVER BOARD";
constexpr const char* kMobIcon = "Lifebelt";
constexpr int kHistoryMainLine = 111;
constexpr int32_t kNextLineAutomatic = 2;
constexpr int32_t kNextLineManual = 1;
// The operator asked for the report on paper: a print that did not happen is
// said on screen, not only in the log.
constexpr const char* kMobNotPrinted =
    "The man overboard report could not be printed: no printer is set up, or the print job could not be started.";
const Rux::color kMobRed{1.0f, 0.0f, 0.0f, 1.0f};

std::string MobLatLon(int format, double degrees, bool latitude)
{
    return FormatLatLon(format, degrees, latitude, false).GetString();
}

// The standard report of a failed save: the file's path in an error box.
// why: "<path> is not a regular file (a FIFO)", "<path>: No space left on device".
void ReportFileError(const std::string& path, const std::string& why)
{
    // The message promises that the report is kept, so call this only while m_unwritten still
    // holds it.
    const std::string text = "Unable to save the file\n" + path + "\n\n" + why +
                             "\n\nThe man overboard report is not written: the program keeps it and writes it "
                             "ahead of the next report that can be saved.";
    // The text goes in as an argument, not as the format, because a path may contain a percent
    // sign.
    QLog::LogEx(QLog::MaskMessageBox, QLog::Error, "%s", text.c_str());
}
} // namespace

// False means either that the position could not be taken, in which case neither the daily log
// entry nor the dialog follows, or that the dialog was not accepted.
bool CManOverBoard::Run(bool /*ask*/, const SYSTEMTIME* sent)
{
    SYSTEMTIME pps{};
    Rux::Suite::GetPpsTime(&pps);
    // A time sent with the command wins over the pulse-per-second time.
    m_time = CRUXTime(SystemTimeToMjdTime(sent ? *sent : pps));
    if (sent)
        QLog::Log(QLog::Info, "Man over board sent from outside at %02u:%02u:%02u.%03u UTC", sent->wHour, sent->wMinute,
                  sent->wSecond, sent->wMilliseconds);
    // The dialog, the report and the file give the position in both kinds.
    if (!m_host.TakeSteeredPosition(m_position))
        return false;
    IDocumentTools& tools = m_host.Tools();
    // Logged before the dialog opens, so the event stays noted even if the operator cancels.
    tools.AddQualityLogEntry(kDailyManOverBoard, CRUXTimeToSystemTime(m_time));

    sManOverBoardDialog dialog;
    dialog.position = m_position;
    dialog.time = m_time;
    dialog.recording = m_host.IsRecording();
    dialog.canSetMainLine = true;
    if (!tools.RunManOverBoard(dialog))
        return false;

    if (dialog.abortRecording)
        m_host.StopRecording();
    if (dialog.setAsMainLine)
    {
        // The automatic next-line selection and recording would take the
        // vessel off the point it has to return to.
        CAutoSurvey& autoSurvey = m_host.AutoSurvey();
        // Only the automatic value, 2, becomes manual, 1; any other selection stays as it was set.
        if (autoSurvey.NextLineSelType == kNextLineAutomatic)
            autoSurvey.NextLineSelType = kNextLineManual;
        if (autoSurvey.StartRecording)
        {
            autoSurvey.StartRecording = 0;
            autoSurvey.StopRecording = 0;
            m_host.SaveAutoSurvey();
            m_host.RequestSessionSettings();
        }
    }
    // A failed print is only told: the text file and the main line below still get their turn.
    if (dialog.print && !m_host.PrintReport())
        QLog::LogEx(QLog::MaskMessageBox, QLog::Warning, "%s", kMobNotPrinted);
    if (dialog.saveToFile)
        WriteText();
    if (dialog.setAsMainLine)
        SaveToYLM();
    // True stands for the operator's OK; the results of WriteText and SaveToYLM are not passed on.
    return true;
}

bool CManOverBoard::WriteText()
{
    const std::string folder = m_host.ProjectFolders()->GetFolder(kProjectFolderLogFiles, true).GetString();
    // Joined without a separator, so the folder text must end in one. SaveToYLM asks for its
    // folder with false and adds the slash itself.
    const std::string path = folder + kMobTextFile;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const Results::sPositionResult& p = m_position;
    std::string text;
    char line[256];
    text += "========================================\n\n";
    std::snprintf(line, sizeof line, "Position at %s UTC\n\n", FormatTime(m_time, "%c").GetString());
    text += line;
    // One text serves every missing pair. With a known grid position but latitude and longitude
    // both zero, the report reads "could not be converted"; with survey and grid both at zero it
    // says that the node had no position.
    const std::string missing = MobMissingText(p);
    // Adds two lines for a pair: the figures in formats 4 and 1, or the missing text twice. The
    // pair is judged as a whole, so latitude 0 with longitude 5 is still printed as figures.
    const auto angles = [&](const char* latitudeLabel, const char* longitudeLabel, eMobPair pair, double latitude,
                            double longitude) {
        if (!MobPairKnown(p, pair))
        {
            text += std::string(latitudeLabel) + " " + missing + "\n";
            text += std::string(longitudeLabel) + " " + missing + "\n";
            return;
        }
        std::snprintf(line, sizeof line, "%s %s  %s\n", latitudeLabel, MobLatLon(4, latitude, true).c_str(),
                      MobLatLon(1, latitude, true).c_str());
        text += line;
        std::snprintf(line, sizeof line, "%s %s %s\n", longitudeLabel, MobLatLon(4, longitude, false).c_str(),
                      MobLatLon(1, longitude, false).c_str());
        text += line;
    };
    angles("Latitude ", "Longitude", eMobPair::Survey, p.latitude, p.longitude);
    angles("Latitude  WGS84 ", "Longitude WGS84", eMobPair::Wgs84, p.wgs84Latitude, p.wgs84Longitude);
    if (MobPairKnown(p, eMobPair::Grid))
    {
        std::snprintf(line, sizeof line, "Easting  %12.2lf\n", p.easting);
        text += line;
        std::snprintf(line, sizeof line, "Northing %12.2lf\n", p.northing);
        text += line;
    }
    else
    {
        text += "Easting  " + missing + "\n";
        text += "Northing " + missing + "\n";
    }

    // Kept until it is written: the reports that could not be written come first.
    m_unwritten += text;
    // Asked before the open, since O_CREAT would make the file and the heading for a new one would
    // then never be written.
    const bool existed = std::filesystem::exists(path, ec);
    // Without blocking, and only into a regular file: a FIFO or a device
    // named there would hold the window or swallow the report.
    Rux::FileOpenError refusal;
    // O_APPEND puts each write at the end of the file, so reports already there are kept. If the
    // open is refused, this report waits in m_unwritten.
    const int fd = Rux::OpenFile(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644, &refusal);
    if (fd < 0)
    {
        ReportFileError(path, refusal.Text(path));
        return false;
    }
    // Other writers are kept out while the report goes in.
    if (::flock(fd, LOCK_EX) != 0)
    {
        // The message is built before close, which could change errno.
        ReportFileError(path, path + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    // From here text is the whole output: the heading for a new file, then the kept reports,
    // oldest first. After one failed save, the next good one writes two reports.
    text = (existed ? std::string() : std::string("MAN OVERBOARD REPORT\n")) + m_unwritten;
    size_t written = 0;
    // A write may take only part of the data: if 600 of 900 bytes go in, the next round offers the
    // remaining 300. An interrupted call is simply repeated.
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The sync is tried only after a complete write, and m_unwritten is emptied only when both
    // succeeded.
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    if (!ok)
        ReportFileError(path, path + ": " + std::strerror(errno ? errno : EIO));
    else
        m_unwritten.clear();
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return ok;
}

bool CManOverBoard::SaveToYLM()
{
    // A point at grid (0, 0) would send the vessel somewhere else entirely.
    if (!MobPairKnown(m_position, eMobPair::Grid))
    {
        QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                    "The man overboard position is not made the main line: its easting and northing: %s.",
                    MobMissingText(m_position).c_str());
        return false;
    }
    const char* extension = Rux::ylm::file_extension(Rux::ylm::kind_line_planning);
    std::string file;
    // The point goes beside the current line, under the same name with the planning extension.
    // Without a current line or a file name it goes to the MOB file in the line data folder.
    if (const CSurveyLine* current = m_host.CurrentLine(); current && !current->GetFileName().empty())
        file = std::filesystem::path(current->GetFileName()).replace_extension(extension).string();
    if (file.empty())
        file = m_host.ProjectFolders()->GetFolder(kProjectFolderLineData, false).GetString() + std::string("/MOB.") +
               extension;

    const std::string name = "MOB at " + std::string(FormatTime(m_time, "%Hh%Mm%Ss %y%m%d UTC").GetString());
    std::string lineName;
    {
        // The lock ends with this block; only lineName is carried out for the history event.
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        // An existing file is read first; a missing one starts empty.
        std::error_code ec;
        const bool existed = std::filesystem::exists(file, ec);
        CYlmFile geometry;
        // Stops before any write, so an existing file that cannot be read is not replaced by one
        // holding just the new point.
        if (existed && !geometry.Read(file))
            return false;
        // An existing group is reused, so repeated events gather in one layer.
        Rux::cad::group* group = geometry.FindLayer(kMobGroup, true);
        const int32_t groupId = group ? group->id : geometry.AddLayer(kMobGroup, kMobRed);
        sYlmPointInfo point;
        point.x = m_position.easting;
        point.y = m_position.northing;
        point.z = 0.0;
        point.name = name;
        point.colour = kMobRed;
        point.rad1 = 10.0;
        point.rad2 = 50.0;
        point.yla1 = 0.0;
        point.yla2 = 0.0;
        point.iconName = kMobIcon;
        const int32_t id = geometry.AddPoint(groupId, point);
        // An id of zero or less means no point was added. A file that was read is written back in
        // place, while a new one needs its name. The main line record is set only after this, so
        // it refers to a point that was written.
        if (id <= 0 || !(existed ? geometry.Write() : geometry.WriteAs(file)))
            return false;

        sSteeredLine record{};
        // The record starts zeroed and the copy stops one byte short of the field, so the text
        // stays terminated: a 64-byte field would take 63 characters.
        std::memcpy(record.path, file.data(), std::min(file.size(), sizeof record.path - 1));
        std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
        record.sectionCount = 1;
        record.kind = 0;
        record.flag4 = 0;
        // Start and end coincide, which makes the point a line of no length.
        record.startEasting = record.endEasting = point.x;
        record.startNorthing = record.endNorthing = point.y;
        record.value1 = record.value2 = 0.0;
        record.radius = 10.0;
        record.startKPkm = record.endKPkm = 0.0;
        record.colour = int32_t(Rux::ega_color_index(kMobRed));
        record.currentSection = -1;
        record.recordNumber = id;
        m_host.SetMainLineRecord(record);

        CSurveyLine line;
        if (!geometry.GetPointAsSurveyLine(id, line))
            return false;
        m_host.SelectMainLine(line);
        lineName = line.GetLineName();
    }
    m_host.RequestSessionSettings();
    IDocumentTools& tools = m_host.Tools();
    tools.UpdateAllViews(Worker::HintValue(Worker::eViewHint::LinesChanged));
    SYSTEMTIME now{};
    GetSystemTime(&now);
    // Logged at the present time, not at m_time, which is older by at least as long as the dialog
    // stood open.
    tools.AddQualityLogEntry(kDailyLineChange, now);
    if (m_host.IsHistoryActive())
        m_host.WriteHistoryEvent(kHistoryMainLine, lineName);
    return true;
}
} // namespace Rux::App
