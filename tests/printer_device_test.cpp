// The printer ports on the host: error numbers as the program's codes, the
// lp status register, the configured devices, and the host device writing
// into files, named pipes and a pseudo-terminal.
#include "platform/printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "program/printer_output.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::TempDir;

// Several error numbers share one code, and the last two rows pin the fallback: EINVAL and EMFILE
// come back unchanged. EIO needs its row because its own number on Linux is 5, the code EACCES and
// EPERM become here.
TEST(PrinterDevice, ErrorNumbersBecomeTheCodesOfTheMessages) {
  const struct {
    int error, code;
  } cases[] = {
      {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101},     {EROFS, 150},     {ENXIO, 152},
      {ENODEV, 152}, {EBUSY, 152},  {EIO, 160},       {EACCES, 5},      {EPERM, 5},
      {ENOENT, 3},   {ENOTDIR, 3},  {EINVAL, EINVAL}, {EMFILE, EMFILE},
  };
  for (const auto& c : cases) EXPECT_EQ(outputErrorCode(c.error), c.code) << c.error;
}

TEST(PrinterDevice, StatusOfTheLpDriverAndOfUsbPrinters) {
  const struct {
    unsigned major;
    int reported;
    uint8_t reg;
  } cases[] = {
      {kLpMajor, 0xDF, 0xDF},
      {kLpMajor, 0x18, 0x18},
      {kLpMajor, 0x00, 0x00},
      // USB printers have paper out, selected and no error only: never busy.
      {kUsbLpMajor, 0x18, 0x98},
      {kUsbLpMajor, 0x38, 0xB8},
      {kUsbLpMajor, 0x00, 0x80},
      {kUsbLpMajor, 0xC7, 0x80},
  };
  // The lp driver's value passes through as it is. For USB printers the rows fit keeping bits 0x38
  // and setting 0x80: 0xC7 & 0x38 is 0, which gives 0x80, and 0x38 becomes 0xB8.
  for (const auto& c : cases)
    EXPECT_EQ(statusRegisterOf(c.major, c.reported), c.reg) << c.major << " " << c.reported;
}

// The rules of the status box, a later one replacing an earlier one.
TEST(PrinterDevice, TheStatusBoxSaysWhatTheStatusRegisterShows) {
  const PrinterMessage off{"Der Drucker ist nicht eingeschaltet", "oder nicht angeschlossen !"};
  const PrinterMessage offLine{"Der Drucker ist nicht 'On Line' !", ""};
  const PrinterMessage paper{"Der Drucker hat kein Papier !", ""};
  const PrinterMessage notReady{"Der Drucker ist nicht bereit !", ""};
  // The rows with two causes at once fix the order. 0xB0 has the error line active and paper out,
  // and paper wins over 'On Line'; 0x38 is busy while selected, yet paper wins again; 0x00 is
  // busy, not selected and in error, and ends as not ready.
  const struct {
    uint8_t status;
    std::optional<PrinterMessage> message;
  } cases[] = {
      {0xD8, std::nullopt},  // not busy, selected, no error
      {0x98, std::nullopt},  // the acknowledge line does not count
      {0x88, off},           // not selected
      {0x18, off},           // busy while selected
      {0x90, offLine},       // the error line active
      {0xB8, paper},        {0xB0, paper},    {0x28, paper},
      {0x38, paper},        {0x08, notReady},  // busy and not selected
      {0x00, notReady},
  };
  for (const auto& c : cases) EXPECT_EQ(printerStatusMessage(c.status), c.message) << int{c.status};
  // The literal is split because a hex escape takes in every hex digit that follows: the b and e
  // of "ber" would otherwise become part of \x81.
  EXPECT_EQ(missingPortMessage("LPT2"), (PrinterMessage{"Ihr Computer verf\x81gt nicht \x81"
                                                        "ber",
                                                        "die Schnittstelle LPT2 !"}));
}

