# Shared build rules of the workstation.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# Adds every immediate sub-folder that has a CMakeLists.txt, so that a new
# deliverable needs no edit of its parent folder.
function(qn_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qn_add_tests(<name> SOURCES ... LIBS ...)
# A GoogleTest program run under CTest. Qt code runs on the offscreen
# platform. QN_SOURCE_DIR and QN_BIN_DIR name the source tree and the folder
# of the built programs and plug-ins.
function(qn_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE QN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             QN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/testsupport)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# libtcc exists only as a static, position-dependent archive. Libraries that
# compile formulas leave tcc_* undefined; every executable that loads them
# links the archive whole and exports its symbols through this target.
set(QN_LIBTCC_ARCHIVE /usr/lib/x86_64-linux-gnu/libtcc.a)
set(QN_LIBTCC1_OBJECT /usr/lib/x86_64-linux-gnu/tcc/libtcc1.a)
add_library(qn_libtcc_exe INTERFACE)
target_link_options(qn_libtcc_exe INTERFACE
  "LINKER:--whole-archive" "${QN_LIBTCC_ARCHIVE}" "LINKER:--no-whole-archive" "LINKER:--export-dynamic")
target_link_libraries(qn_libtcc_exe INTERFACE dl m)

# qn_libtcc_executable(<target>): the executable provides tcc_* to the
# libraries it loads.
function(qn_libtcc_executable target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_libraries(${target} PRIVATE qn_libtcc_exe)
endfunction()

# qn_embed_file(<target> <symbol> <file>): compiles <file> into <target> as
# a byte array `const unsigned char <symbol>[]` with `<symbol>_size`.
function(qn_embed_file target symbol file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.c)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYM=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
