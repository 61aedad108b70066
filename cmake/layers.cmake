# The include rules of the layers, checked over the whole tree at configure time (and by
# itself in script mode, for the tests of the check).

# The layers, bottom to top. A file may include the headers of its own layer and of the
# layers below it, never one above; only platform/ may include the outside libraries'
# headers (core libraries get no include paths for them, and the check makes a stray
# #include <SDL.h>, found through /usr/include, fail instead of quietly working). content/
# (the data-set builder) and launcher/ (rinksetup) sit on top; tests/, bench/ and fuzz/ may
# include anything.
set(rink_layers
    platform
    app
    engine/texture
    engine/model
    engine/scene
    engine/render
    media
    flow
    game
    program
    content
    launcher)
set(rink_forbidden_include_regex
    "#[ \t]*include[ \t]*[<\"](SDL2?/|SDL[_.]|GL/|GLES|EGL/|fluidsynth|sane/|cups/|gtk/|gdk/|glib|X11/|mpeg2dec/)")

# The layer index of a path relative to the source tree (longest matching folder), or -1.
function(rink_layer_of path out)
    set(best -1)
    set(bestlen 0)
    set(i 0)
    foreach(layer ${rink_layers})
        string(LENGTH "${layer}" len)
        string(FIND "${path}" "${layer}/" pos)
        if(pos EQUAL 0 AND len GREATER bestlen)
            set(best ${i})
            set(bestlen ${len})
        endif()
        math(EXPR i "${i} + 1")
    endforeach()
    set(${out} ${best} PARENT_SCOPE)
endfunction()

# Checks every source and header of every layer below root once. At configure time each
# checked file is a configure dependency, so an edited include is checked again by the next
# build; `cmake -DRINK_ROOT=DIR -P cmake/layers.cmake` checks a tree on its own.
function(rink_check_layers root)
    set(platform_index 0)
    foreach(layer ${rink_layers})
        # Only the configure step can watch a folder for new files.
        set(watch CONFIGURE_DEPENDS)
        if(CMAKE_SCRIPT_MODE_FILE)
            set(watch)
        endif()
        file(GLOB_RECURSE files ${watch} ${root}/${layer}/*.cpp ${root}/${layer}/*.h)
        foreach(f ${files})
            file(RELATIVE_PATH rel ${root} ${f})
            rink_layer_of(${rel} own)
            if(NOT own EQUAL platform_index)
                file(STRINGS ${f} bad REGEX "${rink_forbidden_include_regex}")
                if(bad)
                    message(FATAL_ERROR "${rel} is above the platform boundary but includes: ${bad}")
                endif()
            endif()
            file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
            foreach(line ${includes})
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
                rink_layer_of(${inc} theirs)
                if(theirs GREATER own)
                    list(GET rink_layers ${own} ownname)
                    list(GET rink_layers ${theirs} theirname)
                    message(FATAL_ERROR
                        "${rel} (layer ${ownname}) includes ${inc} from the higher layer ${theirname}")
                endif()
            endforeach()
            if(NOT CMAKE_SCRIPT_MODE_FILE)
                set_property(DIRECTORY ${root} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
            endif()
        endforeach()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT RINK_ROOT)
        message(FATAL_ERROR "usage: cmake -DRINK_ROOT=DIR -P layers.cmake")
    endif()
    rink_check_layers(${RINK_ROOT})
endif()
