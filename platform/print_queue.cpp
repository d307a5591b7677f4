// A CUPS queue behind a printer port. The stream is collected and goes to
// the queue as one job when it is complete: as it is (a raw job) or as the
// PDF of its page. Everything that talks to the server runs on a thread of
// its own, so that a server that is slow or never answers keeps no one
// waiting: the program asks for the answer and keeps its own clock.
#include <cups/cups.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/printer_device.h"

namespace spw {

namespace {

// The parallel status a queue shows: ready, or off line (stopped or not
// accepting jobs); while the server has not answered, busy.
constexpr uint8_t kQueueReady = 0x98, kQueueOffLine = 0x90, kQueueAsking = 0x18;
constexpr double kWakeSeconds = 0.1;  // how often a waiting call looks whether it is still wanted
constexpr auto kAskAgain = std::chrono::milliseconds(500);
constexpr size_t kPiece = 64 * 1024;

enum class Answer { Asking, Missing, OffLine, Ready };

// What the program and the worker share; the worker keeps it alive on its
// own when the program has let it go.
struct QueueJob {
  std::mutex mutex;
  std::condition_variable changed;
  PortDevice device;
  PageMaker pageMaker;
  std::atomic<bool> cancelled{false};
  int connectCancel = 0;  // httpConnect2 watches it

  // Under the mutex.
  Answer answer = Answer::Asking;
  bool ending = false;  // the stream is complete and the worker's
  std::string stream;
  size_t left = 0;  // bytes of the job not sent yet, and 1 until the queue confirmed it
  bool done = false;
  int result = 0;
  http_t* http = nullptr;  // the connection in use, shut down to cancel
  unsigned news = 0;       // counts every change

  void publish(Answer now) {
    std::lock_guard lock(mutex);
    answer = now;
    ++news;
    changed.notify_all();
  }
  void cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
    std::atomic_ref<int>(connectCancel).store(1);
    if (http) httpShutdown(http);
    changed.notify_all();
  }
};

// Called by libcups while it waits on the server: go on waiting unless the
// job was given up.
int stillWanted(http_t*, void* data) {
  return static_cast<QueueJob*>(data)->cancelled ? 0 : 1;
}

http_t* connectToServer(QueueJob& job) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                              &job.connectCancel);
  if (!http) return nullptr;
  httpSetTimeout(http, kWakeSeconds, stillWanted, &job);
  return http;
}

// The IPP status of the last failure as the error code of the output box.
int lastErrorCode() {
  const ipp_status_t status = cupsLastError();
  return status >= IPP_STATUS_ERROR_BAD_REQUEST ? static_cast<int>(status)
                                                : static_cast<int>(IPP_STATUS_ERROR_INTERNAL);
}

struct QueueState {
  bool found = false, ready = false;
  std::string media;
};

QueueState askQueue(http_t* http, const std::string& name) {
  QueueState state;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs", "media-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  if (response && ippGetStatusCode(response) < IPP_STATUS_ERROR_BAD_REQUEST) {
    state.found = true;
    ipp_attribute_t* printerState = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.ready = (!printerState || ippGetInteger(printerState, 0) != IPP_PSTATE_STOPPED) &&
                  (!accepting || ippGetBoolean(accepting, 0));
    if (ipp_attribute_t* media = ippFindAttribute(response, "media-default", IPP_TAG_ZERO)) {
      if (const char* name = ippGetString(media, 0, nullptr)) state.media = name;
    }
  }
  ippDelete(response);
  return state;
}

void dropJob(const std::string& name, int jobId) {
  // On a connection of its own: the one of the job may be broken. A server
  // that does not answer within a few seconds keeps its job.
  int never = 0;
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, &never);
  if (!http) return;
  int rounds = 30;
  httpSetTimeout(
      http, kWakeSeconds, [](http_t*, void* left) { return --*static_cast<int*>(left) > 0 ? 1 : 0; },
      &rounds);
  cupsCancelJob2(http, name.c_str(), jobId, 1);
  httpClose(http);
}

