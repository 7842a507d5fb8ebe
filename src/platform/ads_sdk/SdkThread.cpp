/*
 * Creates the shared task thread on the first call to Get.
 */
#include "platform/ads_sdk/SdkThread.h"

namespace platform::ads {

engine::TaskThread& SdkThread::Get() {
  static engine::TaskThread thread;
  return thread;
}

}  // namespace platform::ads
