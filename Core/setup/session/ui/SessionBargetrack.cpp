/*
 * Shows and edits the touchdown and catenary settings of a barge track in a two-column grid whose
 * row number is the kind of setting. BuildGrid fills the option lists, corrects several stored ids
 * the lists no longer hold and creates the cells; ShowValues writes the settings into them with
 * row heights and colours. After an edit, ApplyGrid stores the cells flagged as modified and
 * rebuilds the grid if its lists depend on the change, then the values are shown again. The model
 * file is set through a click and a file dialog instead.
 */
#include "Core/setup/session/ui/SessionBargetrack.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/Bargetrack.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/Label.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
using Rux::Pipe::sTouchdownSettings;

// Labels of the 59 row kinds; an empty label is a separator.
const char* const kBtLabels[kBargetrackRowCount] = {"Touchdown Method:",
                                                    "",
                                                    "Construction:",
                                                    "",
                                                    "USBL / Layback:",
                                                    "Layback value:",
                                                    "",
                                                    "Bargetrack Computation:",
                                                    "Bargetrack Node:",
                                                    "",
                                                    "Stinger Hinge Node:",
                                                    "Stinger Radius:",
                                                    "Stinger Length:",
                                                    "Stinger Inclination:",
                                                    "Stinger Tip Clearance:",
                                                    "Stinger Length:",
                                                    "Stinger Radius:",
                                                    "Submerged Pipe Weight [N/m]:",
                                                    "Phi Begin [deg]:",
                                                    "Water Depth:",
                                                    "Stinger Tip Clearance [m]:",
                                                    "",
                                                    "Chute Computation:",
                                                    "Chute Node:",
                                                    "Chute Radius:",
                                                    "",
                                                    "Weight In Air:",
                                                    "Weight In Water:",
                                                    "",
                                                    "OrcaFlex Model File:",
                                                    "Saving Catenary Results:",
                                                    "",
                                                    "Global Origin Input Format:",
                                                    "Global Origin Easting:",
                                                    "Global Origin Northing:",
                                                    "Global Origin Latitude:",
                                                    "Global Origin Longitude:",
                                                    "Global Origin Depth:",
                                                    "",
                                                    "Departure Angle:",
                                                    "Departure Angle Value:",
                                                    "Tension:",
                                                    "Tension Value:",
                                                    "Touchdown:",
                                                    "Touchdown Value:",
                                                    "Touchdown Computation:",
                                                    "Touchdown Node:",
                                                    "",
                                                    "Horizontal Angle:",
                                                    "Horizontal Angle Value:",
                                                    "Observation 1:",
                                                    "Observation 2:",
                                                    "",
                                                    "Water Depth:",
                                                    "Water Depth Value:",
                                                    "Additional Terrain Model:",
                                                    "",
                                                    "Bottom Angle:",
                                                    "Bottom Angle Value:"};

// Help texts of the labels (row 0's and row 10's are made at build time).
const char* BtHelp(int kind)
{
    // BuildGrid looks the text up by row number; where this gives nullptr, as for a separator, the
    // label gets no tooltip unless BuildGrid makes the text itself. A computation row and its node
    // row share one text.
    switch (kind)
    {
    case 2:
        return "Select the guidance object that transports the pipe or cable over the backdeck into the "
               "water\nStinger: "
               "a long frame with rollers with at the beginning a rotation point, known as stinger hinge\nChute: a "
               "curved shape on the stern. Select this if your vessel has a sheave construction";
    case 4:
        return "Select the layback observation that represents the layback between touchdown and layback reference "
               "node.\nNormally this layback is established by an ROV hovering above the touchdown location";
    case 5:
        return "Sets the horizontal distance between touchdown and layback reference node and the depth.\nNormally "
               "this layback is established by an ROV hovering above the touchdown location\nEnter comma-separated "
               "('layback, depth')";
    case 7:
    case 8:
        return "Select the node for steering the vessel on the barge track.\nThis node is also used to determine the "
               "flop forward location\nNormally the selected node represents the beadstall (pipe laying) or cutt-off "
               "(cable laying) location";
    case 12: return "Sets the length of the cable over the stinger arc\nCan not be longer than a quarter circle";
    case 13:
        return "Sets the inclination of the stinger arc, measured at the arc circle center from the vertical plane to "
               "the hinge,\npositively towards the submerged pipe";
    case 14:
        return "Sets the distance of the pipe from the stinger,\nmeasured from the stinger tip perpendicular to the "
               "arc "
               "circle";
    case 15: return "Stinger Length Parameter\n(e.g. 71)";
    case 16: return "Stinger Radius Parameter\n(e.g. 145)";
    case 17: return "Submerged Pipe Weight Parameter\n(e.g. 1423)";
    case 18: return "Phi Begin Parameter\n(e.g. 23.05)";
    case 19: return "Water Depth Parameter\n(e.g. 215)";
    case 20: return "Stinger Tip Clearance Parameter\n(e.g. 0.3)";
    case 22:
    case 23: return "The chute (or sheave) node location should represent the center of the curved chute shape";
    case 24: return "Sets the distance from the chute node (center of the curved chute shape) to the top of the chute";
    case 26: return "Sets the weight per unit length of the cable in air";
    case 27: return "Sets the weight per unit length of the sub-merged cable";
    case 29:
        return "Select the OrcaFlex Model File\nA model files can be a text data file (.yml) or a binary data file "
               "(.dat)";
    case 30:
        return "Save calculated catenary results to YAML file for analyzing purposes.\nLocation will be the project's "
               "LogFiles folder and naming convention will be <date> <time> - <model filename>.yml";
    case 39:
        return "Select the observation that sets the angle at which the cable leaves the release point\nObservation "
               "value must be between 0 deg (horizontal) and 90 deg (downwards)\nDeparture angle is also known as "
               "Release, Vertical or Lift-off angle";
    case 40:
        return "Sets the angle at which the cable leaves the release point\nMust be between 0 deg (horizontal) and 90 "
               "deg (downwards)\nDeparture angle is also known as Release, Vertical or Lift-off angle";
    case 41: return "Select the observation that sets the measured tension at the release point";
    case 42: return "Sets the measured tension at the release point";
    case 43:
        return "Select the observation that sets the horizontal distance between touchdown location and the release "
               "point";
    case 44: return "Sets the horizontal distance between touchdown location and the release point";
    case 45:
    case 46:
        return "Select the node that represents the ROV hovering above or close to the real touchdown location\nThe "
               "horizontal distance to the selected reference node will be used as layback";
    case 48:
        return "Select the observation that sets the horizontal angle at which the cable leaves the release "
               "point\n-tive means bending to port, 0 means straight after the vessel, +ve means bending to starboard";
    case 49:
        return "Sets the horizontal angle at which the cable leaves the release point\n-tive means bending to port, 0 "
               "means straight after the vessel, +ve means bending to starboard";
    case 50:
    case 51: return "Observation selection";
    case 53: return "Select the source that sets the water depth for the touchdown location";
    case 54: return "Sets the water depth in units. Must be a positive value";
    case 55: return "Please use Session Setup Planning to define Additional Terrain Models";
    case 57:
    case 58:
        return "Select the observation that sets the angle of the bottom towards the vessel at touchdown point\nMust "
               "be "
               "between 0 deg (horizontal) and 90 deg (upwards)";
    default: return nullptr;
    }
}

