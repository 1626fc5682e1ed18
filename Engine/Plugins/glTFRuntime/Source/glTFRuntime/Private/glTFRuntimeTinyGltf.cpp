// The parser's implementation, built into the plug-in rather than taken from the system's shared library: the
// Draco library carries a copy of the parser of its own, and whichever copy the loader bound to would decide the
// parser's layout. With this one linked in, every call binds here.
#define TINYGLTF_IMPLEMENTATION
// The image codecs stay private to this file: the image wrappers have their own, and images are decoded there.
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>
