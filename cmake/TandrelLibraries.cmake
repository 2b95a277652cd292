# The two kinds of library of a subsystem folder.
#
#   tandrel_records_library(NAME source... [PUBLIC lib...] [PRIVATE lib...] [PRINT_LAYER])
#       The records at the folder's root: the classes that load, check and
#       save rows, the routines' callers, the report engine's data, the print
#       server's scan, the sync layer. A records library runs without a
#       window: configuring fails, naming it, when anything it links, directly
#       or through another library, is the widget library (Qt's or ours).
#       Printing is the one way in to Qt's widgets (Qt's print support needs
#       them): only the report layer, marked PRINT_LAYER, links print support,
#       and what it pulls in through it is not counted.
#
#   tandrel_windows_library(NAME source... [PUBLIC lib...] [PRIVATE lib...])
#       The windows in windows/: they link the records, common/widgets and
#       the windows of the subsystems below.

function(_tandrel_make_library name)
    cmake_parse_arguments(L "PRINT_LAYER" "" "PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
    if(L_PUBLIC)
        target_link_libraries(${name} PUBLIC ${L_PUBLIC})
    endif()
    if(L_PRIVATE)
        target_link_libraries(${name} PRIVATE ${L_PRIVATE})
    endif()
    set_property(TARGET ${name} PROPERTY TANDREL_PRINT_LAYER ${L_PRINT_LAYER})
endfunction()

function(tandrel_records_library name)
    _tandrel_make_library(${name} ${ARGN})
    set_property(TARGET ${name} PROPERTY TANDREL_LIBRARY_KIND records)
    # Every library is known once the whole tree is configured. (The
    # arguments of a deferred call are read when it runs: the name goes in
    # as written now.)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _tandrel_check_records [[${name}]])")
endfunction()

function(tandrel_windows_library name)
    _tandrel_make_library(${name} ${ARGN})
    set_property(TARGET ${name} PROPERTY TANDREL_LIBRARY_KIND windows)
endfunction()

# The name a link item stands for: an alias's target, a link-only item's
# library; empty for other generator expressions.
function(_tandrel_link_item item out)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "^\\$<")
        set(item "")
    elseif(TARGET "${item}")
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
            set(item "${aliased}")
        endif()
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

function(_tandrel_is_widget_library item out)
    if(item MATCHES "^Qt[0-9]*::Widgets$" OR item STREQUAL "widgets" OR item STREQUAL "Qt6Widgets")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(_tandrel_check_records name)
    get_target_property(print_layer ${name} TANDREL_PRINT_LAYER)
    get_target_property(direct ${name} LINK_LIBRARIES)
    if(NOT direct)
        set(direct "")
    endif()
    set(queue "")
    foreach(item IN LISTS direct)
        _tandrel_link_item("${item}" item)
        if(item STREQUAL "")
            continue()
        endif()
        if(item MATCHES "^Qt[0-9]*::PrintSupport$" AND NOT print_layer)
            message(FATAL_ERROR "The records library '${name}' links ${item}: only the report layer prints; "
                                "link the report layer's records instead.")
        endif()
        list(APPEND queue "${item}|${name}")
    endforeach()
    set(seen "")
    while(queue)
        list(POP_FRONT queue entry)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 item)
        list(GET entry 1 via)
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        _tandrel_is_widget_library("${item}" widget)
        if(widget)
            message(FATAL_ERROR "The records library '${name}' links the widget library ${item} (through ${via}). "
                                "Records run without windows: move what needs a widget into the windows library.")
        endif()
        # What the print layer needs of Qt's print support is its own.
        if(item MATCHES "^Qt[0-9]*::PrintSupport$" OR NOT TARGET "${item}")
            continue()
        endif()
        get_target_property(kind "${item}" TANDREL_LIBRARY_KIND)
        if(kind STREQUAL "windows")
            message(FATAL_ERROR "The records library '${name}' links the windows library ${item} (through ${via}).")
        endif()
        get_target_property(next "${item}" INTERFACE_LINK_LIBRARIES)
        if(NOT next)
            continue()
        endif()
        foreach(dep IN LISTS next)
            _tandrel_link_item("${dep}" dep)
            if(NOT dep STREQUAL "")
                list(APPEND queue "${dep}|${item}")
            endif()
        endforeach()
    endwhile()
endfunction()
