# Shared build helpers.

# Adds each listed folder that has a CMakeLists.txt, so subsystems can land one at a time.
function(kelvaro_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kelvaro_library(name DEPS a b c): a static library over every .cpp/.h below the
# current folder (new files need no CMake edit).
function(kelvaro_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_definitions(${name} PUBLIC KELVARO_VERSION="${PROJECT_VERSION}")
  target_precompile_headers(${name} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/QtPrecompiled.h")
endfunction()

# kelvaro_picture_screens(var): the two offscreen screens picture checks run
# on (1600x1000 and 1280x800), as SCREENS pairs for kelvaro_tests; writes their
# platform configuration into the current build folder.
function(kelvaro_picture_screens var)
  set(screens "")
  foreach(size 1600x1000 1280x800)
    string(REPLACE "x" ";" wh "${size}")
    list(GET wh 0 w)
    list(GET wh 1 h)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/screen_${size}.json"
      "{ \"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": false,\n"
      "  \"screens\": [ { \"name\": \"screen${size}\", \"x\": 0, \"y\": 0, \"width\": ${w}, \"height\": ${h},\n"
      "                 \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
    list(APPEND screens "${size}=offscreen:configfile=${CMAKE_CURRENT_BINARY_DIR}/screen_${size}.json")
  endforeach()
  set(${var} "${screens}" PARENT_SCOPE)
endfunction()

# kelvaro_tests(DEPS a b c): one test program for every *_test.cpp in the current
# folder (a file with its own main() gets a program of its own); each GoogleTest
# case is its own CTest test, run offscreen, needing the database fixture.
# INCLUDES adds include folders; SCREENS (suffix=platform pairs) runs every case
# once per offscreen screen, its name ending in "@suffix". A suite whose name
# ends in "Child" is run only by its parent test, as a child process.
function(kelvaro_tests)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES;SCREENS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" prefix "${rel}")
  set(shared "")
  set(programs "")
  foreach(t IN LISTS tests)
    file(STRINGS "${t}" own_main REGEX "^int main\\(")
    if(own_main)
      get_filename_component(base "${t}" NAME_WE)
      add_executable(${prefix}_${base} "${t}")
      list(APPEND programs ${prefix}_${base})
    else()
      list(APPEND shared "${t}")
    endif()
  endforeach()
  if(shared)
    add_executable(${prefix}_tests ${shared})
    list(APPEND programs ${prefix}_tests)
  endif()
  foreach(exe IN LISTS programs)
    target_link_libraries(${exe} PRIVATE testsupport ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_include_directories(${exe} PRIVATE ${ARG_INCLUDES})
    target_precompile_headers(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/TestPrecompiled.h")
    if(ARG_SCREENS)
      foreach(screen IN LISTS ARG_SCREENS)
        string(FIND "${screen}" "=" eq)
        string(SUBSTRING "${screen}" 0 ${eq} suffix)
        math(EXPR eq "${eq} + 1")
        string(SUBSTRING "${screen}" ${eq} -1 platform)
        gtest_discover_tests(${exe}
          DISCOVERY_MODE PRE_TEST
          DISCOVERY_TIMEOUT 60
          TEST_FILTER "-*Child.*"
          TEST_SUFFIX "@${suffix}"
          PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=${platform}"
            FIXTURES_REQUIRED pgserver
            TIMEOUT 300)
      endforeach()
    else()
      gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "-*Child.*"
        PROPERTIES
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
          FIXTURES_REQUIRED pgserver
          TIMEOUT 300)
    endif()
  endforeach()
endfunction()
