/*
 * Hands configuration text straight to the reader, the rewrite and the message builder, with no
 * file or program in between, and checks the settings, faults and bytes that come back. The reader
 * fills the settings line by line and stops at the first fault; the problem it returns counts as
 * false when there is none. A text needs a driver for its start resolution, so most reading cases
 * begin with the driver lines and vary what follows. The rewrite takes the old text and the
 * current printer settings and returns the new text.
 */
#include "config/config_text.h"

#include <gtest/gtest.h>

#include <random>

namespace spw {
namespace {

// A file as a user writes it: lines in code page 437 with CR LF.
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  // Nothing is converted here, so an umlaut has to be written as its code page byte, such as \x84.
  for (std::string_view line : lines) out += std::string(line) + "\r\n";
  return out;
}

const std::string kDrivers = crlf({"DriverNr640x480=1", "DriverNr800x600=2", "DriverNr1024x768=3"});

ConfigProblem read(const std::string& content, ConfigSettings& settings) {
  return readConfigText(content, settings);
}

TEST(ConfigText, CommentsAndEmptyLinesGiveTheDefaults) {
  ConfigSettings settings;
  // None of these lines sets anything: " FarbMode=5" begins with a blank and so has no key, and an
  // unknown key is passed over. With no driver line either, the read fails only at its end, for
  // the default resolution of 800.
  std::string file = crlf({"; comment = with equals", "! also", ": also", "{ also }", "",
                           "no equals sign here", " FarbMode=5", "Unbekannt=3"});
  ConfigProblem problem = read(file, settings);
  EXPECT_EQ(problem.fault, ConfigFault::MissingDriver);
  EXPECT_EQ(problem.resolution, 800);
  EXPECT_EQ(settings.scheme, 1);
  EXPECT_EQ(settings.app.defaultExtension, "*");

  // Starts from fresh settings, so the defaults checked next cannot come from the failed read.
  settings = ConfigSettings{};
  ASSERT_FALSE(read(kDrivers, settings));
  const AppConfig& app = settings.app;
  EXPECT_EQ(app.startResolution, 800);
  // Taken from DriverNr800x600=2, the line that fits the start resolution.
  EXPECT_EQ(app.driverNr, 2);
  EXPECT_EQ(app.smallPictureLoadMode, 1);
  EXPECT_EQ(app.userColourG, 54);
  EXPECT_EQ(app.noticeColourDark, 12);
  EXPECT_EQ(app.noticeColourLight, 14);
  EXPECT_TRUE(settings.printer.printRotated);
  EXPECT_EQ(settings.printer.printerType, 'K');
  EXPECT_EQ(settings.printer.printMargin, 7);
}

TEST(ConfigText, EveryNumericKeyStoresItsValue) {
  ConfigSettings s;
  std::string file =
      kDrivers +
      crlf({"*Anschluss=6",         "LPT1NETZ=2",      "FarbMode=24",         "Funktion=2",
            "*KleinbildLadeMode=0", "*Rand=20",        "*Rahmen=8",           "UserFarbe_R=1",
            "UserFarbe_G=2",        "UserFarbe_B=3",   "StartTitelFarbe=4",   "HilfeFarbe=5",
            "HilfeHervorhebung=6",  "HinweisFarbe=1",  "HinweisTitelFarbe=0", "HinweisTitelSchatten=15",
            "TitelFarbe=7",         "TitelSchatten=9", "STARTAUFL=640",       "driverNR640X480=+7"});
  ASSERT_FALSE(read(file, s));
  EXPECT_EQ(s.printer.printerPort, 6);
  EXPECT_EQ(s.printer.lpt1Net, 2);
  EXPECT_EQ(s.scheme, 24);
  EXPECT_EQ(s.formula, 2);
  EXPECT_EQ(s.app.smallPictureLoadMode, 0);
  EXPECT_EQ(s.printer.printMargin, 20);
  EXPECT_EQ(s.printer.printFrame, 8);
  EXPECT_EQ(s.app.userColourR, 1);
  EXPECT_EQ(s.app.userColourG, 2);
  EXPECT_EQ(s.app.userColourB, 3);
  EXPECT_EQ(s.app.startTitleColour, 4);
  EXPECT_EQ(s.app.helpColour, 5);
  EXPECT_EQ(s.app.helpHighlight, 6);
  EXPECT_EQ(s.app.noticeColour, 1);
  // The dark and light shades are the neighbours of HinweisFarbe: 1 gives 0 and 2, and the
  // defaults 12 and 14 lie around 13. That fits its range of 1...13, which keeps both neighbours
  // from leaving the colours 0...15.
  EXPECT_EQ(s.app.noticeColourDark, 0);
  EXPECT_EQ(s.app.noticeColourLight, 2);
  EXPECT_EQ(s.app.noticeTitleColour, 0);
  EXPECT_EQ(s.app.noticeTitleShadow, 15);
  EXPECT_EQ(s.app.titleColour, 7);
  EXPECT_EQ(s.app.titleShadow, 9);
  EXPECT_EQ(s.app.startResolution, 640);
  // The start resolution is 640 here, so this is the driver line for 640x480, given first as 1 and
  // then as +7.
  EXPECT_EQ(s.app.driverNr, 7) << "the later line wins, keys ignore case, a sign is allowed";
  EXPECT_FALSE(s.printer.printRotated);
}

// A number must be decimal and fill the whole value: a trailing blank, an empty value, 0x10 and a
// number too large for an int are all faults. 256 must not wrap round to a valid 0. The key is
// reported in the program's spelling, so "*anschluss" comes back as "*Anschluss", and faults
// without a range leave the limits at 0.
TEST(ConfigText, FaultsStopAtTheFirstOne) {
  const struct {
    std::string line;
    ConfigFault fault;
    std::string key;
    int minimum, maximum;
  } cases[] = {
      {"SPIRWERK.CFG=1.4", ConfigFault::WrongVersion, "", 0, 0},
      {"SPIRWERK.CFG=", ConfigFault::WrongVersion, "", 0, 0},
      {"DriverNr640x480=44", ConfigFault::BadNumber, "DriverNr640x480", 0, 43},
      {"DriverNr640x480=256", ConfigFault::BadNumber, "DriverNr640x480", 0, 43},
      {"DriverNr1024x768=-1", ConfigFault::BadNumber, "DriverNr1024x768", 0, 43},
      {"FarbMode=3 ", ConfigFault::BadNumber, "FarbMode", 1, 24},
      {"FarbMode=", ConfigFault::BadNumber, "FarbMode", 1, 24},
      {"FarbMode=0x10", ConfigFault::BadNumber, "FarbMode", 1, 24},
      {"FarbMode=99999999999999999999", ConfigFault::BadNumber, "FarbMode", 1, 24},
      {"*anschluss=7", ConfigFault::BadNumber, "*Anschluss", 1, 6},
      {"HinweisFarbe=14", ConfigFault::BadNumber, "HinweisFarbe", 1, 13},
      {"HinweisTitelFarbe=16", ConfigFault::BadNumber, "HinweisTitelFarbe", 0, 15},
      {"StartTitelFarbe=0", ConfigFault::BadNumber, "StartTitelFarbe", 1, 13},
      {"STARTAUFL=1280", ConfigFault::BadResolution, "", 0, 0},
      {"STARTAUFL=800x", ConfigFault::BadResolution, "", 0, 0},
      {"ERWEITERUNG=.SPW", ConfigFault::BadExtension, "", 0, 0},
      {"*Drucker=Epson 9", ConfigFault::BadPrinterType, "", 0, 0},
      {"*Drucker=HP", ConfigFault::BadPrinterType, "", 0, 0},
  };
  for (const auto& c : cases) {
    ConfigSettings settings;
    // The fault comes before a later bad line, and nothing after it is read.
    ConfigProblem problem = read(kDrivers + crlf({c.line, "Funktion=9", "FarbMode=7"}), settings);
    EXPECT_EQ(problem.fault, c.fault) << c.line;
    EXPECT_EQ(problem.key, c.key) << c.line;
    EXPECT_EQ(problem.minimum, c.minimum) << c.line;
    EXPECT_EQ(problem.maximum, c.maximum) << c.line;
    // FarbMode=7 is the last line of each text, so a scheme of 7 would mean that reading went on
    // past the fault.
    EXPECT_NE(settings.scheme, 7) << c.line;
  }
}

TEST(ConfigText, KeysValuesAndLineEnds) {
  // The scheme is 1 by default, so 1 means the line was not taken as a key. Ctrl-Z ends the text,
  // but what stands before it on the same line still counts: "FarbMode=2" is read and the 3 after
  // it is not. The short "F=" must not pass for FarbMode.
  const struct {
    std::string file;
    int scheme;
  } cases[] = {
      {crlf({"FarbMode =3"}), 3},
      {crlf({"FarbModeXYZ=4"}), 4},   // characters between key and '=' are ignored
      {crlf({"FarbMode=  \t5"}), 5},  // blanks and tabs after '=' go
      {crlf({"  FarbMode=6"}), 1},    // a blank before the key: no key
      {"FarbMode=12\n", 12},          // a lone LF is the line end too
      {"FarbMode=13", 13},            // a last line without line end
      {crlf({"FarbMode=14"}) + "FarbMode=2\x1a" + "FarbMode=3\r\n", 2},  // Ctrl-Z ends the file
      {crlf({"FarbMode=15"}) + "\x1a" + "FarbMode=3\r\n", 15},
      {crlf({"FarbMode=16", "=1"}) + "F=", 16},
      {std::string(10000, 'x') + "=1\r\nFarbMode=17\r\n", 17},  // a very long foreign line
  };
  for (const auto& c : cases) {
    ConfigSettings settings;
    EXPECT_FALSE(read(kDrivers + c.file, settings)) << c.file.substr(0, 40);
    EXPECT_EQ(settings.scheme, c.scheme) << c.file.substr(0, 40);
  }
  ConfigSettings settings;
  // Only the CR directly before the LF belongs to the line end; the value is "3" with a CR behind
  // it, which is not a number.
  ConfigProblem problem = read(kDrivers + "FarbMode=3\r" + "\r\n", settings);
  EXPECT_EQ(problem.fault, ConfigFault::BadNumber) << "a lone CR stays part of the value";
  // 300 digits must give a fault, neither a wrapped number nor one cut to a length that fits.
  problem = read(kDrivers + "FarbMode=" + std::string(300, '1') + "\r\n", settings);
  EXPECT_EQ(problem.fault, ConfigFault::BadNumber);
}

TEST(ConfigText, VersionDirectoryAndExtension) {
  ConfigSettings s;
  // The version only has to begin with 1.5. Blanks before and after the equals sign do not count,
  // for the directory as well.
  EXPECT_FALSE(read(kDrivers + crlf({"spirwerk.cfg = 1.5x", "STARTVERZ=  C:\\Bilder\\Neu"}), s));
  EXPECT_EQ(s.app.workDir, "C:\\Bilder\\Neu");
  s = {};
  EXPECT_FALSE(read(kDrivers + crlf({"STARTVERZ=" + std::string(80, 'a')}), s));
  // A directory of 80 characters is cut to 67 without a fault.
  EXPECT_EQ(s.app.workDir.size(), 67u);
  const struct {
    std::string value, extension;
  } extensions[] = {{"", "*"}, {"pcx", "pcx"}, {"ABCD", "ABC"}, {"a ", "a "}};
  // An empty extension becomes "*", a longer one is cut to three characters, and a trailing blank
  // stays part of it.
  for (const auto& e : extensions) {
    s = {};
    EXPECT_FALSE(read(kDrivers + crlf({"ERWEITERUNG=" + e.value}), s)) << e.value;
    EXPECT_EQ(s.app.defaultExtension, e.extension) << e.value;
  }
}

TEST(ConfigText, PrinterTypesAndPins) {
  // The type is stored as its first letter, and only a 24 in the value sets the pins, so "ibmpro"
  // counts as 9 pins. "Keiner" after "Epson24" does not take the printer back, unlike the driver
  // numbers, where the later line wins. "Keiner24" still sets the pins.
  const struct {
    std::vector<std::string_view> lines;
    char type;
    bool pins24;
  } cases[] = {
      {{"*Drucker=Epson24"}, 'E', true},  {{"*Drucker=IBMpro9"}, 'I', false},
      {{"*Drucker=ibmpro"}, 'I', false},  {{"*Drucker=ibmpro24  "}, 'I', true},
      {{"*Drucker=Keiner"}, 'K', false},  {{"*Drucker=Epson24", "*Drucker=Keiner"}, 'E', true},
      {{"*Drucker=Keiner24"}, 'K', true}, {{"*DRUCKER=epson9"}, 'E', false},
  };
  for (const auto& c : cases) {
    std::string file = kDrivers;
    for (std::string_view line : c.lines) file += std::string(line) + "\r\n";
    ConfigSettings s;
    EXPECT_FALSE(read(file, s)) << c.lines.back();
    EXPECT_EQ(s.printer.printerType, c.type) << c.lines.back();
    EXPECT_EQ(s.printer.printer24Pin, c.pins24) << c.lines.back();
  }
}

TEST(ConfigText, MessagesInTheProgramsWords) {
  ConfigProblem number;
  number.fault = ConfigFault::BadNumber;
  number.key = "FarbMode";
  number.minimum = 1;
  number.maximum = 24;
  // The lines come in code page 437, where \x81 is ü and \x94 is ö. The trailing empty string is a
  // blank line after the message.
  EXPECT_EQ(problemLines(number, "spirwerk"),
            (std::vector<std::string>{"Fehler bei der Angabe von \"FarbMode\" !",
                                      "G\x81ltige Werte sind: 1...24.", ""}));
  ConfigProblem missing;
  missing.fault = ConfigFault::MissingDriver;
  missing.resolution = 1024;
  EXPECT_EQ(problemLines(missing, "x")[0],
            "F\x81r die gew\x81nschte Startaufl\x94sung (1024 Punkte) ist keine Treibernummer");
  ConfigProblem notFound;
  notFound.fault = ConfigFault::NotFound;
  std::vector<std::string> lines = problemLines(notFound, "spirwk87");
  // Must hold before the lines are indexed. The program's name passed in appears in the fourth of
  // them.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "Die Konfigurationsdatei \"SPIRWERK.CFG\" konnte nicht gefunden werden !");
  EXPECT_EQ(lines[3], "in das selbe Verzeichnis wie \"spirwk87\".");
  // A missing file is reported silently; the faults checked here that lie in the file's contents
  // beep.
  EXPECT_FALSE(problemBeeps(ConfigFault::NotFound));
  EXPECT_TRUE(problemBeeps(ConfigFault::WrongVersion));
}

TEST(ConfigText, RewriteReplacesOnlyThePrinterLines) {
  // The rewrite is looser than the reader about what it replaces: "*rahmen" without an equals sign
  // and the shortened "*KleinB" are both written out in full. "  *Rand=3" is left alone because it
  // begins with blanks.
  std::string original =
      crlf({"; Drucker:", "*Drucker=epson24", "  *Rand=3", "*Rand=3", "*rahmen", "*Anschluss=2",
            "*KLEINBILDLADEMODE=2", "*KleinB", "*Unbekannt=1", "LPT1NETZ=1", "FarbMode=4"}) +
      "\n\x84 umlaut line\n" + "*Rand=5";
  // In order: printer type, 24 pins, port, margin, frame and small picture mode, as the expected
  // lines below show.
  ComparedSettings now{'I', false, 6, 12, 4, 0};
  std::string expected =
      crlf({"; Drucker:", "*Drucker=IBMpro9", "  *Rand=3", "*Rand=12", "*Rahmen=4", "*Anschluss=6",
            "*KleinBildLadeMode=0", "*KleinBildLadeMode=0", "*Unbekannt=1", "LPT1NETZ=1", "FarbMode=4"}) +
      "\n\x84 umlaut line\n" + "*Rand=12\r\n";
  // Lines that are not replaced keep their bytes, also a lone LF as their end. A replaced last
  // line without an end gains CR LF, so "*Rand=5" becomes "*Rand=12" with a line end.
  EXPECT_EQ(rewriteConfigText(original, now), expected);
  // Ctrl-Z and the text behind it are dropped. Settings that have no line in the old text are not
  // added, and type K gives plain "Keiner" even with 24 pins set.
  EXPECT_EQ(rewriteConfigText("*Drucker=x\r\n*Rand=1\x1a"
                              "rest",
                              {'K', true, 1, 7, 0, 1}),
            "*Drucker=Keiner\r\n*Rand=7\r\n");
  EXPECT_EQ(rewriteConfigText("; x\r\nab", {}), "; x\r\n") << "a last line of two characters is dropped";
  EXPECT_EQ(rewriteConfigText("*Drucker=Keiner", {'E', true, 1, 7, 0, 1}), "*Drucker=Epson24\r\n");
}

TEST(ConfigText, PortDevicesOfTodaysMachines) {
  ConfigSettings settings;
  ASSERT_FALSE(read(kDrivers + crlf({"GeraetLPT1=/dev/usb/lp0", "geraetlpt2 = /tmp/a,b", "GeraetCOM1=",
                                     "GeraetCOM2=/dev/ttyUSB0, 19200 ,rtscts", "GeraetCOM3=/dev/ttyS7,300"}),
                    settings));
  const auto& devices = settings.printer.portDevices;
  // The second and third members are the baud rate and the handshake. A path alone leaves them at
  // 9600 and XonXoff.
  EXPECT_EQ(devices[0], (PortDevice{"/dev/usb/lp0", 9600, Handshake::XonXoff}));
  EXPECT_EQ(devices[1].path, "/tmp/a,b") << "a parallel port takes the whole value as its path";
  EXPECT_EQ(devices[2], PortDevice{}) << "an empty value keeps the usual device";
  // Blanks around the commas go, and the handshake is read without regard to case.
  EXPECT_EQ(devices[3], (PortDevice{"/dev/ttyUSB0", 19200, Handshake::RtsCts}));
  EXPECT_EQ(devices[4], (PortDevice{"/dev/ttyS7", 300, Handshake::XonXoff}));

  // In turn: a rate that is not accepted, a rate without a device, an unknown handshake, and one
  // field too many.
  for (const char* bad : {"GeraetCOM1=/dev/ttyS0,9601", "GeraetCOM1=,9600", "GeraetCOM2=/dev/x,9600,DTR",
                          "GeraetCOM3=/dev/x,9600,KEIN,1"}) {
    settings = ConfigSettings{};
    const ConfigProblem problem = read(kDrivers + crlf({bad, "FarbMode=3"}), settings);
    EXPECT_EQ(problem.fault, ConfigFault::BadDevice) << bad;
    EXPECT_EQ(problem.key, std::string(bad).substr(0, 10)) << bad;
    EXPECT_EQ(settings.scheme, 1) << bad << ": later lines are not read";
    EXPECT_TRUE(problemBeeps(problem.fault));
    EXPECT_EQ(problemLines(problem, "x"),
              (std::vector<std::string>{
                  "Fehler bei der Angabe von \"" + problem.key + "\" !",
                  "G\x81ltige Werte sind: Ger\x84tedatei[,Baudrate[,XONXOFF|RTSCTS|KEIN]].", ""}));
  }
  // The rewrite at exit leaves them as the user wrote them.
  const std::string lines = crlf({"GeraetCOM1=/dev/ttyUSB0,19200", "*Drucker=Keiner"});
  // Only the printer line changes. Type E without 24 pins gives "Epson9".
  EXPECT_EQ(rewriteConfigText(lines, {'E', false, 3, 7, 0, 1}),
            crlf({"GeraetCOM1=/dev/ttyUSB0,19200", "*Drucker=Epson9"}));
}

TEST(ConfigText, ArbitraryBytesNeverCrashTheReaderOrTheRewrite) {
  // The fixed seed makes a build produce the same 4000 texts on each run, so a failure can be
  // repeated.
  std::mt19937 random(20261222);
  const std::string seed = kDrivers + crlf({"SPIRWERK.CFG=1.5", "*Drucker=Epson24", "*Rand=3", "FarbMode=7",
                                            "ERWEITERUNG=spw", "STARTVERZ=C:\\X", "STARTAUFL=1024"});
  for (int round = 0; round < 4000; ++round) {
    std::string content = seed;
    int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits; ++e) {
      // An empty text would mean a division by zero; position 0 is still valid for the inserts
      // below.
      size_t at = content.empty() ? 0 : random() % content.size();
      switch (random() % 4) {
        case 0:
          if (!content.empty()) content[at] = static_cast<char>(random());
          break;
        case 1:
          // The literal has seven characters that matter to the parser: line ends, the equals
          // sign, Ctrl-Z, a blank, the star and a digit. The modulo of 7 keeps the terminating
          // zero out.
          content.insert(at, 1, "\r\n=\x1a *9"[random() % 7]);
          break;
        case 2:
          // erase stops at the end of the text, so a count reaching beyond it does no harm.
          if (!content.empty()) content.erase(at, random() % 8);
          break;
        default:
          content.insert(at, std::string(random() % 400, static_cast<char>(random())));
      }
    }
    ConfigSettings settings;
    ConfigProblem problem = readConfigText(content, settings);
    // The limits are promised only for a read without fault, since a faulty one stops with the
    // settings partly filled. A driver number of 0 would have been reported as missing.
    if (!problem) {
      EXPECT_GE(settings.scheme, 1);
      EXPECT_LE(settings.scheme, 24);
      EXPECT_LE(settings.app.defaultExtension.size(), 3u);
      EXPECT_NE(settings.app.driverNr, 0);
    }
    ComparedSettings now{'E', true, 2, 9, 1, 2};
    // The rewrite also gets texts the reader refused, and must cope with them on its own.
    std::string once = rewriteConfigText(content, now);
    // Rewriting its own result with the same settings must change nothing, or a file would go on
    // changing from one exit to the next.
    EXPECT_EQ(rewriteConfigText(once, now), once) << "the rewrite is stable";
  }
}

}  // namespace
}  // namespace spw
