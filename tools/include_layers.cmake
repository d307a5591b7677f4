# The layers of the tree and the check that keeps them: each library folder
# includes headers of its own folder and of the folders it may use below it,
# never of one above or beside it. Run as
#   cmake -DSOURCE_DIR=<top of the tree> -P tools/include_layers.cmake
# It names every include that runs the wrong way and fails when there is one.

cmake_minimum_required(VERSION 3.22)

# folder: the folders it may use.
set(SPW_LAYERS
  "platform:"
  "engine:platform"
  "files:platform engine"
  "print:platform engine"
  "config:platform engine print"
  "ui:platform engine config"
  "png:platform engine files"
  "program:platform engine files print config ui png")
# Folders that are no library; no library includes them.
set(SPW_OUTSIDE tools tests bench)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "include_layers: SOURCE_DIR is not set")
endif()

set(folders ${SPW_OUTSIDE})
foreach(layer ${SPW_LAYERS})
  string(REGEX REPLACE ":.*" "" folder "${layer}")
  list(APPEND folders ${folder})
endforeach()

set(faults 0)
foreach(layer ${SPW_LAYERS})
  string(REGEX REPLACE ":.*" "" folder "${layer}")
  string(REGEX REPLACE "^[^:]*:" "" below "${layer}")
  separate_arguments(below)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
      # SDL only in its backend.
      if(header MATCHES "^SDL" AND NOT source MATCHES "^platform/sdl/")
        message(SEND_ERROR "${source} includes ${header}: SDL belongs to platform/sdl only")
        math(EXPR faults "${faults} + 1")
        continue()
      endif()
      if(NOT header MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" target "${header}")
      if(target STREQUAL folder OR NOT target IN_LIST folders OR target IN_LIST below)
        continue()
      endif()
      string(REPLACE ";" " " may "${below}")
      if(may STREQUAL "")
        set(may "nothing else")
      endif()
      message(SEND_ERROR "${source} includes ${header}: ${folder}/ may use ${may}")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "include_layers: ${faults} include(s) against the layers")
endif()
message(STATUS "include_layers: every include keeps to the layers")
