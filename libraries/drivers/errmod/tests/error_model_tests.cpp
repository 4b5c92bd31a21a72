// The multibeam error model against the S-44 limits and an independent python
// computation of the full propagation (tools/errmod_reference.py), with the
// device table, beam angles and the refusals of a bad ping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/drivers/errmod/ErrorModel.h"
#include "libraries/geo2/crsdb/diagnostic_output.h"

using namespace Rux::ErrMod;

namespace
{
// Runs the reference script through the shell and returns its standard output. popen in "r" mode
// carries data one way, so the script's input goes into a temporary file that the command
// redirects from. If the file or the pipe cannot be opened the result is empty, and the callers'
// ASSERT_TRUE on the first extraction then stops the test.
std::string Reference(const std::string& args, const std::string& input = {})
{
    char path[] = "/tmp/rux_errmod_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    FILE* f = fdopen(fd, "w");
    fputs(input.c_str(), f);
    // Closing flushes the text and releases fd as well; it has to come before popen, or the script
    // could read an incomplete file.
    fclose(f);
    std::string out;
    std::string cmd(RUX_PYTHON3);
    cmd.append(" ").append(RUX_ERRMOD_TOOLS).append("/errmod_reference.py ").append(args).append(" < ").append(path);
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        // A line longer than the buffer arrives in pieces, which the append joins again.
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    std::remove(path);
    return out;
}

// Captures what the model writes to the diagnostic stream.
class Diagnostics
{
public:
    Diagnostics() : m_file(std::tmpfile()) { m_previous = Rux::geo2::set_diagnostic_stream(m_file); }
    // The previous stream goes back before the file is closed, so the diagnostic stream never
    // refers to a closed file.
    ~Diagnostics()
    {
        Rux::geo2::set_diagnostic_stream(m_previous);
        std::fclose(m_file);
    }
    // Returns everything captured since construction and may be called repeatedly. Reading runs to
    // the end of the file, so later messages are appended after the earlier ones.
    std::string Text()
    {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string s;
        char buf[1024];
        while (size_t n = std::fread(buf, 1, sizeof buf, m_file))
            s.append(buf, n);
        return s;
    }

private:
    std::FILE* m_file;
    std::FILE* m_previous = nullptr;
};

sSounding Sounding(int beam, float depth, float range, uint32_t detection = 0)
{
    sSounding s{};
    s.beam = static_cast<uint8_t>(beam);
    s.depth = depth;
    s.range = range;
    s.detection = detection;
    // No variance is negative, so a field still at -1 afterwards shows that the model did not
    // write it.
    s.verticalVariance = -1.0f;
    s.horizontalVariance = -1.0f;
    return s;
}

// The 36 values all differ, so a term that picks the wrong index works with a different number.
// For example, index 8 gets 0.09 + 0.003 * 1 = 0.093.
std::vector<double> Parameters()
{
    std::vector<double> p(36);
    for (int i = 0; i < 36; ++i)
        p[static_cast<size_t>(i)] = 0.01 * (i + 1) + 0.003 * (i % 7);
    p[2] = 1.5;  // lever arm x
    p[3] = -2.0; // lever arm y
    p[4] = 4.25; // lever arm z
    p[21] = 0.5; // mounting angle offset
    return p;
}

// Holds 13 values, the fewest the full model accepts. Entries not set here stay zero.
std::vector<float> State(float roll, float pitch)
{
    std::vector<float> s(13, 0.0f);
    s[6] = roll;
    s[7] = pitch;
    s[9] = 0.25f;
    s[10] = 1487.5f; // sound speed
    s[11] = 1500.0f;
    s[12] = 3.5f;
    return s;
}
} // namespace

