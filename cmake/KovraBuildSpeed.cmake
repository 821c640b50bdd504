# What makes the build faster without changing what it builds: a compiler cache, when one is
# installed. (mold 1.10, Debian 12's, is not used: some programs it links fail to load, their
# read-only-after-relocation range starting on a page that no segment maps. lld saves nothing
# measurable over the default linker on our programs. Precompiled GoogleTest headers are not used
# either: GCC 12 then reports false -Warray-bounds on std::u16string concatenations in several
# test files.)

# ccache, unless a launcher was chosen already.
find_program(KOVRA_CCACHE ccache)
if(KOVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVRA_CCACHE})
endif()
