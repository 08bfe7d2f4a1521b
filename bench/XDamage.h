// What the desktop measurements share of the X server's damage reports: the
// connection with the DAMAGE and XFIXES extensions, window ids as given on a
// command line, the area damaged since the last look, and pixels of the
// screen (vydamage, vyfirstpixels).
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vybench {

struct DamageDisplay {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_NONE;
  uint8_t rootDepth = 0;
  bool lsbFirst = true;                  // the byte order of pixels in images
  uint8_t damageNotify = 0;              // the event code of DamageNotify
  xcb_xfixes_region_t parts = XCB_NONE;  // scratch region for what was damaged
};

// Opens $DISPLAY with both extensions; on failure prints why, naming `who`,
// and returns nothing.
std::optional<DamageDisplay> openDamageDisplay(const char* who);

// A window id as given: decimal, 0x-hex, or "root".
std::optional<xcb_window_t> parseWindow(const DamageDisplay& display, const std::string& text);

// Watches `window` (DamageReportNonEmpty: one event each time its damage goes
// from none to some); fails when there is no such window.
std::optional<xcb_damage_damage_t> watch(const DamageDisplay& display, xcb_window_t window);

// The pixels damaged on `damage` since the last call (overlaps counted
// once), and clears them, so that the next drawing reports again.
uint64_t takeDamage(const DamageDisplay& display, xcb_damage_damage_t damage);

// The screen's colour at each point as 0xRRGGBB, in one round trip;
// kNoPixel where it cannot be read (off the screen). Nothing when the server
// has not answered within `patience` seconds (another client holding it).
struct Point {
  int16_t x = 0, y = 0;
};
constexpr uint32_t kNoPixel = 0xFFFFFFFFu;
std::optional<std::vector<uint32_t>> readPixels(const DamageDisplay& display, const std::vector<Point>& points,
                                                double patience = 5);

}  // namespace vybench
