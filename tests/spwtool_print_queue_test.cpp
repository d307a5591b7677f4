// spwtool print --queue: the raw stream or its page as one job on a CUPS
// queue of the test's own server, and the faults of a queue that is not
// there or is stopped.
#include <gtest/gtest.h>

#include "tests/support/cups_server.h"
#include "tests/support/pdf_page.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;

// A private CUPS server whose raw queue leads to a listener that records what arrives. The tests
// can thus compare the bytes at the printer's end with a file the tool writes. The listener is
// declared before the server, so it exists first and is destroyed last.
class ToolPrintOnQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(server_.fault(), "");
    // Needs the listener's port, which the queue is pointed at. The Letter default set here is
    // what the page test later expects as the size of its PDF.
    ASSERT_TRUE(server_.addRawQueue("Nadel", printer_.port(), {"media-default=na_letter_8.5x11in"}))
        << server_.fault();
    ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--size", "1024", "-o", dir_.file("p.spw")}).exitCode, 0);
  }
  // The fixed part names no destination, so the caller has to add --queue or -o. Giving neither,
  // or both, is how the last test provokes usage errors.
  testing::ProcessResult print(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"print", dir_.file("p.spw"), "--printer",
                                     "ibm24", "--rotated",        "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    return runProcess(SPWTOOL_PATH, args, "", {server_.environment()});
  }

  testing::TempDir dir_;
  testing::Listener printer_{testing::Listener::Mode::Record};
  testing::CupsServer server_;
};

TEST_F(ToolPrintOnQueue, TheQueueGetsTheBytesOfTheFileOrThePage) {
  auto run = print({"--queue", "Nadel"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(print({"-o", dir_.file("p.prn")}).exitCode, 0);
  // The tool may end once the server has taken the job, while the delivery to the printer is still
  // going on. Reading the jobs without waiting could find none.
  ASSERT_TRUE(printer_.waitForJobs(1));
  const std::string reference = dir_.read("p.prn");
  // Guards the comparison below, which two empty streams would also pass.
  EXPECT_GT(reference.size(), 300000u);
  EXPECT_TRUE(printer_.jobs()[0] == reference);

  run = print({"--queue", "Nadel", "--page"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The count includes the raw job from before, so the page is the second job, at index 1.
  ASSERT_TRUE(printer_.waitForJobs(2));
  dir_.write("page.pdf", printer_.jobs()[1]);
  const testing::PdfInfo info = testing::readPdfInfo(dir_.file("page.pdf"));
  ASSERT_EQ(info.error, "");
  EXPECT_EQ(info.pages, 1);
  // Points of 1/72 inch: 8.5 x 72 = 612 wide and 11 x 72 = 792 high.
  EXPECT_NEAR(info.width, 612, 0.01) << "the queue's Letter";
  EXPECT_NEAR(info.height, 792, 0.01);
  // Draws the dots of the raw print file as a PNG. It serves as the reference for the page, which
  // must show the same dots on paper.
  ASSERT_EQ(runProcess(SPWTOOL_PATH,
                       {"printview", dir_.file("p.prn"), "--printer", "ibm24", "-o", dir_.file("plain.png")})
                .exitCode,
            0);
  IndexedImage plain;
  std::string error;
  ASSERT_TRUE(readIndexedPng(dir_.file("plain.png"), plain, error)) << error;
  constexpr int kDpi = 300;
  testing::RgbRaster raster;
  // At 300 dots per inch the Letter page becomes 2550 x 3300 pixels.
  ASSERT_TRUE(testing::rasterizePdf(dir_.file("page.pdf"), kDpi, 0, 0, 0, 0, raster, error)) << error;
  EXPECT_TRUE(
      testing::rasterShowsPlainDots(raster, kDpi, 0, 0, plain, testing::PlainOnPdf{18, 36, 216, 0.20}));
}

TEST_F(ToolPrintOnQueue, AQueueThatIsNotThereOrStoppedIsAFault) {
  auto run = print({"--queue", "Keine"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "spwtool print: CUPS queue 'Keine' does not exist, or no CUPS server runs\n");
  // An empty name stands for the default queue, as the wording of the message shows. The set-up
  // adds a queue but names no default.
  run = print({"--queue", ""});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "spwtool print: the default CUPS queue does not exist, or no CUPS server runs\n");
  // From here on the queue exists but is stopped, which must give a message of its own.
  ASSERT_EQ(server_.command("cupsdisable", {"Nadel"}).exitCode, 0);
  run = print({"--queue", "Nadel", "--page"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "spwtool print: CUPS queue 'Nadel' is stopped or does not accept jobs\n");
  // Comes after the checks that need a running server. The same queue name now gets the message
  // for a missing queue, which covers a missing server as well.
  server_.stop();
  run = print({"--queue", "Nadel"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "spwtool print: CUPS queue 'Nadel' does not exist, or no CUPS server runs\n");
  // One look after all four failed runs is enough, since the listener keeps what it receives.
  EXPECT_TRUE(printer_.jobs().empty());

  // Wrong combinations: a page without a queue, two destinations at once, and a queue option
  // without its value. The server is already stopped, so exit code 2 instead of 1 for the second
  // shows that the arguments are judged before the queue is looked up.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--page"}, {"--queue", "Nadel", "-o", dir_.file("x.prn")}, {"--queue"}})
    EXPECT_EQ(print(wrong).exitCode, 2) << wrong[0];
}

}  // namespace
}  // namespace spw