// Sends the job once the stream is complete. 0 or the error code.
int sendJob(QueueJob& job, http_t* http, const std::string& name, const std::string& media) {
  std::string bytes;
  {
    std::lock_guard lock(job.mutex);
    bytes.swap(job.stream);
  }
  const bool page = job.device.kind == PortKind::PageQueue;
  if (page) {
    bytes = job.pageMaker ? job.pageMaker(bytes, media) : std::string();
    if (bytes.empty()) return EINVAL;
  }
  {
    std::lock_guard lock(job.mutex);
    job.left = bytes.size() + 1;
    ++job.news;
    job.changed.notify_all();
  }
  const int jobId = cupsCreateJob(http, name.c_str(), "SPIRALWERK", 0, nullptr);
  if (jobId <= 0) return job.cancelled ? ECANCELED : lastErrorCode();
  const char* format = page ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
  bool sent = cupsStartDocument(http, name.c_str(), jobId, "SPIRALWERK", format, 1) == HTTP_STATUS_CONTINUE;
  for (size_t done = 0; sent && done < bytes.size();) {
    const size_t piece = std::min(kPiece, bytes.size() - done);
    sent = cupsWriteRequestData(http, bytes.data() + done, piece) == HTTP_STATUS_CONTINUE;
    done += piece;
    std::lock_guard lock(job.mutex);
    job.left = bytes.size() - done + 1;
    ++job.news;
    job.changed.notify_all();
  }
  const ipp_status_t finished = cupsFinishDocument(http, name.c_str());
  if (sent && finished < IPP_STATUS_ERROR_BAD_REQUEST && !job.cancelled) return 0;
  const int code = job.cancelled ? ECANCELED : lastErrorCode();
  dropJob(name, jobId);
  return code;
}

