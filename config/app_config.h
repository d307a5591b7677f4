// The settings of the configuration file that belong to no other record.
#pragma once

#include <cstdint>
#include <string>

namespace spw {

struct AppConfig {
  std::string configPath;   // the file as found at start
  std::string workDir;      // STARTVERZ: directory to change to at start; empty = stay
  uint8_t driverNr640 = 0;  // display mode numbers per width; 0 = not available
  uint8_t driverNr800 = 0;
  uint8_t driverNr1024 = 0;
  uint16_t driverNr = 0;           // the mode number of the start resolution
  uint16_t startResolution = 800;  // 640, 800 or 1024
  std::string defaultExtension = "*";
  uint8_t smallPictureLoadMode = 1;  // 0 clear, 1 with frame, 2 without frame
  uint8_t userColourR = 63;
  uint8_t userColourG = 54;
  uint8_t userColourB = 0;
  uint8_t startTitleColour = 13;
  uint8_t helpColour = 4;
  uint8_t helpHighlight = 15;
  uint8_t noticeColour = 13;
  uint8_t noticeColourDark = 12;
  uint8_t noticeColourLight = 14;
  uint8_t noticeTitleColour = 11;
  uint8_t noticeTitleShadow = 9;
  uint8_t titleColour = 8;
  uint8_t titleShadow = 6;
};

}  // namespace spw
