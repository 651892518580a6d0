# Dependencies run one way. Each library sits in the layer of the listed folder that holds it (the
# longest listed folder its sources are in), and the layers rank in the order of the top-level folder
# list; libraries outside every listed folder (the tools) rank above them all. A library may link
# libraries of its own layer and below, never one above: configuring stops on such a link.

# The rank of `folder` (relative to the project) among the listed folders that follow.
function(ostrel_layer_rank out folder)
    list(LENGTH ARGN rank)
    set(best_length -1)
    set(index 0)
    foreach(layer IN LISTS ARGN)
        string(FIND "${folder}/" "${layer}/" position)
        string(LENGTH "${layer}" length)
        if(position EQUAL 0 AND length GREATER best_length)
            set(rank ${index})
            set(best_length ${length})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Sets `out` to a message when the library in `folder` may not link the one in `dependency_folder`,
# else to the empty string.
function(ostrel_layer_violation out library folder dependency dependency_folder)
    ostrel_layer_rank(rank "${folder}" ${ARGN})
    ostrel_layer_rank(dependency_rank "${dependency_folder}" ${ARGN})
    if(dependency_rank GREATER rank)
        set(${out} "${library} (${folder}) links ${dependency} (${dependency_folder}) of a higher layer"
            PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# The project's source folder of a target, or the empty string for targets from outside it.
function(ostrel_target_folder out target)
    set(${out} "" PARENT_SCOPE)
    if(NOT TARGET "${target}")
        return()
    endif()
    get_target_property(imported "${target}" IMPORTED)
    get_target_property(aliased "${target}" ALIASED_TARGET)
    if(imported OR aliased)
        return()
    endif()
    get_target_property(source_dir "${target}" SOURCE_DIR)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${source_dir}")
    if(NOT folder MATCHES "^\\.\\.")
        set(${out} "${folder}" PARENT_SCOPE)
    endif()
endfunction()

# Checks the direct links of every library made by ostrel_library against the folder list.
function(ostrel_check_layers)
    get_property(libraries GLOBAL PROPERTY OSTREL_ALL_LIBRARIES)
    set(problems "")
    foreach(library IN LISTS libraries)
        ostrel_target_folder(folder "${library}")
        get_target_property(type "${library}" TYPE)
        get_target_property(links "${library}" INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(private_links "${library}" LINK_LIBRARIES)
            list(APPEND links ${private_links})
        endif()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            ostrel_target_folder(dependency_folder "${link}")
            if(dependency_folder STREQUAL "")
                continue()
            endif()
            ostrel_layer_violation(problem "${library}" "${folder}" "${link}" "${dependency_folder}"
                                   ${OSTREL_SUBSYSTEM_DIRS})
            if(problem)
                list(APPEND problems "${problem}")
            endif()
        endforeach()
    endforeach()
    if(problems)
        list(REMOVE_DUPLICATES problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "Libraries link upwards (order of OSTREL_SUBSYSTEM_DIRS):\n  ${text}")
    endif()
endfunction()

# A subsystem folder left out of the list would never be built: name it.
function(ostrel_check_folder_list)
    file(GLOB folders RELATIVE "${PROJECT_SOURCE_DIR}"
         "${PROJECT_SOURCE_DIR}/platform/*/CMakeLists.txt"
         "${PROJECT_SOURCE_DIR}/engine/*/CMakeLists.txt"
         "${PROJECT_SOURCE_DIR}/game/*/CMakeLists.txt")
    foreach(file IN LISTS folders)
        get_filename_component(folder "${file}" DIRECTORY)
        if(NOT folder IN_LIST OSTREL_SUBSYSTEM_DIRS)
            message(FATAL_ERROR "${folder} has a CMakeLists.txt but is not in OSTREL_SUBSYSTEM_DIRS")
        endif()
    endforeach()
endfunction()
