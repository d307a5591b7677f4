/*
 * Tells the two picture formats apart, words the fault messages in German and does the byte-level
 * reading and writing for the format code. ByteWriter and ByteReader keep their first fault in
 * status_ and turn later transfers into no-ops, so a caller may issue a run of calls and check
 * once at its end. The message functions take that same status type.
 */
#include "files/picture_file.h"

#include <cstring>

namespace spw {

PictureFormat detectPictureFormat(const uint8_t first[4]) {
  static constexpr uint8_t pcx[4] = {10, 5, 1, 8};
  static constexpr uint8_t spw[4] = {14, 'S', 'p', 'i'};
  if (std::memcmp(first, pcx, 4) == 0) return PictureFormat::Pcx;
  if (std::memcmp(first, spw, 4) == 0) return PictureFormat::Spw;
  return PictureFormat::Neither;
}

template <PictureReal R>
bool boundFromText(std::string_view text, R& value) {
  // The stored texts are right-aligned: blanks come only in front.
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return parseRealText(text, value);
}
// The template's body is visible only in this file, so these two instantiations are what callers
// elsewhere link against.
template bool boundFromText<double>(std::string_view, double&);
template bool boundFromText<Real48>(std::string_view, Real48&);

// The literal is split after \x94 because a hex escape swallows every hex digit that follows, and
// the f of "ffnet" is one.
std::array<std::string, 2> cannotOpenLines(std::string_view name) {
  return {"'" + std::string(name) + "' kann",
          "nicht ge\x94"
          "ffnet werden !"};
}

std::array<std::string, 2> loadFaultLines(const PictureStatus& status, std::string_view name) {
  const std::string quoted = "'" + std::string(name) + "'";
  // TooShort has no case of its own: a truncated file and a foreign one both get the default text.
  switch (status.fault) {
    case PictureFault::ReadError:
      return {"Fehler " + std::to_string(status.error) + " beim Laden von ", quoted + " !"};
    case PictureFault::WrongVersion:
      return {quoted + " ist in", "einer ung\x81ltigen Version !"};
    case PictureFault::NoPcxMarker:
      return {quoted + " ist keine", "g\x81ltige Spiralwerk-PCX-Datei !"};
    default:
      return {quoted + " ist keine", "g\x81ltige Spiralwerk-Datei !"};
  }
}

std::array<std::string, 2> saveFaultLines(const PictureStatus& status, std::string_view name) {
  if (status.fault == PictureFault::DiskFull)
    return {"Kein Speicherplatz mehr auf", "der Diskette/Festplatte !"};
  return {"Fehler " + std::to_string(status.error) + " beim Speichern von ", "'" + std::string(name) + "' !"};
}

void ByteWriter::bytes(const uint8_t* data, size_t count) {
  if (status_) return;
  IoResult result = sink_.write(data, count);
  // The fault number is tested first; only a short write without one counts as a full disk.
  if (result.error != 0)
    status_ = {PictureFault::WriteError, result.error};
  else if (result.count < count)
    status_ = {PictureFault::DiskFull, 0};
}

void ByteWriter::word(uint16_t value) {
  // Low byte first whatever the host's order: 640 is 0x0280 and goes out as 0x80, 0x02.
  const uint8_t le[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  bytes(le, 2);
}

void ByteWriter::text(std::string_view text) {
  bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool ByteReader::bytes(uint8_t* into, size_t count) {
  if (status_) return false;
  IoResult result = source_.read(into, count);
  if (result.error != 0)
    status_ = {PictureFault::ReadError, result.error};
  else if (result.count < count)
    status_ = {PictureFault::TooShort, 0};
  return !status_;
}

bool ByteReader::word(uint16_t& value) {
  uint8_t le[2];
  if (!bytes(le, 2)) return false;
  value = static_cast<uint16_t>(le[0] | (le[1] << 8));
  return true;
}

bool ByteReader::skip(size_t count) {
  // A ByteSource cannot seek, so skipped bytes are read in pieces: 600 go as 256, 256 and 88.
  uint8_t scratch[256];
  while (count > 0) {
    size_t n = count < sizeof scratch ? count : sizeof scratch;
    if (!bytes(scratch, n)) return false;
    count -= n;
  }
  return true;
}

}  // namespace spw
