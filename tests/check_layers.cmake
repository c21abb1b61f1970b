# Fails when a source file includes a header of a layer above its own:
#   cmake -DROOT=DIR -P check_layers.cmake
# The layers, from the bottom: engine; vehicle and services; game; app. A
# lower layer that must ask an upper one installs a callback instead.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=DIR -P check_layers.cmake")
endif()

set(above_engine vehicle services game app)
set(above_vehicle game app)
set(above_services game app)
set(above_game app)

set(faults 0)
foreach(layer engine vehicle services game)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.cpp)
  list(SORT files)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "include[ \t]*[<\"]([a-z]+)/")
        set(target ${CMAKE_MATCH_1})
        if(target IN_LIST above_${layer})
          file(RELATIVE_PATH rel ${ROOT} ${f})
          string(STRIP "${line}" line)
          message("${rel}: ${line}: ${layer}/ must not include ${target}/ (it is a layer above)")
          math(EXPR faults "${faults} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) point up a layer")
endif()
