cmake_policy(VERSION 3.25)
# Builds what a single-file page carries into the program, from Debian's OpenLayers 2.13.1
# (OPENLAYERS_DIR) and our own script (SCRIPT): the library's licence notice and its minified full
# build, the default theme's style sheet, and the script that stands in for everything the page
# would otherwise fetch, with the images it needs as data addresses. The detailed map's script
# (DETAILED_SCRIPT), which both kinds of detailed page carry, comes out the same way. Every text comes out as
# ASCII, so that the page reads the same in whatever code page it is written, and as pieces
# small enough for any compiler's string literals.

set(pieces_per_literal 16000)
set(images_used
    # the pan and zoom bar
    north-mini.png west-mini.png east-mini.png south-mini.png zoom-plus-mini.png
    zoom-world-mini.png zoom-minus-mini.png slider.png zoombar.png
    # the layer switcher
    layer-switcher-maximize.png layer-switcher-minimize.png
    # the markers the icon rule chooses from, and the library's empty image
    marker.png marker-green.png marker-blue.png marker-gold.png blank.gif)
# The theme's images that the page's controls and popups show; every other image of the theme
# belongs to controls the page does not have.
set(theme_images_used blank.gif close.gif)

function(base64_of file out)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    set(result "")
    set(pos 0)
    while(pos LESS hex_length)
        math(EXPR remaining "${hex_length} - ${pos}")
        if(remaining GREATER_EQUAL 6)
            set(take 6)
        else()
            set(take ${remaining})
        endif()
        string(SUBSTRING "${hex}" ${pos} ${take} group)
        math(EXPR bytes "${take} / 2")
        if(bytes EQUAL 1)
            string(APPEND group "0000")
        elseif(bytes EQUAL 2)
            string(APPEND group "00")
        endif()
        math(EXPR value "0x${group}")
        foreach(shift 18 12 6 0)
            math(EXPR index "(${value} >> ${shift}) & 63")
            string(SUBSTRING "${alphabet}" ${index} 1 digit)
            list(APPEND digits "${digit}")
        endforeach()
        if(bytes EQUAL 1)
            list(POP_BACK digits)
            list(POP_BACK digits)
            list(APPEND digits "=" "=")
        elseif(bytes EQUAL 2)
            list(POP_BACK digits)
            list(APPEND digits "=")
        endif()
        string(JOIN "" chunk ${digits})
        string(APPEND result "${chunk}")
        set(digits "")
        math(EXPR pos "${pos} + ${take}")
    endwhile()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(data_address file out)
    if(file MATCHES "\\.gif$")
        set(type image/gif)
    else()
        set(type image/png)
    endif()
    base64_of("${file}" encoded)
    set(${out} "data:${type};base64,${encoded}" PARENT_SCOPE)
endfunction()

