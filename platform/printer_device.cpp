/*
 * Drives the host's parallel and serial nodes and its print files through one descriptor, fd_.
 * parsePortDevice turns a configured text into a PortDevice, resolvedPortDevice fills in an empty
 * path, and openPort or createFile then sets fd_ for the byte calls. For a regular print file fd_
 * only borrows the descriptor of file_, so closing goes through file_ whenever that is open.
 * Devices are opened non-blocking: a full one answers EAGAIN, and waitWritable tells when to try
 * again.
 */
#include "platform/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace spw {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Only a is folded to upper case, so b must be given in capitals.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

struct Speed {
  int baud = 0;
  speed_t code = 0;
};
constexpr Speed kSpeeds[] = {
    {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
    {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// Doubles as the check for a permitted baud rate: a number outside the table, such as 9601, gives
// nullopt.
std::optional<speed_t> speedCode(int baud) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) return s.code;
  return std::nullopt;
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A serial port node without a UART behind it counts as missing.
bool hasUart(const std::string& path) {
  // Without O_NONBLOCK the open could wait for a carrier; O_NOCTTY keeps the line from becoming
  // the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return true;  // a failing open is the output's error, not a missing port
  struct serial_struct serial {};
  const bool unknown = ::ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type == PORT_UNKNOWN;
  ::close(fd);
  return !unknown;
}

int setRawLine(int fd, const PortDevice& device) {
  struct termios line {};
  if (::tcgetattr(fd, &line) != 0) return errno;
  ::cfmakeraw(&line);  // 8 bits, no parity, and no translation: 0x0A stays 0x0A
  // cfmakeraw does not touch the stop bits or CRTSCTS, so leftovers from an earlier user of the
  // line are cleared here.
  line.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS);
  line.c_cflag |= CLOCAL | CREAD;
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (device.handshake == Handshake::XonXoff) line.c_iflag |= IXON;
  if (device.handshake == Handshake::RtsCts) line.c_cflag |= CRTSCTS;
  const speed_t speed = speedCode(device.baud).value_or(B9600);
  ::cfsetispeed(&line, speed);
  ::cfsetospeed(&line, speed);
  return ::tcsetattr(fd, TCSANOW, &line) == 0 ? 0 : errno;
}

}  // namespace

std::optional<PortDevice> parsePortDevice(std::string_view text, bool serial) {
  PortDevice device;
  text = trimmed(text);
  if (text.empty()) return device;
  if (!serial) {
    device.path = std::string(text);
    return device;
  }
  std::string_view parts[3];
  int count = 0;
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    // A fourth part is refused before it is stored, so parts cannot overflow:
    // "/dev/ttyS0,9600,KEIN,x" gives nullopt.
    if (count == 3) return std::nullopt;
    parts[count++] = trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts[0].empty()) return std::nullopt;
  device.path = std::string(parts[0]);
  if (count >= 2) {
    const std::string_view baud = parts[1];
    auto [end, ec] = std::from_chars(baud.data(), baud.data() + baud.size(), device.baud);
    // The end test refuses trailing characters, as in "9600x"; an empty baud part fails with ec
    // and does not mean the default speed.
    if (ec != std::errc() || end != baud.data() + baud.size() || !speedCode(device.baud)) return std::nullopt;
  }
  if (count == 3) {
    if (equalsIgnoringCase(parts[2], "XONXOFF"))
      device.handshake = Handshake::XonXoff;
    else if (equalsIgnoringCase(parts[2], "RTSCTS"))
      device.handshake = Handshake::RtsCts;
    else if (equalsIgnoringCase(parts[2], "KEIN"))
      device.handshake = Handshake::None;
    else
      return std::nullopt;
  }
  return device;
}

PortDevice resolvedPortDevice(int port, const PortDevice& configured) {
  PortDevice device = configured;
  if (!device.path.empty()) return device;
  if (port == kPortLpt1 || port == kPortLpt2) {
    const std::string number = port == kPortLpt1 ? "0" : "1";
    device.path = "/dev/lp" + number;
    // The USB node is taken only when it exists and the plain one does not; with neither, the
    // /dev/lp path stays and exists() reports it missing.
    if (!pathExists(device.path) && pathExists("/dev/usb/lp" + number)) device.path = "/dev/usb/lp" + number;
  } else if (isSerialPort(port)) {
    device.path = "/dev/ttyS" + std::to_string(port - kPortCom1);
  }
  return device;
}

