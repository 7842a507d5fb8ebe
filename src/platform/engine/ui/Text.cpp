#include "platform/engine/ui/Text.h"

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/locale/Localization.h"

namespace engine {

void Text::SetText(const std::string& t) {
  text = t;
  messageId.clear();
  args_.clear();
}

void Text::SetMessage(std::string id, MessageArgs args) {
  messageId = std::move(id);
  args_ = std::move(args);
  // The English words, for whoever reads `text`.
  text = Localization::Get().FormatSource(messageId, args_);
  builtAt_ = 0;
}

const std::string& Text::DisplayedText() const {
  if (messageId.empty() && !formatNumbers) return text;
  const uint64_t now = Localization::Revision();
  if (builtAt_ == now && builtFrom_ == text) return displayed_;
  auto& loc = Localization::Get();
  if (!messageId.empty()) {
    const std::string* t = loc.Find(messageId);
    displayed_ = t ? MessageTemplate::Fill(*t, args_, loc.numbers()) : text;
  } else {
    displayed_ = text;
  }
  if (formatNumbers) displayed_ = loc.numbers().DigitsIn(displayed_);
  builtFrom_ = text;
  builtAt_ = now;
  return displayed_;
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.field<&Text::text>()
      .field<&Text::messageId>()
      .field<&Text::formatNumbers>()
      .field<&Text::font>()
      .field<&Text::fontSize>()
      .field<&Text::fontStyle>()
      .field<&Text::alignment>()
      .field<&Text::lineSpacing>()
      .op<&Text::SetText>();
}

TL_REGISTER_TYPE_WITH_BASE(Text, Graphic)

}  // namespace engine
