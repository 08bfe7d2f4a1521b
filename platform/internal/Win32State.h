// What the window-system calls did, for tests, and switches for headless runs.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace vy {

struct Win32Record {
  int updateLayeredCalls = 0;
  BLENDFUNCTION lastBlend;
  std::uint32_t lastFlags = 0;
  COLORREF lastKey = 0;
  SIZE lastSize;
  TPoint lastDest;
  int setWindowLongCalls = 0;
  int openDCs = 0;  // screen device contexts taken and not yet released
  int sendMessageCalls = 0;
  unsigned lastMsg = 0;
  std::uintptr_t lastWParam = 0;
  std::intptr_t lastLParam = 0;
  int releaseCaptureCalls = 0;
  // When false, SendMessageW records the move and size commands without
  // running the interactive loop (unit tests press without releasing).
  bool interactiveDrag = true;
};

Win32Record& Win32State();

}  // namespace vy
