/*
 * Writes a paletted PNG row by row while worker threads compress it. addRow collects rows into
 * bands, submit queues each band for serve, and writeDone sends finished bands out in picture
 * order as IDAT chunks that together form one zlib stream. The caller's thread alone writes to the
 * sink; the queues and band states are shared under mutex_. Calls go begin, addRow once for each
 * row, then finish, and after the first failure failed_ makes them return false.
 */
#include "png/png_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace spw {

namespace {

// A band of at least this many bytes, so that the pieces are few and each
// compresses nearly as well as one stream would.
constexpr size_t kBandBytes = 256 * 1024;
constexpr size_t kDictionaryBytes = 32 * 1024;  // the window of deflate
constexpr int kLevel = 6;                       // zlib's and libpng's default
constexpr uint8_t kZlibHeader[2] = {0x78, 0x9c};

void putBigEndian(uint8_t* to, uint32_t value) {
  to[0] = static_cast<uint8_t>(value >> 24);
  to[1] = static_cast<uint8_t>(value >> 16);
  to[2] = static_cast<uint8_t>(value >> 8);
  to[3] = static_cast<uint8_t>(value);
}

// Deflates `raw` after `dictionary` as one piece of a raw deflate stream:
// the last piece ends the stream, the others end on a byte boundary.
bool deflatePiece(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& dictionary, bool last,
                  std::vector<uint8_t>& packed) {
  z_stream stream{};
  // Window bits of -15 mean raw deflate with no zlib header or checksum of its own, so that the
  // pieces can be joined.
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // A reader has the preceding bytes in its window by then, so matches may reach back into the
  // band before.
  bool ok = dictionary.empty() ||
            deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size())) == Z_OK;
  packed.resize(deflateBound(&stream, raw.size()) + 16);
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = static_cast<uInt>(raw.size());
  size_t produced = 0;
  // A full buffer may mean more output is waiting, so it is doubled and deflate goes on behind
  // `produced`.
  while (ok) {
    stream.next_out = packed.data() + produced;
    stream.avail_out = static_cast<uInt>(packed.size() - produced);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    produced = packed.size() - stream.avail_out;
    if (result == Z_STREAM_END) break;
    // Room left means a flush is complete; a stream that cannot end there is broken.
    if (stream.avail_out > 0) {
      ok = result == Z_OK && !last;
      break;
    }
    packed.resize(packed.size() * 2);
  }
  deflateEnd(&stream);
  packed.resize(produced);
  return ok;
}

}  // namespace

// inFlight_ owns a band from submit until writeDone takes it out; waiting_ only points to it.
// Between Working and Done its worker alone touches the contents, without the lock.
struct PngStreamWriter::Band {
  enum class State { Waiting, Working, Done };
  std::vector<uint8_t> raw, dictionary, packed;
  bool last = false;
  bool ok = false;
  uint32_t adler = 1;  // of raw alone
  State state = State::Waiting;
};

// At width 640 a row takes 641 bytes, so a band has 262144 / 641 = 408 rows; four threads allow 8
// bands in flight. Fewer than one thread counts as one.
PngStreamWriter::PngStreamWriter(ByteSink& out, int width, int height, const Palette& palette,
                                 std::vector<PngText> texts, int threads)
    : out_(out),
      width_(width),
      height_(height),
      palette_(palette),
      texts_(std::move(texts)),
      rowsPerBand_(static_cast<int>(std::max<size_t>(1, kBandBytes / (static_cast<size_t>(width) + 1)))),
      maxInFlight_(static_cast<size_t>(std::max(1, threads)) * 2) {
  for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { serve(); });
}

PngStreamWriter::~PngStreamWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that a worker between its test and its sleep cannot miss it. A band
    // being worked on is still completed, a waiting one is left.
    quit_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PngStreamWriter::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return quit_ || !waiting_.empty(); });
    if (quit_) return;
    Band* band = waiting_.front();
    waiting_.pop_front();
    band->state = Band::State::Working;
    lock.unlock();
    band->ok = deflatePiece(band->raw, band->dictionary, band->last, band->packed);
    band->adler = static_cast<uint32_t>(
        adler32(adler32(0, nullptr, 0), band->raw.data(), static_cast<uInt>(band->raw.size())));
    lock.lock();
    band->state = Band::State::Done;
    done_.notify_all();
  }
}