// Rows whose value is a number of the settings (and where it lives).
double* BtNumber(sTouchdownSettings& t, int kind)
{
    // Several rows are two labels for one field, for example 12 and 15 for the stinger length or
    // 19 and 54 for the water depth, so a number typed in one row is also the value of the other.
    // The pointer leads into t itself: ShowValues reads through it and ApplyGrid writes through
    // it, so a new number row needs a case here to be shown and stored.
    switch (kind)
    {
    case 11:
    case 16: return &t.stinger_radius;
    case 12:
    case 15: return &t.stinger_length;
    case 13: return &t.stinger_inclination;
    case 14:
    case 20: return &t.stinger_tip_clearance;
    case 17:
    case 27: return &t.weight_in_water;
    case 18:
    case 40: return &t.departure_angle_value;
    case 19:
    case 54: return &t.water_depth_value;
    case 24: return &t.chute_radius;
    case 26: return &t.weight_in_air;
    case 42: return &t.tension_value;
    case 44: return &t.touchdown_value;
    case 49: return &t.horizontal_angle_value;
    case 58: return &t.bottom_angle_value;
    default: return nullptr;
    }
}

// Rows whose value is a choice (and the field it stores).
int32_t* BtChoice(sTouchdownSettings& t, int kind)
{
    // Rows 4 and 43 store the same field but offer different option lists. The fields are signed
    // while the combo data is unsigned, so a special choice such as -4 travels as 4294967292 and
    // becomes -4 again when stored. The saving interval and the terrain are not here: the first
    // lies outside sTouchdownSettings and the second changes its field with the method.
    switch (kind)
    {
    case 0: return &t.method;
    case 2: return &t.construction;
    case 4:
    case 43: return &t.layback_observation;
    case 7: return &t.bargetrack_computation;
    case 8: return &t.bargetrack_node;
    case 10: return &t.hinge_node;
    case 22: return &t.chute_computation;
    case 23: return &t.chute_node;
    case 39: return &t.departure_angle_observation;
    case 41: return &t.tension_observation;
    case 45: return &t.touchdown_computation;
    case 46: return &t.touchdown_node;
    case 48: return &t.horizontal_angle_observation;
    case 50: return &t.observation_1;
    case 51: return &t.observation_2;
    case 53: return &t.water_depth_source;
    case 57: return &t.bottom_angle_observation;
    default: return nullptr;
    }
}

// Brings an angle in degrees into the range above -180 up to and including 180, so that each
// direction has one number: 190 becomes -170, 540 becomes 180 and -180 becomes 180. The horizontal
// angle passes through here both when it is shown and when it is stored.
double BtNormalize180(double a)
{
    // fmod keeps the sign of its first argument, so v lies strictly between -360 and 360 and one
    // correction by 360 is enough. For -190 the first test gives 170, which the second test leaves
    // alone.
    double v = std::fmod(a, 360.0);
    if (v <= -180.0)
        v += 360.0;
    if (v > 180.0)
        v -= 360.0;
    return v;
}
} // namespace

