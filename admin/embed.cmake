# Writes a C++ source that holds files as NUL-terminated character arrays, so that
# tolvane-admin carries its schema and sample norms inside the binary.
#   cmake -DOUT=file.cpp -DNAMES="kName1|kName2" -DFILES="path1|path2" -P embed.cmake
string(REPLACE "|" ";" NAMES "${NAMES}")
string(REPLACE "|" ";" FILES "${FILES}")
set(text "// Made at build time from the data folder; do not edit.\n")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    list(GET NAMES ${i} name)
    list(GET FILES ${i} path)
    file(READ ${path} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND text "extern const char ${name}[];\nconst char ${name}[] = {${bytes}'\\0'};\n")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