// The port chooses the wording as well as the code: 152 speaks of the drive for port 6 but of the
// interface for port 3. The last row shows the general text, which carries the number itself.
TEST(PrinterDevice, ErrorBoxLinesByCodeAndPort) {
  const struct {
    int code, port;
    PrinterMessage lines;
  } cases[] = {
      {160, 1, {"Schreibfehler beim Zugriff auf", "LPT1. Neu versuchen ?"}},
      {152, 6, {"Laufwerk nicht bereit !", "Neu versuchen ?"}},
      {152, 3, {"Schnittstelle nicht bereit", "Neu versuchen ?"}},
      {150, 6, {"Diskette ist schreibgesch\x81tzt !", "Neu versuchen ?"}},
      {101, 6, {"Diskette/Platte ist voll !", "Neu versuchen ?"}},
      {5, 2, {"Bei der Ausgabe trat ein Fehler", "(5) auf. Neu versuchen ?"}},
  };
  for (const auto& c : cases) EXPECT_EQ(outputErrorLines(c.code, c.port, "LPT1"), c.lines) << c.code;
}

// A serial text is path, speed, handshake. Parts left off at the end fall back to 9600 and
// XonXoff, but a part that is present and empty, or a speed such as 12345, rejects the whole text.
// Without serial the commas belong to the path.
TEST(PrinterDevice, ConfiguredDevicesAndTheUsualOnes) {
  const struct {
    const char* text;
    bool serial;
    std::optional<PortDevice> device;
  } cases[] = {
      {"", true, PortDevice{}},
      {"  /dev/ttyUSB0  ", true, PortDevice{"/dev/ttyUSB0", 9600, Handshake::XonXoff}},
      {"/dev/ttyUSB0,115200", true, PortDevice{"/dev/ttyUSB0", 115200, Handshake::XonXoff}},
      {"/dev/ttyUSB0,2400,kein", true, PortDevice{"/dev/ttyUSB0", 2400, Handshake::None}},
      {"/dev/ttyUSB0,2400,XonXoff", true, PortDevice{"/dev/ttyUSB0", 2400, Handshake::XonXoff}},
      {"/dev/ttyUSB0,,RTSCTS", true, std::nullopt},
      {"/dev/ttyUSB0,12345", true, std::nullopt},
      {"/dev/ttyUSB0,9600,", true, std::nullopt},
      {"a,b,c", false, PortDevice{"a,b,c", 9600, Handshake::XonXoff}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsePortDevice(c.text, c.serial), c.device) << c.text;
  // An empty configuration falls back to the port's usual device, counted from zero: the first COM
  // port gives /dev/ttyS0.
  for (int port = kPortCom1; port <= kPortCom3; ++port)
    EXPECT_EQ(resolvedPortDevice(port, {}).path, "/dev/ttyS" + std::to_string(port - kPortCom1));
  const PortDevice mine{"/tmp/printer", 19200, Handshake::RtsCts};
  EXPECT_EQ(resolvedPortDevice(kPortLpt2, mine), mine);
  // Which of the two paths comes back may depend on the host, so either one passes.
  const std::string lpt1 = resolvedPortDevice(kPortLpt1, {}).path;
  EXPECT_TRUE(lpt1 == "/dev/lp0" || lpt1 == "/dev/usb/lp0") << lpt1;
}

TEST(HostPrinterDevice, APrintFileIsNewAndTakesEveryByte) {
  TempDir dir;
  dir.write("old.prn", "an older and longer print");
  HostPrinterDevice device;
  ASSERT_EQ(device.createFile(dir.file("old.prn")), 0);
  EXPECT_TRUE(device.isOpen());
  EXPECT_EQ(device.status(), std::nullopt);
  // All 256 values go through, so a changed line end or a lost zero byte would show in the
  // comparison.
  for (int b = 0; b < 256; ++b) ASSERT_EQ(device.writeByte(static_cast<uint8_t>(b)), 0);
  EXPECT_EQ(device.pendingBytes(), 0);
  EXPECT_EQ(device.close(), 0);
  EXPECT_FALSE(device.isOpen());
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(dir.read("old.prn"), all);

  // The same object is used again after close(). The open fails with ENOENT for the missing
  // directory, which becomes 3, and the device must then still count as closed.
  EXPECT_EQ(outputErrorCode(device.createFile(dir.file("missing/x.prn"))), 3);
  EXPECT_FALSE(device.isOpen());
  PortDevice port;
  port.path = dir.file("not-there");
  EXPECT_FALSE(device.exists(port, false));
  EXPECT_EQ(outputErrorCode(device.openPort(port, false)), 3) << "a port's device is never created";
  EXPECT_FALSE(dir.exists("not-there"));
}

TEST(HostPrinterDevice, AReadOnlyPlaceRefusesThePrintFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write everywhere, so nothing is refused";
  TempDir dir;
  ::mkdir(dir.file("locked").c_str(), 0555);
  HostPrinterDevice device;
  // Mode 0555 lets the directory be searched but no entry be added, so creating the file fails
  // with EACCES, which becomes 5.
  EXPECT_EQ(outputErrorCode(device.createFile(dir.file("locked/x.prn"))), 5);
}

TEST(HostPrinterDevice, ANamedPipeWithoutReaderIsNotReadyAndAFullOneRefusesBytes) {
  TempDir dir;
  const std::string fifo = dir.file("printer");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  HostPrinterDevice device;
  PortDevice port;
  port.path = fifo;
  EXPECT_TRUE(device.exists(port, false));
  // Opening a pipe for writing without blocking fails with ENXIO while nobody reads, hence 152. A
  // blocking open would hang the test here.
  EXPECT_EQ(outputErrorCode(device.openPort(port, false)), 152);
  EXPECT_EQ(outputErrorCode(device.createFile(fifo)), 152) << "as a print file too";

  // O_NONBLOCK lets this open return although no writer exists yet. The descriptor stays open and
  // is not read from, so the pipe has a reader and still fills up.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(device.openPort(port, false), 0);
  EXPECT_EQ(device.status(), std::nullopt);
  // writeByte returns the plain error number, not a message code. The limit on taken ends the loop
  // if the pipe keeps accepting bytes; result is then 0 and the check for EAGAIN fails.
  int taken = 0, result = 0;
  while ((result = device.writeByte('x')) == 0 && taken < 10'000'000) ++taken;
  EXPECT_EQ(result, EAGAIN) << "a full pipe does not block";
  EXPECT_GT(taken, 0);
  EXPECT_EQ(device.close(), 0);
  ::close(reader);
}

// COM1 on a pseudo-terminal: raw, so that every byte arrives as it is.
TEST(HostPrinterDevice, ASerialLineIsRawAndEightBitsWide) {
  // The device opens the terminal by name, while the test keeps its own slave descriptor. That
  // keeps the line alive between the two opens and gives access to its settings.
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  HostPrinterDevice device;
  const PortDevice port{name, 19200, Handshake::None};
  EXPECT_TRUE(device.exists(port, true));
  ASSERT_EQ(device.openPort(port, true), 0);
  struct termios line {};
  // Terminal settings belong to the line, not to a descriptor, so the slave shows what the device
  // has set.
  ASSERT_EQ(::tcgetattr(slave, &line), 0);
  EXPECT_EQ(::cfgetospeed(&line), B19200);
  // With output processing on, a line feed could go out as CR LF and damage graphics data.
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_iflag & IXON, 0u);
  EXPECT_EQ(device.status(), std::nullopt);
  std::string sent;
  for (int b = 0; b < 256; ++b) {
    sent += static_cast<char>(b);
    ASSERT_EQ(device.writeByte(static_cast<uint8_t>(b)), 0);
  }
  // The line hands the bytes over in pieces: read until all are there.
  std::string received;
  char chunk[512];
  struct pollfd watch {
    master, POLLIN, 0
  };
  // The five-second limit keeps lost bytes from hanging the test: poll returns 0, the loop ends
  // and the comparison fails.
  while (received.size() < sent.size() && ::poll(&watch, 1, 5000) > 0) {
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got <= 0) break;
    received.append(chunk, static_cast<size_t>(got));
  }
  EXPECT_EQ(received, sent);
  EXPECT_EQ(device.close(), 0);
  // The usual handshake: XON/XOFF.
  ASSERT_EQ(device.openPort(PortDevice{name, 9600, Handshake::XonXoff}, true), 0);
  // The settings are read afresh, since line still holds those of the first open, where IXON was
  // off.
  ASSERT_EQ(::tcgetattr(slave, &line), 0);
  EXPECT_NE(line.c_iflag & IXON, 0u);
  EXPECT_EQ(device.close(), 0);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace spw
