// A run of captured frames as an animated WebP (libwebp's animation encoder), pixel for pixel as
// read back. Stills go through the project's one PNG writer (formats/picture_file.h).
#pragma once

#include <string>

#include "gorsk/gorsk.h"

// How an animation is encoded.
struct AnimationSettings {
    int frameDelayMs = 40;  // how long each frame is shown
    bool lossless = false;  // lossless frames reproduce every pixel exactly
    float quality = 75.0f;  // 0..100 for lossy frames; for lossless frames, the effort spent
};

struct WebPAnimEncoder;

// An animation being encoded; frames are added in showing order.
struct Animation {
    WebPAnimEncoder* encoder = nullptr;
    AnimationSettings settings;
    int width = 0;
    int height = 0;
    int frameCount = 0;
    int elapsedMs = 0; // when the next frame starts
};

// Starts an animation of width x height pictures that loops forever; false when the encoder
// cannot be made.
bool BeginAnimation(Animation& animation, int width, int height, const AnimationSettings& settings,
                    std::string* error);

// Appends one frame of the animation's size; false when it cannot be encoded.
bool AddAnimationFrame(Animation& animation, const RgbImage& image, std::string* error);

// Assembles the animation and writes it to path; the encoder is released whatever happens.
bool FinishAnimation(Animation& animation, const std::string& path, std::string* error);

// Releases the encoder without writing anything.
void AbandonAnimation(Animation& animation);
