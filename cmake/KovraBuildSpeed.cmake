# What makes the build faster without changing what it builds: a compiler cache when one is
# installed, lld for the links, and precompiled GoogleTest and Qt headers for the test programs.
# (mold 1.10, Debian 12's, is not used: some programs it links fail to load, their
# read-only-after-relocation range starting on a page that no segment maps.)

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

# Parsing <gtest/gtest.h> and the Qt Widgets headers costs more than compiling most of our test
# files themselves, so the test programs read them precompiled. A program that drives widgets
# precompiles its own GoogleTest and Qt headers (Qt's definitions differ from folder to folder);
# every other test program reuses one precompiled GoogleTest header. GCC takes a precompiled
# header only where the code model matches, and Qt makes its users position-independent, so
# every test program compiles with -fPIC.
option(KOVRA_PRECOMPILED_HEADERS "Precompile the GoogleTest and Qt headers of the tests" ON)
# Test programs that read their headers themselves: with the precompiled header GCC 12 inlines
# std::string differently in these and reports false -Warray-bounds.
set(KOVRA_TESTS_WITHOUT_PCH search_files_tests)

# kovra_test_precompiled_headers(TARGET): the precompiled headers of one test program.
function(kovra_test_precompiled_headers target)
  if(NOT KOVRA_PRECOMPILED_HEADERS OR target IN_LIST KOVRA_TESTS_WITHOUT_PCH)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  get_target_property(deps ${target} LINK_LIBRARIES)
  if("kovra_ui_testing" IN_LIST deps OR "Qt6::Test" IN_LIST deps OR "Qt6::Widgets" IN_LIST deps)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <QApplication> <QTest>
                              <QWidget>)
    return()
  endif()
  if(NOT TARGET kovra_gtest_pch)
    # Its one source only gives the header something to be compiled with; it is linked nowhere.
    set(source ${PROJECT_BINARY_DIR}/kovra_gtest_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled GoogleTest header's own object.\n")
    add_library(kovra_gtest_pch OBJECT ${source})
    target_link_libraries(kovra_gtest_pch PRIVATE GTest::gtest)
    kovra_target_defaults(kovra_gtest_pch)
    target_compile_options(kovra_gtest_pch PRIVATE -fPIC)
    target_precompile_headers(kovra_gtest_pch PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM kovra_gtest_pch)
endfunction()
