# Shared build rules: warnings, sanitizers, the platform boundary, and the per-subsystem
# library helper every folder uses.

add_library(rink_options INTERFACE)
target_include_directories(rink_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(rink_options INTERFACE -Wall -Wextra)
if(RINK_WERROR)
    target_compile_options(rink_options INTERFACE -Werror)
endif()
if(RINK_SANITIZE)
    target_compile_options(rink_options INTERFACE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(rink_options INTERFACE -fsanitize=address,undefined)
endif()

# Headers that only platform/ may include. Core libraries get no include paths for these
# packages, and this check makes a stray #include <SDL.h> (found through /usr/include)
# fail the configure step instead of quietly working.
set(rink_forbidden_include_regex
    "#[ \t]*include[ \t]*[<\"](SDL2?/|SDL[_.]|GL/|GLES|EGL/|fluidsynth|sane/|cups/|gtk/|gdk/|glib|X11/)")

function(rink_check_boundary target)
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    file(GLOB hdrs ${dir}/*.h)
    foreach(f ${srcs} ${hdrs})
        if(f MATCHES "_empty\\.cpp$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE ${f})
            set(f ${dir}/${f})
        endif()
        file(STRINGS ${f} bad REGEX "${rink_forbidden_include_regex}")
        if(bad)
            message(FATAL_ERROR "${f} is above the platform boundary but includes: ${bad}")
        endif()
    endforeach()
endfunction()

# rink_library(NAME [PLATFORM] DIRS dir... [DEPS lib...])
# One static library from the *.cpp files of the given folders (relative to the calling
# CMakeLists.txt). Libraries not marked PLATFORM are checked against the boundary.
function(rink_library name)
    cmake_parse_arguments(A "PLATFORM" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT A_DIRS)
        set(A_DIRS .)
    endif()
    set(srcs)
    foreach(d ${A_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
        list(APPEND srcs ${s})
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
    if(NOT A_PLATFORM)
        rink_check_boundary(${name})
        foreach(d ${A_DIRS})
            file(GLOB hdrs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
            foreach(h ${hdrs})
                file(STRINGS ${h} bad REGEX "${rink_forbidden_include_regex}")
                if(bad)
                    message(FATAL_ERROR "${h} is above the platform boundary but includes: ${bad}")
                endif()
            endforeach()
        endforeach()
    endif()
endfunction()

# rink_test(NAME DIRS dir... DEPS lib...): one GoogleTest binary per subsystem.
function(rink_test name)
    cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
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
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE rink_test_support ${A_DEPS})
    # The test main exports RINK_SOURCE_DIR and RINK_BINARY_DIR for the tests and the
    # programs they start.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# Fuzzing builds (clang): every library is instrumented for coverage and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer; rink_fuzz links the libFuzzer driver.
if(RINK_FUZZ)
    target_compile_options(rink_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(rink_options INTERFACE -fsanitize=address,undefined)
    add_custom_target(fuzz)
endif()

# rink_fuzz(NAME SOURCES file... DEPS lib... [SEEDER target] [SEED_DIR dir] [SECONDS n])
# A libFuzzer target and a ctest (label "fuzz") that runs it for a few seconds on a seed
# corpus. The corpus folder is SEED_DIR; SEEDER, when given, is a program run before the
# fuzzer that writes the seeds into it (made by the content writers).
function(rink_fuzz name)
    if(NOT RINK_FUZZ)
        return()
    endif()
    cmake_parse_arguments(A "" "SEEDER;SEED_DIR;SECONDS" "SOURCES;DEPS" ${ARGN})
    if(NOT A_SECONDS)
        set(A_SECONDS 5)
    endif()
    if(NOT A_SEED_DIR)
        set(A_SEED_DIR ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE rink_options ${A_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz ${name})
    set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_run)
    if(A_SEEDER)
        if(TARGET ${A_SEEDER})
            add_dependencies(fuzz ${A_SEEDER})
        endif()
        add_test(NAME ${name}_seeds COMMAND ${A_SEEDER} ${A_SEED_DIR})
        set_tests_properties(${name}_seeds PROPERTIES LABELS fuzz FIXTURES_SETUP ${name}_corpus)
    endif()
    # The fuzzer writes new inputs into a scratch copy so the seeds stay as written.
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                     $<TARGET_FILE:${name}> -max_total_time=${A_SECONDS} -rss_limit_mb=2048
                     -timeout=10 ${run_dir} ${A_SEED_DIR})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
    if(A_SEEDER)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus)
    endif()
    file(MAKE_DIRECTORY ${run_dir} ${A_SEED_DIR})
endfunction()
