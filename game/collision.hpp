// Tile tests on the terrain layer, point-in-box and view tests, and the
// camera that follows a point through a dead zone.
#pragma once

struct BLKSTR;

namespace game {

// Modes of Collision.
enum : int {
    solidblock = 0,    // the whole cell is solid
    solidquarter = 1,  // the 16 x 16 quarter under the point is solid
    hazard = 2,        // the cell harms what touches it
    water = 3,         // the cell is water
};

// Tile kinds held in user2 of a terrain block.
enum : int { tile_hazard = 1, tile_water = 2 };

// The block shown in cell (c, r) of the map's selected layer, or null when
// there is no map or the cell lies outside its cell array (the spare column
// and row included in the array).
const BLKSTR* levelblock(int c, int r);

// Answers one question about one map point of the terrain layer; selects
// the terrain layer. Left of, above and right of the map is solid (but no
// hazard or water); below the map is nothing.
int Collision(float x, float y, int mode);

// Probes three points along one side of an actor-sized box centred on
// (x, y): side 0 left, 1 right, 2 up, 3 down. For side 3, flag non-zero
// also counts water under the box as floor.
int wallcollide(int side, float x, float y, int mode, int flag);

// 1 when (x1, y1) lies strictly inside the box of half size w, h around
// (x2, y2); h = -1 means h = w.
int InCollBox(int x1, int y1, int x2, int y2, int w, int h = -1);

// 1 when (x, y) lies within the view grown by 64 pixels and m whole screens
// on every side.
int onscreen(int x, int y, int m);

// Moves the camera: hdir 0/1 nudges it left/right, vdir 1/-1 up/down, then
// it follows (x, y) through the dead zone and is clamped to the map.
int centerscreen(int x, int y, int hdir, int vdir);

// n rounded to the nearest multiple of 16, a half rounding up; negative n
// rounds toward zero.
int grid(int n);

}  // namespace game
