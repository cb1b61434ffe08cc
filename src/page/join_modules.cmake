cmake_policy(VERSION 3.25)
# Joins the detailed map's modules (the files of DIR that LIST names, one a line, "#" starting a
# comment) into the one script OUTPUT, in the list's order and as they stand, after the libraries
# the script takes (VENDOR, a list of files, each kept whole with its licence note).
include(${CMAKE_CURRENT_LIST_DIR}/detailed_map_modules.cmake)
detailed_map_modules("${LIST}" modules)
set(script "")
foreach(library IN LISTS VENDOR)
    file(READ "${library}" text)
    string(APPEND script "${text}\n")
endforeach()
foreach(module IN LISTS modules)
    file(READ "${DIR}/${module}" text)
    string(APPEND script "${text}")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${script}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