int outputErrorCode(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EROFS:
      return 150;
    case ENXIO:
    case ENODEV:
    case EBUSY:
      return kNotReadyCode;
    case EIO:
      return 160;
    case EACCES:
    case EPERM:
      return 5;
    case ENOENT:
    case ENOTDIR:
      return 3;
    default:
      return error;
  }
}

uint8_t statusRegisterOf(unsigned driverMajor, int lpStatus) {
  const auto status = static_cast<uint8_t>(lpStatus);
  // Keeps bits 3 to 5 and sets bit 7, the not-busy bit: 0x18 becomes 0x98.
  if (driverMajor == kUsbLpMajor) return static_cast<uint8_t>((status & 0x38) | 0x80);
  return status;
}

HostPrinterDevice::~HostPrinterDevice() {
  // A print file that was not closed goes with its replacing file.
  if (fd_ >= 0 && !file_.isOpen()) ::close(fd_);
}

bool HostPrinterDevice::exists(const PortDevice& device, bool serial) {
  if (!pathExists(device.path)) return false;
  // Only /dev/ttyS nodes are probed for a UART; any other serial device counts as there by its
  // path alone.
  const bool serialNode = device.path.rfind("/dev/ttyS", 0) == 0;
  return !serial || !serialNode || hasUart(device.path);
}

int HostPrinterDevice::openPort(const PortDevice& device, bool serial) {
  discard();
  const int fd = ::open(device.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  // A path that is no terminal has no line settings, so it is used as it is even on a serial port.
  if (serial && ::isatty(fd)) {
    if (const int error = setRawLine(fd, device); error != 0) {
      ::close(fd);
      return error;
    }
  }
  fd_ = fd;
  return 0;
}

int HostPrinterDevice::createFile(const std::string& path) {
  discard();
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    // A stream has no old version to keep. Not blocking: a named pipe
    // without a reader refuses at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    fd_ = fd;
    return 0;
  }
  if (const int error = file_.open(path)) return error;
  fd_ = file_.fd();
  return 0;
}

std::optional<uint8_t> HostPrinterDevice::status() {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
  const unsigned driver = major(info.st_rdev);
  // The driver is checked before the ioctl, because another driver may give the same request
  // number a different meaning.
  if (driver != kLpMajor && driver != kUsbLpMajor) return std::nullopt;
  int lpStatus = 0;
  if (::ioctl(fd_, LPGETSTATUS, &lpStatus) != 0) return std::nullopt;
  return statusRegisterOf(driver, lpStatus);
}

int HostPrinterDevice::writeByte(uint8_t byte) {
  if (fd_ < 0) return EBADF;
  for (;;) {
    const ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) return 0;
    // The call was interrupted before the byte was taken, so repeating it cannot send the byte
    // twice.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EWOULDBLOCK) return EAGAIN;
    // A write that took 0 bytes sets no errno, so it is reported as EAGAIN.
    return written < 0 ? errno : EAGAIN;
  }
}

bool HostPrinterDevice::waitWritable(int milliseconds) {
  if (fd_ < 0) return false;
  struct pollfd watch {};
  watch.fd = fd_;
  watch.events = POLLOUT;
  // poll also returns 1 for an error or hang-up alone, hence the test of POLLOUT; a timeout or an
  // interrupted call gives false.
  return ::poll(&watch, 1, milliseconds) == 1 && (watch.revents & POLLOUT);
}

int HostPrinterDevice::pendingBytes() {
  int queued = 0;
  if (fd_ < 0 || !::isatty(fd_) || ::ioctl(fd_, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

void HostPrinterDevice::discardPending() {
  if (fd_ >= 0 && ::isatty(fd_)) ::tcflush(fd_, TCOFLUSH);
}

int HostPrinterDevice::close() {
  if (fd_ < 0) return 0;
  if (file_.isOpen()) {
    // The descriptor belongs to file_, so fd_ is only forgotten here, not closed.
    fd_ = -1;
    return file_.commit();
  }
  const int result = ::close(fd_);
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR, so this counts as closed; a
  // second try could hit a reused number.
  return result == 0 || errno == EINTR ? 0 : errno;
}

void HostPrinterDevice::discard() {
  // An open print file must not reach close(), which would commit it over the old file.
  if (file_.isOpen()) {
    fd_ = -1;
    file_.discard();
  } else {
    close();
  }
}

}  // namespace spw
