#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace platform::camera {

enum class BlendStyle { Cut, EaseInOut, Linear };
inline constexpr std::array<std::string_view, 3> kBlendStyleNames = {"Cut", "EaseInOut", "Linear"};

// Sits on the main camera and shows the best live virtual camera each frame:
// it moves its own transform to that camera's output and sets the lens of a
// Camera on the same object. When the best camera changes it blends from
// what it showed to the new camera over `defaultBlendTime`.
class CameraBrain : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<CameraBrain>& t);

  BlendStyle defaultBlendStyle = BlendStyle::EaseInOut;
  float defaultBlendTime = 2;  // seconds
  // Blends in real time, through pause and slow motion.
  bool ignoreTimeScale = false;

  void OnEnable() override;
  void OnDisable() override;

  VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }
  // Time fraction of the running blend (1 when none runs), and the weight of
  // the new camera after easing.
  float blendProgress() const;
  float blendWeight() const;
  float fieldOfView() const { return output_.fieldOfView; }
  const CameraState& output() const { return output_; }

  // Picks, blends and applies; run by the camera system after the virtual
  // cameras have moved.
  void UpdateBrain();

 private:
  engine::Ref<VirtualCamera> live_;
  engine::Ref<VirtualCamera> from_;
  CameraState fromSnapshot_;
  CameraState output_;
  bool hasOutput_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0;
  float blendTime_ = 0;
  BlendStyle blendStyle_ = BlendStyle::EaseInOut;
};

}  // namespace platform::camera

namespace engine {
template <>
struct FieldCodec<platform::camera::BlendStyle> {
  static void Read(platform::camera::BlendStyle& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
      for (size_t i = 0; i < platform::camera::kBlendStyleNames.size(); ++i)
        if (platform::camera::kBlendStyleNames[i] == j.get<std::string>()) {
          v = static_cast<platform::camera::BlendStyle>(i);
          return;
        }
      return c.Error("unknown blend style \"" + j.get<std::string>() + "\" (Cut, EaseInOut or Linear)");
    }
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < 3) {
      v = static_cast<platform::camera::BlendStyle>(j.get<int>());
      return;
    }
    c.Error("expected Cut, EaseInOut or Linear");
  }
  static Json Write(const platform::camera::BlendStyle& v, SaveContext&) {
    return std::string(platform::camera::kBlendStyleNames[size_t(v)]);
  }
};
}  // namespace engine
