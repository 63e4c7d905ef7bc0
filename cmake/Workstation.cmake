# Shared build rules of the workstation.

# Build speed. Both are used when installed and never required.
# mold links the many test programs against the large libraries several
# times faster than the default linker.
find_program(QN_MOLD mold)
option(QN_USE_MOLD "Link with mold when it is installed" ON)
if(QN_USE_MOLD AND QN_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
# ccache serves compiles seen before, also from a clone in another folder:
# paths under the folder that holds the source tree hash as relative ones.
# Precompiled headers hit only with the sloppiness below. A launcher given
# as plain ccache gets the same settings.
find_program(QN_CCACHE ccache)
option(QN_USE_CCACHE "Compile through ccache when it is installed" ON)
if(QN_USE_CCACHE AND QN_CCACHE)
  get_filename_component(qn_ccache_base ${CMAKE_SOURCE_DIR} DIRECTORY)
  foreach(lang C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER OR CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
      set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_BASEDIR=${qn_ccache_base}
          CCACHE_SLOPPINESS=pch_defines,time_macros ${QN_CCACHE})
    endif()
  endforeach()
endif()

# Precompiled headers: the standard and Qt headers most sources read are
# compiled once per build folder, and every target that links Qt Widgets
# loads them instead of reading them again in each of its compiler runs
# (about a sixth of a batch's compile time). Two donor targets make them,
# one for the libraries and programs and one with GoogleTest for the test
# programs; their only definitions are those every such target has (Qt's
# and the tree's), which GCC requires of a header it loads.
# qn_precompiled_headers() hands them out once every folder is read.
option(QN_PCH "Load the shared precompiled headers in the Qt-linked targets" ON)

# Every package the tree uses is found here, once; folders only link the
# imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test Charts)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(COMMONCPP REQUIRED IMPORTED_TARGET commoncpp)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# libUEMF makes and reads the records of EMF files; emf2svg renders an EMF
# file as SVG, the tests' reader of the metafiles the tree writes. Debian
# ships neither with a pkg-config file.
find_path(UEMF_INCLUDE_DIR uemf.h REQUIRED)
find_library(UEMF_LIBRARY uemf REQUIRED)
add_library(UEMF::uemf UNKNOWN IMPORTED)
set_target_properties(UEMF::uemf PROPERTIES IMPORTED_LOCATION ${UEMF_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${UEMF_INCLUDE_DIR})
find_path(EMF2SVG_INCLUDE_DIR emf2svg.h REQUIRED)
find_library(EMF2SVG_LIBRARY emf2svg REQUIRED)
add_library(EMF2SVG::emf2svg UNKNOWN IMPORTED)
set_target_properties(EMF2SVG::emf2svg PROPERTIES IMPORTED_LOCATION ${EMF2SVG_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${EMF2SVG_INCLUDE_DIR})
include(GoogleTest)

# Slow builds stay out of everyone's edit-compile loop; scripts/test turns
# both on. A build with QN_SANITIZE has the fuzz programs anyway, made from
# its sanitized libraries; QN_FUZZ adds them to a build without it, where
# they compile their sources a second time with the sanitizers.
option(QN_FUZZ "Build the sanitizer-built fuzz programs and run them as tests" OFF)
option(QN_CHECKED_CONTAINERS "Bounds-checked standard containers (_GLIBCXX_ASSERTIONS) everywhere" OFF)
if(QN_CHECKED_CONTAINERS)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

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

# qn_add_library(<name> STATIC|SHARED|MODULE|OBJECT|INTERFACE
#                SOURCES ... PUBLIC <libs> ... PRIVATE <libs> ...)
# A library of the tree: its public headers are the folder `include` beside
# its CMakeLists.txt (a plug-in, MODULE, has none), it links what its code
# uses, PUBLIC when its public headers need it too. Warnings are the tree's.
function(qn_add_library name kind)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} ${kind} ${L_SOURCES})
  if(kind STREQUAL "INTERFACE")
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
    return()
  endif()
  if(NOT kind STREQUAL "MODULE")
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    qn_version_note(${name})
  endif()
endfunction()

# The version of every deliverable, carried in its version note.
set(QN_PRODUCT_VERSION "1.0.0.1" CACHE STRING "Product and file version of the deliverables (four numbers)")
set(QN_PRIVATE_BUILD "dev" CACHE STRING "Build name shown beside the version")
set(QN_COMPANY "Dravelle")
set(QN_PRODUCT_NAME "OskavinPRO")

# qn_version_note(<target> [DESCRIPTION <text>]): the target (a program or
# a shared library of the system) carries the version note its version
# reader finds: version, company, product, description (the target's name
# unless given) and build name.
function(qn_version_note target)
  cmake_parse_arguments(N "" "DESCRIPTION" "" ${ARGN})
  set(QN_NOTE_TARGET ${target})
  string(MAKE_C_IDENTIFIER ${target} QN_NOTE_SYMBOL)
  set(QN_NOTE_DESCRIPTION ${target})
  if(N_DESCRIPTION)
    set(QN_NOTE_DESCRIPTION ${N_DESCRIPTION})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(QN_NOTE_FILETYPE 1)
  else()
    set(QN_NOTE_FILETYPE 2)
  endif()
  string(REPLACE "." ";" parts ${QN_PRODUCT_VERSION})
  list(GET parts 0 V0)
  list(GET parts 1 V1)
  list(GET parts 2 V2)
  list(GET parts 3 V3)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/version_note_${QN_NOTE_SYMBOL}.c)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionNote.c.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# Every run of a test program runs in a runtime folder of its own
