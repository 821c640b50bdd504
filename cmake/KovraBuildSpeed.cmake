# What makes the build faster without changing what it builds: a compiler cache when one is
# installed, and lld for the links. (mold 1.10, Debian 12's, is not used: some programs it links
# fail to load, their read-only-after-relocation range starting on a page that no segment maps.
# Precompiled GoogleTest headers are not used either: GCC 12 then reports false -Warray-bounds
# on std::u16string concatenations in several test files.)

# ccache, unless a launcher was chosen already.
find_program(KOVRA_CCACHE ccache)
if(KOVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVRA_CCACHE})
endif()

# lld links the test programs, each of which pulls in most of the static libraries, in a
# fraction of the time of the default BFD linker.
option(KOVRA_LLD "Link with lld when it is installed" ON)
find_program(KOVRA_LD_LLD ld.lld)
if(KOVRA_LLD AND KOVRA_LD_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=lld)
endif()
