#include "modules/stand_in/StandInSoundingGrid.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "libraries/grids/Grid.h"
#include "libraries/grids/GridInserter.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "modules/stand_in/StandInSurveyFile.h"
#include "platform/mfc/Exception.h"

namespace Rux::StandIn
{
namespace
{
std::string SoundingFileName(CChildProcess& module)
{
    CIpcBuffer* settings = module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return {};
    std::string path;
    const MultiIPCBuffer& in = settings->GetBuffer();
    const uint32_t i = Protocol::Index(Protocol::MultibeamBlock::kSoundingFile);
    if (in.GetBlockCount() > i && in.GetCapacity(i) > 0 && in.GetRecordSize(i) > 0)
    {
        const char* text = static_cast<const char*>(in.GetRecordData(i, 0));
        path.assign(text, strnlen(text, in.GetRecordSize(i)));
    }
    settings->Unlock();
    return path;
}

Rux::KVT2::SyntheticSurvey::Options SeafloorOptions()
{
    Rux::KVT2::SyntheticSurvey::Options o;
    o.beams = CStandInSurveyFile::kBeams;
    return o;
}
} // namespace

CStandInSoundingGrid::CStandInSoundingGrid(CChildProcess& module)
    : CStandInSoundingGrid([&module] { return SoundingFileName(module); })
{}

CStandInSoundingGrid::CStandInSoundingGrid(std::function<std::string()> gridName)
    : m_gridName(std::move(gridName)), m_seafloor(SeafloorOptions()), m_lastWrite(std::nan(""))
{}

CStandInSoundingGrid::~CStandInSoundingGrid()
{
    try
    {
        Close();
    }
    catch (const CFileException& e)
    {
        GiveUp(e);
    }
}

bool CStandInSoundingGrid::IsOpen() const
{
    return m_inserter != nullptr;
}

void CStandInSoundingGrid::Open()
{
    const std::string name = m_gridName();
    if (name.empty())
        return;
    auto grid = std::make_unique<CRUXGrid>();
    if (!grid->Open(name, false) || grid->GetLayerCount() == 0)
        return;
    m_grid = std::move(grid);
    m_inserter = std::make_unique<CRUXGridInserter>(m_grid.get(), 0, false);
    m_lastWrite = std::nan("");
}

void CStandInSoundingGrid::WriteHeld()
{
    // The inserter stores the records it holds when it finishes; a new one
    // goes on from the records in the grid.
    m_inserter->Finish();
    m_inserter.reset();
    m_grid->Flush();
    m_inserter = std::make_unique<CRUXGridInserter>(m_grid.get(), 0, false);
}

void CStandInSoundingGrid::Close()
{
    if (m_inserter)
        m_inserter->Finish(); // stores the records it holds
    m_inserter.reset();
    if (m_grid)
        m_grid->Close();
    m_grid.reset();
}

void CStandInSoundingGrid::GiveUp(const CFileException& e)
{
    // A full disk, say: the module goes on (the recording depends on it), and
    // the grid keeps what its last write left. What the objects still hold is
    // let go; their own clean-up logs what it cannot write back.
    std::fprintf(stderr,
                 "stand-in multibeam: the sounding grid %s could not be written (%s): it holds the soundings up to "
                 "its last write and takes no more until the next Record or split\n",
                 m_grid ? m_grid->GetPath().c_str() : "", e.what());
    // A finished inserter stores nothing more when it goes: its destructor
    // cannot throw then.
    try
    {
        if (m_inserter)
            m_inserter->Finish();
    }
    catch (const CFileException&)
    {}
    m_inserter.reset();
    try
    {
        if (m_grid)
            m_grid->Close();
    }
    catch (const CFileException&)
    {}
    m_grid.reset();
}

void CStandInSoundingGrid::OnCommand(int code)
{
    try
    {
        switch (code)
        {
        case CMD_RECORD:
            if (!IsOpen())
                Open();
            break;
        case CMD_SPLIT:
        case CMD_STOP:
        case CMD_EXIT: Close(); break;
        default: break;
        }
    }
    catch (const CFileException& e)
    {
        GiveUp(e);
    }
    // The next part is gridded whether or not the last one could be closed.
    if (code == CMD_SPLIT)
        try
        {
            Open();
        }
        catch (const CFileException& e)
        {
            GiveUp(e);
        }
}

void CStandInSoundingGrid::OnPing(double unixTime, double easting, double northing, double course)
{
    if (!m_inserter)
        return;
    try
    {
        AddPing(unixTime, easting, northing, course);
    }
    catch (const CFileException& e)
    {
        GiveUp(e);
    }
}

void CStandInSoundingGrid::AddPing(double unixTime, double easting, double northing, double course)
{
    if (std::isnan(m_lastWrite))
        m_lastWrite = unixTime;
    else if (unixTime - m_lastWrite >= kFlushSeconds)
    {
        m_lastWrite = unixTime;
        WriteHeld();
    }
    // The beams fan across the track as those of the processed-data file's pings.
    const Rux::KVT2::SyntheticSurvey::Options o = SeafloorOptions();
    const double c = course * M_PI / 180.0;
    const double ax = std::cos(c), ay = -std::sin(c);
    for (int i = 0; i < o.beams; ++i)
    {
        const double across = o.beams == 1 ? 0.0 : o.swath * (double(i) / double(o.beams - 1) - 0.5);
        const double x = easting + across * ax;
        const double y = northing + across * ay;
        if (m_inserter->AddSounding(x, y, {m_seafloor.DepthAt(x, y), 0, unixTime}))
            ++m_inserted;
    }
}
} // namespace Rux::StandIn
