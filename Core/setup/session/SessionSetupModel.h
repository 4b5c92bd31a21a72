#pragma once
// What the session setup dialog offers, worked out from the run's state
// without any window: which groups the shortcut bar shows (the group mask),
// the groups' captions, icon sets and items in bar order, the page names and
// the window title. The dialog builds its bar from these lists, so the rules
// are tested here as tables.
#include <string>
#include <vector>

namespace Rux::SessionSetup
{
// Group ids of the bar; a (group, page) pair names a page everywhere.
enum : int
{
    kGroupPlanning = 0,
    kGroupStorage = 10,
    kGroupFixing = 17,
    kGroupAnchors = 18,
    kGroupBargetrack = 23,
    kGroupReplay = 24,
    kGroupDredging = 25,
    kGroupEventing = 31,
    kGroupMonitoring = 34,
};

// Bits of the offered-groups word ("ShowSessionFlag").
enum : unsigned
{
    kShowPlanningNew = 0x1,
    kShowStorage = 0x4,
    kShowFixing = 0x8,
    kShowAnchors = 0x10,
    kShowBargetrack = 0x20,
    kShowReplay = 0x40,
    kShowDredging = 0x80,
    kShowEventing = 0x100,
    kShowMonitoring = 0x200,
    kShowPlanningOld = 0x1000,
};

// Bits of the group mask, one per group in bar order.
enum : unsigned
{
    kMaskPlanning = 1,
    kMaskStorage = 2,
    kMaskFixing = 4,
    kMaskAnchors = 8,
    kMaskBargetrack = 16,
    kMaskReplay = 32,
    kMaskDredging = 64,
    kMaskEventing = 128,
    kMaskMonitoring = 256,
};

// The document's state the bar depends on.
struct sSetupState
{
    int runMode = 0; // 0 none, 1 replay or processing, 2 online
    bool recording = false;
    bool recordingPaused = false;
    bool batchMode = false;
    bool dtmAvailable = false;
    bool genericLogger = false;
    bool dredging = false;
};

// One eventing entry as the bar shows it.
struct sEventingItem
{
    std::string name;
    int observationId = 0;
};

unsigned BuildGroupMask(unsigned flags, const sSetupState& state, bool hasEvents);
// Why the bar has no group of this id (the operator asked for it with its
// key or menu item), as one sentence; empty when the group is shown.
std::string GroupNotShownReason(int group, unsigned flags, const sSetupState& state, bool hasEvents);

struct sBarItem
{
    int id = 0;
    std::string caption;
    int image = 0;
    int data = 0;
};

struct sBarGroup
{
    int id = 0;
    std::string caption;
    int iconSet = 0;
    bool selectableItems = true;
    std::string bitmap; // background picture, empty for none
    bool bitmapShown = false;
    std::vector<sBarItem> items;
};

// The groups and items of the bar, in bar order.
std::vector<sBarGroup> BuildShortcutGroups(unsigned flags, const sSetupState& state,
                                           const std::vector<sEventingItem>& events);

// "Undefined" for an unknown group id.
std::string GetGroupName(int group);
// The bar caption of a page (blank first; "\n" breaks it in the bar).
std::string GetPageName(int group, int page);
// "Session Setup - %s %s %s" with every line break made a blank.
std::string FormatTitle(const std::string& groupCaption, bool itemSelected, const std::string& itemCaption);

// The old-style Planning group never starts on its add, remove or info entries.
int InitialPlanningItem(unsigned flags, int group, int item);

// The toggles of the context menu's two planning entries.
unsigned TogglePlanningOld(unsigned flags);
unsigned TogglePlanningNew(unsigned flags);

// Context-menu commands and what the open group keeps of them.
enum : unsigned
{
    kCmdSmallIcons = 3010,
    kCmdLargeIcons = 3011,
    kCmdBackgroundImage = 3012,
    kCmdPlanningNew = 3013,
    kCmdPlanningOld = 3014,
};
struct sContextEntries
{
    bool iconSizes = false;
    bool separator = false;
    bool backgroundImage = false;
    bool planningEntries = false;
};
sContextEntries ContextMenuEntries(int group, bool hasBitmap);
} // namespace Rux::SessionSetup
