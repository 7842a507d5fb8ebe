#pragma once
#include <curl/curl.h>
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop/http/CurlTransfer.h"

namespace platform::desktop {

// Every web request of the process runs on one thread through one libcurl
// multi handle: transfers share connections, name lookups and the loaded
// authorities, and a hanging server holds up no other request. Completions
// are called on this thread.
class TransferThread {
 public:
  // The process's one transfer thread, started on first use. It lives until
  // the process exits; at exit it ends the transfers still running as
  // aborted and stops before the TLS library cleans itself up.
  static TransferThread& Instance();

  // Hands a transfer over; its completion runs on the transfer thread (at
  // once, as aborted, once the process is shutting down).
  void Submit(std::unique_ptr<CurlTransfer> transfer);
  // False when libcurl could not start; every request is then answered as aborted.
  bool ok() const { return multi_ != nullptr; }

  // Ends the transfers still running as aborted and stops the thread; later
  // requests are answered as aborted at once. Called at exit.
  void Shutdown();

  // True while the thread sleeps with no transfer in its hands and none
  // waiting: it is then in no library call but the wait itself.
  bool Idle() const { return idle_.load(); }

  TransferThread(const TransferThread&) = delete;
  TransferThread& operator=(const TransferThread&) = delete;

 private:
  TransferThread();
  void Run();
  void TakeNew();
  void Reap();
  void DropAborted();

  pid_t pid_;
  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::unique_ptr<CurlTransfer>> incoming_;
  bool closing_ = false;
  // Only the transfer thread touches these.
  std::vector<std::unique_ptr<CurlTransfer>> running_;
  std::atomic<bool> idle_{false};
  std::thread thread_;
};

}  // namespace platform::desktop
