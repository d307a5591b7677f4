/*
 * Delivers a finished print stream to a path, choosing the way by what the path is. An existing
 * path that is no regular file gets the bytes one at a time through HostPrinterDevice, with a
 * limit on how long it may stand still. Any other path is written in pieces through OutputFile,
 * which finish() completes. Both ways feed the progress line and bring it to the full count only
 * after the close or finish succeeded.
 */
#include "tools/spwtool/print_output.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/printer_device.h"
#include "png/output_file.h"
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
bool sendToDevice(const std::string& path, const std::string& bytes, ProgressLine& progress,
                  std::string& error) {
  HostPrinterDevice device;
  PortDevice port;
  port.path = path;
  if (const int e = device.openPort(port, true); e != 0) return fail(error, path, e);
  auto lastTaken = Clock::now();
  uint64_t sent = 0;
  for (char c : bytes) {
    progress.update(sent++, bytes.size());
    for (;;) {
      const int e = device.writeByte(static_cast<uint8_t>(c));
      if (e == 0) break;
      if (e != EAGAIN) return fail(error, path, e);
      // The limit runs from the last byte taken, not from the start, so a slow printer may need
      // any total time as long as bytes keep moving.
      if (Clock::now() - lastTaken > kPatience) {
        error = quotedPath(path) + " took no byte for 3 seconds";
        return false;
      }
      if (!device.waitWritable(10)) continue;
      // If the device says it is writable and then answers EAGAIN again, this pause keeps the loop
      // from spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lastTaken = Clock::now();
  }
  // Bytes that writeByte() accepted may still be waiting. Each drop in their number, say from 40
  // to 30, starts the 3 seconds anew.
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
  progress.update(bytes.size(), bytes.size());
  return true;
}

}  // namespace

bool sendPrintOutput(const std::string& path, const std::string& bytes, ProgressLine& progress,
                     std::string& error) {
  struct stat info {};
  // stat() follows links, so a link to a device counts as the device. A path that does not exist
  // yet is written as a file.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return sendToDevice(path, bytes, progress, error);
  // A file gets the stream whole or keeps what it held.
  OutputFile file;
  if (const int e = file.open(path); e != 0) return fail(error, path, e);
  constexpr size_t kPiece = 64 * 1024;
  // A write fault only ends the loop; reporting it is left to finish(). A stream of 150000 bytes
  // goes in pieces of 65536, 65536 and 18928.
  for (size_t done = 0; done < bytes.size() && file.fault() == 0; done += kPiece) {
    progress.update(done, bytes.size());
    file.write(reinterpret_cast<const uint8_t*>(bytes.data()) + done, std::min(kPiece, bytes.size() - done));
  }
  if (const int e = file.finish(); e != 0) return fail(error, path, e);
  progress.update(bytes.size(), bytes.size());
  return true;
}

}  // namespace spw
