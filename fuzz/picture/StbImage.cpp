// The picture decoder built into the target, so that the sanitizers and the fuzzer's coverage see
// inside it: the server links Debian's build of the same source, which neither instruments.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