// Creates the child widgets and connects the grid's signals, but puts no rows in the grid; that
// waits for OnInitDialog. The children have the page as parent, so Qt deletes them with it and the
// raw member pointers need no cleanup.
CSessionBargetrack::CSessionBargetrack(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionBargetrack"));
    m_group = new QGroupBox(QStringLiteral("Touchdown Settings"), this);
    // The object names of the children are their control ids as decimal text, so a child can be
    // looked up by its id.
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->EnableCellTips(true);
    m_help = new Rux::QLabel(this);
    m_help->setObjectName(QString::number(IDC_HELP));
    m_help->SetText(QStringLiteral("A bargetrack is computed using the XY observations from a USBL/Layback system "
                                   "(usually a Manual driver).\nNote that the Z observation is not used.\n\nThe "
                                   "calculated bargetrack will be relative to the bargetrack node (usually the "
                                   "beadstall)"));
    m_notice = new Rux::QLabel(this);
    m_notice->setObjectName(QString::number(IDC_NOTICE));
    m_notice->SetText(
        QStringLiteral("Bargetrack and touchdown is only calculated when the current mainline is a line or route"));
    // Passing this as the context object ends the connection when the page is destroyed, so the
    // lambda cannot run on a dead page. The third argument of the signal is not used.
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndLabelEdit(row, col); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnGridClick(row, col); });
}

// Moves the focus to the clicked cell and, for the value cell of the model file row, runs the file
// dialog. This is the path by which a model file gets into the settings, since ApplyGrid has no
// branch for that row.
void CSessionBargetrack::OnGridClick(int row, int col)
{
    CBargetrack* bt = Settings();
    if (!bt || !m_grid->IsValid(row, col))
        return;
    m_grid->SetFocusCell(row, col);
    if (row != kBtModelFile || col != 1)
        return;
    CCatenarySettings& c = bt->catenary_settings;
    CRUXFileDialog dialog(true, nullptr, c.model_file.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                          "OrcaFlex Model (*.yml, *.dat)|*.yml;*.dat||", this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(::kProjectFolderSettings, true, 0);
    CString title;
    title.Format("Select OrcaFlex Model file in %s",
                 CProjectSettings::Instance().GetFolder(::kProjectFolderSettings, false).GetString());
    dialog.SetTitle(title);
    // m_fileDialogs, when set, runs the dialog in place of DoModal, so the choice can be supplied
    // without a modal window. Both ways must answer IDOK for the path to be read; any other answer
    // leaves it empty, which the test below treats as no change.
    const int answer = Dialog().m_fileDialogs ? Dialog().m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    const CString path = answer == IDOK ? dialog.GetPathName() : CString();
    // The same file again changes nothing and tells nobody.
    if (!path.IsEmpty() && path.CompareNoCase(CString(c.model_file.c_str())) != 0)
    {
        // The new path has to be stored before the object names are read and the worker is asked,
        // so that both work with the new file. The comparison above ignores case, so a path that
        // differs only in upper and lower case counts as the same file.
        c.model_file = path.GetString();
        c.ReadModelObjectNames();
        if (IAnchorDocument* doc = Dialog().Links().anchorDoc)
            doc->Port().RequestWorker(WorkerRequest::CatenarySettings);
    }
    // Also runs after a cancelled dialog, which checks again whether the stored file exists and
    // updates the [ NOT FOUND ] mark.
    ShowValues();
}

// Gives the address of the dialog's own object, not of a copy, so whatever the page writes through
// it is in the dialog's settings at once. That includes the ids BuildGrid corrects, even if the
// user has edited nothing.
CBargetrack* CSessionBargetrack::Settings() const
{
    return &Dialog().Bargetrack().bargetrack;
}

// Decides about the notice, then builds the grid and lays the page out. The layout comes last
// because it sets column widths only once the grid has its two columns.
void CSessionBargetrack::OnInitDialog()
{
    CSession* session = Dialog().Links().session;
    const CSurveyLine* line = session ? session->GetCurrentLine() : nullptr;
    // No session, no current line and a line of type 0 are treated alike: the bold notice appears,
    // telling the user that nothing is calculated without a line or route.
    const bool point = !line || line->GetLineType() == 0;
    m_notice->SetTextColor(Rux::ColourRGB(128, 0, 0));
    m_notice->SetFontBold(true);
    m_notice->setVisible(point);
    BuildGrid();
    OnContentResized();
}

// Lays the page out in dialog units of the current font, so it scales with the font: a text strip
// of 50 units at the bottom and the group box with the grid above it.
void CSessionBargetrack::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int textH = DialogUnitsToPixelsY(f, 50);
    const int textTop = height() - textH;
    const int x = DialogUnitsToPixelsX(f, 4);
    // The group box starts at 4 units and is 8 units shorter than the space above the text, so it
    // ends 4 units before the strip. The grid starts at 16 and ends 10 units before the strip,
    // which keeps it inside the frame. The lower bound of 0 prevents negative sizes on a very
    // small page.
    m_group->setGeometry(x, DialogUnitsToPixelsY(f, 4), std::max(0, width() - 2 * x),
                         std::max(0, textTop - DialogUnitsToPixelsY(f, 8)));
    const int gx = DialogUnitsToPixelsX(f, 10);
    m_grid->setGeometry(gx, DialogUnitsToPixelsY(f, 16), std::max(0, width() - 2 * gx),
                        std::max(0, textTop - DialogUnitsToPixelsY(f, 26)));
    // Help and notice get the same rectangle, so they must not be visible together; BuildGrid
    // hides the help text.
    m_help->setGeometry(gx, textTop, std::max(0, width() - 2 * gx), textH);
    m_notice->setGeometry(gx, textTop, std::max(0, width() - 2 * gx), textH);
    // A resize can arrive before BuildGrid has created the columns, hence the test. The label
    // column has a fixed 225 pixels before the columns are expanded to the width of the grid.
    if (m_grid->GetColumnCount() == 2)
    {
        m_grid->SetColumnWidth(0, 225);
        m_grid->ExpandColumnsToFit();
    }
}

