# What makes the build faster without changing what it builds: a compiler cache and the mold
# linker, each when it is installed.

# ccache, unless a launcher was chosen already.
find_program(KOVRA_CCACHE ccache)
if(KOVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVRA_CCACHE})
endif()

# mold links the test programs and their static libraries in a fraction of ld's time.
find_program(KOVRA_MOLD mold)
if(KOVRA_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  add_link_options(-fuse-ld=mold)
endif()
