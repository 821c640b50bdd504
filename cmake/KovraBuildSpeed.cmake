# What makes the build faster without changing what it builds: one compile per batch of a
# folder's files, and a compiler cache, when one is installed. (mold 1.10, Debian 12's, is not used: some programs it links fail to load, their
# read-only-after-relocation range starting on a page that no segment maps. lld saves nothing
# measurable over the default linker on our programs. Precompiled GoogleTest headers are not used
# either: GCC 12 then reports false -Warray-bounds on std::u16string concatenations in several
# test files.)

# ccache, unless a launcher was chosen already.
find_program(KOVRA_CCACHE ccache)
if(KOVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVRA_CCACHE})
endif()

# Most of a compile is parsing the Qt, GoogleTest and standard headers; compiling up to 16 files of
# a target as one unit parses them once (a third of the CPU time of the optimized build, half of
# the sanitized one). -DCMAKE_UNITY_BUILD=OFF compiles file by file, for a compile database that
# names each file or for an edit that should recompile one file alone. The fuzz build keeps to
# single files.
if(NOT DEFINED CMAKE_UNITY_BUILD AND NOT KOVRA_FUZZ)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
