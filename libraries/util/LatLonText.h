#pragma once
// Geographic coordinates as text: the fifteen numbered formats (pattern shown
// to users, edit mask, print format), the split into degrees, minutes and
// seconds with the carry that keeps a printed 60 from appearing, the readers
// of typed angles, range checks and a few fixed text forms.
// Decimal degrees are positive north and east.
#include <cstddef>
#include <cstdint>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// An angle as the geodetic records store it (16 bytes, little-endian): whole
// degrees (not negative), whole minutes, seconds and the hemisphere letter that
// carries the sign.
struct sDMS
{
    std::int32_t degrees = 0;
    std::int32_t minutes = 0;
    float seconds = 0.0f;
    char hemisphere = 0; // 'N', 'S', 'E' or 'W'
    std::uint8_t unused[3] = {};
};
static_assert(sizeof(sDMS) == 16);
static_assert(offsetof(sDMS, minutes) == 4);
static_assert(offsetof(sDMS, seconds) == 8);
static_assert(offsetof(sDMS, hemisphere) == 12);
static_assert(offsetof(sDMS, unused) == 13);

using LatLonFormat = int; // 0 to 14
constexpr int kLatLonFormatCount = 15;
// Carry limit of the parsers and of formats out of range.
constexpr float kDefaultCarryLimit = 59.999995f;
constexpr double kDegreesToRadians = 0.017453292519943295;

CString GetLatLonFormatPattern(LatLonFormat format, bool isLatitude, bool highPrecision);
CString GetLatLonFormatMask(LatLonFormat format, bool isLatitude, bool highPrecision);
CString GetLatLonFormatPrintf(LatLonFormat format, bool isLatitude, bool highPrecision);

CString FormatLatLon(LatLonFormat format, double degrees, bool isLatitude, bool highPrecision);
CString FormatDms(LatLonFormat format, const sDMS& dms, bool isLatitude, bool highPrecision);
CString FormatDmsByHemisphere(LatLonFormat format, const sDMS& dms, bool highPrecision);

// Fills the record; seconds from carryLimit on carry into the minutes (and on into the degrees).
char DegreesToDms(double degrees, bool isLatitude, sDMS& dms, float carryLimit);
void SplitDegrees(double value, bool isLatitude, int& degrees, int& minutes, float& seconds, char& hemisphere);
double DmsToDegrees(const sDMS& dms);
double DmsToDegrees(int degrees, int minutes, double seconds, char hemisphere);
double DmsToRadians(const sDMS& dms);
double DmsToRadians(double degrees, double minutes, double seconds, char sign);

// "d", "d;m" or "d;m;s" with an optional leading "-" and trailing hemisphere;
// the text is trimmed and upper-cased in place.
bool ParseLatLon(CString& text, double& degrees);
bool ParseLatLonToDms(const CString& text, sDMS& dms, bool isLatitude);
// Tolerant reader of free-form angles ("52 30 15.5 W").
double ParseAngleText(const char* text);
double ParseAngleTextToRadians(const char* text);

bool IsValidLatitude(const sDMS& dms);
bool IsValidLatitude(double degrees);
bool IsValidLongitude(const sDMS& dms);
bool IsValidLongitude(double degrees);

// The list a format combo box shows; the dialog adapts its own control to it.
class ILatLonFormatList
{
public:
    virtual ~ILatLonFormatList() = default;
    virtual void ResetContent() = 0;
    virtual int AddString(const CString& text) = 0; // index of the new item
    virtual void SetItemData(int index, DWORD data) = 0;
};
// Level 0 offers formats 0, 1 and 2; level 1 adds 5, 6 and 7; level 2 shows the high-precision patterns.
void FillLatLonFormatCombo(ILatLonFormatList* combo, int level);

CString FormatLatitudeMinutes(double degrees, int decimals);
CString FormatLongitudeMinutes(double degrees, int decimals);
CString FormatLatLonMinutesPair(double latitude, double longitude, int decimals);
CString FormatLatLonSeconds(double degrees, int decimals, bool isLatitude);
bool ParseLatitudeText(const CString& text, double& degrees);
bool ParseLongitudeText(const CString& text, double& degrees);
// A bearing in [0, 360) followed by the degree symbol.
CString FormatAngle360(double degrees, int decimals);
