# Batched ("unity") compilation for the test builds. With CMAKE_UNITY_BUILD
# on (the asan, tsan and fuzz presets), each folder's sources are compiled in
# batches of CMAKE_UNITY_BUILD_BATCH_SIZE files, one translation unit per
# batch: the engine's headers, nlohmann/json and gtest are then parsed and
# their inline code generated once per batch instead of once per file. The
# play and bench builds compile file by file, as before.
#
# A file whose file-local names (anonymous namespace, `static`, explicit
# instantiations) collide with another file of its folder is compiled on its
# own. A new collision shows as "redefinition of ..." (or "conflicting
# declaration", "ambiguous") in a Unity/unity_N_cxx.cxx file: add the later
# file named in the error here.
set(TL_UNITY_ALONE
  # engine: State/S(), ContentDir(), MouseKey()
  src/platform/engine/core/PlayerErrors.cpp
  src/platform/engine/core/QualitySettings.cpp
  src/platform/engine/core/SceneManager.cpp
  src/platform/engine/content/Resources.cpp
  src/platform/engine/content/Settings.cpp
  src/platform/engine/input/InputFeed.cpp
  # SDK stand-ins: Backend()/BackendMutex()/Hook(), g_mutex, mutex
  src/platform/device/SystemSettings.cpp
  src/platform/device/UrlOpener.cpp
  src/platform/device/Vibration.cpp
  src/platform/attribution_sdk/Script.cpp
  src/platform/analytics_sdk/Service.cpp
  src/platform/ads_sdk/HouseNetwork.cpp
  src/platform/ads_sdk/MobileAds.cpp
  # (its file-local `status` would shadow later files' parameters for clang)
  src/platform/ads_sdk/ConsentInformation.cpp
  # desktop window: Xlib's macros (None, Status, Bool, ...) must not reach its neighbours
  src/platform/desktop/window/BareX11Placement.cpp
  # game: kDefaultVolume, Tram()/LevelEvent(), AllAds(), and the ad owner's
  # explicit instantiations (one per file that defines its members)
  src/services/SoundManager.cpp
  src/world/PassengerSystem.cpp
  src/ads/BannerAd.cpp
  src/ads/FullScreenAdOwner.cpp
  src/ads/FullScreenAdRetry.cpp
  src/ads/FullScreenAdShowing.cpp
  # start-up: Kind, LoadInputScript(), ParseNumber(), Action, and two
  # files that name the tram's follower and the ad overlay host when
  # another file's names are in scope
  src/app/InputScript.cpp
  src/app/PlaySession.cpp
  src/app/RunRecorder.cpp
  src/app/AppOptions.cpp
  src/app/ScriptPlayer.cpp
  src/app/SoakRun.cpp
  src/app/TrafficSensor.cpp
  # the page's requests: Failure() (as in HttpMessage.cpp)
  src/platform/web/requests/FetchHttp.cpp
  # desktop: LayerVisible(), kRegular
  src/platform/desktop/gl/GlScenePass.cpp
  src/platform/desktop/text/GlyphAtlas.cpp
  # tests: Settle(), Sorted()
  tests/platform/ads_sdk/FullScreenAdTest.cpp
  tests/platform/engine/physics/TriggerRobustnessTest.cpp
)

if(CMAKE_UNITY_BUILD)
  foreach(f IN LISTS TL_UNITY_ALONE)
    set_source_files_properties("${CMAKE_SOURCE_DIR}/${f}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes every file but the batch's own as a header and then warns
    # that a type of a file-local name (a fixture, a coroutine frame) has no
    # linkage; that warning is about headers only.
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
