# cmake -DFOLDER=<page folder> -DPROGRAM=<name> -DDRAWN=<page with the window drawn>
#       -DSTYLE_FILE=<css> -DWORKER=<sw.js.in> -DMANIFEST=<manifest> -DICONS=<png;...>
#       [-DSERVER_TEMPLATE=<nginx.conf.in> -DSERVER_CONF=<nginx.conf>] -P MakeWebPage.cmake
# Finishes the page once the program is linked: the manifest and the icons
# beside it, index.html and sw.js stamped with the build's name, a digest
# of everything the page serves, and, outside the folder, the web server's
# settings with the page's content policy as a header. The page asks for its code under that name
# and the worker keeps the files in a cache of that name, so that no page
# ever runs one build's loader with another's code.
# @NAME@ in this script's own strings is text, as in a project's.
cmake_policy(SET CMP0053 NEW)
file(READ "${STYLE_FILE}" STYLE)
file(COPY_FILE "${MANIFEST}" "${FOLDER}/manifest.webmanifest" ONLY_IF_DIFFERENT)
set(files "./" "manifest.webmanifest")
set(digests "")
file(MAKE_DIRECTORY "${FOLDER}/icons")
foreach(icon IN LISTS ICONS)
  get_filename_component(size_dir "${icon}" DIRECTORY)
  get_filename_component(size "${size_dir}" NAME)
  get_filename_component(picture "${icon}" NAME_WE)
  set(name "${size}.png")
  if(NOT picture STREQUAL "MAINICON")
    set(name "${size}-${picture}.png")
  endif()
  file(COPY_FILE "${icon}" "${FOLDER}/icons/${name}" ONLY_IF_DIFFERENT)
  list(APPEND files "icons/${name}")
endforeach()
foreach(input IN ITEMS "${DRAWN}" "${STYLE_FILE}" "${WORKER}" "${MANIFEST}" ${ICONS}
                        "${FOLDER}/${PROGRAM}.js" "${FOLDER}/${PROGRAM}.wasm")
  file(SHA256 "${input}" digest)
  string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 BUILD "${digests}")
string(SUBSTRING "${BUILD}" 0 16 BUILD)
list(APPEND files "${PROGRAM}.js?build=${BUILD}" "${PROGRAM}.wasm?build=${BUILD}")

list(JOIN files "\", \"" FILES)
set(FILES "[\"${FILES}\"]")
# What ships leaves out the sources' comments and indentation: every
# byte of the page is downloaded before the window shows. (Whole-line
# comments only, which neither file's code has inside a string.)
function(write_shipped template output)
  file(READ "${template}" text)
  string(REGEX REPLACE "<!--[^>]*-->\n?" "" text "\n${text}")
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n[ \t\n]+" "\n" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  string(CONFIGURE "${text}" text @ONLY)
  file(CONFIGURE OUTPUT "${output}" CONTENT "${text}" @ONLY)
endfunction()
# The content policy's digests are taken of the page as it ships, below.
set(SCRIPT_HASH "@SCRIPT_HASH@")
set(STYLE_HASH "@STYLE_HASH@")
# A SHA-256 digest, given in hex, in base64 as a content policy names it.
function(base64_of_hex hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" digits)
  set(result "")
  # Three bytes (six hex digits) make four characters; the last group is
  # padded with zero bytes, and its characters that stand for padding with =.
  foreach(at RANGE 0 ${digits} 6)
    if(at EQUAL digits)
      break()
    endif()
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" length)
    math(EXPR bytes "${length} / 2")
    math(EXPR value "0x${group} << (8 * (3 - ${bytes}))")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 char)
      string(APPEND result "${char}")
    endforeach()
    if(bytes EQUAL 1)
      string(REGEX REPLACE "..$" "==" result "${result}")
    elseif(bytes EQUAL 2)
      string(REGEX REPLACE ".$" "=" result "${result}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The content policy's digest of the page's one element named by `tag`.
function(inline_digest page tag out)
  string(FIND "${page}" "<${tag}>" start)
  string(FIND "${page}" "</${tag}>" end)
  if(start EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "the page has no <${tag}> for its content policy")
  endif()
  string(LENGTH "<${tag}>" skip)
  math(EXPR start "${start} + ${skip}")
  math(EXPR length "${end} - ${start}")
  string(SUBSTRING "${page}" ${start} ${length} content)
  string(SHA256 hex "${content}")
  base64_of_hex(${hex} digest)
  set(${out} "sha256-${digest}" PARENT_SCOPE)
endfunction()

write_shipped("${DRAWN}" "${FOLDER}/index.html")
file(READ "${FOLDER}/index.html" page)
inline_digest("${page}" script SCRIPT_HASH)
inline_digest("${page}" style STYLE_HASH)
string(REPLACE "@SCRIPT_HASH@" "${SCRIPT_HASH}" page "${page}")
string(REPLACE "@STYLE_HASH@" "${STYLE_HASH}" page "${page}")
file(WRITE "${FOLDER}/index.html.new" "${page}")
file(COPY_FILE "${FOLDER}/index.html.new" "${FOLDER}/index.html" ONLY_IF_DIFFERENT)
file(REMOVE "${FOLDER}/index.html.new")
write_shipped("${WORKER}" "${FOLDER}/sw.js")

# The header carries the page's own policy and what a <meta> cannot say:
# that no other page may frame this one. (A page made without SERVER_CONF
# has no server settings.)
if(NOT SERVER_CONF)
  return()
endif()
if(NOT page MATCHES "http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\"")
  message(FATAL_ERROR "the page has no content policy")
endif()
set(HEADER_POLICY "${CMAKE_MATCH_1}; frame-ancestors 'none'")
configure_file("${SERVER_TEMPLATE}" "${SERVER_CONF}" @ONLY)