// Turns a stored computation id into its definition. The result is nullptr without an anchor
// document or for an id that is not found, and the callers then offer no nodes or observations.
const CAdjustDef* CSessionBargetrack::ResolveComputation(std::int32_t id) const
{
    const IAnchorDocument* doc = Dialog().Links().anchorDoc;
    if (!doc)
        return nullptr;
    // The id -1 stands for the [ Priority List ] choice, so it resolves to whichever computation
    // FindByPriority gives at the time of the call, not to a fixed one.
    return id == -1 ? doc->Computations().FindByPriority(0, 0) : doc->Computations().FindById(id);
}

// Offers the priority list and the document's computations. Texts and data must stay the same
// length and in the same order, because the grid pairs them by position. selected refers to the
// stored setting, so correcting it changes the settings.
void CSessionBargetrack::FillComputationList(sBtOptions& list, std::int32_t& selected) const
{
    list.texts = QStringList{QStringLiteral("[ Priority List ]")};
    list.data = {std::uint32_t(-1)};
    if (const IAnchorDocument* doc = Dialog().Links().anchorDoc)
        for (int i = 0; i < doc->Computations().GetCount(); ++i)
        {
            const CAdjustDef* c = doc->Computations().GetAt(i);
            list.texts << QString::fromUtf8(c->GetName().GetString());
            list.data.push_back(std::uint32_t(c->GetId()));
        }
    // The 0 entry appears only while the stored id matches nothing else. If computation 7 was
    // deleted, selected becomes 0 and [ not selected ] comes first; once the user picks an
    // existing computation, the rebuild started by ApplyGrid leaves that entry out again.
    if (std::find(list.data.begin(), list.data.end(), std::uint32_t(selected)) == list.data.end())
    {
        list.texts.prepend(QStringLiteral("[ not selected ]"));
        list.data.insert(list.data.begin(), 0);
        selected = 0;
    }
}

// Offers the nodes the given computation uses, apart from those of excludedObject; an
// excludedObject of 0 excludes nothing. Without a document or a resolvable computation only the 0
// entry remains, and a stored node is reset to 0.
void CSessionBargetrack::FillComputationNodeList(sBtOptions& list, std::int32_t computation, std::int32_t& selected,
                                                 std::int32_t excludedObject) const
{
    list.texts = QStringList{QStringLiteral("[ not selected ]")};
    list.data = {0};
    const CAdjustDef* c = ResolveComputation(computation);
    const IAnchorDocument* doc = Dialog().Links().anchorDoc;
    if (c && doc)
    {
        // Collected apart from the list so that sorting cannot move [ not selected ] from its
        // first place.
        std::vector<std::pair<QString, std::uint32_t>> sorted;
        for (int i = 0; i < doc->Nodes().GetCount(); ++i)
        {
            const sNodeDef* n = doc->Nodes().GetAt(i);
            const sObjDef* o = doc->Objects().FindById(n->objectId);
            // A node whose object no longer exists is skipped before its name is built, since the
            // text starts with the object's name.
            if (!o || (excludedObject > 0 && n->objectId == excludedObject) || !c->UsesNode(n->id, FALSE, FALSE))
                continue;
            sorted.emplace_back(QStringLiteral("%1 - %2").arg(QString::fromUtf8(GetObjDefName(o).GetString()),
                                                              QString::fromUtf8(GetNodeDefName(n).GetString())),
                                std::uint32_t(n->id));
        }
        // Compares the shown texts without regard to case; nodes with equal texts keep the order
        // they have in the document. Each id travels in the pair with its text, so both lists stay
        // aligned.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [name, id] : sorted)
        {
            list.texts << name;
            list.data.push_back(id);
        }
    }
    // A node that dropped out, for example because another computation was chosen, must not stay
    // stored behind a list that cannot show it.
    if (std::find(list.data.begin(), list.data.end(), std::uint32_t(selected)) == list.data.end())
        selected = 0;
}

// Offers manual input, a node or a measured range as the source of the layback. The two fixed
// entries are there even without a document; the observations need the document, a resolvable
// computation and both definition lists.
void CSessionBargetrack::FillLaybackSourceList(sBtOptions& list, std::int32_t computation, std::int32_t& selected) const
{
    list.texts = QStringList{QStringLiteral("[ Manual ]"), QStringLiteral("[ From Node ]")};
    list.data = {0, std::uint32_t(-4)};
    const IAnchorDocument* doc = Dialog().Links().anchorDoc;
    // USBL ranges between nodes that exist, while the barge track has a computation.
    if (doc && ResolveComputation(computation) && Dialog().Links().systems && Dialog().Links().observations)
        for (const sSysDef* system : *Dialog().Links().systems)
        {
            if (system->type != 2)
                continue;
            for (const sObsDef* o : *Dialog().Links().observations)
            {
                // The option text names both end nodes, so both must be found. An observation that
                // has lost one of them is not offered, and if it was the stored choice it is reset
                // below.
                const sNodeDef* from = doc->Nodes().FindById(o->fromNode);
                const sNodeDef* to = doc->Nodes().FindById(o->toNode);
                if (o->systemId != system->id || o->type != 43 || !from || !to)
                    continue;
                list.texts << QStringLiteral("%1 - Range from %2 to %3")
                                  .arg(QString::fromUtf8(system->name),
                                       QString::fromUtf8(GetNodeDefName(from).GetString()),
                                       QString::fromUtf8(GetNodeDefName(to).GetString()));
                list.data.push_back(std::uint32_t(o->id));
            }
        }
    // Only real observation ids are checked. The fixed choices 0 and -4 are in the list at any
    // time and must survive, also when no observations could be added.
    if (selected > 0 && std::find(list.data.begin(), list.data.end(), std::uint32_t(selected)) == list.data.end())
        selected = 0;
}