# (build/rt/<program>/<run>), set up before its first test and removed at
# its end (tools/testsupport/qntest/TestRuntime.cpp).
# The tests' reader of EMF files (qntest/EmfFile.h).
add_library(qntest_emf INTERFACE)
target_link_libraries(qntest_emf INTERFACE UEMF::uemf EMF2SVG::emf2svg Qt6::Gui)

add_library(qntest_runtime OBJECT ${CMAKE_SOURCE_DIR}/tools/testsupport/qntest/TestRuntime.cpp)
target_compile_definitions(qntest_runtime PRIVATE QN_TEST_RUNTIME_ROOT="${CMAKE_BINARY_DIR}/rt")
# The sanitizer options of the test programs of a sanitizer build, compiled
# once for all of them.
if(QN_SANITIZE)
  add_library(qntest_asan_options OBJECT ${CMAKE_SOURCE_DIR}/tools/testsupport/asan_options.c)
endif()

# qn_add_tests(<name> SOURCES ... LIBS ...)
# A GoogleTest program run under CTest. Qt code runs on the offscreen
# platform. QN_SOURCE_DIR and QN_BIN_DIR name the source tree and the folder
# of the built programs and plug-ins.
function(qn_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qntest_runtime GTest::gtest GTest::gmock GTest::gtest_main
                        Threads::Threads)
  target_compile_definitions(${name} PRIVATE QN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             QN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/testsupport)
  if(QN_SANITIZE)
    target_link_libraries(${name} PRIVATE qntest_asan_options)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# libtcc exists only as a static, position-dependent archive. Libraries that
# compile formulas leave tcc_* undefined; every executable that loads them
# links the archive whole and exports its symbols through this target.
find_library(QN_LIBTCC_ARCHIVE NAMES libtcc.a REQUIRED)
# The C compiler's runtime object, embedded in the engine and added to each
# formula compile.
find_library(QN_LIBTCC1_OBJECT NAMES libtcc1.a PATH_SUFFIXES tcc REQUIRED)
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

# The ANTLR 2 C++ runtime (Debian's position-independent archive) and its
# code generator.
find_library(QN_ANTLR_RUNTIME NAMES libantlr-pic.a REQUIRED)
find_program(QN_RUNANTLR runantlr REQUIRED)
add_library(qn_antlr_runtime INTERFACE)
target_link_libraries(qn_antlr_runtime INTERFACE ${QN_ANTLR_RUNTIME})

# qn_antlr(<target> <grammar.g> OUTPUTS <files...> [VOCAB <file>] [PUBLIC_HEADERS])
# Turns the grammar into C++ at build time in <binary folder>/antlr and
# compiles the generated .cpp files of OUTPUTS into <target>, without our
# warnings (the code is the tool's), against the ANTLR runtime. An imported
# vocabulary (VOCAB) is found beside the grammar. The generated headers are
# private to <target> unless PUBLIC_HEADERS is given.
function(qn_antlr target grammar)
  cmake_parse_arguments(A "PUBLIC_HEADERS" "VOCAB" "OUTPUTS" ${ARGN})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/antlr)
  set(outs)
  set(sources)
  foreach(o IN LISTS A_OUTPUTS)
    list(APPEND outs ${gen}/${o})
    if(o MATCHES "\\.cpp$")
      list(APPEND sources ${gen}/${o})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${outs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
    COMMAND ${QN_RUNANTLR} -o ${gen} ${CMAKE_CURRENT_SOURCE_DIR}/${grammar}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${grammar} ${A_VOCAB}
    COMMENT "ANTLR ${grammar}"
    VERBATIM)
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-w")
  target_sources(${target} PRIVATE ${sources})
  if(A_PUBLIC_HEADERS)
    target_include_directories(${target} SYSTEM PUBLIC ${gen})
    target_link_libraries(${target} PUBLIC qn_antlr_runtime)
  else()
    target_include_directories(${target} SYSTEM PRIVATE ${gen})
    target_link_libraries(${target} PRIVATE qn_antlr_runtime)
  endif()
endfunction()

