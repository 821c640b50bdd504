# What makes the build faster without changing what it builds: a compiler cache, when one is
# installed. (mold 1.10, Debian 12's, is not used: some programs it links fail to load, their
# read-only-after-relocation range starting on a page that no segment maps.)

# ccache, unless a launcher was chosen already.
find_program(KOVRA_CCACHE ccache)
if(KOVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVRA_CCACHE})
endif()