// Offers the fixed sources and the matching observations. Unlike the other list methods it takes
// no stored id, so it corrects none: water_depth_source keeps its value even if the list does not
// hold it.
void CSessionBargetrack::FillWaterDepthSourceList(sBtOptions& list) const
{
    list.texts = QStringList{QStringLiteral("[ Manual ]"), QStringLiteral("[ Current Route ]"),
                             QStringLiteral("[ From Additional Terrain ]")};
    // Negative numbers mark the sources that are not observations, so they cannot collide with the
    // positive observation ids added below.
    list.data = {0, std::uint32_t(-3), std::uint32_t(-2)};
    if (!Dialog().Links().systems || !Dialog().Links().observations)
        return;
    for (const sSysDef* system : *Dialog().Links().systems)
    {
        if (system->type != 1)
            continue;
        for (const sObsDef* o : *Dialog().Links().observations)
            if (o->systemId == system->id && o->type == 50)
            {
                list.texts << QStringLiteral("%1 - %2").arg(QString::fromUtf8(system->name),
                                                            QString::fromUtf8(o->name));
                list.data.push_back(std::uint32_t(o->id));
            }
    }
}

// Makes the option lists, corrects stored ids against them and creates the cells of all rows, then
// leaves the values to ShowValues. It replaces the whole grid content, so edits not yet taken over
// by ApplyGrid would be lost; ApplyGrid therefore calls it only after its loop.
void CSessionBargetrack::BuildGrid()
{
    CBargetrack* bt = Settings();
    if (!bt)
        return;
    sTouchdownSettings& t = bt->catenary_settings.touchdown_settings;
    IAnchorDocument* doc = Dialog().Links().anchorDoc;
    m_grid->InitGrid(kBargetrackRowCount, 2, 0, 0, nullptr, false);

    // Option lists. The model-file method only where the program's setting offers it.
    const bool modelMethod = Dialog().Links().doc && Dialog().Links().doc->ShowOrcaFlexTouchdownMethod();
    QStringList methods{"[None]", "USBL Layback", "Departure Angle", "Tension", "Touchdown"};
    // The data holds the method numbers that are stored, and these do not follow the position:
    // without the model-file method, Departure Angle is the third entry but has number 3. Choices
    // must therefore be matched by data and not by index.
    std::vector<std::uint32_t> methodData{0, 1, 3, 4, 5};
    if (modelMethod)
    {
        // Text and number are inserted at the same place, so Departure Angle moves to position 3
        // in both lists. Changing one without the other would store the wrong method.
        methods.insert(2, QStringLiteral("OrcaFlex"));
        methodData.insert(methodData.begin() + 2, 2);
    }
    static const QStringList constructions{"Stinger", "Chute"};
    static const std::vector<std::uint32_t> constructionData{0, 1};
    static const QStringList touchdownSources{"[ Manual ]", "[ From Node ]"};
    static const std::vector<std::uint32_t> touchdownData{0, std::uint32_t(-4)};
    static const QStringList savings{"[ Disabled ]",     "Every half a minute", "Every minute", "Every 5 minutes",
                                     "Every 10 minutes", "Every 15 minutes",    "Every hour"};
    // The intervals are seconds, paired by position with the texts above: 30 is half a minute and
    // 3600 an hour, and 0 disables saving. The chosen number goes unchanged into save_interval.
    static const std::vector<std::uint32_t> savingData{0, 30, 60, 300, 600, 900, 3600};

    QStringList manualObs, noneObs, terrains;
    std::vector<std::uint32_t> manualData, noneData, terrainData;
    std::vector<CString> names;
    std::vector<int> data;
    Dialog().FillObservationChoices(names, data, "[ Manual ]");
    for (size_t i = 0; i < names.size(); ++i)
    {
        manualObs << QString::fromUtf8(names[i].GetString());
        manualData.push_back(std::uint32_t(data[i]));
        // Both lists come from one call and have the same data; only the first text differs. Rows
        // with a value row of their own say [ Manual ], while the two observation rows have no
        // number to type and say [ not selected ].
        noneObs << (i == 0 ? QStringLiteral("[ not selected ]") : QString::fromUtf8(names[i].GetString()));
        noneData.push_back(std::uint32_t(data[i]));
    }
    // The entry -1 is offered only for method 2, where the row edits the terrain index of the
    // catenary settings. The other methods edit water_depth_terrain_index, so this list has to be
    // rebuilt when the method changes.
    if (t.method == 2)
    {
        terrains << QStringLiteral("[ From OrcaFlex Model File ]");
        terrainData.push_back(std::uint32_t(-1));
    }
    if (CSession* session = Dialog().Links().session)
        for (int i = 0; i < CSession::kTerrains; ++i)
        {
            terrains << QString::fromUtf8(TerrainOptionText(i, session->GetTerrainDef(i)).c_str());
            terrainData.push_back(std::uint32_t(i));
        }

    // In row order, since a list may correct the ids the next ones start from.
    sBtOptions laybacks, bargetrackComputations, bargetrackNodes, chuteComputations, chuteNodes, touchdownComputations,
        touchdownNodes, depths;
    // Comes before the hinge node is derived, because it resets an observation that is no longer
    // offered; otherwise that observation could still supply its from-node.
    FillLaybackSourceList(laybacks, t.bargetrack_computation, t.layback_observation);
    // An observation chosen while no reference node is set brings its from-node.
    if (t.hinge_node < 1 && t.layback_observation > 0)
    {
        const sObsDef* o =
            Dialog().Links().observations ? Dialog().Links().observations->FindById(t.layback_observation) : nullptr;
        // The derived node is not final: it is checked below against the nodes of the barge-track
        // computation and becomes 0 if that computation does not use it.
        t.hinge_node = o ? o->fromNode : 0;
    }
    // The computation must be corrected before its nodes are listed. A deleted computation first
    // becomes 0, and the node list is then filled from that corrected id. The chute and touchdown
    // pairs below follow the same order.
    FillComputationList(bargetrackComputations, t.bargetrack_computation);
    FillComputationNodeList(bargetrackNodes, t.bargetrack_computation, t.bargetrack_node, 0);
    // The hinge node comes from the same list as the barge-track node.
    if (std::find(bargetrackNodes.data.begin(), bargetrackNodes.data.end(), std::uint32_t(t.hinge_node)) ==
        bargetrackNodes.data.end())
        t.hinge_node = 0;
    FillComputationList(chuteComputations, t.chute_computation);
    FillComputationNodeList(chuteNodes, t.chute_computation, t.chute_node, 0);
    FillComputationList(touchdownComputations, t.touchdown_computation);
    // The touchdown is measured from another object than the barge-track node's.
    const sNodeDef* bargetrackNode = doc && t.bargetrack_node > 0 ? doc->Nodes().FindById(t.bargetrack_node) : nullptr;
    // Uses the barge-track node as corrected above. If none is set or found, the excluded object
    // is 0 and no node is left out.
    FillComputationNodeList(touchdownNodes, t.touchdown_computation, t.touchdown_node,
                            bargetrackNode ? bargetrackNode->objectId : 0);
    FillWaterDepthSourceList(depths);

    // All rows are created whatever the method or construction; those that do not apply get height
    // 0 in ShowValues. Row numbers thus stay equal to the kinds used in the tables and switches
    // above.
    for (int row = 0; row < kBargetrackRowCount; ++row)
    {
        const bool separator = IsBargetrackSeparator(row);
        QString label = QString::fromUtf8(kBtLabels[row]);
        // The row keeps its field hinge_node under both labels; with method 1 the same node serves
        // as the reference of the layback.
        if (row == kBtReferenceNode && t.method == 1)
            label = QStringLiteral("Layback Reference Node:");
        CGridCellBase* labelCell = m_grid->SetCellDef({row, 0, separator ? GCD_CAPTION : GCD_INFO, label});
        QString help = BtHelp(row) ? QString::fromUtf8(BtHelp(row)) : QString();
        if (row == kBtMethod)
            help =
                QStringLiteral(
                    "Select your method how the touchdown location, catenary and tension will be computed:\n- USBL "
                    "Layback: The X/Y/Z observation from a USBL/Layback system will be used. No tension will be "
                    "calculated\n%1- Departure Angle: The measured departure angle at the stinger or chute release "
                    "point is "
                    "used\n- Tension: The measured tension at the stinger or chute release point is used to calculate "
                    "bottom tension and catenary\n- Touchdown: The measured layback between touchdown and reference is "
                    "used to calculate tension and catenary\n")
                    .arg(modelMethod ? QStringLiteral("- OrcaFlex: The touchdown location, catenary and tension "
                                                      "are computed with the OrcaFlex model file\n")
                                     : QString());
        else if (row == kBtReferenceNode)
            help = t.method == 1 ? QStringLiteral("Reference Node (E.g. USBL Layback 'at' location or Stinger rotation "
                                                  "location)")
                                 : QStringLiteral("Reference Node (E.g. Stinger rotation location or USBL Layback 'at' "
                                                  "location)");
        if (labelCell && !help.isEmpty())
        {
            labelCell->SetTooltip(help);
            labelCell->EnableTooltip(true);
        }
        if (separator)
        {
            m_grid->SetCellDef({row, 1, GCD_CAPTION, QString()});
            continue;
        }
        const QStringList* options = nullptr;
        const std::vector<std::uint32_t>* optionData = nullptr;
        // Rows 8 and 10 share one list, which is why the hinge node was checked against the
        // barge-track nodes. A row that gets no options here becomes a browse, label or edit cell
        // below.
        switch (row)
        {
        case 0: options = &methods, optionData = &methodData; break;
        case 2: options = &constructions, optionData = &constructionData; break;
        case 4: options = &laybacks.texts, optionData = &laybacks.data; break;
        case 7: options = &bargetrackComputations.texts, optionData = &bargetrackComputations.data; break;
        case 22: options = &chuteComputations.texts, optionData = &chuteComputations.data; break;
        case 45: options = &touchdownComputations.texts, optionData = &touchdownComputations.data; break;
        case 8:
        case 10: options = &bargetrackNodes.texts, optionData = &bargetrackNodes.data; break;
        case 23: options = &chuteNodes.texts, optionData = &chuteNodes.data; break;
        case 46: options = &touchdownNodes.texts, optionData = &touchdownNodes.data; break;
        case 30: options = &savings, optionData = &savingData; break;
        case 39:
        case 41:
        case 48:
        case 57: options = &manualObs, optionData = &manualData; break;
        case 43: options = &touchdownSources, optionData = &touchdownData; break;
        case 50:
        case 51: options = &noneObs, optionData = &noneData; break;
        case 53: options = &depths.texts, optionData = &depths.data; break;
        case 55: options = &terrains, optionData = &terrainData; break;
        default: break;
        }
        // The initial selection is -1, as ShowValues selects the entry by its stored number
        // afterwards. The edit cells include the layback row, which holds two numbers in one text.
        if (options)
            m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, options, optionData});
        else if (row == kBtModelFile)
            m_grid->SetCellDef({row, 1, GCD_LABEL | GCD_BROWSE, QString()});
        else if (row >= 32 && row <= 37)
            m_grid->SetCellDef({row, 1, GCD_LABEL, QString()});
        else
            m_grid->SetCellDef({row, 1, GCD_EDIT, QString(), DT_RIGHT | DT_VCENTER | DT_SINGLELINE});
    }
    // Method 6 can be stored but is not among the options, so no entry could supply its text; its
    // name is written into the cell directly.
    if (CGridCellBase* method = m_grid->GetCell(kBtMethod, 1); method && t.method == 6)
        method->SetText(QString::fromUtf8(GetTouchdownMethodName(6).c_str()));
    m_help->hide();
    ShowValues();
}

