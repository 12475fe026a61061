# Windows build: setup.exe, the test kit and the Windows-side unit tests.
# Everything is linked statically so the programs import only Windows' own DLLs.
add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
# Stack protector with its support library linked in (libssp.a under -static); the linker's
# defaults keep ASLR (dynamic base) and DEP (NX compatible).
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)
# Optimised for size: -Os makes setup.exe two fifths smaller than -O3 and installs as fast (the
# time goes to inflating, in zlib's own build, and to the file system). Each function in a
# section of its own lets the linker drop those no program calls. (Not -fdata-sections: this
# compiler then puts zeroed variables into .data sections, stored in the file, not in .bss.)
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELEASE "-Os -DNDEBUG")
endforeach()
add_compile_options(-ffunction-sections)
add_link_options(-Wl,--gc-sections)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)

cw_windows_sources(CW_WIN_SOURCES)
add_library(cwwin STATIC ${CW_WIN_SOURCES})
target_include_directories(cwwin PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(cwwin PUBLIC cwcore)
# The programs that ship import only DLLs every supported Windows takes from the system itself;
# others (comctl32, version, mpr) are loaded at first use (common/win/SystemLibrary), and so are
# ole32 and oleaut32, which a run without COM does not need (common/win/ComUse).
set(CW_SHIPPED_IMPORTS comdlg32 shell32 advapi32 gdi32 user32 kernel32)
set(CW_SYSTEM_LIBS comctl32 ${CW_SHIPPED_IMPORTS} ole32 oleaut32 mpr version uuid)
target_link_libraries(cwwin PUBLIC ${CW_SHIPPED_IMPORTS})

# Each program's .rc names it and includes resources/program.rc: the one manifest and version
# resource all of them carry.
set(CW_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)
# windres reports no dependencies: a change to the shared manifest, version resource or a
# picture rebuilds every resource script that may include it.
file(GLOB_RECURSE cw_resource_inputs CONFIGURE_DEPENDS ${CW_RESOURCES_DIR}/*)
file(GLOB_RECURSE cw_resource_scripts CONFIGURE_DEPENDS ${CW_RESOURCES_DIR}/*.rc)
set_source_files_properties(${cw_resource_scripts} PROPERTIES OBJECT_DEPENDS "${cw_resource_inputs}")
set(CW_QUIET_TERMINATE ${CMAKE_SOURCE_DIR}/src/common/win/QuietTerminate.cpp)
# setup.exe is also the uninstaller it places beside an application as uninsNNN.exe.
add_executable(setup WIN32 ${CMAKE_SOURCE_DIR}/src/startup/win/SetupProgram.cpp ${CW_QUIET_TERMINATE}
               ${CW_RESOURCES_DIR}/setup.rc ${CW_RESOURCES_DIR}/pictures.rc)
target_link_libraries(setup PRIVATE cwwin)

# The sibling programs. The loader (the start of every single file cwbuild writes) is built
# from its own few sources (and zlib, to inflate setup.exe) without exceptions and linked as C,
# so no C++ library can get into it (a reference to one fails the link) and it stays small; the
# registration program run after a restart shares the install engine's registration.
set(CW_LOADER_SOURCES
    ${CMAKE_SOURCE_DIR}/src/loader/win/LoaderProgram.cpp ${CMAKE_SOURCE_DIR}/src/loader/win/LoaderPayload.cpp
    ${CMAKE_SOURCE_DIR}/src/loader/win/RunDirectory.cpp ${CMAKE_SOURCE_DIR}/src/loader/SetupCommand.cpp
    ${CMAKE_SOURCE_DIR}/src/common/CmdLineTail.cpp ${CMAKE_SOURCE_DIR}/src/common/win/SystemLibrary.cpp
    ${CMAKE_SOURCE_DIR}/src/common/win/FsRedirection.cpp
    ${CMAKE_SOURCE_DIR}/src/common/win/SystemRestart.cpp ${CMAKE_SOURCE_DIR}/src/common/win/SystemRandom.cpp
    ${CMAKE_SOURCE_DIR}/src/common/win/PrivateDirectory.cpp ${CMAKE_SOURCE_DIR}/src/setupdata/Crc32.cpp
    ${CMAKE_SOURCE_DIR}/src/setupdata/LoaderTrailer.cpp ${CMAKE_SOURCE_DIR}/src/setupdata/SecurityDirectory.cpp
    ${CMAKE_SOURCE_DIR}/resources/loader/loader.rc)
# A program linked as C gets the C++ compiler's libraries only from this list (the C++ programs
# are linked by the C++ driver, which adds its own): empty, so the loader links none of them.
set(CMAKE_CXX_IMPLICIT_LINK_LIBRARIES "")
function(cw_loader_program name)
  add_executable(${name} WIN32 ${CW_LOADER_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
                         -fno-threadsafe-statics)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE C)
  target_link_libraries(${name} PRIVATE ZLIB::ZLIB advapi32 user32 kernel32)
endfunction()
cw_loader_program(cwloader)
add_executable(cwreg WIN32 ${CMAKE_SOURCE_DIR}/src/loader/win/RegistrarProgram.cpp ${CW_QUIET_TERMINATE}
               ${CW_RESOURCES_DIR}/registrar.rc)
target_link_libraries(cwreg PRIVATE cwwin)


# cwbuild.exe: the builder for authors on Windows, from the same sources as the native one; a
# file of tools/cwbuild/win replaces the portable file of its name (the code page tables are the
# system's). Built with the POSIX thread model, which its compression threads need: it is a tool
# for today's Windows, not a program that ships to old ones. scripts/build.sh puts a copy beside
# the shipping programs, whose siblings it looks for beside itself.
if(CW_MINGW_THREADS STREQUAL "posix")
  file(GLOB cwbuild_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/cwbuild/*.cpp)
  file(GLOB cwbuild_win_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/cwbuild/win/*.cpp)
  foreach(f IN LISTS cwbuild_win_sources)
    get_filename_component(name ${f} NAME)
    list(REMOVE_ITEM cwbuild_sources ${CMAKE_SOURCE_DIR}/tools/cwbuild/${name})
  endforeach()
  # nlohmann-json is header-only: its headers, without the rest of the build machine's /usr/include.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/nlohmann-include)
  file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/nlohmann-include/nlohmann SYMBOLIC)
  add_executable(cwbuild ${cwbuild_sources} ${cwbuild_win_sources})
  target_include_directories(cwbuild PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  target_include_directories(cwbuild SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/nlohmann-include)
  target_link_libraries(cwbuild PRIVATE cwcore shell32)
  # SSE2 arithmetic with IEEE doubles, as on the native build, so the default pictures it draws
  # come out the same to the byte (the x87's wider registers round differently).
  target_compile_options(cwbuild PRIVATE -msse2 -mfpmath=sse)
  # The compressor's workers take much memory: all of the 4 GB a 32-bit program may have on
  # 64-bit Windows.
  target_link_options(cwbuild PRIVATE -Wl,--large-address-aware)
endif()

# The test kit: one console program per file in tools/testkit (shared code in tools/testkit/lib).
file(GLOB testkit_lib CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/testkit/lib/*.cpp)
add_library(testkitlib STATIC ${testkit_lib})
target_include_directories(testkitlib PUBLIC ${CMAKE_SOURCE_DIR}/tools/testkit/lib)
target_link_libraries(testkitlib PUBLIC ${CW_SYSTEM_LIBS})
file(GLOB testkit_progs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/testkit/*.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tools/testkit/testkit.rc PROPERTIES
                            OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tools/testkit/testkit.manifest)
foreach(f IN LISTS testkit_progs)
  get_filename_component(name ${f} NAME_WE)
  add_executable(${name} ${f} ${CMAKE_SOURCE_DIR}/tools/testkit/testkit.rc)
  target_link_libraries(${name} PRIVATE testkitlib)
endforeach()

# Fixture binaries built from our own sources (tests/fixtures/*.cpp, *.rc, *.idl).
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/fixtures/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fixtures ${CMAKE_BINARY_DIR}/fixtures)
endif()

# GoogleTest from Debian's sources, cross-built.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB win_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/win/*)
foreach(dir IN LISTS win_dirs)
  if(IS_DIRECTORY ${dir})
    get_filename_component(name ${dir} NAME)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(srcs)
      add_executable(win_${name} ${srcs})
      target_include_directories(win_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/win)
      target_link_libraries(win_${name} PRIVATE cwwin cwcore gtest_main ${CW_SYSTEM_LIBS})
      cw_add_suite_tests(win_${name} win.${name} ${srcs})
    endif()
  endif()
endforeach()

# The form layer's key tests take their turns at the foreground with the test kit.
if(TARGET win_forms)
  target_link_libraries(win_forms PRIVATE testkitlib)
endif()

# The wizard's tests draw the controls with the program's own pictures and save them with the
# test kit's window picture.
if(TARGET win_wizard)
  target_sources(win_wizard PRIVATE ${CMAKE_SOURCE_DIR}/resources/pictures.rc)
  target_link_libraries(win_wizard PRIVATE testkitlib)
endif()
