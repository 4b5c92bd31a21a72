#pragma once
// The values behind file-name templates while the session setup is being
// edited: a preview of a template answers from the setup's working copies
// (its session, node and object definitions, the material chosen, the storage
// database name typed), and from the running document where the setup was
// opened from one. Nothing is cached: every answer reads the setup anew, so
// a preview follows the operator's edits.
#include <optional>
#include <string>

#include "libraries/core/FileNameFormat.h"
#include "libraries/core/RUXTime.h"

class CNodeDefList;
class CObjDefList;
class CProjectSettings;
class CSession;
namespace Rux::App
{
class CControllerDoc;
}

namespace Rux::FormatSpecifier
{
// What the session setup dialog shows the value source; the dialog
// implements it over its working copies.
class ISessionSetupValues
{
public:
    virtual ~ISessionSetupValues() = default;
    virtual const CSession& SetupSession() const = 0;
    virtual const CNodeDefList& SetupNodes() const = 0;
    virtual const CObjDefList& SetupObjects() const = 0;
    // Null when the setup has no project settings to read.
    virtual const CProjectSettings* SetupProjectSettings() const = 0;
    // The running document the setup was opened from, or null.
    virtual const Rux::App::CControllerDoc* SetupDocument() const = 0;
    // The dredging material selected in the setup ("" when none).
    virtual std::string SelectedMaterialName() const = 0;
    // The storage database path being edited ("" when none).
    virtual std::string EditedStorageDatabasePath() const = 0;
};

class FormatSpecifierSourceDiaSessionSetup : public IFormatSpecifierSource
{
public:
    explicit FormatSpecifierSourceDiaSessionSetup(const ISessionSetupValues& setup) : m_setup(setup) {}

    int GetCounterNumber() const override;
    std::string GetEchosounderControlSettings() const override;
    std::string GetGridName(int index) const override;
    std::string GetJobNumber() const override;
    std::string GetLineName() const override;
    std::string GetMaterialName() const override;
    std::string GetSteeredNodeName() const override;
    std::string GetProjectName() const override;
    int GetPrefixSequenceNumber() const override;
    std::string GetStorageDatabaseFileName() const override;
    std::string GetTriggerSystemName() const override { return {}; }
    std::string GetUserName() const override;
    std::string GetVesselName() const override;
    std::string GetXmlFileName() const override { return m_xmlFileName; }
    int GetTimeMode() const override { return m_nTimeMode; }
    std::optional<CRUXTime> GetFixedTime() const override { return m_optFixedTime; }

    void SetTimeMode(int mode) { m_nTimeMode = mode; }
    void SetFixedTime(std::optional<CRUXTime> time) { m_optFixedTime = time; }
    // The XML file "#X" names (the log-file page's layout template).
    void SetXmlFileName(std::string name) { m_xmlFileName = std::move(name); }

private:
    const ISessionSetupValues& m_setup;
    int m_nTimeMode = 1;
    std::optional<CRUXTime> m_optFixedTime;
    std::string m_xmlFileName;
};

} // namespace Rux::FormatSpecifier
