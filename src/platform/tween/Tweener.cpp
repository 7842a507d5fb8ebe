/*
 * Builds a getter-and-setter tween, adds it to the running world's manager and returns it, so
 * caller and manager share ownership. The template's body is here and not in the header, so other
 * files link only against the instantiations below.
 */
#include "platform/tween/Tweener.h"

#include "platform/tween/TweenManager.h"

namespace platform::tween {

// `type_identity_t` keeps `get` and `set` out of deduction, which lets callers pass plain lambdas.
template <class T>
std::shared_ptr<Tweener<T>> To(std::type_identity_t<std::function<T()>> get,
                               std::type_identity_t<std::function<void(const T&)>> set, T end, float duration) {
  auto t = std::make_shared<Tweener<T>>(std::move(get), std::move(set), end, duration);
  TweenManager::Get().Add(t);
  return t;
}

// A further value type needs its own instantiation here and a `TweenValue` specialisation.
template std::shared_ptr<Tweener<float>> To<float>(std::function<float()>, std::function<void(const float&)>, float,
                                                   float);
template std::shared_ptr<Tweener<engine::Vector3>> To<engine::Vector3>(std::function<engine::Vector3()>,
                                                                       std::function<void(const engine::Vector3&)>,
                                                                       engine::Vector3, float);
template std::shared_ptr<Tweener<engine::Color>> To<engine::Color>(std::function<engine::Color()>,
                                                                   std::function<void(const engine::Color&)>,
                                                                   engine::Color, float);

}  // namespace platform::tween
