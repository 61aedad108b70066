# Shared build rules: warnings, sanitizers, the platform boundary, and the per-subsystem
# library helper every folder uses.

add_library(rink_options INTERFACE)
target_include_directories(rink_options INTERFACE ${PROJECT_SOURCE_DIR})
# Math errors are never read from errno, so rounding and min/max can be inlined.
target_compile_options(rink_options INTERFACE -Wall -Wextra -fno-math-errno)
# A function or variable with external linkage must be declared (in its owner's header)
# before it is defined, so a file-local one has to be static or in an anonymous namespace,
# where -Wunused reports it once nothing uses it. gcc and clang name the check differently.
target_compile_options(rink_options INTERFACE
    $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wmissing-declarations>
    $<$<COMPILE_LANG_AND_ID:CXX,Clang>:-Wmissing-prototypes -Wmissing-variable-declarations>)
if(RINK_WERROR)
    target_compile_options(rink_options INTERFACE -Werror)
endif()
if(RINK_SANITIZE)
    target_compile_options(rink_options INTERFACE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(rink_options INTERFACE -fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# rink_library(NAME [PLATFORM] DIRS dir... [EXCLUDE file...] [DEPS lib...])
# One static library from the *.cpp files of the given folders (relative to the calling
# CMakeLists.txt), less the excluded ones.
function(rink_library name)
    cmake_parse_arguments(A "PLATFORM" "" "DIRS;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT A_DIRS)
        set(A_DIRS .)
    endif()
    set(srcs)
    foreach(d ${A_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
        list(APPEND srcs ${s})
    endforeach()
    foreach(x ${A_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "/${x}$")
    endforeach()
    if(NOT srcs)
        # A subsystem whose first source has not been written yet.
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${empty} "")
        set(srcs ${empty})
    endif()
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC rink_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    set_property(GLOBAL APPEND PROPERTY RINK_LIBS ${name})
endfunction()

# rink_test(NAME DIRS dir... [SOURCES file...] DEPS lib...): one GoogleTest binary per
# subsystem; SOURCES adds shared helpers from other test folders.
function(rink_test name)
    cmake_parse_arguments(A "" "" "DIRS;SOURCES;DEPS" ${ARGN})
    if(NOT A_DIRS)
        set(A_DIRS .)
    endif()
    set(srcs)
    foreach(d ${A_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
        list(APPEND srcs ${s})
    endforeach()
    if(NOT srcs)
        return() # the folder's tests are not written yet
    endif()
    foreach(x ${A_SOURCES})
        list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
    endforeach()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE rink_test_support ${A_DEPS})
    # The test main exports RINK_SOURCE_DIR and RINK_BINARY_DIR for the tests and the
    # programs they start.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# Fuzzing builds (clang): every library is instrumented for coverage and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer; the targets in fuzz/ link the libFuzzer
# driver and register a ctest that runs each briefly on its seed corpus.
if(RINK_FUZZ)
    target_compile_options(rink_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(rink_options INTERFACE -fsanitize=address,undefined)
endif()

# rink_fuzz_corpus(SEEDER SOURCE file DIR dir DEPS lib...): a program that writes the seed
# corpus of some fuzz targets with the content writers, run at build time into DIR.
function(rink_fuzz_corpus seeder)
    cmake_parse_arguments(A "" "SOURCE;DIR" "DEPS" ${ARGN})
    add_executable(${seeder} ${A_SOURCE})
    target_link_libraries(${seeder} PRIVATE ${A_DEPS})
    add_custom_command(
        OUTPUT ${A_DIR}/.stamp
        COMMAND ${seeder} ${A_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${A_DIR}/.stamp
        DEPENDS ${seeder}
        COMMENT "Writing the fuzz seeds of ${seeder}")
    add_custom_target(${seeder}_corpus ALL DEPENDS ${A_DIR}/.stamp)
endfunction()

# rink_fuzz_target(NAME SOURCE file CORPUS seeder DEPS lib... [DEFINES d...]): a libFuzzer
# target that waits for its seeds. The ctest that runs it is the caller's, since the
# corpora and options differ by reader.
function(rink_fuzz_target name)
    cmake_parse_arguments(A "" "SOURCE;CORPUS" "DEPS;DEFINES" ${ARGN})
    add_executable(${name} ${A_SOURCE})
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    add_dependencies(${name} ${A_CORPUS}_corpus)
endfunction()
