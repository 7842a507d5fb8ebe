# The web build: Debian's emscripten, with nothing fetched at build time (no
# emscripten ports). Header-only Debian libraries are read from /usr/include
# through a folder of links, so that no host C library header is seen.
set(TL_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${TL_WEB_INCLUDE}")
foreach(lib nlohmann stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: run ./tramline.sh setup")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${TL_WEB_INCLUDE}/${lib}" SYMBOLIC)
endforeach()

# CMake knows no whole-archive link for this toolchain; its linker takes the
# same flags as the native one. The game's library is linked whole so that a
# component type only content names still registers itself.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${TL_WEB_INCLUDE}")
add_library(tl_stb INTERFACE)
target_include_directories(tl_stb SYSTEM INTERFACE "${TL_WEB_INCLUDE}")

# Web threads: the SDK stand-ins' worker threads and the requests they block
# on run in web workers over shared memory (docs/web.md says why).
add_compile_options(-pthread -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions -Wno-pthreads-mem-growth)
add_library(Threads::Threads INTERFACE IMPORTED)

# The C++20 names emscripten's libc++ 13 lacks (<coroutine>, std::bit_cast).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")

set(TL_PREFS_DEPS "")
set(TL_PREFS_EXCLUDE ${TL_NATIVE_PREFS_FILES})
set(TL_DEVICE_EXCLUDE ${TL_NATIVE_DEVICE_FILES})
# The browser's requests behind web/Http.h.
set(TL_HTTP_DIR src/platform/web/requests)
set(TL_HTTP_DEPS "")

# The page: build/web/index.html, tramline.js, tramline.wasm, the worker's
# script and the content pack.
function(tl_web_program)
  tl_module(web_storage src/platform/web/storage DEPS platform)
  tl_module(web_device src/platform/web/device DEPS platform)
  tl_module(web_window src/platform/web/window DEPS platform)
  tl_module(web_audio src/platform/web/audio DEPS platform)
  # The desktop's renderer and glyph atlas, built for OpenGL ES 3 (WebGL 2),
  # with stb's PNG and TrueType readers where the desktop has libpng and
  # FreeType; the desktop's window-bound parts stay out.
  tl_module(web_gl "src/platform/desktop/gl;src/platform/desktop/text;src/platform/web/gl;src/platform/web/text"
    DEPS platform tl_stb
    EXCLUDE platform/desktop/gl/ErrorScreen.cpp platform/desktop/gl/PngFile.cpp
            platform/desktop/gl/RenderWindow.cpp platform/desktop/text/FreeTypeFace.cpp)
  target_compile_definitions(web_gl PUBLIC TRAMLINE_GLES=1)
  tl_module(frontend_web src/app/web DEPS app_core web_storage web_device web_window web_audio web_gl)
  add_executable(tramline src/main/web_main.cpp)
  target_link_libraries(tramline PRIVATE frontend_web)
  set_target_properties(tramline PROPERTIES SUFFIX ".js")
  target_link_options(tramline PRIVATE
    -sENVIRONMENT=web,worker
    -sPTHREAD_POOL_SIZE=8
    -sDEFAULT_PTHREAD_STACK_SIZE=1048576
    -sTOTAL_STACK=8388608
    -sINITIAL_MEMORY=268435456
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=1073741824
    -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0
    -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=FS,callMain,addRunDependency,removeRunDependency,UTF8ToString
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -lidbfs.js)
  set(pack "${CMAKE_BINARY_DIR}/tramline-content.pack")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  add_custom_command(OUTPUT "${pack}"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web/pack_content.py"
      --content "${CMAKE_SOURCE_DIR}/content" --out "${pack}"
    DEPENDS ${content_files} "${CMAKE_SOURCE_DIR}/tools/web/pack_content.py"
    COMMENT "Packing the content for the page")
  set(page_files "")
  foreach(f index.html tramline-page.js tramline-page.css probe.txt)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${f}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/src/app/web/page/${f}" "${CMAKE_BINARY_DIR}/${f}"
      DEPENDS "${CMAKE_SOURCE_DIR}/src/app/web/page/${f}")
    list(APPEND page_files "${CMAKE_BINARY_DIR}/${f}")
  endforeach()
  add_custom_target(web_page ALL DEPENDS "${pack}" ${page_files})
  add_dependencies(tramline web_page)
endfunction()
