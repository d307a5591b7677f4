// The dialogs "Drucken" and "Druckereinrichtung" by script: fields and their
// skips, keys, clicks, help, OK and Abbruch, and what the configuration file
// keeps of them at exit.
#include <gtest/gtest.h>

#include "platform/codepage437.h"
#include "tests/support/print_run.h"

namespace spw {
namespace {

using Values = std::map<std::string, std::string>;

// Both helpers write a configuration, run the program once by script and hand back what it dumped,
// as text under field names. Nothing carries over in memory from one case to the next.
class PrintDialogs : public testing::PrintRun {
 protected:
  // Runs the keys in the dialog and dumps what they left. An OK starts the
  // print on a port that is not there, whose box waits while the dump is
  // taken; the end of the script then ends the program from the box.
  Values afterPrintDialog(const Setup& setup, const std::string& keys, std::string* console = nullptr) {
    configure(setup);
    const auto result = drive(computeAndOpenPrintDialog() + keys + "dump after.txt\n");
    // The console text is wanted only where beeps are counted, so a null pointer leaves it out.
    if (console) *console = result.out;
    return dump("after.txt");
  }
  Values afterSetupDialog(const Setup& setup, const std::string& keys, std::string* console = nullptr) {
    configure(setup);
    // No picture has to be computed for this dialog, so D and E go to it straight through the
    // menu. The pointer is first sent to 1000 1000, beyond the 640 columns both setups use.
    const auto result = drive("mouse 1000 1000\nkey D\nkey E\n" + keys + "dump after.txt\n");
    if (console) *console = result.out;
    return dump("after.txt");
  }
};

// With no device behind port 2 an OK ends at a waiting box instead of a running print, so the dump
// still shows the values as the dialog left them.
const std::string kMissingLpt2 = "GeraetLPT2=/nonexistent/spiralwerk-printer";

// The parameter type settles how the nested braces are read: each inner pair is one field and its
// expected text. A field given twice would be checked only once.
Values expect(std::initializer_list<std::pair<const std::string, std::string>> values) {
  return Values(values);
}

TEST_F(PrintDialogs, ThePrintDialogEditsTheOptions) {
  // The table holds references to these three, so they must be named objects that outlive it.
  // FarbMode=5 is what makes the colour scheme dynamic and gives the dialog its strength field.
  const testing::PrintRun::Setup at640{640, "Epson9", 2, {kMissingLpt2}};
  const testing::PrintRun::Setup dynamic{640, "Epson9", 2, {kMissingLpt2, "FarbMode=5"}};
  const testing::PrintRun::Setup at1024{1024, "Epson9", 2, {kMissingLpt2}};
  // Dialog at 640: boxes at x 151 (rows 144, 174), buttons on row 294 at
  // x 189, 319 and 449.
  const struct {
    const char* name;
    const testing::PrintRun::Setup& setup;
    // Each line needs its newline, because the helper appends the dump command directly. Where the
    // focus lands decides the result: after two Tabs a static scheme is at the frame, so "type 5"
    // gives printFrame 5 and leaves the strength at 3, while a dynamic scheme is at the strength
    // and "type 2" goes there. Toggles add up in the same way: Alt-S, S, S turn the black areas
    // from 1 to 0, 1 and 0 again.
    const char* keys;
    // Only the fields named here are compared; what else the dump holds may differ freely.
    Values values;
  } cases[] = {
      {"Space ticks off the black areas", at640, "key Space\nkey Enter\n",
       expect({{"printBlackAreas", "0"}, {"pendingCommand", "100"}})},
      {"Alt-S and S toggle as well", at640, "key Alt-S\nkey S\nkey S\nkey Enter\n",
       expect({{"printBlackAreas", "0"}})},
      {"Tab leads to the rotation", at640, "key Tab\nkey Space\nkey Enter\n",
       expect({{"printRotated", "1"}, {"printBlackAreas", "1"}})},
      {"a static scheme skips the strength", at640, "key Tab\nkey Tab\ntype 5\nkey Enter\n",
       expect({{"printFrame", "5"}, {"printStrength", "3"}})},
      {"a dynamic scheme has it", dynamic, "key Tab\nkey Tab\ntype 2\nkey Tab\ntype 8\nkey Enter\n",
       expect({{"printStrength", "2"}, {"printFrame", "8"}})},
      {"the strength takes 1 to 5 only", dynamic, "key Alt-D\ntype 6\ntype 0\nkey Enter\n",
       expect({{"printStrength", "3"}, {"pendingCommand", "100"}})},
      {"Shift-Tab goes back round to the frame", at640, "key ShiftTab\ntype 1\nkey Enter\n",
       expect({{"printFrame", "1"}})},
      {"Down and Up move between the boxes", at640, "key Down\nkey Space\nkey Up\nkey Space\nkey Enter\n",
       expect({{"printRotated", "1"}, {"printBlackAreas", "0"}})},
      {"Alt-U from the frame field", at640, "key Alt-R\ntype 2\nkey Alt-U\nkey Enter\n",
       expect({{"printRotated", "1"}, {"printFrame", "0"}})},
      {"at 1024 the rotation is fixed", at1024, "key U\nkey Alt-U\nkey Tab\ntype 4\nkey Enter\n",
       expect({{"printRotated", "1"}, {"printFrame", "4"}})},
      {"O in a field is OK", at640, "key Tab\nkey Tab\ntype 6\nkey O\n",
       expect({{"printFrame", "6"}, {"pendingCommand", "100"}})},
      {"Esc cancels", at640, "key Space\nkey Esc\n",
       expect({{"printBlackAreas", "1"}, {"pendingCommand", "27"}})},
      {"A in a field cancels", at640, "key Tab\nkey Tab\ntype 3\nkey A\n",
       expect({{"printFrame", "0"}, {"pendingCommand", "27"}})},
      {"a click on a box ticks it, OK prints", at640, "click 151 144\nclick 189 294\n",
       expect({{"printBlackAreas", "0"}, {"pendingCommand", "100"}})},
      {"a click on a row leads there", at640, "click 300 174\nclick 151 174\nclick 189 294\n",
       expect({{"printRotated", "1"}})},
      {"a click outside cancels", at640, "key Space\nclick 5 470\n",
       expect({{"printBlackAreas", "1"}, {"pendingCommand", "27"}})},
      {"the right button cancels", at640, "key Space\nclick 300 200 right\n",
       expect({{"printBlackAreas", "1"}, {"pendingCommand", "27"}})},
      {"the Abbruch button", at640, "key Space\nclick 319 294\n", expect({{"pendingCommand", "27"}})},
      {"help keeps the values being edited", at640, "key Space\nkey F1\ndump help.txt\nkey Esc\nkey Enter\n",
       expect({{"printBlackAreas", "0"}, {"pendingCommand", "100"}})},
      {"the Hilfe button", at640, "click 449 294\ndump help.txt\nkey Esc\nkey Esc\n",
       expect({{"pendingCommand", "27"}})},
  };
  for (const auto& c : cases) {
    const Values after = afterPrintDialog(c.setup, c.keys);
    // at() throws for a field missing from the dump, so a misspelt name fails the test and cannot
    // pass as an empty value.
    for (const auto& [key, value] : c.values) EXPECT_EQ(after.at(key), value) << c.name << ": " << key;
    // 100 is left behind by OK and 27 by every way of cancelling. Only after an OK has the print
    // chosen its port, so the device is checked in that case alone.
    if (after.at("pendingCommand") == "100") {
      EXPECT_EQ(after.at("printDevice"), "LPT2") << c.name;
    }
    // The script itself tells whether help was opened, which saves a column in the table.
    if (std::string(c.keys).find("help.txt") != std::string::npos) {
      EXPECT_EQ(dump("help.txt").at("helpPage"), "10") << c.name;
    }
  }
}

TEST_F(PrintDialogs, DruckenIsGreyWithoutAPictureOrWithoutAPrinter) {
  configure({640, "Epson9", 2, {kMissingLpt2}});
  // The printer is configured here, so the absent picture alone can keep the second D from opening
  // the dialog.
  drive("key D\nkey D\ndump d.txt\n");
  EXPECT_EQ(dump("d.txt").at("helpTopic"), "15") << "no picture: the file menu stays open";
  configure({640, "Keiner", 2, {kMissingLpt2}});
  // Now there is a picture but no printer. The entry is tried by key and then by mouse, and topic
  // 15, that of the file menu, must still be current after both.
  drive(computeAndOpenPrintDialog() + "dump d.txt\nclick 100 94\ndump e.txt\n");
  EXPECT_EQ(dump("d.txt").at("helpTopic"), "15") << "no printer";
  EXPECT_EQ(dump("e.txt").at("helpTopic"), "15") << "no printer, clicked";
}

TEST_F(PrintDialogs, TheSetUpDialogChoosesPrinterPortAndMargin) {
  // The two setups start at opposite ends of the port list, 1 and 6, so that a move, a wrap from 6
  // to 1 and a jump to either end all show as a changed value.
  const testing::PrintRun::Setup none{640, "Keiner", 1, {}};
  const testing::PrintRun::Setup epson24{640, "Epson24", 6, {}};
  // Dialog at 640: port rows of 20 from y 142, buttons on row 346 at x 149,
  // 319 and 489.
  const struct {
    const char* name;
    const testing::PrintRun::Setup& setup;
    // Clicks follow from the row height: y 207 is 65 below 142, which is three full rows of 20, so
    // it hits the fourth port.
    const char* keys;
    // Printer type and pin count are separate fields: choosing no printer sets the type to K but
    // leaves printer24Pin at 1.
    Values values;
    // Left at 0, this also demands silence from the other cases. The one beep is for margin 21;
    // the dialog stays open after it, so 12 can be typed and accepted.
    int beeps = 0;
  } cases[] = {
      {"D anywhere chooses Datei", none, "key D\nkey Enter\n", expect({{"printerPort", "6"}})},
      {"P chooses Epson 24 pins", none, "key P\nkey Enter\n",
       expect({{"printerType", "E"}, {"printer24Pin", "1"}})},
      {"Up on the first printer is the last", none, "key Up\nkey Enter\n",
       expect({{"printerType", "I"}, {"printer24Pin", "1"}})},
      {"Down on Datei is LPT1", epson24, "key Tab\nkey Down\nkey Enter\n", expect({{"printerPort", "1"}})},
      {"End in both lists", none, "key End\nkey Tab\nkey End\nkey Enter\n",
       expect({{"printerType", "I"}, {"printer24Pin", "1"}, {"printerPort", "6"}})},
      {"Home and PgUp", epson24, "key Home\nkey Right\nkey PgUp\nkey Enter\n",
       expect({{"printerType", "K"}, {"printerPort", "1"}})},
      {"no printer keeps the pins", epson24, "key K\nkey Enter\n",
       expect({{"printerType", "K"}, {"printer24Pin", "1"}})},
      {"Alt letters reach both lists", none, "key Alt-B\nkey Alt-C\nkey Enter\n",
       expect({{"printerType", "I"}, {"printer24Pin", "1"}, {"printerPort", "3"}})},
      {"the margin refuses 21 with a beep", none, "key R\ntype 21\nkey Enter\ntype 12\nkey Enter\n",
       expect({{"printMargin", "12"}}), 1},
      {"a click on a port", none, "click 450 207\nclick 149 346\n", expect({{"printerPort", "4"}})},
      {"a click on a printer", none, "click 200 200\nclick 149 346\n",
       expect({{"printerType", "E"}, {"printer24Pin", "1"}})},
      {"a click outside changes nothing", none, "key P\nkey D\nclick 5 470\n",
       expect({{"printerType", "K"}, {"printerPort", "1"}, {"pendingCommand", "27"}})},
      {"the Abbruch button", none, "key P\nclick 319 346\n",
       expect({{"printerType", "K"}, {"pendingCommand", "27"}})},
      {"help keeps the values being edited", none, "key D\nkey F1\ndump help.txt\nkey Esc\nkey Enter\n",
       expect({{"printerPort", "6"}})},
  };
  for (const auto& c : cases) {
    std::string console;
    const Values after = afterSetupDialog(c.setup, c.keys, &console);
    for (const auto& [key, value] : c.values) EXPECT_EQ(after.at(key), value) << c.name << ": " << key;
    EXPECT_EQ(beeps(console), c.beeps) << c.name;
    if (std::string(c.keys).find("help.txt") != std::string::npos) {
      EXPECT_EQ(dump("help.txt").at("helpPage"), "10") << c.name;
    }
  }
}

TEST_F(PrintDialogs, TheConfigurationKeepsTheChangesAtExit) {
  // The device line is something the dialog does not edit, there to show that saving keeps it.
  const testing::PrintRun::Setup setup{640, "Keiner", 1, {"GeraetCOM1=/dev/ttyUSB0,19200"}};
  configure(setup);
  // Read before the run, since the program rewrites this file when it exits.
  const std::string before = dir_.read("SPIRWERK.CFG");
  afterSetupDialog(setup, "key P\nkey D\nkey R\nkey Del\ntype 3\nkey Enter\n");
  // The file is in code page 437 and is converted before it is searched as text.
  const std::string after = cp437ToUtf8(dir_.read("SPIRWERK.CFG"));
  // The line ends on both sides make each search match a whole line, so Rand=3 could not be found
  // inside Rand=30.
  EXPECT_NE(after.find("\r\n*Drucker=Epson24\r\n"), std::string::npos);
  EXPECT_NE(after.find("\r\n*Anschluss=6\r\n"), std::string::npos);
  EXPECT_NE(after.find("\r\n*Rand=3\r\n"), std::string::npos);
  EXPECT_NE(after.find("\r\nGeraetCOM1=/dev/ttyUSB0,19200\r\n"), std::string::npos);
  // Compared as raw bytes, without conversion: the backup must be the former file exactly.
  EXPECT_EQ(dir_.read("SPIRWERK.old"), before);
}

}  // namespace
}  // namespace spw