TEST(ErrorModel, SimpleModelAppliesSpecialOrderLimits)
{
    sIhoWorkspace* ws = ErrModCreateIho();
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->order, 0);
    std::vector<sSounding> s = {Sounding(0, 10.0f, 0), Sounding(1, 0.0f, 0), Sounding(2, 250.0f, 0),
                                Sounding(3, 3000.0f, 0)};
    EXPECT_EQ(ErrModComputeIho(nullptr, nullptr, nullptr, s.data(), 4, ws), 1);
    // Worked by hand for depth 10: 0.04 + 0.005625 = 0.045625 is the squared limit, and dividing
    // by 1.96^2 = 3.8416 gives a variance of about 0.011877. The 1.96 turns a 95 % limit into one
    // standard deviation.
    EXPECT_NEAR(s[0].verticalVariance, std::pow(std::sqrt(0.04 + 0.0075 * 0.0075 * 100) / 1.96, 2), 1e-7);
    // The depths must be listed in the order of the soundings, because the loop below pairs each
    // sounding with the next two numbers of the output.
    std::istringstream ref(Reference("iho 10 0 250 3000"));
    for (const auto& x : s)
    {
        double v = 0, h = 0;
        ASSERT_TRUE(ref >> v >> h);
        // The tolerance scales with the expected value, since the variances are stored as floats
        // and grow with depth.
        EXPECT_NEAR(x.verticalVariance, v, 1e-6 * v);
        EXPECT_NEAR(x.horizontalVariance, h, 1e-6 * h);
    }
    ErrModFreeIho(ws);
}

TEST(ErrorModel, OrderTableAndUnknownOrder)
{
    struct
    {
        int order;
        double a, b, f1, f2, h;
    } rows[] = {{0, 0.2, 0.0075, 0.2, 0.0075, 2},
                {1, 0.5, 0.013, 1.0, 0.0026, 5},
                {2, 1.0, 0.023, 2.0, 0.05, 20},
                {3, 1.0, 0.023, 5.0, 0.05, 150}};
    for (const auto& r : rows)
    {
        double a, b, f1, f2, h;
        ASSERT_EQ(GetIhoOrderParameters(r.order, a, b, f1, f2, h), 1);
        EXPECT_EQ(a, r.a);
        EXPECT_EQ(b, r.b);
        EXPECT_EQ(f1, r.f1);
        EXPECT_EQ(f2, r.f2);
        EXPECT_EQ(h, r.h);
    }
    Diagnostics d;
    double a, b, f1, f2, h;
    // Order 4 is the first one past the table above; it must return 0 and write exactly one
    // message.
    EXPECT_EQ(GetIhoOrderParameters(4, a, b, f1, f2, h), 0);
    EXPECT_EQ(d.Text(), "errmod: error: IHO survey order (4) not known.\n");
}

