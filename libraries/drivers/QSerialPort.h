#pragma once
// One serial communications port, COM n in the program's terms: opened
// exclusively (no other process may share it), set to a line format, read and
// written without waiting, and closed cleanly. The controller opens a fix
// definition's port once to learn whether it exists.
//
// COM n names a device node through the port table of the store (string values
// "COM<n>" under kSerialPortTableKey of the machine root, then of the user
// root); without an entry COM 1..32 are /dev/ttyS0..31, COM 33..64 the USB
// serial adapters /dev/ttyUSB0..31 and COM 65..96 the modem-class adapters
// /dev/ttyACM0..31.
//
// The port keeps Windows' codes for parity (0 none, 1 odd, 2 even, 3 mark,
// 4 space) and stop bits (0 one, 1 one and a half, 2 two), since definitions
// store them so. Messages go to the log only while the class-wide log level is
// above 0.
#include "platform/win32/Types.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kSerialPortTableKey = "Software\\RUX\\SerialPorts";

// The device node of COM n (the table entry, else the default), "" for n < 1.
std::string ComPortDevice(unsigned n);

class CQSerialPort
{
public:
    // Error bits of the last ClearErrors, as the port reports them.
    enum : uint32_t
    {
        kErrorRxOverflow = 0x0001,
        kErrorOverrun = 0x0002,
        kErrorParity = 0x0004,
        kErrorFrame = 0x0008,
        kErrorBreak = 0x0010,
        kErrorTxFull = 0x0100,
        kErrorIo = 0x0400,
        kErrorMode = 0x8000,
    };
    struct sPortStatus
    {
        uint32_t flags = 0;
        uint32_t inQueue = 0;  // bytes received, not yet read
        uint32_t outQueue = 0; // bytes written, not yet sent
    };

    CQSerialPort();
    virtual ~CQSerialPort();
    CQSerialPort(const CQSerialPort&) = delete;
    CQSerialPort& operator=(const CQSerialPort&) = delete;

    bool Open(int port, uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits, bool overlapped);
    bool SetConfiguration(int dtrControl);
    void ClearErrors();
    bool Close();

    // Bytes read or written now, without waiting; -1 on an error.
    int Read(void* data, int size);
    int Write(const void* data, int size);

    bool IsOpen() const { return m_fd >= 0; }
    // The open port's descriptor (-1 when closed); it stays the port's.
    int GetHandle() const { return m_fd; }
    int GetPortNumber() const { return m_port; }
    double GetCharacterTime() const { return m_characterTime; }
    uint32_t GetErrorWord() const { return m_errors; }
    const sPortStatus& GetStatus() const { return m_status; }

    static void SetLogLevel(int level) { s_logLevel = level; }
    static int GetLogLevel() { return s_logLevel; }

private:
    void Report(int severity, const std::string& text) const;
    void ReportErrors();

    int m_fd = -1;
    int m_port = 0;
    uint32_t m_baud = 0;
    uint8_t m_dataBits = 0;
    uint8_t m_parity = 0;
    uint8_t m_stopBits = 0;
    bool m_overlapped = false;
    double m_characterTime = 0.0;
    uint32_t m_errors = 0;
    sPortStatus m_status;
    // Line error counters at the last ClearErrors; the errors are their growth.
    bool m_haveCounters = false;
    int m_counters[5] = {};
    int m_readEvent = -1;
    int m_writeEvent = -1;
    int m_commEvent = -1;

    static int s_logLevel;
};

// The numbers of the COM ports present; false when the device list cannot be read.
bool EnumerateComPorts(std::vector<unsigned>& ports);
// The numbers among device names of the form COM<digits> (any letter case).
std::vector<unsigned> ComPortNumbersOf(const std::vector<std::string>& names);
