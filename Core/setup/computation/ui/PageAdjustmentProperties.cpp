/*
 * Fills three grids from the working computations' records and writes the cells back after each
 * edit. An end-edit signal leads to a store step, which reads the cells into the records, and then
 * to a build or show step, which puts the records back on screen. Row lists translate grid rows
 * into row kinds, so a grid and its list have to be rebuilt together, and building comes before
 * showing. The definition lists and SetComputation belong before OnInitDialog, because the
 * computation is looked up by id in those lists. The position also passes through an
 * approximate-position block that holds it in the format shown.
 */
#include "Core/setup/computation/ui/PageAdjustmentProperties.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/setup/computation/ui/ComputationSetupHost.h"
#include "libraries/core/QLog.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/LatLonText.h"
#include "libraries/util/NumberText.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
namespace
{
// The %s is filled by Replace with the computation's name before the text reaches the message box.
constexpr const char* kAskMaxAgeLimit =
    "Computation '%s'.\nYou are about to set a lower limit on the maximum age \nfor all observations connected to "
    "this computation. \nThis could affect other computations as well.\nAre you sure you want to continue?";
constexpr const char* kIgnoringFailures = "Statistical test failures normally indicate computation problems.\n"
                                          "Ignoring test failures might cause position and height shifts.";
constexpr const char* kNoneEnabled = "Priority must be enabled for at least one of the available computations.";

// The low byte of an options word holds two settings: bits 4 to 7 for statistical testing and bits
// 0 to 3 for data snooping. 0x31, for example, is testing with failures ignored and snooping on.
constexpr uint32_t kTestingMask = 0xF0;
constexpr uint32_t kSnoopingMask = 0x0F;
constexpr uint32_t kTestingIgnoreFailures = 0x30;
// The unit code that reference points are stored in, and the one UnitCode falls back to when the
// format word names none.
constexpr int kSurveyUnit = 25;
constexpr int kGeocentric = 2;

// Texts the resource library gives by number (its wording is ours).
const QString kNone = QStringLiteral("<none>");
// The text lists and value lists here are paired by index: entry n of kRateTexts names entry n of
// kRates. Adding or moving an entry in one list alone would make a cell show one value and store
// another.
const QStringList kRateTexts{QStringLiteral("Unlimited"), QStringLiteral("  1 [Hz]"), QStringLiteral("  2 [Hz]"),
                             QStringLiteral("  5 [Hz]"),  QStringLiteral(" 10 [Hz]"), QStringLiteral(" 20 [Hz]"),
                             QStringLiteral(" 25 [Hz]"),  QStringLiteral(" 30 [Hz]"), QStringLiteral(" 40 [Hz]"),
                             QStringLiteral(" 50 [Hz]")};
const std::vector<uint32_t> kRates{0, 1, 2, 5, 10, 20, 25, 30, 40, 50};
const QStringList kTestingTexts{QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("On, ignore failures")};
// These values already sit at their place in the options word, so they are compared and merged
// under kTestingMask without a shift.
const std::vector<uint32_t> kTestings{0, 0x10, 0x30};
const QStringList kSnoopingTexts{QStringLiteral("Off"), QStringLiteral("On")};
const std::vector<uint32_t> kSnoopings{0, 1};
const QStringList kFormatTexts{QStringLiteral("Geographic"), QStringLiteral("Grid")};
const std::vector<uint32_t> kFormats{0, 1};
const QStringList kStatusTexts{QStringLiteral("Enabled"), QStringLiteral("Standby"), QStringLiteral("Disabled")};
// StatusText uses a status directly as an index into kStatusTexts, so the values must stay 0, 1, 2
// in the order of the texts.
const std::vector<uint32_t> kStatuses{0, 1, 2};

// Only the first %s is replaced, and a pattern without one comes back unchanged. The value is
// inserted as plain text, so a percent sign in a computation name is not taken for a format
// directive.
std::string Replace(const std::string& pattern, const std::string& value)
{
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

// Lenient readers: a text without a leading number reads as 0.
double ReadDouble(const QString& text)
{
    // Reading stops at the first character that cannot belong to the number, so a unit behind it
    // does no harm: "12.5 [s]" gives 12.5 and "95 %" gives 95.
    return std::atof(text.toStdString().c_str());
}
int ReadInt(const QString& text)
{
    return std::atoi(text.toStdString().c_str());
}

// Zero, negative values and NaN all become 1 percent. Other values are limited to 0.001 to 100, so
// 0.0004 becomes 0.001 and 250 becomes 100.
float ClampPercent(double v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also takes this
    // branch and never reaches std::clamp.
    if (!(v > 0.0))
        return 1.0f;
    return float(std::clamp(v, 0.001, 100.0));
}
} // namespace

// Only the widgets and connections are made here; rows and values come with OnInitDialog. The
// child widgets belong to their Qt parents, so the page has no destructor code for them.
CPageAdjustmentProperties::CPageAdjustmentProperties(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Box and grid are taken by reference to pointer, so each call fills the two members it is
    // given. The control id becomes the grid's object name, such as "2637" for the parameters.
    auto group = [&](QGroupBox*& box, const char* title, QGridCtrl*& grid, int id) {
        box = new QGroupBox(QString::fromLatin1(title), this);
        auto* inner = new QVBoxLayout(box);
        grid = new QGridCtrl(box);
        grid->setObjectName(QString::number(id));
        inner->addWidget(grid);
        layout->addWidget(box);
    };
    group(m_parameterGroup, "Computation Parameters", m_parameters, IDC_PARAMETERS);
    group(m_positionGroup, "Approximate Position", m_position, IDC_POSITION);
    group(m_priorityGroup, "Computation Priority", m_priorities, IDC_PRIORITY);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_up = new QPushButton(QStringLiteral("Move &Up"), m_priorityGroup);
    m_down = new QPushButton(QStringLiteral("Move &Down"), m_priorityGroup);
    m_up->setEnabled(false);
    m_down->setEnabled(false);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    m_priorityGroup->layout()->addItem(buttons);
    // The indexes follow the order of the group calls above: 0 is the parameters, 1 the position,
    // 2 the priorities. Spare height is shared 5 : 3 : 4.
    layout->setStretch(0, 5);
    layout->setStretch(1, 3);
    layout->setStretch(2, 4);
    connect(m_up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(m_parameters, &CGridCtrl::endLabelEdit, this, [this](int row, int, int) { OnEndEditParameters(row); });
    connect(m_position, &CGridCtrl::endLabelEdit, this, [this](int row, int, int) { OnEndEditPosition(row); });
    // The row is dropped here, unlike in the two connections above, because a status change can
    // renumber every computation and StorePriorities reads all rows anyway.
    connect(m_priorities, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditPriority(); });
    // One selection at a time over the three grids.
    for (QGridCtrl* grid : {m_parameters, m_position, m_priorities})
        connect(grid, &CGridCtrl::focusCellChanged, this, [this, grid](int, int) {
            for (QGridCtrl* other : {m_parameters, m_position, m_priorities})
                if (other != grid)
                    other->ClearFocus(true);
            if (grid == m_priorities)
                OnPrioritySelectionChanged();
        });
}

// The host and the approximate block are kept as plain pointers and must live as long as the page
// uses them. Nothing is redrawn here; OnInitDialog puts the computation on screen.
void CPageAdjustmentProperties::SetComputation(int computationId, IComputationSetupHost* host,
                                               App::sApproxPositionRecord* approximate, int syncApproximatePosition)
{
    m_computationId = computationId;
    m_host = host;
    // A null block is replaced by the page's own, because Format, SetFormat and UnitCode
    // dereference the pointer without a test.
    m_approximate = approximate ? approximate : &m_ownApproximate;
    m_syncApproximatePosition = syncApproximatePosition;
}

// Each Build call must precede its Show call, since showing walks the row list that building
// fills.
bool CPageAdjustmentProperties::OnInitDialog()
{
    // Covers a page whose SetComputation was not called: BuildPositionGrid may ask for the format,
    // which needs a block.
    if (!m_approximate)
        m_approximate = &m_ownApproximate;
    BuildParameterGrid();
    ShowParameterValues();
    BuildPositionGrid();
    ShowPositionValues();
    BuildPriorityGrid();
    OnContentResized();
    return true;
}

// Looked up afresh on each call instead of being cached, so a changed list is respected. The
// result is null without a list or with an unknown id, and callers have to test for that.
CAdjustDef* CPageAdjustmentProperties::Computation() const
{
    return m_lists.computations ? m_lists.computations->FindById(m_computationId) : nullptr;
}

// Only the low byte counts: 1 means grid, and anything else is taken as geographic (0). The result
// can therefore index kFormatTexts directly.
int CPageAdjustmentProperties::Format() const
{
    return int(m_approximate->format & 0xFF) == 1 ? 1 : 0;
}

// Replaces the low byte only, so the unit code in the higher bits survives: 0x00190000 with format
// 1 becomes 0x00190001.
void CPageAdjustmentProperties::SetFormat(int format)
{
    m_approximate->format = (m_approximate->format & ~0xFFu) | uint32_t(format & 0xFF);
}

// The unit sits in bits 16 to 23, so 0x00190001 gives 0x19, which is 25. A zero byte means that no
// unit is set.
int CPageAdjustmentProperties::UnitCode() const
{
    const int unit = int((m_approximate->format >> 16) & 0xFF);
    return unit != 0 ? unit : kSurveyUnit;
}

QString CPageAdjustmentProperties::StatusText(int status)
{
    return status >= 0 && status < kStatusTexts.size() ? kStatusTexts[status] : kNone;
}

// Stored priorities count from 0, shown ones from 1. Computations that are not enabled carry
// theirs negated, and the magnitude is shown the same way: 2 gives "3", and -2 gives 1 + 2, also
// "3". A disabled computation shows no number.
QString CPageAdjustmentProperties::PriorityText(const sAdjustDef& c)
{
    if (c.status == kStatusDisabled)
        return QString();
    return QString::number(c.priority >= 0 ? c.priority + 1 : 1 - c.priority);
}

// Kind and grid row differ once a row is left out: without the redundancy row, kRowSignificance
// (7) stands in grid row 6.
int CPageAdjustmentProperties::ParameterGridRow(int kind) const
{
    const auto at = std::find(m_parameterRows.begin(), m_parameterRows.end(), kind);
    return at == m_parameterRows.end() ? -1 : int(at - m_parameterRows.begin());
}

int CPageAdjustmentProperties::PositionGridRow(int kind) const
{
    const auto at = std::find(m_positionRows.begin(), m_positionRows.end(), kind);
    return at == m_positionRows.end() ? -1 : int(at - m_positionRows.begin());
}

// The redundancy minimum gets a row only while data snooping is on. Without a computation the list
// stays empty and the grid is set up with no rows.
void CPageAdjustmentProperties::BuildParameterGrid()
{
    m_parameterRows.clear();
    const CAdjustDef* c = Computation();
    if (c)
        for (int r = kRowName; r <= kRowMaxAgeLimit; ++r)
            if (r != kRowRedundancy || (c->Record().options & kSnoopingMask) == 1)
                m_parameterRows.push_back(r);
    m_parameters->InitGrid(int(m_parameterRows.size()), 2, 0, 0, nullptr, false);
}

void CPageAdjustmentProperties::ShowParameterValues()
{
    const CAdjustDef* c = Computation();
    if (!c)
        return;
    const sAdjustDef& r = c->Record();
    // Without a host the user counts as not advanced, which greys the significance and power
    // cells.
    const bool advanced = m_host && m_host->AdvancedUserLevel() >= 1;
    // Indexed by row kind, not by grid row, so the order must follow the Rows enum.
    static const char* const kLabels[] = {"Computation name",     "Triggering system",     "Max. triggering rate",
                                          "Iteration threshold",  "Statistical testing",   "Data snooping",
                                          "Redundancy minimum",   "Level of significance", "Power of test",
                                          "Lower limit max. ages"};
    for (size_t i = 0; i < m_parameterRows.size(); ++i)
    {
        const int row = int(i), kind = m_parameterRows[i];
        m_parameters->SetCellDef({row, 0, GCD_LABEL | GCD_INFO, QString::fromLatin1(kLabels[kind])});
        switch (kind)
        {
        case kRowName:
            // At most 50 characters are read, so a name that fills them needs no terminating zero.
            m_parameters->SetCellDef({row, 1, GCD_EDIT, QString::fromLatin1(r.name, int(strnlen(r.name, 50)))});
            break;
        case kRowTrigger: {
            // The systems that can trigger: a GPS, range or position system
            // whose observation counts for this computation's position.
            QStringList names;
            // Grows in step with names, so that the chosen entry yields a system id when
            // StoreParameterValues asks for the item data.
            std::vector<uint32_t> ids;
            // Stays in place when the stored trigger system is not among the usable ones found
            // below.
            QString shown = kNone;
            if (m_lists.systems && m_lists.observations)
                for (const sSysDef* s : *m_lists.systems)
                {
                    if (s->type != 2 && s->type != 10 && s->type != 11 && s->type != 12)
                        continue;
                    bool usable = false;
                    for (const sObsDef* o : *m_lists.observations)
                        if (o->systemId == s->id && c->IsObservationActive(o) &&
                            CountsForPosition(*o, m_lists.nodes, m_lists.objects, m_lists.systems))
                            usable = true;
                    if (!usable)
                        continue;
                    const QString name = QString::fromLatin1(s->name, int(strnlen(s->name, sizeof s->name)));
                    names << name;
                    ids.push_back(uint32_t(s->id));
                    if (s->id == r.triggerSystem)
                        shown = name;
                }
            m_parameters->SetCellDef({row, 1, GCD_COMBO, shown, 0, 0, -1, &names, &ids});
            break;
        }
        case kRowMaxRate: {
            const auto at = std::find(kRates.begin(), kRates.end(), uint32_t(r.maxTriggerRate));
            const QString shown = at == kRates.end() ? kNone : kRateTexts[int(at - kRates.begin())];
            m_parameters->SetCellDef({row, 1, GCD_COMBO, shown, 0, 0, -1, &kRateTexts, &kRates});
            break;
        }
        case kRowIteration:
            // The same floor of 2 applies when storing, so a record holding 0 shows the value it
            // would get on the next edit.
            m_parameters->SetCellDef({row, 1, GCD_EDIT, QString::number(std::max(r.iterationThreshold, 2))});
            break;
        case kRowStatisticalTesting: {
            const auto at = std::find(kTestings.begin(), kTestings.end(), r.options & kTestingMask);
            const QString shown = at == kTestings.end() ? kNone : kTestingTexts[int(at - kTestings.begin())];
            m_parameters->SetCellDef({row, 1, GCD_COMBO, shown, 0, 0, -1, &kTestingTexts, &kTestings});
            break;
        }
        case kRowDataSnooping: {
            const auto at = std::find(kSnoopings.begin(), kSnoopings.end(), r.options & kSnoopingMask);
            const QString shown = at == kSnoopings.end() ? kNone : kSnoopingTexts[int(at - kSnoopings.begin())];
            m_parameters->SetCellDef({row, 1, GCD_COMBO, shown, 0, 0, -1, &kSnoopingTexts, &kSnoopings});
            break;
        }
        case kRowRedundancy: m_parameters->SetCellDef({row, 1, GCD_EDIT, QString::number(r.redundancyMinimum)}); break;
        case kRowSignificance:
        case kRowPowerOfTest: {
            const double v = kind == kRowSignificance ? r.significance : r.powerOfTest;
            const QString text = QString::asprintf("%.0lf %%", std::clamp(v, 0.001, 100.0));
            m_parameters->SetCellDef({row, 1, advanced ? GCD_EDIT : GCD_GREY, text});
            break;
        }
        case kRowMaxAgeLimit:
            m_parameters->SetCellDef(
                {row, 1, GCD_EDIT, QString::asprintf("%.1lf [s]", r.lowerLimitMaxAge > 0 ? r.lowerLimitMaxAge : 0.0)});
            break;
        default: break;
        }
    }
    m_parameters->update();
}

// Reads every row in the list, not just the edited one, so the cells must have been filled by
// ShowParameterValues before. A parameter whose row is hidden keeps its stored value.
void CPageAdjustmentProperties::StoreParameterValues()
{
    CAdjustDef* c = Computation();
    if (!c)
        return;
    sAdjustDef& r = c->Record();
    // Taken before the loop so that the warning at the end appears only on a change into ignoring
    // failures, not again on each later edit while that setting is active.
    const uint32_t testingBefore = r.options & kTestingMask;
    for (size_t i = 0; i < m_parameterRows.size(); ++i)
    {
        const int row = int(i);
        const QString text = m_parameters->GetItemText(row, 1);
        switch (m_parameterRows[i])
        {
        case kRowName: {
            std::string name = text.toLatin1().toStdString();
            if (name.size() > kNameChars)
                name.resize(kNameChars);
            // Clearing the whole field first leaves no tail of a longer old name behind a shorter
            // new one.
            std::memset(r.name, 0, sizeof r.name);
            std::memcpy(r.name, name.data(), name.size());
            break;
        }
        case kRowTrigger: {
            const int32_t id = m_parameters->GetComboItemData(row, 1);
            r.triggerSystem = id >= 0 ? id : -1;
            break;
        }
        case kRowMaxRate: {
            const int32_t rate = m_parameters->GetComboItemData(row, 1);
            r.maxTriggerRate = uint8_t(rate > 0 ? rate : 0);
            break;
        }
        case kRowIteration: r.iterationThreshold = std::max(ReadInt(text), 2); break;
        case kRowStatisticalTesting: {
            const int32_t v = m_parameters->GetComboItemData(row, 1);
            // Only the testing bits change: 0x31 with Off chosen becomes 0x01. Without a valid
            // choice testing is set to 0x10, which is On.
            r.options = (r.options & ~kTestingMask) | (v >= 0 ? uint32_t(v) : 0x10u);
            break;
        }
        case kRowDataSnooping: {
            const int32_t v = m_parameters->GetComboItemData(row, 1);
            r.options = (r.options & ~kSnoopingMask) | (v >= 0 ? uint32_t(v) : 1u);
            break;
        }
        // A minus sign is dropped, so "-4" is stored as 4.
        case kRowRedundancy: r.redundancyMinimum = std::abs(ReadInt(text)); break;
        case kRowSignificance: r.significance = ClampPercent(ReadDouble(text)); break;
        case kRowPowerOfTest: r.powerOfTest = ClampPercent(ReadDouble(text)); break;
        case kRowMaxAgeLimit: {
            const double v = ReadDouble(text);
            // True for zero and for NaN. Zero, which is also what a text without a number gives,
            // clears the limit without a question.
            if (!(v > 0.0) && !(v < 0.0))
                r.lowerLimitMaxAge = 0.0f;
            else if (v >= 5.0 && v <= 60.0 && float(v) != r.lowerLimitMaxAge &&
                     MessageBox(Replace(kAskMaxAgeLimit, c->GetName().str()).c_str(), kSetupCaption,
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
            {
                r.lowerLimitMaxAge = float(v);
                // The limit goes beyond this record: the second call also receives the list of all
                // computations, hence the question before it.
                c->ApplyLowerLimit(float(v));
                c->ApplyLowerLimitToObjects(m_lists.computations, float(v));
            }
            break;
        }
        default: break;
        }
    }
    if (testingBefore != kTestingIgnoreFailures && (r.options & kTestingMask) == kTestingIgnoreFailures)
        MessageBox(kIgnoringFailures, kSetupCaption, MB_OK);
}

// The whole grid is stored first, then only what the edit affects is rebuilt: snooping adds or
// removes the redundancy row, and the name also appears in the priority grid. Showing the values
// last replaces typed text by what was stored, so an iteration threshold of 1 turns into 2.
void CPageAdjustmentProperties::OnEndEditParameters(int row)
{
    if (row < 0 || size_t(row) >= m_parameterRows.size() || !Computation())
        return;
    const int kind = m_parameterRows[size_t(row)];
    StoreParameterValues();
    Notify(Computation(), false);
    if (kind == kRowDataSnooping)
        BuildParameterGrid();
    else if (kind == kRowName)
        BuildPriorityGrid();
    ShowParameterValues();
}

// Both formats give four rows, but the two middle kinds differ. StorePositionValues decides by
// kind how to read a cell, so a format change requires this rebuild.
void CPageAdjustmentProperties::BuildPositionGrid()
{
    m_positionRows.clear();
    if (Computation())
    {
        m_positionRows.push_back(kRowFormat);
        if (Format() == 0)
            m_positionRows.insert(m_positionRows.end(), {kRowLatitude, kRowLongitude});
        else
            m_positionRows.insert(m_positionRows.end(), {kRowFirstGrid, kRowSecondGrid});
        m_positionRows.push_back(kRowHeight);
    }
    m_position->InitGrid(int(m_positionRows.size()), 2, 0, 0, nullptr, false);
}

// Besides filling cells this changes data: it sets defaults in a record without a format flag, and
// it loads the approximate block that StorePositionValues later starts from.
void CPageAdjustmentProperties::ShowPositionValues()
{
    CAdjustDef* c = Computation();
    if (!c)
        return;
    sAdjustDef& r = c->Record();
    if (r.refFormatFlag == 0)
    {
        r.refFormatFlag = 1;
        r.refFormat1 = kSurveyUnit;
        r.refKind = kGeocentric;
    }
    double p[3] = {r.refX, r.refY, r.refZ};
    ConvertPointUnits(p, r.refKind != 0, r.refFormat1, kSurveyUnit, 3, -1);
    if (m_host)
        m_host->ConvertPosition(p, r.refKind, Format(), r.refNode);
    // The fields hold whatever the current format means: in grid format, latitude carries the
    // easting and longitude the northing.
    m_approximate->latitude = p[0];
    m_approximate->longitude = p[1];
    m_approximate->height = p[2];
    static const char* const kLabels[] = {"Coordinate system", "Latitude", "Longitude",
                                          "Easting",           "Northing", "Height"};
    for (size_t i = 0; i < m_positionRows.size(); ++i)
    {
        const int row = int(i), kind = m_positionRows[i];
        m_position->SetCellDef({row, 0, GCD_LABEL | GCD_INFO, QString::fromLatin1(kLabels[kind])});
        switch (kind)
        {
        case kRowFormat:
            m_position->SetCellDef({row, 1, GCD_COMBO, kFormatTexts[Format()], 0, 0, -1, &kFormatTexts, &kFormats});
            break;
        case kRowLatitude:
        case kRowLongitude: {
            // The cell must be defined as masked before GetCell is asked for it. The text stays
            // blank because the angle is set through the mask, from degrees, minutes, seconds and
            // hemisphere.
            m_position->SetCellDef({row, 1, GCD_MASKED, QString()});
            sDMS dms;
            DegreesToDms(kind == kRowLatitude ? p[0] : p[1], kind == kRowLatitude, dms, kDefaultCarryLimit);
            if (auto* angle = dynamic_cast<CGridCellMaskedEdit*>(m_position->GetCell(row, 1)))
                angle->SetMask(sAngleValue{dms.degrees, dms.minutes, dms.seconds, dms.hemisphere}, false, eMaskDMS);
            break;
        }
        case kRowFirstGrid:
        case kRowSecondGrid:
        case kRowHeight: {
            // Picks the coordinate by row kind: 0 for the first grid value, 2 for the height, 1
            // for the second grid value.
            const double value = p[kind == kRowFirstGrid ? 0 : kind == kRowHeight ? 2 : 1];
            // A height typed as zero comes back from its geocentric form a
            // hair below it: shown without the minus of a rounded zero.
            m_position->SetCellDef({row, 1, GCD_EDIT, QString::fromLatin1(FormatFixed(value, 1).GetString())});
            break;
        }
        default: break;
        }
    }
    m_position->update();
}

// Works on local copies and writes to the approximate block and the record only after both
// conversions have passed, so an early return leaves the old position whole. Returns false without
// a computation as well as on a refusal.
bool CPageAdjustmentProperties::StorePositionValues()
{
    CAdjustDef* c = Computation();
    if (!c)
        return false;
    const int previous = Format();
    // Starts from the block so that a coordinate without a readable cell keeps its former value
    // instead of becoming zero.
    double p[3] = {m_approximate->latitude, m_approximate->longitude, m_approximate->height};
    int chosen = previous;
    for (size_t i = 0; i < m_positionRows.size(); ++i)
    {
        const int row = int(i);
        switch (m_positionRows[i])
        {
        case kRowFormat: {
            const int32_t v = m_position->GetComboItemData(row, 1);
            // An empty or unknown choice counts as geographic.
            chosen = v == 1 ? 1 : 0;
            break;
        }
        case kRowLatitude:
        case kRowLongitude:
            if (auto* angle = dynamic_cast<CGridCellMaskedEdit*>(m_position->GetCell(row, 1)))
            {
                sAngleValue v;
                angle->GetAngleValue(v, false);
                p[m_positionRows[i] == kRowLatitude ? 0 : 1] =
                    DmsToDegrees(v.degrees, v.minutes, v.seconds, v.hemisphere);
            }
            break;
        case kRowFirstGrid: p[0] = ReadDouble(m_position->GetItemText(row, 1)); break;
        case kRowSecondGrid: p[1] = ReadDouble(m_position->GetItemText(row, 1)); break;
        case kRowHeight: p[2] = ReadDouble(m_position->GetItemText(row, 1)); break;
        default: break;
        }
    }
    // With a survey datum, a conversion it refuses (a point beyond the
    // projection's reach, a value that is no number) leaves the point as
    // typed: stored, its numbers would become the computation's geocentric
    // coordinates, a position nowhere near the one typed. The computation
    // keeps the position it had.
    const bool checked = m_host && m_host->ConvertsPositions();
    // The values typed are in the format shown; a new format converts them.
    if (chosen != previous && m_host && !m_host->ConvertPosition(p, previous, chosen, -1) && checked)
    {
        TellPositionRefused(p, previous,
                            chosen == 1 ? "cannot be shown in grid coordinates"
                                        : "cannot be shown in geographic "
                                          "coordinates",
                            previous == 1 ? "The coordinate system stays grid."
                                          : "The coordinate system stays "
                                            "geographic.");
        return false;
    }
    // From here there are two versions of the point: p stays in the chosen format for the block
    // and the message, while q becomes the geocentric point for the records.
    double q[3] = {p[0], p[1], p[2]};
    ConvertPointUnits(q, chosen != 0, UnitCode(), kSurveyUnit, 3, -1);
    if (m_host && !m_host->ConvertPosition(q, chosen, kGeocentric, -1) && checked)
    {
        TellPositionRefused(p, chosen, "cannot be converted", "The computation keeps its position.");
        return false;
    }
    SetFormat(chosen);
    m_approximate->latitude = p[0];
    m_approximate->longitude = p[1];
    m_approximate->height = p[2];
    // With syncing on, the point is set through the list for the computations together; otherwise
    // only the record of this one changes.
    if (m_syncApproximatePosition && m_lists.computations && m_lists.computations->GetCount() > 0)
        m_lists.computations->SetReferencePoint(q, -1, kGeocentric, kSurveyUnit);
    else
    {
        sAdjustDef& r = c->Record();
        r.refX = q[0];
        r.refY = q[1];
        r.refZ = q[2];
        r.refNode = -1;
        // A flag of 0 would make ShowPositionValues reset unit and kind to their defaults; a value
        // above 1 is kept.
        r.refFormatFlag = std::max<uint8_t>(r.refFormatFlag, 1);
        r.refFormat1 = kSurveyUnit;
        r.refKind = kGeocentric;
    }
    return true;
}

// The numbers in p must be in the given format, which picks their names and decimals: 1 for grid
// values, 8 for degrees. The texts what and outcome are spliced into the message, so what has to
// continue a sentence about the position.
void CPageAdjustmentProperties::TellPositionRefused(const double* p, int format, const char* what,
                                                    const char* outcome) const
{
    const int decimals = format == 1 ? 1 : 8;
    const auto value = [&](int i) { return std::string(FormatFixed(p[i], decimals).GetString()); };
    const std::string position = format == 1 ? "easting " + value(0) + ", northing " + value(1)
                                             : "latitude " + value(0) + ", longitude " + value(1);
    const std::string text = "The approximate position (" + position + ", height " +
                             std::string(FormatFixed(p[2], 1).GetString()) + ") " + what +
                             " with the survey's datum and projection: it lies beyond their reach or is not a "
                             "number.\n" +
                             outcome;
    QLog::Log(QLog::Warning, "Computation setup: %s", text.c_str());
    MessageBox(text.c_str(), kSetupCaption, MB_ICONWARNING | MB_OK);
}

void CPageAdjustmentProperties::OnEndEditPosition(int row)
{
    if (row < 0 || size_t(row) >= m_positionRows.size() || !Computation())
        return;
    const int kind = m_positionRows[size_t(row)];
    // A refused position changes nothing: the page shows the kept one again.
    if (StorePositionValues())
        Notify(nullptr, false);
    // Runs after a refusal too; Format then still gives the old format, so the combo and the rows
    // return to it.
    if (kind == kRowFormat)
        BuildPositionGrid();
    ShowPositionValues();
}

// Refills m_order, and grid row i + 1 then shows m_order[i], with row 0 for the captions. The
// other priority methods rely on this offset, so order and grid must not change separately.
void CPageAdjustmentProperties::BuildPriorityGrid()
{
    m_order.clear();
    m_last = m_lists.computations ? m_lists.computations->GetPriorityOrder(m_order) : -1;
    // The display order differs from the enum: the computation name comes last because
    // SetColumnWidths stretches the last column.
    m_columns = {kColPriority, kColStatus, kColHeights, kColComputation};
    m_priorities->InitGrid(int(m_order.size()) + 1, int(m_columns.size()), 1, 0, nullptr, true);
    static const char* const kTitles[] = {"Priority", "Status", "Computation", "Heights", "Accurate"};
    for (size_t k = 0; k < m_columns.size(); ++k)
        m_priorities->SetCellDef({0, int(k), GCD_CAPTION, QString::fromLatin1(kTitles[m_columns[k]])});
    std::string first;
    for (size_t i = 0; i < m_order.size(); ++i)
    {
        const sAdjustDef& r = m_order[i]->Record();
        // The status is tested as well because a computation that is not enabled can also hold
        // priority 0: negating 0 in StorePriorities leaves 0.
        if (r.status == kStatusEnabled && r.priority == 0)
            first = m_order[i]->GetName().str();
        const int row = int(i) + 1;
        const std::uint32_t look = r.status == kStatusEnabled ? GCD_INFO : GCD_GREY;
        for (size_t k = 0; k < m_columns.size(); ++k)
        {
            const int col = int(k);
            switch (m_columns[k])
            {
            case kColPriority: m_priorities->SetCellDef({row, col, look, PriorityText(r)}); break;
            // Stays a combo even in a greyed row, so that a computation on standby or disabled can
            // be enabled again.
            case kColStatus:
                m_priorities->SetCellDef(
                    {row, col, GCD_COMBO, StatusText(r.status), 0, 0, -1, &kStatusTexts, &kStatuses});
                break;
            case kColHeights:
                m_priorities->SetCellDef(
                    {row, col, look, (r.obsKinds & kFlagHeights) ? QStringLiteral("Yes") : QStringLiteral("No")});
                break;
            case kColComputation: {
                const std::string name = m_order[i]->GetName().str();
                m_priorities->SetCellDef({row, col, look, QString::fromLatin1(name.c_str()), DT_LEFT});
                break;
            }
            default: break;
            }
        }
    }
    if (m_host)
        m_host->ShowPriorityComputation(first);
    m_priorities->update();
    OnPrioritySelectionChanged();
}

// Numbers the enabled computations from 0 in grid order and makes the other priorities negative.
// Priorities 0, 1, 2 with Enabled, Standby, Enabled become 0, -1, 1.
void CPageAdjustmentProperties::StorePriorities()
{
    int next = 0;
    for (size_t i = 0; i < m_order.size(); ++i)
    {
        // Column 1 is where m_columns places kColStatus; reordering the columns means changing
        // this index too.
        const int32_t v = m_priorities->GetComboItemData(int(i) + 1, 1);
        sAdjustDef& r = m_order[i]->Record();
        r.status = v >= 0 && v <= kStatusDisabled ? v : kStatusDisabled;
        if (r.status == kStatusEnabled)
            r.priority = next++;
        else
            r.priority = -std::abs(r.priority);
    }
    // At least one computation must stay enabled, so the first in the order is switched back on
    // with priority 0. The message is skipped for a single computation, where there is no other to
    // choose.
    if (next == 0 && !m_order.empty())
    {
        if (m_order.size() > 1)
            MessageBox(kNoneEnabled, kSetupCaption, MB_OK);
        m_order[0]->Record().status = kStatusEnabled;
        m_order[0]->Record().priority = 0;
    }
    Notify(nullptr, true);
}

// The rebuild between the two stores fetches the order again, so the second one numbers the rows
// as they now stand. The host is notified by both.
void CPageAdjustmentProperties::OnEndEditPriority()
{
    StorePriorities();
    BuildPriorityGrid();
    // The numbering follows the new order.
    StorePriorities();
}

// Swaps the priorities of the selected computation and its neighbour. A missing selection or a
// neighbour outside the order ends the call without a change.
void CPageAdjustmentProperties::Move(int direction)
{
    const int row = SelectedPriorityRow();
    const int other = row + direction;
    if (row < 0 || other < 0 || size_t(other) >= m_order.size())
        return;
    // Remembered by pointer because its row number may change in the rebuild; the selection is
    // then set to wherever it is found.
    CAdjustDef* moved = m_order[size_t(row)];
    sAdjustDef& a = moved->Record();
    sAdjustDef& b = m_order[size_t(other)]->Record();
    std::swap(a.priority, b.priority);
    for (sAdjustDef* r : {&a, &b})
    {
        // The status follows the sign of the swapped priority. If 1 and -2 trade places, the one
        // receiving -2 goes from enabled to standby and the one receiving 1 becomes enabled; a
        // disabled one with a negative priority stays disabled.
        if (r->priority >= 0)
            r->status = kStatusEnabled;
        else if (r->status == kStatusEnabled)
            r->status = kStatusStandby;
    }
    BuildPriorityGrid();
    const auto at = std::find(m_order.begin(), m_order.end(), moved);
    if (at != m_order.end())
        SelectPriorityRow(int(at - m_order.begin()));
    // Must come after the rebuild: the statuses are read from the cells by row, and before it the
    // cells would still show the old ones.
    StorePriorities();
}

// Takes off the caption row, so focus on the captions or nowhere gives -1.
int CPageAdjustmentProperties::SelectedPriorityRow() const
{
    const int row = m_priorities->GetFocusRow() - 1;
    return row >= 0 && size_t(row) < m_order.size() ? row : -1;
}

void CPageAdjustmentProperties::SelectPriorityRow(int row)
{
    m_priorities->SetFocusCell(row + 1, 0);
    OnPrioritySelectionChanged();
}

// A move is offered only towards a neighbour of the same status, so the buttons reorder within a
// status group. In the first row the upper neighbour is -1, and Move Up is off.
void CPageAdjustmentProperties::OnPrioritySelectionChanged()
{
    const int row = SelectedPriorityRow();
    auto sameStatus = [&](int other) {
        return other >= 0 && size_t(other) < m_order.size() &&
               m_order[size_t(other)]->Record().status == m_order[size_t(row)]->Record().status;
    };
    // The row test must come first: sameStatus uses row as an index into m_order without checking
    // it.
    m_up->setEnabled(row >= 0 && sameStatus(row - 1));
    m_down->setEnabled(row >= 0 && sameStatus(row + 1));
}

// When no host is found the edit stays in the records and no one is told. Otherwise the host
// learns of the change first and then that the page is modified.
void CPageAdjustmentProperties::Notify(CAdjustDef* computation, bool resync)
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
    {
        host->OnItemChanged(computation, resync);
        host->OnPageModified(1);
    }
}

// Sets up all cells again, in the same build-then-show order as OnInitDialog.
void CPageAdjustmentProperties::OnSysColorChange()
{
    BuildParameterGrid();
    ShowParameterValues();
    BuildPositionGrid();
    ShowPositionValues();
    BuildPriorityGrid();
}

void CPageAdjustmentProperties::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    // Called directly as well as from resizeEvent, because a widget whose size does not change
    // gets no resize event.
    SetColumnWidths();
}

void CPageAdjustmentProperties::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetColumnWidths();
}

// Can run before OnInitDialog through an early resize. m_columns is then still empty, and the test
// before the last call keeps the column index from becoming -1.
void CPageAdjustmentProperties::SetColumnWidths()
{
    for (QGridCtrl* grid : {m_parameters, m_position})
    {
        grid->SetColumnWidth(0, 175);
        StretchColumns({grid}, 1);
    }
    for (size_t k = 0; k < m_columns.size(); ++k)
        m_priorities->SetColumnWidth(int(k), m_columns[k] == kColStatus ? 100 : 75);
    if (!m_columns.empty())
        StretchColumns({m_priorities}, int(m_columns.size()) - 1);
}

} // namespace Rux::ComputationSetup
