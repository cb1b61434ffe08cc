# Checks what Explorer shows of PROGRAM: an icon group with the icon in five sizes, and version
# information naming VERSION and the program's file name. WRESTOOL reads the PE resources.
execute_process(COMMAND ${WRESTOOL} --list ${PROGRAM}
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wrestool cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "--type=3 " icons "${listing}")
list(LENGTH icons icon_count)
if(NOT listing MATCHES "--type=14 " OR NOT icon_count EQUAL 5)
    message(FATAL_ERROR "expected one icon group of 5 icons, got:\n${listing}")
endif()

get_filename_component(name ${PROGRAM} NAME)
set(version_resource ${CMAKE_CURRENT_BINARY_DIR}/${name}.version)
execute_process(COMMAND ${WRESTOOL} --extract --raw --type=16 --output=${version_resource}
    ${PROGRAM} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${version_resource})
    message(FATAL_ERROR "${PROGRAM} has no version information:\n${listing}")
endif()
file(STRINGS ${version_resource} strings ENCODING UTF-16LE)
file(READ ${version_resource} bytes HEX)
file(REMOVE ${version_resource})
foreach(expected IN ITEMS "ProductVersion" "${VERSION}" "ProductName" "tramkel"
                          "OriginalFilename" "${name}")
    list(FIND strings "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the version information lacks \"${expected}\": ${strings}")
    endif()
endforeach()
# file(STRINGS) keeps ASCII only; the copyright sign is looked for in UTF-16LE.
if(NOT bytes MATCHES "a9002000320030003200360020007400720061006d006b0065006c00")
    message(FATAL_ERROR "the version information lacks \"© 2026 tramkel\": ${strings}")
endif()

# The window's program also carries its manifest: common controls 6, per-monitor DPI awareness.
if(MANIFEST)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    execute_process(COMMAND ${WRESTOOL} --extract --raw --type=24 --output=${manifest}
        ${PROGRAM} RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT EXISTS ${manifest})
        message(FATAL_ERROR "${PROGRAM} has no manifest:\n${listing}")
    endif()
    file(READ ${manifest} text)
    file(REMOVE ${manifest})
    foreach(expected IN ITEMS "Microsoft.Windows.Common-Controls" "6.0.0.0" "PerMonitorV2")
        string(FIND "${text}" "${expected}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "the manifest lacks \"${expected}\":\n${text}")
        endif()
    endforeach()
endif()
