# GoogleTest: the system's compiled library natively; compiled from Debian's sources when cross-compiling,
# since no MinGW build of it is packaged.
function(vesk_find_gtest)
  if(TARGET GTest::gtest_main)
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    set(gtest_src /usr/src/googletest)
    if(NOT EXISTS ${gtest_src}/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest sources not found in ${gtest_src} (install libgtest-dev)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(${gtest_src} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endfunction()

include(GoogleTest)

# add_unit_test(name source...): one test executable linked with GoogleTest's main and the project's options.
# Natively every test case is its own CTest test; under Wine the whole binary is one CTest test, because
# a Wine start costs far more than a test case.
function(add_unit_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  vesk_find_gtest()
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main vesk_options)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