TEST(ErrorModel, DeviceTableAndBeamAngles)
{
    EXPECT_EQ(GetDeviceBeamCount(1), 135);
    EXPECT_EQ(GetDeviceFlags(5), 0x65Du);
    EXPECT_EQ(GetDevicePhaseAngle(17), 89.9);
    EXPECT_STREQ(GetDevice(0)->shortName, "unknown");
    EXPECT_EQ(GetDeviceBeamCount(24), 0);
    EXPECT_NEAR(GetBeamAngle(1, 1500, 67), 0.0, 1e-12);
    EXPECT_NEAR(GetBeamAngle(1, 1500, 0), -75.0, 1e-12);
    // Beam 127 follows a different formula from beam 10 on this device: it gives -65, while beam
    // 10 gives 9.524 - 55 = -45.476.
    EXPECT_NEAR(GetBeamAngle(5, 1500, 127), 0 * 0.9524 - 65, 1e-12);
    EXPECT_NEAR(GetBeamAngle(5, 1500, 10), 10 * 0.9524 - 55, 1e-12);
    EXPECT_NEAR(GetBeamAngle(14, 1500, 40), 11 * 1.25 - 37.25, 1e-12);
    EXPECT_NEAR(GetBeamAngle(14, 1500, 3), -25 * 1.25 + 37.25, 1e-12);
    // On this type the angle depends on sound speed: 0.005 * -64 * 3.0637 = -0.980384, whose
    // arcsine is about -78.63 degrees.
    EXPECT_NEAR(GetBeamAngle(4, 1500, 0), std::asin(1500.0 / 300000.0 * -64 * 3.0637) * 180 / M_PI, 1e-12);
    EXPECT_EQ(GetBeamAngle(18, 1500, 0), -1.0);
    EXPECT_EQ(GetBeamAngle(0, 1500, 0), -1.0);
    {
        Diagnostics d;
        EXPECT_EQ(GetBeamAngle(2, 1500, 61), -1.0);
        EXPECT_EQ(d.Text(), "device: device 2 (em1000) only has 60 beams (requested angle for 61).\n");
    }
    {
        Diagnostics d;
        EXPECT_EQ(GetDeviceBeamCount(30), 0);
        // The 7s are markers: a failed width query must leave its output arguments untouched.
        double across = 7, along = 7;
        EXPECT_EQ(GetDeviceBeamWidths(-1, across, along), 0);
        EXPECT_EQ(across, 7);
        EXPECT_EQ(d.Text(), "device: internal: device type 30 not known.\n"
                            "device: internal: device type -1 not known.\n");
        // The text was compared before this call, so anything it writes is not part of that
        // comparison.
        EXPECT_EQ(ErrModCreateFull(30, Parameters().data()), nullptr);
    }
}

TEST(ErrorModel, FullModelMatchesTheIndependentComputation)
{
    struct
    {
        int type;
        float roll, pitch;
        // Packed as in sSounding: 1 | (4 << 1) = 9 means phase detection with four samples, a
        // plain 1 means phase detection with none, and 0 means no phase detection.
        uint32_t detection;
    } cases[] = {{1, 2.5f, -1.25f, 0},          {1, -3.0f, 0.5f, 1 | (4 << 1)},
                 {2, 1.0f, 2.0f, 1 | (9 << 1)}, {4, -0.75f, 0.25f, 0},
                 {9, 4.0f, -2.0f, 1},           {12, 0.0f, 0.0f, 0},
                 {15, 1.5f, 1.5f, 0},           {6, -2.0f, 3.0f, 1 | (2 << 1)}};
    const std::vector<double> p = Parameters();
    for (const auto& c : cases)
    {
        sFullWorkspace* ws = ErrModCreateFull(c.type, p.data());
        ASSERT_NE(ws, nullptr) << c.type;
        const std::vector<float> s = State(c.roll, c.pitch);
        const int beams = GetDeviceBeamCount(c.type);
        std::vector<sSounding> ping;
        // Samples both edges, a quarter and the middle of the fan; 135 beams give 0, 33, 67 and
        // 134.
        for (int b : {0, beams / 4, beams / 2, beams - 1})
            ping.push_back(Sounding(b, 20.0f + b * 0.5f, 25.0f + b * 0.75f, c.detection));
        std::ostringstream in;
        // Seventeen significant digits let a double survive the trip through text, so both sides
        // compute from identical inputs.
        in.precision(17);
        in << "P";
        for (double v : p)
            in << ' ' << v;
        in << "\nS";
        for (float v : s)
            in << ' ' << v;
        in << '\n';
        // The beam is a uint8_t, which a stream would print as a character, hence the int.
        for (const auto& x : ping)
            in << "B " << int(x.beam) << ' ' << x.depth << ' ' << x.range << ' ' << x.detection << '\n';
        ASSERT_EQ(ErrModComputeFull(c.type, p.data(), s.data(), ping.data(), int(ping.size()), ws), 1);
        std::istringstream ref(Reference("full " + std::to_string(c.type), in.str()));
        for (const auto& x : ping)
        {
            double v = 0, h = 0;
            ASSERT_TRUE(ref >> v >> h) << "no reference for type " << c.type;
            EXPECT_NEAR(x.verticalVariance, v, 2e-6 * std::fabs(v)) << "type " << c.type << " beam " << int(x.beam);
            EXPECT_NEAR(x.horizontalVariance, h, 2e-6 * std::fabs(h)) << "type " << c.type << " beam " << int(x.beam);
        }
        ErrModFreeFull(ws);
    }
}

