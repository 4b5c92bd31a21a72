#include "Core/setup/session/SessionSetupModel.h"

#include <algorithm>
#include <iterator>

namespace Rux::SessionSetup
{

unsigned BuildGroupMask(unsigned f, const sSetupState& s, bool hasEvents)
{
    const bool events = hasEvents && (f & kShowEventing);
    unsigned mask = 0;
    auto set = [&mask](bool on, unsigned bit) {
        if (on)
            mask |= bit;
    };
    if (s.runMode == 1)
    {
        set(!s.batchMode, kMaskPlanning);
        set(s.dtmAvailable && (f & kShowStorage), kMaskStorage);
        set(f & kShowBargetrack, kMaskBargetrack);
        set(f & kShowReplay, kMaskReplay);
    }
    else if (s.runMode == 2)
    {
        set(f & (kShowPlanningOld | kShowPlanningNew), kMaskPlanning);
        set(f & kShowStorage, kMaskStorage);
        set(f & kShowFixing, kMaskFixing);
        set(f & kShowAnchors, kMaskAnchors);
        set(f & kShowBargetrack, kMaskBargetrack);
    }
    else
        return 0;
    set(s.dredging, kMaskDredging);
    set(events, kMaskEventing);
    set(f & kShowMonitoring, kMaskMonitoring);
    return mask;
}

std::string GroupNotShownReason(int group, unsigned flags, const sSetupState& state, bool hasEvents)
{
    const unsigned mask = BuildGroupMask(flags, state, hasEvents);
    const struct
    {
        int group;
        unsigned bit;
    } groups[] = {
        {kGroupPlanning, kMaskPlanning}, {kGroupStorage, kMaskStorage},       {kGroupFixing, kMaskFixing},
        {kGroupAnchors, kMaskAnchors},   {kGroupBargetrack, kMaskBargetrack}, {kGroupReplay, kMaskReplay},
        {kGroupDredging, kMaskDredging}, {kGroupEventing, kMaskEventing},     {kGroupMonitoring, kMaskMonitoring}};
    const auto known =
        std::find_if(std::begin(groups), std::end(groups), [group](const auto& g) { return g.group == group; });
    if (known == std::end(groups) || (mask & known->bit) != 0)
        return {};
    const std::string pages = "The " + GetGroupName(group) + " pages are not shown: ";
    if (group == kGroupDredging)
        return pages + "the survey database has no dredge-head model (a dredging tool's head with its model, as the "
                       "Computation Setup's Dredge Models list them).";
    if (group == kGroupEventing && !hasEvents)
        return pages + "the survey database has no eventing system whose event definition could be read.";
    if (group == kGroupStorage && state.runMode == 1 && !state.dtmAvailable)
        return pages + "in replay they hold the DTM storage, and the survey database has no echosounder definition.";
    if (group == kGroupPlanning && state.runMode == 1 && state.batchMode)
        return pages + "they are not offered while a batch replays.";
    if (state.runMode != 1 && state.runMode != 2)
        return pages + "no survey database is open.";
    return pages + "they are not offered in this mode, or the program's settings do not show them.";
}

std::string GetGroupName(int group)
{
    switch (group)
    {
    case kGroupPlanning: return "Planning";
    case kGroupStorage: return "Storage";
    case kGroupFixing: return "Fixing";
    case kGroupAnchors: return "Anchors";
    case kGroupBargetrack: return "Bargetrack";
    case kGroupReplay: return "Replay";
    case kGroupDredging: return "Dredging";
    case kGroupEventing: return "Eventing";
    case kGroupMonitoring: return "Monitoring";
    default: return "Undefined";
    }
}

std::string GetPageName(int group, int page)
{
    struct Name
    {
        int group;
        int page;
        const char* text;
    };
    static const Name kNames[] = {
        {kGroupPlanning, 1, " Overview"},
        {kGroupPlanning, 2, " Line Database"},
        {kGroupPlanning, 3, " Line Database"},
        {kGroupPlanning, 4, " Info"},
        {kGroupPlanning, 5, " Additional\nMainlines"},
        {kGroupPlanning, 6, " Line Databases"},
        {kGroupPlanning, 7, " Line Planning"},
        {kGroupPlanning, 8, " Settings"},
        {kGroupPlanning, 9, " Additional\nTerrains"},
        {kGroupStorage, 11, " Database"},
        {kGroupStorage, 12, " XTF"},
        {kGroupStorage, 13, " Sounding Grid"},
        {kGroupStorage, 14, " DTM File"},
        {kGroupStorage, 15, " Control"},
        {kGroupStorage, 16, " Log File"},
        {kGroupAnchors, 19, " Settings"},
        {kGroupAnchors, 20, " Rig and Tug Setup"},
        {kGroupAnchors, 21, " Anchor Setup"},
        {kGroupAnchors, 22, " Generate"},
        {kGroupDredging, 26, " Design"},
        {kGroupDredging, 27, " Intrusion\nDetection"},
        {kGroupDredging, 28, " Production"},
        {kGroupDredging, 29, " Dumping"},
        {kGroupDredging, 30, " Various"},
        {kGroupEventing, 32, " General"},
        {kGroupMonitoring, 35, " Areas"},
    };
    for (const Name& n : kNames)
        if (n.group == group && n.page == page)
            return n.text;
    return {};
}

namespace
{
void AddItem(sBarGroup& g, int page, int image, int data = 0)
{
    g.items.push_back({page, GetPageName(g.id, page), image, data});
}
} // namespace

std::vector<sBarGroup> BuildShortcutGroups(unsigned f, const sSetupState& s, const std::vector<sEventingItem>& events)
{
    const unsigned mask = BuildGroupMask(f, s, !events.empty());
    const bool recording = s.recording || s.recordingPaused;
    const bool online = s.runMode == 2;
    std::vector<sBarGroup> groups;
    auto add = [&](unsigned bit, int id, int iconSet, bool selectable) -> sBarGroup* {
        if (!(mask & bit))
            return nullptr;
        groups.push_back({id, GetGroupName(id), iconSet, selectable, {}, false, {}});
        return &groups.back();
    };
    if (sBarGroup* g = add(kMaskPlanning, kGroupPlanning, 9, true))
    {
        if (!recording && (f & kShowPlanningOld))
        {
            AddItem(*g, 1, 3);
            AddItem(*g, 2, 0);
            AddItem(*g, 3, 1);
            AddItem(*g, 4, 2);
        }
        if (f & kShowPlanningNew)
        {
            AddItem(*g, 6, 3);
            AddItem(*g, 7, 5);
            AddItem(*g, 8, 6);
        }
        AddItem(*g, 5, 4);
        AddItem(*g, 9, 7);
    }
    if (sBarGroup* g = add(kMaskStorage, kGroupStorage, 10, true))
    {
        if (!recording)
        {
            if (online)
            {
                AddItem(*g, 11, 0);
                AddItem(*g, 12, 5);
            }
            if (s.dtmAvailable)
            {
                AddItem(*g, 13, 2);
                AddItem(*g, 14, 1);
            }
            if (online)
                AddItem(*g, 15, 3);
        }
        if (online && s.genericLogger)
            AddItem(*g, 16, 4);
    }
    if (sBarGroup* g = add(kMaskFixing, kGroupFixing, 0, false))
    {
        g->bitmap = "Bitmaps\\LineFixNumbering.bmp";
        g->bitmapShown = true;
    }
    if (sBarGroup* g = add(kMaskAnchors, kGroupAnchors, 5, true))
    {
        AddItem(*g, 19, 3);
        AddItem(*g, 20, 0);
        AddItem(*g, 21, 1);
        AddItem(*g, 22, 2);
        g->bitmap = "Bitmaps\\Export4.bmp";
    }
    add(kMaskBargetrack, kGroupBargetrack, 0, true);
    if (sBarGroup* g = add(kMaskReplay, kGroupReplay, 0, true))
    {
        g->bitmap = "Bitmaps\\Wave-2.bmp";
        g->bitmapShown = true;
    }
    if (sBarGroup* g = add(kMaskDredging, kGroupDredging, 6, true))
    {
        for (int page = 26; page <= 30; ++page)
            AddItem(*g, page, page - 26);
        g->bitmap = "Bitmaps\\Dredging.bmp";
    }
    if (sBarGroup* g = add(kMaskEventing, kGroupEventing, 7, true))
    {
        AddItem(*g, 32, 0);
        for (const sEventingItem& e : events)
            g->items.push_back({33, e.name, 1, e.observationId});
        g->bitmap = "Bitmaps\\Wave-2.bmp";
    }
    if (sBarGroup* g = add(kMaskMonitoring, kGroupMonitoring, 7, true))
    {
        AddItem(*g, 35, 0);
        g->bitmap = "Bitmaps\\Wave-2.bmp";
    }
    return groups;
}

std::string FormatTitle(const std::string& groupCaption, bool itemSelected, const std::string& itemCaption)
{
    std::string title = "Session Setup - " + groupCaption + " " + (itemSelected ? "-" : "") + " " + itemCaption;
    for (char& c : title)
        if (c == '\n' || c == '\r')
            c = ' ';
    return title;
}

int InitialPlanningItem(unsigned flags, int group, int item)
{
    if ((flags & kShowPlanningOld) && group == kGroupPlanning && item >= 1 && item <= 3)
        return 0;
    return item;
}

unsigned TogglePlanningOld(unsigned flags)
{
    flags ^= kShowPlanningOld;
    if (!(flags & kShowPlanningOld))
        flags |= kShowPlanningNew;
    return flags;
}

unsigned TogglePlanningNew(unsigned flags)
{
    flags ^= kShowPlanningNew;
    if (!(flags & kShowPlanningNew))
        flags |= kShowPlanningOld;
    return flags;
}

sContextEntries ContextMenuEntries(int group, bool hasBitmap)
{
    sContextEntries e;
    const bool noBitmapGroup = group == kGroupPlanning || group == kGroupStorage;
    const bool noSizesGroup = group == kGroupFixing || group == kGroupBargetrack || group == kGroupReplay;
    e.iconSizes = !noSizesGroup;
    e.backgroundImage = !noBitmapGroup && hasBitmap;
    e.planningEntries = group == kGroupPlanning;
    const bool removed = !e.iconSizes || !e.backgroundImage;
    e.separator = group == kGroupPlanning || !removed;
    return e;
}
} // namespace Rux::SessionSetup