bool PngStreamWriter::chunk(const char* type, const uint8_t* data, size_t size) {
  uint8_t head[8];
  putBigEndian(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  // zlib's crc32 returns 0 for a null buffer, which would lose the sum over the type in an empty
  // IEND.
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  uint8_t tail[4];
  putBigEndian(tail, static_cast<uint32_t>(crc));
  if (put(head, 8) && put(data, size)) put(tail, 4);
  return !failed_;
}

bool PngStreamWriter::put(const uint8_t* bytes, size_t count) {
  // A short count without an error is a full disk.
  const IoResult result = out_.write(bytes, count);
  if (result.error != 0 || result.count != count) failed_ = true;
  return !failed_;
}

bool PngStreamWriter::begin() {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  put(kSignature, 8);
  uint8_t header[13] = {};
  putBigEndian(header, static_cast<uint32_t>(width_));
  putBigEndian(header + 4, static_cast<uint32_t>(height_));
  header[8] = 8;  // bits a pixel
  header[9] = 3;  // paletted; compression, filter and interlace methods 0
  std::vector<uint8_t> entries;
  for (const auto& entry : palette_) entries.insert(entries.end(), entry.begin(), entry.end());
  if (!failed_) chunk("IHDR", header, sizeof header);
  if (!failed_) chunk("PLTE", entries.data(), entries.size());
  for (const PngText& text : texts_) {
    std::vector<uint8_t> body(text.key.begin(), text.key.end());
    body.push_back(0);
    body.insert(body.end(), text.value.begin(), text.value.end());
    if (!failed_) chunk("tEXt", body.data(), body.size());
  }
  return !failed_;
}

bool PngStreamWriter::addRow(const uint8_t* colours) {
  if (failed_ || rowsAdded_ >= height_) return false;
  filling_.push_back(0);  // filter None, as libpng writes paletted rows
  filling_.insert(filling_.end(), colours, colours + width_);
  ++rowsAdded_;
  // With 480 rows of 640 the bands have 408 and 72 rows: the last row sends off whatever is there.
  if (rowsAdded_ % rowsPerBand_ == 0 || rowsAdded_ == height_) submit(rowsAdded_ == height_);
  return !failed_;
}

void PngStreamWriter::submit(bool last) {
  auto band = std::make_unique<Band>();
  band->raw.swap(filling_);
  // Taken before lastBytes_ moves on to this band's own end; the first band gets an empty
  // dictionary.
  band->dictionary = lastBytes_;
  band->last = last;
  const size_t keep = std::min(kDictionaryBytes, band->raw.size());
  lastBytes_.assign(band->raw.end() - static_cast<long>(keep), band->raw.end());
  filling_.reserve(static_cast<size_t>(rowsPerBand_) * (static_cast<size_t>(width_) + 1));
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(band.get());
    inFlight_.push_back(std::move(band));
  }
  work_.notify_one();
  // First whatever is ready, without waiting; from maxInFlight_ on the caller waits, which bounds
  // the memory when rows come faster than they compress.
  writeDone(false);
  while (!failed_ && inFlight_.size() >= maxInFlight_) writeDone(true);
}

bool PngStreamWriter::writeDone(bool wait) {
  for (;;) {
    std::unique_ptr<Band> front;
    {
      std::unique_lock lock(mutex_);
      if (inFlight_.empty()) return !failed_;
      // Only the front band counts, as the pieces must follow each other; a later one that is done
      // stays queued.
      if (wait) done_.wait(lock, [&] { return inFlight_.front()->state == Band::State::Done; });
      if (inFlight_.front()->state != Band::State::Done) return !failed_;
      front = std::move(inFlight_.front());
      inFlight_.pop_front();
    }
    wait = false;
    if (!failed_ && !writeBand(*front)) failed_ = true;
  }
}

bool PngStreamWriter::writeBand(const Band& band) {
  if (!band.ok) return false;
  // Joins the sums as if the rows had been summed in one run; adler32_combine needs the raw length
  // of the second part, not the packed one.
  adler_ =
      headerWritten_
          ? static_cast<uint32_t>(adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.raw.size())))
          : band.adler;
  std::vector<uint8_t> data;
  data.reserve(band.packed.size() + 6);
  if (!headerWritten_) data.assign(kZlibHeader, kZlibHeader + 2);
  headerWritten_ = true;
  data.insert(data.end(), band.packed.begin(), band.packed.end());
  if (band.last) {
    uint8_t check[4];
    putBigEndian(check, adler_);
    data.insert(data.end(), check, check + 4);
  }
  return chunk("IDAT", data.data(), data.size());
}

bool PngStreamWriter::finish() {
  // Too few rows means the last band was never submitted, so the stream has no end to write.
  if (failed_ || rowsAdded_ != height_) return false;
  while (!failed_ && !inFlight_.empty()) writeDone(true);
  if (!failed_) chunk("IEND", nullptr, 0);
  return !failed_;
}

}  // namespace spw
