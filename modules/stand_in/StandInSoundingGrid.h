#pragma once
// The multibeam module's sounding grid, as the stand-in plays it: from
// CMD_RECORD on, the grid its settings name (block 12) is held open for
// writing, and every ping of the steered line puts its beams' soundings of
// the synthetic seafloor into layer 0 at all six levels. A split or a stop
// closes the grid, so that the controller's storage check of the next
// recording finds it free; a split opens it again for the next part.
// Settings that name no grid, or a grid that cannot be opened, write nothing.
//
// The grid keeps the partitions it has loaded (up to its cache's limits,
// over a thousand of them) and writes one back only when it leaves the
// cache: at a surveying speed that is an hour and more of soundings held in
// memory alone. Every kFlushSeconds of ping time the records held go to the
// file, so that a module that dies loses no more than that. A write the disk
// refuses (a full disk) does not end the module: the grid is let go with
// what its last write left, said on the terminal, and the next Record or
// split opens it again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "libraries/kvt2/SyntheticSurvey.h"

class CRUXGrid;
class CRUXGridInserter;
class CChildProcess;
class CFileException;

namespace Rux::StandIn
{
class CStandInSoundingGrid
{
public:
    explicit CStandInSoundingGrid(CChildProcess& module);
    explicit CStandInSoundingGrid(std::function<std::string()> gridName);
    ~CStandInSoundingGrid();
    CStandInSoundingGrid(const CStandInSoundingGrid&) = delete;
    CStandInSoundingGrid& operator=(const CStandInSoundingGrid&) = delete;

    void OnCommand(int code);
    // One ping of the reference node at (easting, northing) on course (degrees from north).
    void OnPing(double unixTime, double easting, double northing, double course);
    // Soundings the grid took since the module started.
    uint64_t Inserted() const { return m_inserted; }
    bool IsOpen() const;

    // Ping time (seconds) between two writes of what is held to the file.
    static constexpr double kFlushSeconds = 10.0;

private:
    void Open();
    // Stores what is held and closes the grid; throws what the file refused.
    void Close();
    void GiveUp(const CFileException& e);
    void AddPing(double unixTime, double easting, double northing, double course);
    // What the inserter and the grid's cache hold goes to the file; the grid stays open.
    void WriteHeld();

    std::function<std::string()> m_gridName;
    std::unique_ptr<CRUXGrid> m_grid;
    std::unique_ptr<CRUXGridInserter> m_inserter;
    Rux::KVT2::SyntheticSurvey m_seafloor;
    uint64_t m_inserted = 0;
    // The ping time of the last write of what was held (NaN: none yet in this part).
    double m_lastWrite;
};
} // namespace Rux::StandIn
