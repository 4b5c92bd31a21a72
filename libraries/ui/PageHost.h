#pragma once
// A settings page that more than one dialog hosts (the echosounder settings
// dialog and the computation setup show the same echosounder pages) reaches
// its owner through this interface instead of looking for a dialog class
// among its parents: it reports what it changed and, where a change must
// reach a running survey at once, asks for an immediate apply.
class IPageHost
{
public:
    virtual ~IPageHost() = default;
    // flags 0: nothing pending any more (Apply disabled); otherwise the
    // flags are added, and Apply is enabled when enableApply is set.
    virtual void SetModified(int flags, bool enableApply) = 0;
    // Applies the pending changes; force applies whatever the Apply button shows.
    virtual void ApplySettings(bool force) = 0;
};
