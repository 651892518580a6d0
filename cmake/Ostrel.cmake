# Project-wide build rules: warnings, sanitizers, ccache and the one-library-per-folder helper.

# The compiler launcher is chosen once, when a build folder is first configured: a ccache installed
# later serves the next new build folder, instead of changing every compile command of this one and
# rebuilding it whole. Clearing OSTREL_COMPILER_LAUNCHER in the cache chooses again.
if(NOT DEFINED CACHE{OSTREL_COMPILER_LAUNCHER})
    find_program(OSTREL_CCACHE_PROGRAM ccache)
    set(launcher "")
    if(OSTREL_CCACHE_PROGRAM)
        set(launcher "${OSTREL_CCACHE_PROGRAM}")
    endif()
    set(OSTREL_COMPILER_LAUNCHER "${launcher}" CACHE STRING "Compiler launcher of this build folder (ccache or empty)")
    unset(OSTREL_CCACHE_PROGRAM CACHE)
endif()
if(OSTREL_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${OSTREL_COMPILER_LAUNCHER}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${OSTREL_COMPILER_LAUNCHER}")
endif()

# Many results are exact float32 values: no contraction into fused multiply-adds, no fast-math.
add_compile_options(-Wall -Wextra -Wformat=2 -ffp-contract=off -fno-fast-math)
# The test build stops on any warning in our own code; dependencies come in through imported targets,
# whose headers are system includes and stay quiet.
option(OSTREL_WERROR "Treat warnings as errors" ${OSTREL_SANITIZE})
if(OSTREL_WERROR)
    add_compile_options(-Werror)
endif()

if(OSTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        # Sanitized tests run much faster at -O1, and the debugger still follows them.
        add_compile_options(-O1)
    endif()
    # The sanitizers' reports need functions, files and lines, not variables: line tables alone
    # take a quarter off every compile and most of the link. OSTREL_FULL_DEBUG_INFO=ON brings the
    # variables back for a session in the debugger.
    option(OSTREL_FULL_DEBUG_INFO "Full debug information in the sanitizer build" OFF)
    if(NOT OSTREL_FULL_DEBUG_INFO)
        foreach(config DEBUG RELWITHDEBINFO)
            foreach(lang C CXX)
                string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config}
                       "${CMAKE_${lang}_FLAGS_${config}}")
            endforeach()
        endforeach()
    endif()
endif()

# Sources whose code runs little but whose optimisation costs much in the sanitizer build: the
# class registration units (every reflected class instantiates its value boxes, converters and
# constructors there) and the test programs' own sources (long test bodies of inlined assertions).
# At -O0 test sources compile in about half the time and registration units in four fifths; the
# engine and game code the tests drive stays at -O1, so the tests run as fast as before.
set(OSTREL_COLD_CODE_OPTIONS "")
if(OSTREL_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    option(OSTREL_COLD_CODE_O0 "Registration units and test sources at -O0 in the sanitizer build" ON)
    if(OSTREL_COLD_CODE_O0)
        set(OSTREL_COLD_CODE_OPTIONS -O0)
    endif()
endif()
# The units that register reflected classes, by their names (a folder's list of several
# registrations is "...Registrations.cpp").
set(OSTREL_REGISTRATION_UNITS "(Registrations?|Placeholders)\\.cpp$")

# mold links the test programs, each holding the whole engine under the sanitizers, several times
# faster than the default linker; the build uses it where it is installed.
find_program(OSTREL_MOLD mold)
if(OSTREL_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

set_property(GLOBAL PROPERTY OSTREL_ALL_LIBRARIES "")

# Target name of the library that lives in a folder: engine/foundation -> engine_foundation.
function(ostrel_folder_target out folder)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# ostrel_library([OBJECT] [RECURSE] [NAME target] [DEPENDS lib...] [SYSTEM lib...]
#                [SOURCES glob...] [EXCLUDE regex...])
# Makes the library of the current folder from every source file in it (or from the SOURCES globs).
# OBJECT is for folders whose classes register themselves at start-up, so that the linker cannot
# drop them. NAME overrides the target name for a second library in the same folder.
function(ostrel_library)
    cmake_parse_arguments(ARG "OBJECT;RECURSE" "NAME" "DEPENDS;SYSTEM;SOURCES;EXCLUDE" ${ARGN})
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    ostrel_folder_target(target "${folder}")
    if(ARG_NAME)
        set(target "${ARG_NAME}")
    endif()
    if(ARG_RECURSE)
        set(glob GLOB_RECURSE)
    else()
        set(glob GLOB)
    endif()
    if(ARG_SOURCES)
        list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
        file(${glob} sources CONFIGURE_DEPENDS ${ARG_SOURCES})
    else()
        file(${glob} sources CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c"
             "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    endif()
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    list(FILTER sources INCLUDE REGEX "\\.(c|cpp|h)$")
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
    if(NOT compiled)
        # Nothing to compile yet: the folder still passes on its include path and dependencies.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS} ${ARG_SYSTEM})
    else()
        if(ARG_OBJECT)
            add_library(${target} OBJECT ${sources})
        else()
            add_library(${target} STATIC ${sources})
        endif()
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} ${ARG_SYSTEM})
        if(OSTREL_COLD_CODE_OPTIONS)
            set(registration ${compiled})
            list(FILTER registration INCLUDE REGEX "${OSTREL_REGISTRATION_UNITS}")
            set_property(SOURCE ${registration} APPEND PROPERTY COMPILE_OPTIONS ${OSTREL_COLD_CODE_OPTIONS})
        endif()
        # The game's classes are long and their members many: a local that hides one is a slip.
        if(folder MATCHES "^game(/|$)")
            target_compile_options(${target} PRIVATE -Wshadow)
        endif()
    endif()
    set_property(GLOBAL APPEND PROPERTY OSTREL_ALL_LIBRARIES ${target})
    set(OSTREL_LAST_TARGET ${target} PARENT_SCOPE)
endfunction()

# ccache caches a compile that uses a precompiled header only when told that the header's
# definitions and time macros need no check of their own (its "pch_defines,time_macros").
set(OSTREL_PCH_LAUNCHER "")
if(OSTREL_COMPILER_LAUNCHER)
    set(OSTREL_PCH_LAUNCHER
        "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${OSTREL_COMPILER_LAUNCHER}")
endif()

# ostrel_precompile_headers(target header...)
# The headers that nearly every source of a big library includes, parsed once for the library
# instead of once a source. The registration units, compiled with the cold-code options, parse
# them themselves: a header precompiled with other optimisation options does not fit them.
function(ostrel_precompile_headers target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${OSTREL_PCH_LAUNCHER}")
    if(OSTREL_COLD_CODE_OPTIONS)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "${OSTREL_REGISTRATION_UNITS}")
        if(sources)
            set_property(SOURCE ${sources} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endif()
endfunction()

if(OSTREL_FUZZ)
    # Coverage instrumentation for the engine code that the fuzz targets drive. Undefined behaviour
    # stops the run and keeps the input, as in the test build; -O1 -g keeps file and line in reports
    # whatever the build type.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer -O1 -g)
    add_link_options(-fsanitize=address,undefined)
endif()
