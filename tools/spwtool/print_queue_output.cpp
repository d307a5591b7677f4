/*
 * Sends a print stream to a CUPS queue as one job through HostPrinterDevice, either raw or drawn
 * as a PDF page. It first waits for the server's answer about the queue, then checks that the
 * queue exists, opens it and checks its status before the first byte is written. After
 * finishStream() it polls until nothing is pending, and close() gives the final verdict on the
 * job. Both waits give up after kPatience.
 */
#include "tools/spwtool/print_queue_output.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <span>

#include "platform/printer_device.h"
#include "print/page_pdf.h"

namespace spw {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(3);  // as on a port: a server that keeps silent
constexpr int kPollMs = 10;
constexpr uint8_t kQueueReady = 0x98;

std::string queueName(const std::string& queue) {
  return queue.empty() ? "the default CUPS queue" : "CUPS queue '" + queue + "'";
}

std::string codeText(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(code));
  return text;
}

}  // namespace

bool sendPrintToQueue(const std::string& queue, bool page, PrinterModel model, const std::string& bytes,
                      ProgressLine& progress, std::string& error) {
  HostPrinterDevice device;
  PortDevice port;
  port.kind = page ? PortKind::PageQueue : PortKind::RawQueue;
  port.path = queue;
  // The model is captured by value, while the paper comes from the media name that the device
  // passes in when it asks for the page.
  device.setPageMaker([model](const std::string& stream, const std::string& media) {
    return renderPagePdf(std::span(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()), model,
                         paperSizeOfMedia(media));
  });
  // This call only sets the question going, so its result is not used; the same call is asked
  // again once no answer is pending.
  device.exists(port, false);
  for (const auto start = Clock::now(); device.answerPending();) {
    if (Clock::now() - start > kPatience) {
      error = "the CUPS server gave no answer for 3 seconds about " + queueName(queue);
      return false;
    }
    device.waitWritable(kPollMs);
  }
  if (!device.exists(port, false) || device.openPort(port, false) != 0) {
    error = queueName(queue) + " does not exist, or no CUPS server runs";
    return false;
  }
  if (device.status() != kQueueReady) {
    error = queueName(queue) + " is stopped or does not accept jobs";
    device.discard();
    return false;
  }
  for (char c : bytes) device.writeByte(static_cast<uint8_t>(c));
  device.finishStream();
  auto movedAt = Clock::now();
  for (int pending = device.pendingBytes(); pending > 0;) {
    // What is pending can be more than the stream, as a PDF may be larger; the min() keeps the
    // difference from wrapping. With 1000 bytes and 5000 pending it shows 0.
    progress.update(bytes.size() - std::min<size_t>(bytes.size(), static_cast<size_t>(pending)),
                    bytes.size());
    device.waitWritable(kPollMs);
    const int now = device.pendingBytes();
    // Any change counts as movement, a rise as well as a fall.
    if (now != pending) movedAt = Clock::now();
    pending = now;
    if (pending > 0 && Clock::now() - movedAt > kPatience) {
      device.discard();
      error = "the CUPS server took nothing of the job for 3 seconds on " + queueName(queue);
      return false;
    }
  }
  if (const int code = device.close(); code != 0) {
    // EINVAL is kept apart as the sign that no page could be drawn; other codes are shown as an
    // IPP status in hex.
    error = code == EINVAL ? "the print stream could not be drawn on a page for " + queueName(queue)
                           : queueName(queue) + " refused the job (IPP status " + codeText(code) + ")";
    return false;
  }
  progress.update(bytes.size(), bytes.size());
  return true;
}

}  // namespace spw
