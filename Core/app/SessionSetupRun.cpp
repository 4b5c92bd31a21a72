// The copies a session setup run hands the dialog: the eventing entries
// and the archives the event output modules read of them.
#include "Core/app/SessionSetupRun.h"

#include "libraries/ipc/ObjectRecords.h"

namespace Rux::App
{
namespace
{
std::unique_ptr<sEventTemplateEntry> CopyEventEntry(const sEventTemplateEntry& from)
{
    auto to = std::make_unique<sEventTemplateEntry>();
    to->userInterface = from.userInterface;
    to->systemName = from.systemName;
    to->systemId = from.systemId;
    to->file = from.file;
    to->classes.CopyFrom(&from.classes);
    to->events.CopyFrom(&from.events);
    to->observationId = from.observationId;
    to->templates = from.templates;
    to->templateClasses = from.templateClasses;
    to->fireDefs = from.fireDefs;
    return to;
}

} // namespace

void CopyEventEntries(const sEventTemplates& from, sEventTemplates& to)
{
    to.Clear();
    for (const auto& entry : from.entries)
        to.entries.push_back(entry ? CopyEventEntry(*entry) : nullptr);
    to.built = from.built;
    to.count = from.count;
    to.selected = from.selected;
}

std::array<std::vector<uint8_t>, 3> EventEntryArchives(const sEventTemplateEntry& entry)
{
    std::array<std::vector<uint8_t>, 3> parts;
    Rux::Event::CFireDefCollection fireDefs(entry.fireDefs);
    Rux::Event::TemplateClassCollection classes(entry.templateClasses);
    Rux::Event::TemplateCollection templates(entry.templates);
    CByteArray bytes[3];
    // A part that cannot be written stays empty.
    if (Rux::SaveToByteArray(bytes[0], fireDefs, 4096) && Rux::SaveToByteArray(bytes[1], classes, 4096) &&
        Rux::SaveToByteArray(bytes[2], templates, 4096))
        for (size_t i = 0; i < 3; ++i)
            parts[i].assign(bytes[i].GetData(), bytes[i].GetData() + bytes[i].GetSize());
    return parts;
}

} // namespace Rux::App
