#include "platform/desktop/http/TransferThread.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace platform::desktop {
namespace {

// How often transfers given up by their callers are looked for while the
// network is quiet; libcurl's own progress checks catch them sooner mid-transfer.
constexpr int kAbortCheckMs = 50;
// With nothing to carry the thread sleeps until a request (or the exit)
// wakes it; this is only the longest sleep between two looks.
constexpr int kIdleWaitMs = 60000;
// Idle connections kept for reuse.
constexpr long kMaxCachedConnections = 4;

// Stops the transfer thread when static objects are destroyed at exit.
struct StopAtExit {
  TransferThread* thread;
  ~StopAtExit();
};

}  // namespace

TransferThread& TransferThread::Instance() {
  // The library starts the TLS library, which registers its own clean-up at
  // exit first; the thread is stopped before that clean-up, never after.
  // The object itself is never destroyed: a request started while static
  // objects go away still finds it and is answered as aborted.
  static TransferThread* instance = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return new TransferThread;
  }();
  static StopAtExit stop{instance};
  // A forked child has the parent's object but not its thread, and must not
  // share its connections: it gets a thread and a multi handle of its own.
  // (No lock: the parent may have held it when it forked.)
  static std::atomic<TransferThread*> current{instance};
  TransferThread* own = current.load();
  if (own->pid_ == ::getpid()) return *own;
  auto* fresh = new TransferThread;
  if (current.compare_exchange_strong(own, fresh)) {
    stop.thread = fresh;
    return *fresh;
  }
  // Another of the child's threads made one first.
  fresh->Shutdown();
  return *own;
}

StopAtExit::~StopAtExit() { thread->Shutdown(); }

TransferThread::TransferThread() : pid_(::getpid()) {
  multi_ = curl_multi_init();
  // Without a multi handle every request is answered as aborted.
  if (!multi_) return;
  curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMaxCachedConnections);
  thread_ = std::thread([this] { Run(); });
}

void TransferThread::Submit(std::unique_ptr<CurlTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    if (!closing_ && multi_) {
      incoming_.push_back(std::move(transfer));
      curl_multi_wakeup(multi_);
      return;
    }
  }
  transfer->FinishAborted();
}

void TransferThread::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    closing_ = true;
    if (multi_) curl_multi_wakeup(multi_);
  }
  if (thread_.joinable()) thread_.join();
}

void TransferThread::Run() {
  // A server that hangs up mid-upload must not end the game with SIGPIPE;
  // the signal goes to the thread that wrote, and this one never takes it.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  for (;;) {
    TakeNew();
    {
      std::lock_guard lock(mutex_);
      if (closing_) break;
    }
    int active = 0;
    curl_multi_perform(multi_, &active);
    Reap();
    DropAborted();
    bool nothingWaiting = false;
    {
      std::lock_guard lock(mutex_);
      nothingWaiting = incoming_.empty();
    }
    idle_.store(running_.empty() && nothingWaiting);
    curl_multi_poll(multi_, nullptr, 0, running_.empty() ? kIdleWaitMs : kAbortCheckMs, nullptr);
    idle_.store(false);
  }

  std::vector<std::unique_ptr<CurlTransfer>> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(incoming_);
  }
  for (auto& t : running_) {
    curl_multi_remove_handle(multi_, t->handle());
    left.push_back(std::move(t));
  }
  running_.clear();
  for (auto& t : left) t->FinishAborted();
  left.clear();
  curl_multi_cleanup(multi_);
}

void TransferThread::TakeNew() {
  std::vector<std::unique_ptr<CurlTransfer>> fresh;
  {
    std::lock_guard lock(mutex_);
    fresh.swap(incoming_);
  }
  for (auto& t : fresh) {
    if (curl_multi_add_handle(multi_, t->handle()) != CURLM_OK) {
      t->Finish(CURLE_FAILED_INIT);
      continue;
    }
    running_.push_back(std::move(t));
  }
}

void TransferThread::Reap() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* handle = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto it = std::find_if(running_.begin(), running_.end(),
                           [handle](const auto& t) { return t->handle() == handle; });
    curl_multi_remove_handle(multi_, handle);
    if (it == running_.end()) continue;
    std::unique_ptr<CurlTransfer> done = std::move(*it);
    running_.erase(it);
    done->Finish(code);
  }
}

void TransferThread::DropAborted() {
  for (auto it = running_.begin(); it != running_.end();) {
    if (!(*it)->ShouldAbort()) {
      ++it;
      continue;
    }
    curl_multi_remove_handle(multi_, (*it)->handle());
    std::unique_ptr<CurlTransfer> aborted = std::move(*it);
    it = running_.erase(it);
    aborted->FinishAborted();
  }
}

}  // namespace platform::desktop
