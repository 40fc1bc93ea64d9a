// Records of what the program did, kept by the core when a test asks for
// them: draw calls per frame, sound calls, file and display calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct ImageData;

struct DrawCall {
    enum Kind { kCls, kImage, kRect } kind = kCls;
    std::string image;  // source path of the image ("" for pixmap images)
    std::shared_ptr<ImageData> handle;  // the image itself, so the call can be drawn again
    int frame = 0;
    float x = 0, y = 0, w = 0, h = 0;  // w, h for rectangles
    float sx = 1, sy = 1;
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = 1;
    int vx = 0, vy = 0, vw = 0, vh = 0;  // viewport
};

struct AudioEvent {
    int64_t frame = 0;   // presented frames so far
    std::string op;      // LoadSound, PlaySound, CueSound, ResumeChannel, StopChannel, SetChannelVolume
    std::string path;    // the sound's file
    int channel = 0;     // channel serial number, 0 for none
    float value = 0;     // volume, or load flags
    bool ok = true;      // LoadSound: whether it loaded
};

struct FileEvent {
    std::string op;    // FileType, ReadFile, WriteFile, CloseFile, Graphics, EndGraphics, ShowMouse, HideMouse, SetAppTitle
    std::string arg;   // path, or "640x480x0" for Graphics
};

struct Journal {
    bool enabled = false;
    std::vector<DrawCall> draws;                    // the frame being drawn
    std::vector<std::vector<DrawCall>> frames;      // one entry per presented frame
    bool keep_frames = true;
    std::vector<AudioEvent> audio;
    std::vector<FileEvent> files;
    void reset() { *this = Journal{}; }
};

// The core's journal; recording happens only while enabled.
Journal& GetJournal();

}  // namespace plat
