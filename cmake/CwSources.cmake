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
  # The program entries are linked into their programs only, so tests can link everything else.
  list(FILTER result EXCLUDE REGEX "/startup/win/SetupProgram\\.cpp$")
  list(FILTER result EXCLUDE REGEX "/loader/win/[A-Za-z]+Program\\.cpp$")
  list(FILTER result EXCLUDE REGEX "/uninstall/win/UninstallProgram\\.cpp$")
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Some state is one for the whole Wine session, so tests that use it must not overlap: Program
# Manager's DDE service name (tests that start a stand-in server or expect none), and the sample
# installation's fixed registry keys and program group (tests that install examples/sample), and
# the moves pending until the next restart.
function(cw_lock_shared_services test)
  set(locks)
  foreach(f IN LISTS ARGN)
    file(READ ${f} text)
    if(text MATCHES "PROGMAN|ddeserver")
      list(APPEND locks progman_dde)
    endif()
    if(text MATCHES "\"examples\" / \"sample\"")
      list(APPEND locks sample_app)
    endif()
    # The list of moves and deletions pending until the next restart is one registry value.
    if(text MATCHES "PendingFileRenameOperations|PendingRename|pending_renames|RestartReplace")
      list(APPEND locks pending_renames)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES locks)
  if(locks)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()
