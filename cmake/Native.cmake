# Native build: cwbuild, unit tests, fuzzers, benchmarks, end-to-end tests.
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
include(GoogleTest)

file(GLOB CWBUILD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/cwbuild/*.cpp)
list(FILTER CWBUILD_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(cwbuildlib STATIC ${CWBUILD_SOURCES})
target_include_directories(cwbuildlib PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(cwbuildlib PUBLIC cwcore nlohmann_json::nlohmann_json)
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/cwbuild/main.cpp)
  add_executable(cwbuild ${CMAKE_SOURCE_DIR}/tools/cwbuild/main.cpp)
  target_link_libraries(cwbuild PRIVATE cwbuildlib)
  # The Windows programs an output may carry (setup.exe, cwloader.exe, cwreg.exe) are looked
  # for beside cwbuild, then in the shipping build tree.
  if(CW_SETUP_EXE)
    get_filename_component(cw_programs_dir ${CW_SETUP_EXE} DIRECTORY)
  else()
    set(cw_programs_dir ${CW_WIN32_BUILD_DIR})
  endif()
  if(cw_programs_dir)
    target_compile_definitions(cwbuild PRIVATE CW_PROGRAMS_DIR="${cw_programs_dir}")
  endif()
endif()

# Unit tests: one program per folder under tests/unit.
file(GLOB unit_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/unit/*)
foreach(dir IN LISTS unit_dirs)
  if(IS_DIRECTORY ${dir})
    get_filename_component(name ${dir} NAME)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(srcs)
      add_executable(unit_${name} ${srcs})
      target_include_directories(unit_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit)
      target_link_libraries(unit_${name} PRIVATE cwbuildlib cwcore GTest::gtest_main)
      gtest_discover_tests(unit_${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                           PROPERTIES LABELS unit)
    endif()
  endif()
endforeach()

if(CW_FUZZ)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(f IN LISTS fuzzers)
    get_filename_component(name ${f} NAME_WE)
    add_executable(${name} ${f})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE cwbuildlib cwcore)
  endforeach()
endif()

file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(f IN LISTS bench_srcs)
  get_filename_component(name ${f} NAME_WE)
  add_executable(${name} ${f})
  target_link_libraries(${name} PRIVATE cwbuildlib cwcore)
endforeach()

# End-to-end tests: each tests/e2e/test_*.py is one test, run against the Windows build tree.
if(CW_WIN32_BUILD_DIR)
  file(GLOB e2e CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.py)
  set(e2e_env
      CW_SOURCE_DIR=${CMAKE_SOURCE_DIR}
      CW_NATIVE_BUILD_DIR=${CMAKE_BINARY_DIR}
      CW_WIN32_BUILD_DIR=${CW_WIN32_BUILD_DIR}
      CW_CWBUILD=$<TARGET_FILE:cwbuild>
      CW_SETUP_EXE=${CW_SETUP_EXE})
  foreach(f IN LISTS e2e)
    get_filename_component(name ${f} NAME_WE)
    add_test(NAME e2e.${name}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run --python -m pytest -q -p no:cacheprovider ${f}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/e2e)
    set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "${e2e_env}" LABELS e2e TIMEOUT 900)
    cw_lock_shared_services(e2e.${name} ${f})
  endforeach()
  # The Windows build's own tests (run under Wine) belong to the same ctest run.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/IncludeWin32Tests.cmake)
  file(WRITE ${CMAKE_BINARY_DIR}/IncludeWin32Tests.cmake
       "if(EXISTS \"${CW_WIN32_BUILD_DIR}/CTestTestfile.cmake\")\n  include(\"${CW_WIN32_BUILD_DIR}/CTestTestfile.cmake\")\nendif()\n")
endif()
