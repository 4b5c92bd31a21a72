#pragma once
// The GPS - UTC offset (the leap seconds) by date, read from the shipped table
// "XML/utc2gps.xml" in the installation folder.

#include "libraries/util/QMarkup.h"
#include "platform/win32/SystemTime.h"

#include <vector>

class CUTC2GPSTable : public CQMarkup
{
public:
    struct UTC2GPSEntry
    {
        SYSTEMTIME validFrom{}; // UTC
        double seconds = 0.0;   // GPS - UTC from that moment on
    };

    // Reads the shipped table; a missing or bad file leaves the table empty.
    CUTC2GPSTable();

    bool Reload(const char* path);
    // The offset that applies at t (an entry valid from exactly t applies).
    // False, with both outs untouched, when no entry applies.
    bool Lookup(const SYSTEMTIME& t, double& seconds, SYSTEMTIME& validFrom);
    bool LookupNow(double& seconds);
    bool LookupNow(double& seconds, SYSTEMTIME& validFrom);

    const std::vector<UTC2GPSEntry>& Entries() const { return m_entries; }
    static CString DefaultPath();

private:
    bool ReadEntries();
    void SortEntries();

    std::vector<UTC2GPSEntry> m_entries; // newest first
};
