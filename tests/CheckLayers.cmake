# The include rules of the engine's layers, checked over the source tree (cmake -P, run by CTest):
# - engine/core includes no other engine module; engine/serialize includes only core and itself;
# - engine code includes only engine headers (never the game in src/);
# - a module's private folder (engine/<module>/internal/) is included only by that module.
# Each broken rule is one line naming the file and the include.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "run with -DSOURCE_DIR=<the source tree>")
endif()

set(problems "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
     "${SOURCE_DIR}/tools/*.cpp")
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  string(REGEX MATCH "^engine/([a-z]+)/" in_engine "${file}")
  set(module "${CMAKE_MATCH_1}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^engine/([a-z]+)/" to_engine "${header}")
    set(target "${CMAKE_MATCH_1}")
    if(in_engine)
      if(NOT to_engine)
        list(APPEND problems "${file}: includes \"${header}\" (engine code includes only engine headers)")
      elseif(module STREQUAL "core" AND NOT target STREQUAL "core")
        list(APPEND problems "${file}: includes \"${header}\" (engine/core includes no module above it)")
      elseif(module STREQUAL "serialize" AND NOT target MATCHES "^(core|serialize)$")
        list(APPEND problems "${file}: includes \"${header}\" (engine/serialize includes only core and itself)")
      endif()
    endif()
    if(header MATCHES "^engine/([a-z]+)/internal/")
      if(NOT module STREQUAL CMAKE_MATCH_1)
        list(APPEND problems "${file}: includes \"${header}\" (a module's internal/ folder is private to it)")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
