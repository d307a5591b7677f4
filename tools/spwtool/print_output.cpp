#include "tools/spwtool/print_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/printer_device.h"
#include "tools/output_file.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(3);

bool fail(std::string& error, const std::string& path, int number) {
  error = cannotMessage("write", path, number);
  return false;
}

// A device takes the stream byte by byte, as the program sends it, and may
// keep us waiting, but not for ever.
bool sendToDevice(const std::string& path, const std::string& bytes, std::string& error) {
  HostPrinterDevice device;
  PortDevice port;
  port.path = path;
  if (const int e = device.openPort(port, true); e != 0) return fail(error, path, e);
  auto lastTaken = Clock::now();
  for (char c : bytes) {
    for (;;) {
      const int e = device.writeByte(static_cast<uint8_t>(c));
      if (e == 0) break;
      if (e != EAGAIN) return fail(error, path, e);
      if (Clock::now() - lastTaken > kPatience) {
        error = quotedPath(path) + " took no byte for 3 seconds";
        return false;
      }
      if (!device.waitWritable(10)) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lastTaken = Clock::now();
  }
  for (int pending = device.pendingBytes(); pending > 0;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int now = device.pendingBytes();
    if (now < pending) lastTaken = Clock::now();
    pending = now;
    if (pending > 0 && Clock::now() - lastTaken > kPatience) {
      device.discardPending();
      error = quotedPath(path) + " did not send its last " + std::to_string(pending) + " bytes";
      return false;
    }
  }
  if (const int e = device.close(); e != 0) return fail(error, path, e);
  return true;
}

}  // namespace

bool sendPrintOutput(const std::string& path, const std::string& bytes, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return sendToDevice(path, bytes, error);
  // A file gets the stream whole or keeps what it held.
  OutputFile file;
  if (const int e = file.open(path); e != 0) return fail(error, path, e);
  file.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (const int e = file.finish(); e != 0) return fail(error, path, e);
  return true;
}

}  // namespace spw
