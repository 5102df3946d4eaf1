# Writes a C++ source holding files as byte arrays, with a lookup by request path.
# cmake -DOUT=<file.cpp> -DFILES="<request path>|<file>,..." -P EmbedFiles.cmake
# The content type follows the file's extension (.html, .css, .js).
set(arrays "")
set(entries "")
set(index 0)
string(REPLACE "," ";" pairs "${FILES}")
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 request)
  list(GET parts 1 file)
  get_filename_component(extension "${file}" LAST_EXT)
  if(extension STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(extension STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    set(type "text/javascript; charset=utf-8")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "const char FILE_${index}[] = {${bytes} 0};\n")
  string(APPEND entries "    {\"${request}\", \"${type}\", std::string_view(FILE_${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated at build time from the console's files; do not edit.
#include \"server/console_assets.h\"

namespace ZQ::Server {
namespace {
${arrays}
const ConsoleAsset ASSETS[] = {
${entries}};
}  // namespace

const ConsoleAsset* FindConsoleAsset(std::string_view path) {
    for (const auto& a : ASSETS)
        if (a.path == path) return &a;
    return nullptr;
}

}  // namespace ZQ::Server
")
file(WRITE "${OUT}.tmp" "${content}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
