#pragma once
// The lasting record of one anchor event: when an anchor is picked up or
// dropped, a point object in the anchor objects file (a geometry file or a
// line-database project, which the displays show with the session's line
// databases) and one line in the anchor history text file. Made on the stack
// for one event; holds its inputs without owning them.
#include <string>

#include "libraries/database/AnchorDefs.h"

class CAnchors;
class CObjDefList;
class CSurveyLine;
namespace Rux
{
class IProjectFolders;
}

// What the storage takes from the session and the project: the session's
// current survey line (null without one), the project's folders (for the
// line-data folder) and its default number format ("%.2lf").
struct sAnchorStorageContext
{
    CSurveyLine* currentLine = nullptr;
    const Rux::IProjectFolders* folders = nullptr;
    std::string numberFormat = "%.2lf";
};

// The index of the geometry files' 16-colour palette that shows an S-52 colour.
int S52ToPaletteIndex(int s52Index);

class CAnchorStorage
{
public:
    static constexpr const char* kYlmLayer = "ANCHOR_HANDLING";
    static constexpr const char* kProjectLayer = "ANCHORS";
    static constexpr const char* kHistoryHeader =
        "Local Date, Local Time, UTC Date, UTC Time, Anchor Name, New AnchorState, Tug, Easting, Northing, "
        "KP (Mainline), DOL (MainLine), Planned Easting, Planned Northing, GridBearing To Planned, GridDistance To "
        "Planned, Anchor State Message";

    CAnchorStorage(const CObjDefList& objects, const sAnchorDef& anchor, CAnchors& setup,
                   const sAnchorStorageContext& context, double easting, double northing);
    virtual ~CAnchorStorage();

    // Stores a dropped or picked-up anchor as a point object when the setup
    // asks for it; on success the line holds the stored object.
    bool StoreAnchor(CSurveyLine& line);
    // Appends the event to the history file when the setup asks for it.
    bool AppendHistory();
    std::string MakeObjectName();
    std::string FormatHistoryLine(bool withHeader) const;

    bool StoreInYlm(const std::string& path, CSurveyLine& line);
    // False when the project cannot be opened or saved (the event still goes to the history).
    bool StoreInProject(const std::string& path, CSurveyLine& line);

private:
    std::string ObjectName(int32_t id) const;
    std::string Message() const;
    double ObjectEasting() const;
    double ObjectNorthing() const;
    int PaletteIndex() const;

    const CObjDefList& m_objects;
    const sAnchorDef& m_anchor;
    CAnchors& m_setup;
    const sAnchorStorageContext& m_context;
    double m_easting;
    double m_northing;
};