TEST(ErrorModel, BadPingsAreRefused)
{
    const std::vector<double> p = Parameters();
    const std::vector<float> s = State(1.0f, 1.0f);
    sFullWorkspace* ws = ErrModCreateFull(8, p.data());
    ASSERT_NE(ws, nullptr);
    {
        // More soundings than the device has beams: nothing is computed.
        std::vector<sSounding> ping(41, Sounding(1, 10.0f, 12.0f));
        Diagnostics d;
        EXPECT_EQ(ErrModComputeFull(8, p.data(), s.data(), ping.data(), 41, ws), 0);
        EXPECT_NE(d.Text().find("number of beams reported (41) greater"), std::string::npos);
        for (const auto& x : ping)
            EXPECT_EQ(x.verticalVariance, -1.0f);
    }
    ErrModFreeFull(ws);

    // Phase detection without samples on type 1 has no finite angle variance: the ping
    // stops there, the soundings before it keep their values.
    ws = ErrModCreateFull(1, p.data());
    ASSERT_NE(ws, nullptr);
    // The second sounding has the phase bit set and a sample count of zero. The third is valid and
    // shows that nothing after the failure is computed.
    std::vector<sSounding> ping = {Sounding(10, 10.0f, 12.0f), Sounding(20, 10.0f, 12.0f, 1),
                                   Sounding(30, 10.0f, 12.0f)};
    Diagnostics d;
    EXPECT_EQ(ErrModComputeFull(1, p.data(), s.data(), ping.data(), 3, ws), 0);
    EXPECT_GT(ping[0].verticalVariance, 0.0f);
    EXPECT_EQ(ping[1].verticalVariance, -1.0f);
    EXPECT_EQ(ping[2].verticalVariance, -1.0f);
    // rfind with position 0 matches at the start of the text alone, so the warning must be the
    // first message; the debug values may follow it.
    EXPECT_EQ(d.Text().rfind("errmod_full: warning: non-finite vertical error model output, beam = 20", 0), 0u);
    EXPECT_NE(d.Text().find("errmod_full: debug: total_roll_var = "), std::string::npos);

    // A beam number beyond the device's table is left alone, the rest computed.
    std::vector<sSounding> wide = {Sounding(200, 10.0f, 12.0f), Sounding(5, 10.0f, 12.0f)};
    // Reuses the workspace of the ping refused above, so a failure must leave it usable. Beam 200
    // exceeds the 135 beams of type 1, yet the call still returns 1.
    EXPECT_EQ(ErrModComputeFull(1, p.data(), s.data(), wide.data(), 2, ws), 1);
    EXPECT_EQ(wide[0].verticalVariance, -1.0f);
    EXPECT_GT(wide[1].verticalVariance, 0.0f);
    ErrModFreeFull(ws);
}

TEST(ErrorModel, EntryPointTable)
{
    const sModule& m = GetModule();
    EXPECT_EQ(m.version, 15);
    EXPECT_STREQ(m.tag, "errmod");
    ASSERT_NE(m.progress, nullptr);
    sIhoWorkspace* ws = m.createIho();
    std::vector<sSounding> s = {Sounding(0, 10.0f, 0)};
    EXPECT_EQ(m.computeIho(nullptr, nullptr, nullptr, s.data(), 1, ws), 1);
    m.freeIho(ws);
    // Comparing addresses proves that the table leads to the same functions the other tests call
    // directly.
    EXPECT_EQ(m.createFull, &ErrModCreateFull);
    EXPECT_EQ(m.computeFull, &ErrModComputeFull);
    EXPECT_EQ(m.freeFull, &ErrModFreeFull);
}
