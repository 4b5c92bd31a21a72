// The ids the worker, the frame and the views share: every name keeps the
// number the frame's dispatcher, its timers and the views' update know it by.
#include "Core/worker/FrameNotifications.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Rux::Worker::eFrameNotification;
using Rux::Worker::eViewHint;
using N = eFrameNotification;

// One row of the expected table. The ids are written out as numbers and not computed from the
// enum, so renumbering a name makes the tests fail.
struct sNamedId
{
    eFrameNotification note;
    unsigned id;
};

// The frame's table of ids, in order.
constexpr sNamedId kNotificationIds[] = {
    {N::Fix, 100},
    {N::Refresh, 102},
    {N::Redraw, 103},
    {N::LinesChanged, 104},
    {N::SystemIoReset, 106},
    {N::BeginBackup, 107},
    {N::RunBackup, 108},
    {N::RecordingStarted, 109},
    {N::Stopped, 110},
    {N::PlayingStarted, 111},
    {N::Paused, 112},
    {N::RecordingSplit, 113},
    {N::CycleStarted, 114},
    {N::LoopEnded, 115},
    {N::Blink, 116},
    {N::DiskSpace, 117},
    {N::SocketServerStarted, 118},
    {N::SocketServerEnded, 119},
    {N::TimeSyncDisplayStarted, 120},
    {N::TimeSyncDisplayEnded, 121},
    {N::TideManagerStarted, 122},
    {N::TideManagerGone, 123},
    {N::SplitCheck, 124},
    {N::ReverseLineKey, 125},
    {N::NextLineKey, 126},
    {N::PreviousLineKey, 127},
    {N::NextLineRemote, 128},
    {N::PreviousLineRemote, 129},
    {N::ReverseLineRemote, 130},
    {N::RecordKey, 131},
    {N::RecordAutoSurvey, 132},
    {N::RecordRemote, 133},
    {N::PlayKey, 134},
    {N::Stop, 135},
    {N::Pause, 136},
    {N::Split, 137},
    {N::ManOverBoardKey, 138},
    {N::ManOverBoardRemote, 139},
    {N::DisplayActive, 140},
    {N::NoDisplays, 141},
    {N::TugPositions, 143},
    {N::LoopQuiet, 144},
    {N::EchosounderSettingsAtStart, 145},
    {N::RecommendHeights, 146},
    {N::CheckSurveyLine, 147},
    {N::CheckLineDatabases, 148},
    {N::RemoteDiscard, 149},
    {N::LineSelection, 150},
    {N::AnchorCommand, 151},
    {N::SoundVelocityProfile, 152},
    {N::CloseRemote, 153},
    {N::RecordingName, 154},
    {N::UiCommand, 155},
    {N::EchosounderControl, 156},
    {N::StartOnline, 157},
    {N::StartTimeSync, 158},
    {N::StartDrivers, 159},
    {N::StartReplay, 160},
    {N::StartModules, 161},
    {N::ModulesStarted, 162},
    {N::ReapplyDisplaySet, 163},
    {N::WingLines, 164},
    {N::OutputOverflow, 165},
    {N::AnchorResults, 166},
    {N::RemoteDriverControl, 167},
    {N::ResetLineOffset, 168},
    {N::SvpMonitor, 169},
    {N::LogEditorStarted, 170},
    {N::LogEditorEnded, 171},
    {N::DisplayManagerClosed, 1000},
};

// Checks each row in both directions: N::Fix has to give 100, and 100 has to give N::Fix. Only
// names with a row are covered, so a new notification is checked once it is added to the table.
TEST(FrameNotificationIds, EachNameKeepsItsIdBothWays)
{
    std::set<unsigned> seen;
    for (const sNamedId& c : kNotificationIds)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Rux::Worker::NotificationId(c.note), c.id);
        EXPECT_EQ(Rux::Worker::NotificationFromId(c.id), c.note);
        // insert reports false in second when the id is already in the set, which catches two rows
        // with the same number.
        EXPECT_TRUE(seen.insert(c.id).second) << "two names for one id";
    }
    // An id the list does not name still crosses unchanged (it goes to the
    // views as their hint).
    EXPECT_EQ(Rux::Worker::NotificationId(Rux::Worker::NotificationFromId(142)), 142u);
    // 105 has no row in the table either; as a view hint it has to come out as the same number.
    EXPECT_EQ(Rux::Worker::ViewHintOf(Rux::Worker::NotificationFromId(105)), 105);
}

// Runs over the whole table, so it fails both when one of the five stops carrying an entry and
// when another notification starts to.
TEST(FrameNotificationIds, OnlyTheFiveDataNotificationsCarryAnEntry)
{
    // In table order these are RemoteDiscard, LineSelection, AnchorCommand, RecordingName and
    // RemoteDriverControl.
    const std::set<unsigned> carrying = {149, 150, 151, 154, 167};
    for (const sNamedId& c : kNotificationIds)
        EXPECT_EQ(Rux::Worker::NotificationCarriesEntry(c.note), carrying.count(c.id) == 1) << c.id;
}

// A hint and the notification passed on as that hint share one number even where their names
// differ: ModulesRunning and CycleStarted are both 114. The views receive the bare number, so a
// mismatch would reach them as a different hint.
TEST(ViewHintIds, EachHintKeepsItsValueAndPassedOnNotificationsMatch)
{
    struct sHint
    {
        eViewHint hint;
        int value;
        eFrameNotification passedOn; // None: the document sends it itself
    };
    // LinesChanged and SystemIoReset are paired with None although notifications of the same names
    // and numbers exist, because the document sends these two hints itself.
    const sHint hints[] = {
        {eViewHint::Fix, 100, N::Fix},
        {eViewHint::Refresh, 102, N::Refresh},
        {eViewHint::Redraw, 103, N::Redraw},
        {eViewHint::LinesChanged, 104, N::None},
        {eViewHint::SystemIoReset, 106, N::None},
        {eViewHint::RecordingStarted, 109, N::RecordingStarted},
        {eViewHint::Stopped, 110, N::Stopped},
        {eViewHint::PlayingStarted, 111, N::PlayingStarted},
        {eViewHint::Paused, 112, N::Paused},
        {eViewHint::ModulesRunning, 114, N::CycleStarted},
        {eViewHint::StartOnline, 157, N::StartOnline},
        {eViewHint::StartTimeSync, 158, N::StartTimeSync},
        {eViewHint::StartDrivers, 159, N::StartDrivers},
        {eViewHint::StartReplay, 160, N::StartReplay},
        {eViewHint::StartModules, 161, N::StartModules},
        {eViewHint::ModulesStarted, 162, N::ModulesStarted},
    };
    for (const sHint& c : hints)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Rux::Worker::HintValue(c.hint), c.value);
        // The way back matters as well: the number a view receives has to turn into the same hint
        // again.
        EXPECT_EQ(Rux::Worker::ViewHintFrom(c.value), c.hint);
        // Rows with None have no notification to compare, so for 104 and 106 only the two
        // conversions above are checked.
        if (c.passedOn != N::None)
        {
            EXPECT_EQ(Rux::Worker::ViewHintOf(c.passedOn), c.value);
        }
    }
}
} // namespace
