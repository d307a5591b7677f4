# Puts the default configuration file beside the programs when there is none.
# A file that is there already is never replaced, not even by a newer default:
# it holds what the user wrote into it and what the programs wrote back at
# exit. To start again from the default, delete it and build.
#
#   cmake -DDEFAULT_CONFIG=<the default file> -DCONFIG=<where it goes> -P place_default_config.cmake
if(NOT DEFINED DEFAULT_CONFIG OR NOT DEFINED CONFIG)
  message(FATAL_ERROR "usage: cmake -DDEFAULT_CONFIG=FILE -DCONFIG=FILE -P place_default_config.cmake")
endif()

get_filename_component(directory "${CONFIG}" DIRECTORY)
get_filename_component(name "${CONFIG}" NAME)
string(TOUPPER "${name}" upperName)
# The programs find the file under any letters, and a dangling link is a file
# the user put there too.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${directory}" "${directory}/*")
foreach(entry IN LISTS entries)
  string(TOUPPER "${entry}" upperEntry)
  if(upperEntry STREQUAL upperName)
    return()
  endif()
endforeach()
if(EXISTS "${CONFIG}" OR IS_SYMLINK "${CONFIG}")
  return()
endif()

# Copied whole under another name first, then moved in without replacing
# anything, so that a program writing the file at the same moment keeps it.
string(RANDOM LENGTH 8 suffix)
set(temporary "${directory}/.${name}-${suffix}")
file(COPY_FILE "${DEFAULT_CONFIG}" "${temporary}")
file(RENAME "${temporary}" "${CONFIG}" NO_REPLACE RESULT placed)
# Where the move is a second hard link, the first goes now.
file(REMOVE "${temporary}")
if(placed STREQUAL "0")
  message(STATUS "Placed the default ${name} in ${directory}")
endif()
