/* Debian's stb_vorbis (libstb-dev), compiled once: the Ogg Vorbis decoder of
   the browser build, which decodes the track as it arrives (its push API,
   vorbis_stream.cpp). Reading from memory only; the header holds the whole
   implementation. The desktop build compiles it too, for the unit test of
   the streaming decoder. */
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_INTEGER_CONVERSION 1
#include <stb_vorbis.h>