# qn_all_directories(<out>): every folder of the tree CMake has read, the
# top first.
function(qn_all_directories out)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(todo ${CMAKE_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    list(APPEND todo ${subdirs})
  endwhile()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# The donors of the precompiled headers and their users: every C++ target
# whose compile sees Qt Widgets' definitions (it links Qt6::Widgets itself
# or through the public side of a library it links) reuses the donor's
# headers, test programs (they link GoogleTest) the donor with GoogleTest.
# Targets with code-generation options of their own (-f, -m: the sanitizer-
# built fuzz programs of an ordinary build, the window layer's local
# binding) keep reading headers: GCC loads a header only into a compile of
# the settings it was made with. The users of commoncpp have donors of
# their own: its definition (_REENTRANT) must be in the donor's compile.
function(qn_qt_donor name header)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/Empty.cpp ${CMAKE_SOURCE_DIR}/cmake/pch/Empty.c)
  target_link_libraries(${name} PRIVATE Qt6::Widgets ${ARGN})
  target_precompile_headers(${name} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/${header}>
    $<$<COMPILE_LANGUAGE:C>:${CMAKE_SOURCE_DIR}/cmake/pch/C.h>)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()

# qn_links_publicly(<out> <target> <wanted>): whether <target>'s compile
# sees <wanted>'s usage requirements, walking the public links of what it
# links (link-only entries of static libraries carry none).
function(qn_links_publicly out target wanted)
  set(seen)
  set(todo)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(libs)
    list(APPEND todo ${libs})
  endif()
  while(todo)
    list(POP_FRONT todo lib)
    if(lib STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(lib MATCHES "^\\$<" OR lib MATCHES "^::@" OR NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(alias ${lib} ALIASED_TARGET)
    if(alias)
      list(APPEND todo ${alias})
      continue()
    endif()
    get_target_property(ilibs ${lib} INTERFACE_LINK_LIBRARIES)
    if(ilibs)
      list(APPEND todo ${ilibs})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# qn_compiled_targets(<out>): every target of the tree that compiles C++
# sources of its own (the donors of the precompiled headers left out).
function(qn_compiled_targets out)
  set(found)
  qn_all_directories(dirs)
  foreach(dir IN LISTS dirs)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
         OR t MATCHES "^qn_pch_")
        continue()
      endif()
      get_target_property(sources ${t} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
      if(sources)
        list(APPEND found ${t})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The test code (every target compiled against GoogleTest, and the donors
# of its precompiled headers) is optimised for debugging (-Og) in every
# build: the code under test keeps the build's optimisation, the tests and
# their warnings stay the same, and these compiles, two thirds of a build,
# take half the time. QN_OPTIMISED_TESTS=ON compiles them as the rest.
option(QN_OPTIMISED_TESTS "Compile the test programs with the build's optimisation" OFF)
function(qn_test_code_options)
  if(QN_OPTIMISED_TESTS)
    return()
  endif()
  qn_compiled_targets(targets)
  list(APPEND targets qn_pch_qt_tests qn_pch_qt_tests_commoncpp)
  foreach(t IN LISTS targets)
    if(NOT TARGET ${t})
      continue()
    endif()
    qn_links_publicly(gtest ${t} GTest::gtest)
    if(gtest)
      set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS -Og)
    endif()
  endforeach()
endfunction()

function(qn_precompiled_headers)
  if(NOT QN_PCH)
    return()
  endif()
  # GCC before 13 drops the warning pragmas of the headers it precompiles.
  # The standard library's character traits turn these three off for their
  # copies, which they would otherwise report falsely inside std::string;
  # its users turn them off instead.
  set(qn_pch_lost_pragmas)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set(qn_pch_lost_pragmas $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
  endif()
  qn_qt_donor(qn_pch_qt Qt.h)
  qn_qt_donor(qn_pch_qt_tests QtTests.h GTest::gtest)
  qn_qt_donor(qn_pch_qt_commoncpp Qt.h PkgConfig::COMMONCPP)
  qn_qt_donor(qn_pch_qt_tests_commoncpp QtTests.h GTest::gtest PkgConfig::COMMONCPP)
  get_directory_property(tree_options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  qn_compiled_targets(targets)
  foreach(t IN LISTS targets)
    # Options the whole tree compiles with (the sanitizers') are the
    # donors' too; only a target's own ones count.
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options AND tree_options)
      list(REMOVE_ITEM options ${tree_options})
    endif()
    if(options AND options MATCHES "(^|;)-[fm]")
      continue()
    endif()
    qn_links_publicly(qt ${t} Qt6::Widgets)
    if(NOT qt)
      continue()
    endif()
    qn_links_publicly(gtest ${t} GTest::gtest)
    qn_links_publicly(commoncpp ${t} PkgConfig::COMMONCPP)
    set(donor qn_pch_qt)
    if(gtest)
      string(APPEND donor _tests)
    endif()
    if(commoncpp)
      string(APPEND donor _commoncpp)
    endif()
    # A compile whose settings still differ (a definition of a target's
    # own that the headers test) reads the headers instead, silently.
    set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor} PCH_WARN_INVALID OFF)
    if(qn_pch_lost_pragmas)
      set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS ${qn_pch_lost_pragmas})
    endif()
  endforeach()
endfunction()
