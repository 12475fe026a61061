# Source discovery. Each subsystem is a folder under src/. Code that calls the operating system
# lives in a win/ subfolder of its subsystem, or in a subsystem that exists only on Windows.
set(CW_WINDOWS_ONLY_SUBSYSTEMS main forms)

function(cw_portable_sources out)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*.cpp)
  set(result)
  foreach(f IN LISTS all)
    get_filename_component(dir ${f} DIRECTORY)
    get_filename_component(sub ${dir} NAME)
    if(NOT sub IN_LIST CW_WINDOWS_ONLY_SUBSYSTEMS)
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(cw_windows_sources out)
  file(GLOB layer CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/win/*.cpp)
  set(result ${layer})
  foreach(sub IN LISTS CW_WINDOWS_ONLY_SUBSYSTEMS)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${sub}/*.cpp)
    list(APPEND result ${more})
  endforeach()
  # The program entries (and the shipping programs' terminate handler) are linked into their
  # programs only, so tests can link everything else.
  list(FILTER result EXCLUDE REGEX "/startup/win/SetupProgram\\.cpp$")
  list(FILTER result EXCLUDE REGEX "/loader/win/[A-Za-z]+Program\\.cpp$")
  list(FILTER result EXCLUDE REGEX "/common/win/QuietTerminate\\.cpp$")
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Some state is one for the whole Wine session, so tests that use it must not overlap: Program
# Manager's DDE service name (progman_dde: tests that start a stand-in server or expect none),
# the sample installation's fixed registry keys and program group (sample_app), and the one
# registry value of the moves pending until the next restart (pending_renames). A test file
# declares what it shares in a comment line of its own, "// Resource lock: NAME" or
# "# Resource lock: NAME"; every test made from the file holds those locks.
function(cw_declared_locks out file)
  file(STRINGS ${file} lines REGEX "^(//|#) Resource lock: [a-z0-9_]+$")
  set(locks)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^(//|#) Resource lock: " "" lock "${line}")
    list(APPEND locks ${lock})
  endforeach()
  set(${out} ${locks} PARENT_SCOPE)
endfunction()

# A test that changes what the whole Wine session sees while it runs (Wine's locale, which a
# process started in another locale writes into the prefix's registry) declares "# Runs alone."
# (or "// Runs alone.") in a line of its own: no other test runs beside it.
function(cw_lock_shared_services test file)
  cw_declared_locks(locks ${file})
  if(locks)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${locks})
  endif()
  file(STRINGS ${file} alone REGEX "^(//|#) Runs alone\\.$")
  if(alone)
    set_property(TEST ${test} PROPERTY RUN_SERIAL TRUE)
  endif()
endfunction()

# One ctest entry per GoogleTest suite of a Windows test program (run under Wine), named
# <Prefix>.<Suite> so that a failure names the behaviour. The suites of one program keep running
# one after another, as when the program ran them all (they may share files and keys).
function(cw_add_suite_tests target prefix)
  set(suites)
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} lines REGEX "^TEST(_F)?\\([A-Za-z0-9_]+,")
    set(file_suites)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND file_suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES file_suites)
    cw_declared_locks(locks ${f})
    foreach(suite IN LISTS file_suites)
      if(NOT suite IN_LIST suites)
        list(APPEND suites ${suite})
        add_test(NAME ${prefix}.${suite} COMMAND ${target} --gtest_filter=${suite}.*)
        set_tests_properties(${prefix}.${suite} PROPERTIES LABELS win TIMEOUT 600
                             RESOURCE_LOCK ${target})
      endif()
      if(locks)
        set_property(TEST ${prefix}.${suite} APPEND PROPERTY RESOURCE_LOCK ${locks})
      endif()
    endforeach()
  endforeach()
endfunction()
