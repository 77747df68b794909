# cmake -DFOLDER=<page folder> -DPROGRAM=<name> -DDRAWN=<page with the window drawn>
#       -DSTYLE_FILE=<css> -DWORKER=<sw.js.in> -DMANIFEST=<manifest> -DICONS=<png;...> -P MakeWebPage.cmake
# Finishes the page once the program is linked: the manifest and the icons
# beside it, and index.html and sw.js stamped with the build's name, a digest
# of everything the page serves. The page asks for its code under that name
# and the worker keeps the files in a cache of that name, so that no page
# ever runs one build's loader with another's code.
file(READ "${STYLE_FILE}" STYLE)
file(COPY_FILE "${MANIFEST}" "${FOLDER}/manifest.webmanifest" ONLY_IF_DIFFERENT)
set(files "./" "manifest.webmanifest")
set(digests "")
file(MAKE_DIRECTORY "${FOLDER}/icons")
foreach(icon IN LISTS ICONS)
  get_filename_component(size_dir "${icon}" DIRECTORY)
  get_filename_component(size "${size_dir}" NAME)
  file(COPY_FILE "${icon}" "${FOLDER}/icons/${size}.png" ONLY_IF_DIFFERENT)
  list(APPEND files "icons/${size}.png")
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
write_shipped("${DRAWN}" "${FOLDER}/index.html")
write_shipped("${WORKER}" "${FOLDER}/sw.js")
