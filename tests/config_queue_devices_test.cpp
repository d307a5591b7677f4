// The Geraet... keys naming a CUPS queue: cups:QUEUE for the raw stream,
// seite:QUEUE for its page, on any port, the default queue without a name.
#include <gtest/gtest.h>

#include "config/config_text.h"

namespace spw {
namespace {

std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out += std::string(line) + "\r\n";
  return out;
}

const std::string kDrivers = crlf({"DriverNr640x480=1", "DriverNr800x600=2", "DriverNr1024x768=3"});

// Sets only the name and the kind. The line settings keep their defaults, which is what a queue is
// expected to have.
PortDevice queue(const std::string& name, PortKind kind) {
  PortDevice device;
  device.path = name;
  device.kind = kind;
  return device;
}

// The devices are stored with LPT1 and LPT2 at 0 and 1 and COM1 to COM3 at 2 to 4. The prefix is
// read without regard to case, and blanks around the name go: " Seite: Tinte,Farbe " becomes
// "Tinte,Farbe".
TEST(ConfigQueueDevices, AnyPortMayNameAQueue) {
  ConfigSettings settings;
  ASSERT_FALSE(readConfigText(
      kDrivers + crlf({"GeraetLPT1=cups:Epson-LQ", "GeraetLPT2=CUPS:", "GeraetCOM1=seite:Laser",
                       "GeraetCOM2= Seite: Tinte,Farbe ", "GeraetCOM3=cups:Nadel,9600"}),
      settings));
  const auto& devices = settings.printer.portDevices;
  EXPECT_EQ(devices[0], queue("Epson-LQ", PortKind::RawQueue));
  EXPECT_EQ(devices[1], queue("", PortKind::RawQueue)) << "the default queue";
  EXPECT_EQ(devices[2], queue("Laser", PortKind::PageQueue)) << "a serial port takes a queue too";
  EXPECT_EQ(devices[3], queue("Tinte,Farbe", PortKind::PageQueue)) << "no line settings for a queue";
  // For a device file on a serial port ",9600" would be the baud rate; here it belongs to the
  // name.
  EXPECT_EQ(devices[4], queue("Nadel,9600", PortKind::RawQueue));
  for (const PortDevice& device : devices) {
    EXPECT_TRUE(device.isQueue());
    EXPECT_EQ(resolvedPortDevice(kPortLpt1, device), device)
        << "a queue keeps its name, also the default one";
  }
  // Without the colon the word is an ordinary path.
  EXPECT_FALSE(PortDevice{"cups"}.isQueue());
}

TEST(ConfigQueueDevices, ANameCupsCannotHaveIsAFault) {
  // One case each for a blank, a slash and a hash sign in the name.
  for (const char* bad : {"GeraetLPT1=cups:zwei Worte", "GeraetCOM1=seite:a/b", "GeraetLPT2=cups:#1"}) {
    ConfigSettings settings;
    const ConfigProblem problem = readConfigText(kDrivers + crlf({bad}), settings);
    EXPECT_EQ(problem.fault, ConfigFault::BadDevice) << bad;
    // The keys are ten characters long, so the cut gives "GeraetLPT1" and the like.
    EXPECT_EQ(problem.key, std::string(bad).substr(0, 10)) << bad;
  }
}

}  // namespace
}  // namespace spw
