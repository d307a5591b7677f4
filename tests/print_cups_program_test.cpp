// Printing onto CUPS queues in the real program, driven by script, through a
// CUPS server of the test's own: what reaches the queue's printer, Esc in
// the middle, and the boxes for a missing queue, a stopped one, a server
// that is not there and one that never answers.
#include <gtest/gtest.h>

#include "program/printer_output.h"
#include "tests/support/cups_server.h"
#include "tests/support/pdf_page.h"
#include "tests/support/print_boxes.h"
#include "tests/support/print_run.h"

namespace spw {
namespace {

const std::string kTail =
    "\r\x1b"
    "2\n";

class PrintOnQueue : public testing::PrintRun {
 protected:
  void SetUp() override {
    PrintRun::SetUp();
    ASSERT_EQ(server_.fault(), "");
    ASSERT_GT(printer_.port(), 0);
    ASSERT_TRUE(server_.addRawQueue("Nadel", printer_.port())) << server_.fault();
  }
  // Prints with the dialog's OK; `server` is the CUPS_SERVER of the run.
  std::map<std::string, std::string> printed(const std::string& script, const std::string& beforeOk = "",
                                             std::string* out = nullptr, std::string server = "") {
    if (server.empty()) server = server_.address();
    const auto result = drive(
        computeAndOpenPrintDialog() + beforeOk + "dump before.txt\nkey Enter\n" + script + "dump after.txt\n",
        SPWDRIVE87_PATH, {}, {"CUPS_SERVER=" + server});
    if (out) *out = result.out;
    return dump("after.txt");
  }
  // The one job the printer got.
  std::string job() {
    EXPECT_TRUE(printer_.waitForJobs(1)) << "the queue's printer got no job";
    const auto jobs = printer_.jobs();
    return jobs.empty() ? "" : jobs.front();
  }
  // The clock of the box's dump after the one before the OK.
  long long boxAfter() {
    return std::stoll(dump("box.txt").at("clock")) - std::stoll(dump("before.txt").at("clock"));
  }
  // The program goes on: the menu bar opens again after the box.
  void expectMenuBack(const char* why) { EXPECT_GT(count(shot("menu.png"), 4, 4, 600, 22, 3), 5000) << why; }

