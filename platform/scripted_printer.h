// A printer device for tests and scripts: the bytes still go to the real
// device or file, but the status it reports and the failures of its writes
// and its closing are the script's, and the script hears of every byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/printer_device.h"

namespace spw {

class ScriptedPrinterDevice : public PrinterDevice {
 public:
  explicit ScriptedPrinterDevice(PrinterDevice& real) : real_(real) {}

  // From now on the open device reports this parallel status.
  void setStatus(uint8_t status) { status_ = status; }
  // The next `count` writes fail with the error number.
  void failWrites(int error, int count) {
    writeError_ = error;
    failingWrites_ = count;
  }
  // The next close fails with the error number.
  void failClose(int error) { closeError_ = error; }
  // Called with 0 when a device or file opens and with the number of bytes
  // taken so far after each byte it takes.
  void setByteHook(std::function<void(uint64_t)> hook) { hook_ = std::move(hook); }
  uint64_t bytesTaken() const { return taken_; }

  bool exists(const PortDevice& device, bool serial) override { return real_.exists(device, serial); }
  bool answerPending() override { return real_.answerPending(); }
  void setPageMaker(PageMaker maker) override { real_.setPageMaker(std::move(maker)); }
  int openPort(const PortDevice& device, bool serial) override {
    return opened(real_.openPort(device, serial));
  }
  int createFile(const std::string& path) override { return opened(real_.createFile(path)); }
  bool isOpen() const override { return real_.isOpen(); }
  std::optional<uint8_t> status() override {
    if (!real_.isOpen()) return std::nullopt;
    return status_ ? status_ : real_.status();
  }
  int writeByte(uint8_t byte) override {
    if (failingWrites_ > 0) {
      --failingWrites_;
      return writeError_;
    }
    const int result = real_.writeByte(byte);
    if (result == 0) {
      ++taken_;
      if (hook_) hook_(taken_);
    }
    return result;
  }
  // Failing writes fail at once: no time passes for them.
  bool waitWritable(int milliseconds) override {
    return failingWrites_ > 0 ? false : real_.waitWritable(milliseconds);
  }
  int pendingBytes() override { return real_.pendingBytes(); }
  void finishStream() override { real_.finishStream(); }
  void discardPending() override { real_.discardPending(); }
  int close() override {
    const int result = real_.close();
    if (closeError_ == 0) return result;
    const int error = closeError_;
    closeError_ = 0;
    return error;
  }
  void discard() override { real_.discard(); }

 private:
  int opened(int result) {
    if (result == 0) {
      taken_ = 0;
      if (hook_) hook_(0);
    }
    return result;
  }

  PrinterDevice& real_;
  std::optional<uint8_t> status_;
  int writeError_ = 0;
  int failingWrites_ = 0;
  int closeError_ = 0;
  uint64_t taken_ = 0;
  std::function<void(uint64_t)> hook_;
};

}  // namespace spw
