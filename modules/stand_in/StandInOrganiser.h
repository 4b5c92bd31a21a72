#pragma once
// The processed-data organiser as the stand-in plays it: it keeps a catalogue
// of the ".kvt" files in the DTM data folder it is started with, refreshed
// when the folder changes (a file added, grown, rewritten or removed), and
// writes what the catalogue holds (files and their ping counts) whenever that
// changes and when it is told to exit.
#include <functional>
#include <string>

#include "libraries/kvt2/KVTFileCatalogue.h"
#include "libraries/util/FolderWatch.h"

namespace Rux::StandIn
{
class CStandInOrganiser
{
public:
    using Writer = std::function<void(const std::string&)>;
    // The folder as the controller gives it, possibly between double quotes.
    CStandInOrganiser(const std::string& folder, Writer write);

    void OnTick();
    void OnCommand(int code);

    // "files=<n> pings=<total> list=<name>:<pings>|...", in start order.
    std::string Describe() const;
    const Rux::KVT2::KVTFileCatalogue& Catalogue() const { return m_catalogue; }

private:
    void Check(bool report);

    std::string m_folder;
    CFolderSpy m_spy;
    Rux::KVT2::KVTFileCatalogue m_catalogue;
    Writer m_write;
    std::string m_last;
};
} // namespace Rux::StandIn
