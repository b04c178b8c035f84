/* Debian's stb_vorbis (libstb-dev), compiled once into the browser build: the
   Ogg Vorbis decoder the page falls back on when the browser's own
   decodeAudioData refuses the track (web_vorbis.cpp drives it). Reading from
   memory only; the header holds the whole implementation. */
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#define STB_VORBIS_NO_INTEGER_CONVERSION 1
#include <stb_vorbis.h>
