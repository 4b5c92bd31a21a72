#pragma once
// A stand-in for the document behind the driver part: it records what the
// part asked of it, and a fixture gives the part template lists of its own,
// so the part's logic is tested without a document.
#include <cstdint>
#include <vector>

#include "Core/app/DriverSetup.h"
#include "Core/app/tests/fake_document_port.h"

namespace doctest_fakes
{
using Rux::Worker::WorkerRequest;

class FakeDriverSetupHost : public Rux::App::IDriverSetupHost, public Rux::App::CFakeDocumentPort
{
public:
    void RefreshOutputs() override { ++outputRefreshes; }
    void WriteQualityReportEntry(int entry) override { qualityEntries.push_back(entry); }
    int AdvancedUserSupport() const override { return advancedUserSupport; }

    int outputRefreshes = 0;
    std::vector<int> qualityEntries;
    int advancedUserSupport = 0;
};

// The part over its own lists, wired as the document wires it.
struct DriverSetupFixture
{
    FakeDriverSetupHost host;
    Rux::App::CDocumentMutex mutex;
    CHdrList header;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    COutputDefList outputs;
    Rux::App::sWorkerResults results;
    Rux::App::CDriverSetup drivers{host, host, mutex, header, systems, observations, nodes, outputs, results};
};
} // namespace doctest_fakes
