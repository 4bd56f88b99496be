# Toolchain for 64-bit Windows with Debian's mingw-w64 cross-compiler, posix
# thread model (std::thread and friends through winpthreads).
#
# Cross-built dependencies are found through CMAKE_PREFIX_PATH: each prefix
# listed there also becomes a find root, and its lib/pkgconfig is the only
# place pkg-config looks, so nothing is ever taken from the host's
# /usr/include, /usr/lib or /usr/lib/*/pkgconfig.
#
# Programs built here run through CMAKE_CROSSCOMPILING_EMULATOR (ctest,
# gtest_discover_tests, add_custom_command with a target as the command);
# it defaults to scripts/wine-run.sh beside this folder and may be set with -D.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
# The plain names point at the win32 thread model by default; ar and friends
# have one flavour only.
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Headers, libraries and packages from the target's sysroot and the
# dependency prefixes only; build tools (pkg-config, m4, ...) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config: the target's .pc files only. PKG_CONFIG_LIBDIR replaces the
# host's default search path rather than adding to it.
set(_mingw_pc_dirs /usr/${MINGW_TRIPLET}/lib/pkgconfig)
foreach(_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND _mingw_pc_dirs ${_prefix}/lib/pkgconfig ${_prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" _mingw_pc_dirs "${_mingw_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_mingw_pc_dirs}")
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Link libgcc, libstdc++ and winpthreads statically, so that an .exe (or a
# DLL) needs only the DLLs that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(_mingw_wrapper "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh" ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_mingw_wrapper}" CACHE FILEPATH "Runs a Windows program on the build machine")
endif()