# Characters outside ASCII become \u escapes; in the library they stand only inside string
# literals, where an escape means the same character.
function(escape_non_ascii text_var)
    set(text "${${text_var}}")
    string(REGEX MATCHALL "[^\t\n\r -~]+" runs "${text}")
    list(REMOVE_DUPLICATES runs)
    foreach(run IN LISTS runs)
        string(HEX "${run}" hex)
        string(LENGTH "${hex}" hex_length)
        set(escaped "")
        set(pos 0)
        while(pos LESS hex_length)
            string(SUBSTRING "${hex}" ${pos} 2 lead_hex)
            math(EXPR lead "0x${lead_hex}")
            if(lead LESS 0xC0)
                message(FATAL_ERROR "${text_var}: bytes that are no UTF-8: ${hex}")
            elseif(lead LESS 0xE0)
                set(length 2)
                math(EXPR code "${lead} & 0x1F")
            elseif(lead LESS 0xF0)
                set(length 3)
                math(EXPR code "${lead} & 0x0F")
            else()
                message(FATAL_ERROR "${text_var}: a character beyond U+FFFF: ${hex}")
            endif()
            foreach(i RANGE 1 ${length})
                if(i EQUAL length)
                    break()
                endif()
                math(EXPR at "${pos} + 2 * ${i}")
                string(SUBSTRING "${hex}" ${at} 2 next_hex)
                math(EXPR code "(${code} << 6) | (0x${next_hex} & 0x3F)")
            endforeach()
            math(EXPR code_hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
            string(REPLACE "0x" "" code_hex "${code_hex}")
            string(LENGTH "${code_hex}" digits)
            while(digits LESS 4)
                string(PREPEND code_hex "0")
                math(EXPR digits "${digits} + 1")
            endwhile()
            string(TOUPPER "${code_hex}" code_hex)
            string(APPEND escaped "\\u${code_hex}")
            math(EXPR pos "${pos} + 2 * ${length}")
        endwhile()
        string(REPLACE "${run}" "${escaped}" text "${text}")
    endforeach()
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# C++ for an array `name` of TextPiece: one piece per line, long lines cut into several.
function(pieces_of name text out)
    if(text MATCHES "\\)tramkel\"")
        message(FATAL_ERROR "${name} contains the literal delimiter )tramkel\"")
    endif()
    string(TOLOWER "${text}" lower)
    if(lower MATCHES "</script|</style|<!--")
        message(FATAL_ERROR "${name} contains \"</script\", \"</style\" or \"<!--\", which would "
                            "end or upset its element in the page")
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    set(code "const TextPiece ${name}[] = {\n")
    while(TRUE)
        string(FIND "${text}" "\n" line_end)
        if(line_end EQUAL -1)
            set(line "${text}")
        else()
            string(SUBSTRING "${text}" 0 ${line_end} line)
            math(EXPR rest "${line_end} + 1")
            string(SUBSTRING "${text}" ${rest} -1 text)
        endif()
        string(LENGTH "${line}" line_length)
        while(line_length GREATER pieces_per_literal)
            string(SUBSTRING "${line}" 0 ${pieces_per_literal} piece)
            string(SUBSTRING "${line}" ${pieces_per_literal} -1 line)
            string(APPEND code "    {R\"tramkel(${piece})tramkel\", false},\n")
            math(EXPR line_length "${line_length} - ${pieces_per_literal}")
        endwhile()
        string(APPEND code "    {R\"tramkel(${line})tramkel\", true},\n")
        if(line_end EQUAL -1)
            break()
        endif()
    endwhile()
    string(APPEND code "};\n")
    set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The library: its licence notice, as the full build's header carries it, then the minified build.
file(READ "${OPENLAYERS_DIR}/OpenLayers.js" full_build)
string(FIND "${full_build}" "\nvar OpenLayers" code_start)
if(code_start EQUAL -1)
    message(FATAL_ERROR "${OPENLAYERS_DIR}/OpenLayers.js: no licence notice before the code")
endif()
string(SUBSTRING "${full_build}" 0 ${code_start} licence)
file(READ "${OPENLAYERS_DIR}/OpenLayers.min.js" library)
if(NOT library MATCHES "VERSION_NUMBER:\"Release 2\\.13\\.1\"")
    message(FATAL_ERROR "${OPENLAYERS_DIR}/OpenLayers.min.js is not OpenLayers 2.13.1")
endif()
set(library "${licence}\n${library}")
escape_non_ascii(library)

# The theme: its images by data address where the page shows them, none elsewhere.
file(READ "${OPENLAYERS_DIR}/theme/default/style.css" theme)
string(REGEX MATCHALL "url\\(\"?img/[A-Za-z0-9_.-]+\"?\\)" references "${theme}")
list(REMOVE_DUPLICATES references)
foreach(reference IN LISTS references)
    string(REGEX REPLACE "^url\\(\"?img/([A-Za-z0-9_.-]+)\"?\\)$" "\\1" image "${reference}")
    if(image IN_LIST theme_images_used)
        data_address("${OPENLAYERS_DIR}/theme/default/img/${image}" address)
        string(REPLACE "${reference}" "url(\"${address}\")" theme "${theme}")
    else()
        string(REPLACE "${reference}" "none" theme "${theme}")
    endif()
endforeach()
escape_non_ascii(theme)

# Our script, with the image table filled in.
# (The addresses hold a ";", so they are joined as text, never as a CMake list.)
set(TRAMKEL_IMAGE_TABLE "")
foreach(image IN LISTS images_used)
    data_address("${OPENLAYERS_DIR}/img/${image}" address)
    if(NOT TRAMKEL_IMAGE_TABLE STREQUAL "")
        string(APPEND TRAMKEL_IMAGE_TABLE ",\n")
    endif()
    string(APPEND TRAMKEL_IMAGE_TABLE "\t\"${image}\": \"${address}\"")
endforeach()
file(READ "${SCRIPT}" script)
string(CONFIGURE "${script}" script @ONLY)
escape_non_ascii(script)

pieces_of(kOpenLayersLibrary "${library}" library_code)
pieces_of(kOpenLayersTheme "${theme}" theme_code)
pieces_of(kSingleFileScript "${script}" script_code)

file(READ "${DETAILED_SCRIPT}" detailed_script)
escape_non_ascii(detailed_script)
pieces_of(kDetailedMapScript "${detailed_script}" detailed_script_code)

file(WRITE "${OUTPUT}.tmp" "// Generated by embed_single_file.cmake; do not edit.
#include <span>

#include \"page/single_file_assets.h\"

namespace tramkel {

namespace {

${library_code}
${theme_code}
${script_code}
${detailed_script_code}
}  // namespace

std::span<const TextPiece> openLayersLibrary() { return kOpenLayersLibrary; }
std::span<const TextPiece> openLayersTheme() { return kOpenLayersTheme; }
std::span<const TextPiece> singleFileScript() { return kSingleFileScript; }
std::span<const TextPiece> detailedMapScript() { return kDetailedMapScript; }

}  // namespace tramkel
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
