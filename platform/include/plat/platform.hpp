// Brackenwyn platform layer: the one header the game and the tile map include.
//
// Handles are nullable shared pointers; a null handle stands for "none" and
// every call accepts one and does nothing harmful with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/list.hpp"
#include "plat/mathx.hpp"
#include "plat/text.hpp"

namespace plat {

struct ImageData;
struct PixmapData;
struct SoundData;
struct ChannelData;
struct TimerData;
struct StreamData;

using Image = std::shared_ptr<ImageData>;
using Pixmap = std::shared_ptr<PixmapData>;
using Sound = std::shared_ptr<SoundData>;
using Channel = std::shared_ptr<ChannelData>;
using Timer = std::shared_ptr<TimerData>;
using Stream = std::shared_ptr<StreamData>;

// ---- program and display -------------------------------------------------
void SetAppTitle(const std::string& title);
const std::string& AppTitle();
[[noreturn]] void End();
// Ends the program with a failure status, for a stop the program cannot
// recover from.
[[noreturn]] void EndWithStatus(int status);
void Print(const std::string& line);

// depth 0 opens a window, any other depth full screen. Resets the drawing
// state; loaded images stay valid. Returns 1 on success, 0 otherwise.
int Graphics(int width, int height, int depth = 0, int hertz = 60, int flags = 0);
void EndGraphics();
int GraphicsOpen();  // 1 while a display is open
void ShowMouse();
void HideMouse();
void Cls();
// Presents the back buffer (which keeps its contents) and holds the frame
// rate given to Graphics.
void Flip(int sync = -1);

// ---- drawing state -------------------------------------------------------
enum : int { BLEND_MASK = 1, BLEND_SOLID = 2, BLEND_ALPHA = 3 };
void SetColor(int r, int g, int b);
void GetColor(int& r, int& g, int& b);
void SetAlpha(float alpha);
float GetAlpha();
void SetBlend(int mode);
int GetBlend();
void SetScale(float sx, float sy);
void GetScale(float& sx, float& sy);
void SetViewport(int x, int y, int w, int h);
void GetViewport(int& x, int& y, int& w, int& h);
void SetMaskColor(int r, int g, int b);
void GetMaskColor(int& r, int& g, int& b);

// ---- images --------------------------------------------------------------
constexpr int DEFAULT_FLAGS = -1;  // masked and filtered
Image LoadImage(const std::string& path, int flags = DEFAULT_FLAGS);
Image LoadImage(const Pixmap& pixmap, int flags = DEFAULT_FLAGS);
// Cells numbered row by row from the top left; null when the file holds
// fewer than first + count cells.
Image LoadAnimImage(const std::string& path, int cellw, int cellh, int first, int count,
                    int flags = DEFAULT_FLAGS);
// Starts decoding picture files on worker threads, so that the LoadImage
// and LoadAnimImage calls that follow for the same paths find the work
// done. Nothing else changes: each load still reads its file and gives the
// same image, or null and the same message.
void PrefetchImages(const std::vector<std::string>& paths);
// The same for one picture that LoadAnimImage will cut into these cells:
// its frames are cut and made ready to draw ahead as well.
void PrefetchAnimImage(const std::string& path, int cellw, int cellh, int first, int count);
void MidHandleImage(const Image& image);
void SetImageHandle(const Image& image, float x, float y);
int ImageWidth(const Image& image);
int ImageHeight(const Image& image);
int ImageFrames(const Image& image);
void DrawImage(const Image& image, float x, float y, int frame = 0);
void DrawRect(float x, float y, float w, float h);

// ---- pixel images (0xAARRGGBB) -------------------------------------------
Pixmap CreatePixmap(int w, int h, int format = 6, int align = 4);
int PixmapWidth(const Pixmap& pixmap);
int PixmapHeight(const Pixmap& pixmap);
uint32_t ReadPixel(const Pixmap& pixmap, int x, int y);
void WritePixel(const Pixmap& pixmap, int x, int y, uint32_t argb);
Pixmap LockImage(const Image& image, int frame = 0, int read = 1, int write = 1);
void UnlockImage(const Image& image, int frame = 0);

// ---- audio ---------------------------------------------------------------
int SetAudioDriver(const std::string& name);
// Starts opening sound files on worker threads, so that the LoadSound
// calls that follow for the same paths find the work done. Nothing else
// changes: each load still reads its file and gives the same sound, or null
// and the same message.
void PrefetchSounds(const std::vector<std::string>& paths);
Sound LoadSound(const std::string& path, int flags = 0);  // flags & 1: loops
Channel PlaySound(const Sound& sound, const Channel& channel = nullptr);
Channel CueSound(const Sound& sound, const Channel& channel = nullptr);
void ResumeChannel(const Channel& channel);
void StopChannel(const Channel& channel);
void SetChannelVolume(const Channel& channel, float volume);
int ChannelPlaying(const Channel& channel);

// ---- input ---------------------------------------------------------------
int KeyHit(int vk);
int KeyDown(int vk);
void FlushKeys();
int JoyCount();
int JoyHit(int button, int port = 0);
int JoyDown(int button, int port = 0);
float JoyX(int port = 0);
float JoyY(int port = 0);

// ---- time ----------------------------------------------------------------
int32_t MilliSecs();
Timer CreateTimer(double hertz);
int WaitTimer(const Timer& timer);

// ---- files and streams ---------------------------------------------------
// Paths may use "\" as separator; relative paths resolve against the
// program's folder (the root set by the backend).
int FileType(const std::string& path);  // 0 none, 1 file, 2 directory
// Whether anything at all is there: a file, a folder, a pipe, a device, or
// a link, also one that leads nowhere.
bool PathTaken(const std::string& path);
Stream ReadFile(const std::string& path);
Stream WriteFile(const std::string& path);
// 1 when everything written to the stream reached its file; a file being
// written replaces the old one only then, and is left as it was otherwise.
int CloseFile(const Stream& stream);
std::string ReadLine(const Stream& stream);
void WriteLine(const Stream& stream, const std::string& text);
// Throws StreamReadError at the end of the file.
int ReadByte(const Stream& stream);
int Eof(const Stream& stream);
int64_t StreamPos(const Stream& stream);
void SeekStream(const Stream& stream, int64_t position);
int64_t StreamSize(const Stream& stream);
// Reads up to n bytes into dst; returns the count read (no throw).
int64_t ReadBytes(const Stream& stream, void* dst, int64_t n);
void WriteBytes(const Stream& stream, const void* src, int64_t n);
// Removes what an interrupted write of the file left beside the file it
// writes (the link's target when the path is a link): only files named as
// WriteFile names the new file it writes, the name followed by a marker of
// this program's and six letters or digits. Call it only while nothing
// writes that file.
void RemoveUnfinishedWrites(const std::string& path);
// The file-system path a platform path resolves to.
std::string ResolvePath(const std::string& path);

struct StreamReadError {
    std::string path;
};

// ---- random numbers ------------------------------------------------------
void SeedRnd(int32_t seed);
int Rand(int lo, int hi);              // both bounds included, either order
double Rnd(double lo, double hi);      // from lo (included) towards hi, either order

}  // namespace plat
