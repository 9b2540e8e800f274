// Mipmaps for TextureFromImage's filter mode 2: every level of the bound texture from one RGBA
// picture. GLU builds them on a desktop (mipmaps_glu.cpp); where GLU lacks gluBuild2DMipmaps
// (emscripten's), the toolkit builds its own (mipmaps_own.cpp). CMake builds one of the two.
#pragma once

#include <cstdint>

// Defines level 0 of the bound 2D texture from width x height RGBA texels (4 bytes each, rows
// packed) and every smaller level down to 1 x 1, each a box-filtered half of the one before.
void BuildMipmaps(int32_t width, int32_t height, const unsigned char* texels);
