# How a module's headers are reached, and the UI libraries' common shape.
#
# Every header is included as "FOLDER/Header.h". A target's include path holds links to the
# folders it may use and to no other, so including a header of a module above it fails to
# compile ("No such file or directory") instead of linking by luck.

# corvisto_expose_headers(TARGET SCOPE FOLDER...): TARGET (and, for PUBLIC or INTERFACE, what
# links it) may include the headers of src/FOLDER.
function(corvisto_expose_headers target scope)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    foreach(folder IN LISTS ARGN)
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# corvisto_add_ui_library(FOLDER URI uri LINKS lib... [IMPORTS uri...] [QML_FILES file...]):
# the static library corvisto_FOLDER of every .cpp in src/FOLDER on top of LINKS, whose QML
# types (and QML_FILES) form the module `uri` with the static plugin corvisto_FOLDERplugin.
function(corvisto_add_ui_library folder)
    cmake_parse_arguments(ARG "" "URI" "LINKS;IMPORTS;QML_FILES" ${ARGN})
    set(target corvisto_${folder})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    qt_add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    corvisto_expose_headers(${target} PUBLIC ${folder})
    # The QML type registrations include each registered header by its file name alone.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/${folder})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    # Platform headers use "signals" as a name; Qt's keywords would turn it into "public".
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
    # On the target, not on each source: a source with options of its own is left out of unity
    # builds. The code Qt generates for the target compiles cleanly under them.
    target_link_libraries(${target} PRIVATE corvisto_warnings)

    string(REPLACE "." "/" uri_path ${ARG_URI})
    string(REPLACE "." "_" class_name ${ARG_URI})
    set(imports)
    if(ARG_IMPORTS)
        set(imports IMPORTS ${ARG_IMPORTS})
    endif()
    set(qml_files)
    if(ARG_QML_FILES)
        set(qml_files QML_FILES ${ARG_QML_FILES})
    endif()
    qt_add_qml_module(${target}
        URI ${ARG_URI}
        VERSION 1.0
        OUTPUT_DIRECTORY ${CORVISTO_QML_ROOT}/${uri_path}
        PLUGIN_TARGET ${target}plugin
        CLASS_NAME ${class_name}Plugin
        # Lets qmllint resolve the Qt Quick value types (size) the C++ types use.
        DEPENDENCIES QtQuick
        # Qt 6.4's ahead-of-time compiled bindings hang on singleton lookups; keep plain QML.
        NO_CACHEGEN
        ${imports}
        ${qml_files})
endfunction()
