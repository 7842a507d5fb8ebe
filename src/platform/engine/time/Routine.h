#pragma once
#include <concepts>
#include <cstddef>
#include <coroutine>
#include <functional>
#include <memory>

#include "platform/engine/time/Time.h"

namespace engine {

// Awaitables for routines.
struct NextFrame {};
struct WaitForSeconds {
  float seconds;  // seconds of scaled game time: never ends while the time scale is 0
  explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
  float seconds;  // real seconds
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitForEndOfFrame {};

// Anything that reports completion (scene loads, web requests) can be awaited.
template <class T>
concept Pollable = requires(const T& t) {
  { t.isDone() } -> std::convertible_to<bool>;
};

// A timed routine: a coroutine started on a component with StartCoroutine.
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.5f);
//     ...
//   }
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, NextFrame, Scaled, Realtime, Until, EndOfFrame, Child };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    bool negate = false;  // WaitWhile: resume once the predicate turns false
    int frame = 0;
    double until = 0;
    std::function<bool()> predicate;
    // An awaited operation: kept alive here and polled through pollDone,
    // so that waiting on it allocates nothing.
    std::shared_ptr<const void> pollTarget;
    bool (*pollDone)(const void*) = nullptr;
    Handle child;
    Handle parent;

    // Frames come from a per-size free list: starting a routine allocates
    // only while the list is still growing, and a finished routine's frame
    // is reused by the next one of its size.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // The wait is over (polls the condition or the awaited operation).
    bool ConditionMet() const {
      if (pollDone) return pollDone(pollTarget.get());
      return predicate && predicate() != negate;
    }
    void ClearWait() {
      wait = WaitKind::None;
      if (predicate) predicate = nullptr;
      if (pollDone) {
        pollDone = nullptr;
        pollTarget.reset();
      }
      negate = false;
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // The waits every frame's resumes go through are inline.
    std::suspend_always await_transform(NextFrame) {
      wait = WaitKind::NextFrame;
      frame = Time::frameCount;
      return {};
    }
    std::suspend_always await_transform(WaitForSeconds w) {
      wait = WaitKind::Scaled;
      frame = Time::frameCount;
      until = Time::timeAsDouble + double(w.seconds);
      return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      wait = WaitKind::Realtime;
      frame = Time::frameCount;
      until = Time::unscaledTimeAsDouble + double(w.seconds);
      return {};
    }
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    template <Pollable P>
    std::suspend_always await_transform(std::shared_ptr<P> op) {
      pollDone = [](const void* o) { return bool(static_cast<const P*>(o)->isDone()); };
      pollTarget = std::move(op);
      return WaitOnCondition();
    }

    struct ChildAwaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      bool await_suspend(Handle parent) noexcept;
      void await_resume() const noexcept {}
    };
    // A nested routine runs at once up to its first wait; the outer one
    // carries on when the nested one has finished.
    ChildAwaiter await_transform(Routine r);

   private:
    std::suspend_always WaitOnCondition();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return bool(h_); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// A lambda's captures live in the lambda object, not in the frame of the
// routine it returns: `[tram]() -> Routine {...}()` reads `tram` from a
// temporary that is gone after the routine's first wait. RoutineOf takes the
// lambda by value into its own frame and runs its routine nested, so the
// captures live exactly as long as the routine:
//   StartCoroutine([tram]() -> engine::Routine { co_await ...; tram->... });
// (Component::StartCoroutine does this for any callable it is given.)
// Plain functions are safe as they are: their parameters are copied into the
// frame, so pass values, not references to locals.
template <class F>
Routine RoutineOf(F f) {
  co_await f();
}

}  // namespace engine
