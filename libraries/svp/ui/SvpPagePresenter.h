#pragma once
// What the sound-velocity profile page shows and how its edits change the
// owner's working copy of the profile list: the information rows (profile,
// date, UTC time), the position rows, the sample rows with their validity
// colours, the statistics of the chosen quantity, the hover text, and the
// insert, delete, retime and reposition rules. No Qt here: the page is a
// thin view over it and the rules are checked headless.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp::ui
{
// Geographic <-> grid conversion of the survey's datum; the page works in
// geographic mode alone without one.
class IPositionTransform
{
public:
    virtual ~IPositionTransform() = default;
    virtual bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const = 0;
    virtual bool GridToGeographic(double easting, double northing, double& latitude, double& longitude) const = 0;
};

class CSvpPagePresenter
{
public:
    enum InfoRow : int
    {
        kRowProfileId = 0,
        kRowDate = 1,
        kRowUtcTime = 2,
    };
    enum PositionRow : int
    {
        kRowCoordinateSystem = 0,
        kRowEasting = 1,
        kRowNorthing = 2,
        kRowLatitude = 3,
        kRowLongitude = 4,
    };
    // One entry of the profile choice: its text and the profile's id.
    struct ProfileChoice
    {
        std::string text;
        int32_t id = -1;
    };
    // One shown sample row: texts and whether each value is marked invalid.
    struct SampleRow
    {
        std::string number, depth, value;
        bool depthInvalid = false;
        bool valueInvalid = false;
    };

    CSvpPagePresenter(CVelocityProfileWrapper* profiles, int* quantity);

    void SetTransform(const IPositionTransform* transform) { m_transform = transform; }
    const IPositionTransform* Transform() const { return m_transform; }
    void SetList(CVelocityProfileWrapper* profiles, int* quantity)
    {
        m_profiles = profiles;
        m_quantity = quantity;
    }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    void SetUnit(double toMetres, std::string abbreviation)
    {
        m_toMetres = toMetres;
        m_unitAbbreviation = std::move(abbreviation);
    }
    // Told after every change to the list (the owner enables "Apply").
    std::function<void()> changed;

    CVelocityProfile* Selected() const { return m_profiles ? m_profiles->GetSelectedProfile() : nullptr; }
    int Quantity() const { return m_quantity ? *m_quantity : kColumnVelocity; }
    void SetQuantity(int quantity);

    // Information grid.
    std::vector<InfoRow> InfoRows() const;
    // With more than one profile: the choice, the last profile first.
    std::vector<ProfileChoice> ProfileChoices() const;
    bool ProfileIdIsChoice() const { return m_profiles && m_profiles->profiles.size() > 1; }
    std::string ProfileIdText() const;
    // Year, month, day, hours, minutes of the selected profile's time (UTC).
    bool DateTimeOf(int& year, int& month, int& day, int& hour, int& minute) const;
    void SelectProfile(int32_t id);
    // False (and time 0) when the time is past the latest a profile may carry: the view says "Invalid Time".
    bool SetDateTime(int year, int month, int day, int hour, int minute);

    // Position grid.
    int CoordinateMode() const { return m_transform ? m_coordinateMode : 0; }
    void SetCoordinateMode(int mode) { m_coordinateMode = mode == 1 ? 1 : 0; }
    std::vector<PositionRow> PositionRows() const;
    // "%.1lf" of the grid position computed from the stored geographic one.
    bool GridTexts(std::string& easting, std::string& northing) const;
    void SetGeographic(double latitude, double longitude);
    bool SetGrid(double easting, double northing);

    // Data grid.
    std::vector<SampleRow> SampleRows() const;
    std::string QuantityName() const;
    // Minimum, maximum and mean of the quantity; an exact 0 shows as empty.
    void Statistics(std::string& minimum, std::string& maximum, std::string& mean) const;
    // Every sample row read back (row k: depth and quantity texts of sample k - 1);
    // an edit in the empty last row appends a sample first. True when one was appended.
    bool ApplyDataEdits(int editedRow, const std::vector<std::pair<std::string, std::string>>& rows);
    void DeleteRows(const std::set<int>& gridRows);
    void InsertRows(const std::set<int>& gridRows);

    // Hover: the sample nearest to depth d, -1 without samples; and the tip text.
    int NearestSample(double d) const;
    std::string TipText(int sample) const;

private:
    void Changed()
    {
        if (changed)
            changed();
    }
    std::string Number(double v) const;

    CVelocityProfileWrapper* m_profiles = nullptr;
    int* m_quantity = nullptr;
    const IPositionTransform* m_transform = nullptr;
    int m_coordinateMode = 0;
    int m_decimals = 2;
    double m_toMetres = 1.0;
    std::string m_unitAbbreviation = "m";
};

// The name of a quantity ("Velocity" .. "Pressure"); empty for another bit.
std::string QuantityNameOf(int quantity);
// The standard text-to-number conversion: leading number, 0 when there is none.
double TextToDouble(const std::string& text);
} // namespace Rux::Svp::ui
