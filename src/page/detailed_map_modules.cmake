# The detailed map's modules as its list (LIST, detailed_map/modules.txt) names them, in order:
# one file a line, blank lines and lines starting with "#" left out.
function(detailed_map_modules list out)
    file(STRINGS "${list}" lines)
    set(modules "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        list(APPEND modules "${line}")
    endforeach()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()
