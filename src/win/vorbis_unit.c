/* Debian's stb_vorbis (libstb-dev), compiled once into the Windows program:
   the Ogg Vorbis decoder behind its music (music_win.cpp decodes the whole
   track from memory into 16-bit samples). The header holds the whole
   implementation. */
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb_vorbis.h>
