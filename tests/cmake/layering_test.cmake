# The layering rule of cmake/OstrelLayers.cmake on a small folder list, in script mode:
#   cmake -P tests/cmake/layering_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/OstrelLayers.cmake")

set(layers platform platform/gl engine/foundation engine/sdk engine/graphics engine/graphics/opengl game/app)
# folder | linked folder | expected: 1 when the link must be refused
set(cases
    "engine/foundation|platform|0"
    "platform|engine/foundation|1"
    "platform/gl|platform|0"
    "platform|platform/gl|1"
    "engine/graphics|engine/graphics|0"
    "engine/graphics/opengl|engine/graphics|0"
    "engine/graphics|engine/graphics/opengl|1"
    # Libraries in unlisted subfolders take the layer of their listed parent.
    "engine/sdk/anim|engine/foundation|0"
    "engine/sdk/anim|engine/sdk/place|0"
    "engine/foundation|engine/sdk/place|1"
    "engine/graphics|engine/sdk/anim|0"
    # A listed name is not a prefix of a longer folder name.
    "engine/sdk|engine/sdkextra|1"
    # The tools sit above every listed folder.
    "tools/sprtool|engine/sdk|0"
    "tools/sprtool|tools/pfxgen|0"
    "game/app|tools/pfxgen|1")
set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 folder)
    list(GET fields 1 dependency_folder)
    list(GET fields 2 expected)
    ostrel_layer_violation(problem lib "${folder}" dep "${dependency_folder}" ${layers})
    if(problem)
        set(refused 1)
    else()
        set(refused 0)
    endif()
    if(NOT refused EQUAL expected)
        message(SEND_ERROR "${folder} -> ${dependency_folder}: refused ${refused}, expected ${expected}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} layering cases failed")
endif()