// Writes the settings into the existing cells and sets row heights and colours without touching
// the settings themselves. It needs the rows made by BuildGrid and ends by clearing the modified
// flags.
void CSessionBargetrack::ShowValues()
{
    CBargetrack* bt = Settings();
    if (!bt)
        return;
    sTouchdownSettings& t = bt->catenary_settings.touchdown_settings;
    const std::uint32_t scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
    // Keeps the project setting within a usable precision for QString::number. With 2 decimals a
    // value of 23.0567 is shown as 23.06 while the settings keep the full number.
    const int decimals = std::clamp(CProjectSettings::Instance().GetDecimals(), 0, 12);
    m_grid->SetRedraw(false);
    const int normal = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int row = 0; row < kBargetrackRowCount; ++row)
    {
        // The height depends on the settings, so choosing another method shows or hides rows just
        // by this call. Height 0 means hidden, and such a row is skipped below; its cell may keep
        // an old text until the row is shown again and refilled.
        const int h = BargetrackRowHeight(row, t, normal);
        m_grid->SetRowHeight(row, h);
        if (CGridCellBase* label = m_grid->GetCell(row, 0); label && scheme == 1 && BargetrackLabelTint(row))
            label->SetBackClr(static_cast<GridColour>(BargetrackLabelTint(row)));
        if (h == 0 || IsBargetrackSeparator(row))
            continue;
        if (int32_t* choice = BtChoice(t, row))
        {
            // A negative result means the stored id is not among the options. For the two
            // observation rows the text is then written by hand, which also gives them the colour
            // of a choice not made.
            if (m_grid->SelectComboItemData(row, 1, std::uint32_t(*choice)) < 0 && (row == 50 || row == 51))
                m_grid->SetItemText(row, 1, QStringLiteral("[ not selected ]"));
        }
        else if (double* value = BtNumber(t, row))
        {
            // Only the shown number is normalized: a stored 190 appears as -170 but stays 190
            // until the row is edited.
            const double shown = row == kBtHorizontalValue ? BtNormalize180(*value) : *value;
            m_grid->SetItemText(row, 1, QString::number(shown, 'f', decimals));
        }
        else if (row == kBtLaybackValue)
        {
            // Layback and depth share one cell, for example 35.50, 120.00. QString::number writes
            // a point as decimal separator whatever the locale, so the comma can only be the
            // divider that ApplyGrid looks for.
            m_grid->SetItemText(row, 1,
                                QStringLiteral("%1, %2").arg(QString::number(t.layback, 'f', decimals),
                                                             QString::number(t.layback_depth, 'f', decimals)));
        }
        else if (row == kBtModelFile)
        {
            const std::string& file = bt->catenary_settings.model_file;
            QString text = file.empty() ? QStringLiteral("[ not selected ]")
                                        : QFileInfo(QString::fromUtf8(file.c_str())).fileName();
            if (!file.empty() && !QFileInfo::exists(QString::fromUtf8(file.c_str())))
                text += QStringLiteral(" [ NOT FOUND ]");
            m_grid->SetItemText(row, 1, text);
        }
        else if (row == kBtSaving)
        {
            m_grid->SelectComboItemData(row, 1, std::uint32_t(bt->catenary_settings.save_interval));
        }
        else if (row == kBtTerrain)
        {
            // Must choose the field by the same test as ApplyGrid; if the two differed, an edit
            // would change one index while the other is shown.
            const int index = t.method == 2 ? bt->catenary_settings.terrain_index : t.water_depth_terrain_index;
            if (m_grid->SelectComboItemData(row, 1, std::uint32_t(index)) < 0)
                m_grid->SetItemText(row, 1, QStringLiteral("[ not selected ]"));
        }
        if (CGridCellBase* value = m_grid->GetCell(row, 1))
        {
            int colour = BargetrackValueColour(row, t);
            const QString text = value->GetText();
            // Recognizes an open choice or an absent file by the shown text, so the literals here
            // must match those written above and in the option lists. A changed wording there
            // would lose the colour without an error.
            if (text == "[ not selected ]" || text.endsWith(" [ NOT FOUND ]"))
                colour = 2;
            value->SetTextClr(static_cast<GridColour>(GetS52ColorRGB(std::uint32_t(colour), scheme)));
        }
    }
    // Repainting was switched off for the loop above and must be switched on again; a return added
    // in between would leave the grid frozen.
    m_grid->SetRedraw(true);
    // Filling the cells must not count as an edit. A flag left here would make the next ApplyGrid
    // read the rounded text back, so that 23.0567 shown with 2 decimals would be stored as 23.06.
    // Hidden rows are included, since ApplyGrid looks at them too.
    for (int row = 0; row < kBargetrackRowCount; ++row)
        if (CGridCellBase* c = m_grid->GetCell(row, 1))
            c->SetState(c->GetState() & ~GVIS_MODIFIED);
    m_grid->update();
}

