/*
 * Describes a piece of text and its style as plain data; no layout or drawing happens here. The
 * draw list builder copies these fields each time it runs, so a change shows up in the next list
 * without any notification.
 */
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
// Names stand in the order of the enumerators: index 4 is MiddleCenter in both. A new anchor needs
// its name at the same position and a larger array size.
inline constexpr std::array<std::string_view, 9> kTextAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
ENGINE_NAMED_ENUM_CODEC(TextAnchor, kTextAnchorNames);

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
inline constexpr std::array<std::string_view, 4> kFontStyleNames = {"Normal", "Bold", "Italic", "BoldAndItalic"};
ENGINE_NAMED_ENUM_CODEC(FontStyle, kFontStyleNames);

// A line (or lines, split on '\n') of text laid out in the rectangle.
class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // null: the game's default font
  // The draw list multiplies this by the canvas scale: 40 at a scale of 1.5 is drawn at 60 screen
  // pixels.
  int fontSize = 40;           // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.f;

  // The colour belongs to the base class, so its default is replaced in the constructor body.
  Text() { color = Color{0.196f, 0.196f, 0.196f, 1.f}; }
  void SetText(const std::string& t) { text = t; }

  static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace engine
