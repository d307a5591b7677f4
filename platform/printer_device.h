// The printer ports of the machine: LPT1 and LPT2 are the host's lp
// devices, COM1 to COM3 its serial lines, and a print file is a plain file;
// any port may stand for a CUPS queue instead. One of them is open at a
// time, for one print command. Nothing here ever blocks: a device that does
// not take a byte says so at once, and a queue's server is asked by a
// thread of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/replacing_file.h"

namespace spw {

// Ports as the printer settings number them.
constexpr int kPortLpt1 = 1, kPortLpt2 = 2, kPortCom1 = 3, kPortCom3 = 5, kPortFile = 6;
inline bool isSerialPort(int port) {
  return port >= kPortCom1 && port <= kPortCom3;
}

enum class Handshake { XonXoff, RtsCts, None };

// What stands behind a port: a host device, or a CUPS queue that gets the
// stream as it is (raw) or drawn on a page (a PDF of the dots).
enum class PortKind { Host, RawQueue, PageQueue };

// The host device a port stands for, with a serial line's settings.
struct PortDevice {
  std::string path;  // empty: the usual device of the port; a queue's name, empty for the default queue
  int baud = 9600;
  Handshake handshake = Handshake::XonXoff;
  PortKind kind = PortKind::Host;
  bool isQueue() const { return kind != PortKind::Host; }
  bool operator==(const PortDevice&) const = default;
};

// A configured device: "PATH" for a parallel port, "PATH[,BAUD[,XONXOFF|
// RTSCTS|KEIN]]" for a serial one (blanks around the parts do not count,
// the words in any case), "cups:QUEUE" or "seite:QUEUE" for a CUPS queue on
// any port ("cups:" and "seite:" alone: the default queue). An empty text
// keeps the usual device; nullopt for a text that is none of these.
std::optional<PortDevice> parsePortDevice(std::string_view text, bool serial);

// The device with its path filled in: the configured one (a queue as it
// is), or LPT1 and LPT2
// on /dev/lp0 and /dev/lp1 (/dev/usb/lp0 and /dev/usb/lp1 when only those
// exist), COM1 to COM3 on /dev/ttyS0 to /dev/ttyS2.
PortDevice resolvedPortDevice(int port, const PortDevice& configured);

// The error number of a failed call as the error code the messages know:
// 101 disk full, 150 write protected, 152 not ready, 160 write fault, 5
// access denied, 3 path not found; any other error number as it is.
int outputErrorCode(int error);
constexpr int kNotReadyCode = 152;

// The PC's parallel status register from the status the lp driver reports
// (LPGETSTATUS), by the driver's major number: the lp driver (6) gives the
// register itself; usblp (180) gives the USB printer class status, which
// has only paper out, selected and no error, so the printer counts as
// never busy.
uint8_t statusRegisterOf(unsigned driverMajor, int lpStatus);
constexpr unsigned kLpMajor = 6, kUsbLpMajor = 180;

// Turns a page queue's complete stream into the PDF of its page on the
// queue's default media (its name as CUPS gives it, empty when the queue
// names none); empty when it cannot.
using PageMaker = std::function<std::string(const std::string& stream, const std::string& media)>;

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Whether the device of a port is there: its path exists, and a serial
  // port node has a UART behind it. A queue is asked in the background: it
  // counts as there until its server says otherwise (see answerPending).
  virtual bool exists(const PortDevice& device, bool serial) = 0;
  // True while the queue asked by exists() has not answered yet.
  virtual bool answerPending() { return false; }
  // How a page queue draws its page; set before the stream ends.
  virtual void setPageMaker(PageMaker /*maker*/) {}
  // Opens a port's device for writing (never creating it); a serial line is
  // set raw, 8N1, at its speed and handshake. 0 or the error number.
  virtual int openPort(const PortDevice& device, bool serial) = 0;
  // Begins the print file: its bytes go into a hidden temporary beside it,
  // and an old file stays as it was until close() puts the complete print
  // in its place. A named pipe or a device named as the file takes the
  // bytes as they come. 0 or the error number.
  virtual int createFile(const std::string& path) = 0;
  virtual bool isOpen() const = 0;
  // The parallel status register of the open device; nullopt for one that
  // has none (files, pipes, terminals, serial lines).
  virtual std::optional<uint8_t> status() = 0;
  // One byte: 0 when taken, EAGAIN when the device cannot take it now, else
  // the error number.
  virtual int writeByte(uint8_t byte) = 0;
  // Waits at most the milliseconds for the device to take bytes again;
  // true as soon as it can.
  virtual bool waitWritable(int milliseconds) = 0;
  // Bytes taken but still waiting in a serial line's queue, or on their way
  // to a print queue after finishStream.
  virtual int pendingBytes() = 0;
  // The whole stream is written: a print queue sends its job now, in the
  // background, until pendingBytes() is 0. Nothing to do for a host device.
  virtual void finishStream() {}
  // Throws away what still waits in the queue (a line that never drains).
  virtual void discardPending() = 0;
  // Closes the device; a print file is flushed, synced and put in place of
  // the old one. 0 or the error number (then the old file stays).
  virtual int close() = 0;
  // Closes without putting a print file in place: the temporary goes and an
  // old file stays byte for byte. A device is simply closed.
  virtual void discard() = 0;
};

// The device for CUPS queues (platform/print_queue.cpp); one that knows no
// queue in a build without CUPS.
std::unique_ptr<PrinterDevice> makeQueuePrinterDevice();

// The host's own devices and files, and the CUPS queues.
class HostPrinterDevice : public PrinterDevice {
 public:
  HostPrinterDevice() = default;
  HostPrinterDevice(const HostPrinterDevice&) = delete;
  HostPrinterDevice& operator=(const HostPrinterDevice&) = delete;
  ~HostPrinterDevice() override;

  bool exists(const PortDevice& device, bool serial) override;
  bool answerPending() override { return queueInUse_ && queue().answerPending(); }
  void setPageMaker(PageMaker maker) override { queue().setPageMaker(std::move(maker)); }
  int openPort(const PortDevice& device, bool serial) override;
  int createFile(const std::string& path) override;
  bool isOpen() const override { return queueInUse_ ? queue_->isOpen() : fd_ >= 0; }
  std::optional<uint8_t> status() override;
  int writeByte(uint8_t byte) override;
  bool waitWritable(int milliseconds) override;
  int pendingBytes() override;
  void finishStream() override;
  void discardPending() override;
  int close() override;
  void discard() override;

 private:
  PrinterDevice& queue();
  void leaveQueue();

  int fd_ = -1;                           // the device, or the print file's temporary
  ReplacingFile file_;                    // open while a print file is written
  std::unique_ptr<PrinterDevice> queue_;  // made when a queue is first used
  bool queueInUse_ = false;               // the calls go to queue_
};

}  // namespace spw
