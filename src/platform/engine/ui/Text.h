#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/locale/MessageTemplate.h"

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
//
// What is drawn is in the player's language: a text with a message id shows
// that message of the catalog, and `text` keeps its English words (what
// scripts and tests read, and what shows if no catalog has the id). A text
// marked formatNumbers writes its digits in the language's number format.
class Text : public Graphic {
 public:
  std::string text;
  std::string messageId;       // catalog id; empty: `text` is shown as it is
  bool formatNumbers = false;  // "12500" shows as "12,500" in English, "12.500" in German
  std::shared_ptr<Font> font;  // null: the game's default font
  // The draw list multiplies this by the canvas scale: 40 at a scale of 1.5 is drawn at 60 screen
  // pixels.
  int fontSize = 40;           // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.f;

  Text() { color = Color{0.196f, 0.196f, 0.196f, 1.f}; }
  // A fixed text (a name, a number): no message of its own any more.
  void SetText(const std::string& t);
  // A catalog message with its placeholders filled; it follows language changes.
  void SetMessage(std::string id, MessageArgs args = {});
  // The words drawn now.
  const std::string& DisplayedText() const;

  static void Reflect(TypeBuilder<Text>& t);

 private:
  MessageArgs args_;
  mutable std::string displayed_;
  mutable std::string builtFrom_;  // `text` when displayed_ was built
  mutable uint64_t builtAt_ = 0;   // Localization::Revision() then; 0: never
};

}  // namespace engine
