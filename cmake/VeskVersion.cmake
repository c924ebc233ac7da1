# The version of the VERSION file (PROJECT_VERSION) as a header and as Windows version resources.

# vesk_version: "version.h", with VESK_VERSION, for whatever prints the version.
set(vesk_generated ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${vesk_generated}/version.h CONTENT [[#pragma once
// Made from the VERSION file at configure time.
namespace vesk {
inline constexpr char VESK_VERSION[] = "@PROJECT_VERSION@";
}  // namespace vesk
]] @ONLY)
add_library(vesk_version INTERFACE)
target_include_directories(vesk_version INTERFACE ${vesk_generated})

# vesk_version_resource(TARGET DESCRIPTION text [MANIFEST] [ICON]): a VERSIONINFO resource naming the
# target's file, with MANIFEST the application manifest and with ICON the application icon, linked
# into a Windows executable.
function(vesk_version_resource target description)
  cmake_parse_arguments(V "MANIFEST;ICON" "" "" ${ARGN})
  set(VESK_RC_DESCRIPTION "${description}")
  set(VESK_RC_NAME "${target}")
  set(VESK_RC_FILENAME "${target}.exe")
  file(READ ${PROJECT_SOURCE_DIR}/res/version.rc.in text)
  string(CONFIGURE "${text}" text @ONLY)
  if(V_MANIFEST)
    set(manifest ${vesk_generated}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/res/vesk.manifest.in ${manifest} @ONLY)
    string(APPEND text "\n#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${manifest}\"\n")
  endif()
  if(V_ICON)
    string(APPEND text "\n1 ICON \"${PROJECT_SOURCE_DIR}/res/vesk.ico\"\n")
  endif()
  set(rc ${vesk_generated}/${target}-version.rc)
  # Written only when the text changes, so a configure run does not rebuild the executables.
  file(CONFIGURE OUTPUT ${rc} CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/version.rc.in
               ${PROJECT_SOURCE_DIR}/res/vesk.manifest.in)
endfunction()