// Reads the cells flagged as modified back into the settings by the same row mapping ShowValues
// uses. Unflagged cells are left out, so numbers the user did not touch keep their full precision.
void CSessionBargetrack::ApplyGrid()
{
    CBargetrack* bt = Settings();
    if (!bt)
        return;
    sTouchdownSettings& t = bt->catenary_settings.touchdown_settings;
    // A full copy from before the loop, against which the end of the method checks whether
    // anything the lists depend on has changed.
    const sTouchdownSettings before = t;
    for (int row = 0; row < kBargetrackRowCount; ++row)
    {
        CGridCellBase* cell = m_grid->GetCell(row, 1);
        if (!cell || !(cell->GetState() & GVIS_MODIFIED))
            continue;
        const std::string text = cell->GetText().toStdString();
        if (int32_t* choice = BtChoice(t, row))
        {
            *choice = m_grid->GetComboItemData(row, 1);
            // Fills the reference node from the chosen observation only while none is set, so a
            // node the user chose earlier is kept. The values 0 and -4 are not observations and
            // are excluded by the test for a positive id.
            if (row == kBtLaybackSource && t.hinge_node < 1 && *choice > 0 && Dialog().Links().observations)
            {
                const sObsDef* o = Dialog().Links().observations->FindById(*choice);
                t.hinge_node = o ? o->fromNode : 0;
            }
        }
        else if (double* value = BtNumber(t, row))
        {
            *value = std::atof(text.c_str());
            // Stores the normalized angle, so an entry of 190 is kept as -170. For the number rows
            // atof gives 0 for an empty text or one that does not start with a number.
            if (row == kBtHorizontalValue)
                *value = BtNormalize180(*value);
        }
        else if (row == kBtLaybackValue)
        {
            // Splits at the first comma: 35.5, 120 sets both values, and 35.5 alone sets the
            // layback and keeps the depth. An empty text changes neither, while a text that begins
            // with the comma sets the layback to 0.
            const size_t comma = text.find(',');
            if (!text.empty())
                t.layback = std::atof(text.substr(0, comma).c_str());
            if (comma != std::string::npos)
                t.layback_depth = std::atof(text.substr(comma + 1).c_str());
        }
        else if (row == kBtSaving)
        {
            bt->catenary_settings.save_interval = m_grid->GetComboItemData(row, 1);
        }
        else if (row == kBtTerrain)
        {
            (t.method == 2 ? bt->catenary_settings.terrain_index : t.water_depth_terrain_index) =
                m_grid->GetComboItemData(row, 1);
        }
    }
    // These fields decide what the lists and labels hold: the method affects the terrains and the
    // reference label, a computation its nodes, and the barge-track node the object left out of
    // the touchdown nodes. Other edits need only new values and heights, which OnEndLabelEdit
    // brings through ShowValues. A setting that a list newly depends on must be added here.
    if (t.method != before.method || t.construction != before.construction ||
        t.layback_observation != before.layback_observation ||
        t.bargetrack_computation != before.bargetrack_computation || t.bargetrack_node != before.bargetrack_node ||
        t.chute_computation != before.chute_computation || t.touchdown_computation != before.touchdown_computation)
        BuildGrid();
}

// Runs when a cell edit ends. The position is only checked for validity; what gets stored is
// decided by the modified flags, not by row and col.
void CSessionBargetrack::OnEndLabelEdit(int row, int col)
{
    if (!m_grid->IsValid(row, col))
        return;
    ApplyGrid();
    // Needed also when ApplyGrid did not rebuild: it replaces the typed text by the stored value
    // in its usual format, updates which rows are visible and clears the flag of the edited cell.
    ShowValues();
}
} // namespace Rux::SessionSetup
