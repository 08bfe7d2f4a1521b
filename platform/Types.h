// Basic value types shared by the layer, the control library and the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Export.h"

namespace vy {

// 0x00BBGGRR: red in the lowest byte. A value with the high byte set names a
// system colour, which only the layer resolves, and only where it draws with it.
using TColor = std::uint32_t;
// 0xAARRGGBB, straight (not premultiplied) alpha.
using ARGB = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindow = 0xFF000005;

// The RGB value (0x00BBGGRR) that a colour stands for on screen.
VY_API TColor ColorToRGB(TColor color);

using UnicodeString = std::u16string;

// UTF-8 of a UTF-16 text, for messages.
VY_API std::string UnicodeToUtf8(const UnicodeString& text);

struct VY_API TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct VY_API TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;   // exclusive
  int Bottom = 0;  // exclusive
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and mouse buttons held during a pointer event, as bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;
// The press is the second of a double click.
constexpr TShiftState ssDouble = 1u << 6;

// Virtual-key codes of the keys the library and the program react to, with
// the window system's names and values. Letters and digits are their upper-
// case ASCII codes ('W').
using TKey = std::uint16_t;
constexpr TKey VK_BACK = 0x08;
constexpr TKey VK_TAB = 0x09;
constexpr TKey VK_RETURN = 0x0D;
constexpr TKey VK_SHIFT = 0x10;
constexpr TKey VK_CONTROL = 0x11;
constexpr TKey VK_MENU = 0x12;  // Alt
constexpr TKey VK_ESCAPE = 0x1B;
constexpr TKey VK_SPACE = 0x20;
constexpr TKey VK_PRIOR = 0x21;  // Page Up
constexpr TKey VK_NEXT = 0x22;   // Page Down
constexpr TKey VK_END = 0x23;
constexpr TKey VK_HOME = 0x24;
constexpr TKey VK_LEFT = 0x25;
constexpr TKey VK_UP = 0x26;
constexpr TKey VK_RIGHT = 0x27;
constexpr TKey VK_DOWN = 0x28;
constexpr TKey VK_INSERT = 0x2D;
constexpr TKey VK_DELETE = 0x2E;
constexpr TKey VK_F1 = 0x70;  // F2 to F24 follow in order
constexpr TKey VK_F4 = 0x73;
constexpr TKey VK_F7 = 0x76;
constexpr TKey VK_F8 = 0x77;

class VY_API TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// Events are called with the object that raises them; an empty function is an
// unassigned event and is never called.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// A key pressed or released; a handler that takes care of the key sets Key to
// 0, and it goes no further.
using TKeyEvent = std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)>;

}  // namespace vy
