# Writes the bytes of the file INPUT to OUTPUT as the elements of a C array (0x2d,0x2d,...), so that
# a source file embeds the text with
#     const unsigned char text[] = {
#     #include "name.inc"
#     0};
# Run at build time: cmake -DINPUT=<file> -DOUTPUT=<file.inc> -P EmbedText.cmake
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUTPUT}" "${bytes}\n")
