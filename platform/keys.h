// The keys the program tells apart, by the bytes a key read returns: the
// character byte of a plain key, and the scan code that follows the 0 of an
// extended key (see KeyQueue).
#pragma once

#include <cstdint>

namespace spw {

// Character bytes of plain keys.
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;

// Scan codes: of extended keys, and the second byte of a stuffed key.
constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanShiftTab = 0x0F;  // the Tab key's, also plain
constexpr uint8_t kScanAltE = 0x12;
constexpr uint8_t kScanAltR = 0x13;
constexpr uint8_t kScanAltT = 0x14;
constexpr uint8_t kScanAltY = 0x15;
constexpr uint8_t kScanAltU = 0x16;
constexpr uint8_t kScanAltI = 0x17;
constexpr uint8_t kScanAltO = 0x18;
constexpr uint8_t kScanAltP = 0x19;
constexpr uint8_t kScanAltA = 0x1E;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanAltS = 0x1F;
constexpr uint8_t kScanAltD = 0x20;
constexpr uint8_t kScanAltF = 0x21;
constexpr uint8_t kScanAltH = 0x23;
constexpr uint8_t kScanAltK = 0x25;
constexpr uint8_t kScanAltL = 0x26;
constexpr uint8_t kScanAltZ = 0x2C;
constexpr uint8_t kScanAltX = 0x2D;
constexpr uint8_t kScanAltC = 0x2E;
constexpr uint8_t kScanAltV = 0x2F;
constexpr uint8_t kScanAltB = 0x30;
constexpr uint8_t kScanAltN = 0x31;
constexpr uint8_t kScanAltM = 0x32;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanIns = 0x52;
constexpr uint8_t kScanDel = 0x53;
constexpr uint8_t kScanAltF4 = 0x6B;
constexpr uint8_t kScanCtrlLeft = 0x73;
constexpr uint8_t kScanCtrlRight = 0x74;
constexpr uint8_t kScanCtrlEnd = 0x75;
constexpr uint8_t kScanCtrlPgDn = 0x76;
constexpr uint8_t kScanCtrlHome = 0x77;
constexpr uint8_t kScanAlt1 = 0x78;
constexpr uint8_t kScanAlt2 = 0x79;
constexpr uint8_t kScanCtrlPgUp = 0x84;

}  // namespace spw