  testing::Listener printer_{testing::Listener::Mode::Record};
  testing::CupsServer server_;
};

bool showsStatusBox(const IndexedImage& image, const PrinterMessage& message) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const std::vector<uint8_t> expected = testing::expectedStatusBox(message, x1, y1, x2, y2);
  return testing::region(image, x1, y1, x2, y2) == expected;
}

bool showsOutputError(const IndexedImage& image, const std::string& line1, const std::string& line2) {
  return testing::errorBoxIn(image) == testing::expectedOutputError(line1, line2);
}

struct Width {
  int width;
  int port;
  std::vector<std::string> options;
};

void PrintTo(const Width& w, std::ostream* os) {
  *os << w.width << (w.port == 1 ? " on LPT1" : " on COM1");
}

class PrintOnQueueAtWidth : public PrintOnQueue, public ::testing::WithParamInterface<Width> {};

TEST_P(PrintOnQueueAtWidth, TheQueuesPrinterGetsTheBytesOfTheTool) {
  const Width& w = GetParam();
  const std::string key = w.port == 1 ? "GeraetLPT1" : "GeraetCOM1";
  configure({w.width, "Epson9", w.port, {key + "=cups:Nadel"}});
  const auto out = printed("");
  EXPECT_EQ(out.at("printAborted"), "0");
  const std::string reference = toolPrint(w.options);
  EXPECT_GT(reference.size(), 300000u);
  const std::string got = job();
  EXPECT_TRUE(got == reference) << got.size() << " bytes, expected " << reference.size();
}

INSTANTIATE_TEST_SUITE_P(Widths, PrintOnQueueAtWidth,
                         ::testing::Values(Width{640, 1, {"--printer", "epson9"}},
                                           Width{1024, 3, {"--printer", "epson9", "--rotated"}}));

TEST_F(PrintOnQueue, EscInTheMiddleSendsTheCleanTail) {
  configure({640, "Epson9", 1, {"GeraetLPT1=cups:Nadel"}});
  const std::string reference = toolPrint({"--printer", "epson9"});
  const size_t at = reference.find("\x1bL");
  const size_t length =
      static_cast<uint8_t>(reference[at + 2]) + 256u * static_cast<uint8_t>(reference[at + 3]);
  const size_t stopAt = at + 4 + 100;
  const auto out = printed("shot menu.png\n", "atbyte " + std::to_string(stopAt) + " key Esc\n");
  EXPECT_EQ(out.at("printAborted"), "1");
  EXPECT_TRUE(job() == reference.substr(0, stopAt) + std::string(length - 100, '\0') + kTail);
  expectMenuBack("after Esc");
}

// Abbruch in the error box drops the job: the next whole print is the
// first and only thing the printer gets.
TEST_F(PrintOnQueue, AbbruchInTheErrorBoxDropsTheJob) {
  configure({640, "Epson9", 1, {"GeraetLPT1=cups:Nadel"}});
  auto out = printed("key A\nshot menu.png\n", "atbyte 1000 writefail EIO\n");
  EXPECT_EQ(out.at("printAborted"), "1");
  expectMenuBack("after Abbruch");
  out = printed("");
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_TRUE(job() == toolPrint({"--printer", "epson9"}));
  EXPECT_EQ(printer_.jobs().size(), 1u);
}

TEST_F(PrintOnQueue, TheDefaultQueueServesCupsAlone) {
  ASSERT_EQ(server_.command("lpadmin", {"-d", "Nadel"}).exitCode, 0);
  configure({640, "IBMpro9", 2, {"GeraetLPT2=cups:"}});
  const auto out = printed("");
  EXPECT_EQ(out.at("printAborted"), "0");
  EXPECT_TRUE(job() == toolPrint({"--printer", "ibm9"}));
}

// On a page queue the job is the page of the stream, one PDF page of the
// queue's paper (A4 when it names none) with the dots where printview puts
// them.
TEST_F(PrintOnQueue, APageQueueGetsOnePageOfItsPaperWithTheDotsInPlace) {
  constexpr int kDpi = 300;
  constexpr double kA4Width = 210 / 25.4 * 72, kA4Height = 297 / 25.4 * 72, kTop = 36;
  testing::Listener letterPrinter(testing::Listener::Mode::Record);
  ASSERT_TRUE(server_.addRawQueue("Blatt", letterPrinter.port(), {"media-default=na_letter_8.5x11in"}))
      << server_.fault();
  const struct {
    const char* queue;
    testing::Listener& printer;
    double width, height, left;
  } cases[] = {{"Nadel", printer_, kA4Width, kA4Height, (kA4Width - 576) / 2},
               {"Blatt", letterPrinter, 612, 792, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    configure({640, "Epson9", 3, {std::string("GeraetCOM1=seite:") + c.queue}});
    const auto out = printed("");
    EXPECT_EQ(out.at("printAborted"), "0");
    ASSERT_TRUE(c.printer.waitForJobs(1)) << "the queue's printer got no job";
    dir_.write("page.pdf", c.printer.jobs().front());
    const testing::PdfInfo info = testing::readPdfInfo(dir_.file("page.pdf"));
    ASSERT_EQ(info.error, "");
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, c.width, 0.01);
    EXPECT_NEAR(info.height, c.height, 0.01);

    toolPrint({"--printer", "epson9"});
    const auto view = testing::runProcess(SPWTOOL_PATH, {"printview", dir_.file("tool.prn"), "--printer",
                                                         "epson9", "-o", dir_.file("plain.png")});
    ASSERT_EQ(view.exitCode, 0) << view.err;
    const IndexedImage plain = shot("plain.png");
    // The whole page: every dot of the picture.
    testing::RgbRaster raster;
    std::string error;
    ASSERT_TRUE(testing::rasterizePdf(dir_.file("page.pdf"), kDpi, 0, 0, 0, 0, raster, error)) << error;
    EXPECT_TRUE(testing::rasterShowsPlainDots(raster, kDpi, 0, 0, plain,
                                              testing::PlainOnPdf{c.left, kTop, 216, 0.34}));
  }
}

// A missing queue, a server that is not there, a stopped queue and one that
// accepts no jobs each give their box within the 3 seconds, on a parallel
// and a serial port; Abbruch leaves the program working and nothing reaches
// the printer.
TEST_F(PrintOnQueue, AMissingOrStoppedQueueGivesItsBoxAtOnce) {
  const PrinterMessage offLine{"Der Drucker ist nicht 'On Line' !", ""};
  const struct {
    const char* name;
    const char* line;
    std::vector<std::pair<const char*, const char*>> before;  // CUPS commands on the queue
    PrinterMessage message;
    bool stopServer;
  } cases[] = {
      {"missing queue", "GeraetLPT1=cups:Keine", {}, missingPortMessage("LPT1"), false},
      {"missing page queue", "GeraetCOM1=seite:Keine", {}, missingPortMessage("COM1"), false},
      {"stopped queue", "GeraetLPT1=cups:Nadel", {{"cupsdisable", "Nadel"}}, offLine, false},
      {"rejecting queue",
       "GeraetCOM1=cups:Nadel",
       {{"cupsenable", "Nadel"}, {"cupsreject", "Nadel"}},
       offLine,
       false},
      {"no server", "GeraetLPT1=cups:Nadel", {}, missingPortMessage("LPT1"), true},
  };
  for (const auto& c : cases) {
    for (const auto& [command, queue] : c.before) {
      ASSERT_EQ(server_.command(command, {queue}).exitCode, 0) << command;
    }
    if (c.stopServer) server_.stop();
    const int port = std::string(c.line).find("COM1") != std::string::npos ? 3 : 1;
    configure({640, "Epson9", port, {c.line}});
    std::string console;
    const auto out = printed("dump box.txt\nshot box.png\nkey Esc\nshot menu.png\n", "", &console);
    EXPECT_EQ(out.at("printAborted"), "1") << c.name;
    EXPECT_LT(boxAfter(), 3000) << c.name;
    EXPECT_EQ(beeps(console), 1) << c.name;
    EXPECT_TRUE(showsStatusBox(shot("box.png"), c.message)) << c.name;
    expectMenuBack(c.name);
  }
  EXPECT_TRUE(printer_.jobs().empty());
}

// A job the server refuses (here: larger than it takes) ends with the
// output's error box and the refusal's IPP status; nothing is printed.
TEST_F(PrintOnQueue, AJobTheServerRefusesGivesTheOutputErrorWithItsCode) {
  testing::CupsServer small("MaxRequestSize 64k\n");
  ASSERT_EQ(small.fault(), "");
  testing::Listener printer(testing::Listener::Mode::Record);
  ASSERT_TRUE(small.addRawQueue("Nadel", printer.port())) << small.fault();
  configure({640, "Epson9", 1, {"GeraetLPT1=cups:Nadel"}});
  std::string console;
  const auto out = printed("key Enter\nshot menu.png\n", "", &console, small.address());
  // 0x0409: the request is too large.
  EXPECT_NE(console.find("notice Fehler|Bei der Ausgabe trat ein Fehler|(1033) auf.\n"), std::string::npos)
      << console;
  EXPECT_EQ(out.at("printAborted"), "0");
  expectMenuBack("after the error box");
  EXPECT_TRUE(printer.jobs().empty());
}

// A server that takes the connection and never answers: the error box of a
// port that takes nothing, after the 3 seconds.
TEST_F(PrintOnQueue, AServerThatNeverAnswersGivesTheErrorBoxAfterThreeSeconds) {
  testing::Listener silent(testing::Listener::Mode::Silent);
  configure({640, "Epson9", 1, {"GeraetLPT1=cups:Nadel"}});
  std::string console;
  const auto out = printed("dump box.txt\nshot box.png\nkey Esc\nshot menu.png\n", "", &console,
                           "127.0.0.1:" + std::to_string(silent.port()));
  EXPECT_GE(silent.accepted(), 1u);
  EXPECT_EQ(out.at("printAborted"), "1");
  EXPECT_GE(boxAfter(), 3000);
  EXPECT_LT(boxAfter(), 4000);
  EXPECT_TRUE(showsOutputError(shot("box.png"), "Schnittstelle nicht bereit", "Neu versuchen ?"));
  expectMenuBack("after the error box");
}

}  // namespace
}  // namespace spw
