// A build without CUPS (the fuzz targets): no port stands for a queue.
#include <cerrno>

#include "platform/printer_device.h"

namespace spw {

namespace {

// Refuses to open anything with ENODEV, which outputErrorCode turns into "not ready"; since it is
// never open, a write gives EBADF and closing has nothing to do.
class NoQueue : public PrinterDevice {
 public:
  bool exists(const PortDevice&, bool) override { return false; }
  int openPort(const PortDevice&, bool) override { return ENODEV; }
  int createFile(const std::string&) override { return ENODEV; }
  bool isOpen() const override { return false; }
  std::optional<uint8_t> status() override { return std::nullopt; }
  int writeByte(uint8_t) override { return EBADF; }
  bool waitWritable(int) override { return false; }
  int pendingBytes() override { return 0; }
  void discardPending() override {}
  int close() override { return 0; }
  void discard() override {}
};

}  // namespace

// Has the same name as the function in print_queue.cpp, so a build links just one of the two.
std::unique_ptr<PrinterDevice> makeQueuePrinterDevice() {
  return std::make_unique<NoQueue>();
}

}  // namespace spw
