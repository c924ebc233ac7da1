# Warning and sanitizer flags shared by every target of the project.
add_library(vesk_options INTERFACE)
target_compile_options(vesk_options INTERFACE -Wall -Wextra -Wpedantic)
if(VESK_WERROR)
  target_compile_options(vesk_options INTERFACE -Werror)
endif()

if(VESK_SANITIZE STREQUAL "address")
  target_compile_options(vesk_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(vesk_options INTERFACE -fsanitize=address,undefined)
elseif(VESK_SANITIZE STREQUAL "thread")
  target_compile_options(vesk_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vesk_options INTERFACE -fsanitize=thread)
elseif(NOT VESK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VESK_SANITIZE must be empty, address or thread")
endif()

# The fuzz tree: every library gets libFuzzer's coverage hooks and the address and undefined-behaviour
# checks; the fuzz targets add libFuzzer's main when they link (fuzz/CMakeLists.txt).
if(VESK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VESK_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT VESK_SANITIZE STREQUAL "" OR WIN32)
    message(FATAL_ERROR "VESK_FUZZ is a native build of its own, without VESK_SANITIZE")
  endif()
  target_compile_options(vesk_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vesk_options INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
  # Unicode Windows API, Windows 10 declarations, and executables that need no MinGW DLLs.
  target_compile_definitions(vesk_options INTERFACE UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  target_link_options(vesk_options INTERFACE -static)
  # The same sources make the same executables: no link time in the PE header, no build folder in
  # the file names that debug information and assertions carry.
  target_link_options(vesk_options INTERFACE -Wl,--no-insert-timestamp)
  target_compile_options(vesk_options INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                         -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
