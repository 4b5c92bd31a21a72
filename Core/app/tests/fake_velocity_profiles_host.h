#pragma once
// A stand-in for the program around the sound-velocity profiles: fixed
// project folders, echosounder definitions and steered node, and a record of
// what was asked of the program. CProfilesOnFakeHost is a profile part of
// its own on the stand-in, with the lists, settings and boxes it works on.
#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/tests/fake_document_port.h"

#include <string>
#include <vector>

namespace Rux::App
{
class CFakeVelocityProfilesHost final : public IVelocityProfilesHost, public CFakeDocumentPort
{
public:
    const CEsDtmDefList& EchosounderDefinitions() const override { return echosounders; }
    bool HasSteeredNode() const override { return steeredNode; }
    sSteeredPosition SteeredPosition() const override { return position; }
    bool IsRecording() const override { return recording; }
    bool IsPaused() const override { return paused; }
    void SplitRecording() override { asked.push_back("split"); }
    void WriteQualityReportEntry(int kind) override { qualityEntries.push_back(kind); }
    void ConvertProfilePosition(Svp::CVelocityProfile&) override { asked.push_back("convert position"); }

    CEsDtmDefList echosounders;
    bool steeredNode = false;
    sSteeredPosition position{};
    bool recording = false;
    bool paused = false;
    std::vector<int> qualityEntries;
    std::vector<std::string> asked;
};

struct CProfilesOnFakeHost
{
    CFakeVelocityProfilesHost host;
    CHdrList header;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    std::string storagePath;
    CDocumentSettings settings{storagePath};
    CDocumentBoxes boxes;
    CVelocityProfiles profiles{host, host, {header, systems, objects, observations, nodes}, settings, boxes};
};
} // namespace Rux::App
