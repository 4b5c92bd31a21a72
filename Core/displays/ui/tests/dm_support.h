/*
 * Gives the dialog tests project settings served from a scratch folder and a display manager whose
 * document side the test controls. The overrides record what they were asked and answer from
 * public fields, which a test sets before it drives the dialog. A set switch works on the caller's
 * active set and on the files in the project's display folder. The mutex, the active set and the
 * settings are borrowed, so they have to outlive the manager.
 */
#pragma once
// A stand-in for the document behind the Display Manager: its active set,
// its mutex, the set switch, and modal dialogs answered by the test.
#include <QDialog>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/ui/DiaDisplayManager.h"
#include "Core/displays/ui/tests/dialog_support.h"
#include "libraries/ui/WndDirectUI.h"

namespace dialog_test
{
class ScratchProjectSettings : public dm::ui::IProjectSettings
{
public:
    explicit ScratchProjectSettings(std::string displays) : m_displays(std::move(displays)) {}
    CString GetDisplaySettingsFolder(bool trailing) const override
    {
        return CString((trailing ? m_displays + "/" : m_displays).c_str());
    }
    CString GetTemplateDatabase() const override { return templateDb; }
    CString GetUser() const override { return "Surveyor"; }
    CString templateDb;

private:
    std::string m_displays;
};

class FakeDocumentDM : public CDiaDisplayManager
{
public:
    FakeDocumentDM(const IData& data, int timeSync, int logEditor, std::mutex& mutex)
        : CDiaDisplayManager(data, timeSync, logEditor, nullptr), m_mutex(mutex)
    {}
    // A refused lock leaves the mutex alone, so Unlock() may follow only a call that returned
    // true. std::mutex is not recursive: a thread must not lock twice without unlocking in
    // between.
    bool Lock() override
    {
        if (!lockGranted)
            return false;
        m_mutex.lock();
        return true;
    }
    void Unlock() override { m_mutex.unlock(); }
    void SetDialogIcon() override { ++icons; }
    bool ShowOptionsDialog() override
    {
        ++optionRuns;
        return true;
    }
    bool ToggleTimeSyncDisplay() override { return timeSyncShown = !timeSyncShown; }
    bool ToggleLogEditorDisplay() override { return logEditorShown = !logEditorShown; }
    bool SetActiveDisplaySet(const CString& name, bool quiet) override
    {
        // Noted before the refusal below, so a test can also see the attempts that were turned
        // down.
        switches.push_back(name.str() + (quiet ? " quiet" : ""));
        if (!allowSwitch)
            return false;
        dm::CSet& set = *m_data.activeSet;
        const CString folder = m_data.projectSettings->GetDisplaySettingsFolder(false);
        // The open set is written out first, because Clear() or Load() then replaces its contents
        // in the same object.
        if (set.m_open)
            set.Save(folder, true);
        if (name.IsEmpty())
            set.Clear();
        else if (set.Load(folder + "/" + name))
        {
            set.MarkAvailable(*m_data.displayKinds);
            set.SetOpen(true, false);
        }
        // Counts each permitted switch, including the one to an empty name, which closes the set.
        ++set.m_changeCount;
        return true;
    }
    using CDiaDisplayManager::done;
    // With no answer installed a modal dialog counts as cancelled, so a test never waits for
    // input.
    int RunModal(::QDialog& dialog) override { return answer ? answer(dialog) : int(::QDialog::Rejected); }

    // The links of a panel group, by caption.
    std::vector<std::string> Links(int group) const
    {
        std::vector<std::string> texts;
        // A group the panel does not have yields an empty list.
        if (CDirectUIGroup* g = TaskPanel()->GetGroup(group))
            for (CDirectUIItem* item : g->Items())
                texts.push_back(item->GetText().str());
        return texts;
    }

    bool lockGranted = true;
    bool allowSwitch = true;
    bool timeSyncShown = false;
    bool logEditorShown = false;
    int icons = 0;
    int optionRuns = 0;
    std::vector<std::string> switches;
    std::function<int(::QDialog&)> answer;

private:
    std::mutex& m_mutex;
};
} // namespace dialog_test
