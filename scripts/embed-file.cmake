# Writes INPUT as a C array named NAME (with NAME_size) into OUTPUT, so that a
# file the program needs travels inside it and works from the build tree too.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "extern const unsigned char ${NAME}[];\nextern const unsigned int ${NAME}_size;\n"
  "const unsigned char ${NAME}[] = {\n${bytes}0};\nconst unsigned int ${NAME}_size = ${size};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