void runJob(const std::shared_ptr<QueueJob>& shared) {
  QueueJob& job = *shared;
  int result = ECANCELED;
  http_t* http = connectToServer(job);
  if (!http) {
    job.publish(Answer::Missing);
  } else {
    {
      std::lock_guard lock(job.mutex);
      job.http = http;
      if (job.cancelled) httpShutdown(http);
    }
    std::string name = job.device.path;
    if (name.empty()) {
      const char* standard = cupsGetDefault2(http);
      if (standard) name = standard;
    }
    QueueState state;
    while (!job.cancelled && !name.empty()) {
      state = askQueue(http, name);
      if (job.cancelled) break;
      if (!state.found) break;
      job.publish(state.ready ? Answer::Ready : Answer::OffLine);
      std::unique_lock lock(job.mutex);
      // Off line, the queue is asked again now and then, so that the box
      // closes by itself when it is started; ready, it waits for the stream.
      if (state.ready) {
        job.changed.wait(lock, [&] { return job.ending || job.cancelled; });
        break;
      }
      job.changed.wait_for(lock, kAskAgain, [&] { return job.ending || job.cancelled.load(); });
      if (job.ending) break;
    }
    if (!job.cancelled && (name.empty() || !state.found)) job.publish(Answer::Missing);
    bool ending = false;
    {
      std::lock_guard lock(job.mutex);
      ending = job.ending;
    }
    // The connection may have gone idle for long while the stream was
    // made: the job goes on a fresh one.
    if (!job.cancelled && ending && state.found) {
      result = httpReconnect2(http, 30000, &job.connectCancel) == 0
                   ? sendJob(job, http, name, state.media)
                   : static_cast<int>(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    } else if (!job.cancelled && ending) {
      result = ENODEV;
    }
    std::lock_guard lock(job.mutex);
    job.http = nullptr;
  }
  if (http) httpClose(http);
  std::lock_guard lock(job.mutex);
  job.result = result;
  job.left = 0;
  job.done = true;
  ++job.news;
  job.changed.notify_all();
}

class QueuePrinterDevice : public PrinterDevice {
 public:
  QueuePrinterDevice() = default;
  QueuePrinterDevice(const QueuePrinterDevice&) = delete;
  QueuePrinterDevice& operator=(const QueuePrinterDevice&) = delete;
  ~QueuePrinterDevice() override { letGo(); }

  bool exists(const PortDevice& device, bool) override {
    ask(device);
    std::lock_guard lock(job_->mutex);
    return job_->answer != Answer::Missing;
  }
  bool answerPending() override {
    if (!job_) return false;
    std::lock_guard lock(job_->mutex);
    return job_->answer == Answer::Asking;
  }
  void setPageMaker(PageMaker maker) override {
    pageMaker_ = std::move(maker);
    if (!job_) return;
    std::lock_guard lock(job_->mutex);
    job_->pageMaker = pageMaker_;
  }
  int openPort(const PortDevice& device, bool) override {
    ask(device);
    std::lock_guard lock(job_->mutex);
    if (job_->answer == Answer::Missing) return ENODEV;
    job_->pageMaker = pageMaker_;
    open_ = true;
    return 0;
  }
  int createFile(const std::string&) override { return ENODEV; }
  bool isOpen() const override { return open_; }
  std::optional<uint8_t> status() override {
    if (!open_) return std::nullopt;
    std::lock_guard lock(job_->mutex);
    switch (job_->answer) {
      case Answer::Ready:
        return kQueueReady;
      case Answer::OffLine:
        return kQueueOffLine;
      default:
        return kQueueAsking;
    }
  }
  int writeByte(uint8_t byte) override {
    if (!open_) return EBADF;
    std::lock_guard lock(job_->mutex);
    if (job_->ending) return EBADF;
    job_->stream.push_back(static_cast<char>(byte));
    return 0;
  }
  // Waits for news from the server, in real time; true when bytes can go.
  bool waitWritable(int milliseconds) override {
    if (!job_) return false;
    std::unique_lock lock(job_->mutex);
    const unsigned before = job_->news;
    job_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [&] { return job_->news != before; });
    return open_ && !job_->ending && job_->answer == Answer::Ready;
  }
  int pendingBytes() override {
    if (!job_) return 0;
    std::lock_guard lock(job_->mutex);
    if (!job_->ending || job_->done) return 0;
    return static_cast<int>(std::max<size_t>(job_->left, 1));
  }
  void finishStream() override {
    if (!open_) return;
    std::lock_guard lock(job_->mutex);
    job_->ending = true;
    ++job_->news;
    job_->changed.notify_all();
  }
  void discardPending() override {
    if (job_) job_->cancel();
  }
  int close() override {
    if (!job_) return 0;
    finishStream();
    int result = EBUSY;  // still on its way: given up
    {
      std::lock_guard lock(job_->mutex);
      if (job_->done) result = job_->result;
    }
    letGo();
    return result;
  }
  void discard() override { letGo(); }

 private:
  // Starts asking the queue, unless it is being asked already.
  void ask(const PortDevice& device) {
    if (job_ && job_->device == device) return;
    letGo();
    job_ = std::make_shared<QueueJob>();
    job_->device = device;
    worker_ = std::thread(runJob, job_);
  }
  // The job is no longer the program's: a finished worker is joined, one
  // still waiting on the server gives up on its own.
  void letGo() {
    open_ = false;
    if (!job_) return;
    bool done = false;
    {
      std::lock_guard lock(job_->mutex);
      done = job_->done;
    }
    if (!done) job_->cancel();
    if (done)
      worker_.join();
    else
      worker_.detach();
    job_.reset();
  }

  std::shared_ptr<QueueJob> job_;
  std::thread worker_;
  PageMaker pageMaker_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<PrinterDevice> makeQueuePrinterDevice() {
  return std::make_unique<QueuePrinterDevice>();
}

}  // namespace spw
